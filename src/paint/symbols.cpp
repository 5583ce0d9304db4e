/*
 * Turns a rectangle and a colour into painter calls for small icons, keeping no state between
 * calls. Two helpers carry the geometry: Frame maps fractions of the rectangle to points, so the
 * icons stretch with it, and fitted_box keeps fixed proportions and centres the result. DMN shapes
 * go on to paint_element_outline, and two of the requirement tools end in arrowheads from the
 * connection painters. Several line widths, dash lengths and marker sizes are fixed numbers that
 * do not grow with the rectangle.
 */
#include "paint/symbols.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "paint/connections.hpp"
#include "paint/dmn_shapes.hpp"

namespace korvane {

namespace {

constexpr Rgba kDmnGrey{30, 30, 30, 255};
constexpr Rgba kOrgOutline{60, 60, 60, 255};
constexpr Rgba kDepartmentFill{255, 255, 181, 255};

// Fractions (a, b) of a rectangle as points; s is the smaller side (the width when the
// height is not a number).
struct Frame {
  // The order matters: members are initialised as declared, and s is computed from w and h, so it
  // must stay last.
  float x0, y0, w, h, s;

  explicit Frame(const ScreenRect& r)
      : x0(r.min.x), y0(r.min.y), w(r.max.x - r.min.x), h(r.max.y - r.min.y), s(std::isnan(h) ? w : std::min(w, h)) {}

  // Fractions run from the min corner, b downwards, and are not clamped.
  Vec2 at(float a, float b) const { return {x0 + a * w, y0 + b * h}; }
  Vec2 centre() const { return at(0.5f, 0.5f); }
};

// A box of the proportions `size` scaled to fit the rectangle, centred in it.
ScreenRect fitted_box(const ScreenRect& r, Vec2 size) {
  // The smaller ratio wins, so the box touches two opposite sides and never spills over. For 160
  // by 60 in a 32 by 32 rectangle the ratios are 0.2 and 0.53, giving a box of 32 by 12 with 10
  // free above and below.
  const Frame f(r);
  const float k = std::min(f.w / size.x, f.h / size.y);
  const Vec2 half = size * (0.5f * k);
  const Vec2 c = f.centre();
  return {c - half, c + half};
}

// Default node sizes of the DMN shapes whose palette symbol keeps their proportions.
Vec2 dmn_default_size(DmnShape shape) {
  switch (shape) {
    case DmnShape::Decision:
    case DmnShape::KnowledgeModel:
      return {140.0f, 60.0f};
    case DmnShape::InputData:
      return {130.0f, 46.0f};
    case DmnShape::KnowledgeSource:
      return {130.0f, 64.0f};
    default:
      return {260.0f, 200.0f};
  }
}

// Rounds to nearest, so 255 at 0.6 gives 153. The factor has to stay within 0..1 for the result to
// fit the byte.
std::uint8_t scaled_channel(std::uint8_t v, float k) {
  return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * k));
}

}  // namespace

void paint_view_icon(Painter& painter, const ScreenRect& rect, Rgba colour) {
  const Frame f(rect);
  // Below a side of 9.6 the minimum of 0.8 takes over, which keeps tiny icons visible.
  const Stroke stroke{std::max(f.s / 12.0f, 0.8f), colour};
  // Radii are rounded to whole units before conversion: at a side of 16 the cabinet gets 1.28, so
  // 1, and the screen 1.92, so 2.
  const auto radius = [&](float k) { return corner_radius(std::round(k * f.s)); };
  painter.rect({f.at(0.04f, 0.28f), f.at(0.96f, 0.86f)}, kTransparent, stroke, StrokePlacement::Centred, radius(0.08f));
  painter.rect({f.at(0.13f, 0.37f), f.at(0.68f, 0.77f)}, kTransparent, stroke, StrokePlacement::Centred, radius(0.12f));
  painter.circle(f.at(0.82f, 0.45f), 0.06f * f.s, kTransparent, stroke);
  painter.circle(f.at(0.82f, 0.66f), 0.06f * f.s, kTransparent, stroke);
  // One path down and up again, its low point at 0.26 just above the cabinet's top edge at 0.28.
  const std::array<Vec2, 3> antenna{f.at(0.3f, 0.04f), f.at(0.5f, 0.26f), f.at(0.7f, 0.04f)};
  painter.polyline(antenna, stroke);
  painter.line(f.at(0.2f, 0.86f), f.at(0.14f, 0.97f), stroke);
  painter.line(f.at(0.8f, 0.86f), f.at(0.86f, 0.97f), stroke);
}

void paint_folder_icon(Painter& painter, const ScreenRect& rect, Rgba colour, bool open) {
  const Frame f(rect);
  // A zero colour gets a stroke of width 0 instead of the usual minimum.
  const Stroke stroke{colour.is_zero() ? 0.0f : std::max(f.s / 12.0f, 0.8f), colour};
  const std::array<Vec2, 6> outline{f.at(0.06f, 0.2f), f.at(0.4f, 0.2f),   f.at(0.5f, 0.32f),
                                    f.at(0.94f, 0.32f), f.at(0.94f, 0.84f), f.at(0.06f, 0.84f)};
  painter.polygon(outline, kTransparent, stroke);
  if (open) painter.line(f.at(0.06f, 0.46f), f.at(0.94f, 0.46f), stroke);
}

