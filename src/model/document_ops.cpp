/*
 * Creates the starting document, adds, finds, names and removes its views, and answers which views
 * show which elements. Views are addressed by their position in document.diagrams, so removing one
 * shifts those behind it, and a position kept across a removal has to be looked up again by id.
 * Questions about one element ask the views' id caches; questions about the whole model first
 * gather the shown ids into a set. ViewMembership keeps such sets as a snapshot that does not
 * follow later changes.
 */
#include "model/document_ops.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "model/normalize.hpp"
#include "model/records.hpp"

namespace korvane {

namespace {

// By the view's id cache, which answers an element the view does not show without a walk.
bool shows(const Diagram& view, const RecordId& element) { return view.has_node(element); }

}  // namespace

Document new_document() {
  Document document;
  document.model = Model("Nieuwe repository");
  document.diagrams.emplace_back("Standaardview");
  return document;
}

std::size_t add_diagram(Document& document, std::string name) {
  document.diagrams.emplace_back(std::move(name));
  return document.diagrams.size() - 1;
}

void remove_diagram(Document& document, std::size_t position) {
  // Also stops kNoView, which as the largest size_t lies past the end of any list.
  if (position >= document.diagrams.size()) return;
  document.diagrams.erase(document.diagrams.begin() + static_cast<std::ptrdiff_t>(position));
  normalize_document(document);
}

std::optional<std::size_t> view_position(const Document& document, const RecordId& view) {
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    if (document.diagrams[i].id == view) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> view_position(const Document& document, const RecordId& view, std::size_t& hint) {
  // The bounds test comes first because views may have been removed since the hint was taken. A
  // stale hint costs one full search, and it stays as it was when no view has the id.
  if (hint < document.diagrams.size() && document.diagrams[hint].id == view) return hint;
  const std::optional<std::size_t> found = view_position(document, view);
  if (found) hint = *found;
  return found;
}

std::string unique_view_name(const Document& document) {
  // Holds views into the names stored in the document, so the names must not change while the set
  // is in use.
  std::unordered_set<std::string_view> taken;
  for (const Diagram& view : document.diagrams) taken.insert(view.name);
  // Ends without a bound: with k views, at least one of the first k + 1 candidates is free. Names
  // "View 1" and "View 3" give "View 2".
  for (std::size_t n = 1;; ++n) {
    std::string candidate = "View " + std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

IdSet elements_shown_in_views(const Document& document) {
  IdSet shown;
  for (const Diagram& view : document.diagrams) {
    for (const Node& n : view.nodes) shown.insert(n.element);
  }
  return shown;
}

std::vector<RecordId> elements_in_no_view(const Document& document) {
  const IdSet shown = elements_shown_in_views(document);
  std::vector<RecordId> ids;
  for (const Element& e : document.model.elements) {
    if (!shown.contains(e.id)) ids.push_back(e.id);
  }
  return ids;
}

std::optional<RecordId> first_element_in_no_view(const Document& document) {
  const IdSet shown = elements_shown_in_views(document);
  for (const Element& e : document.model.elements) {
    if (!shown.contains(e.id)) return e.id;
  }
  return std::nullopt;
}

bool element_in_no_view(const Document& document, const RecordId& element) {
  // With no views at all this is true.
  return std::none_of(document.diagrams.begin(), document.diagrams.end(),
                      [&](const Diagram& view) { return shows(view, element); });
}

bool view_shows(const Diagram& view, const RecordId& element) { return view.has_node(element); }

std::vector<std::string> views_showing(const Document& document, const RecordId& element) {
  std::vector<std::string> names;
  for (const Diagram& view : document.diagrams) {
    if (shows(view, element)) names.push_back(view.name);
  }
  return names;
}

ViewMembership::ViewMembership(const Document& document) {
  per_view_.reserve(document.diagrams.size());
  for (const Diagram& view : document.diagrams) {
    per_view_.push_back(view.shown_elements());
    // Position i in per_view_ is view i of the document; any_ is the union of these sets.
    any_.insert(per_view_.back().begin(), per_view_.back().end());
  }
}

bool ViewMembership::view_shows(std::size_t view_position, const RecordId& element) const {
  return view_position < per_view_.size() && per_view_[view_position].contains(element);
}

std::vector<std::size_t> ViewMembership::views_showing(const RecordId& element) const {
  std::vector<std::size_t> positions;
  // Spares an element that is nowhere shown the lookup in every view's set.
  if (!any_.contains(element)) return positions;
  for (std::size_t i = 0; i < per_view_.size(); ++i) {
    if (per_view_[i].contains(element)) positions.push_back(i);
  }
  return positions;
}

std::vector<std::pair<RecordId, std::string>> view_ids_and_names(const Document& document) {
  std::vector<std::pair<RecordId, std::string>> out;
  out.reserve(document.diagrams.size());
  for (const Diagram& view : document.diagrams) out.emplace_back(view.id, view.name);
  return out;
}

}  // namespace korvane
