#pragma once
// The canvas tools within one frame: a click with a placing tool places its element there
// (the tool goes back to Select afterwards unless bulk mode is on; PlaceExisting always goes
// back), the release of a connector drag hands over to the connector operations, and while a
// connector drag is under way a dashed line runs from the source to the pointer, green over
// a node the tool could join to the source and red over any other, with every node of the
// view outlined in the colour it would give.
#include <optional>

#include "canvas/canvas_frame.hpp"
#include "canvas/canvas_state.hpp"
#include "paint/painter.hpp"

namespace korvane {

// The placing tool's operation at `point` (model units); nothing for the other tools.
void place_with_tool(CanvasState& state, CanvasFrame& frame, Point point);

// The end of a connector drag: when a pointer button went up with a connector tool and a
// source set, the source is cleared and, over a node (the source itself counts), the
// connector's operation runs from the source to it. Nothing is made over empty canvas, nor
// when the pointer is not over the canvas (over another pane, the nodes beneath it are
// hidden).
void finish_connector_release(CanvasState& state, CanvasFrame& frame, bool button_released, bool over_canvas);

// Line colours of the connector preview.
inline constexpr Rgba kPreviewNone{160, 160, 160, 255};
inline constexpr Rgba kPreviewRefused{255, 0, 0, 255};
inline constexpr Rgba kPreviewAccepted{0, 255, 0, 255};
// Outlines of the nodes while a connector is dragged: softer forms of the same two colours.
inline constexpr Rgba kTargetAccepted{0, 170, 0, 200};
inline constexpr Rgba kTargetRefused{220, 0, 0, 90};

// The colour of the preview line with the pointer at `pointer` (model units).
Rgba connector_preview_colour(const CanvasState& state, const Document& document, const Diagram& view,
                              Point pointer);

// The connector preview, painted after the view: nothing unless a source is set, the pointer
// known and the source shown. The line is grey while the pointer is not over the canvas, where
// a release makes nothing.
void paint_connector_preview(Painter& painter, const CanvasState& state, CanvasFrame& frame, bool over_canvas);

}  // namespace korvane
