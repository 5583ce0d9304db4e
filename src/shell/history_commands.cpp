#include "shell/history_commands.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/document_ops.hpp"
#include "model/view_tree.hpp"
#include "panels/notation_bar.hpp"
#include "persist/model_file.hpp"
#include "persist/snapshot_patch.hpp"
#include "shell/pane_dispatch.hpp"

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
    forget_derived_state(state);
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

namespace {

// restore_snapshot with `now` the snapshot of the document as it is.
Status restore_from(AppState& state, const DocumentSnapshot& now, const DocumentSnapshot& text,
                    std::optional<DocumentSnapshot>& made) {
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

}  // namespace

Status restore_snapshot(AppState& state, const DocumentSnapshot& text, std::optional<DocumentSnapshot>& made) {
  return restore_from(state, state.history.snapshot_of(state.document), text, made);
}

namespace {

// A change the history has not recorded yet (made in a frame in which a text field still held the
// keyboard, a name editor's Enter for one, and not yet offered by the countdown) becomes a step
// first: the undo that follows takes back that change, not the one before it, and the change can
// be redone.
void record_unrecorded_change(AppState& state) {
  if (state.snapshot_countdown > 0) state.history.record(state.history.snapshot_of(state.document));
}

// What a step may change of the views, seen before it: the view on the canvas, and copies of the
// views whose text the step changes or may change (those whose pieces the snapshot stepped to does
// not share; all views when the snapshots do not tell).
struct ViewsBefore {
  std::optional<RecordId> shown;
  std::vector<Diagram> changing;
};

ViewsBefore views_before_step(const AppState& state, const DocumentSnapshot& now, const DocumentSnapshot& to) {
  ViewsBefore before;
  if (current_view_is_shown(state)) before.shown = state.current_view.id();
  const RecordList<Diagram>& views = state.document.diagrams;
  if (const std::optional<std::vector<std::size_t>> changing = views_not_kept(now, views.size(), to)) {
    before.changing.reserve(changing->size());
    for (const std::size_t k : *changing) before.changing.push_back(views[k]);
  } else {
    before.changing.assign(views.begin(), views.end());
  }
  return before;
}

// What is drawn of a view: its nodes, connections, view references and notes.
bool same_content(const Diagram& a, const Diagram& b) {
  return a.nodes == b.nodes && a.connections == b.connections && a.view_refs == b.view_refs && a.notes == b.notes;
}

// Of some views (positions in the document's views, not empty), the one the Views pane lists
// first: the views of the palette's notation first, then those of the other notations in the
// order of the notation bar; within a notation in the pane's order with every folder open.
std::size_t first_in_views_pane(const AppState& state, std::span<const std::size_t> views) {
  if (views.size() == 1) return views.front();
  const Document& document = state.document;
  std::vector<Notation> order{state.palette_notation};
  for (const NotationEntry& entry : notation_entries()) {
    if (entry.notation != state.palette_notation) order.push_back(entry.notation);
  }
  const auto listed = [&](std::size_t index) { return std::find(views.begin(), views.end(), index) != views.end(); };
  for (const Notation notation : order) {
    std::optional<std::size_t> unlisted;  // a view of the notation the tree does not list
    for (const std::size_t index : views) {
      if (document.diagrams[index].notation == notation && (!unlisted || index < *unlisted)) unlisted = index;
    }
    if (!unlisted) continue;
    ViewTree tree;
    tree.refresh(document, notation);
    std::vector<ViewTreeRow> rows;
    tree.rows([](const RecordId&) { return true; }, rows);
    for (const ViewTreeRow& row : rows) {
      if (row.kind == ViewTreeRow::Kind::View && listed(row.index)) return row.index;
    }
    return *unlisted;
  }
  return views.front();
}

// After a step: when it changed what views other than the one on the canvas show and left the
// one on the canvas as it was (the same view, shown, with the same content; or none shown before
// and after), the first of those views in the Views pane becomes the view shown, so that the user
// sees what the step did. Only views there before and after count: a view that came back or went
// follows the rules of the tabs. Whenever the step changed the view shown (another one, as the
// tabs followed the views that came or went) or what the view shown shows, the Canvas pane is
// brought in sight; a step that changed only the model (a name) and no view leaves it as it is.
void show_changed_view(AppState& state, const ViewsBefore& before) {
  const bool shown_now = current_view_is_shown(state);
  if (before.shown ? !shown_now || !state.current_view.is(*before.shown) : shown_now) {
    if (shown_now) bring_canvas_pane_forward(state);
    return;
  }
  const Document& document = state.document;
  std::vector<std::size_t> changed;
  for (const Diagram& was : before.changing) {
    const std::optional<std::size_t> at = view_position(document, was.id);
    if (!at || same_content(was, document.diagrams[*at])) continue;
    if (before.shown && was.id == *before.shown) {  // the view on the canvas changed
      bring_canvas_pane_forward(state);
      return;
    }
    changed.push_back(*at);
  }
  if (!changed.empty()) activate_view(state, first_in_views_pane(state, changed));
}

void step(AppState& state, bool back) {
  record_unrecorded_change(state);
  ViewsBefore before;
  const UndoHistory::Restore restore = [&state, &before](const DocumentSnapshot& text,
                                                         std::optional<DocumentSnapshot>& made) {
    const DocumentSnapshot now = state.history.snapshot_of(state.document);
    before = views_before_step(state, now, text);
    return restore_from(state, now, text, made);
  };
  const std::optional<Status> stepped = back ? state.history.undo_with(restore) : state.history.redo_with(restore);
  if (stepped && stepped->ok()) show_changed_view(state, before);
}

}  // namespace

void undo(AppState& state) { step(state, true); }

void redo(AppState& state) { step(state, false); }

}  // namespace korvane
