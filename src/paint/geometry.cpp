/*
 * Builds connection routes between two rectangles, measures how far a point lies from a route,
 * samples elliptic arcs and rounds point lists to a grid of 20 units. A border is found as a
 * factor along the line from a rectangle's centre: quotient gives the limit of one axis,
 * border_factor takes the smaller, and along turns it into a point. route_connection picks the
 * kind of route and falls back on straight_route for touching boxes and for manual routes without
 * bendpoints. No state is kept between calls.
 */
#include "paint/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace korvane {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

Point centre(const Rect& r) { return {(r.min.x + r.max.x) / 2.0f, (r.min.y + r.max.y) / 2.0f}; }
float half_width(const Rect& r) { return (r.max.x - r.min.x) / 2.0f; }
float half_height(const Rect& r) { return (r.max.y - r.min.y) / 2.0f; }

// half / |d|, infinite for a zero divisor.
float quotient(float half, float d) {
  // A zero half over a zero divisor would be NaN; infinity instead means that this axis does not
  // limit the line.
  const float a = std::fabs(d);
  return a == 0.0f ? kInfinity : half / a;
}

// min(qx, qy, 1), a quotient that is not a number taking no part.
float border_factor(float qx, float qy) {
  // Starting at 1 leaves a target inside the rectangle where it is. Half sizes 50 and 20 with a
  // direction of (100, 10) give the quotients 0.5 and 2, so the line is cut halfway, at the
  // vertical side.
  float t = 1.0f;
  if (qx < t) t = qx;
  if (qy < t) t = qy;
  return t;
}

Point along(Point from, float dx, float dy, float t) { return {from.x + dx * t, from.y + dy * t}; }

std::vector<Point> orthogonal_route(const Rect& a, const Rect& b) {
  // Touching or overlapping boxes: the clipped straight line.
  if (a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y) {
    return straight_route(a, b);
  }
  {  // Shared x-range of at least 10: one vertical segment in its middle.
    // Boxes that get this far do not touch, so a shared x-range means that they lie apart in y.
    // Ranges 0 to 100 and 60 to 200 share 60 to 100, which puts the segment at x = 80; without a
    // shared range hi - lo is negative.
    const float lo = std::max(a.min.x, b.min.x), hi = std::min(a.max.x, b.max.x);
    if (hi - lo >= 10.0f) {
      const float x = (lo + hi) / 2.0f;
      if (b.min.y >= a.max.y) return {{x, a.max.y}, {x, b.min.y}};
      return {{x, a.min.y}, {x, b.max.y}};
    }
  }
  {  // Shared y-range of at least 10: one horizontal segment.
    const float lo = std::max(a.min.y, b.min.y), hi = std::min(a.max.y, b.max.y);
    if (hi - lo >= 10.0f) {
      const float y = (lo + hi) / 2.0f;
      if (b.min.x >= a.max.x) return {{a.max.x, y}, {b.min.x, y}};
      return {{a.min.x, y}, {b.max.x, y}};
    }
  }
  const Point ca = centre(a), cb = centre(b);
  // The gap between the facing sides on each axis, negative where the ranges overlap. The route
  // leaves along the axis with the wider gap, so that its middle segment has the most room.
  const float gx = std::max(b.min.x - a.max.x, a.min.x - b.max.x);
  const float gy = std::max(b.min.y - a.max.y, a.min.y - b.max.y);
  if (gx >= gy) {  // ties leave sideways
    float sx = a.min.x, ex = b.max.x;
    if (ca.x < cb.x) {
      sx = a.max.x;
      ex = b.min.x;
    }
    // The turn lies midway in the gap: between sides at 100 and 150 the route changes height at x
    // = 125.
    const float mx = (sx + ex) / 2.0f;
    return {{sx, ca.y}, {mx, ca.y}, {mx, cb.y}, {ex, cb.y}};
  }
  float sy = a.min.y, ey = b.max.y;
  if (ca.y < cb.y) {
    sy = a.max.y;
    ey = b.min.y;
  }
  const float my = (sy + ey) / 2.0f;
  return {{ca.x, sy}, {ca.x, my}, {cb.x, my}, {cb.x, ey}};
}

template <std::size_t N>
std::array<Point, N> sample_arc(double start, double step, const Rect& r, double k, double centre_y,
                                double radius_y) {
  std::array<Point, N> points{};
  const double cx = (static_cast<double>(r.min.x) + r.max.x) / 2.0;
  const double width = static_cast<double>(r.max.x) - r.min.x;
  for (std::size_t i = 0; i < N; ++i) {
    // Taking each angle from its index, not from the previous angle, keeps rounding errors from
    // adding up along the arc.
    const double a = (start + static_cast<double>(i) * step) * std::numbers::pi / 180.0;
    points[i] = Point{static_cast<float>(cx + std::cos(a) * k * width),
                      static_cast<float>(centre_y + std::sin(a) * radius_y)};
  }
  return points;
}

}  // namespace

