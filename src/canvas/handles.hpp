#pragma once
// The handles of the selected item: four corner handles that resize a node, a view
// reference or a note, and on a connection routed by hand, handles that insert, move and
// remove its bendpoints. They lie on top of everything else on the canvas and act whatever
// the tool.
#include <cstddef>
#include <optional>
#include <vector>

#include "canvas/arbiter.hpp"
#include "canvas/canvas_frame.hpp"
#include "canvas/canvas_state.hpp"
#include "paint/painter.hpp"

namespace korvane {

struct CanvasInput;
struct InteractionReport;

// Smallest size a corner drag leaves, model units.
inline constexpr float kMinResizeWidth = 40.0f;
inline constexpr float kMinResizeHeight = 30.0f;
// A corner, segment or bendpoint handle takes presses within this many screen points of its
// centre on both axes, at every zoom.
inline constexpr float kHandleReach = 6.0f;

// The handles the selected item carries now.
struct SelectionHandles {
  // A node, view reference or note: its model rectangle and what its corners are keyed by.
  struct Corners {
    HitKind kind = HitKind::NodeCorner;
    RecordId element;       // of a node
    std::size_t index = 0;  // of a view reference or note
    Rect rect;
    HitKey key(int corner) const;
  };
  // A connection routed by hand: its route from source to target through every bendpoint,
  // so that route point i + 1 is bendpoint i.
  struct Route {
    RecordId relationship;
    std::vector<Point> points;
  };
  std::optional<Corners> corners;
  std::optional<Route> route;
};

// Corner handles for a selected node the view shows, or view reference or note at a valid
// index; route handles for a selected connection with Manual routing whose route is made of
// its bendpoints (never for the tree route of an organigram link).
SelectionHandles selection_handles(const CanvasState& state, const Document& document, const Diagram& view);

// The corner's model position: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
Point corner_point(const Rect& r, int corner);

// What a resized node must cover: the area its content needs (children_bounds) and the same as
// a saved file opened again gives the content back (reopened_children_bounds); whether the node
// is a BPMN lane, whose place and size the pool and lane layout gives.
struct HeldContent {
  Rect shown;
  Rect reopened;
  bool lane = false;
};

// `base` with the edges that meet at `corner` moved by `delta` (that corner's new position
// passed through the snap rule), at least kMinResizeWidth × kMinResizeHeight with the
// opposite edges kept, and grown to hold `contain` when given, on screen and as the file gives
// the node and its content back (rect_holding): an edge the content holds back goes onto the
// file's grid outwards, so that the node reopens as shown. A lane is grown to hold both as
// they are.
Rect resized_rect(const Rect& base, int corner, Point delta, bool snap_to_grid,
                  const std::optional<HeldContent>& contain);
// The same for a top-level pool of a BPMN view, which the pool pass keeps where the model file
// keeps it exactly: a left or top edge the corner moves goes onto the file's grid whatever the
// snapping (a right or bottom edge by the snap rule), and one that the smallest size or
// `contain` moved off that grid goes onto it outwards. Worked out from the drag's start, like
// resized_rect, so that it never creeps over the drag's frames.
Rect resized_pool_rect(const Rect& base, int corner, Point delta, bool snap_to_grid,
                       const std::optional<HeldContent>& contain);

// Registers the handles' hit shapes: the four corners, or each segment's midpoint and then
// each bendpoint.
void register_handles(HitArbiter& arbiter, const SelectionHandles& handles, const ViewTransform& transform);

// The handles' step of a frame: corner drags resize the item (a node no smaller than what
// is nested in it, its containers growing around it); a drag started on a segment inserts
// a bendpoint there, one started on a bendpoint moves it, a double click on a bendpoint
// removes it; a dragged bendpoint follows the pointer until a button is released.
void run_handles(CanvasState& state, CanvasFrame& frame, const CanvasInput& input, InteractionReport& report);

// Paints the handles of the selected item after the view: squares at the corners, hollow
// circles at the segment midpoints and filled circles at the bendpoints.
void paint_handles(Painter& painter, const SelectionHandles& handles, const ViewTransform& transform,
                   Rgba background);

}  // namespace korvane
