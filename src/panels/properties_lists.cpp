/*
 * Keeps the owner list and the per-type candidate lists in step with the model. Both getters run
 * catch_up first, which reads the element change log and either patches what is kept or discards
 * it for rebuilding; the getter then makes its own list if that is absent or stale. The shared
 * snapshot seen_ holds the old name, type and owner of an element, and these tell where its entry
 * stands in a sorted list, so an entry is taken out before its snapshot is overwritten.
 */
#include "panels/properties_lists.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/list_follow.hpp"
#include "model/ordering.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Where an entry (lower-cased name, model position) goes in a list sorted by both.
std::size_t place_of(const std::vector<std::string>& lowered, const std::vector<std::uint32_t>& positions,
                     const std::string& key, std::uint32_t position) {
  // A lower-bound search on the pair (name, position). With names {app, db, db} at positions {4,
  // 1, 7}, the key (db, 5) passes the entry at 1, stops before the one at 7 and gives place 2.
  std::size_t low = 0;
  std::size_t high = lowered.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const int c = lowered[mid].compare(key);
    if (c < 0 || (c == 0 && positions[mid] < position)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

void PropertiesLists::catch_up(const Model& model) {
  const ListChanges changes = model.elements.changes().read(cursor_);
  // The first call goes on even when the log reports nothing, because seen_ is still unfilled.
  if (changes.none() && seen_known_) return;
  std::vector<std::uint32_t> reached;
  // The size test comes after follow_changes: the loop below uses one position for both seen_ and
  // the model, so the two must match one to one.
  const bool follows = seen_known_ && !changes.all && !moves_records(changes) && follow_changes(changes, seen_, reached) &&
                       seen_.size() == model.elements.size();
  if (!follows) {
    // Elements came or went (or everything may have changed): the lists are made anew.
    seen_.clear();
    seen_.reserve(model.elements.size());
    owner_counts_.clear();
    for (const Element& e : model.elements) {
      Seen& s = seen_.emplace_back(Seen{e.id, e.kind, e.name, std::string(trim(e.owner))});
      if (!s.owner.empty()) ++owner_counts_[s.owner];
    }
    seen_known_ = true;
    owners_stale_ = true;
    for (std::optional<Kind>& kind : candidates_) kind.reset();
    return;
  }
  for (const std::uint32_t p : reached) {
    const Element& e = model.elements[p];
    Seen& s = seen_[p];
    const std::string_view owner = trim(e.owner);
    // With tied owners the order can move though no text came or went. If "Sales" stands at 2 and
    // 8 and "sales" at 5, clearing the owner at 2 puts "sales" first.
    if (owners_tied_ && (!owner.empty() || !s.owner.empty())) owners_stale_ = true;
    if (owner != s.owner) {
      // The count goes down under the old text, so this precedes the assignment to s.owner. Going
      // from 2 to 1 leaves the owner list as it is; reaching 0 drops the text.
      if (!s.owner.empty() && --owner_counts_[s.owner] == 0) {
        owner_counts_.erase(s.owner);
        owners_stale_ = true;
      }
      s.owner = std::string(owner);
      if (!s.owner.empty() && owner_counts_[s.owner]++ == 0) owners_stale_ = true;
    }
    if (s.id == e.id && s.kind == e.kind && s.name == e.name) continue;
    // Out of the list of its old type, into that of its new one at its place.
    if (std::optional<Kind>& old = candidates_[static_cast<std::size_t>(s.kind)]) {
      // Searched with the old name, under which the entry was sorted.
      const std::size_t at = place_of(old->lowered, old->positions, to_lower(s.name), p);
      if (at < old->positions.size() && old->positions[at] == p) {
        old->list.erase(old->list.begin() + static_cast<std::ptrdiff_t>(at));
        old->lowered.erase(old->lowered.begin() + static_cast<std::ptrdiff_t>(at));
        old->positions.erase(old->positions.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        old.reset();  // not where it was expected: made anew
      }
    }
    s.id = e.id;
    s.kind = e.kind;
    s.name = e.name;
    if (std::optional<Kind>& now = candidates_[static_cast<std::size_t>(s.kind)]) {
      std::string key = to_lower(s.name);
      // The place is found after the old entry has gone, so a rename within one type lands
      // correctly, and before the key is moved away.
      const auto at = static_cast<std::ptrdiff_t>(place_of(now->lowered, now->positions, key, p));
      now->list.insert(now->list.begin() + at, Candidate{s.id, s.name});
      now->lowered.insert(now->lowered.begin() + at, std::move(key));
      now->positions.insert(now->positions.begin() + at, p);
    }
  }
}

// The distinct owners sorted as owner_names sorts them: by their lower-cased text, and texts
// equal so in the order they first occur in the model.
void PropertiesLists::sort_owners() {
  std::vector<std::string> names;
  names.reserve(owner_counts_.size());
  for (const auto& [name, count] : owner_counts_) names.push_back(name);
  std::vector<std::string> lowered;
  lowered.reserve(names.size());
  for (const std::string& name : names) lowered.push_back(to_lower(name));
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Comparing the raw texts makes the result independent of the hash map's order and puts texts
    // that lower-case alike side by side for the tie test.
    return lowered[a] != lowered[b] ? lowered[a] < lowered[b] : names[a] < names[b];
  });
  bool ties = false;
  for (std::size_t i = 1; i < order.size() && !ties; ++i) ties = lowered[order[i]] == lowered[order[i - 1]];
  if (ties) {
    // Where each text first occurs decides between texts that lower-case alike.
    std::unordered_map<std::string_view, std::size_t> first;
    // Walking in model order with try_emplace keeps the lowest position of each text.
    for (std::size_t p = 0; p < seen_.size(); ++p) {
      if (!seen_[p].owner.empty()) first.try_emplace(seen_[p].owner, p);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return lowered[a] != lowered[b] ? lowered[a] < lowered[b] : first[names[a]] < first[names[b]];
    });
  }
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const std::size_t i : order) sorted.push_back(std::move(names[i]));
  owners_.emplace(std::move(sorted));
  owners_stale_ = false;
  owners_tied_ = ties;
  ++builds_;
}

const OwnerList& PropertiesLists::owners(const Model& model) {
  catch_up(model);
  if (owners_stale_ || !owners_) sort_owners();
  return *owners_;
}

// The span points into the kept list, which a later call may patch or remake, so use it before
// asking again.
std::span<const Candidate> PropertiesLists::candidates(const Model& model, ElementType kind) {
  catch_up(model);
  std::optional<Kind>& list = candidates_[static_cast<std::size_t>(kind)];
  if (!list) {
    list.emplace();
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t p = 0; p < seen_.size(); ++p) {
      if (seen_[p].kind != kind) continue;
      names.push_back(seen_[p].name);
      positions.push_back(p);
    }
    // place_of searches this list later, so it must be ordered by lower-cased name and, for equal
    // names, by model position.
    for (const std::size_t i : case_folded_order(names)) {
      const Seen& s = seen_[positions[i]];
      list->list.push_back(Candidate{s.id, s.name});
      list->lowered.push_back(to_lower(s.name));
      list->positions.push_back(positions[i]);
    }
    ++builds_;
  }
  return list->list;
}

}  // namespace korvane