void paint_palette_element(Painter& painter, DmnShape shape, const ScreenRect& rect, Rgba colour) {
  constexpr float kZoom = 0.4f;
  // These shapes keep their node proportions and ignore the given colour; the other two continue
  // below.
  if (shape != DmnShape::Group && shape != DmnShape::Annotation) {
    paint_element_outline(painter, shape, fitted_box(rect, dmn_default_size(shape)), Stroke{1.0f, kDmnGrey}, kZoom);
    return;
  }
  const Frame f(rect);
  // The box takes 0.62 of the height, leaving 0.19 above and below. A height of 50 puts it from
  // 9.5 to 40.5.
  const float top = f.y0 + 0.19f * f.h;
  const ScreenRect box{{rect.min.x, top}, {rect.max.x, top + 0.62f * f.h}};
  paint_element_outline(painter, shape, box, Stroke{1.0f, colour}, kZoom);
  if (shape != DmnShape::Annotation) return;
  // Alpha is scaled along with the colour channels, so the text lines of an annotation come out
  // fainter than its outline.
  const Stroke faint{1.0f, Rgba{scaled_channel(colour.r, 0.6f), scaled_channel(colour.g, 0.6f),
                                scaled_channel(colour.b, 0.6f), scaled_channel(colour.a, 0.6f)}};
  const float box_h = box.height();
  for (float b : {0.3f, 0.5f, 0.7f}) {
    const float y = box.min.y + b * box_h;
    painter.line({box.min.x + 4.0f, y}, {box.max.x - 2.0f, y}, faint);
  }
}

void paint_connector_tool_icon(Painter& painter, std::uint8_t requirement, const ScreenRect& rect, Rgba colour) {
  const Frame f(rect);
  // The inset comes from the width on both axes, so the line runs at 45 degrees only in a square.
  // A 20 by 20 rectangle gives k = 3, a start at (3, 17) and a tip at (17, 3).
  const float k = 0.15f * f.w;
  const Vec2 start{rect.min.x + k, rect.max.y - k};
  const Vec2 tip{rect.max.x - k, rect.min.y + k};
  const float len = length(tip - start);
  // A rectangle too small for a segment still gets its markers pointing up and right.
  const Vec2 d = len > 0.0f && std::isfinite(len) ? (tip - start) / len : Vec2{std::numbers::sqrt2_v<float> / 2.0f,
                                                                                -std::numbers::sqrt2_v<float> / 2.0f};
  const Stroke stroke{1.2f, colour};
  const std::array<Vec2, 2> segment{start, tip};
  switch (requirement) {
    case 1:
      painter.dashed_polyline(segment, 4.0f, 3.0f, stroke);
      paint_open_arrowhead(painter, tip, d, 6.0f, stroke);
      return;
    case 2:
      painter.dashed_polyline(segment, 4.0f, 3.0f, stroke);
      // The centre sits one radius back from the tip, so the dot's edge ends exactly there.
      painter.circle(tip - d * 2.5f, 2.5f, colour);
      return;
    case 3:
      painter.dashed_polyline(segment, 2.0f, 2.0f, stroke);
      return;
    default:
      painter.line(start, tip, stroke);
      paint_filled_arrowhead(painter, tip, d, 6.0f, colour);
      return;
  }
}

void paint_org_icon(Painter& painter, const ScreenRect& rect, Rgba colour) {
  const Frame f(rect);
  const float m = 0.12f * f.w;
  const ScreenRect inner{{rect.min.x + m, rect.min.y + m}, {rect.max.x - m, rect.max.y - m}};
  const float bw = 0.34f * inner.width();
  const float bh = 0.24f * inner.height();
  const float cx = inner.centre().x;
  const ScreenRect top{{cx - 0.5f * bw, inner.min.y}, {cx + 0.5f * bw, inner.min.y + bh}};
  const ScreenRect left{{inner.min.x, inner.max.y - bh}, {inner.min.x + bw, inner.max.y}};
  const ScreenRect right{{inner.max.x - bw, inner.max.y - bh}, {inner.max.x, inner.max.y}};
  const Stroke stroke{1.0f, colour};
  for (const ScreenRect& box : {top, left, right}) painter.stroke_rect(box, stroke);
  // Height of the crossbar, halfway between the top box and the lower ones. The stem from the top
  // box and the branches both use it, which is what joins them.
  const float ym = 0.5f * (top.max.y + left.min.y);
  painter.line({cx, top.max.y}, {cx, ym}, stroke);
  const float lx = left.centre().x;
  const float rx = right.centre().x;
  const std::array<Vec2, 4> branches{Vec2{lx, left.min.y}, Vec2{lx, ym}, Vec2{rx, ym}, Vec2{rx, right.min.y}};
  painter.polyline(branches, stroke);
}

void paint_org_node_symbol(Painter& painter, bool function, const ScreenRect& rect) {
  // Only the proportions of these sizes count; the rectangle decides the scale.
  const ScreenRect box = fitted_box(rect, function ? Vec2{140.0f, 40.0f} : Vec2{160.0f, 60.0f});
  painter.rect(box, function ? kWhite : kDepartmentFill, Stroke{1.0f, kOrgOutline}, StrokePlacement::Inside,
               function ? 4 : 1);
}

}  // namespace korvane
