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
    add_edges(model.relationships[i], i, own_[i], false, nullptr);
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
void DependencyIndex::add_edges(const Relationship& relationship, std::size_t position, Own& own, bool in_order,
                                std::vector<EdgeChange>* noted) {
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
    if (noted != nullptr) noted->push_back(EdgeChange{from, to, edge.kind, true});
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

void DependencyIndex::remove_edges(Own& own, std::vector<EdgeChange>* noted) {
  for (std::uint32_t& number : own.edge) {
    if (number == kNoEdge) continue;
    const Edge& edge = edges_[number];
    if (noted != nullptr) noted->push_back(EdgeChange{edge.from, edge.to, edge.kind, false});
    for (std::vector<std::uint32_t>* list : {&to_[edge.to], &from_[edge.from]}) {
      const auto at = std::find(list->begin(), list->end(), number);
      if (at != list->end()) list->erase(at);
    }
    free_.push_back(number);
    number = kNoEdge;
  }
}

DependencyIndex::Followed DependencyIndex::follow(const Model& model) {
  Followed followed;
  const ListChanges changes = model.relationships.changes().read(cursor_);
  if (changes.none()) return followed;
  std::vector<std::uint32_t> reached;
  if (changes.all || !follow_changes(changes, own_, reached, [&](const Own& own) {
        Own gone = own;
        remove_edges(gone, &followed.edges);
      }) || own_.size() != model.relationships.size()) {
    build(model);
    followed.edges.clear();
    followed.changed = true;
    followed.renumbered = true;
    return followed;
  }
  // The relationships from the first insertion or removal on stand elsewhere: their order keys
  // follow (the order within each node's lists stays). A record before every position a change
  // names was moved by none of them.
  std::size_t first_moved = own_.size();
  for (const ListChange& c : changes.changes) {
    if (c.kind == ListChange::Kind::Inserted || c.kind == ListChange::Kind::Erased) {
      first_moved = std::min<std::size_t>(first_moved, c.at);
    } else if (c.kind == ListChange::Kind::Removed && c.count > 0) {
      first_moved = std::min<std::size_t>(first_moved, changes.removed[c.at]);
    }
  }
  for (std::size_t i = first_moved; i < own_.size(); ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      if (own_[i][k] != kNoEdge) order_[own_[i][k]] = order_key(i, k);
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
    remove_edges(own_[r], &followed.edges);
    add_edges(relationship, r, own_[r], true, &followed.edges);
  }
  // A relationship that went, or one inserted that gives no edges, changes no edge.
  followed.changed = !followed.edges.empty();
  return followed;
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

bool DependencyIndex::has_edge(std::uint32_t from, std::uint32_t to, DependencyKind kind) const {
  const bool by_from = from_[from].size() <= to_[to].size();
  for (const std::uint32_t e : by_from ? from_[from] : to_[to]) {
    if (edges_[e].from == from && edges_[e].to == to && edges_[e].kind == kind) return true;
  }
  return false;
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
    : index_(&index), options_(options), enabled_(enabled_kinds(options)) {
  compute(model);
}

std::int8_t InheritedCriticalities::criticality_of(const Model& model, std::uint32_t node) const {
  const Element* element = element_of(model, index_->id_of(node));
  return element != nullptr && element->criticality ? static_cast<std::int8_t>(*element->criticality) : kNone;
}

void InheritedCriticalities::compute(const Model& model) {
  const DependencyIndex& index = *index_;
  const std::size_t nodes = index.node_count();
  // A node reaches another downstream over an edge whose `to` it is; so the walk from the
  // elements of one criticality back to those that reach them goes over the edges whose
  // `from` it is, to their `to`.
  criticality_.resize(nodes);
  for (std::uint32_t n = 0; n < nodes; ++n) criticality_[n] = criticality_of(model, n);
  std::vector<std::uint32_t> frontier, next;
  for (std::size_t c = 0; c < kCriticalityCount; ++c) {
    std::vector<std::uint32_t>& distance = distance_[c];
    distance.assign(nodes, kUnreached);
    frontier.clear();
    for (std::uint32_t n = 0; n < nodes; ++n) {
      if (criticality_[n] == static_cast<std::int8_t>(c)) {
        distance[n] = 0;
        frontier.push_back(n);
      }
    }
    for (std::uint32_t step = 1; step <= options_.max_depth && !frontier.empty(); ++step) {
      next.clear();
      for (const std::uint32_t node : frontier) {
        for (const std::uint32_t e : index.edges_from(node)) {
          const DependencyIndex::Edge& edge = index.edges()[e];
          if (!enabled(edge.kind) || distance[edge.to] != kUnreached) continue;
          distance[edge.to] = step;
          next.push_back(edge.to);
        }
      }
      frontier.swap(next);
    }
  }
}

void InheritedCriticalities::update(const Model& model, std::span<const DependencyIndex::EdgeChange> edges,
                                    std::span<const RecordId> elements) {
  const DependencyIndex& index = *index_;
  const std::size_t nodes = index.node_count();
  const std::size_t known = criticality_.size();
  // Many changes at once: one walk over everything costs less.
  if (edges.size() + elements.size() > nodes / 16 + 64) {
    compute(model);
    return;
  }
  std::vector<Gain> gains;
  // New nodes are unreached and without a criticality until their element is seen.
  criticality_.resize(nodes, kNone);
  for (std::vector<std::uint32_t>& distance : distance_) distance.resize(nodes, kUnreached);
  mark_.resize(nodes, 0);
  const auto look_again = [&](std::uint32_t node) {
    const std::int8_t now = criticality_of(model, node);
    if (now == criticality_[node]) return;
    gains.push_back(Gain{node, criticality_[node], now});
    criticality_[node] = now;
  };
  for (std::uint32_t n = static_cast<std::uint32_t>(known); n < nodes; ++n) look_again(n);
  for (const RecordId& id : elements) {
    const std::optional<std::uint32_t> node = index.node_of(id);
    if (node && *node < known) look_again(*node);
  }
  const bool edge_changed = std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return enabled(e.kind); });
  for (std::size_t c = 0; c < kCriticalityCount; ++c) {
    const auto level = static_cast<std::int8_t>(c);
    const bool touched =
        edge_changed || std::any_of(gains.begin(), gains.end(), [&](const Gain& g) { return g.was == level || g.now == level; });
    if (touched) update_level(c, edges, gains);
  }
}

void InheritedCriticalities::update_level(std::size_t level, std::span<const DependencyIndex::EdgeChange> edges,
                                          std::span<const Gain> gains) {
  const DependencyIndex& index = *index_;
  std::vector<std::uint32_t>& distance = distance_[level];
  const auto c = static_cast<std::int8_t>(level);
  const std::uint32_t depth = options_.max_depth;
  enum : std::uint8_t { kUnseen = 0, kKept, kLost };
  const auto bucket = [&](std::uint32_t d) -> std::vector<std::uint32_t>& {
    if (buckets_.size() <= d) buckets_.resize(d + 1);
    return buckets_[d];
  };
  const auto mark = [&](std::uint32_t node, std::uint8_t what) {
    if (mark_[node] == kUnseen) marked_.push_back(node);
    mark_[node] = what;
  };

  // The nodes whose distance may have lost its support, by that distance: the `to` of an
  // edge that went from a node one step nearer, and the elements that lost this criticality.
  std::uint32_t top = 0;
  const auto candidate = [&](std::uint32_t node) {
    bucket(distance[node]).push_back(node);
    top = std::max(top, distance[node]);
  };
  bool any = false;
  for (const DependencyIndex::EdgeChange& e : edges) {
    if (e.added || !enabled(e.kind)) continue;
    if (distance[e.from] != kUnreached && distance[e.to] == distance[e.from] + 1) {
      candidate(e.to);
      any = true;
    }
  }
  for (const Gain& g : gains) {
    if (g.was == c && distance[g.node] == 0) {
      candidate(g.node);
      any = true;
    }
  }
  // Level by level, the nearer levels settled first: a node keeps its distance when it still
  // is an element of this criticality, or an enabled edge comes from a node one step nearer
  // that kept its own. One that lost it makes its neighbours one step further candidates.
  std::vector<std::uint32_t> lost;
  for (std::uint32_t d = 0; any && d <= top && d < buckets_.size(); ++d) {
    for (std::size_t i = 0; i < buckets_[d].size(); ++i) {
      const std::uint32_t node = buckets_[d][i];
      if (mark_[node] != kUnseen || distance[node] != d) continue;
      bool kept = d == 0 && criticality_[node] == c;
      if (d > 0) {
        for (const std::uint32_t e : index.edges_to(node)) {
          const DependencyIndex::Edge& edge = index.edges()[e];
          if (enabled(edge.kind) && distance[edge.from] == d - 1 && mark_[edge.from] != kLost) {
            kept = true;
            break;
          }
        }
      }
      mark(node, kept ? kKept : kLost);
      if (kept) continue;
      lost.push_back(node);
      for (const std::uint32_t e : index.edges_from(node)) {
        const DependencyIndex::Edge& edge = index.edges()[e];
        if (enabled(edge.kind) && distance[edge.to] == d + 1 && mark_[edge.to] == kUnseen) candidate(edge.to);
      }
    }
    buckets_[d].clear();
  }

  // The lost nodes take the distance their kept neighbours give (one that is an element of
  // this criticality now gained it); the elements that gained
  // this criticality stand at 0 and the edges that came shorten what they can; then every
  // shortened distance spreads in order of distance.
  top = 0;
  const auto lower = [&](std::uint32_t node, std::uint32_t d) {
    if (d > depth || d >= distance[node]) return;
    distance[node] = d;
    bucket(d).push_back(node);
    top = std::max(top, d);
  };
  for (const std::uint32_t node : lost) {
    std::uint32_t best = kUnreached;
    for (const std::uint32_t e : index.edges_to(node)) {
      const DependencyIndex::Edge& edge = index.edges()[e];
      if (enabled(edge.kind) && mark_[edge.from] != kLost && distance[edge.from] != kUnreached) {
        best = std::min(best, distance[edge.from] + 1);
      }
    }
    distance[node] = kUnreached;
    lower(node, best);
  }
  for (const std::uint32_t node : marked_) mark_[node] = kUnseen;
  marked_.clear();
  for (const Gain& g : gains) {
    if (g.now == c) lower(g.node, 0);
  }
  for (const DependencyIndex::EdgeChange& e : edges) {
    // An edge that came may have gone again since.
    if (e.added && enabled(e.kind) && distance[e.from] != kUnreached && distance[e.from] + 1 < distance[e.to] &&
        index.has_edge(e.from, e.to, e.kind)) {
      lower(e.to, distance[e.from] + 1);
    }
  }
  for (std::uint32_t d = 0; d <= top && d < buckets_.size(); ++d) {
    for (std::size_t i = 0; i < buckets_[d].size(); ++i) {
      const std::uint32_t node = buckets_[d][i];
      if (distance[node] != d || d == depth) continue;
      for (const std::uint32_t e : index.edges_from(node)) {
        const DependencyIndex::Edge& edge = index.edges()[e];
        if (enabled(edge.kind)) lower(edge.to, d + 1);
      }
    }
    buckets_[d].clear();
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
