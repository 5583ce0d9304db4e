#pragma once
// The icons of the palette entries, drawn by the same painters as the canvas. Painting only:
// no widget here.
#include "paint/colour.hpp"
#include "paint/painter.hpp"
#include "panels/palette_items.hpp"

namespace korvane {

// Paints the entry's icon into the rectangle: `colour` for its lines, `fill` for the inside
// of hollow end marks and of the AutoRelationship's box (the background behind the icon).
void paint_palette_item_icon(const PaletteItem& item, Painter& painter, const ScreenRect& rect, Rgba colour, Rgba fill);

}  // namespace korvane
