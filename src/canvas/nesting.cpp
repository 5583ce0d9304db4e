/*
 * Puts nodes into containers in a view, or takes them out, and keeps the model's relationships,
 * the view's connections and the geometry in step. nest_node chooses the rules by the view's
 * notation, and NestingBatch gives many nestings in a row one shared index of relationships.
 * nest_inside adds a free place to the nesting, and nests_through tells beforehand whether a given
 * relationship would carry one. Removing a relationship needs a fixed order: note which nodes are
 * nested through it, remove it, then shift the freed nodes clear of what they would seem to lie
 * in. Functions returning an optional string give none when there is nothing to tell the user.
 */
#include "canvas/nesting.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <unordered_map>
#include <cstdint>

#include "canvas/layout.hpp"
#include "canvas/view_math.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "model/queries.hpp"
#include "model/rules.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "notations/raci_model.hpp"

namespace korvane {

namespace {

// The relationship a BPMN container's shape implies towards a child's shape, if any.
std::optional<RelationshipType> bpmn_nesting_kind(const Node& container, const Node& child) {
  // The kind runs from container to child. None does not forbid the nesting: nest_bpmn then nests
  // the child without a relationship, as with an event in a pool.
  if (!container.bpmn || !child.bpmn) return std::nullopt;
  const BpmnShape outer = *container.bpmn, inner = *child.bpmn;
  switch (outer) {
    case BpmnShape::Pool:
      if (inner == BpmnShape::Lane || is_bpmn_activity_shape(inner)) return RelationshipType(RelationshipType::Assignment);
      return std::nullopt;
    case BpmnShape::Lane:
      if (is_bpmn_activity_shape(inner)) return RelationshipType(RelationshipType::Assignment);
      return std::nullopt;
    case BpmnShape::SubProcess:
    case BpmnShape::CallActivity:
      if (is_bpmn_activity_shape(inner)) return RelationshipType(RelationshipType::Composition);
      return std::nullopt;
    case BpmnShape::Group:
      // A group aggregates whatever has a BPMN shape, pools and lanes included, except an
      // annotation.
      if (inner != BpmnShape::Annotation) return RelationshipType(RelationshipType::Aggregation);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Where a BPMN child may go when it is dropped into `container`: a pool nowhere, a lane only
// into a pool (dropped on a lane of a pool, into that pool).
std::optional<RecordId> bpmn_container(const Diagram& view, const Node& child, const std::optional<RecordId>& given) {
  // None means the top level, so a pool dropped on anything, or a lane dropped on something other
  // than a pool or a pool's lane, ends without a parent.
  if (!given) return std::nullopt;
  if (child.bpmn == BpmnShape::Pool) return std::nullopt;
  if (child.bpmn != BpmnShape::Lane) return given;
  const Node* outer = view.node(*given);
  if (outer == nullptr) return std::nullopt;
  if (outer->bpmn == BpmnShape::Pool) return given;
  // Goes up one level only: a lane dropped on lane B of pool P yields P, so dropping a lane on a
  // sibling leaves it in the pool it already has. A lane nested in another lane yields none here.
  if (outer->bpmn == BpmnShape::Lane && outer->parent) {
    const Node* pool = view.node(*outer->parent);
    if (pool != nullptr && pool->bpmn == BpmnShape::Pool) return outer->parent;
  }
  return std::nullopt;
}

// Turns a Status into this file's convention, where a text is the refusal and none means there was
// none.
std::optional<std::string> message_of(const Status& status) {
  if (status) return std::nullopt;
  return status.error();
}

// A lane going into a pool takes its place in the pool's lane column at once: 30 in from the
// pool's left edge, as wide as the pool leaves it, not above the pool's top; the first lane
// fills the pool. So the pool never grows around where the lane happened to lie, and neither
// the pool nor anything in it moves because a lane was put into it; the layout pass then only
// stacks the lanes. What is nested in the lane goes along.
void line_up_lane(const Model& model, Diagram& view, const RecordId& lane, const RecordId& pool) {
  const Node* lane_node = view.node(lane);
  const Node* pool_node = view.node(pool);
  if (lane_node == nullptr || pool_node == nullptr) return;
  const Rect outer = pool_node->rect;
  const Rect inner = lane_node->rect;
  // This counts the lanes whose parent is already the pool, so the lane being put in must not have
  // its parent set yet; otherwise it would count itself and no lane would ever be the first.
  const bool first = sorted_children(view.nodes, pool).empty();
  // With a pool at x 100 to 700, y 50 to 250, and its first lane 200 by 80 at (400, 10), dx is 130
  // - 400 = -270 and dy is 40. The edges set below then make the lane 130 to 700 wide and 50 to
  // 250 high.
  const float dx = finite_add(outer.min.x, kLaneInset) - inner.min.x;
  // A later lane is only ever moved down, to the pool's top. One already below that top keeps its
  // height, which is what gives it its place in the order of the lanes.
  const float dy = first ? outer.min.y - inner.min.y : std::max(0.0f, outer.min.y - inner.min.y);
  if (std::isfinite(dx) && std::isfinite(dy) && (dx != 0.0f || dy != 0.0f)) {
    // The list of what moves is needed by the bend points too: those of connections among the
    // moved nodes have to go the same distance, or the lines would keep their old shape behind the
    // lane.
    const std::vector<RecordId> moved = view.descendants(lane);
    view.move_nodes(lane, dx, dy);
    view.shift_inner_bendpoints(moved, dx, dy, model);
  }
  Node* node = view.node_mut(lane);
  // The width follows from the pool, not from the lane's old width, so the right edges of lane and
  // pool meet.
  node->rect.max.x = finite_add(node->rect.min.x, outer.width() - kLaneInset);
  if (first) node->rect.max.y = finite_add(node->rect.min.y, outer.height());
}

// Leaves the old container completely before entering the new one: the former relationship is
// dropped, parent and nesting are cleared, a relationship is found or made, a lane is lined up,
// and only then are the new parent and nesting set.
std::optional<std::string> nest_bpmn(Document& document, std::size_t view_index, const RecordId& child,
                                     const std::optional<RecordId>& given, const NestingKeep& keep) {
  Model& model = document.model;
  Diagram* view_ptr = &document.diagrams[view_index];
  Node* node = view_ptr->node_mut(child);
  if (node == nullptr) return std::nullopt;
  const std::optional<RecordId> container = bpmn_container(*view_ptr, *node, given);
  // Compares with the container after bpmn_container has redirected it, so a drop that resolves to
  // the present parent changes neither the model nor the view.
  if (node->parent == container) return std::nullopt;

  if (const std::optional<RecordId> former = node->nesting) {
    view_ptr->remove_connection(*former);
    drop_nesting_relationship(document, view_index, *former, keep);
    // Dropping the relationship works on the whole document, so the node is looked up again
    // instead of using the earlier pointer.
    node = view_ptr->node_mut(child);
    if (node == nullptr) return std::nullopt;
  }
  Diagram& view = *view_ptr;
  node->parent.reset();
  node->nesting.reset();
  if (!container) return std::nullopt;

  const Node* outer = view.node(*container);
  if (outer == nullptr) return std::nullopt;
  std::optional<RecordId> relationship;
  const Element* from = model.element(*container);
  const Element* to = model.element(child);
  const std::optional<RelationshipType> kind = bpmn_nesting_kind(*outer, *node);
  // Where the shapes imply no kind, or the rules forbid it between these two elements, the child
  // is still nested, with an empty nesting field.
  if (from != nullptr && to != nullptr && kind && is_allowed(*kind, from->kind, to->kind)) {
    // An existing relationship of the same kind is reused, so nesting a child again does not pile
    // up duplicates in the model.
    relationship = find_nesting_relationship_of_kind(model, *container, child, *kind);
    if (!relationship) {
      Result<RecordId> added = add_relationship(model, *kind, *container, child);
      if (!added) return added.error();
      relationship = *added;
    }
    view.ensure_connection(*relationship, Routing::Orthogonal);
  }

  // Has to come before the parent is set, because line_up_lane decides from the pool's present
  // lanes whether this is the first one.
  if (node->bpmn == BpmnShape::Lane && outer->bpmn == BpmnShape::Pool) line_up_lane(model, view, child, *container);
  node = view.node_mut(child);
  node->parent = container;
  node->nesting = relationship;
  return std::nullopt;
}

// Names the child first and then the container, the reverse of the direction in which the
// relationship would run.
std::string nesting_refusal(ElementType child, ElementType container) {
  std::string text(element_type_display_name(child));
  text += " kan niet in ";
  text += element_type_display_name(container);
  text += " genest worden: geen toegestane relatie";
  return text;
}

}  // namespace

// Finds the nesting relationship between two elements without walking all relationships for each
// node of a batch. It is filled once from the model and afterwards learns only of relationships
// that nest_archimate adds through it, so it must not be used past a change to the relationships
// made elsewhere.
struct NestingBatch::Lookup {
  struct Ends {
    RecordId source, target;
    friend bool operator==(const Ends&, const Ends&) = default;
  };
  struct EndsHash {
    std::size_t operator()(const Ends& e) const {
      const RecordIdHash h;
      // Multiplying only the source's hash makes the order count, so that A to B and B to A do not
      // fall together as a plain exclusive or would make them.
      return h(e.source) * 31u ^ h(e.target);
    }
  };
  std::unordered_map<Ends, RecordId, EndsHash> first;

  explicit Lookup(const Model& model) {
    for (const Relationship& r : model.relationships) {
      // try_emplace keeps the first entry, so of several nesting relationships between the same
      // two elements the earliest in the model is used.
      if (is_nesting_kind(r.kind)) first.try_emplace(Ends{r.source, r.target}, r.id);
    }
  }
  std::optional<RecordId> find(const RecordId& source, const RecordId& target) const {
    const auto it = first.find(Ends{source, target});
    if (it == first.end()) return std::nullopt;
    return it->second;
  }
};

namespace {

// Nests for ArchiMate and RACI views. Any existing nesting relationship from container to child
// will do; only without one is a new one made. With a null lookup the model itself is searched.
std::optional<std::string> nest_archimate(Model& model, Diagram& view, const RecordId& child,
                                          const std::optional<RecordId>& container, Routing routing,
                                          NestingBatch::Lookup* lookup) {
  const Node* shown = view.node(child);
  if (shown == nullptr) return std::nullopt;
  if (shown->parent == container) return std::nullopt;
  Node* node = view.node_mut(child);
  // Unlike nest_bpmn, this leaves the former relationship in the model and its connection in the
  // view; only the node's own reference to it goes.
  node->parent.reset();
  node->nesting.reset();
  if (!container) return std::nullopt;
  const Element* outer = model.element(*container);
  const Element* inner = model.element(child);
  if (outer == nullptr || inner == nullptr) return std::nullopt;

  std::optional<RecordId> relationship =
      lookup != nullptr ? lookup->find(*container, child) : find_nesting_relationship(model, *container, child);
  if (relationship) {
    view.ensure_connection(*relationship, routing);
  } else {
    // The first kind offered is the one created; an empty list means the rules allow none between
    // these elements, and the user gets the refusal text.
    const std::vector<RelationshipType> kinds = nesting_kinds(outer->kind, inner->kind);
    if (kinds.empty()) return nesting_refusal(inner->kind, outer->kind);
    Result<RecordId> added = add_relationship(model, kinds.front(), *container, child);
    if (!added) return added.error();
    relationship = *added;
    // Without this entry a later nesting of the same pair in the batch would miss the relationship
    // and create a second one.
    if (lookup != nullptr) lookup->first.try_emplace(NestingBatch::Lookup::Ends{*container, child}, *relationship);
    // A relationship made now has no connection anywhere yet.
    view.connections.push_back(Connection{*relationship, routing, {}});
    // The index holds positions in the connection list, so the entry must follow the push_back and
    // point at the last place.
    view.connection_index.insert(*relationship, view.connections.size() - 1);
  }
  node = view.node_mut(child);
  node->parent = container;
  node->nesting = relationship;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> nest_with_relationship(Model& model, Diagram& view, const RecordId& child,
                                                  const std::optional<RecordId>& container, Routing routing) {
  return nest_archimate(model, view, child, container, routing, nullptr);
}

std::optional<std::string> NestingBatch::nest(const RecordId& child, const std::optional<RecordId>& container) {
  if (view_ >= document_.diagrams.size()) return std::nullopt;
  Diagram& view = document_.diagrams[view_];
  // Only ArchiMate and RACI nest by way of the lookup. The other notations have rules of their own
  // in nest_node, which also gets what the batch was told to keep.
  if (view.notation != Notation::ArchiMate && view.notation != Notation::Raci) {
    return nest_node(routing_, document_, view_, child, container, keep_);
  }
  const Node* node = view.node(child);
  if (node == nullptr || node->parent == container) return std::nullopt;
  // Built at the first nesting that needs it; a batch that only takes nodes out never pays for the
  // walk over the relationships.
  if (container && !lookup_) lookup_ = std::make_shared<Lookup>(document_.model);
  return nest_archimate(document_.model, view, child, container, routing_, lookup_.get());
}

// Nests only where a relationship is already there and never adds one: the lookup is asked first,
// so nest_archimate is certain to find it.
bool NestingBatch::nest_through_existing(const RecordId& child, const RecordId& container) {
  if (view_ >= document_.diagrams.size()) return false;
  Diagram& view = document_.diagrams[view_];
  const Node* node = view.node(child);
  if (node == nullptr) return false;
  if (node->parent == container) return true;
  if (!lookup_) lookup_ = std::make_shared<Lookup>(document_.model);
  if (!lookup_->find(container, child)) return false;
  // No refusal is not yet success, since nest_archimate also returns none when an element is
  // missing from the model. The parent is therefore checked as well.
  return !nest_archimate(document_.model, view, child, container, routing_, lookup_.get()) &&
         view.node(child)->parent == container;
}

std::optional<std::string> nest_node(Routing routing, Document& document, std::size_t view, const RecordId& child,
                                     const std::optional<RecordId>& container, const NestingKeep& keep) {
  if (view >= document.diagrams.size()) return std::nullopt;
  Diagram& shown = document.diagrams[view];
  switch (shown.notation) {
    case Notation::ArchiMate:
    case Notation::Raci:
      return nest_with_relationship(document.model, shown, child, container, routing);
    case Notation::Bpmn:
      return nest_bpmn(document, view, child, container, keep);
    case Notation::Erd:
      return message_of(set_table_database(document, view, child, container, Routing::Orthogonal, keep));
    case Notation::Dmn:
      return message_of(set_dmn_node_parent(document, view, child, container, Routing::Straight, keep));
    case Notation::Organigram: {
      // An organigram has no step out of a container here: without a container nothing changes.
      if (!container) return std::nullopt;
      if (std::optional<std::string> refused =
              message_of(reparent_org_unit(document, shown, child, container, keep)))
        return refused;
      // The places in an organigram follow from its tree, so a new parent means the whole view is
      // arranged again.
      arrange_org_tree(document.model, document.diagrams[view]);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

namespace {

// Touching edges do not count: 0 to 100 and 100 to 200 do not overlap. A coordinate that is not a
// number makes the comparison false, so such a rectangle overlaps nothing.
bool overlaps(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

namespace {

// Whether `inner`'s node lies in `outer`'s, at any depth (a walk up at most as long as the
// view, so that a damaged cycle ends it).
bool nested_within(const Diagram& view, const RecordId& inner, const RecordId& outer) {
  const Node* node = view.node(inner);
  // The step count ends the walk when the parents form a cycle that does not contain the outer
  // node.
  for (std::size_t steps = 0; node != nullptr && node->parent && steps <= view.nodes.size(); ++steps) {
    if (*node->parent == outer) return true;
    node = view.node(*node->parent);
  }
  return false;
}

// The width of a lane's name band, as the painter draws it (a pool's is kLaneInset).
constexpr float kLaneBand = 24.0f;

// The first whole unit at or after v, on the grid with `to_grid`.
float snap_up(float v, bool to_grid) {
  // Rounds up, never to the nearest, so a place worked out from an edge plus a gap cannot slip
  // back towards that edge. With a grid step of 20, 153 becomes 160 and 160 stays.
  return to_grid ? std::ceil(v / kGridSize) * kGridSize : std::ceil(v);
}

// The top-left corner of the first free place for a node of `size` inside `container`'s node
// (nest_inside), or none where the geometry is not finite.
std::optional<Point> free_place_inside(const Model& model, const Diagram& view, const RecordId& child,
                                       const RecordId& container, Point size, bool snap_to_grid) {
  // Candidates are placed 20 from their neighbours but need only 10 to count as clear, so a
  // candidate beside a node is not rejected because of that same node.
  constexpr float kGap = 20.0f;
  constexpr float kEdge = 10.0f;  // the room the fit keeps around a nested node
  const Node* box = view.node(container);
  if (box == nullptr) return std::nullopt;
  const Rect outer = box->rect;
  float band = 0.0f;
  if (box->bpmn == BpmnShape::Pool) band = kLaneInset;
  if (box->bpmn == BpmnShape::Lane) band = kLaneBand;
  const float top = is_database(model, container) ? kErdDatabaseHeadroom + kEdge : kGap;
  const Point start{snap_up(finite_add(outer.min.x, band + kGap), snap_to_grid),
                    snap_up(finite_add(outer.min.y, top), snap_to_grid)};

  // What lies on the container: its nodes and any other, but the child with what it holds and
  // the container with the nodes holding it.
  const std::vector<RecordId> moving = view.descendants(child);
  // Leaving out the child with its contents, and the container with its ancestors, matters: each
  // of these may overlap the container without standing in the way.
  IdSet skipped(moving.begin(), moving.end());
  skipped.insert(container);
  // (A walk up that ends at a node met before, as in a damaged cycle.)
  for (const Node* up = box; up != nullptr && up->parent && skipped.insert(*up->parent).second;) {
    up = view.node(*up->parent);
  }
  std::vector<Rect> lying;
  for (const Node& n : view.nodes) {
    // Nodes are judged by where they lie, not by their parent, so one that merely lies over the
    // container keeps its place free too.
    if (!skipped.contains(n.element) && overlaps(n.rect, outer)) lying.push_back(n.rect);
  }
  const auto at = [&](Point corner) { return Rect{corner, {corner.x + size.x, corner.y + size.y}}; };
  const auto clear = [&](const Rect& r) {
    const Rect spaced{{r.min.x - kEdge, r.min.y - kEdge}, {r.max.x + kEdge, r.max.y + kEdge}};
    return std::none_of(lying.begin(), lying.end(), [&](const Rect& o) { return overlaps(spaced, o); });
  };
  const auto within = [&](const Rect& r) {
    return r.max.x <= outer.max.x - kEdge && r.max.y <= outer.max.y - kEdge;
  };

  // The only places tried are the start corner and, for each node lying there, the one to its
  // right and the one below it at the left edge. In an empty 400 by 300 box at the origin, start
  // is (20, 20). With a node there of 100 by 60, the others are (140, 20) and (20, 100), and a
  // child of that size gets (140, 20).
  std::vector<Point> corners{start};
  // These run along as the place past everything, used when no candidate fits. That place may lie
  // outside the container, which nest_inside then grows.
  float right = start.x, below = start.y;
  for (const Rect& o : lying) {
    corners.push_back({snap_up(o.max.x + kGap, snap_to_grid), std::max(start.y, snap_up(o.min.y, snap_to_grid))});
    corners.push_back({start.x, snap_up(o.max.y + kGap, snap_to_grid)});
    right = std::max(right, snap_up(o.max.x + kGap, snap_to_grid));
    below = std::max(below, snap_up(o.max.y + kGap, snap_to_grid));
  }
  // Reading order: the highest place wins, and at equal height the one farthest left.
  std::stable_sort(corners.begin(), corners.end(), [](const Point& a, const Point& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::optional<Point> found;
  for (const Point& corner : corners) {
    if (corner.x >= start.x && corner.y >= start.y && within(at(corner)) && clear(at(corner))) {
      found = corner;
      break;
    }
  }
  // A pool or a lane runs to the right; anything else grows downwards.
  if (!found) found = band > 0.0f ? Point{right, start.y} : Point{start.x, below};
  // Coordinates from a damaged file can overflow or be no number; giving none makes nest_inside
  // stop before it has changed anything.
  if (!std::isfinite(found->x) || !std::isfinite(found->y) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    return std::nullopt;
  }
  return found;
}

}  // namespace

// Answers without changing anything whether this very relationship is the one nesting would use.
// When another relationship between the two comes first, the answer is false.
bool nests_through(const Model& model, const Diagram& view, const RecordId& child, const RecordId& container,
                   const RecordId& relationship) {
  const Node* inner = view.node(child);
  const Node* outer = view.node(container);
  const Relationship* r = model.relationship(relationship);
  if (inner == nullptr || outer == nullptr || r == nullptr || child == container) return false;
  // A container that already lies inside the child would close a circle of parents.
  if (nested_within(view, container, child)) return false;
  switch (view.notation) {
    case Notation::Erd:
      return element_is_kind(model, ElementType::Artifact, child) && is_database(model, container) &&
             find_realization(model, child, container) == relationship;
    case Notation::Bpmn: {
      // A lane aimed at another lane would be redirected to its pool, so that pair does not count
      // as nesting in the container asked about.
      if (bpmn_container(view, *inner, container) != container) return false;
      const std::optional<RelationshipType> kind = bpmn_nesting_kind(*outer, *inner);
      const Element* from = model.element(container);
      const Element* to = model.element(child);
      return kind && from != nullptr && to != nullptr && is_allowed(*kind, from->kind, to->kind) &&
             find_nesting_relationship_of_kind(model, container, child, *kind) == relationship;
    }
    case Notation::ArchiMate:
    case Notation::Raci:
      return find_nesting_relationship(model, container, child) == relationship;
    case Notation::Dmn:
    case Notation::Organigram:
      return false;
  }
  return false;
}

bool nest_inside(Document& document, std::size_t view_index, const RecordId& child, const RecordId& container,
                 Routing routing, bool snap_to_grid) {
  if (view_index >= document.diagrams.size()) return false;
  const Diagram& shown = std::as_const(document.diagrams)[view_index];
  const Node* node = shown.node(child);
  if (node == nullptr || !shown.has_node(container)) return false;
  const Rect was = node->rect;
  // The place is worked out before nesting, while the container still has its old size and
  // contents and a failure can still leave the document as it was.
  const std::optional<Point> corner =
      free_place_inside(document.model, shown, child, container, was.size(), snap_to_grid);
  if (!corner) return false;
  const bool lane = node->bpmn == BpmnShape::Lane;
  if (nest_node(routing, document, view_index, child, container, NestingKeep{})) return false;
  Diagram& view = document.diagrams[view_index];
  node = std::as_const(view).node(child);
  // nest_node also returns none when it did nothing or chose another container, so only the parent
  // shows whether the nesting took place.
  if (node == nullptr || node->parent != container) return false;
  if (!lane) {
    // Where a lane goes, its pool's lane column says.
    const float dx = corner->x - node->rect.min.x;
    // Measured from where the node lies now, after nest_node, which may have moved it.
    const float dy = corner->y - node->rect.min.y;
    if (dx != 0.0f || dy != 0.0f) {
      const std::vector<RecordId> moved = view.descendants(child);
      view.move_nodes(child, dx, dy);
      view.shift_inner_bendpoints(moved, dx, dy, document.model);
    }
  }
  if (view.notation == Notation::Erd) {
    // In an ERD the node sizes follow from the columns and the tables held, so the whole view is
    // fitted; elsewhere only the nodes that hold the child need to grow.
    fit_erd_nodes(document.model, view);
  } else {
    view.grow_parents_to_fit(child);
  }
  return true;
}

bool hidden_under(const Diagram& view, const RecordId& element, const std::optional<RecordId>& over) {
  if (!over || *over == element) return false;
  const Node* node = view.node(element);
  const Node* above = view.node(*over);
  // Deeper nesting is painted later, so the node counts as hidden only when the other is strictly
  // deeper. At equal depth the answer is false.
  if (node == nullptr || above == nullptr || !overlaps(node->rect, above->rect)) return false;
  // Of equal depth, the later node in the list is painted above; the node is the later one.
  return view.nesting_depth(*over) > view.nesting_depth(element);
}

// Moves all listed nodes that need it to the right by one common distance, with what they hold, so
// that their arrangement among themselves stays as it was. The distance is worked out completely
// before any node is touched.
void move_out_from_under(const Model& model, Diagram& view, std::span<const PutOnNode> put, bool snap_to_grid) {
  constexpr float kBesideGap = 20.0f;
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  const std::size_t n = nodes.size();
  std::vector<std::size_t> roots;  // node positions
  std::vector<char> is_root(n, 0);
  std::vector<char> taken_out(n, 0);
  for (const PutOnNode& p : put) {
    // A node taken out of its container is moved without asking whether it is hidden; the others
    // move only when the node they were put on covers them.
    if (!p.taken_out && !hidden_under(view, p.element, p.over)) continue;
    const std::optional<std::size_t> at = view.node_index.position(nodes, p.element);
    // The same element may be listed twice, but becomes a root once.
    if (at && !is_root[*at]) {
      is_root[*at] = 1;
      roots.push_back(*at);
    }
    if (at && p.taken_out) taken_out[*at] = 1;
  }
  if (roots.empty()) return;

  // The place of each node in the paint order: a node painted later lies above.
  std::vector<std::size_t> rank(n, 0);
  const std::vector<RecordId> order = view.paint_order();
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (const std::optional<std::size_t> at = view.node_index.position(nodes, order[k])) rank[*at] = k;
  }
  // What moves: the roots with every node nested in them.
  const Diagram::ChildNodes children = view.child_nodes();
  std::vector<char> moving(n, 0);
  std::vector<RecordId> moved;
  for (const std::size_t root : roots) {
    for (const RecordId& id : view.descendants(nodes[root].element, children)) {
      const std::optional<std::size_t> at = view.node_index.position(nodes, id);
      // A root may lie inside another root, so what both hold is listed once; otherwise it could
      // be shifted twice.
      if (at && !moving[*at]) {
        moving[*at] = 1;
        moved.push_back(id);
      }
    }
  }
  // Per root, the nodes painted above it that share some of its height: those it can meet on
  // its way to the right.
  struct Way {
    Rect rect;
    std::vector<std::size_t> above;
  };
  std::vector<Way> ways;
  ways.reserve(roots.size());
  for (const std::size_t root : roots) {
    Way way{nodes[root].rect, {}};
    // A node taken out of its container must not come to lie over any other node either,
    // painted below it or above: it would look as if it were in it.
    const bool every = taken_out[root] != 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Rect& o = nodes[i].rect;
      // The movement is purely horizontal, so a node sharing no height with the root can never be
      // met. Nodes that move along are left out, since their distance to the root does not change.
      if (!moving[i] && (every || rank[i] > rank[root]) && way.rect.min.y < o.max.y && o.min.y < way.rect.max.y) {
        way.above.push_back(i);
      }
    }
    ways.push_back(std::move(way));
  }
  // The distance grows past one node at a time until no root overlaps a node above it; a
  // node passed stays behind for good, so the walk ends.
  float dx = 0.0f;
  bool settled = false;
  // Each step that does not settle carries one root past one node, so there are at most roots
  // times nodes of them, plus the step that finds everything clear.
  const std::size_t limit = roots.size() * n + 1;
  for (std::size_t step = 0; !settled && step < limit; ++step) {
    settled = true;
    for (const Way& way : ways) {
      const Rect shifted{{finite_add(way.rect.min.x, dx), way.rect.min.y},
                         {finite_add(way.rect.max.x, dx), way.rect.max.y}};
      for (const std::size_t i : way.above) {
        if (!overlaps(shifted, nodes[i].rect)) continue;
        // A root at 100 to 200, off the grid, with nodes above it at 150 to 300 and 310 to 400,
        // first goes to 320, a dx of 220. There it meets the second node and goes to 420, so dx
        // ends at 320.
        const float beside = snap_coordinate(finite_add(nodes[i].rect.max.x, kBesideGap), snap_to_grid);
        const float next = beside - way.rect.min.x;
        // The distance must grow at each step. If overflow or rounding stops it from growing, the
        // function leaves the view untouched.
        if (!std::isfinite(next) || !(next > dx)) return;
        dx = next;
        settled = false;
        break;
      }
      // Once the distance has grown, all roots are tested again from the first, because one that
      // was clear may now meet another node.
      if (!settled) break;
    }
  }
  if (!settled || !(dx > 0.0f)) return;

  for (std::size_t i = 0; i < n; ++i) {
    if (!moving[i]) continue;
    Rect& r = view.nodes[i].rect;
    r.min.x = finite_add(r.min.x, dx);
    r.max.x = finite_add(r.max.x, dx);
  }
  // Bend points between moved nodes shift by the same distance, and only sideways.
  view.shift_inner_bendpoints(moved, dx, 0.0f, model);
}

void move_out_from_under(const Model& model, Diagram& view, const RecordId& element,
                         const std::optional<RecordId>& over, bool snap_to_grid) {
  const PutOnNode put{element, over};
  move_out_from_under(model, view, std::span<const PutOnNode>(&put, 1), snap_to_grid);
}

std::vector<RecordId> sorted_children(std::span<const Node> nodes, const RecordId& container) {
  struct Lane {
    float top;
    RecordId element;
  };
  std::vector<Lane> lanes;
  for (const Node& n : nodes) {
    // Only lanes that are direct children count; other nodes in the container are left out of the
    // list.
    if (n.bpmn == BpmnShape::Lane && n.parent == container) lanes.push_back({n.rect.min.y, n.element});
  }
  // Floats by their total order, so that a coordinate that is not a number still sorts.
  std::stable_sort(lanes.begin(), lanes.end(), [](const Lane& a, const Lane& b) {
    // Lanes with equal tops keep their order in the node list, because the sort is stable.
    return std::strong_order(a.top, b.top) < 0;
  });
  std::vector<RecordId> ids;
  ids.reserve(lanes.size());
  for (const Lane& lane : lanes) ids.push_back(lane.element);
  return ids;
}

// Must run before the relationships are removed, because the container is read from the node's
// parent. The result is grouped by view in rising order, which take_out_unnested relies on.
std::vector<NestedThrough> nodes_nested_through(const Document& document, std::span<const RecordId> relationships) {
  std::vector<NestedThrough> found;
  if (relationships.empty()) return found;
  const IdSet wanted(relationships.begin(), relationships.end());
  const RecordList<Diagram>& views = document.diagrams;
  for (std::size_t v = 0; v < views.size(); ++v) {
    for (const Node& node : views[v].nodes) {
      if (node.nesting && node.parent && wanted.contains(*node.nesting)) {
        found.push_back({v, PutOnNode{node.element, node.parent, true}});
      }
    }
  }
  return found;
}

// Expects the list gathered before the removal and acts on what has changed since. The text
// returned names only the first node found, with every view in which a node was freed.
std::optional<std::string> take_out_unnested(Document& document, std::span<const NestedThrough> nested,
                                             bool snap_to_grid) {
  const RecordList<Diagram>& views = std::as_const(document.diagrams);
  std::vector<std::size_t> changed;
  std::optional<PutOnNode> first;
  for (std::size_t k = 0; k < nested.size();) {
    const std::size_t v = nested[k].view;
    std::vector<PutOnNode> puts;
    // Takes in one run of entries for the same view, so that all its freed nodes move together by
    // one distance. If the entries of a view were scattered, it would be handled and named more
    // than once.
    for (; k < nested.size() && nested[k].view == v; ++k) {
      // Only those whose nesting went; a node nested elsewhere since then stays.
      const Node* node = v < views.size() ? views[v].node(nested[k].put.element) : nullptr;
      if (node != nullptr && !node->parent && views[v].has_node(*nested[k].put.over)) puts.push_back(nested[k].put);
    }
    if (puts.empty()) continue;
    move_out_from_under(document.model, document.diagrams[v], puts, snap_to_grid);
    if (!first) first = puts.front();
    // The view is named even when the freed nodes already lay clear and did not have to move,
    // since they left their container all the same.
    changed.push_back(v);
  }
  if (!first) return std::nullopt;

  const Model& model = document.model;
  const auto name_of = [&](const RecordId& id) {
    const Element* e = model.element(id);
    return std::string(shown_name(e != nullptr ? std::string_view(e->name) : std::string_view()));
  };
  return name_of(first->element) + " staat niet meer in " + name_of(*first->over) + " " +
         in_views_text(document, changed);
}

// Two views give "A" en "B" and three give "A", "B" en "C", each name in quotes. A position past
// the end of the list gives an empty name.
std::string in_views_text(const Document& document, std::span<const std::size_t> views) {
  const RecordList<Diagram>& all = document.diagrams;
  std::string text = views.size() == 1 ? "in view " : "in de views ";
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (i > 0) text += i + 1 == views.size() ? " en " : ", ";
    text += '"';
    text += views[i] < all.size() ? shown_name(all[views[i]].name) : std::string_view();
    text += '"';
  }
  return text;
}

std::optional<std::string> remove_relationship_taking_out(Document& document, const RecordId& relationship,
                                                          bool snap_to_grid) {
  // Gathered first, because after the removal the nodes no longer tell what they were nested in.
  const std::vector<NestedThrough> nested = nodes_nested_through(document, std::span(&relationship, 1));
  remove_relationship_and_normalize(document, relationship);
  return take_out_unnested(document, nested, snap_to_grid);
}

std::optional<std::string> set_raci_taking_out(Document& document, const RecordId& who, const RecordId& activity,
                                               std::optional<Raci> letter, bool snap_to_grid) {
  // Every relationship from this element to the activity is noted, whatever its kind. Nodes still
  // nested after the change are passed over by take_out_unnested.
  std::vector<RecordId> between;
  for (const Relationship& r : document.model.relationships) {
    if (r.source == who && r.target == activity) between.push_back(r.id);
  }
  const std::vector<NestedThrough> nested = nodes_nested_through(document, between);
  const Status set = set_raci(document, who, activity, letter);
  // Runs even when setting the letter failed, so that nodes freed before the failure are still
  // moved clear; the error text then takes precedence over the message about them.
  std::optional<std::string> taken = take_out_unnested(document, nested, snap_to_grid);
  if (!set) return "RACI niet gezet: " + set.error();
  return taken;
}

}  // namespace korvane
