/*
 * Draws DMN elements: the outline of each shape, a small table mark on decisions that have a
 * decision table, and the name. The box painter picks the stroke, draws the outline first and puts
 * the mark and label over its fill. Where the label goes is worked out separately from drawing it,
 * as a rule that depends only on shape, name, rectangle and zoom.
 */
#include "paint/dmn_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "paint/element_colours.hpp"
#include "paint/shape_corners.hpp"
#include "paint/shape_helpers.hpp"

namespace korvane {

namespace {

// In screen units, not multiplied by the zoom.
constexpr float kGroupDash = 8.0f;
constexpr float kGroupGap = 3.0f;

// A document with a wavy bottom edge: filled in strips down to the wave's highest line
// (the outline is not convex), then stroked as one open path back to its first point.
void paint_knowledge_source(Painter& painter, const ScreenRect& r, Stroke stroke) {
  const float h = r.height();
  const auto corners = shape::knowledge_source_outline<Vec2>(r);
  std::array<Vec2, corners.size() + 1> outline;
  std::copy(corners.begin(), corners.end(), outline.begin());
  outline.back() = outline.front();

  // The wave takes up the bottom 16% of the height: at height 100 the crest lies 16 above the
  // lower edge.
  const float crest = r.max.y - 0.16f * h;
  painter.fill_rect({r.min, {r.max.x, crest}}, kWhite);
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const Vec2 p = outline[i], q = outline[i + 1];
    // The strip's sides are vertical, so it is a shape the convex fill can handle, unlike the
    // whole outline.
    const Vec2 strip[] = {p, q, {q.x, crest}, {p.x, crest}};
    painter.polygon(strip, kWhite);
  }
  painter.polyline(outline, stroke);
}

}  // namespace

void paint_element_outline(Painter& painter, DmnShape shape, const ScreenRect& r, Stroke stroke, float zoom) {
  const float h = r.height();
  switch (shape) {
    case DmnShape::Decision:
      painter.rect(r, kWhite, stroke, StrokePlacement::Inside);
      return;
    case DmnShape::InputData:
      // Half the height rounds the ends fully. corner_radius truncates and stops at 255, so height
      // 61 gives 30, and above 510 the ends keep a straight piece.
      painter.rect(r, kWhite, stroke, StrokePlacement::Inside, corner_radius(h / 2.0f));
      return;
    case DmnShape::KnowledgeModel: {
      painter.polygon(shape::knowledge_model_hexagon<Vec2>(r), kWhite, stroke);
      return;
    }
    case DmnShape::KnowledgeSource:
      paint_knowledge_source(painter, r, stroke);
      return;
    case DmnShape::DecisionService: {
      painter.rect(r, kWhite, stroke, StrokePlacement::Inside, corner_radius(shape::kDecisionServiceCorner * zoom));
      // The divider sits at 45% of the height, but at least 30 × zoom down and never below the
      // box. At zoom 1, height 60 gives 30 rather than 27, and height 20 puts it on the bottom
      // edge.
      const float y = r.min.y + std::min(std::max(0.45f * h, 30.0f * zoom), h);
      painter.line({r.min.x, y}, {r.max.x, y}, stroke);
      return;
    }
    case DmnShape::Group:
      painter.dashed_polyline(outline_points(r), kGroupDash, kGroupGap, stroke);
      return;
    case DmnShape::Annotation:
      painter.polyline(shape::annotation_bracket<Vec2>(r), stroke);
      return;
  }
}

void paint_element_box(Painter& painter, DmnShape shape, std::string_view name, const ScreenRect& r, float zoom,
                       bool selected, bool has_decision_table, Rgba text_colour) {
  const float z = zoom;
  const float h = r.height();
  const Stroke stroke = selected ? Stroke{kSelectionWidth, kSelectionBlue}
                                 : Stroke{1.2f * clamped_zoom(zoom), kShapeOutlineGrey};
  paint_element_outline(painter, shape, r, stroke, zoom);

  if (shape == DmnShape::Decision && has_decision_table) {
    // The mark shrinks with low boxes: at zoom 1, height 60 gives a table 14 wide and 11.2 high,
    // height 30 one of 9 by 7.2.
    const float t = std::min(0.3f * h, 14.0f * z);
    const Vec2 at{r.min.x + 5.0f * z, r.min.y + 5.0f * z};
    const ScreenRect table{at, {at.x + t, at.y + 0.8f * t}};
    const Stroke thin{1.0f, kShapeOutlineGrey};
    painter.stroke_rect(table, thin);
    const float row = table.min.y + 0.35f * table.height();
    const float column = table.min.x + 0.4f * table.width();
    painter.line({table.min.x, row}, {table.max.x, row}, thin);
    painter.line({column, table.min.y}, {column, table.max.y}, thin);
  }

  // A group has no fill, so its name lies on the view's background and takes the text colour; the
  // other labels are black.
  draw_label(painter, dmn_label(shape, name, r, zoom), shape == DmnShape::Group ? text_colour : kLabelBlack);
}

LabelRule dmn_label(DmnShape shape, std::string_view name, const ScreenRect& r, float zoom) {
  const float z = zoom;
  const float w = r.width(), h = r.height();
  const float size = 12.5f * z;
  const Vec2 centre = r.centre();
  switch (shape) {
    case DmnShape::Decision:
    case DmnShape::InputData:
    case DmnShape::KnowledgeModel:
      // The wrapping width stays at least 1 however narrow the box: at zoom 1, width 100 leaves
      // 86, while width 10 would give -4.
      return centred_label(name, size, std::max(w - 14.0f * z, 1.0f), centre);
    case DmnShape::KnowledgeSource:
      // Raised by 6% of the height to keep the name clear of the wave.
      return centred_label(name, size, std::max(w - 14.0f * z, 1.0f), {centre.x, centre.y - 0.06f * h});
    case DmnShape::DecisionService:
      return top_centred_label(name, size, std::max(w - 10.0f * z, 1.0f), centre.x, r.min.y + 6.0f * z);
    case DmnShape::Group:
      return cornered_label(name, size, {r.min.x + 8.0f * z, r.min.y + 6.0f * z});
    case DmnShape::Annotation:
      // An annotation's name gets no placement here; the empty rule is returned.
      break;
  }
  return {};
}

}  // namespace korvane
