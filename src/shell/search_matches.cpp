#include "shell/search_matches.hpp"

namespace korvane {

void SearchMatches::forget() { *this = SearchMatches(); }

const std::vector<RecordId>& SearchMatches::of(const Model& model, const SearchState& search) {
  if (!words_known_ || search.query != query_) {
    query_ = search.query;
    words_ = search_pieces(search.query);
    words_known_ = true;
  }
  const std::vector<std::uint32_t>& positions = index_.matches(model, search.filter, words_);
  if (!ids_known_ || index_.version() != ids_version_) {
    ids_.clear();
    ids_.reserve(positions.size());
    passes_.assign(model.elements.size(), false);
    for (const std::uint32_t p : positions) {
      ids_.push_back(model.elements[p].id);
      passes_[p] = true;
    }
    ids_version_ = index_.version();
    ids_known_ = true;
  }
  return ids_;
}

const std::vector<std::uint32_t>& SearchMatches::positions_of(const Model& model, const SearchState& search) {
  (void)of(model, search);
  return index_.matches(model, search.filter, words_);
}

}  // namespace korvane
