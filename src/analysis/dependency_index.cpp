#include "analysis/dependency_index.hpp"

#include <algorithm>
#include <deque>

#include "model/list_follow.hpp"

namespace korvane {

namespace {

// Whether each kind takes part, by the kind's value.
std::array<bool, kDependencyKindCount> enabled_kinds(const ImpactOptions& options) {
  std::array<bool, kDependencyKindCount> enabled{};
  for (const auto& [kind, on] : options.kinds) {
    const auto k = static_cast<std::size_t>(kind);
    if (on && k < kDependencyKindCount) enabled[k] = true;
  }
  return enabled;
}

const Element* element_of(const Model& model, const RecordId& id) { return model.element(id); }

std::uint64_t order_key(std::size_t position, std::size_t second) { return std::uint64_t{position} << 1 | second; }

}  // namespace

DependencyIndex::DependencyIndex(const Model& model) {
  (void)model.relationships.changes().read(cursor_);
  build(model);
}

void DependencyIndex::build(const Model& model) {
  node_of_.reset(model.elements.size() + 16);
  ids_.clear();
  edges_.clear();
  order_.clear();
  free_.clear();
  to_.clear();
  from_.clear();
  own_.assign(model.relationships.size(), Own{});
  for (std::size_t i = 0; i < model.relationships.size(); ++i) {
    add_edges(model.relationships[i], i, own_[i], false);
  }
}

std::uint32_t DependencyIndex::node(const RecordId& id) {
  std::uint32_t& number = node_of_.at(id, static_cast<std::uint32_t>(ids_.size()));
  const std::uint32_t found = number;
  if (found == ids_.size()) {
    ids_.push_back(id);
    to_.emplace_back();
    from_.emplace_back();
  }
  return found;
}

// The relationship's edges put in; `in_order`: into the node lists at their place in model
// order (else at the end, when the relationships come in order).
void DependencyIndex::add_edges(const Relationship& relationship, std::size_t position, Own& own, bool in_order) {
  std::size_t count = 0;
  for_each_edge_of(relationship, [&](const DependencyEdge& edge) {
    const std::uint32_t from = node(edge.from);
    const std::uint32_t to = node(edge.to);
    std::uint32_t number;
    if (free_.empty()) {
      number = static_cast<std::uint32_t>(edges_.size());
      edges_.emplace_back();
      order_.emplace_back();
    } else {
      number = free_.back();
      free_.pop_back();
    }
    edges_[number] = Edge{edge.kind, from, to, edge.relationship};
    order_[number] = order_key(position, count);
    own[count++] = number;
    for (std::vector<std::uint32_t>* list : {&to_[to], &from_[from]}) {
      if (!in_order || list->empty() || order_[list->back()] < order_[number]) {
        list->push_back(number);
      } else {
        const auto at = std::lower_bound(list->begin(), list->end(), order_[number],
                                         [&](std::uint32_t e, std::uint64_t key) { return order_[e] < key; });
        list->insert(at, number);
      }
    }
  });
}

void DependencyIndex::remove_edges(Own& own) {
  for (std::uint32_t& number : own.edge) {
    if (number == kNoEdge) continue;
    const Edge& edge = edges_[number];
    for (std::vector<std::uint32_t>* list : {&to_[edge.to], &from_[edge.from]}) {
      const auto at = std::find(list->begin(), list->end(), number);
      if (at != list->end()) list->erase(at);
    }
    free_.push_back(number);
    number = kNoEdge;
  }
}

bool DependencyIndex::follow(const Model& model) {
  const ListChanges changes = model.relationships.changes().read(cursor_);
  if (changes.none()) return false;
  std::vector<std::uint32_t> reached;
  if (changes.all || !follow_changes(changes, own_, reached, [this](const Own& own) {
        Own gone = own;
        remove_edges(gone);
      }) || own_.size() != model.relationships.size()) {
    build(model);
    return true;
  }
  bool changed = false;
  if (moves_records(changes)) {
    changed = true;
    // The relationships after an insertion or removal stand elsewhere: the order keys follow
    // (the order within each node's lists stays).
    for (std::size_t i = 0; i < own_.size(); ++i) {
      for (std::size_t k = 0; k < 2; ++k) {
        if (own_[i][k] != kNoEdge) order_[own_[i][k]] = order_key(i, k);
      }
    }
  }
  for (const std::uint32_t r : reached) {
    const Relationship& relationship = model.relationships[r];
    // The same edges as before: nothing to do.
    std::size_t k = 0;
    bool same = true;
    for_each_edge_of(relationship, [&](const DependencyEdge& edge) {
      if (!same) return;
      const std::uint32_t number = k < 2 ? own_[r][k] : kNoEdge;
      ++k;
      same = number != kNoEdge && edges_[number].kind == edge.kind && edges_[number].relationship == edge.relationship &&
             ids_[edges_[number].from] == edge.from && ids_[edges_[number].to] == edge.to;
    });
    if (same && (k == 2 || own_[r][k] == kNoEdge)) continue;
    remove_edges(own_[r]);
    add_edges(relationship, r, own_[r], true);
    changed = true;
  }
  return changed;
}

bool DependencyIndex::reads(const Model& model) const {
  std::vector<Edge> expected;
  for (const Relationship& relationship : model.relationships) {
    for_each_edge_of(relationship, [&](const DependencyEdge& edge) {
      const std::optional<std::uint32_t> from = node_of(edge.from);
      const std::optional<std::uint32_t> to = node_of(edge.to);
      expected.push_back(Edge{edge.kind, from.value_or(kNoEdge), to.value_or(kNoEdge), edge.relationship});
    });
  }
  // Every node's lists hold its edges in model order.
  std::vector<std::vector<std::uint32_t>> to(ids_.size()), from(ids_.size());
  for (std::size_t e = 0; e < expected.size(); ++e) {
    if (expected[e].from == kNoEdge || expected[e].to == kNoEdge) return false;
    to[expected[e].to].push_back(static_cast<std::uint32_t>(e));
    from[expected[e].from].push_back(static_cast<std::uint32_t>(e));
  }
  const auto same = [&](const std::vector<std::uint32_t>& held, const std::vector<std::uint32_t>& wanted) {
    if (held.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < held.size(); ++i) {
      const Edge& a = edges_[held[i]];
      const Edge& b = expected[wanted[i]];
      if (a.kind != b.kind || a.from != b.from || a.to != b.to || !(a.relationship == b.relationship)) return false;
    }
    return true;
  };
  for (std::size_t n = 0; n < ids_.size(); ++n) {
    if (!same(to_[n], to[n]) || !same(from_[n], from[n])) return false;
  }
  return true;
}

std::optional<std::uint32_t> DependencyIndex::node_of(const RecordId& id) const {
  const std::uint32_t* found = node_of_.find(id);
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::vector<ImpactRow> DependencyIndex::trace(const RecordId& start, ImpactDirection direction,
                                              const ImpactOptions& options) const {
  std::vector<ImpactRow> rows;
  const std::optional<std::uint32_t> start_node = node_of(start);
  if (!start_node) return rows;
  const std::array<bool, kDependencyKindCount> enabled = enabled_kinds(options);
  const bool downstream = direction == ImpactDirection::Downstream;

  constexpr std::int32_t kNoRow = -1;
  std::vector<std::int32_t> row_of(ids_.size(), kNoRow);
  std::deque<std::pair<std::uint32_t, std::uint32_t>> queue;  // node, depth
  queue.emplace_back(*start_node, 0);
  while (!queue.empty()) {
    const auto [current, depth] = queue.front();
    queue.pop_front();
    if (depth >= options.max_depth) continue;
    for (const std::uint32_t e : downstream ? edges_to(current) : edges_from(current)) {
      const Edge& edge = edges_[e];
      if (!enabled[static_cast<std::size_t>(edge.kind)]) continue;
      const std::uint32_t neighbour = downstream ? edge.from : edge.to;
      if (neighbour == *start_node) continue;
      if (row_of[neighbour] != kNoRow) {
        ++rows[static_cast<std::size_t>(row_of[neighbour])].paths;
        continue;
      }
      ImpactRow row;
      if (current == *start_node) {
        row.path.reserve(2);
        row.path.push_back(start);
      } else {
        const std::vector<RecordId>& before = rows[static_cast<std::size_t>(row_of[current])].path;
        row.path.reserve(before.size() + 1);
        row.path = before;
      }
      row.path.push_back(ids_[neighbour]);
      row.element = ids_[neighbour];
      row.depth = depth + 1;
      row.via = ids_[current];
      row.relationship = edge.relationship;
      row.paths = 1;
      row.kind = edge.kind;
      row_of[neighbour] = static_cast<std::int32_t>(rows.size());
      rows.push_back(std::move(row));
      queue.emplace_back(neighbour, depth + 1);
    }
  }
  return rows;
}

// ---- Inherited criticalities for many elements ----

InheritedCriticalities::InheritedCriticalities(const DependencyIndex& index, const Model& model,
                                               const ImpactOptions& options)
    : index_(&index), options_(options) {
  std::array<bool, kCriticalityCount> all;
  all.fill(true);
  recompute(model, all);
}

void InheritedCriticalities::recompute(const Model& model, const std::array<bool, kCriticalityCount>& levels) {
  const DependencyIndex& index = *index_;
  const std::array<bool, kDependencyKindCount> enabled = enabled_kinds(options_);
  const std::size_t nodes = index.node_count();
  // A node reaches another downstream over an edge whose `to` it is; so the walk from the
  // elements of one criticality back to those that reach them goes over the edges whose
  // `from` it is, to their `to`.
  // The criticality of each node's element; none for ids without an element.
  std::vector<std::optional<Criticality>> criticality(nodes);
  for (std::uint32_t n = 0; n < nodes; ++n) {
    if (const Element* element = element_of(model, index.id_of(n))) criticality[n] = element->criticality;
  }
  std::vector<std::uint32_t> frontier, next;
  for (std::size_t c = 0; c < kCriticalityCount; ++c) {
    if (!levels[c]) continue;
    std::vector<std::uint32_t>& distance = distance_[c];
    distance.assign(nodes, kUnreached);
    frontier.clear();
    for (std::uint32_t n = 0; n < nodes; ++n) {
      if (criticality[n] && static_cast<std::size_t>(*criticality[n]) == c) {
        distance[n] = 0;
        frontier.push_back(n);
      }
    }
    for (std::uint32_t step = 1; step <= options_.max_depth && !frontier.empty(); ++step) {
      next.clear();
      for (const std::uint32_t node : frontier) {
        for (const std::uint32_t e : index.edges_from(node)) {
          const DependencyIndex::Edge& edge = index.edges()[e];
          if (!enabled[static_cast<std::size_t>(edge.kind)] || distance[edge.to] != kUnreached) continue;
          distance[edge.to] = step;
          next.push_back(edge.to);
        }
      }
      frontier.swap(next);
    }
  }
}

std::optional<Criticality> InheritedCriticalities::criticality(const Model& model, const RecordId& element) const {
  if (index_ == nullptr) return std::nullopt;
  const Element* found = element_of(model, element);
  if (found == nullptr) return std::nullopt;
  const std::optional<std::uint32_t> node = index_->node_of(element);
  if (!node) return std::nullopt;
  // Candidates lie above the element's own criticality; the element itself is never one, so
  // a distance of 0 (the element's own level) never counts.
  const std::size_t lowest = found->criticality ? static_cast<std::size_t>(*found->criticality) + 1 : 0;
  for (std::size_t c = kCriticalityCount; c-- > lowest;) {
    const std::uint32_t d = distance_[c][*node];
    if (d != kUnreached && d >= 1 && d <= options_.max_depth) return static_cast<Criticality>(c);
  }
  return std::nullopt;
}

std::optional<InheritedCriticality> InheritedCriticalities::with_path(const Model& model,
                                                                      const RecordId& element) const {
  const std::optional<Criticality> best = criticality(model, element);
  if (!best) return std::nullopt;
  // The rows up to the distance of the nearest such element are those of the full trace, in
  // the same order; of them the last one of that criticality wins.
  ImpactOptions options = options_;
  options.max_depth = distance_[static_cast<std::size_t>(*best)][*index_->node_of(element)];
  const std::vector<ImpactRow> rows = index_->trace(element, ImpactDirection::Downstream, options);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const Element* reached = element_of(model, row->element);
    if (reached != nullptr && reached->criticality == best) return InheritedCriticality{*best, row->path};
  }
  return std::nullopt;  // not reached: the distance names such an element
}

}  // namespace korvane
