#include "model/geometry.hpp"

#include <algorithm>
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

// (+ 0 turns the -0 of a small negative v into 0.)
float file_grid_nearest(float v) { return within_file_grid_exact(v) ? on_file_grid(v) + 0.0f : v; }
float file_grid_floor(float v) {
  return within_file_grid_exact(v) ? std::floor(v / kFileGrid) * kFileGrid + 0.0f : v;
}
float file_grid_ceil(float v) { return within_file_grid_exact(v) ? std::ceil(v / kFileGrid) * kFileGrid + 0.0f : v; }
float whole_size_up(float size) { return std::isfinite(size) ? std::ceil(size) : size; }

namespace {

struct Span {
  float lo;
  float hi;
};

bool whole(float size) { return std::fabs(size - std::round(size)) < 1.0f / 1024.0f; }

// One axis of rect_holding: the edges `at`, and the lowest low edge and highest high edge it
// must reach on screen (`need`) and as the file gives it back (`filed_need`).
Span hold_span(Span at, Span need, Span filed_need, HeldAlso also) {
  const float size = at.hi - at.lo;
  const float filed_lo = on_file_grid(at.lo);
  const float filed_hi = filed_lo + std::round(size);
  const bool lo_held = filed_lo <= filed_need.lo && (at.lo < need.lo || (at.lo == need.lo && filed_lo == at.lo));
  const bool hi_held = filed_hi >= filed_need.hi && (at.hi > need.hi || (at.hi == need.hi && whole(size)));
  if (lo_held && hi_held) return at;
  Span out = at;
  float grid_lo = filed_lo;  // where the file puts the low edge
  // A low edge moved onto the grid no longer moves the node as the file gives it back: with
  // HeldAlso::WhatItHeld its high edge stays at least where the file put it.
  float filed_at_least = -std::numeric_limits<float>::infinity();
  if (!lo_held) {
    out.lo = std::floor(std::min({at.lo, need.lo, filed_need.lo}) / kFileGrid) * kFileGrid + 0.0f;
    grid_lo = out.lo;
    if (also == HeldAlso::WhatItHeld) filed_at_least = filed_hi;
  }
  const float high = std::max({at.hi, need.hi, out.lo + (filed_need.hi - grid_lo), filed_at_least});
  out.hi = out.lo + std::ceil(high - out.lo);
  return out;
}

// One axis of rect_holding, held where all of it lies where a float keeps the file's grid
// exactly, otherwise grown to `need` on screen only or kept as it is.
Span axis_holding(Span at, Span need, Span filed_need, HeldAlso also, FarAxis far) {
  const Span grown{min_ignoring_nan(at.lo, need.lo), max_ignoring_nan(at.hi, need.hi)};
  const Span out_of_range = far == FarAxis::KeptAsItIs ? at : grown;
  const auto exact = [](Span s) { return within_file_grid_exact(s.lo) && within_file_grid_exact(s.hi); };
  if (!exact(grown) || !exact({min_ignoring_nan(grown.lo, filed_need.lo), max_ignoring_nan(grown.hi, filed_need.hi)}))
    return out_of_range;
  const Span held = hold_span(at, need, filed_need, also);
  return exact(held) ? held : out_of_range;
}

}  // namespace

Rect rect_holding(const Rect& r, const Rect& need, const Rect& filed_need, HeldAlso also, FarAxis far) {
  const Span x =
      axis_holding({r.min.x, r.max.x}, {need.min.x, need.max.x}, {filed_need.min.x, filed_need.max.x}, also, far);
  const Span y =
      axis_holding({r.min.y, r.max.y}, {need.min.y, need.max.y}, {filed_need.min.y, filed_need.max.y}, also, far);
  return Rect{{x.lo, y.lo}, {x.hi, y.hi}};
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
