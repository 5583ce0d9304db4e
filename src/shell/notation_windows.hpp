#pragma once
// The floating windows of the notations, shown by frame step 5 after the shell's modal windows:
//  8 "RACI-matrix"      while `raci_dialog` is set: the RACI matrix of the whole repository
//  9 "Beslistabel: {}"  while `decision_table` is set and its element has a table
// Each window's state is taken out of the AppState while it is drawn and put back only while
// the window stays open; what the window's body reports is carried out right after it.
#include <filesystem>
#include <optional>
#include <span>

#include "model/record_id.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// ---- The window "RACI-matrix" ----

// The menu entry "RACI-matrix…": opens the window with an empty search, no new name and every
// filter off; an open window keeps its state.
void open_raci_dialog(AppState& state);

// Shows the window while `raci_dialog` is set and carries out what it reported: a letter
// (set_raci; a refusal gives "RACI niet gezet: {}"), a clicked name (selects its node), a new
// actor, role or process named by the trimmed name, the CSV export of the shown rows and
// columns. The close button clears the state.
void show_raci_window(AppState& state, UiFrame& ui);

// Writes the RACI CSV of the rows and columns through the save dialog, proposing
// "RACI {}.csv" with the model's name made safe as a file stem: "RACI-matrix geëxporteerd." or
// "Exporteren mislukt: {}". A cancelled dialog changes nothing.
void export_raci_csv(AppState& state, FileDialogs* dialogs, std::span<const RecordId> rows,
                     std::span<const RecordId> columns);

// ---- The window "Beslistabel: {}" ----

// Opens the decision-table window of the element (replacing one open for another element,
// with empty try-out texts), giving the element a new table first when it has none: named
// after the decision, with an input column per element that feeds it. An element that does
// not exist changes nothing.
void open_decision_table(AppState& state, const RecordId& element);

// Shows the window while `decision_table` is set and its element still has a table, under the
// id "beslistabel-venster" with the element's id; "Tabel verwijderen" removes the table and
// closes it, the close button closes it (the try-out texts are lost).
void show_decision_table_window(AppState& state);

}  // namespace korvane
