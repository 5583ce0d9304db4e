#pragma once
// Readable test failures for the painter's value types.
#include <ostream>

#include "model/geometry.hpp"
#include "paint/vec2.hpp"

namespace korvane {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Vec2& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}

}  // namespace korvane
