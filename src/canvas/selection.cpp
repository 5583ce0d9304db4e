/*
 * Works out what is selected on the canvas, brings it into sight, removes it from a view and finds
 * the connection under a point. The selection lives in two places of the canvas state: selection
 * holds one item of any kind, selected_nodes holds a list of nodes, and a node may be in both.
 * selection_set joins them into one value, while select_all and select_and_reveal write them so
 * that a lone item goes to selection and several nodes go to the list. Notes and view references
 * are known by their index in the view, so indices are checked against the lists before use.
 */
#include "canvas/selection.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "notations/org_tree.hpp"
#include "paint/geometry.hpp"
#include "paint/node_outline.hpp"

namespace korvane {

namespace {

bool listed(std::span<const RecordId> ids, const RecordId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Grows a rectangle that starts inverted (+inf, -inf) by another one, coordinates that are
// not numbers left out.
void widen(Rect& bounds, const Rect& r) {
  bounds.min.x = min_ignoring_nan(bounds.min.x, r.min.x);
  bounds.min.y = min_ignoring_nan(bounds.min.y, r.min.y);
  bounds.max.x = max_ignoring_nan(bounds.max.x, r.max.x);
  bounds.max.y = max_ignoring_nan(bounds.max.y, r.max.y);
}

}  // namespace

// The single selected node is added only when the list lacks it, so it isn't counted twice. A
// selected connection adds nothing, as the set has no place for it.
SelectionSet selection_set(const CanvasState& state) {
  SelectionSet set;
  set.nodes = state.selected_nodes;
  if (!state.selection) return set;
  std::visit(
      [&](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, Selection::Node>) {
          if (!listed(set.nodes, item.element)) set.nodes.push_back(item.element);
        } else if constexpr (std::is_same_v<T, Selection::Note>) {
          set.notes.push_back(item.index);
        } else if constexpr (std::is_same_v<T, Selection::ViewRef>) {
          set.view_refs.push_back(item.index);
        }
      },
      state.selection->item);
  return set;
}

bool is_node_selected(const CanvasState& state, const RecordId& element) {
  return (state.selection && state.selection->is_node(element)) || listed(state.selected_nodes, element);
}

// Keeps the members that have no other member above them, in the order given. If A holds B and B
// holds C, selecting A and C gives only A: the walk from C passes B, which is not a member, and
// stops at A. Ids without a node in the view are dropped.
std::vector<RecordId> top_selected_nodes(const Diagram& view, std::span<const RecordId> selected) {
  std::vector<RecordId> top;
  if (selected.empty()) return top;
  const IdSet members(selected.begin(), selected.end());
  IdSet taken;
  top.reserve(selected.size());
  // A walk up from each member; it takes at most as many steps as the view has nodes, so a
  // cycle of parents ends it.
  const std::size_t limit = view.nodes.size();
  for (const RecordId& element : selected) {
    const Node* node = view.node(element);
    if (node == nullptr) continue;
    bool nested_in_member = false;
    std::size_t steps = 0;
    for (const Node* up = node; up->parent && steps < limit; ++steps) {
      // The test against the element itself keeps a cycle of parents from making a node count as
      // nested in itself.
      if (*up->parent != element && members.contains(*up->parent)) {
        nested_in_member = true;
        break;
      }
      up = view.node(*up->parent);
      if (up == nullptr) break;
    }
    // An id listed twice is taken once.
    if (!nested_in_member && taken.insert(element).second) top.push_back(element);
  }
  return top;
}

// Edges that only touch count as overlap: a rectangle ending at x = 10 meets one starting at x =
// 10. A coordinate that is not a number makes the result false.
bool rects_overlap(const Rect& a, const Rect& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

std::vector<RecordId> nodes_touching_rect(const Diagram& view, const Rect& area) {
  std::vector<RecordId> found;
  for (const Node& node : view.nodes) {
    if (rects_overlap(node.rect, area)) found.push_back(node.element);
  }
  return found;
}

// Items no longer in the view are skipped; when none is left there are no bounds, rather than the
// inverted start rectangle.
std::optional<Rect> selection_bounds(const SelectionSet& set, const Diagram& view) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Rect bounds{{inf, inf}, {-inf, -inf}};
  bool any = false;
  for (const RecordId& element : set.nodes) {
    if (const Node* node = view.node(element)) {
      widen(bounds, node->rect);
      any = true;
    }
  }
  for (std::size_t i : set.notes) {
    if (i < view.notes.size()) {
      widen(bounds, view.notes[i].rect);
      any = true;
    }
  }
  for (std::size_t i : set.view_refs) {
    if (i < view.view_refs.size()) {
      widen(bounds, view.view_refs[i].rect);
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return bounds;
}

void select_all(CanvasState& state, const Diagram& view) {
  state.rename.reset();
  std::vector<RecordId> all = view.paint_order();
  // An empty view takes the other branch and ends with nothing selected.
  if (all.size() == 1) {
    state.selection = Selection::node(all.front());
    state.selected_nodes.clear();
  } else {
    state.selection.reset();
    state.selected_nodes = std::move(all);
  }
}

void select_and_reveal(CanvasState& state, const SelectionSet& set, const Diagram& view, Reveal reveal,
                       const ScreenRect& covering) {
  state.rename.reset();
  state.tool = Tool::select();
  const std::size_t nodes = set.nodes.size(), notes = set.notes.size(), refs = set.view_refs.size();
  if (nodes == 1 && notes == 0 && refs == 0) {
    state.selection = Selection::node(set.nodes.front());
    state.selected_nodes.clear();
  } else if (nodes == 0 && notes == 1 && refs == 0) {
    state.selection = Selection::note(set.notes.front());
    state.selected_nodes.clear();
  } else if (nodes == 0 && notes == 0 && refs == 1) {
    state.selection = Selection::view_ref(set.view_refs.front());
    state.selected_nodes.clear();
  } else {
    // A mixed set leaves only its nodes selected, since the state can't hold several notes or view
    // references.
    state.selection.reset();
    state.selected_nodes = set.nodes;
  }

  // The bounds come from the set passed in, not from the state, so the notes and view references
  // of a mixed set still count for what is shown.
  const std::optional<Rect> bounds = selection_bounds(set, view);
  if (!bounds) return;
  if (reveal == Reveal::WhenHidden) {
    const ScreenRect& canvas = state.canvas_rect;
    // The canvas corners are brought into model coordinates, where the bounds are, so pan and zoom
    // are accounted for.
    const Point visible_min = to_model(canvas.min, state.view_transform());
    const Point visible_max = to_model(canvas.max, state.view_transform());
    const bool inside = visible_min.x <= bounds->min.x && bounds->max.x <= visible_max.x &&
                        visible_min.y <= bounds->min.y && bounds->max.y <= visible_max.y;
    if (inside) return;
  }
  centre_canvas_on(state, *bounds, covering);
}

// Picks the largest of the four strips left, right, above and below the covered part; the side
// strips have the full height, the others the full width. With a canvas of 1000 by 600 covered
// from x = 700 to the right edge, the left strip of 700 by 600 is the only one with any area. When
// the canvas is covered whole, no strip is left and the full canvas is returned.
ScreenRect canvas_part_beside(const ScreenRect& canvas, const ScreenRect& covering) {
  const ScreenRect overlap = canvas.intersection(covering);
  // Written as a negated comparison so that a size that is not a number also counts as no overlap.
  if (!(overlap.width() > 0.0f) || !(overlap.height() > 0.0f)) return canvas;
  const std::array<ScreenRect, 4> strips = {
      ScreenRect{canvas.min, {overlap.min.x, canvas.max.y}},
      ScreenRect{{overlap.max.x, canvas.min.y}, canvas.max},
      ScreenRect{canvas.min, {canvas.max.x, overlap.min.y}},
      ScreenRect{{canvas.min.x, overlap.max.y}, canvas.max},
  };
  std::optional<ScreenRect> best;
  float best_area = 0.0f;
  for (const ScreenRect& strip : strips) {
    const float area = strip.width() * strip.height();
    if (strip.width() > 0.0f && strip.height() > 0.0f && area > best_area) {
      best = strip;
      best_area = area;
    }
  }
  return best.value_or(canvas);
}

void centre_canvas_on(CanvasState& state, const Rect& area, const ScreenRect& covering) {
  const ScreenRect& canvas = state.canvas_rect;
  if (!(canvas.width() > 0.0f) || !(canvas.height() > 0.0f)) return;
  const Vec2 centre{(area.min.x + area.max.x) * 0.5f, (area.min.y + area.max.y) * 0.5f};
  const ScreenRect free = canvas_part_beside(canvas, covering);
  const Vec2 target = free == canvas ? canvas.size() * 0.5f : free.centre() - canvas.min;
  // Pan is measured in screen units from the canvas corner, which is why the target has canvas.min
  // taken off. For an uncovered canvas of 800 by 600 at zoom 2 and an area centred on (100, 50),
  // pan is (400, 300) - (200, 100) = (200, 200).
  const Vec2 pan = target - centre * state.zoom;
  // A pan that is not finite is dropped and the old one stays.
  if (is_finite(pan)) state.pan = pan;
}

void remove_selection_from_view(CanvasState& state, Document& document, std::size_t view_index,
                                std::span<const RecordId> keep) {
  if (view_index >= document.diagrams.size()) return;
  Model& model = document.model;
  Diagram& view = document.diagrams[view_index];
  // Both selection fields are emptied as they are read, so the state keeps no ids or indices of
  // what is removed here.
  view.remove_node_subtrees(std::exchange(state.selected_nodes, {}));
  if (const std::optional<Selection> selection = std::exchange(state.selection, std::nullopt)) {
    std::visit(
        [&](const auto& item) {
          using T = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<T, Selection::Node>) {
            view.remove_node_subtree(item.element);
          } else if constexpr (std::is_same_v<T, Selection::Connection>) {
            const Relationship* link = model.relationship(item.relationship);
            // This case goes through the document because the link carries the tree's structure;
            // other connections are only taken out of the view.
            if (link != nullptr && is_organigram_link(model, view, *link)) {
              // The link is the unit's place in the tree: taking it away detaches the unit.
              const RecordId unit = link->target;
              const Status detached =
                  reparent_org_unit(document, view, unit, std::nullopt, NestingKeep{keep});
              if (detached) {
                arrange_org_tree(model, view);
              } else {
                // When the detaching is refused, the layout is not rearranged and the reason
                // becomes the status.
                state.status = detached.error();
              }
            } else {
              view.remove_connection(item.relationship);
            }
          } else if constexpr (std::is_same_v<T, Selection::ViewRef>) {
            if (item.index < view.view_refs.size())
              view.view_refs.erase(view.view_refs.begin() + static_cast<std::ptrdiff_t>(item.index));
          } else if constexpr (std::is_same_v<T, Selection::Note>) {
            if (item.index < view.notes.size())
              view.notes.erase(view.notes.begin() + static_cast<std::ptrdiff_t>(item.index));
          }
        },
        selection->item);
  }
  // Comes last, so that it sees the view after the removals from both the node list and the single
  // selection.
  view.drop_dangling_connections(model);
}

namespace {

// The model area a pick at `point` must meet: the point grown by the tolerance and by what the
// rounding of a route may add (much less than a thousandth of its coordinates); none where that
// is not a finite area.
std::optional<Rect> pick_area(Point point, float tolerance) {
  // For the point (1000, 500) and tolerance 6 the reach is 6 + 0.001 * 1501 = 7.501.
  const float reach = tolerance + 1e-3f * (1.0f + std::fabs(point.x) + std::fabs(point.y));
  const Rect area{{point.x - reach, point.y - reach}, {point.x + reach, point.y + reach}};
  if (!(tolerance >= 0.0f) || !std::isfinite(area.min.x) || !std::isfinite(area.min.y) || !std::isfinite(area.max.x) ||
      !std::isfinite(area.max.y)) {
    return std::nullopt;
  }
  return area;
}

}  // namespace

// Returns the last connection in list order whose route passes within the tolerance, which is the
// one painted on top and not necessarily the nearest. Point and tolerance are in model units. The
// sight only narrows the candidates; the hit test is the same with or without it.
std::optional<RecordId> connection_at(const Document& document, const Diagram& view, Point point, float tolerance,
                                      const std::optional<RecordId>& on_node, ViewSight* sight) {
  if (view.connections.empty()) return std::nullopt;
  // The node's own connections are left out where the point lies on the node as drawn.
  std::optional<RecordId> own;
  if (on_node) {
    const Node* node = view.node(*on_node);
    if (node != nullptr && outline_contains(node_outline(document.model, view, *node), point)) own = on_node;
  }
  // The cheap exclusions come first, because working out a route is needed only for connections
  // that can still be picked.
  const auto hits = [&](const RecordId& relationship, const IdSet& nestings) {
    if (nestings.contains(relationship)) return false;
    if (own) {
      const Relationship* r = document.model.relationship(relationship);
      if (r != nullptr && (r->source == *own || r->target == *own)) return false;
    }
    const std::optional<ConnectionRoute> route = connection_route_points(document, view, relationship);
    if (!route || route->points.size() < 2) return false;
    // The comparison is strict, so a tolerance of zero picks nothing.
    return distance_to_polyline(point, route->points) < tolerance;
  };
  // A route runs within the bounds the sight keeps of its connection, so only the connections
  // whose bounds come near the point can be hit; they come in list order, as the painter draws
  // them.
  const std::optional<Rect> area = sight != nullptr ? pick_area(point, tolerance) : std::nullopt;
  if (area) {
    std::vector<std::uint32_t> near;
    sight->connections_meeting(*area, near);
    // Walked from the back, so the connection drawn last is tried first; this relies on the
    // indices being in list order.
    for (std::size_t k = near.size(); k-- > 0;) {
      const RecordId& relationship = view.connections[near[k]].relationship;
      if (hits(relationship, sight->nesting_relationships())) return relationship;
    }
    return std::nullopt;
  }
  // Reached without a sight, or when the pick area is not finite: every connection is then a
  // candidate. The nesting set is built once, outside the loop.
  const IdSet nestings = view.nesting_relationships();
  for (std::size_t k = view.connections.size(); k-- > 0;) {
    const RecordId& relationship = view.connections[k].relationship;
    if (hits(relationship, nestings)) return relationship;
  }
  return std::nullopt;
}

}  // namespace korvane
