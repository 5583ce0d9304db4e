#pragma once
// The records of one view: nodes, connections, view references and notes, and the view
// operations (lookups, additions and removals, nesting walks, geometry, paint order, repairs).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/geometry.hpp"
#include "model/index.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/types.hpp"

namespace korvane {

struct Model;

using IdSet = std::unordered_set<RecordId, RecordIdHash>;

// An element shown in a view; the element id is the node's key within its view.
struct Node {
  RecordId element;
  Rect rect;
  std::optional<RecordId> parent;   // element id of the enclosing node
  std::optional<RecordId> nesting;  // the relationship the nesting stands for
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;

  friend bool operator==(const Node&, const Node&) = default;
};

// The node's rectangle as a saved file opened again shows it: as the file gives it back
// (as_filed), but a BPMN lane where it was, as the pool and lane layout puts it back.
Rect as_reopened(const Node& n);
// The rectangle `r` of a node that holds others (a BPMN lane when `lane`), grown to hold `need`
// on screen and `reopened_need` as a saved file opened again gives back one of the nodes it
// holds: by rect_holding, which puts what grows where the file keeps it and keeps holding what it
// held (HeldAlso::WhatItHeld). A lane comes back where it is,
// in the place the pool and lane layout gives it: it grows on each side that falls short by
// whole steps of the file's grid, so that the layout, which moves a lane grown out of its
// pool's lane column back into it and the lanes below a grown one down, moves what they hold
// by whole grid steps too and keeps on the grid what lay on it.
Rect grown_to_hold(const Rect& r, bool lane, const Rect& need, const Rect& reopened_need);

// A relationship shown as a line; the relationship id is its key within its view.
struct Connection {
  RecordId relationship;
  Routing routing = Routing::Straight;
  std::vector<Point> bendpoints;  // from source to target

  friend bool operator==(const Connection&, const Connection&) = default;
};

// A box that stands for another view.
struct ViewRef {
  RecordId view;
  Rect rect;

  friend bool operator==(const ViewRef&, const ViewRef&) = default;
};

// A free text box of one view.
struct Note {
  Rect rect;
  std::string text;

  friend bool operator==(const Note&, const Note&) = default;
};

inline const RecordId& record_key(const Node& n) { return n.element; }
inline const RecordId& record_key(const Connection& c) { return c.relationship; }

// Size of a new node and of a new view reference.
inline constexpr float kNewNodeWidth = 140.0f;
inline constexpr float kNewNodeHeight = 60.0f;

// One view. Walks up and down the nesting end also on a damaged view whose parents form a
// cycle (which repair() breaks): a walk up takes at most as many steps as the view has nodes, a
// walk down visits every element once.
struct Diagram {
  RecordId id;
  std::string name;
  RecordList<Node> nodes;
  RecordList<Connection> connections;
  RecordList<ViewRef> view_refs;
  std::optional<RecordId> folder;
  Notation notation = Notation::ArchiMate;
  RecordList<Note> notes;
  IdIndex node_index;        // element id -> position in nodes
  IdIndex connection_index;  // relationship id -> position in connections

  // Nil id, empty name, ArchiMate, no folder, empty lists.
  Diagram() = default;
  // A new view: a fresh random id and the name; otherwise as the default.
  explicit Diagram(std::string view_name);

  // Caches play no part.
  friend bool operator==(const Diagram&, const Diagram&) = default;

  // ---- Lookups ----
  const Node* node(const RecordId& element) const;
  Node* node_mut(const RecordId& element);
  bool has_node(const RecordId& element) const { return node(element) != nullptr; }
  const Connection* connection(const RecordId& relationship) const;
  Connection* connection_mut(const RecordId& relationship);

