/*
 * Answers which relationships touch an element without walking the whole list. `ends_` mirrors the
 * relationships by position, and `of_` maps each element id to the ids of its relationships. Each
 * query first catches up with the list's change log, then turns ids into positions. Holding ids in
 * `of_` means that a removal, which shifts later positions, leaves the other entries right.
 */
#include "model/relationship_ends.hpp"

#include <algorithm>

#include "model/list_follow.hpp"
#include "model/records.hpp"

namespace korvane {

// A relationship from an element to itself is entered once, and `remove` stops after one end to
// match.
void RelationshipEnds::add(const Ends& ends) const {
  of_[ends.source].push_back(ends.id);
  if (!(ends.target == ends.source)) of_[ends.target].push_back(ends.id);
}

void RelationshipEnds::remove(const Ends& ends) const {
  for (const RecordId& end : {ends.source, ends.target}) {
    const auto found = of_.find(end);
    if (found != of_.end()) {
      std::vector<RecordId>& ids = found->second;
      const auto at = std::find(ids.begin(), ids.end(), ends.id);
      // The last id fills the gap, so order is lost; `of` sorts its positions.
      if (at != ids.end()) {
        *at = ids.back();
        ids.pop_back();
      }
      if (ids.empty()) of_.erase(found);
    }
    if (ends.target == ends.source) break;
  }
}

void RelationshipEnds::follow(const Model& model) const {
  const RecordList<Relationship>& list = model.relationships;
  // Reading moves the cursor to the present, so these changes must be worked in now: they will not
  // be told again.
  const ListChanges changes = list.changes().read(cursor_);
  if (changes.none()) return;
  std::vector<std::uint32_t> reached;
  if (changes.all || !follow_changes(changes, ends_, reached, [this](const Ends& e) { remove(e); }) ||
      ends_.size() != list.size()) {
    ends_.clear();
    of_.clear();
    ends_.reserve(list.size());
    of_.reserve(model.elements.size());
    for (const Relationship& r : list) {
      ends_.push_back(Ends{r.id, r.source, r.target});
      add(ends_.back());
    }
    return;
  }
  for (const std::uint32_t p : reached) {
    const Relationship& r = list[p];
    Ends& held = ends_[p];
    // A change that leaves id and ends alone, such as a new name, costs only this comparison.
    if (held.id == r.id && held.source == r.source && held.target == r.target) continue;
    // Must run while `held` still has the old ends, which tell where the id is entered.
    remove(held);
    held = Ends{r.id, r.source, r.target};
    add(held);
  }
}

bool RelationshipEnds::current(const Model& model) const {
  return model.relationships.changes().quiet_since(cursor_);
}

std::vector<std::uint32_t> RelationshipEnds::of(const Model& model, const RecordId& element) const {
  follow(model);
  std::vector<std::uint32_t> positions;
  const auto found = of_.find(element);
  if (found == of_.end()) return positions;
  for (const RecordId& id : found->second) {
    if (const auto p = model.relationship_index.position(model.relationships, id)) {
      positions.push_back(static_cast<std::uint32_t>(*p));
    }
  }
  std::sort(positions.begin(), positions.end());
  // Two relationships with one id (a damaged file) are told apart by a walk.
  if (std::adjacent_find(positions.begin(), positions.end()) != positions.end() ||
      positions.size() != found->second.size()) {
    // The walk also steps in when the id cache finds no position for some id. If two relationships
    // at 2 and 5 share an id and both lookups give 2, the repeated 2 leads here and the walk
    // yields 2 and 5.
    positions.clear();
    for (std::uint32_t p = 0; p < model.relationships.size(); ++p) {
      const Relationship& r = model.relationships[p];
      if (r.source == element || r.target == element) positions.push_back(p);
    }
  }
  return positions;
}

}  // namespace korvane
