#include "shell/history_commands.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "persist/model_file.hpp"

namespace korvane {

Status restore_snapshot(AppState& state, std::string_view text) {
  Result<Document> read = parse_model_file(text, ModelTextUse::RestoreSnapshot);
  if (!read) {
    state.canvas.status = read.error();
    return Error{read.error()};
  }
  state.document = std::move(*read);
  prune_open_views(state);
  const std::size_t views = state.document.diagrams.size();
  state.current_view = views == 0 ? 0 : std::min(state.current_view, views - 1);
  clear_canvas_selection(state);
  state.canvas.status.reset();
  forget_document_state(state);
  forget_edit_texts(state);
  return {};
}

namespace {

UndoHistory::Restore restorer(AppState& state) {
  return [&state](const std::string& text) { return restore_snapshot(state, text); };
}

}  // namespace

void undo(AppState& state) { state.history.undo_with(restorer(state)); }

void redo(AppState& state) { state.history.redo_with(restorer(state)); }

}  // namespace korvane