  // ---- Changes ----
  // Appends a 140 x 60 node centred on `centre`; no check, no cache update.
  void add_node(const RecordId& element, Point centre);
  // Appends a 140 x 60 view reference centred on `centre`.
  void add_view_ref(const RecordId& view, Point centre);
  // Appends a connection unless the relationship is already shown (an existing one keeps its
  // routing and bendpoints); gives the position of the relationship's connection.
  std::size_t ensure_connection(const RecordId& relationship, Routing routing);
  // Removes the element's node; nodes nested in it lose parent and nesting.
  void remove_node(const RecordId& element);
  // Draws the relationships between the element and the elements the view shows: visits the
  // model's relationships in order and appends a connection (that routing, no bendpoints) for
  // each one whose other end is shown and that has no connection yet. A relationship from the
  // element to itself counts when the element is shown. The element's own node is not looked
  // at: call this right after adding it.
  void connect_relationships_of(const Model& model, const RecordId& element, Routing routing);
  // The same for several elements, one after the other in the order given, with the view's
  // sets and each element's relationships gathered once for all of them.
  void connect_relationships_of(const Model& model, std::span<const RecordId> elements, Routing routing);
  // Removes the node and everything nested in it; gives descendants(element).
  std::vector<RecordId> remove_node_subtree(const RecordId& element);
  // remove_node_subtree for each of the elements in turn, in one pass over the nodes.
  void remove_node_subtrees(std::span<const RecordId> elements);
  // Removes the relationship's connection; nodes nested through it lose nesting and parent.
  void remove_connection(const RecordId& relationship);
  // Moves the node and everything nested in it.
  void move_nodes(const RecordId& element, float dx, float dy);
  // Moves the bendpoints of connections whose source and target (taken from the model) both
  // are in `moved`.
  void shift_inner_bendpoints(std::span<const RecordId> moved, float dx, float dy, const Model& model);
  // Enlarges the enclosing nodes, innermost first, to hold the node with a margin of 10
  // (0 around a BPMN lane), on screen and as a file saved and opened again gives both back
  // (as_reopened), by rect_holding: an enclosing node that must grow grows only on the sides
  // that fall short, a left or top edge outwards onto the file's grid, a side to a whole size,
  // so that the file keeps what was grown and a saved view reopens as shown. Nothing shrinks.
  void grow_parents_to_fit(const RecordId& element);
  // Removes nodes of missing elements and connections of missing relationships, and the later
  // nodes of an element and connections of a relationship that a damaged view shows twice (the
  // first stays); un-nests nodes whose parent is not shown or whose nesting relationship is
  // missing, in an ERD view every node but a table nested in a node that is no table, and
  // breaks each
  // cycle of parents (a damaged file's) at its member first in the node list, which loses
  // parent and nesting.
  void repair(const Model& model);
  // Removes (through remove_connection) every connection whose relationship is missing or has
  // an end that the view does not show.
  void drop_dangling_connections(const Model& model);
  // In an ERD view, after the two above: a table drawn inside a node stands for a Realization
  // from the table to that node's element. A nested node whose nesting is no such Realization
  // takes the first one in model order; without one it loses parent and nesting and keeps its
  // rectangle, and when it stands before its former container in the node list it moves to
  // just after it (nodes moved behind one node keep their order), so that it is still painted
  // above it. Other notations are left as they are.
  void repair_erd_nestings(const Model& model);

  // The positions of the nodes whose walk up the parents comes back to them (only a damaged
  // file has such a cycle), one per cycle: the member first in the node list.
  std::vector<std::size_t> first_members_of_parent_cycles() const;

