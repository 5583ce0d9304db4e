#include "shell/history_commands.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "persist/model_file.hpp"
#include "persist/snapshot_patch.hpp"

namespace korvane {

namespace {

// What follows a restore: the open tabs and the current view follow the views that went or came
// back (the view that was current stays current while it exists), the selection and the status
// message are cleared, the pane fields' texts are dropped, and what the state holds about the
// document is forgotten (only the editing under way when the document was patched: the rest
// follows the record lists).
void settle_after_restore(AppState& state, bool patched) {
  follow_restored_views(state);
  clear_canvas_selection(state);
  state.canvas.status.reset();
  if (patched) {
    forget_editing_state(state);
  } else {
    forget_document_state(state);
  }
  forget_edit_texts(state);
}

}  // namespace

Status restore_snapshot(AppState& state, std::string_view text) {
  Result<Document> read = parse_model_file(text, ModelTextUse::RestoreSnapshot);
  if (!read) {
    state.canvas.status = read.error();
    return Error{read.error()};
  }
  state.document = std::move(*read);
  settle_after_restore(state, false);
  return {};
}

Status restore_snapshot(AppState& state, const DocumentSnapshot& text, std::optional<DocumentSnapshot>& made) {
  const DocumentSnapshot now = state.history.snapshot_of(state.document);
  std::vector<SnapshotPiecePtr> read;
  if (patch_to_snapshot(state.document, now, text, &read) != SnapshotPatch::Patched) {
    return restore_snapshot(state, text.text());
  }
  // The document's snapshot shares the pieces read with the one stepped to.
  state.history.offer_pieces(std::move(read));
  DocumentSnapshot after = state.history.snapshot_of(state.document);
  if (after == text) {
    settle_after_restore(state, true);
    made = std::move(after);
    return {};
  }
  // The patch did not give the text stepped to (a text the repair pass changes): it is read
  // whole after all.
  const Status whole = restore_snapshot(state, text.text());
  if (whole.ok()) return whole;
  // The whole reader refuses it: the document goes back to what it was, with the reader's error.
  const bool back = patch_to_snapshot(state.document, after, now) == SnapshotPatch::Patched &&
                    state.history.snapshot_of(state.document) == now;
  if (!back) (void)restore_snapshot(state, now.text());
  state.canvas.status = whole.error();
  return whole;
}

namespace {

UndoHistory::Restore restorer(AppState& state) {
  return [&state](const DocumentSnapshot& text, std::optional<DocumentSnapshot>& made) {
    return restore_snapshot(state, text, made);
  };
}

}  // namespace

namespace {

// A change the history has not recorded yet (made in a frame in which a text field still held the
// keyboard, a name editor's Enter for one, and not yet offered by the countdown) becomes a step
// first: the undo that follows takes back that change, not the one before it, and the change can
// be redone.
void record_unrecorded_change(AppState& state) {
  if (state.snapshot_countdown > 0) state.history.record(state.history.snapshot_of(state.document));
}

}  // namespace

void undo(AppState& state) {
  record_unrecorded_change(state);
  state.history.undo_with(restorer(state));
}

void redo(AppState& state) {
  record_unrecorded_change(state);
  state.history.redo_with(restorer(state));
}

}  // namespace korvane
