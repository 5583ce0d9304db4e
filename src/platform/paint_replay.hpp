#pragma once
// Replays a display list into the UI toolkit's draw list: the screen form of a drawing.
#include <cstddef>

struct ImDrawList;
struct ImFont;

namespace korvane {

class DisplayList;

// Draws shapes [first, last) of the list (clamped to its size) into the draw list, within
// the draw list's current clip rectangle; texts are drawn with `font`, line by line, at
// their own sizes. Shapes with coordinates that are not finite numbers are left out.
// Large lists need ImGuiBackendFlags_RendererHasVtxOffset (more than 65,535 vertices).
void replay_display_list(const DisplayList& list, std::size_t first, std::size_t last, ImDrawList& draw_list,
                         ImFont& font);
void replay_display_list(const DisplayList& list, ImDrawList& draw_list, ImFont& font);

}  // namespace korvane
