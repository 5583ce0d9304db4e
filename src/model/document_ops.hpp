#pragma once
// Document-level operations: the new document, adding, finding, naming and removing views,
// and the queries on which views show which elements.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"

namespace korvane {

// A fresh document: the model "Nieuwe repository" without elements or relationships, one
// ArchiMate view "Standaardview" (new id, no folder, empty) and no folders.
Document new_document();

// Appends a new ArchiMate view without folder; gives its position.
std::size_t add_diagram(Document& document, std::string name);
// Removes the view at that position and runs the repair pass (which drops references to it
// from other views). A position past the end does nothing, not even the repair.
void remove_diagram(Document& document, std::size_t position);
// The position of the first view with that id.
std::optional<std::size_t> view_position(const Document& document, const RecordId& view);
// The same, tried at `hint` first (a view's ids are its own after the repair pass, so a view of
// that id there is the one): one comparison while the views before it stay. `hint` becomes the
// position found.
std::optional<std::size_t> view_position(const Document& document, const RecordId& view, std::size_t& hint);
// A view position that names no view (past the end of any list of views): where a pane or the
// canvas is given the position of the current view and no view is current.
inline constexpr std::size_t kNoView = static_cast<std::size_t>(-1);
// "View {}" with the smallest n = 1, 2, ... that no view has as its exact name.
std::string unique_view_name(const Document& document);

// The ids of the elements shown in any view (a set per document: use it where many elements
// are asked about).
IdSet elements_shown_in_views(const Document& document);
// The elements, in model order, that no view shows.
std::vector<RecordId> elements_in_no_view(const Document& document);
// The first element in model order that no view shows.
std::optional<RecordId> first_element_in_no_view(const Document& document);
// No view of the document shows the element.
bool element_in_no_view(const Document& document, const RecordId& element);
// The view shows the element.
bool view_shows(const Diagram& view, const RecordId& element);
// The names of the views, in document order, that show the element.
std::vector<std::string> views_showing(const Document& document, const RecordId& element);
// The elements each view shows, as one set per view and one for all views: made once for a
// state of the document, it answers the questions above for many elements without a scan per
// element. Make a new one after the views change.
class ViewMembership {
 public:
  explicit ViewMembership(const Document& document);

  bool in_no_view(const RecordId& element) const { return !any_.contains(element); }
  bool view_shows(std::size_t view_position, const RecordId& element) const;
  // The positions of the views, in document order, that show the element.
  std::vector<std::size_t> views_showing(const RecordId& element) const;

 private:
  std::vector<IdSet> per_view_;
  IdSet any_;
};

// Every view's id and name, in document order.
std::vector<std::pair<RecordId, std::string>> view_ids_and_names(const Document& document);

}  // namespace korvane
