#pragma once
// The bounding box of the vertices that a drawing added to an ImGui draw list, for tests of
// what the replay and the icon widgets draw.
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace korvane::testing {

struct VertexBounds {
  ImVec2 min{INFINITY, INFINITY};
  ImVec2 max{-INFINITY, -INFINITY};
  int count = 0;
  bool finite = true;  // no vertex has a coordinate that is not a finite number
};

// The vertices of `draw_list` from index `first` on.
inline VertexBounds vertex_bounds(const ImDrawList& draw_list, int first) {
  VertexBounds b;
  for (int i = first; i < draw_list.VtxBuffer.Size; ++i) {
    const ImVec2 p = draw_list.VtxBuffer[i].pos;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) b.finite = false;
    b.min = ImVec2(std::min(b.min.x, p.x), std::min(b.min.y, p.y));
    b.max = ImVec2(std::max(b.max.x, p.x), std::max(b.max.y, p.y));
    ++b.count;
  }
  return b;
}

}  // namespace korvane::testing
