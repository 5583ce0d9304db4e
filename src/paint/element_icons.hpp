#pragma once
// The line icon of every element type in the ArchiMate manner (a battery for a Resource,
// stairs for a Capability, an arrow for a Process, a stick figure for a Business Actor...),
// drawn in one colour into any rectangle. Used in the corner of ArchiMate nodes, in
// organigram departments, on the tools palette and in the rows of the panels and windows.
#include "model/types.hpp"
#include "paint/colour.hpp"
#include "paint/painter.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// Adds the icon of `kind` to the painter, drawn into `rect`. Positions scale with the
// rectangle's width and height separately; radii, circle sizes and dash lengths scale with
// the smaller side (the width when the height is not a number), so round shapes stay round
// in a rectangle that is not square. Lines are max(side / 12, 0.8) wide; a fully
// transparent black colour gives the open and closed polylines width 0.
void paint_element_icon(Painter& painter, ElementType kind, const ScreenRect& rect, Rgba colour);

}  // namespace korvane
