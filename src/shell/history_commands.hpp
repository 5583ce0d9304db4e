#pragma once
// Undo and redo on the application state: the history steps to another whole-document text
// and the document is patched where that text differs from its own (read whole where it cannot
// be patched).
#include <optional>
#include <string_view>

#include "shell/app_state.hpp"
#include "text/result.hpp"

namespace korvane {

// Makes the document the one the snapshot text describes. On success the open tabs and the
// current view follow the views that went or came back (follow_restored_views: the current view
// stays while it exists, a view that was current when it went is current again when it comes
// back, else the tab next to it is), the canvas selection and the status message are cleared
// and the state naming views by position is forgotten; the saved snapshot, the file path,
// zoom and pan stay, and the palette follows the current view. On failure
// the status message is the reader's error and the document stays as it was.
Status restore_snapshot(AppState& state, std::string_view text);

// The same for a snapshot of the state's history: where the document's own snapshot and this one
// share their pieces, only the records of the pieces that differ are read and put in (a step
// costs what it changes, and what follows the record lists follows it); otherwise the text is
// read whole. `made` is then the snapshot the history's maker made of the patched document.
Status restore_snapshot(AppState& state, const DocumentSnapshot& text, std::optional<DocumentSnapshot>& made);

// The commands behind Ctrl+Z, Shift+Ctrl+Z and the menu's "Ongedaan maken" and "Opnieuw".
// Nothing to step to: nothing happens. The history moves only when the text it steps to is
// restored, so its current text always describes the document; a text that cannot be read
// back leaves the history where it was, with the error as the status message. A step that
// changes what views other than the one shown draw (their nodes, connections, view references or
// notes), views there before and after, and leaves the one shown as it was, shows the first of
// them in the Views pane's order (the palette's notation first), where the canvas stood in it or,
// shown for the first time, with its content in sight; a step that changes only the model or the
// view shown switches to no other view. A step that changes what the view shown draws, or which
// view is shown, or that switches to a view it changed, brings the Canvas pane in sight (back
// when it was closed, in front of the tab that hid it); one that changes only the model leaves
// the dock as it is.
void undo(AppState& state);
void redo(AppState& state);

}  // namespace korvane
