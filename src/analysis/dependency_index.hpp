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

  // An edge that came or went, by its nodes.
  struct EdgeChange {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    DependencyKind kind = DependencyKind::Serving;
    bool added = false;
    friend bool operator==(const EdgeChange&, const EdgeChange&) = default;
  };
  // What following the model found.
  struct Followed {
    // An edge came, went or changed.
    bool changed = false;
    // The index was made anew: its nodes are numbered afresh and `edges` says nothing.
    bool renumbered = false;
    // Otherwise the edges that went and came, in the order that happened (an edge that changed
    // went and came). New nodes are numbered after the old ones.
    std::vector<EdgeChange> edges;
  };

  DependencyIndex() = default;
  // Reads the relationships of the model (the edges of `dependency_edges`).
  explicit DependencyIndex(const Model& model);

  // Brings the index up to date with the model's relationships through their change log: only
  // the relationships the log reports are read again.
  Followed follow(const Model& model);
  // Whether it follows the model's relationships as they stand: `follow` would find nothing.
  bool current(const Model& model) const { return model.relationships.changes().quiet_since(cursor_); }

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
  // Whether an edge of that kind leads from one node to the other.
  bool has_edge(std::uint32_t from, std::uint32_t to, DependencyKind kind) const;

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
  // Both note the edges in `noted` when given.
  void add_edges(const Relationship& relationship, std::size_t position, Own& own, bool in_order,
                 std::vector<EdgeChange>* noted);
  void remove_edges(Own& own, std::vector<EdgeChange>* noted);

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
//
// After a change the distances follow what changed instead of being walked anew. Edges that
// came and elements that gained a criticality only shorten distances: a walk from there, as
// far as they shorten. Edges that went and elements that lost a criticality can lengthen them:
// level by level from there, the nodes whose distance lost its last support (an edge from a
// node one step nearer that kept its own) are found; they take the shortest distance their
// other neighbours give and that spreads as far as it shortens others.
class InheritedCriticalities {
 public:
  InheritedCriticalities() = default;
  InheritedCriticalities(const DependencyIndex& index, const Model& model, const ImpactOptions& options);

  // Follows the index and the model after the index reported `edges` (DependencyIndex::follow,
  // not renumbered) and the elements of the ids `elements` may have changed their criticality,
  // come or gone. The same result as made anew.
  void update(const Model& model, std::span<const DependencyIndex::EdgeChange> edges,
              std::span<const RecordId> elements);

  // The criticality of `inherited_criticality` for the element, without its path.
  std::optional<Criticality> criticality(const Model& model, const RecordId& element) const;
  // The whole result of `inherited_criticality`, path included.
  std::optional<InheritedCriticality> with_path(const Model& model, const RecordId& element) const;

 private:
  static constexpr std::uint32_t kUnreached = UINT32_MAX;
  static constexpr std::int8_t kNone = -1;
  // A node's criticality changed from one level to another (either kNone).
  struct Gain {
    std::uint32_t node;
    std::int8_t was;
    std::int8_t now;
  };

  std::int8_t criticality_of(const Model& model, std::uint32_t node) const;
  void compute(const Model& model);
  // The distances of one criticality after the changes.
  void update_level(std::size_t level, std::span<const DependencyIndex::EdgeChange> edges,
                    std::span<const Gain> gains);
  bool enabled(DependencyKind kind) const { return enabled_[static_cast<std::size_t>(kind)]; }

  const DependencyIndex* index_ = nullptr;
  ImpactOptions options_;
  std::array<bool, kDependencyKindCount> enabled_{};
  // The criticality of each node's element; kNone for ids without an element.
  std::vector<std::int8_t> criticality_;
  // distance_[c][node]: steps to the nearest element of criticality c, kUnreached beyond the
  // depth.
  std::array<std::vector<std::uint32_t>, kCriticalityCount> distance_;
  // Working space of update_level, kept between updates: per node what the update found
  // (0 nothing yet), the nodes marked, and nodes per distance.
  std::vector<std::uint8_t> mark_;
  std::vector<std::uint32_t> marked_;
  std::vector<std::vector<std::uint32_t>> buckets_;
};

}  // namespace korvane
