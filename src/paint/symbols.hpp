#pragma once
// Small symbols beside the element icons: the view symbol (a small television set) of view
// references and the views panel, the folder of the views panel, and the tool symbols of
// the DMN and organigram sections of the tools palette. They only add shapes to a painter.
// The open and filled arrowheads they share with the connection painters are
// paint_open_arrowhead and paint_filled_arrowhead in paint/connections.hpp.
#include <cstdint>

#include "model/types.hpp"
#include "paint/colour.hpp"
#include "paint/painter.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// The view symbol: cabinet, screen, two knobs, antenna and legs, lines of
// max(side / 12, 0.8) in the colour, no fill.
void paint_view_icon(Painter& painter, const ScreenRect& rect, Rgba colour);

// A folder outline; an open folder also shows the line of its front flap.
void paint_folder_icon(Painter& painter, const ScreenRect& rect, Rgba colour, bool open);

// The palette symbol of a DMN shape: the shape's outline in the proportions of its default
// node size, centred in the rectangle, in dark grey; a Group or an Annotation spans the
// rectangle's width and is drawn in the given colour.
void paint_palette_element(Painter& painter, DmnShape shape, const ScreenRect& rect, Rgba colour);

// The palette symbol of a DMN requirement tool, a diagonal line with the requirement's
// marker: 0 information (filled arrowhead; also every value above 3), 1 knowledge (dashed,
// open arrowhead), 2 authority (dashed, dot), 3 dotted without marker.
void paint_connector_tool_icon(Painter& painter, std::uint8_t requirement, const ScreenRect& rect, Rgba colour);

// The palette symbol of the organigram link tool: a small tree of three boxes.
void paint_org_icon(Painter& painter, const ScreenRect& rect, Rgba colour);

// The palette symbol of an organigram department (false) or function (true): a box in the
// proportions and colours of that node.
void paint_org_node_symbol(Painter& painter, bool function, const ScreenRect& rect);

}  // namespace korvane
