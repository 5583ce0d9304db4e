#include "analysis/dependency_index.hpp"

#include <deque>

namespace korvane {

namespace {

// Positions grouped by node, each group in increasing order: a counting sort by node.
void group_by_node(std::size_t nodes, const std::vector<DependencyIndex::Edge>& edges, bool by_to,
                   std::vector<std::uint32_t>& begin, std::vector<std::uint32_t>& grouped) {
  begin.assign(nodes + 1, 0);
  for (const DependencyIndex::Edge& edge : edges) ++begin[(by_to ? edge.to : edge.from) + 1];
  for (std::size_t n = 0; n < nodes; ++n) begin[n + 1] += begin[n];
  grouped.resize(edges.size());
  std::vector<std::uint32_t> next(begin.begin(), begin.end() - 1);
  for (std::uint32_t e = 0; e < edges.size(); ++e) {
    const std::uint32_t node = by_to ? edges[e].to : edges[e].from;
    grouped[next[node]++] = e;
  }
}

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

}  // namespace

DependencyIndex::DependencyIndex(const Model& model) {
  std::size_t edges = 0;
  for (const Relationship& relationship : model.relationships) {
    for_each_edge_of(relationship, [&edges](const DependencyEdge&) { ++edges; });
  }
  edges_.reserve(edges);
  node_of_.reset(model.elements.size() + 16);
  const auto node = [this](const RecordId& id) {
    std::uint32_t& number = node_of_.at(id, static_cast<std::uint32_t>(ids_.size()));
    if (number == ids_.size()) ids_.push_back(id);
    return number;
  };
  for (const Relationship& relationship : model.relationships) {
    for_each_edge_of(relationship, [&](const DependencyEdge& edge) {
      const std::uint32_t from = node(edge.from);
      const std::uint32_t to = node(edge.to);
      edges_.push_back(Edge{edge.kind, from, to, edge.relationship});
    });
  }
  group_by_node(ids_.size(), edges_, true, to_begin_, to_edges_);
  group_by_node(ids_.size(), edges_, false, from_begin_, from_edges_);
}

bool DependencyIndex::reads(const Model& model) const {
  std::size_t next = 0;
  bool same = true;
  for (const Relationship& relationship : model.relationships) {
    for_each_edge_of(relationship, [&](const DependencyEdge& edge) {
      if (!same) return;
      if (next == edges_.size()) {
        same = false;
        return;
      }
      const Edge& held = edges_[next++];
      same = held.kind == edge.kind && held.relationship == edge.relationship && ids_[held.from] == edge.from &&
             ids_[held.to] == edge.to;
    });
    if (!same) return false;
  }
  return next == edges_.size();
}

std::optional<std::uint32_t> DependencyIndex::node_of(const RecordId& id) const {
  const std::uint32_t* found = node_of_.find(id);
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::span<const std::uint32_t> DependencyIndex::edges_to(std::uint32_t node) const {
  return std::span<const std::uint32_t>(to_edges_).subspan(to_begin_[node], to_begin_[node + 1] - to_begin_[node]);
}

std::span<const std::uint32_t> DependencyIndex::edges_from(std::uint32_t node) const {
  return std::span<const std::uint32_t>(from_edges_)
      .subspan(from_begin_[node], from_begin_[node + 1] - from_begin_[node]);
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
  const std::array<bool, kDependencyKindCount> enabled = enabled_kinds(options);
  const std::size_t nodes = index.node_count();
  // The criticality of each node's element; none for ids without an element.
  std::vector<std::optional<Criticality>> criticality(nodes);
  for (std::uint32_t n = 0; n < nodes; ++n) {
    if (const Element* element = element_of(model, index.id_of(n))) criticality[n] = element->criticality;
  }
  // A node reaches another downstream over an edge whose `to` it is; so the walk from the
  // elements of one criticality back to those that reach them goes over the edges whose
  // `from` it is, to their `to`.
  std::vector<std::uint32_t> frontier, next;
  for (std::size_t c = 0; c < kCriticalityCount; ++c) {
    std::vector<std::uint32_t>& distance = distance_[c];
    distance.assign(nodes, kUnreached);
    frontier.clear();
    for (std::uint32_t n = 0; n < nodes; ++n) {
      if (criticality[n] && static_cast<std::size_t>(*criticality[n]) == c) {
        distance[n] = 0;
        frontier.push_back(n);
      }
    }
    for (std::uint32_t step = 1; step <= options.max_depth && !frontier.empty(); ++step) {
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
