/*
 * Resizes the selected node, view reference or note by its corners and edits the bendpoints of a
 * hand-routed connection. selection_handles works out which handles the selection carries,
 * register_handles gives their hit boxes to the arbiter, run_handles reads the arbiter's responses
 * and changes the view, and paint_handles draws the marks. The hit keys tie the steps together: a
 * handle is registered and asked for its response under the same key. A drag lives in CanvasState
 * from frame to frame: start rectangle, summed movement and key for a corner, an index for a
 * bendpoint.
 */
#include "canvas/handles.hpp"

#include <cmath>
#include <variant>
#include <vector>

#include "canvas/pointer.hpp"
#include "paint/element_colours.hpp"
#include "paint/geometry.hpp"

namespace korvane {

namespace {

constexpr float kCornerMark = 4.0f;  // half the side of a painted corner square
constexpr float kHandleStroke = 1.5f;
constexpr float kSegmentMarkRadius = 3.2f;
constexpr float kBendpointMarkRadius = 4.8f;

ScreenRect around(Vec2 c, float half) { return {{c.x - half, c.y - half}, {c.x + half, c.y + half}}; }

Point midpoint(Point a, Point b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Segment i runs from route point i to i + 1, so it lies just before bendpoint i.
HitKey segment_key(const SelectionHandles::Route& route, std::size_t i) {
  return HitKey::segment(route.relationship, i);
}
HitKey bendpoint_key(const SelectionHandles::Route& route, std::size_t i) {
  return HitKey::bendpoint(route.relationship, i);
}

// Corners 1 and 2 are the ends of the diagonal from top right to bottom left; 0 and 3 are the ends
// of the other.
CanvasCursor corner_cursor(int corner) {
  return corner == 1 || corner == 2 ? CanvasCursor::ResizeNeSw : CanvasCursor::ResizeNwSe;
}

// The rectangle the corners belong to, for changing.
Rect* corner_rect(Diagram& view, const SelectionHandles::Corners& corners) {
  // Looks the item up again in the view that is to be changed and gives null when it is not there,
  // so the caller must check before writing.
  switch (corners.kind) {
    case HitKind::NodeCorner: {
      Node* node = view.node_mut(corners.element);
      return node == nullptr ? nullptr : &node->rect;
    }
    case HitKind::ViewRefCorner:
      return corners.index < view.view_refs.size() ? &view.view_refs[corners.index].rect : nullptr;
    case HitKind::NoteCorner:
      return corners.index < view.notes.size() ? &view.notes[corners.index].rect : nullptr;
    default:
      return nullptr;
  }
}

// The four corner handles of one rectangle: while one of them is dragged, the rectangle it
// makes (at least 40 × 30, grown to hold `contain` when given).
std::optional<Rect> corner_resize_handles(CanvasState& state, const SelectionHandles::Corners& corners,
                                          const std::optional<HeldContent>& contain, bool pool,
                                          InteractionReport& report) {
  const HitArbiter& arbiter = state.arbiter;
  std::optional<Rect> resized;
  for (int c = 0; c < 4; ++c) {
    const HitKey key = corners.key(c);
    const ItemResponse r = arbiter.response(key);
    if (r.hovered || r.dragged) report.cursor = corner_cursor(c);
    // The rectangle at the start of the drag is kept, because corners.rect is read anew from the
    // view each frame and already holds the resize so far.
    if (r.drag_started) {
      state.drag_origin = corners.rect;
      state.drag_delta = Vec2{};
      state.drag_item = key;
    }
    // The key must match the drag that was started here, so the summed movement of another item's
    // drag is not applied to this rectangle.
    if (r.dragged && state.drag_item == key) {
      // The movement comes in screen points and is summed in model units: at zoom 2, 10 points add
      // 5 units. The sum itself stays unsnapped, so small movements are not lost between frames
      // but add up until they reach the next grid step.
      state.drag_delta += r.drag_delta / state.zoom;
      const Rect base = state.drag_origin.value_or(corners.rect);
      const Point delta{state.drag_delta.x, state.drag_delta.y};
      resized = pool ? resized_pool_rect(base, c, delta, state.snap_to_grid, contain)
                     : resized_rect(base, c, delta, state.snap_to_grid, contain);
    }
    if (r.drag_stopped && state.drag_item == key) state.drag_item.reset();
  }
  return resized;
}

// The corners of the selected item: a node keeps what is nested in it and its containers grow
// to fit it; a view reference or a note is resized alone.
void run_corners(CanvasState& state, CanvasFrame& frame, const SelectionHandles::Corners& corners,
                 InteractionReport& report) {
  Diagram& view = frame.view();
  const bool node = corners.kind == HitKind::NodeCorner;
  // What is nested in the node, gathered only while a corner is dragged.
  bool dragged = false;
  // Asked before corner_resize_handles runs, because that call needs the content's bounds.
  for (int c = 0; c < 4; ++c) dragged |= state.arbiter.response(corners.key(c)).dragged;
  const Node* shown = node && view.notation == Notation::Bpmn ? view.node(corners.element) : nullptr;
  // Only a pool without a parent gets the pool rule; a nested one is resized like other nodes.
  const bool pool = shown != nullptr && shown->bpmn == BpmnShape::Pool && !shown->parent;
  std::optional<HeldContent> contain;
  if (node && dragged) {
    const Diagram::ChildNodes children = view.child_nodes();
    const std::optional<Rect> content = view.children_bounds(corners.element, children);
    const std::optional<Rect> reopened = view.reopened_children_bounds(corners.element, children);
    const bool lane = shown != nullptr && shown->bpmn == BpmnShape::Lane;
    // Without both bounds the node is held only to the smallest size.
    if (content && reopened) contain = HeldContent{*content, *reopened, lane};
  }
  const std::optional<Rect> resized = corner_resize_handles(state, corners, contain, pool, report);
  if (!resized) return;
  if (Rect* rect = corner_rect(view, corners)) {
    *rect = *resized;
    // Must follow the write above, since the containers are to fit the new rectangle. View
    // references and notes skip this.
    if (node) view.grow_parents_to_fit(corners.element);
  }
}

void run_route(CanvasState& state, CanvasFrame& frame, const SelectionHandles::Route& route, const CanvasInput& input) {
  const HitArbiter& arbiter = state.arbiter;
  const std::size_t n = route.points.size();
  std::optional<std::pair<std::size_t, Point>> insertion;
  std::optional<std::size_t> removal;
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap around for an empty route. Four
  // route points give three segments and, in the next loop, two bendpoints.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (arbiter.response(segment_key(route, i)).drag_started) {
      insertion = {i, state.snapped(midpoint(route.points[i], route.points[i + 1]))};
    }
  }
  for (std::size_t i = 0; i + 2 < n; ++i) {
    const ItemResponse r = arbiter.response(bendpoint_key(route, i));
    if (r.drag_started) state.dragged_bendpoint = i;
    if (r.double_clicked) removal = i;
  }

