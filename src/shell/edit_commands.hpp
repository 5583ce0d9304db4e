#pragma once
// The edit commands on the view shown on the canvas: cut, copy, paste, duplicate, remove from
// view, select all and rename, from the "Bewerken" menu, the platform's clipboard events and
// the duplicate and select-all shortcuts. The last copied or cut selection is kept in the
// state's `clipboard`; its text goes to the system clipboard; every refusal becomes the
// status message and changes nothing else.
#include "canvas/clipboard.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"
#include "shell/edit_command.hpp"

namespace korvane {

// The refusals.
inline constexpr const char* kNoViewOpen = "Open eerst een view";
inline constexpr const char* kNothingToCopy = "Selecteer eerst iets om te kopiëren";
inline constexpr const char* kNothingToDuplicate = "Selecteer eerst iets om te dupliceren";
inline constexpr const char* kNothingCopied = "Er is nog niets gekopieerd";
inline constexpr const char* kRenameInProperties = "Wijzig de naam in Eigenschappen";
inline constexpr const char* kSelectOneElement = "Selecteer eerst één element";
inline constexpr const char* kSelectMatrixHeading = "Selecteer eerst een kop in de matrix";
inline constexpr const char* kNotInRaciView = "Kopiëren, plakken en dupliceren werken niet in een RACI-view";
inline constexpr const char* kNothingToPasteHere = "Niets om hier te plakken";

// Carries out the command on the current view (without one: "Open eerst een view"). While the
// Canvas pane is not shown, cut, copy, remove from view and select all do nothing but say what
// to open first (kCanvasPaneClosed, kCanvasPaneBehind); paste, duplicate and rename bring the
// pane in sight before they change what it shows. Copy and cut hand the copied text to
// `system_clipboard` (which writes it at the end of the frame); paste never reads the system
// clipboard, only the state's own last copy.
void run_edit_command(AppState& state, Clipboard& system_clipboard, EditCommand command);

// After a paste or duplicate: exactly the pasted items selected and scrolled into sight, and
// the status by what was skipped ("Niets om hier te plakken" when nothing was inserted).
void report_paste(AppState& state, const PasteResult& result);

}  // namespace korvane
