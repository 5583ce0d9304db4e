#pragma once
// The ArchiMate node (fill per element type, outline, icon, header line, name) and the two
// plain items of every view: view references and notes. All in screen units; sizes follow
// the zoom.
#include <string_view>

#include "model/types.hpp"
#include "paint/painter.hpp"
#include "paint/shape_helpers.hpp"

namespace korvane {

// Whether the ArchiMate box of the kind has rounded corners (radius 10 at zoom 1): the
// behaviour and strategy kinds, events, services and work packages.
bool archimate_box_is_rounded(ElementType kind);

// A node drawn as an ArchiMate box, in every notation for every element kind that has no
// shape of its own there. A Grouping is a dashed outline in `text_colour` with its name in
// that colour; every other kind has a grey outline and a black name.
void paint_archimate_node(Painter& painter, ElementType kind, std::string_view name, const ScreenRect& rect,
                          float zoom, Rgba text_colour, bool selected);

// How paint_archimate_node lays out and places the name (unclipped: a long name runs out of the
// box above and below).
LabelRule archimate_label(std::string_view name, const ScreenRect& rect, float zoom);

// A reference to another view: a light box with the view symbol and the view's name.
void paint_view_ref(Painter& painter, std::string_view label, const ScreenRect& rect, float zoom);

// A note: a bracket on its left side and its text.
void paint_note(Painter& painter, std::string_view text, const ScreenRect& rect, float zoom, Rgba text_colour,
                bool selected);

}  // namespace korvane
