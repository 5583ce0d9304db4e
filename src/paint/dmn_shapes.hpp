#pragma once
// The nodes of a DMN view: the outline of each DMN shape, and the whole node box with the
// decision-table symbol and the name placed by the shape's label rule.
#include <string_view>

#include "model/types.hpp"
#include "paint/painter.hpp"
#include "paint/shape_helpers.hpp"

namespace korvane {

// The outline of a DMN shape in the rectangle (screen units). `zoom` sets the Decision
// Service's corner radius and dividing line.
void paint_element_outline(Painter& painter, DmnShape shape, const ScreenRect& rect, Stroke stroke, float zoom);

// A DMN node: outline (dark grey, or the selection outline), the decision-table symbol of a
// Decision that has a table, and the name. `text_colour` serves only the Group label.
void paint_element_box(Painter& painter, DmnShape shape, std::string_view name, const ScreenRect& rect, float zoom,
                       bool selected, bool has_decision_table, Rgba text_colour);
// How paint_element_box lays out and places the name (unclipped); an annotation's has no text.
LabelRule dmn_label(DmnShape shape, std::string_view name, const ScreenRect& rect, float zoom);

}  // namespace korvane
