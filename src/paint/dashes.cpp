/*
 * Cuts a polyline into dashes in two passes over its segments. The first adds up the length inside
 * the grown visible rectangle and falls back to one solid line when that length holds too many
 * periods; the second walks the same segments and writes the dashes. From segment to segment it
 * carries the phase within the pattern, which also advances over hidden stretches, and whether the
 * last dash is still open.
 */
#include "paint/dashes.hpp"

#include <cmath>

namespace korvane {

namespace {

struct Span {
  double from;  // distance along the segment
  double to;
};

// The part of segment p→q (of length len) within the rectangle, as distances from p.
bool visible_part(Vec2 p, Vec2 q, double len, const ScreenRect& r, bool unbounded, Span& part) {
  if (unbounded) {
    part = {0.0, len};
    return true;
  }
  const double dx = static_cast<double>(q.x) - p.x;
  const double dy = static_cast<double>(q.y) - p.y;
  // Liang–Barsky clipping: each k is one side of the rectangle, crossed at t = qk / pk, where t
  // runs from 0 at p to 1 at q. A negative pk enters through that side and may raise t0; a
  // positive one leaves and may lower t1. With p.x = 0, q.x = 10 and sides at x = 2 and 6, t0
  // becomes -2 / -10 = 0.2 and t1 becomes 6 / 10 = 0.6.
  const double pk[4] = {-dx, dx, -dy, dy};
  const double qk[4] = {static_cast<double>(p.x) - r.min.x, static_cast<double>(r.max.x) - p.x,
                        static_cast<double>(p.y) - r.min.y, static_cast<double>(r.max.y) - p.y};
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 4; ++k) {
    // Parallel to this side: the segment lies wholly beyond it, or the side sets no limit.
    if (pk[k] == 0.0) {
      if (qk[k] < 0.0) return false;
      continue;
    }
    const double t = qk[k] / pk[k];
    if (pk[k] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  if (!(t0 <= t1)) return false;
  // An end that is not clipped keeps t1 = 1, so `to` equals len exactly and the caller can compare
  // the two.
  part = {t0 * len, t1 * len};
  return true;
}

}  // namespace

void dash_polyline(std::span<const Vec2> points, bool closed, float dash, float gap, Dashes& out,
                   const ScreenRect& visible, float margin) {
  // `points` must not view `out`, which is emptied before they are read.
  out.clear();
  const std::size_t n = points.size();
  if (n < 2) return;
  const std::size_t segments = closed ? n : n - 1;
  const auto end_of = [&](std::size_t i) { return points[i + 1 < n ? i + 1 : 0]; };

  const ScreenRect area = visible.grown(std::isfinite(margin) && margin > 0.0f ? margin : 0.0f);
  const bool unbounded = area.is_unbounded();

  const auto solid = [&] {
    out.clear();
    out.starts.push_back(0);
    out.points.assign(points.begin(), points.end());
    if (closed) out.points.push_back(points.front());
  };
  if (!(dash > 0.0f) || !(gap > 0.0f) || !std::isfinite(dash) || !std::isfinite(gap)) {
    solid();
    return;
  }
  const double on = dash;
  const double period = static_cast<double>(dash) + gap;

  // First pass: the visible length decides whether dashing is worth its cost.
  double visible_length = 0.0;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 p = points[i], q = end_of(i);
    if (!is_finite(p) || !is_finite(q)) continue;
    const double len = std::hypot(static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y);
    Span part{};
    if (len > 0.0 && visible_part(p, q, len, area, unbounded, part)) visible_length += part.to - part.from;
  }
  if (visible_length / period > static_cast<double>(kMaxDashes)) {
    solid();
    return;
  }

  bool open = false;
  const auto close = [&] {
    if (!open) return;
    open = false;
    if (out.points.size() - out.starts.back() < 2) {
      out.points.resize(out.starts.back());
      out.starts.pop_back();
    }
  };
  double phase = 0.0;  // position within the pattern: a dash while below `on`
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 p = points[i], q = end_of(i);
    if (!is_finite(p) || !is_finite(q)) {
      close();
      continue;
    }
    const double dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0)) continue;
    const auto at = [&](double s) {
      const double t = s / len;
      return Vec2{static_cast<float>(p.x + dx * t), static_cast<float>(p.y + dy * t)};
    };
    Span part{};
    if (!visible_part(p, q, len, area, unbounded, part)) {
      close();
      phase = std::fmod(phase + len, period);
      continue;
    }
    // The segment enters the area part-way, so a dash left open at the last corner cannot
    // continue; the phase skips the hidden stretch.
    if (part.from > 0.0) {
      close();
      phase = std::fmod(phase + part.from, period);
    }
    double s = part.from;
    // With dash 8 and gap 3, a segment of length 10 gives a dash from 0 to 8 and leaves phase 10,
    // so the next segment starts with 1 unit of gap.
    for (;;) {
      if (phase < on) {
        if (!open) {
          out.starts.push_back(static_cast<std::uint32_t>(out.points.size()));
          out.points.push_back(s == 0.0 ? p : at(s));
          open = true;
        }
        const double rest = on - phase;
        if (s + rest < part.to) {
          s += rest;
          phase = on;
          out.points.push_back(at(s));
          close();
          continue;
        }
        phase += part.to - s;
        s = part.to;
        break;
      }
      close();  // a dash that ended exactly at the last corner
      const double rest = period - phase;
      if (s + rest < part.to) {
        s += rest;
        phase = 0.0;
        continue;
      }
      phase += part.to - s;
      if (phase >= period) phase -= period;
      s = part.to;
      break;
    }
    if (open) {
      // Leaving the dash open makes the next segment add to it instead of starting a new one.
      if (part.to >= len) {
        out.points.push_back(q);  // the dash goes on round the corner
      } else {
        out.points.push_back(at(part.to));
        close();
      }
    }
    if (part.to < len) phase = std::fmod(phase + (len - part.to), period);
  }
  close();
}

}  // namespace korvane
