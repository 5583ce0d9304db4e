#pragma once
// The shell's dialog windows of frame step 5: the modal windows that ask about the whole
// document. Each is shown on every frame while its state in AppState is set; its body only
// writes an answer, which the frame loop carries out right after the window, in the same frame.
//
//  1 "niet-opgeslagen"  while `pending_action` is set: save, discard or cancel before a file action
//    "bestand-gewijzigd" while `overwrite_question` is set: overwrite a file changed on disk, or not
//  2 "importmeldingen"  while `import_messages` is not empty: the report of an exchange import
//  3 "opruimen"         while `cleanup` is set: elements that no view shows, kept or removed
//
// The frame's other windows follow these three in `show_shell_windows`, in this order, as they
// are built: templates, save as template, "Modelvalidatie" (validation_window.hpp),
// "impactanalyse" (impact_window.hpp), "RACI-matrix" and the decision table
// (notation_windows.hpp).
// Only the windows' own buttons close them; while one is open, no shortcut of the frame acts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/document.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"
#include "shell/file_action.hpp"
#include "shell/file_commands.hpp"
#include "shell/window_states.hpp"

namespace korvane {

// Frame step 5 (App::update, after the edit commands and before the close handling): shows
// each window whose state is set, in the order above, and carries out its answer.
void show_shell_windows(AppState& state, UiFrame& ui);

// Whether one of the frame's modal windows is to be shown: the unsaved-changes question, the
// question before a changed file is overwritten, the import report, cleanup, the template picker, save as template or the impact analysis. The
// floating windows (validation, RACI matrix, decision table) are not modal.
bool modal_window_open(const AppState& state);

// Whether a modal window holds what the user chose or typed in it and has not yet applied: the
// cleanup's choice, the template picker and save as template. The import report and the impact
// analysis only show what is.
bool modal_window_holds_work(const AppState& state);

// While a modal window is open (also one that a shortcut of this frame opened, before it is
// drawn), the rest of the frame's keys are its own: the frame is marked so
// (UiFrame::modal_holds_keys), and nothing behind the window reads them, its shortcuts included.
// The frame loop asks before its shortcuts, again after the file shortcuts, and before the dock
// area.
void hold_keys_for_modal_windows(const AppState& state, UiFrame& ui);

// ---- The unsaved-changes window "niet-opgeslagen" ----

enum class SaveChangesAnswer : std::uint8_t { None, Save, Discard };

// The body: "Wijzigingen opslaan?", the explanation and the buttons "Opslaan" (answer Save),
// "Niet opslaan" (answer Discard) and "Annuleren" (clears `pending_action` at once).
void save_changes_window(SaveChangesAnswer& answer, std::optional<FileAction>& pending_action);

// What the frame does with the answer for the waiting `action`: Discard performs it; Save
// saves first (to the current path, else through the save dialog) and performs it only when
// the document was written; either way `pending_action` is cleared. A cancelled or failed save
// drops the action (a failure leaves its status message).
void answer_save_changes(AppState& state, FileDialogs* dialogs, FileAction action, SaveChangesAnswer answer);

// ---- The question "bestand-gewijzigd" ----

// The body, while a save waits in `overwrite_question`: "Bestand overschrijven?", what happened
// to the file and what overwriting does (overwrite_question_text), and the buttons
// "Overschrijven" (answer Overwrite) and "Annuleren" (answer Cancel); the frame carries the
// answer out with answer_overwrite_question.
void overwrite_question_window(const OverwriteQuestion& question, OverwriteAnswer& answer);

// ---- The import report "importmeldingen" ----

// The body: the heading, the explanation, one "• {}" line per message in a scroll area of at
// most 300 points (at most 720 wide, longer lines wrapped; each new report shown from its top
// and left edge), and "OK", which sets `ok`.
void import_report_window(const std::vector<std::string>& messages, bool& ok);

// ---- The cleanup window "opruimen" ----

enum class CleanupAnswer : std::uint8_t { None, Cancel, Apply };

// The action of "Ongebruikte elementen opruimen…": lists every element that no view shows, in
// model order, each to be kept; when there is none, the status message says so and an open
// list stays as it was.
void open_cleanup_dialog(AppState& state);

// The body: one row per entry whose element still exists (icon and name, relationship count,
// "Behouden" / "Verwijderen"), "Alles behouden", "Alles verwijderen", the apply button and
// "Annuleren". Edits the entries' choices; writes the answer.
void cleanup_window(std::vector<CleanupEntry>& entries, const Document& document, CleanupAnswer& answer);

// What the frame does with the answer: Cancel closes the window; Apply closes it, removes every
// element marked for removal (with its relationships) and reports the count.
void apply_cleanup_answer(AppState& state, CleanupAnswer answer);

// The label above the cleanup list: "{} element staat …" / "{} elementen staan …".
std::string cleanup_summary(std::size_t entries);
// The apply button: "Toepassen", or "Toepassen ({} verwijderen)" with the number marked.
std::string cleanup_apply_label(std::size_t marked);
// The relationship count of a row: nothing, "1 relatie", "{} relaties".
std::string relationship_count_text(std::size_t count);
// The status message after Apply: "Niets verwijderd.", "1 element verwijderd.", "{} elementen verwijderd.".
std::string cleanup_result_message(std::size_t removed);

}  // namespace korvane
