/*
 * Keeps the validation findings of a document up to date by checking again only what a change can
 * have touched. A call to findings lets follow read the change logs, take changed records out of
 * the counts and put them back in, and mark dirty whatever those changes can affect. Then check
 * computes the findings of the dirty records, and join merges them into one list ordered by
 * severity, pass and position. The order matters: check reads counts and groups that must already
 * describe the whole new document. When ids are shared, or a log cannot tell single changes, the
 * work is done over the whole document instead.
 */
#include "analysis/validation_index.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

#include "analysis/validation_checks.hpp"
#include "model/list_follow.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Removes one occurrence by moving the last entry into its place, so the list does not keep its
// order. Group members can bear that because second_of looks up each member's position instead of
// trusting the order here.
void erase_one(std::vector<RecordId>& list, const RecordId& id) {
  const auto at = std::find(list.begin(), list.end(), id);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

// A view stands here once for each of its nodes that shows the element, so one call removes one
// node's entry and leaves the others.
void erase_one(std::vector<std::uint64_t>& list, std::uint64_t identity) {
  const auto at = std::find(list.begin(), list.end(), identity);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

// One counter serves all indexes, so two indexes never hand out the same number. The first is 1,
// which leaves 0 free for "unknown". Relaxed order is enough, as only the uniqueness of the number
// matters.
std::uint64_t next_list_version() {
  static std::atomic<std::uint64_t> versions{0};
  return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Empties a set or map that is emptied after every change. Its clear() writes the whole bucket
// array, which a rebuild leaves about as large as the model: a large one is let go of instead,
// so that emptying it costs what it held.
template <class Table>
void empty_out(Table& table) {
  if (table.bucket_count() > 256) {
    Table().swap(table);
  } else if (!table.empty()) {
    table.clear();
  }
}

// Adds one to a count; true when it was 0.
bool count_up(std::unordered_map<RecordId, std::uint32_t, RecordIdHash>& counts, const RecordId& id) {
  // An id not seen before starts at 0 through operator[], and the value before the increment is
  // what is compared.
  return counts[id]++ == 0;
}

// Takes one from a count; true when it is 0 now.
bool count_down(std::unordered_map<RecordId, std::uint32_t, RecordIdHash>& counts, const RecordId& id) {
  const auto found = counts.find(id);
  // An id that was never counted did not reach 0 just now, so the caller must not treat it as
  // gone.
  if (found == counts.end()) return false;
  if (--found->second > 0) return false;
  // Entries at 0 are erased, because counted takes mere presence in the map to mean at least one.
  counts.erase(found);
  return true;
}

bool counted(const std::unordered_map<RecordId, std::uint32_t, RecordIdHash>& counts, const RecordId& id) {
  return counts.contains(id);
}

// Of the members, the one second in the list's order (none with fewer than two).
template <class List>
RecordId second_of(const std::vector<RecordId>& members, const IdIndex& index, const List& list) {
  // A nil id stands for "no second" here and in Group::second.
  if (members.size() < 2) return RecordId{};
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t first = kNone;
  std::size_t second = kNone;
  // Keeps the two lowest positions in one pass. With members at positions 7, 2 and 5: 7 becomes
  // first, then 2 pushes it to second, then 5 replaces 7 as second, so the id at position 5 is
  // returned.
  for (const RecordId& id : members) {
    // An id the index cannot find gets the largest position, which is below neither bound, and so
    // drops out.
    const std::size_t at = index.position(list, id).value_or(kNone);
    if (at < first) {
      second = first;
      first = at;
    } else if (at < second) {
      second = at;
    }
  }
  return second == kNone ? RecordId{} : list[second].id;
}

}  // namespace

std::size_t ValidationIndex::SameRelationshipHash::operator()(const SameRelationship& k) const {
  const RecordIdHash h;
  std::size_t seed = h(k.source);
  // The ends are mixed in unequally, so that A to B and B to A, which are different keys, tend to
  // land apart.
  seed ^= h(k.target) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed ^ k.kind;
}

std::size_t ValidationIndex::SameElementHash::operator()(const SameElement& k) const {
  // Through the keyed hash, so that the table's spread is unpredictable.
  return RecordIdHash{}(RecordId::from_words(std::hash<std::string>{}(k.name), static_cast<std::uint64_t>(k.kind)));
}

// ---- The counts ----

void ValidationIndex::register_element(ElementState& state) {
  // Only the step from 0 to 1 makes the id exist for the relationships and views that name it. The
  // step to 2 adds one shared id; a third element with that id adds nothing, so shared_ids_ counts
  // ids and not elements.
  if (count_up(element_count_, state.id)) {
    element_now_or_gone(state.id);
  } else if (element_count_[state.id] == 2) {
    ++shared_ids_;
  }
  // Unnamed elements join no group, so they are never duplicates of each other. " Klant " and
  // "klant" of one kind share a group.
  if (!trim(state.name).empty()) {
    SameElement key{state.kind, to_lower(trim(state.name))};
    same_elements_[key].members.push_back(state.id);
    dirty_element_groups_.insert(std::move(key));
  }
  dirty_elements_.insert(state.id);
  state.known = true;
}

void ValidationIndex::unregister_element(ElementState& state) {
  // A state that was just made, or was already taken out, has nothing in the counts, so callers
  // may pass it without looking.
  if (!state.known) return;
  const auto found = element_count_.find(state.id);
  // Must be read before count_down: going from 2 to 1 is the moment the id stops being shared.
  if (found != element_count_.end() && found->second == 2) --shared_ids_;
  if (count_down(element_count_, state.id)) element_now_or_gone(state.id);
  if (!trim(state.name).empty()) {
    // The key comes from the name and kind kept in the state, so this has to run before the caller
    // overwrites them; otherwise the id would stay behind in its old group.
    SameElement key{state.kind, to_lower(trim(state.name))};
    if (auto group = same_elements_.find(key); group != same_elements_.end()) {
      erase_one(group->second.members, state.id);
      // Group::second is renewed only in check, so a group of two emptied within one follow can
      // still name its former second. With the group gone, check could no longer find that out.
      if (group->second.members.empty()) {
        // The id that was second loses its warning.
        if (!group->second.second.is_nil()) dirty_elements_.insert(group->second.second);
        same_elements_.erase(group);
      } else {
        dirty_element_groups_.insert(std::move(key));
      }
    }
  }
  state.known = false;
}

// An element's id came or went, or its label changed: what names it is checked again.
void ValidationIndex::element_now_or_gone(const RecordId& id) {
  // Relationships are listed under their end ids whether or not such an element exists, so one
  // with a missing end is found here when the element appears.
  if (const auto found = relationships_of_.find(id); found != relationships_of_.end()) {
    dirty_relationships_.insert(found->second.begin(), found->second.end());
  }
  if (const auto found = views_of_.find(id); found != views_of_.end()) {
    dirty_views_.insert(found->second.begin(), found->second.end());
  }
}

void ValidationIndex::register_relationship(RelationshipState& state) {
  // A relationship from an element to itself counts as two ends; unregister_relationship takes two
  // off again. An element becomes dirty only when it gets its first end or loses its last, as its
  // check asks only whether there is one.
  for (const RecordId& end : {state.source, state.target}) {
    if (count_up(end_count_, end)) dirty_elements_.insert(end);
  }
  if (!count_up(relationship_count_, state.id) && relationship_count_[state.id] == 2) ++shared_ids_;
  relationships_of_[state.source].push_back(state.id);
  // A relationship to itself is listed once, although its end is counted twice.
  if (!(state.target == state.source)) relationships_of_[state.target].push_back(state.id);
  const SameRelationship key{validation::duplicate_kind(state.kind), state.source, state.target};
  same_relationships_[key].members.push_back(state.id);
  dirty_relationship_groups_.insert(key);
  dirty_relationships_.insert(state.id);
  state.known = true;
}

void ValidationIndex::unregister_relationship(RelationshipState& state) {
  if (!state.known) return;
  // Looked up before count_down, for the same reason as in unregister_element.
  if (const auto found = relationship_count_.find(state.id); found != relationship_count_.end() && found->second == 2) {
    --shared_ids_;
  }
  count_down(relationship_count_, state.id);
  for (const RecordId& end : {state.source, state.target}) {
    if (count_down(end_count_, end)) dirty_elements_.insert(end);
  }
  for (const RecordId& end : {state.source, state.target}) {
    if (const auto found = relationships_of_.find(end); found != relationships_of_.end()) {
      erase_one(found->second, state.id);
      if (found->second.empty()) relationships_of_.erase(found);
    }
    // Matches the single entry made for a relationship to itself.
    if (state.target == state.source) break;
  }
  const SameRelationship key{validation::duplicate_kind(state.kind), state.source, state.target};
  if (auto group = same_relationships_.find(key); group != same_relationships_.end()) {
    erase_one(group->second.members, state.id);
    if (group->second.members.empty()) {
      // As with elements: the second recorded at the last check has to be checked again, since its
      // group will not be there to point to it.
      if (!group->second.second.is_nil()) dirty_relationships_.insert(group->second.second);
      same_relationships_.erase(group);
    } else {
      dirty_relationship_groups_.insert(key);
    }
  }
  state.known = false;
}

void ValidationIndex::register_view(const Document& document, ViewState& state, const Diagram& view) {
  (void)document;
  // The identity of the node list names the view in views_of_ and dirty_views_, which stay right
  // when the view's position or id changes.
  state.identity = view.nodes.changes().identity();
  (void)view.nodes.changes().read(state.nodes);
  (void)view.view_refs.changes().read(state.refs);
  state.id = view.id;
  // Has to come before count_up. try_emplace keeps the first answer, so an id taken out and put
  // back within one follow still shows what was there at the start.
  view_ids_before_.try_emplace(view.id, counted(view_count_, view.id));
  count_up(view_count_, view.id);
  state.name = view.name;
  state.notation = view.notation;
  state.shown.clear();
  // Everything here goes per node: an element shown by three nodes of the view adds 3 to its count
  // and three entries to views_of_. The ids are kept in shown so that exactly these can be taken
  // off later.
  for (const Node& node : view.nodes) {
    state.shown.push_back(node.element);
    if (count_up(shown_count_, node.element)) dirty_elements_.insert(node.element);
    views_of_[node.element].push_back(state.identity);
  }
  state.has_refs = !view.view_refs.empty();
  dirty_views_.insert(state.identity);
  state.known = true;
}

void ValidationIndex::unregister_view(ViewState& state) {
  if (!state.known) return;
  view_ids_before_.try_emplace(state.id, counted(view_count_, state.id));
  count_down(view_count_, state.id);
  // Works from the ids kept at registration, not from the view, whose nodes may have changed by
  // now.
  for (const RecordId& element : state.shown) {
    if (count_down(shown_count_, element)) dirty_elements_.insert(element);
    if (const auto found = views_of_.find(element); found != views_of_.end()) {
      erase_one(found->second, state.identity);
      if (found->second.empty()) views_of_.erase(found);
    }
  }
  state.shown.clear();
  state.known = false;
}

// ---- Following the document ----

bool ValidationIndex::follow(const Document& document) {
  // Brings states and counts in line with the document and marks what must be checked. False means
  // the logs did not suffice; the index may then be half updated, which does no harm because
  // findings answers with a rebuild from an empty index.
  const Model& model = document.model;
  const ListChanges elements = model.elements.changes().read(elements_cursor_);
  const ListChanges relationships = model.relationships.changes().read(relationships_cursor_);
  const ListChanges views = document.diagrams.changes().read(views_cursor_);
  if (elements.all || relationships.all || views.all) return false;
  // The keys move before any record is checked, since check notes changed records by their new
  // positions and join_changed compares the two.
  move_keys(kRelationshipPass, relationships);
  move_keys(kElementPass, elements);
  move_keys(kViewPass, views);

  std::vector<std::uint32_t> reached;
  if (!follow_changes(elements, elements_, reached, [this](ElementState& s) {
        unregister_element(s);
        // The findings of a record that goes leave the list with it, so a join is due even if no
        // other record changes.
        list_stale_ = true;
      }) ||
      elements_.size() != model.elements.size()) {
    return false;
  }
  for (const std::uint32_t p : reached) {
    const Element& e = model.elements[p];
    ElementState& state = elements_[p];
    // Only whether there is documentation counts, so rewriting a text that stays non-blank leaves
    // the element unchecked.
    const bool documented = !validation::is_blank(e.documentation);
    if (state.known && state.id == e.id && state.kind == e.kind && state.name == e.name &&
        state.documented == documented) {
      continue;
    }
    // The old values leave the counts before the new ones are written. Renaming "Klant" to "Order"
    // thus takes the id out of the group "klant" and puts it in "order", and marks the
    // relationships and views whose messages carry the label.
    unregister_element(state);
    element_now_or_gone(state.id);  // its label
    state.id = e.id;
    state.kind = e.kind;
    state.name = e.name;
    state.documented = documented;
    register_element(state);
    element_now_or_gone(state.id);
  }

  if (!follow_changes(relationships, relationships_, reached,
                      [this](RelationshipState& s) {
                        unregister_relationship(s);
                        list_stale_ = true;
                      }) ||
      relationships_.size() != model.relationships.size()) {
    return false;
  }
  for (const std::uint32_t p : reached) {
    const Relationship& r = model.relationships[p];
    RelationshipState& state = relationships_[p];
    if (state.known && state.id == r.id && state.source == r.source && state.target == r.target && state.kind == r.kind) {
      continue;
    }
    // Same order as for elements: the ends and kind in the state are still the ones it was counted
    // under.
    unregister_relationship(state);
    state.id = r.id;
    state.source = r.source;
    state.target = r.target;
    state.kind = r.kind;
    register_relationship(state);
  }

  if (!follow_changes(views, views_, reached, [this](ViewState& s) {
        unregister_view(s);
        list_stale_ = true;
      }) ||
      views_.size() != document.diagrams.size()) {
    return false;
  }
  std::vector<bool> redo(views_.size(), false);
  for (const std::uint32_t p : reached) redo[p] = true;
  for (std::size_t v = 0; v < views_.size(); ++v) {
    const Diagram& view = document.diagrams[v];
    ViewState& state = views_[v];
    // A view reached for writing (the canvas reaches the one it shows in every frame) is
    // checked again only when what its findings read changed: its id, name, notation, nodes or
    // view references.
    if (state.known && state.identity == view.nodes.changes().identity() && state.id == view.id &&
        state.name == view.name && state.notation == view.notation) {
      ListCursor nodes = state.nodes;
      ListCursor refs = state.refs;
      // When the nodes changed, the reference log is not read here, and its cursor stays behind.
      // That is harmless, because register_view then reads both logs again.
      redo[v] = !view.nodes.changes().read(nodes).none() || !view.view_refs.changes().read(refs).none();
      state.nodes = nodes;
      state.refs = refs;
    } else {
      redo[v] = true;
    }
    if (!redo[v]) continue;
    // Takes off the nodes counted before, so that register_view can count all of the view's
    // present nodes from scratch.
    unregister_view(state);
    register_view(document, state, view);
  }
  // A view taken out and put back keeps its id among the views: only an id that came or went
  // changes what the view references find.
  bool view_ids_changed = false;
  // A view re-registered under the same id was there before and is there now, so it marks nothing.
  // An id that was there and is no longer counted, or the reverse, does.
  for (const auto& [id, was_there] : view_ids_before_) {
    if (counted(view_count_, id) != was_there) view_ids_changed = true;
  }
  empty_out(view_ids_before_);
  if (view_ids_changed) {
    for (const ViewState& state : views_) {
      // Views without references cannot gain or lose a finding through another view's id.
      if (state.has_refs) dirty_views_.insert(state.identity);
    }
  }
  return true;
}

// ---- Checking ----

void ValidationIndex::check(const Document& document) {
  const Model& model = document.model;
  // Whether a group has a second also depends on both end elements existing. An element that came
  // or went has only marked its relationships, so their groups are added here before the groups
  // are settled.
  for (const RecordId& id : dirty_relationships_) {
    // Ids of relationships that are gone can still be in the dirty set.
    if (!counted(relationship_count_, id)) continue;
    if (const auto p = model.relationship_index.position(model.relationships, id)) {
      const RelationshipState& state = relationships_[*p];
      dirty_relationship_groups_.insert(SameRelationship{validation::duplicate_kind(state.kind), state.source, state.target});
    }
  }
  for (const SameRelationship& key : dirty_relationship_groups_) {
    const auto group = same_relationships_.find(key);
    if (group == same_relationships_.end()) continue;
    // With an end missing, no member of the group is reported as a duplicate.
    const bool complete = counted(element_count_, key.source) && counted(element_count_, key.target);
    const RecordId second =
        complete ? second_of(group->second.members, model.relationship_index, model.relationships) : RecordId{};
    if (second == group->second.second) continue;
    // Both the old and the new second change their findings. With members at 3, 8 and 9 the second
    // is at 8; if the first goes, the one that was at 8 loses the finding and the one that was at
    // 9 gets it. This must precede the loop over dirty relationships below.
    if (!group->second.second.is_nil()) dirty_relationships_.insert(group->second.second);
    if (!second.is_nil()) dirty_relationships_.insert(second);
    group->second.second = second;
  }
  for (const SameElement& key : dirty_element_groups_) {
    const auto group = same_elements_.find(key);
    if (group == same_elements_.end()) continue;
    const RecordId second = second_of(group->second.members, model.element_index, model.elements);
    if (second == group->second.second) continue;
    if (!group->second.second.is_nil()) dirty_elements_.insert(group->second.second);
    if (!second.is_nil()) dirty_elements_.insert(second);
    group->second.second = second;
  }

  std::vector<Finding> found;
  // Compares the fresh findings with those the record held. If they are equal, the joined list
  // stays as it is. After a swap, found holds the old findings, so each record clears it before
  // its check.
  const auto settle = [&](std::vector<Finding>& held, std::uint32_t pass, std::size_t position) {
    if (found == held) return;
    held.swap(found);
    list_stale_ = true;
    changed_records_.push_back(record_key(pass, position));
  };
  for (const RecordId& id : dirty_relationships_) {
    if (!counted(relationship_count_, id)) continue;
    const auto p = model.relationship_index.position(model.relationships, id);
    if (!p) continue;
    RelationshipState& state = relationships_[*p];
    const Relationship& r = model.relationships[*p];
    const Element* source = counted(element_count_, r.source) ? model.element(r.source) : nullptr;
    const Element* target = counted(element_count_, r.target) ? model.element(r.target) : nullptr;
    const auto group = same_relationships_.find(SameRelationship{validation::duplicate_kind(r.kind), r.source, r.target});
    const bool second = group != same_relationships_.end() && group->second.second == r.id;
    found.clear();
    validation::relationship_findings(r, source, target, second, found);
    settle(state.found, kRelationshipPass, *p);
  }
  for (const RecordId& id : dirty_elements_) {
    if (!counted(element_count_, id)) continue;
    const auto p = model.element_index.position(model.elements, id);
    if (!p) continue;
    const Element& e = model.elements[*p];
    bool second = false;
    // Blank names were never put in a group, so there is nothing to look up.
    if (!trim(e.name).empty()) {
      const auto group = same_elements_.find(SameElement{e.kind, to_lower(trim(e.name))});
      second = group != same_elements_.end() && group->second.second == e.id;
    }
    found.clear();
    validation::element_findings(e, second, counted(end_count_, e.id), counted(shown_count_, e.id), found);
    settle(elements_[*p].found, kElementPass, *p);
  }
  if (!dirty_views_.empty()) {
    // Dirty views are known by identity and not by position, hence the walk over all views.
    for (std::size_t v = 0; v < views_.size(); ++v) {
      if (!dirty_views_.contains(views_[v].identity)) continue;
      found.clear();
      validation::view_findings(
          document.diagrams[v],
          [&](const RecordId& e) { return counted(element_count_, e) ? model.element(e) : nullptr; },
          [&](const RecordId& view) { return counted(view_count_, view); }, found);
      settle(views_[v].found, kViewPass, v);
    }
  }
  // Emptied only now, as settling the groups still adds to the dirty records.
  empty_out(dirty_relationships_);
  empty_out(dirty_elements_);
  empty_out(dirty_views_);
  empty_out(dirty_relationship_groups_);
  empty_out(dirty_element_groups_);
}

// The records' findings joined: by severity, within one in the order of the passes and records.
// After a few records' findings changed, the list kept is merged with their new findings in one
// pass; the key of each finding (its severity, pass and record) tells where it belongs.
void ValidationIndex::join() {
  // The merge needs keys_ to match list_ entry by entry; after a rebuild or a whole validation
  // they do not.
  if (join_whole_) {
    join_whole();
  } else {
    join_changed();
  }
  changed_records_.clear();
  list_stale_ = false;
  ++revisions_;
  version_ = next_list_version();
}

void ValidationIndex::join_whole() {
  std::array<std::vector<std::pair<std::uint64_t, const Finding*>>, kSeverityCount> by_severity;
  const auto take = [&](const std::vector<Finding>& found, std::uint32_t pass, std::size_t position) {
    for (const Finding& f : found) {
      by_severity[static_cast<std::size_t>(f.severity)].emplace_back(finding_key(f, pass, position), &f);
    }
  };
  // Taking the passes in this order, and the records by position, makes the keys within each
  // severity ascend, so no sort is needed.
  for (std::size_t i = 0; i < relationships_.size(); ++i) take(relationships_[i].found, kRelationshipPass, i);
  for (std::size_t i = 0; i < elements_.size(); ++i) take(elements_[i].found, kElementPass, i);
  for (std::size_t i = 0; i < views_.size(); ++i) take(views_[i].found, kViewPass, i);
  std::size_t total = 0;
  for (const auto& part : by_severity) total += part.size();
  list_.clear();
  keys_.clear();
  list_.reserve(total);
  keys_.reserve(total);
  for (const auto& part : by_severity) {
    for (const auto& [key, finding] : part) {
      keys_.push_back(key);
      // A copy, because each record keeps its own findings to compare with at the next check.
      list_.push_back(*finding);
    }
  }
  join_whole_ = false;
}

void ValidationIndex::join_changed() {
  // Sorted for the binary search in replaced.
  std::sort(changed_records_.begin(), changed_records_.end());
  changed_records_.erase(std::unique(changed_records_.begin(), changed_records_.end()), changed_records_.end());
  std::vector<std::pair<std::uint64_t, const Finding*>> added;
  for (const std::uint64_t record : changed_records_) {
    // Undoes record_key: the element at position 7 is (1 << 32) | 7, which gives pass 1 and
    // position 7.
    const auto pass = static_cast<std::uint32_t>(record >> 32);
    const auto position = static_cast<std::size_t>(record & 0xFFFF'FFFFu);
    const std::vector<Finding>& found = pass == kRelationshipPass ? relationships_[position].found
                                        : pass == kElementPass    ? elements_[position].found
                                                                  : views_[position].found;
    for (const Finding& f : found) added.emplace_back(finding_key(f, pass, position), &f);
  }
  // One record's findings keep their order within a severity.
  std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto replaced = [&](std::uint64_t key) {
    // All old findings of a changed record are dropped, whatever their severity, since its present
    // ones are all in added. Masking with kRecordBits strips the severity from the key.
    return key == kGoneKey ||
           std::binary_search(changed_records_.begin(), changed_records_.end(), key & kRecordBits);
  };
  // The joined list goes into the one joined before the last, so that its memory is used again.
  std::vector<Finding>& list = spare_list_;
  std::vector<std::uint64_t>& keys = spare_keys_;
  list.clear();
  keys.clear();
  list.reserve(list_.size() + added.size());
  keys.reserve(list_.size() + added.size());
  std::size_t a = 0;
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (replaced(keys_[i])) continue;
    // Relies on keys_ and added both ascending. With 10 and 30 kept and 20 added, nothing goes in
    // before 10, and 20 goes in before 30. Equal keys cannot meet, because one record's findings
    // are either all kept or all replaced.
    for (; a < added.size() && added[a].first < keys_[i]; ++a) {
      keys.push_back(added[a].first);
      list.push_back(*added[a].second);
    }
    keys.push_back(keys_[i]);
    // Moved, not copied: list_ becomes the spare after the swap and is cleared before its next
    // use.
    list.push_back(std::move(list_[i]));
  }
  // What is left belongs after the last kept finding, or is everything when none was kept.
  for (; a < added.size(); ++a) {
    keys.push_back(added[a].first);
    list.push_back(*added[a].second);
  }
  list_.swap(list);
  keys_.swap(keys);
}

// The records of one pass came, went or moved: the keys of their findings in the joined list
// move with them; those of records that went are marked to be dropped at the next join.
void ValidationIndex::move_keys(std::uint32_t pass, const ListChanges& changes) {
  // When the next join writes the list whole, it makes new keys anyway.
  if (join_whole_ || !moves_records(changes)) return;
  for (std::uint64_t& key : keys_) {
    if (key == kGoneKey || static_cast<std::uint32_t>((key >> 32) & 3u) != pass) continue;
    const std::optional<std::uint32_t> moved = moved_position(changes, static_cast<std::uint32_t>(key & 0xFFFF'FFFFu));
    // Severity and pass stay; only the low 32 bits are replaced. If the record at position 7 moves
    // to 6, its keys end in 6.
    key = moved ? (key & ~std::uint64_t{0xFFFF'FFFFu}) | *moved : kGoneKey;
  }
  list_stale_ = true;
}

void ValidationIndex::rebuild(const Document& document) {
  const Model& model = document.model;
  // The two tallies outlive the reset of all other members.
  const std::size_t revisions = revisions_;
  const std::size_t full_runs = full_runs_ + 1;
  *this = ValidationIndex();
  revisions_ = revisions;
  full_runs_ = full_runs;
  (void)model.elements.changes().read(elements_cursor_);
  (void)model.relationships.changes().read(relationships_cursor_);
  (void)document.diagrams.changes().read(views_cursor_);
  elements_.resize(model.elements.size());
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const Element& e = model.elements[i];
    ElementState& state = elements_[i];
    state.id = e.id;
    state.kind = e.kind;
    state.name = e.name;
    state.documented = !validation::is_blank(e.documentation);
    // Registering marks every record dirty, so the check at the end covers the whole document.
    register_element(state);
  }
  relationships_.resize(model.relationships.size());
  for (std::size_t i = 0; i < model.relationships.size(); ++i) {
    const Relationship& r = model.relationships[i];
    RelationshipState& state = relationships_[i];
    state.id = r.id;
    state.source = r.source;
    state.target = r.target;
    state.kind = r.kind;
    register_relationship(state);
  }
  views_.resize(document.diagrams.size());
  for (std::size_t v = 0; v < views_.size(); ++v) register_view(document, views_[v], document.diagrams[v]);
  // Only follow compares these; every view is already due for a check here.
  empty_out(view_ids_before_);
  whole_ = shared_ids_ > 0;
  // With shared ids the records are not checked one by one, but the counts are filled, so that
  // follow can tell when the last shared id has gone.
  if (whole_) return;
  check(document);
  list_stale_ = true;
}

// Picks the cheapest route that still gives the full answer: a rebuild at first or when follow
// fails, a check of the dirty records when ids are unique, and validate_model over everything
// while some id is shared.
const std::vector<Finding>& ValidationIndex::findings(const Document& document) {
  if (!built_ || !follow(document)) {
    rebuild(document);
    built_ = true;
  } else if (shared_ids_ == 0 && whole_) {
    // The last shared id has gone: every record is checked again.
    rebuild(document);
    built_ = true;
  } else if (shared_ids_ == 0) {
    check(document);
  } else {
    // From here on the records' own findings are no longer kept up, which is why leaving this
    // state takes a rebuild.
    whole_ = true;
  }
  if (whole_) {
    // Which of two elements with one id a check finds depends on the whole list.
    const std::size_t changes = dirty_elements_.size() + dirty_relationships_.size() + dirty_views_.size();
    empty_out(dirty_relationships_);
    empty_out(dirty_elements_);
    empty_out(dirty_views_);
    empty_out(dirty_relationship_groups_);
    empty_out(dirty_element_groups_);
    // Validating whole is costly, so it happens only when something was marked or left, or when no
    // list was made yet.
    if (changes > 0 || list_stale_ || revisions_ == 0) {
      list_ = validate_model(document);
      // The keys do not describe this list, so the next join must not merge into it.
      join_whole_ = true;
      changed_records_.clear();
      list_stale_ = false;
      ++revisions_;
      ++full_runs_;
      version_ = next_list_version();
    }
    return list_;
  }
  // Without a change that reached the findings, the same list goes back under the same version.
  if (list_stale_) join();
  return list_;
}

}  // namespace korvane
