#pragma once
// Screen-space points and rectangles of the painter (toolkit points, y grows downwards).
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace korvane {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend constexpr Vec2 operator*(float k, Vec2 a) { return {a.x * k, a.y * k}; }
  friend constexpr Vec2 operator/(Vec2 a, float k) { return {a.x / k, a.y / k}; }
  constexpr Vec2& operator+=(Vec2 b) { x += b.x; y += b.y; return *this; }
  constexpr Vec2& operator-=(Vec2 b) { x -= b.x; y -= b.y; return *this; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline bool is_finite(Vec2 a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// An axis-aligned rectangle by its corners. An unbounded rectangle (infinite corners)
// meets everything: the clip of an export, which culls nothing.
struct ScreenRect {
  Vec2 min;
  Vec2 max;

  static constexpr ScreenRect unbounded() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{-inf, -inf}, {inf, inf}};
  }
  // Nothing meets an empty rectangle; growing it keeps it empty.
  static constexpr ScreenRect empty() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{inf, inf}, {-inf, -inf}};
  }
  // The smallest rectangle holding every finite point; empty() when there is none.
  static ScreenRect bounding(std::span<const Vec2> points) {
    ScreenRect r = empty();
    for (Vec2 p : points) {
      if (!is_finite(p)) continue;
      r.min.x = std::min(r.min.x, p.x);
      r.min.y = std::min(r.min.y, p.y);
      r.max.x = std::max(r.max.x, p.x);
      r.max.y = std::max(r.max.y, p.y);
    }
    return r;
  }

  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return {width(), height()}; }
  constexpr Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  bool is_unbounded() const {
    return !std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) || !std::isfinite(max.y);
  }

  constexpr ScreenRect grown(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
  constexpr ScreenRect shrunk(float by) const { return grown(-by); }
  ScreenRect intersection(const ScreenRect& o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
  // Closed test: rectangles that touch meet. False when either holds a NaN.
  constexpr bool intersects(const ScreenRect& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
  }
  constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }

  friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace korvane
