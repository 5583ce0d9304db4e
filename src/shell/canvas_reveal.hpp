#pragma once
// Bringing an element or relationship into sight on the canvas, for the analysis windows and
// the search bar: select it and centre the canvas on it at the current zoom. Centring needs
// the canvas area of the last frame; before the canvas was ever laid out (an empty area) the
// selection changes and nothing pans.
#include "canvas/canvas_state.hpp"
#include "model/diagram.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"

namespace korvane {

// Pans so that the model point lies at the centre of the last frame's canvas area:
// pan = area size / 2 − zoom × point. Nothing while the area has no width or height, or for a
// point that gives no finite pan. Unlike the canvas's `select_and_reveal`, it centres also what
// is in sight already: the analyses always bring their subject to the middle.
void centre_canvas_on(CanvasState& canvas, Point model_point);

// The element's node becomes the single selection (the multi-selection emptied); when `view`
// shows it, the canvas centres on the node's centre. `view` may be null.
void select_node_and_centre(CanvasState& canvas, const Diagram* view, const RecordId& element);

}  // namespace korvane
