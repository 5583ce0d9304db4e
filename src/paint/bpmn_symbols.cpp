/*
 * Draws small schematic BPMN symbols into a given rectangle, along with the task and gateway marks
 * that can also be painted on their own. paint_bpmn_shape first fits the rectangle to the shape's
 * proportions through symbol_box, then a switch composes rectangles, polygons, circles and lines
 * on the Painter from back to front, so a white body comes before the marks on it. Everything is
 * computed from the arguments and no state is kept between calls. Many sizes are fractions of the
 * fitted box, while stroke widths and some insets are fixed units that do not shrink with it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "paint/bpmn_shapes.hpp"
#include "paint/element_colours.hpp"
#include "paint/geometry.hpp"
#include "paint/shape_helpers.hpp"

// The BPMN symbols of the tools palette and the task markers.
namespace korvane {

namespace {

constexpr Stroke kOutline{1.0f, kShapeOutlineGrey};

// Width and height the symbol keeps the proportions of; (0, 0) for the shapes drawn into a
// box of the full width.
Vec2 reference_size(BpmnShape shape) {
  switch (shape) {
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
    case BpmnShape::CallActivity:
      return {120.0f, 70.0f};
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
      return {40.0f, 40.0f};
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      return {50.0f, 50.0f};
    case BpmnShape::DataObject:
      return {40.0f, 52.0f};
    case BpmnShape::DataStore:
      return {54.0f, 50.0f};
    case BpmnShape::Message:
      return {46.0f, 32.0f};
    case BpmnShape::Annotation:
      return {140.0f, 50.0f};
    // Pool, Lane, SubProcess and Group end up here; symbol_box takes the zero width as the sign to
    // use its own rule.
    default:
      return {0.0f, 0.0f};
  }
}

// Fits the proportions into r with the smaller of the two scales, so neither side overflows: a
// Task (120 x 70) in a 60 x 60 rectangle gets s = min(0.5, 0.857) and becomes 60 x 35, centred.
// Shapes without proportions take the full width and 62 % of the height.
ScreenRect symbol_box(BpmnShape shape, const ScreenRect& r) {
  const Vec2 c = r.centre();
  Vec2 size;
  const Vec2 ref = reference_size(shape);
  if (ref.x > 0.0f) {
    const float s = std::min(r.width() / ref.x, r.height() / ref.y);
    size = ref * s;
  } else {
    size = {r.width(), 0.62f * r.height()};
  }
  return {c - size * 0.5f, c + size * 0.5f};
}

// Multiplies all four channels, alpha included, unlike Rgba::with_opacity, which changes alpha
// alone: 255 at 0.6 becomes 153. k has to stay within 0..1, as the result is narrowed to 8 bits
// without clamping.
Rgba scaled(Rgba c, float k) {
  const auto ch = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * k)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void task_box(Painter& p, const ScreenRect& box, float width = 1.0f) {
  // With the stroke placed inside, the thicker border of a call activity does not make its box
  // larger than that of the other tasks.
  p.rect(box, kWhite, Stroke{width, kShapeOutlineGrey}, StrokePlacement::Inside, 4);
}

void script_sheet(Painter& p, const ScreenRect& square, Stroke stroke) {
  const float m = square.width();
  p.stroke_rect({{square.min.x + 0.12f * m, square.min.y}, {square.max.x - 0.12f * m, square.max.y}}, stroke);
  for (float k : {0.3f, 0.5f, 0.7f}) {
    const float y = square.min.y + k * m;
    p.line({square.min.x + 0.28f * m, y}, {square.min.x + 0.72f * m, y}, stroke);
  }
}

void event_symbol(Painter& p, const ScreenRect& box, float width, bool inner) {
  const float d = std::min(box.width(), box.height());
  const Stroke stroke{width, kShapeOutlineGrey};
  // Half the stroke width is taken off the radius so that a stroke centred on the circle still
  // ends at the box edge; the max keeps the radius from going negative in a tiny box.
  p.circle(box.centre(), std::max((d - width) / 2.0f, 0.0f), kWhite, stroke);
  // The second ring has a transparent fill and a fixed distance from the edge: for d = 16 its
  // radius is 6.25, against 7.64 for the outer ring of width 0.72.
  if (inner) p.circle(box.centre(), std::max(d / 2.0f - 1.75f, 0.0f), kTransparent, stroke);
}

void gateway_symbol(Painter& p, BpmnShape shape, const ScreenRect& box) {
  const Vec2 c = box.centre();
  const Vec2 diamond[] = {{c.x, box.min.y}, {box.max.x, c.y}, {c.x, box.max.y}, {box.min.x, c.y}};
  p.polygon(diamond, kWhite, kOutline);
  // A reach of 0.2 of each side keeps the mark well inside the diamond: a 50 x 50 box gives arms
  // of at most 10 from the centre, where the corners are 25 away.
  paint_gateway_marker(p, shape, c, {0.2f * box.width(), 0.2f * box.height()}, Stroke{1.5f, kShapeOutlineGrey});
}

void data_store_symbol(Painter& p, const ScreenRect& box) {
  const float r = 0.13f * box.height();
  const Rect b = to_rect(box);
  std::vector<Vec2> outline;
  outline.reserve(51);
  // The upper and lower arcs are chained into one contour; the straight sides arise from joining
  // the end of one arc to the start of the other.
  append_points(outline, arc_points(180.0f, 360.0f, b, box.min.y + r, r));
  append_points(outline, arc_points(0.0f, 180.0f, b, box.max.y - r, r));
  p.polygon(outline, kWhite);
  // The polygon closes by itself but a polyline does not, so the first point is repeated before
  // stroking, or one side would lack its line.
  outline.push_back(outline.front());
  p.polyline(outline, kOutline);
  // The first curve completes the front of the top ellipse, the second repeats it lower as a band.
  // With a height of 50, r is 6.5 and they are centred 6.5 and 12.35 below the top.
  for (float centre : {box.min.y + r, box.min.y + 1.9f * r}) {
    std::vector<Vec2> front;
    append_points(front, arc_points(0.0f, 180.0f, b, centre, r));
    p.polyline(front, kOutline);
  }
}

}  // namespace

void paint_gateway_marker(Painter& p, BpmnShape shape, Vec2 c, Vec2 reach, Stroke stroke) {
  const float mx = reach.x, my = reach.y;
  switch (shape) {
    case BpmnShape::ExclusiveGateway: {
      // The cross is pulled in by 0.24 of the horizontal reach on both axes, so with a reach of 10
      // its arms end at 7.6, matching the radius of the inclusive ring.
      const float k = 0.24f * mx;
      p.line({c.x - mx + k, c.y - my + k}, {c.x + mx - k, c.y + my - k}, stroke);
      p.line({c.x + mx - k, c.y - my + k}, {c.x - mx + k, c.y + my - k}, stroke);
      return;
    }
    case BpmnShape::ParallelGateway:
      p.line({c.x, c.y - my}, {c.x, c.y + my}, stroke);
      p.line({c.x - mx, c.y}, {c.x + mx, c.y}, stroke);
      return;
    case BpmnShape::InclusiveGateway:
      p.circle(c, 0.76f * std::min(mx, my), kTransparent, stroke);
      return;
    default:
      return;
  }
}

void paint_user_marker(Painter& p, const ScreenRect& r, Stroke stroke) {
  const float w = r.width(), h = r.height();
  p.circle({r.min.x + 0.5f * w, r.min.y + 0.28f * h}, 0.2f * w, kTransparent, stroke);
  std::vector<Vec2> shoulders;
  append_points(shoulders, user_marker_shoulder_points(to_rect(r)));
  p.polyline(shoulders, stroke);
}

void paint_manual_task_marker(Painter& p, const ScreenRect& r, Stroke stroke) {
  const float w = r.width(), h = r.height();
  // Maps fractions of the rectangle to screen points, so the whole marker stretches with it.
  const auto at = [&r, w, h](float a, float b) { return Vec2{r.min.x + a * w, r.min.y + b * h}; };
  // An open polyline: the top edge between x = 0.1 and 0.6 stays undrawn, and the strokes below
  // start from the palm's sides.
  const Vec2 palm[] = {at(0.1f, 0.45f), at(0.1f, 0.95f), at(0.6f, 0.95f), at(0.6f, 0.45f)};
  p.polyline(palm, stroke);
  p.line(at(0.6f, 0.45f), at(0.95f, 0.45f), stroke);
  p.line(at(0.6f, 0.62f), at(1.0f, 0.62f), stroke);
  p.line(at(0.6f, 0.79f), at(0.9f, 0.79f), stroke);
  p.line(at(0.1f, 0.45f), at(0.0f, 0.2f), stroke);
}

void paint_service_task_marker(Painter& p, const ScreenRect& r, Stroke stroke) {
  const Vec2 c = r.centre();
  const float w = r.width();
  p.circle(c, 0.28f * w, kTransparent, stroke);
  p.circle(c, 0.1f * w, kTransparent, stroke);
  // Eight spokes, 45 degrees apart, run from the larger ring out to 0.48 of the width, just short
  // of the edge. Only the width is used, so the marker expects a square.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
    const Vec2 d{std::cos(a), std::sin(a)};
    p.line(c + d * (0.28f * w), c + d * (0.48f * w), stroke);
  }
}

void paint_bpmn_shape(Painter& p, BpmnShape shape, const ScreenRect& rect, Rgba colour) {
  const ScreenRect box = symbol_box(shape, rect);
  const float L = box.min.x, T = box.min.y, R = box.max.x, B = box.max.y;
  const float w = box.width(), h = box.height();
  const Vec2 c = box.centre();
  // The marker grows with the box up to a height of 16, where 0.35 * h reaches the cap of 5.6; a
  // height of 10 gives 3.5.
  const float m = std::min(0.35f * h, 5.6f);
  const ScreenRect marker_square{{L + 2.0f, T + 2.0f}, {L + 2.0f + m, T + 2.0f + m}};

  switch (shape) {
    case BpmnShape::Pool:
    case BpmnShape::Lane: {
      p.rect(box, kWhite, kOutline);
      const float x = L + (shape == BpmnShape::Pool ? 12.0f : 9.6f);
      p.line({x, T}, {x, B}, kOutline);
      return;
    }
    case BpmnShape::Task:
      task_box(p, box);
      return;
    case BpmnShape::UserTask:
      task_box(p, box);
      paint_user_marker(p, marker_square, kOutline);
      return;
    case BpmnShape::ManualTask:
      task_box(p, box);
      paint_manual_task_marker(p, marker_square, kOutline);
      return;
    case BpmnShape::ServiceTask:
      task_box(p, box);
      paint_service_task_marker(p, marker_square, kOutline);
      return;
    case BpmnShape::ScriptTask:
      task_box(p, box);
      script_sheet(p, marker_square, kOutline);
      return;
    case BpmnShape::CallActivity:
      task_box(p, box, 1.8f);
      return;
    case BpmnShape::SubProcess: {
      task_box(p, box);
      // The small square follows the same idea with a cap of 4.8, and its bottom edge stays 1.2
      // above that of the box. The plus inside leaves 0.2 * q free on each side.
      const float q = std::min(0.3f * h, 4.8f);
      const float bottom = B - 1.2f;
      const ScreenRect square{{c.x - q / 2.0f, bottom - q}, {c.x + q / 2.0f, bottom}};
      p.stroke_rect(square, kOutline);
      const float my = square.centre().y;
      p.line({c.x, square.min.y + 0.2f * q}, {c.x, square.max.y - 0.2f * q}, kOutline);
      p.line({square.min.x + 0.2f * q, my}, {square.max.x - 0.2f * q, my}, kOutline);
      return;
    }
    case BpmnShape::StartEvent:
      event_symbol(p, box, 0.78f, false);
      return;
    case BpmnShape::IntermediateEvent:
      event_symbol(p, box, 0.72f, true);
      return;
    case BpmnShape::EndEvent:
      event_symbol(p, box, 2.1f, false);
      return;
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      gateway_symbol(p, shape, box);
      return;
    case BpmnShape::DataObject: {
      // The fold is measured on the shorter side, so it stays a square corner: 11.2 for a 40 x 52
      // page. The polygon leaves the corner out and the crease then draws the folded flap.
      const float f = 0.28f * std::min(w, h);
      const Vec2 page[] = {{L, T}, {R - f, T}, {R, T + f}, {R, B}, {L, B}};
      p.polygon(page, kWhite, kOutline);
      const Vec2 crease[] = {{R - f, T}, {R - f, T + f}, {R, T + f}};
      p.polyline(crease, kOutline);
      return;
    }
    case BpmnShape::DataStore:
      data_store_symbol(p, box);
      return;
    case BpmnShape::Message: {
      p.rect(box, kWhite, kOutline);
      const Vec2 flap[] = {{L, T}, {c.x, T + 0.55f * h}, {R, T}};
      p.polyline(flap, kOutline);
      return;
    }
    case BpmnShape::Group:
      p.dashed_polyline(outline_points(box), 8.0f, 3.0f, Stroke{1.0f, colour});
      return;
    case BpmnShape::Annotation: {
      if (!colour.transparent()) p.polyline(bracket_points(box, 0.3f * w), Stroke{1.0f, colour});
      // The text lines use a weaker shade than the bracket so that they recede behind it.
      const Stroke lines{1.0f, scaled(colour, 0.6f)};
      for (float k : {0.3f, 0.5f, 0.7f}) p.line({L + 4.0f, T + k * h}, {R - 2.0f, T + k * h}, lines);
      return;
    }
  }
}

}  // namespace korvane
