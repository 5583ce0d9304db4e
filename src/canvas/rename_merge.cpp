/*
 * Turns what is typed and pressed in the node name editor into a decision, then carries it out.
 * The suggestion, highlight, outcome and commit functions compute on plain values and change
 * nothing; only the last three functions write to the canvas state and the model. Those three
 * empty state.rename first, so the editor is closed even when nothing else follows.
 */
#include "canvas/rename_merge.hpp"

#include <algorithm>
#include <utility>

#include "model/merge.hpp"
#include "text/unicode.hpp"

namespace korvane {

std::vector<MergeSuggestion> merge_suggestions(const Model& model, const RecordId& edited, std::string_view text) {
  std::vector<MergeSuggestion> found;
  const Element* self = model.element(edited);
  if (self == nullptr) return found;
  const ElementType kind = self->kind;
  const std::string query = to_lower(trim(text));

  struct Candidate {
    bool prefix;
    std::string lower;
    std::size_t position;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const Element& e = model.elements[i];
    if (e.kind != kind || e.id == edited || trim(e.name).empty()) continue;
    std::string lower = to_lower(e.name);
    // An empty query is found at position 0, so with no text typed every candidate counts as a
    // prefix match and the list is simply alphabetical.
    const std::size_t at = lower.find(query);
    if (at == std::string::npos) continue;
    candidates.push_back({at == 0, std::move(lower), i});
  }
  // For the query "or", "Order" comes before "Factor": its match is at 0, and the prefix flag
  // outranks the alphabet.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.prefix != b.prefix) return a.prefix;
    return a.lower < b.lower;
  });
  const std::size_t count = std::min(candidates.size(), kMaxMergeSuggestions);
  found.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Element& e = model.elements[candidates[k].position];
    found.push_back({e.id, e.name});
  }
  return found;
}

std::optional<std::size_t> highlight_after_key(std::optional<std::size_t> highlighted, std::size_t count, bool down) {
  if (count == 0) return std::nullopt;
  // The list may have shrunk since the highlight was set. With highlight 5 and 3 entries it first
  // becomes 2; down then stays at 2 and up gives 1.
  highlighted = clamp_highlight(highlighted, count);
  if (down) {
    if (!highlighted) return 0;
    return std::min(*highlighted + 1, count - 1);
  }
  if (!highlighted || *highlighted == 0) return std::nullopt;
  return *highlighted - 1;
}

std::optional<std::size_t> clamp_highlight(std::optional<std::size_t> highlighted, std::size_t count) {
  if (count == 0 || !highlighted) return std::nullopt;
  return std::min(*highlighted, count - 1);
}

NameEditorOutcome name_editor_outcome(const NameEditorEvents& events, std::optional<std::size_t> highlighted) {
  using Kind = NameEditorOutcome::Kind;
  if (events.clicked) return {Kind::Merge, *events.clicked};
  if (events.escape) return {Kind::Cancel, 0};
  if (events.enter_confirmed) {
    if (highlighted) return {Kind::Merge, *highlighted};
    return {Kind::Commit, 0};
  }
  // Tested last, so a click on a suggestion, Escape or Enter in the same frame wins over a press
  // outside.
  if ((events.pressed_outside && events.focus_frames_before != 0) || events.let_go) return {Kind::Commit, 0};
  return {Kind::Continue, 0};
}

RenameCommit rename_commit(const Model& model, const RecordId& edited, std::string_view old_name,
                           std::string_view text) {
  const std::string_view typed = trim(text);
  if (typed.empty() || typed == trim(old_name)) return {};
  const Element* self = model.element(edited);
  if (self == nullptr) return {};
  const std::string wanted = to_lower(typed);
  for (const Element& e : model.elements) {
    if (e.kind != self->kind || e.id == edited) continue;
    if (to_lower(trim(e.name)) == wanted) return {RenameCommit::Kind::Merge, {}, e.id};
  }
  return {RenameCommit::Kind::Rename, std::string(typed), {}};
}

void commit_inline_rename(CanvasState& state, Model& model) {
  const std::optional<InlineRename> rename = std::exchange(state.rename, std::nullopt);
  if (!rename) return;
  // The trimmed view points into the local copy of the rename, which outlives the assignment
  // below.
  const std::string_view typed = trim(rename->text);
  if (typed.empty()) return;
  if (Element* e = model.element_mut(rename->element)) e->name.assign(typed);
}

void confirm_inline_rename(CanvasState& state, Document& document) {
  const std::optional<InlineRename> rename = std::exchange(state.rename, std::nullopt);
  if (!rename) return;
  const RenameCommit commit = rename_commit(document.model, rename->element, rename->old_name, rename->text);
  switch (commit.kind) {
    case RenameCommit::Kind::Nothing:
      break;
    case RenameCommit::Kind::Rename:
      if (Element* e = document.model.element_mut(rename->element)) e->name = commit.name;
      break;
    case RenameCommit::Kind::Merge:
      merge_into_element(state, document, rename->element, commit.into);
      break;
  }
}

// The ids must not refer into state.rename, since the reset ends that object before they are read;
// confirm_inline_rename passes ids from its own copies.
void merge_into_element(CanvasState& state, Document& document, const RecordId& edited, const RecordId& into) {
  state.rename.reset();
  const Element* stays = document.model.element(into);
  if (stays == nullptr || edited == into || document.model.element(edited) == nullptr) return;
  // The text is built before the merge because stays points into the model that merge_elements
  // changes.
  std::string status = "Samengevoegd met het bestaande element \"";
  status += stays->name;
  status += '"';
  merge_elements(document, into, edited);
  state.selection = Selection::node(into);
  state.selected_nodes.clear();
  state.status = std::move(status);
}

}  // namespace korvane
