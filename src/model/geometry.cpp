#include "model/geometry.hpp"

#include <cmath>
#include <limits>

namespace korvane {

namespace {
constexpr float kLargest = std::numeric_limits<float>::max();
}

float min_ignoring_nan(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

float max_ignoring_nan(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

float finite_coord(float v) {
  if (std::isnan(v)) return 0.0f;
  if (std::isinf(v)) return v > 0 ? kLargest : -kLargest;
  return v;
}

float finite_add(float a, float b) {
  if (!std::isfinite(b)) b = 0.0f;
  const float sum = a + b;
  if (std::isnan(sum)) return finite_coord(a);
  if (std::isinf(sum)) return sum > 0 ? kLargest : -kLargest;
  return sum;
}

Rect rect_around(Point centre, float width, float height) {
  const Point c{finite_coord(centre.x), finite_coord(centre.y)};
  return Rect{Point{finite_add(c.x, -width / 2), finite_add(c.y, -height / 2)},
              Point{finite_add(c.x, width / 2), finite_add(c.y, height / 2)}};
}

float on_file_grid(float v) { return std::round(v / kFileGrid) * kFileGrid; }

Rect as_filed(const Rect& r) {
  const float x = on_file_grid(r.min.x);
  const float y = on_file_grid(r.min.y);
  return Rect{Point{x, y}, Point{x + std::round(r.max.x - r.min.x), y + std::round(r.max.y - r.min.y)}};
}

Rect rect_grown(const Rect& r, float margin) {
  return Rect{Point{finite_add(r.min.x, -margin), finite_add(r.min.y, -margin)},
              Point{finite_add(r.max.x, margin), finite_add(r.max.y, margin)}};
}

Rect rect_union(const Rect& a, const Rect& b) {
  return Rect{Point{min_ignoring_nan(a.min.x, b.min.x), min_ignoring_nan(a.min.y, b.min.y)},
              Point{max_ignoring_nan(a.max.x, b.max.x), max_ignoring_nan(a.max.y, b.max.y)}};
}

}  // namespace korvane