  Connection* connection = frame.view().connection_mut(route.relationship);
  if (connection != nullptr) {
    std::vector<Point>& bends = connection->bendpoints;
    // Inserting at the segment's index puts the new bend between the ends of that segment. With
    // one bend, segment 1 runs from it to the target and the new bend is appended at index 1,
    // which is why an index equal to the size is allowed.
    if (insertion && insertion->first <= bends.size()) {
      bends.insert(bends.begin() + static_cast<std::ptrdiff_t>(insertion->first), insertion->second);
      // The new bend becomes the dragged one, so the press that made it goes on to move it without
      // a second click.
      state.dragged_bendpoint = insertion->first;
    } else if (removal) {
      if (*removal < bends.size()) bends.erase(bends.begin() + static_cast<std::ptrdiff_t>(*removal));
      // The indices behind the erased bend have shifted, so a remembered index could now mean
      // another bend.
      state.dragged_bendpoint.reset();
    }
    // Only the press that started the bendpoint's drag moves it.
    const std::optional<HitKey> target = arbiter.press_target();
    // A segment counts as well as a bendpoint, because a bend that was just inserted is still
    // moved by the press that began on the segment.
    const bool own_press = target && target->id == route.relationship &&
                           (target->kind == HitKind::Segment || target->kind == HitKind::Bendpoint);
    const std::optional<Point> pointer = frame.pointer_in_model();
    if (!removal && own_press && state.dragged_bendpoint && *state.dragged_bendpoint < bends.size() && pointer) {
      // The bend is set to the pointer's snapped position and not moved by a difference, so no
      // error builds up over the drag.
      bends[*state.dragged_bendpoint] = state.snapped(*pointer);
    }
  }
  // Comes after the move, so that the position in the frame of the release still counts.
  if (input.button_released) state.dragged_bendpoint.reset();
}

}  // namespace

