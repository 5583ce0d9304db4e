#pragma once
// The organigram: departments (Business Actors) and functions (Roles) hung under departments.
// A department hangs under another through a Composition from the parent to the child, a
// function through an Assignment from the department; only the links that the view draws as
// connections count, so the tree of an organigram view is made of its own connections. Here:
// the tree queries, the top-down tree layout of a whole view and re-parenting a unit.
//
// Every walk over the links keeps a visited set and an explicit stack: a cycle of links ends,
// a unit reached along two paths is measured once per layout, and a chain of thousands of
// departments needs no deep call stack.
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "notations/nesting_keep.hpp"
#include "text/result.hpp"

namespace korvane {

// Layout distances in model units.
inline constexpr float kOrgSiblingGap = 30.0f;      // between sibling subtrees and between root trees
inline constexpr float kOrgChildrenGap = 50.0f;     // from the last function (or the department) to its child departments
inline constexpr float kOrgFunctionGap = 10.0f;     // above each function
inline constexpr float kOrgFunctionIndent = 12.0f;  // from the department's centre line to its functions

// The source exists and is a Business Actor, and the target exists and is a Role joined by an
// Assignment or a Business Actor joined by a Composition.
bool is_org_link(const Model& model, const Relationship& relationship);
bool is_org_link(const Model& model, const RecordId& relationship);

// The link that hangs an element under its parent in a view.
struct OrgParent {
  RecordId relationship;
  RecordId parent;

  friend bool operator==(const OrgParent&, const OrgParent&) = default;
};
// The first connection of the view, in connection order, whose relationship is an organigram
// link with the element as target.
std::optional<OrgParent> org_parent_in_view(const Model& model, const Diagram& view, const RecordId& element);

// The targets of the view's organigram-link connections from the element, leaving out a link
// to itself and targets without a node in the view, ordered by the left edge of their node,
// equal left edges by the top edge (total order of floats; equal corners keep connection
// order), each once.
std::vector<RecordId> org_children(const Model& model, const Diagram& view, const RecordId& element);

// The ids of Role elements (functions) and all other ids (departments), order kept.
struct RolePartition {
  std::vector<RecordId> roles;
  std::vector<RecordId> others;
};
RolePartition partition_roles(const Model& model, std::span<const RecordId> ids);

// Every element reachable from the element through org_children (departments and functions),
// breadth first, each once; the element itself is never listed, also when a cycle leads back.
std::vector<RecordId> org_descendants(const Model& model, const Diagram& view, const RecordId& element);

// The tree of a view as it stands: one entry per node element (first node of an element), in
// node order, with its child departments and functions, and the size of every node.
struct OrgTreeEntry {
  RecordId element;
  std::vector<RecordId> departments;
  std::vector<RecordId> functions;
  bool has_parent = false;  // org_parent_in_view finds a link

  friend bool operator==(const OrgTreeEntry&, const OrgTreeEntry&) = default;
};
struct OrgTree {
  std::vector<OrgTreeEntry> entries;
  std::vector<std::pair<RecordId, Point>> sizes;  // width and height of each node, node order
};
OrgTree org_tree(const Model& model, const Diagram& view);

// Lays the view out as top-down trees from its roots (the node elements without an organigram
// parent, taken in the order of their left edge): each department centred over its child
// departments, its functions stacked below it, the roots' trees side by side with their top on
// one line. The first root's node keeps its left edge (on the grid nearest it), the roots' top
// goes to the smallest top edge among them. A unit drawn under several departments hangs under
// the one nearest a root (of those at one depth, the first reached) and nowhere else. Nodes keep
// their size; nodes that no root reaches keep their place. Never fails. Arranging an arranged
// view moves nothing: children keep the order the arrangement gave them (a column of functions
// by its top edges), and the start is found again where it was.
// Every node it places lies where the model file keeps it: its left edge on the nearest point
// of the file's grid, its top edge on the file's grid at or below where the distances above put
// it from the bottom above it (so a function lies at least 10 below what is above it, child
// departments at least 50), the roots' top on the grid nearest their smallest top edge. So a
// saved organigram opens as it was arranged.
void arrange_org_tree(const Model& model, Diagram& view);

// Hangs the unit under the new parent department in the view, or with none detaches it.
// The unit's current link in the view, when its parent differs, loses its connection in the
// view, and the relationship goes from the model unless it is kept: its id is in `keep`
// (the relationships other views show), another view of the document shows it or nests
// through it, or it carries a name, a RACI letter or a cardinality. Then the link (a
// Composition for a department, an Assignment for a function) is found or added and drawn
// (routing Straight). Refusals are decided before anything changes: "element bestaat niet",
// "Een {} kan niet onder een {} hangen" (the unit's and the parent's word: Afdeling, Functie
// or the element type), "Een afdeling kan niet onder zichzelf hangen", or the repository's
// refusal of the link. `view` is one of the document's views.
Status reparent_org_unit(Document& document, Diagram& view, const RecordId& unit, std::optional<RecordId> parent,
                         std::span<const RecordId> keep);
// The same with the keep rule that the nesting operations share (keeps_nesting_relationship:
// keep.other_views, the other views, its own data). What the canvas uses.
Status reparent_org_unit(Document& document, Diagram& view, const RecordId& unit, std::optional<RecordId> parent,
                         const NestingKeep& keep);

}  // namespace korvane
