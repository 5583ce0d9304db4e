#include "shell/search_matches.hpp"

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
  known_ = true;
  return ids_;
}

}  // namespace korvane
