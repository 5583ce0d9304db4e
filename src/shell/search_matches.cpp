#include "shell/search_matches.hpp"

#include <algorithm>

namespace korvane {

const std::vector<RecordId>& SearchMatches::of(const Model& model, const SearchState& search) {
  if (known_ && search.query == query_ && search.filter == filter_) return ids_;
  sorted_known_ = false;
  query_ = search.query;
  filter_ = search.filter;
  ids_.clear();
  const std::vector<std::string> pieces = search_pieces(search.query);
  for (const Element& element : model.elements) {
    if (element_matches_pieces(search.filter, pieces, element)) ids_.push_back(element.id);
  }
  known_ = true;
  return ids_;
}

const std::vector<RecordId>& SearchMatches::sorted_of(const Model& model, const SearchState& search) {
  const std::vector<RecordId>& ids = of(model, search);
  if (!sorted_known_) {
    sorted_.assign(ids.begin(), ids.end());
    std::sort(sorted_.begin(), sorted_.end());
    sorted_known_ = true;
  }
  return sorted_;
}

}  // namespace korvane