  // ---- Geometry and order ----
  // The area the content of a container needs, or none without children.
  std::optional<Rect> children_bounds(const RecordId& element) const;
  // The nodes nested directly in each node (keyed by the parent's element id), in node-list
  // order; valid until the node list itself changes.
  using ChildNodes = std::unordered_map<RecordId, std::vector<const Node*>, RecordIdHash>;
  ChildNodes child_nodes() const;
  // children_bounds with the child lists made once for asking about many containers.
  std::optional<Rect> children_bounds(const RecordId& element, const ChildNodes& children) const;
  // children_bounds of the content as a saved file opened again gives it back (as_reopened):
  // what the container must cover to hold its content with the margin also then.
  std::optional<Rect> reopened_children_bounds(const RecordId& element, const ChildNodes& children) const;
  // Number of parent links above the node (a dangling last parent counts one).
  std::size_t nesting_depth(const RecordId& element) const;
  // Element ids sorted stably by nesting depth: outer nodes first, the topmost node last.
  std::vector<RecordId> paint_order() const;
  // The topmost node containing the point (edges included), skipping `skipped`.
  std::optional<RecordId> node_at(Point point, std::span<const RecordId> skipped) const;
  // The element first, then its children in list order, then theirs (breadth first).
  std::vector<RecordId> descendants(const RecordId& element) const;
  // descendants with the child lists made once for asking about many nodes.
  std::vector<RecordId> descendants(const RecordId& element, const ChildNodes& children) const;
  // Puts every node nested in the element, at any depth, into `reached`. A node already there
  // is taken to have come with everything nested in it, and the walk goes no further there:
  // called for many elements with one set, it reaches each node once, however the elements lie
  // inside one another, and it ends on a cycle of parents.
  static void add_nested(const ChildNodes& children, const RecordId& element, IdSet& reached);
  // The `nesting` of every node that has one.
  IdSet nesting_relationships() const;

  // ---- Smaller queries ----
  IdSet shown_elements() const;
  std::vector<RecordId> node_elements() const;
  std::vector<RecordId> connection_relationships() const;
  // Rectangles of the shown ones among `ids`, in the order of `ids`.
  std::vector<Rect> rects_of(std::span<const RecordId> ids) const;
  std::optional<Node> node_copy(const RecordId& element) const;
  // The node of the first id of `ids` that is also in `wanted` and is shown.
  std::optional<Node> first_node_among(std::span<const RecordId> ids, std::span<const RecordId> wanted) const;
  // The first id of `ids` not in `excluded` that is shown, with the left edge of its node.
  std::optional<std::pair<RecordId, float>> first_shown_excluding(std::span<const RecordId> ids,
                                                                  std::span<const RecordId> excluded) const;
  std::optional<ViewRef> view_ref_at(std::size_t position) const;
  std::optional<Note> note_at(std::size_t position) const;
  // Element id and size (max - min) of every node, in list order.
  std::vector<std::pair<RecordId, Point>> node_sizes() const;
  // The connection's relationship exists and both its ends are in `ids`.
  static bool connection_within(const Connection& connection, std::span<const RecordId> ids, const Model& model);
  // The relationship of the first connection for which relationship_within fails.
  std::optional<RecordId> has_dangling_connection(const Model& model) const;
  // The node's parent is `parent` and `marks` holds true for its element.
  static bool marked_children(const Node& node, const RecordId& parent,
                              const std::unordered_map<RecordId, bool, RecordIdHash>& marks);
};

// Diagram::grow_parents_to_fit for many nodes one after the other, as a command that fits all it
// put into the view does: a walk up the enclosing nodes ends at one that an earlier walk of the
// same fit left holding its node and that has not grown since, as going on would change
// nothing (a node that already holds what it must is left as it is, and one that grows keeps
// holding what it held). So fitting every node of a chain as deep as a file makes it costs the
// chain once, not once per node. While the fit is used, nothing else may change the view's
// rectangles, parents or list of nodes.
class ParentFit {
 public:
  explicit ParentFit(Diagram& view) : view_(view) {}
  void grow(const RecordId& element);

 private:
  Diagram& view_;
  // Per node position: whether its enclosing node holds it as it stands, and the number of the
  // walk that last reached it (a walk that comes back to a node went round a cycle).
  std::vector<char> held_;
  std::vector<std::uint32_t> reached_;
  std::uint32_t walks_ = 0;
};

// first_members_of_parent_cycles on parent links given as positions: `up[i]` is the position
// of the node that node i is nested in, or kNoParentNode.
inline constexpr std::uint32_t kNoParentNode = 0xFFFFFFFF;
std::vector<std::size_t> first_members_of_cycles(std::span<const std::uint32_t> up);

// The relationship exists and both its source and target are in `shown`.
bool relationship_within(const Model& model, const IdSet& shown, const RecordId& relationship);

}  // namespace korvane
