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

namespace {

// Coordinates up to this size, and the grid positions and whole sizes worked out from them, are
// kept exactly in a float: only there does putting a node where the file keeps it mean anything
// (further out a float is too coarse for the file's grid).
constexpr float kFileExact = 4194304.0f;  // 2^22

bool on_exact_grid(float v) { return std::fabs(v) <= kFileExact; }  // false for NaN

}  // namespace

// (+ 0 turns the -0 of a small negative v into 0.)
float file_grid_nearest(float v) { return on_exact_grid(v) ? on_file_grid(v) + 0.0f : v; }
float file_grid_floor(float v) { return on_exact_grid(v) ? std::floor(v / kFileGrid) * kFileGrid + 0.0f : v; }
float file_grid_ceil(float v) { return on_exact_grid(v) ? std::ceil(v / kFileGrid) * kFileGrid + 0.0f : v; }
float whole_size_up(float size) { return std::isfinite(size) ? std::ceil(size) : size; }

namespace {

bool within_file_range(const Rect& r) {
  // False for NaN.
  return on_exact_grid(r.min.x) && on_exact_grid(r.min.y) && on_exact_grid(r.max.x) && on_exact_grid(r.max.y);
}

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

}  // namespace

Rect rect_holding(const Rect& r, const Rect& need, const Rect& filed_need, HeldAlso also) {
  const Rect grown = rect_union(r, need);
  if (!within_file_range(rect_union(grown, filed_need))) return grown;
  const Span x =
      hold_span({r.min.x, r.max.x}, {need.min.x, need.max.x}, {filed_need.min.x, filed_need.max.x}, also);
  const Span y =
      hold_span({r.min.y, r.max.y}, {need.min.y, need.max.y}, {filed_need.min.y, filed_need.max.y}, also);
  const Rect held{{x.lo, y.lo}, {x.hi, y.hi}};
  return within_file_range(held) ? held : grown;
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