// Nodes are keyed by their element id, view references and notes by their index; every other kind
// falls to the node's key.
HitKey SelectionHandles::Corners::key(int corner) const {
  switch (kind) {
    case HitKind::ViewRefCorner:
      return HitKey::view_ref_corner(index, corner);
    case HitKind::NoteCorner:
      return HitKey::note_corner(index, corner);
    default:
      return HitKey::node_corner(element, corner);
  }
}

SelectionHandles selection_handles(const CanvasState& state, const Document& document, const Diagram& view) {
  SelectionHandles handles;
  if (!state.selection) return handles;
  // A return inside the visitor leaves only the lambda; `handles` then goes back without the part
  // that was not filled in.
  std::visit(
      [&](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, Selection::Node>) {
          if (const Node* node = view.node(item.element))
            handles.corners = SelectionHandles::Corners{HitKind::NodeCorner, item.element, 0, node->rect};
        } else if constexpr (std::is_same_v<T, Selection::ViewRef>) {
          if (item.index < view.view_refs.size())
            handles.corners =
                SelectionHandles::Corners{HitKind::ViewRefCorner, {}, item.index, view.view_refs[item.index].rect};
        } else if constexpr (std::is_same_v<T, Selection::Note>) {
          if (item.index < view.notes.size())
            handles.corners =
                SelectionHandles::Corners{HitKind::NoteCorner, {}, item.index, view.notes[item.index].rect};
        } else if constexpr (std::is_same_v<T, Selection::Connection>) {
          const Connection* connection = view.connection(item.relationship);
          const Relationship* relationship = document.model.relationship(item.relationship);
          if (connection == nullptr || relationship == nullptr || connection->routing != Routing::Manual) return;
          if (is_organigram_link(document.model, view, *relationship)) return;
          std::optional<ConnectionRoute> route = connection_route_points(document, view, item.relationship);
          // Bendpoint i must be route point i + 1.
          if (!route || route->points.size() < 2 || route->points.size() != connection->bendpoints.size() + 2) return;
          handles.route = SelectionHandles::Route{item.relationship, std::move(route->points)};
        }
      },
      state.selection->item);
  return handles;
}

Point corner_point(const Rect& r, int corner) {
  switch (corner) {
    case 0:
      return r.min;
    case 1:
      return {r.max.x, r.min.y};
    case 2:
      return {r.min.x, r.max.y};
    default:
      return r.max;
  }
}

