#pragma once
// Dashing of polylines, done by us (the UI toolkit has none), the same for the screen and
// the exports.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "paint/vec2.hpp"

namespace korvane {

// The dashes of one polyline: dash k runs through points[starts[k]] up to the next start.
struct Dashes {
  std::vector<Vec2> points;
  std::vector<std::uint32_t> starts;

  void clear() {
    points.clear();
    starts.clear();
  }
  std::size_t count() const { return starts.size(); }
  std::span<const Vec2> dash(std::size_t k) const {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : points.size();
    return std::span<const Vec2>(points).subspan(starts[k], end - starts[k]);
  }
};

// More dashes than this over the visible length of one polyline are drawn as a solid line.
inline constexpr std::size_t kMaxDashes = 100'000;

// Lays dashes of `dash` and gaps of `gap` along the polyline (with `closed`, also along the
// segment back to its first point), starting with a dash at the first point. The pattern
// runs on across corners: a dash that reaches a corner bends around it, and the next
// segment continues the pattern where the last one stopped. Only dashes within `visible`
// grown by `margin` are produced, while the pattern still runs through the parts outside,
// so the visible dashes lie exactly where they would without the limit. A dash or gap that
// is not a positive number, or a pattern of more than kMaxDashes dashes over the visible
// length, gives the whole polyline as one solid dash. Segments with a coordinate that is
// not a finite number are left out. The result replaces the contents of `out`.
void dash_polyline(std::span<const Vec2> points, bool closed, float dash, float gap, Dashes& out,
                   const ScreenRect& visible = ScreenRect::unbounded(), float margin = 0.0f);

}  // namespace korvane
