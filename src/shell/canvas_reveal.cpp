/*
 * Turns a model point or an element's node into a pan of the canvas, with the selection written
 * first, so that it holds even when no pan follows.
 */
#include "shell/canvas_reveal.hpp"

namespace korvane {

void centre_canvas_on(CanvasState& canvas, Point model_point) {
  const ScreenRect& area = canvas.canvas_rect;
  const float width = area.max.x - area.min.x;
  const float height = area.max.y - area.min.y;
  if (!(width > 0.0f) || !(height > 0.0f)) return;
  // At zoom 2 in an 800 wide area, x = 100 gives pan 400 − 200 = 200.
  const Vec2 pan{width / 2.0f - canvas.zoom * model_point.x, height / 2.0f - canvas.zoom * model_point.y};
  if (is_finite(pan)) canvas.pan = pan;
}

void select_node_and_centre(CanvasState& canvas, const Diagram* view, const RecordId& element) {
  canvas.selection = Selection::node(element);
  canvas.selected_nodes.clear();
  if (view == nullptr) return;
  if (const Node* node = view->node(element)) {
    const Rect& r = node->rect;
    centre_canvas_on(canvas, Point{(r.min.x + r.max.x) / 2.0f, (r.min.y + r.max.y) / 2.0f});
  }
}

}  // namespace korvane
