#pragma once
// The floating editors of the canvas, run after the view is painted: the relationship choice
// popup of the automatic connector tool, the node name editor with its merge suggestions, and
// the editor of the name of a view shown by a view reference; a merge that the name editor
// decided is carried out after both editors. Toolkit side; the decisions are those of
// canvas/rename_merge.hpp and canvas/connecting.hpp.
#include "canvas/canvas_frame.hpp"
#include "canvas/canvas_state.hpp"
#include "paint/painter.hpp"

namespace korvane {

// Runs the open popup and editors of this frame in their order.
void run_canvas_editors(CanvasState& state, CanvasFrame& frame);

// The dashed line of an open choice popup between the centres of its two nodes.
void paint_choice_line(Painter& painter, const CanvasState& state, CanvasFrame& frame);

// The screen position and field width of an editor over an item's screen rectangle: the
// item's left edge, 12 above its vertical centre, and the item's width but at least 200.
struct EditorPlacement {
  Vec2 position;
  float width = 0;
};
EditorPlacement editor_placement(const ScreenRect& item);
// The same for an item of the canvas `canvas` (screen points): over the part of the item in
// sight, and moved into the canvas where the item reaches beyond it, so that the field is seen
// whole.
EditorPlacement editor_placement(const ScreenRect& item, const ScreenRect& canvas);

}  // namespace korvane
