#include "shell/search_matches.hpp"

#include <algorithm>

namespace korvane {

const std::vector<RecordId>& SearchMatches::of(const Model& model, const SearchState& search) {
  if (known_ && search.query == query_ && search.filter == filter_) return ids_;
  query_ = search.query;
  filter_ = search.filter;
  ids_.clear();
  const std::vector<std::string> pieces = search_pieces(search.query);
  for (const Element& element : model.elements) {
    if (element_matches_pieces(search.filter, pieces, element)) ids_.push_back(element.id);
  }
  // Kept in id order: the painter tests membership in a sorted list without building a set.
  std::sort(ids_.begin(), ids_.end());
  known_ = true;
  return ids_;
}

}  // namespace korvane
