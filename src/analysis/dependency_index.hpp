#pragma once
// The dependencies of a model indexed per element, so that a trace looks only at the edges of
// the elements it expands instead of at every relationship for each of them. Kept between
// frames by the impact window, it follows the model's relationships through their change log
// (only changed relationships are read again) and is read by every trace and inherited
// criticality.
//
// The trace (`DependencyIndex::trace`), breadth-first from the start:
//  - a queue of (element, depth) holds the start at depth 0; an entry at `max_depth` or deeper
//    is not expanded;
//  - expanding an element looks at its edges in model order (of the kinds that take part):
//    Downstream the edges whose `to` it is, leading to their `from`; Upstream the edges whose
//    `from` it is, leading to their `to`;
//  - a neighbour that is the start adds nothing; one already listed gets one more way
//    (`paths` + 1); any other is listed with the path so far, depth + 1, the expanded element
//    as `via`, the edge's relationship and kind, and queued.
// So rows come by increasing depth, for one depth in the order their via elements were
// reached and for one via element in relationship order.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/flat_table.hpp"
#include "analysis/impact_trace.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"

namespace korvane {

class DependencyIndex {
 public:
  // One edge between two nodes: the ids of the elements the model's relationships name
  // (whether or not such an element exists), numbered densely.
  struct Edge {
    DependencyKind kind = DependencyKind::Serving;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    RecordId relationship;
  };

  DependencyIndex() = default;
  // Reads the relationships of the model (the edges of `dependency_edges`).
  explicit DependencyIndex(const Model& model);

  // Brings the index up to date with the model's relationships through their change log: only
  // the relationships the log reports are read again. True when an edge came, went or changed.
  bool follow(const Model& model);

  // The node of an id that some relationship names (or named: a node stays, without edges), or
  // none.
  std::optional<std::uint32_t> node_of(const RecordId& id) const;
  std::size_t node_count() const { return ids_.size(); }
  const RecordId& id_of(std::uint32_t node) const { return ids_[node]; }

  // The edges by number; a number no node lists is a free place.
  std::span<const Edge> edges() const { return edges_; }
  // The numbers of the edges whose `to` is the node (followed Downstream) and of those whose
  // `from` it is (followed Upstream), in the model order of their relationships.
  std::span<const std::uint32_t> edges_to(std::uint32_t node) const { return to_[node]; }
  std::span<const std::uint32_t> edges_from(std::uint32_t node) const { return from_[node]; }

  // The index holds exactly the edges the model's relationships give now, in their order. One
  // pass over the relationships (for tests).
  bool reads(const Model& model) const;

  // The trace described above.
  std::vector<ImpactRow> trace(const RecordId& start, ImpactDirection direction, const ImpactOptions& options) const;

 private:
  static constexpr std::uint32_t kNoEdge = UINT32_MAX;
  // The edges of one relationship, in the order it gives them.
  struct Own {
    std::array<std::uint32_t, 2> edge{kNoEdge, kNoEdge};
    std::uint32_t& operator[](std::size_t k) { return edge[k]; }
    std::uint32_t operator[](std::size_t k) const { return edge[k]; }
  };

  void build(const Model& model);
  std::uint32_t node(const RecordId& id);
  void add_edges(const Relationship& relationship, std::size_t position, Own& own, bool in_order);
  void remove_edges(Own& own);

  FlatTable<RecordId, std::uint32_t, RecordIdHash> node_of_;
  std::vector<RecordId> ids_;
  std::vector<Edge> edges_;
  std::vector<std::uint64_t> order_;  // per edge: its relationship's position, then which of its edges
  std::vector<std::uint32_t> free_;
  std::vector<std::vector<std::uint32_t>> to_, from_;  // per node
  std::vector<Own> own_;  // per relationship of the model
  ListCursor cursor_;
};

// The criticality every element inherits under one set of options, for many elements at once:
// per criticality, the distance from each node downstream to the nearest existing element of
// that criticality, found by one breadth-first walk from all such elements together. An
// element's inherited criticality is then the highest one above its own whose distance is
// within the depth, without a trace of its own; only the path (wanted rarely: on hovering)
// takes a trace, and that stops at the distance found.
class InheritedCriticalities {
 public:
  InheritedCriticalities() = default;
  InheritedCriticalities(const DependencyIndex& index, const Model& model, const ImpactOptions& options);

  // The distances of the criticalities marked made anew, after elements of those criticalities
  // came or went (the index unchanged).
  void recompute(const Model& model, const std::array<bool, kCriticalityCount>& levels);

  // The criticality of `inherited_criticality` for the element, without its path.
  std::optional<Criticality> criticality(const Model& model, const RecordId& element) const;
  // The whole result of `inherited_criticality`, path included.
  std::optional<InheritedCriticality> with_path(const Model& model, const RecordId& element) const;

 private:
  static constexpr std::uint32_t kUnreached = UINT32_MAX;

  const DependencyIndex* index_ = nullptr;
  ImpactOptions options_;
  // distance_[c][node]: steps to the nearest element of criticality c, kUnreached beyond the
  // depth.
  std::array<std::vector<std::uint32_t>, kCriticalityCount> distance_;
};

}  // namespace korvane
