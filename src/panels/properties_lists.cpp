#include "panels/properties_lists.hpp"

namespace korvane {

void PropertiesLists::forget() {
  owners_.reset();
  for (std::optional<std::vector<Candidate>>& list : candidates_) list.reset();
}

const OwnerList& PropertiesLists::owners(const Model& model) {
  if (!owners_) {
    owners_.emplace(owner_names(model));
    ++builds_;
  }
  return *owners_;
}

std::span<const Candidate> PropertiesLists::candidates(const Model& model, ElementType kind) {
  std::optional<std::vector<Candidate>>& list = candidates_[static_cast<std::size_t>(kind)];
  if (!list) {
    list = elements_of_kind(model, kind);
    sort_candidates(*list);
    ++builds_;
  }
  return *list;
}

}  // namespace korvane
