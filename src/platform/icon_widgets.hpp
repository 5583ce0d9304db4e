#pragma once
// Icon widgets for the rows of panels and windows: a 16 × 16 point item (hover only) with an
// icon painted into it, inset by 1 on every side, in the current text colour.
#include <functional>

#include "model/types.hpp"
#include "paint/colour.hpp"
#include "paint/painter.hpp"
#include "paint/vec2.hpp"

struct ImDrawList;

namespace korvane {

// Side of an icon widget in points.
inline constexpr float kIconWidgetSize = 16.0f;

// Paints a symbol into the given rectangle in the given colour.
using IconPaint = std::function<void(Painter&, const ScreenRect&, Rgba)>;

// The colour texts are drawn in now: the pushed override or the style's, with the style's alpha.
Rgba current_text_colour();

// Paints `paint` into the rectangle (no item is added), in `colour`, on the draw list of the
// current window or on `target`.
void paint_icon(const IconPaint& paint, const ScreenRect& rect, Rgba colour, ImDrawList* target = nullptr);

// Allocates the 16 × 16 item and paints `paint` into it, inset by 1, in the current text
// colour (the pushed override when there is one, else the style's text colour).
void icon_widget(const IconPaint& paint);

// The element type icon as a widget.
void element_icon_widget(ElementType kind);
// The view symbol as a widget.
void view_icon_widget();

}  // namespace korvane
