#pragma once
// BPMN shapes: the node painter of a BPMN view, the palette symbol of every shape and the
// markers both of them use.
#include <string_view>

#include "model/types.hpp"
#include "paint/painter.hpp"
#include "paint/shape_helpers.hpp"

namespace korvane {

// A node of a BPMN view drawn as its shape, with its name inside, below or along the band
// as the shape asks. Outlines scale with the zoom clamped to 0.5..2; `text_colour` colours
// the labels that sit outside their shape and the group label.
void paint_bpmn_node(Painter& painter, BpmnShape shape, std::string_view name, const ScreenRect& rect, float zoom,
                     Rgba text_colour, bool selected);

// How paint_bpmn_node lays out and places the name: inside an activity, below an event, a
// gateway or a data shape, along the band of a pool or lane, at the top of a group; an
// annotation's has no text. None of them is clipped to the shape.
LabelRule bpmn_label(BpmnShape shape, std::string_view name, const ScreenRect& rect, float zoom);

// The palette symbol of a shape, centred in the rectangle in the proportions of the shape's
// default size. `colour` is used only by Group and Annotation.
void paint_bpmn_shape(Painter& painter, BpmnShape shape, const ScreenRect& rect, Rgba colour);

// Task markers filling the rectangle; nothing is filled.
void paint_user_marker(Painter& painter, const ScreenRect& rect, Stroke stroke);
void paint_manual_task_marker(Painter& painter, const ScreenRect& rect, Stroke stroke);
void paint_service_task_marker(Painter& painter, const ScreenRect& rect, Stroke stroke);
// The mark inside a gateway's diamond (a cross, a plus or a ring) around `centre`, reaching
// `reach` to each side; nothing for other shapes.
void paint_gateway_marker(Painter& painter, BpmnShape shape, Vec2 centre, Vec2 reach, Stroke stroke);

}  // namespace korvane
