#pragma once
// Nesting a node in another on the canvas. The nesting is a modelling act: it stands for a
// relationship from the container's element to the child's element, chosen by the rules of
// the view's notation, and the model is kept in step with it.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/nesting_keep.hpp"

namespace korvane {

// Gives the node of `child` in view `view` of the document the container `container` (or
// none), by the rules of the view's notation; the result is a Dutch refusal, after which the
// node is left where it lies. A nesting relationship that is given up leaves the model only
// when `keep` keeps nothing of it (notations/nesting_keep.hpp). `routing` is that of a new
// connection in an ArchiMate view.
//   ArchiMate and RACI: nest_with_relationship.
//   BPMN: pools never nest, lanes only in pools; an Assignment from a pool or lane to an
//   activity, a Composition from a sub-process or call activity to an activity, an
//   Aggregation from a group to anything but an annotation, each only where the rules allow
//   it, else the node nests without relationship (connections Orthogonal). The first lane of
//   a pool takes its height.
//   ERD: set_table_database, connections Orthogonal.
//   DMN: set_dmn_node_parent, connections Straight.
//   Organigram: into a container the unit is hung under it (reparent_org_unit) and the view
//   arranged; dropped on nothing it stays where it is, still hanging where it hung.
std::optional<std::string> nest_node(Routing routing, Document& document, std::size_t view, const RecordId& child,
                                     const std::optional<RecordId>& container, const NestingKeep& keep);

// The ArchiMate nesting: the first relationship of a nesting kind from the container to the
// child is reused, else one of the first kind the rules allow for nesting is made; with a
// new container and none allowed, "{child type} kan niet in {container type} genest worden:
// geen toegestane relatie". A former nesting relationship stays in the model, its connection
// showing as a line.
std::optional<std::string> nest_with_relationship(Model& model, Diagram& view, const RecordId& child,
                                                  const std::optional<RecordId>& container, Routing routing);

// Whether nest_node would nest the child's node of the view in the container's node through
// that relationship: the view shows both, the container's node is neither the child's nor
// nested in it, and the view's notation nests the pair through it. ERD: a table in a database
// through its first Realization to the database. BPMN: a child the container may hold, through
// the first relationship of the kind the two shapes imply (where the rules allow that kind),
// from the container to the child. ArchiMate and RACI: through the first relationship of a
// nesting kind from the container to the child. DMN and organigram views: never (they nest
// by links of their own).
bool nests_through(const Model& model, const Diagram& view, const RecordId& child, const RecordId& container,
                   const RecordId& relationship);

// Nests the child's node of view `view` in the container's node (nest_node, keeping nothing
// it gives up) and puts it, with what is nested in it and the bendpoints between those, at
// the first free place inside the container, as a drop there would: clear of every node lying
// on the container (but the container's own), 20 apart, in reading order: the top-left inside
// corner (40 below the top of a database, 20 right of a pool's or lane's band, else 20 in),
// beside or below one of them, within the container where one fits, else below them all (in a
// pool or lane, right of them all); top-left corner on the grid with
// `snap_to_grid`. The enclosing nodes then grow around it (in an ERD view fit_erd_nodes). A
// lane going into a pool takes its place in the lane column instead. Gives whether the node
// is nested there now; otherwise nothing changed.
bool nest_inside(Document& document, std::size_t view, const RecordId& child, const RecordId& container,
                 Routing routing, bool snap_to_grid);

// Many nodes nested one after the other in one view, as the release of a multi-selection
// does: the same results as nest_node for each, with the existing nesting relationships of
// an ArchiMate view looked up in one map made for the batch instead of a walk through all
// relationships per node.
class NestingBatch {
 public:
  NestingBatch(Routing routing, Document& document, std::size_t view, const NestingKeep& keep)
      : routing_(routing), document_(document), view_(view), keep_(keep) {}
  std::optional<std::string> nest(const RecordId& child, const std::optional<RecordId>& container);
  // In an ArchiMate or RACI view: nests the child into the container only through a nesting
  // relationship the model already holds from the container to it (as `nest` would reuse it),
  // never making one; gives whether it nested.
  bool nest_through_existing(const RecordId& child, const RecordId& container);

  // The first relationship of a nesting kind from `source` to `target` (by model order), as
  // the map of the batch knows it.
  struct Lookup;

 private:
  Routing routing_;
  Document& document_;
  std::size_t view_;
  NestingKeep keep_;
  std::shared_ptr<Lookup> lookup_;
};

// A node just put into the view (placed, pasted or dropped) and the node it was put on; or,
// with `taken_out`, a node just taken out of `over`, its former container.
struct PutOnNode {
  RecordId element;
  std::optional<RecordId> over;
  bool taken_out = false;
};

// Nodes are painted by nesting depth, outer ones first: a node just put into the view that
// overlaps `over`, the node it was put on, but is nested less deeply than it (a nesting the
// rules refused or redirected) would lie hidden under it.
bool hidden_under(const Diagram& view, const RecordId& element, const std::optional<RecordId>& over);

// The nodes of `put` that would lie hidden under the node they were put on, and those taken
// out of a container, go to the right together, with everything nested in them, by one
// distance, so that they keep their layout: the smallest distance that puts each of them 20
// right of every node it would overlap that is painted above it (snapped with `snap_to_grid`
// at the first that sets the distance), its `over` and that node's containers among them; a
// node taken out passes every node it would overlap, wherever it is painted. Bendpoints of
// connections between two moved nodes go along; any other node stays where it is.
void move_out_from_under(const Model& model, Diagram& view, std::span<const PutOnNode> put, bool snap_to_grid);
// move_out_from_under for one node.
void move_out_from_under(const Model& model, Diagram& view, const RecordId& element,
                         const std::optional<RecordId>& over, bool snap_to_grid);

// A node of view `view` nested through a relationship, with its container then.
struct NestedThrough {
  std::size_t view;
  PutOnNode put;  // taken_out set
};
// The nodes of every view nested through one of the relationships, in view order.
std::vector<NestedThrough> nodes_nested_through(const Document& document, std::span<const RecordId> relationships);
// After relationships were deleted outright: each node of `nested` that lost its container
// that way (its view still shows the container) is moved beside it, with what is nested in it
// and clear of every other node (move_out_from_under), so that no view goes on drawing it
// inside a container it no longer belongs to. Gives the status text naming the views changed:
// `{node} staat niet meer in {container} in view "{view}"`, none when nothing was taken out.
std::optional<std::string> take_out_unnested(Document& document, std::span<const NestedThrough> nested,
                                             bool snap_to_grid);
// `in view "{name}"` for one view, else `in de views "{a}", "{b}" en "{c}"`, by position in
// the document's views.
std::string in_views_text(const Document& document, std::span<const std::size_t> views);
// Deletes a relationship that the user removes outright (remove_relationship_and_normalize),
// then take_out_unnested for the nodes that were nested through it.
std::optional<std::string> remove_relationship_taking_out(Document& document, const RecordId& relationship,
                                                          bool snap_to_grid);

// set_raci (notations/raci_model.hpp) for one cell, with the nodes that were nested through a
// relationship it deleted taken out (take_out_unnested). Gives the status text: the refusal as
// "RACI niet gezet: {}", else what take_out_unnested says, if anything.
std::optional<std::string> set_raci_taking_out(Document& document, const RecordId& who, const RecordId& activity,
                                               std::optional<Raci> letter, bool snap_to_grid);

// The element ids of the lanes nested in the container, top edge first (equal tops keep
// node order).
std::vector<RecordId> sorted_children(std::span<const Node> nodes, const RecordId& container);

}  // namespace korvane
