/*
 * Judges a program state by returning the first fault it meets as a sentence, or an empty string
 * when there is none. The document check tests relationships and ids first, then compares
 * serialized texts: one text of the document is the yardstick for both the repair pass and the
 * trip through the reader. The bookkeeping check goes through the open tabs before it looks at the
 * current view.
 */
#include "monkey/monkey_checks.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/whole_document.hpp"

namespace korvane::testing {

namespace {

// Where two texts begin to differ, with a little of each from there.
std::string first_difference(const std::string& a, const std::string& b) {
  // The first range is cut to the shorter length, so b is not read past its end. When one text is
  // a prefix of the other, the result is the shorter length.
  const std::size_t at =
      static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
  // Starts up to 60 bytes early for context: a difference at byte 100 shows bytes 40 to 199, one
  // at byte 10 starts at 0.
  const std::size_t from = at > 60 ? at - 60 : 0;
  return "at byte " + std::to_string(at) + ": …" + a.substr(from, 160) + "… against …" + b.substr(from, 160) + "…";
}

}  // namespace

std::string document_fault(const Document& document) {
  if (const Status checked = check_relationships(document.model); !checked) {
    return "the model check fails: " + checked.error();
  }
  std::unordered_set<RecordId, RecordIdHash> ids;
  for (const Element& e : document.model.elements) {
    if (!ids.insert(e.id).second) return "two elements have the id " + e.id.to_text();
  }
  // Emptied between the loops, so ids must be unique within each kind, while an element and a
  // relationship may share one.
  ids.clear();
  for (const Relationship& r : document.model.relationships) {
    if (!ids.insert(r.id).second) return "two relationships have the id " + r.id.to_text();
  }
  const std::string text = document_to_json(document);
  // The repair pass works in place, so it gets a copy.
  Document repaired(document);
  normalize_document(repaired);
  if (const std::string after = document_to_json(repaired); after != text) {
    return "the repair pass changes the document " + first_difference(text, after);
  }
  Result<WholeDocument> back = read_whole_document(text);
  if (!back) return "the document's own text does not read back: " + back.error();
  if (const std::string again = document_to_json(back->document); again != text) {
    return "the document's own text reads back as another " + first_difference(text, again);
  }
  return {};
}

std::string bookkeeping_fault(const AppState& state) {
  const Document& document = state.document;
  std::unordered_set<RecordId, RecordIdHash> tabs;
  for (const RecordId& tab : state.open_views) {
    if (!tabs.insert(tab).second) return "the view " + tab.to_text() + " is open in two tabs";
    const bool exists = std::any_of(document.diagrams.begin(), document.diagrams.end(),
                                    [&](const Diagram& d) { return d.id == tab; });
    if (!exists) return "a tab names the view " + tab.to_text() + ", which the document does not hold";
  }
  const std::optional<RecordId>& current = state.current_view.id();
  // Having no current view is valid, whatever tabs are open.
  if (!current) return {};
  const std::optional<std::size_t> position = state.current_view.position(document);
  if (!position) return "the current view " + current->to_text() + " is not in the document";
  if (!tabs.contains(*current)) return "the current view " + current->to_text() + " is open in no tab";
  if (document.diagrams[*position].notation != state.palette_notation) {
    return "the current view's notation is not the palette's";
  }
  return {};
}

}  // namespace korvane::testing
