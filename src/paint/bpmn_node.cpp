/*
 * Draws one BPMN shape with its label into a screen rectangle at a given zoom. paint_bpmn_node
 * derives a Frame with edges, sizes and the clamped zoom, draws the outline and marker for the
 * shape, and puts the label on last so that the fill does not cover it. bpmn_label works out the
 * label's place without painting, so the placement can be asked for separately. Both use
 * label_kind and band_width, which keeps the text of a pool or lane in line with the band drawn.
 * Sizes of markers and text follow the plain zoom, while outline widths follow the clamped zoom
 * or, when selected, a fixed width.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "paint/bpmn_shapes.hpp"
#include "paint/element_colours.hpp"
#include "paint/geometry.hpp"
#include "paint/shape_corners.hpp"
#include "paint/shape_helpers.hpp"

// The BPMN shapes of nodes on the canvas and in exports.
namespace korvane {

namespace {

// Dash and gap are handed over without a zoom factor, so the pattern of a group does not grow with
// its rectangle.
constexpr float kDash = 8.0f;
constexpr float kGap = 3.0f;
// Caps the lines of task markers, so that a wide selection outline does not clog the small icon.
constexpr float kMarkerMaxWidth = 1.2f;

enum class Label { Inside, Outside, Band, Group, None };

struct Frame {
  ScreenRect r;
  float z;   // zoom
  float cz;  // zoom clamped to 0.5..2
  float x0, y0, x1, y1, w, h, cx, cy;
};

// The fields are filled by position and nearly all are floats, so a change of their order in Frame
// must be repeated here; the compiler would not notice a swap.
Frame frame_of(const ScreenRect& r, float zoom) {
  const Vec2 c = r.centre();
  return {r, zoom, clamped_zoom(zoom), r.min.x, r.min.y, r.max.x, r.max.y, r.width(), r.height(), c.x, c.y};
}

// Decides both the rounded box with a marker and the label inside. CallActivity is left out
// because it has its own, thicker border, and is handled by name in both places.
bool is_task(BpmnShape s) {
  switch (s) {
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
    case BpmnShape::SubProcess:
      return true;
    default:
      return false;
  }
}

void paint_task_marker(Painter& p, BpmnShape shape, const Frame& f, Stroke stroke) {
  const Stroke marker{std::min(stroke.width, kMarkerMaxWidth), stroke.colour};
  if (shape == BpmnShape::SubProcess) {
    // A share of the height, with a maximum: at zoom 1 a height of 60 gives 12 rather than 18, a
    // height of 30 gives 9.
    const float b = std::min(0.3f * f.h, 12.0f * f.z);
    const float bottom = f.y1 - 3.0f * f.z;
    const ScreenRect square{{f.cx - b / 2.0f, bottom - b}, {f.cx + b / 2.0f, bottom}};
    p.stroke_rect(square, marker);
    // Leaves a fifth free at each end, so the arms of the plus in a box of 12 are 7.2 long.
    const float inset = 0.2f * b;
    const float my = square.centre().y;
    p.line({f.cx, square.min.y + inset}, {f.cx, square.max.y - inset}, marker);
    p.line({square.min.x + inset, my}, {square.max.x - inset, my}, marker);
    return;
  }
  // At zoom 1 a height of 60 gives 14 rather than 21, a height of 30 gives 10.5.
  const float s = std::min(0.35f * f.h, 14.0f * f.z);
  const Vec2 at{f.x0 + 5.0f * f.z, f.y0 + 5.0f * f.z};
  const ScreenRect square{at, {at.x + s, at.y + s}};
  switch (shape) {
    case BpmnShape::UserTask:
      paint_user_marker(p, square, marker);
      return;
    case BpmnShape::ManualTask:
      paint_manual_task_marker(p, square, marker);
      return;
    case BpmnShape::ServiceTask:
      paint_service_task_marker(p, square, marker);
      return;
    case BpmnShape::ScriptTask: {
      // A page narrower than the square, with three text lines: for s = 10 it runs from 1.2 to
      // 8.8, with lines from 2.8 to 7.2 at heights 3, 5 and 7.
      p.stroke_rect({{square.min.x + 0.12f * s, square.min.y}, {square.max.x - 0.12f * s, square.max.y}}, marker);
      for (float k : {0.3f, 0.5f, 0.7f}) {
        const float y = square.min.y + k * s;
        p.line({square.min.x + 0.28f * s, y}, {square.min.x + 0.72f * s, y}, marker);
      }
      return;
    }
    // A plain Task ends here and gets no marker.
    default:
      return;
  }
}

void paint_event(Painter& p, BpmnShape shape, const Frame& f, bool selected) {
  float width = shape == BpmnShape::StartEvent ? 1.3f * f.cz : shape == BpmnShape::EndEvent ? 3.5f * f.cz : 1.2f * f.cz;
  // Selection replaces the width too, so the three kinds of event then share one line width; the
  // inner circle still tells the intermediate one apart.
  if (selected) width = kSelectionWidth;
  const Stroke stroke{width, selected ? kSelectionBlue : kShapeOutlineGrey};
  const float half = std::min(f.w, f.h) / 2.0f;
  const Vec2 c{f.cx, f.cy};
  // The radius gives up half the line width, to keep a stroke centred on it within the rectangle:
  // half 20 and width 3.5 give 18.25, and the outer edge is at 20. The maximum keeps the radius of
  // a tiny event from going negative.
  p.circle(c, std::max(half - width / 2.0f, 0.0f), kWhite, stroke);
  // The second circle has no fill of its own, so it leaves the white disc as it is.
  if (shape == BpmnShape::IntermediateEvent) p.circle(c, std::max(half - 3.5f * f.cz, 0.0f), kTransparent, stroke);
}

void paint_gateway(Painter& p, BpmnShape shape, const Frame& f, Stroke stroke, bool selected) {
  p.polygon(shape::diamond<Vec2>(f.r), kWhite, stroke);
  // Heavier than the outline of the diamond, except when selected, where both have the selection
  // width.
  const Stroke marker{selected ? kSelectionWidth : 2.5f * f.cz, stroke.colour};
  paint_gateway_marker(p, shape, {f.cx, f.cy}, {0.2f * f.w, 0.2f * f.h}, marker);
}

void paint_data_store(Painter& p, const Frame& f, Stroke stroke) {
  const float e = shape::kDataStoreRim * f.h;
  const Rect box = to_rect(f.r);
  std::vector<Vec2> outline;
  outline.reserve(51);
  // The upper half of the top rim and the lower half of the bottom rim; the straight sides come
  // from joining the ends of the two arcs.
  append_points(outline, arc_points(180.0f, 360.0f, box, f.y0 + e, e));
  append_points(outline, arc_points(0.0f, 180.0f, box, f.y1 - e, e));
  p.polygon(outline, kWhite);
  // The polygon closes itself but a polyline does not: without the first point repeated the left
  // side would have no line.
  outline.push_back(outline.front());
  p.polyline(outline, stroke);
  // The first curve completes the top rim, the second repeats it lower down: with e = 10 they are
  // centred 10 and 19 below the top.
  for (float centre : {f.y0 + e, f.y0 + 1.9f * e}) {
    std::vector<Vec2> front;
    front.reserve(25);
    append_points(front, arc_points(0.0f, 180.0f, box, centre, e));
    p.polyline(front, stroke);
  }
}

// Along the band of a pool or lane, reading upwards, centred on the band and the height.
LabelRule band_label(std::string_view name, const Frame& f, float band) {
  // The text runs upwards, so its length is limited by the height: at zoom 1 a lane 100 high
  // leaves 92. The minimum of 1 keeps the limit positive for very low bands.
  return {name, 12.5f * f.z, std::max(f.h - 8.0f * f.z, 1.0f), TextAlign::Centre, LabelRule::Place::UpBand,
          {f.x0, f.cy}, band};
}

Label label_kind(BpmnShape shape) {
  switch (shape) {
    case BpmnShape::Pool:
    case BpmnShape::Lane:
      return Label::Band;
    case BpmnShape::CallActivity:
      return Label::Inside;
    case BpmnShape::Group:
      return Label::Group;
    case BpmnShape::Annotation:
      return Label::None;
    default:
      return is_task(shape) ? Label::Inside : Label::Outside;
  }
}

float band_width(BpmnShape shape, float zoom) { return (shape == BpmnShape::Pool ? 30.0f : 24.0f) * zoom; }

}  // namespace

void paint_bpmn_node(Painter& p, BpmnShape shape, std::string_view name, const ScreenRect& rect, float zoom,
                     Rgba text_colour, bool selected) {
  const Frame f = frame_of(rect, zoom);
  const Stroke stroke = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{1.2f * f.cz, kShapeOutlineGrey};

  switch (shape) {
    case BpmnShape::Pool:
    case BpmnShape::Lane: {
      const float band = band_width(shape, f.z);
      p.rect(rect, kWhite, stroke);
      p.line({f.x0 + band, f.y0}, {f.x0 + band, f.y1}, stroke);
      break;
    }
    case BpmnShape::CallActivity: {
      // Takes only the colour from the common stroke, since the heavy border is what sets a call
      // activity apart from a task.
      const Stroke thick{selected ? kSelectionWidth : 3.0f * f.cz, stroke.colour};
      p.rect(rect, kWhite, thick, StrokePlacement::Inside, corner_radius(shape::kActivityCorner * f.z));
      break;
    }
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
      paint_event(p, shape, f, selected);
      break;
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      paint_gateway(p, shape, f, stroke, selected);
      break;
    case BpmnShape::DataObject: {
      const float fold = shape::data_object_fold(f.w, f.h);
      p.polygon(shape::data_object_page<Vec2>(f.r), kWhite, stroke);
      // Runs down from the top edge and then right to the side, marking off a square corner of
      // size fold.
      const Vec2 crease[] = {{f.x1 - fold, f.y0}, {f.x1 - fold, f.y0 + fold}, {f.x1, f.y0 + fold}};
      p.polyline(crease, stroke);
      break;
    }
    case BpmnShape::DataStore:
      paint_data_store(p, f, stroke);
      break;
    case BpmnShape::Message: {
      p.rect(rect, kWhite, stroke);
      // The tip of the flap lies just below the middle: 22 down in a message 40 high.
      const Vec2 flap[] = {{f.x0, f.y0}, {f.cx, f.y0 + 0.55f * f.h}, {f.x1, f.y0}};
      p.polyline(flap, stroke);
      break;
    }
    case BpmnShape::Group:
      // Drawn without a fill, so that whatever was painted under the group stays visible.
      p.dashed_polyline(outline_points(rect), kDash, kGap, stroke);
      break;
    case BpmnShape::Annotation:
      p.polyline(shape::annotation_bracket<Vec2>(rect), stroke);
      break;
    default:
      if (is_task(shape)) {
        p.rect(rect, kWhite, stroke, StrokePlacement::Inside, corner_radius(shape::kActivityCorner * f.z));
        paint_task_marker(p, shape, f, stroke);
      }
      break;
  }

  const Label label = label_kind(shape);
  // Labels inside a shape or band lie on its white fill and stay black; those beside a shape or in
  // an unfilled group lie on the canvas and take the caller's colour.
  const bool coloured = label == Label::Outside || label == Label::Group;
  draw_label(p, bpmn_label(shape, name, rect, zoom), coloured ? text_colour : kLabelBlack);
}

LabelRule bpmn_label(BpmnShape shape, std::string_view name, const ScreenRect& rect, float zoom) {
  const Frame f = frame_of(rect, zoom);
  const float size = 12.5f * f.z;
  switch (label_kind(shape)) {
    case Label::Inside: {
      // Leaves a margin of 5 at each side at zoom 1; a width of 8 would give -2 and is raised to
      // 1.
      const float wrap = std::max(f.w - 10.0f * f.z, 1.0f);
      // A tall sub-process has its name at the top, and a lower one keeps it centred like the
      // tasks.
      if (shape == BpmnShape::SubProcess && taller_than(rect, zoom, 90.0f)) {
        return top_centred_label(name, size, wrap, f.cx, f.y0 + 6.0f * f.z);
      }
      return centred_label(name, size, wrap, {f.cx, f.cy});
    }
    case Label::Outside:
      // The wrap width does not depend on the shape, because events and gateways are often
      // narrower than their names.
      return top_centred_label(name, size, 160.0f * f.z, f.cx, f.y1 + 3.0f * f.z);
    case Label::Band:
      return band_label(name, f, band_width(shape, f.z));
    case Label::Group:
      return cornered_label(name, size, {f.x0 + 8.0f * f.z, f.y0 + 6.0f * f.z});
    case Label::None:
      break;
  }
  // An annotation gets a default rule, without the name.
  return {};
}

}  // namespace korvane