Point border_point(const Rect& r, Point towards) {
  const Point c = centre(r);
  const float dx = towards.x - c.x, dy = towards.y - c.y;
  return along(c, dx, dy, border_factor(quotient(half_width(r), dx), quotient(half_height(r), dy)));
}

std::vector<Point> straight_route(const Rect& a, const Rect& b) {
  const Point ca = centre(a), cb = centre(b);
  const float vx = cb.x - ca.x, vy = cb.y - ca.y;
  const float ta = border_factor(quotient(half_width(a), vx), quotient(half_height(a), vy));
  // quotient ignores the sign, so the same vector serves both boxes and is reversed only when the
  // target's end is placed.
  const float tb = border_factor(quotient(half_width(b), vx), quotient(half_height(b), vy));
  return {along(ca, vx, vy, ta), along(cb, -vx, -vy, tb)};
}

std::vector<Point> route_connection(Routing routing, std::span<const Point> bendpoints, const Rect& source,
                                    const Rect& target) {
  switch (routing) {
    case Routing::Orthogonal:
      return orthogonal_route(source, target);
    case Routing::Manual: {
      if (bendpoints.empty()) return straight_route(source, target);
      std::vector<Point> route;
      route.reserve(bendpoints.size() + 2);
      // Each end aims at its nearest bendpoint, not at the other box; a bendpoint inside the box
      // becomes the end itself.
      route.push_back(border_point(source, bendpoints.front()));
      route.insert(route.end(), bendpoints.begin(), bendpoints.end());
      route.push_back(border_point(target, bendpoints.back()));
      return route;
    }
    case Routing::Straight:
      break;
  }
  return straight_route(source, target);
}

float distance_to_polyline(Point p, std::span<const Point> route) {
  float best = kInfinity;
  if (route.size() < 2) return best;
  for (std::size_t i = 1; i < route.size(); ++i) {
    const Point s = route[i - 1], e = route[i];
    const float ex = e.x - s.x, ey = e.y - s.y;
    const float len2 = ex * ex + ey * ey;
    float t = 0.0f;
    // Clamping measures to the nearer end when the foot of the perpendicular lies off the segment:
    // from (13, 4) to the segment (0, 0)–(10, 0), t is 1.3, cut to 1, and the distance is 5. A
    // segment of no length keeps t = 0 and counts as a point.
    if (len2 > 0.0f) t = std::clamp(((p.x - s.x) * ex + (p.y - s.y) * ey) / len2, 0.0f, 1.0f);
    const float dx = p.x - (s.x + t * ex), dy = p.y - (s.y + t * ey);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < best) best = d;  // a NaN distance is never smaller
  }
  return best;
}

std::array<Point, 25> arc_points(float start, float end, const Rect& r, float centre_y, float radius_y) {
  // 25 points have 24 steps between them, so both end angles are included.
  return sample_arc<25>(start, (static_cast<double>(end) - start) / 24.0, r, 0.5, centre_y, radius_y);
}

std::array<Point, 17> erd_arc_points(float start, float end, const Rect& r, float centre_y, float radius_y) {
  return sample_arc<17>(start, (static_cast<double>(end) - start) / 16.0, r, 0.5, centre_y, radius_y);
}

std::array<Point, 13> user_marker_shoulder_points(const Rect& r) {
  const double height = static_cast<double>(r.max.y) - r.min.y;
  return sample_arc<13>(180.0, 15.0, r, 0.42, r.max.y, 0.45 * height);
}

std::vector<std::pair<std::int32_t, std::int32_t>> snap_points_to_grid(std::span<const Point> points) {
  const auto snap = [](float v) -> std::int32_t {
    if (std::isnan(v)) return 0;
    // Rounding comes before clamping, so a clamped result is the 32-bit limit itself and not a
    // multiple of 20. 30 becomes 40 and -30 becomes -40. NaN is handled above because clamp would
    // let it through to the integer conversion.
    const double snapped = std::round(static_cast<double>(v) / 20.0) * 20.0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(snapped, lo, hi));
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  out.reserve(points.size());
  for (Point p : points) out.emplace_back(snap(p.x), snap(p.y));
  return out;
}

}  // namespace korvane