namespace {

// `base` with the edges that meet at `corner` moved to `to`, at least the smallest size with the
// opposite edges kept, and grown to hold `contain` when given.
Rect resized_to(const Rect& base, int corner, Point to, const std::optional<HeldContent>& contain) {
  // Left and top tell which two edges move; the other two keep their place, also when the smallest
  // size is enforced.
  const bool left = corner == 0 || corner == 2;
  const bool top = corner == 0 || corner == 1;
  Rect r = base;
  (left ? r.min.x : r.max.x) = to.x;
  (top ? r.min.y : r.max.y) = to.y;
  // The moved edge is put back, not the opposite one: with a right edge at 100, a left edge
  // dragged to 80 leaves 20 and goes to 60, giving the width of 40.
  if (r.width() < kMinResizeWidth) {
    if (left) {
      r.min.x = finite_add(r.max.x, -kMinResizeWidth);
    } else {
      r.max.x = finite_add(r.min.x, kMinResizeWidth);
    }
  }
  if (r.height() < kMinResizeHeight) {
    if (top) {
      r.min.y = finite_add(r.max.y, -kMinResizeHeight);
    } else {
      r.max.y = finite_add(r.min.y, kMinResizeHeight);
    }
  }
  // Comes after the smallest size so that the content has the last word: the rectangle can only
  // become larger here.
  if (contain) {
    r = contain->lane ? rect_union(r, rect_union(contain->shown, contain->reopened))
                      : rect_holding(r, contain->shown, contain->reopened);
  }
  return r;
}

}  // namespace

Rect resized_rect(const Rect& base, int corner, Point delta, bool snap_to_grid,
                  const std::optional<HeldContent>& contain) {
  const Point from = corner_point(base, corner);
  // The corner's new position is snapped, not the movement, so a rectangle that began off the grid
  // gets its dragged corner onto it.
  const Point to = snap_point({finite_add(from.x, delta.x), finite_add(from.y, delta.y)}, snap_to_grid);
  return resized_to(base, corner, to, contain);
}

Rect resized_pool_rect(const Rect& base, int corner, Point delta, bool snap_to_grid,
                       const std::optional<HeldContent>& contain) {
  const Point from = corner_point(base, corner);
  const Point reached{finite_add(from.x, delta.x), finite_add(from.y, delta.y)};
  const bool left = corner == 0 || corner == 2;
  const bool top = corner == 0 || corner == 1;
  // A top-right drag thus puts the top edge on the file's grid, while the right edge follows the
  // user's snap setting.
  const Point to{left ? file_grid_nearest(reached.x) : snap_coordinate(reached.x, snap_to_grid),
                 top ? file_grid_nearest(reached.y) : snap_coordinate(reached.y, snap_to_grid)};
  Rect r = resized_to(base, corner, to, contain);
  // The smallest size or the content may have pushed the left or top edge off the grid: it goes
  // onto the grid outwards, the right and bottom edges staying.
  r.min.x = file_grid_floor(r.min.x);
  // Both edges are floored whatever the corner, so dragging the bottom-right corner also puts a
  // left or top edge that began off the grid onto it.
  r.min.y = file_grid_floor(r.min.y);
  return r;
}

void register_handles(HitArbiter& arbiter, const SelectionHandles& handles, const ViewTransform& transform) {
  if (handles.corners) {
    for (int c = 0; c < 4; ++c) {
      // The box is built around the point after the transform to the screen, which keeps its size
      // the same at every zoom.
      arbiter.add(handles.corners->key(c),
                  around(transform.to_screen(corner_point(handles.corners->rect, c)), kHandleReach));
    }
  }
  if (handles.route) {
    const std::vector<Point>& q = handles.route->points;
    for (std::size_t i = 0; i + 1 < q.size(); ++i) {
      arbiter.add(segment_key(*handles.route, i), around(transform.to_screen(midpoint(q[i], q[i + 1])), kHandleReach));
    }
    for (std::size_t i = 0; i + 2 < q.size(); ++i) {
      arbiter.add(bendpoint_key(*handles.route, i), around(transform.to_screen(q[i + 1]), kHandleReach));
    }
  }
}

void run_handles(CanvasState& state, CanvasFrame& frame, const CanvasInput& input, InteractionReport& report) {
  // The handles hold copies of the rectangle and the route points, so the steps below can change
  // the view while they read them.
  const SelectionHandles handles = selection_handles(state, frame.document(), frame.view());
  if (handles.corners) run_corners(state, frame, *handles.corners, report);
  if (handles.route) {
    run_route(state, frame, *handles.route, input);
  } else if (input.button_released) {
    // Without a route run_route does not run, so the release has to end the bendpoint drag here;
    // otherwise the old index would still be set when a route is shown again.
    state.dragged_bendpoint.reset();
  }
}

