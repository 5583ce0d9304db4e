#pragma once
// The Canvas pane's body while the current view is a RACI view: the palette choice consumed
// as a new heading, the matrix of the view in a scroll area, and what the matrix reported
// carried out in the same frame (drops, heading moves, letters, selection, renames, removal,
// the Delete and F2 keys).
#include <optional>

#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/raci_matrix.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// Draws the RACI view at `current_view` and applies its report.
void show_raci_view(AppState& state, UiFrame& ui);

// ---- Operations on the state, also used by the edit commands in a RACI view ----

// When the element exists: its heading's name is edited (the text starting as its name, the
// field asking for focus), replacing a rename in progress without committing it.
void start_raci_header_rename(AppState& state, const RecordId& element);
// A new element of the kind, named by its English type name, placed in the current view on
// its axis at the index (at the end without one); selected with its heading in rename. A
// refusal becomes the status message.
void raci_add_new_element(AppState& state, ElementType kind, std::optional<std::size_t> index);
// Takes the element of a node selection out of the current view and clears the selection.
void raci_remove_selected(AppState& state);

// What the shell does with the grid's report, in order: the drop (repository elements or a
// palette element entry released inside the grid's scroll area), the heading move, the cell,
// the clicked heading, the rename request, the rename end, the removal. Split from the drawing
// so that it is tested without the toolkit.
void apply_raci_grid_output(AppState& state, const RaciGridOutput& output);

}  // namespace korvane
