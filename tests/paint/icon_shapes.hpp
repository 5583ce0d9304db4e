/*
 * Inspects recorded shapes for the icon tests without drawing them. covered_area, all_finite and
 * describe each visit the shape variant and pick a branch by type, with text handled in the last
 * else. A new shape type therefore lands in the text branch until it gets its own, and in describe
 * that compiles without complaint. Paths keep their points in the display list, so a shape must be
 * passed together with the list it came from.
 */
#pragma once
// What the icon tests look at in a display list: the area each shape covers (stroke
// included), whether all its numbers are finite, and a text form to compare drawings.
#include <cmath>
#include <sstream>
#include <string>
#include <variant>

#include "paint/display_list.hpp"

namespace korvane::icon_test {

// Grows the bounding box on all four sides, so a line from (0, 0) to (10, 0) with by = 1 covers
// (−1, −1) to (11, 1), past its ends too.
inline ScreenRect grown_points(std::span<const Vec2> points, float by) {
  return ScreenRect::bounding(points).grown(by);
}

// The area a shape paints on: its outline grown by the part of the stroke outside it.
inline ScreenRect covered_area(const DisplayList& list, const Shape& shape) {
  return std::visit(
      [&](const auto& s) -> ScreenRect {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          // Sorts the corners first, since an inverted rectangle has min above max and growing it
          // would move the edges the wrong way.
          const ScreenRect r{{std::min(s.rect.min.x, s.rect.max.x), std::min(s.rect.min.y, s.rect.max.y)},
                             {std::max(s.rect.min.x, s.rect.max.x), std::max(s.rect.min.y, s.rect.max.y)}};
          const float w = s.stroke.visible() ? s.stroke.width : 0.0f;
          // A stroke of width 2 adds 0, 1 or 2 on each side, depending on its placement.
          switch (s.placement) {
            case StrokePlacement::Inside: return r;
            case StrokePlacement::Centred: return r.grown(0.5f * w);
            case StrokePlacement::Outside: return r.grown(w);
          }
          // Reached only if placement holds none of the three values above.
          return r;
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          // The stroke is centred on the circle, so radius 6 with width 2 reaches out to 7.
          const float r = s.radius + 0.5f * s.stroke.width;
          return {s.centre - Vec2{r, r}, s.centre + Vec2{r, r}};
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          const Vec2 r = s.radii + Vec2{0.5f * s.stroke.width, 0.5f * s.stroke.width};
          return {s.centre - r, s.centre + r};
        } else if constexpr (std::is_same_v<T, LineShape>) {
          const Vec2 pts[] = {s.from, s.to};
          return grown_points(pts, 0.5f * s.stroke.width);
        } else if constexpr (std::is_same_v<T, PathShape> || std::is_same_v<T, DashedPathShape>) {
          return grown_points(list.points(s.points), 0.5f * s.stroke.width);
        } else {
          // Text has no stroke; its size comes from the block, which is dereferenced here and must
          // be set.
          return {s.origin, s.origin + s.block->extent};
        }
      },
      shape);
}

inline bool finite(float v) { return std::isfinite(v); }
// Sharing one name with the float version lets all_finite treat sizes and points alike.
inline bool finite(Vec2 v) { return is_finite(v); }

// Whether every coordinate, size and stroke width of the shape is a finite number.
inline bool all_finite(const DisplayList& list, const Shape& shape) {
  return std::visit(
      [&](const auto& s) -> bool {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          return finite(s.rect.min) && finite(s.rect.max) && finite(s.stroke.width);
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          return finite(s.centre) && finite(s.radius) && finite(s.stroke.width);
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          return finite(s.centre) && finite(s.radii) && finite(s.stroke.width);
        } else if constexpr (std::is_same_v<T, LineShape>) {
          return finite(s.from) && finite(s.to) && finite(s.stroke.width);
        } else if constexpr (std::is_same_v<T, PathShape> || std::is_same_v<T, DashedPathShape>) {
          // A path without points passes this loop, so callers that need a drawing must check for
          // one separately.
          for (Vec2 p : list.points(s.points)) {
            if (!finite(p)) return false;
          }
          // Only dashed paths have dash and gap, so this must be if constexpr for the plain path
          // to compile.
          if constexpr (std::is_same_v<T, DashedPathShape>) {
            if (!finite(s.dash) || !finite(s.gap)) return false;
          }
          return finite(s.stroke.width);
        } else {
          // The text block is not looked at, only its position.
          return finite(s.origin);
        }
      },
      shape);
}

inline void put(std::ostream& os, Vec2 v) { os << '(' << v.x << ',' << v.y << ')'; }
inline void put(std::ostream& os, Rgba c) {
  // The int casts print numbers where a byte-sized channel would come out as a character. The dots
  // keep 1, 11 and 11, 1 apart.
  os << '#' << int(c.r) << '.' << int(c.g) << '.' << int(c.b) << '.' << int(c.a);
}
inline void put(std::ostream& os, const Stroke& s) {
  os << " w" << s.width << ' ';
  put(os, s.colour);
}

// One line per shape, with every number: equal texts are equal drawings.
inline std::string describe(const DisplayList& list) {
  // The stream keeps its default of six significant digits, so 0.3333331 and 0.3333334 read the
  // same and tiny rounding differences do not count.
  std::ostringstream os;
  for (const Shape& shape : list.shapes()) {
    std::visit(
        [&](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, RectShape>) {
            os << "rect ";
            put(os, s.rect.min);
            put(os, s.rect.max);
            os << " r" << int(s.radius) << " p" << int(s.placement) << ' ';
            put(os, s.fill);
            put(os, s.stroke);
          } else if constexpr (std::is_same_v<T, CircleShape>) {
            os << "circle ";
            put(os, s.centre);
            os << " r" << s.radius << ' ';
            put(os, s.fill);
            put(os, s.stroke);
          } else if constexpr (std::is_same_v<T, EllipseShape>) {
            os << "ellipse ";
            put(os, s.centre);
            put(os, s.radii);
            put(os, s.fill);
            put(os, s.stroke);
          } else if constexpr (std::is_same_v<T, LineShape>) {
            os << "line ";
            // Direction matters to the text: the same line drawn from its other end reads
            // differently.
            put(os, s.from);
            put(os, s.to);
            put(os, s.stroke);
          } else if constexpr (std::is_same_v<T, PathShape> || std::is_same_v<T, DashedPathShape>) {
            // Open and closed paths can have the same points but differ by the closing segment, so
            // the text says which it is.
            os << (std::is_same_v<T, PathShape> ? "path" : "dashed") << (s.closed ? " closed " : " open ");
            if constexpr (std::is_same_v<T, DashedPathShape>) os << s.dash << '/' << s.gap << ' ';
            for (Vec2 p : list.points(s.points)) put(os, p);
            if constexpr (std::is_same_v<T, PathShape>) put(os, s.fill);
            put(os, s.stroke);
          } else {
            // Texts are recorded without position or content, so they count only by their place
            // among the shapes.
            os << "text";
          }
          // Shapes stay in painting order, so the same shapes in another order give another text.
          // An empty list gives an empty one.
          os << '\n';
        },
        shape);
  }
  return os.str();
}

}  // namespace korvane::icon_test