namespace {

// The marks of one kind that a call paints: those that reach the clip, one to a pixel of it. A
// long route that doubles back over itself puts many marks on one pixel, and one mark there looks
// as all of them; a route of a million bends would otherwise paint two million marks a frame.
class MarkPixels {
 public:
  MarkPixels(const ScreenRect& clip, float reach) : clip_(clip), reach_(reach) {
    const float width = clip.width(), height = clip.height();
    // An empty clip, a size that is not a number or a very large clip leaves marked_ empty. paints
    // then lets through every mark that reaches the clip, without thinning them out.
    if (!(width > 0.0f) || !(height > 0.0f) || width * height > kMostPixels) return;
    columns_ = static_cast<std::size_t>(std::ceil(width));
    // One flag for each pixel, row by row; rounding up gives a partly covered last column or row
    // its own flags.
    marked_.assign(columns_ * static_cast<std::size_t>(std::ceil(height)), false);
  }

  // Whether a mark centred at `at` is painted.
  bool paints(Vec2 at) {
    // The reach is included so that a mark whose centre lies just outside the clip is still
    // painted where it sticks in.
    if (!clip_.intersects(around(at, reach_))) return false;
    // A centre outside the clip has no pixel of its own, so such marks are not thinned out.
    if (marked_.empty() || !clip_.contains(at)) return true;
    const auto column = static_cast<std::size_t>(at.x - clip_.min.x);
    // With a clip 800 wide that starts at (100, 50), a mark at (102.6, 51.2) is in column 2 of row
    // 1 and gets flag 802.
    const std::size_t pixel = static_cast<std::size_t>(at.y - clip_.min.y) * columns_ + column;
    // A centre exactly on the right edge can give a column equal to columns_, which would
    // otherwise be taken for the first pixel of the next row.
    if (column >= columns_ || pixel >= marked_.size()) return true;
    if (marked_[pixel]) return false;
    marked_[pixel] = true;
    return true;
  }

 private:
  // The area of 4096 × 4096 pixels, which bounds the memory the flags take.
  static constexpr float kMostPixels = 16.0f * 1024 * 1024;
  ScreenRect clip_;
  float reach_;
  std::size_t columns_ = 0;
  std::vector<bool> marked_;
};

}  // namespace

void paint_handles(Painter& painter, const SelectionHandles& handles, const ViewTransform& transform,
                   Rgba background) {
  const Stroke stroke{kHandleStroke, kSelectionBlue};
  if (handles.corners) {
    for (int c = 0; c < 4; ++c) {
      const Vec2 at = transform.to_screen(corner_point(handles.corners->rect, c));
      // The painted square is 8 points wide, smaller than the 12 points in which the handle takes
      // presses.
      painter.rect(around(at, kCornerMark), background, stroke, StrokePlacement::Centred);
    }
  }
  if (handles.route) {
    const std::vector<Point>& q = handles.route->points;
    // The reach counts the stroke as well, since these circles are outlined; the bendpoint circles
    // below have no stroke and reach only their radius.
    MarkPixels segments(painter.clip(), kSegmentMarkRadius + kHandleStroke);
    for (std::size_t i = 0; i + 1 < q.size(); ++i) {
      const Vec2 at = transform.to_screen(midpoint(q[i], q[i + 1]));
      if (segments.paints(at)) painter.circle(at, kSegmentMarkRadius, background, stroke);
    }
    // A set of its own, so that a segment mark on the same pixel does not suppress a bendpoint;
    // painted second, the bendpoints lie on top.
    MarkPixels bends(painter.clip(), kBendpointMarkRadius);
    for (std::size_t i = 0; i + 2 < q.size(); ++i) {
      const Vec2 at = transform.to_screen(q[i + 1]);
      if (bends.paints(at)) painter.circle(at, kBendpointMarkRadius, kSelectionBlue);
    }
  }
}

}  // namespace korvane
