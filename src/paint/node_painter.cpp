/*
 * Turns an element's kind, its text and a screen rectangle into shapes recorded through a Painter,
 * from back to front: fill, border, icon, header line, then text. Positions and sizes are model
 * units times the zoom, while stroke widths and dash lengths are passed on unscaled. The layout of
 * the name lives apart in archimate_label because node_reach measures the same rule, so a change
 * there moves both the drawn name and the measured one.
 */
#include "paint/node_painter.hpp"

#include <algorithm>

#include "paint/element_colours.hpp"
#include "paint/element_icons.hpp"
#include "paint/shape_helpers.hpp"
#include "paint/symbols.hpp"
#include "paint/shape_corners.hpp"

namespace korvane {

namespace {

constexpr float kGroupingDash = 6.0f;
constexpr float kGroupingGap = 4.0f;

}  // namespace

// A kind not listed here, including one added to ElementType later, gets square corners.
bool archimate_box_is_rounded(ElementType kind) {
  switch (kind) {
    case ElementType::Capability:
    case ElementType::ValueStream:
    case ElementType::CourseOfAction:
    case ElementType::Process:
    case ElementType::Function:
    case ElementType::Event:
    case ElementType::Service:
    case ElementType::WorkPackage:
      return true;
    default:
      return false;
  }
}

void paint_archimate_node(Painter& p, ElementType kind, std::string_view name, const ScreenRect& r, float zoom,
                          Rgba text_colour, bool selected) {
  const float z = zoom;
  const float w = r.width(), h = r.height();
  const bool grouping = kind == ElementType::Grouping;
  // The radius is scaled before corner_radius turns it into the byte the painter takes: at zoom 2
  // a rounded box asks for 20.
  const std::uint8_t radius = archimate_box_is_rounded(kind) ? corner_radius(shape::kRoundedBoxCorner * z) : 0;

  const Rgba fill = element_fill_colour(kind);
  if (!fill.transparent()) p.fill_rect(r, fill, radius);

  Stroke outline;
  if (grouping) {
    outline = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{1.0f, text_colour};
    // outline_points repeats its first corner at the end, so the path can stay open and still draw
    // all four sides.
    p.dashed_polyline(outline_points(r), kGroupingDash, kGroupingGap, outline);
  } else {
    outline = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{1.0f, kNodeOutlineGrey};
    p.stroke_rect(r, outline, StrokePlacement::Inside, radius);
  }

  // The tightest of three limits sets the icon's side, so it shrinks in a flat or narrow box. At
  // zoom 1 a box of 120 by 55 gives min(22, 16, 36) = 16, and one of 120 by 30 gives 12.
  const float s = std::min({0.4f * h, 16.0f * z, 0.3f * w});
  const float icon_right = r.max.x - 5.0f * z, icon_top = r.min.y + 5.0f * z;
  paint_element_icon(p, kind, {{icon_right - s, icon_top}, {icon_right, icon_top + s}},
                     grouping ? text_colour : kIconGrey);

  if (kind == ElementType::BusinessObject || kind == ElementType::DataObject || kind == ElementType::Product) {
    // The header line sits 18 units down but never below 30% of the height, so a box 50 units high
    // has it at 15. It reuses the border's stroke and therefore shows the selection too.
    const float y = r.min.y + std::min(0.3f * h, 18.0f * z);
    const float end = kind == ElementType::Product ? r.centre().x : r.max.x;
    p.line({r.min.x, y}, {end, y}, outline);
  }

  draw_label(p, archimate_label(name, r, zoom), grouping ? text_colour : kLabelBlack);
}

LabelRule archimate_label(std::string_view name, const ScreenRect& r, float zoom) {
  const float z = zoom;
  const float size = 13.0f * z;
  // The floor of 1 keeps the wrap width positive in a box narrower than the 8 unit margin;
  // measure_label recognises that floor as a width that no longer follows the zoom.
  const float wrap = std::max(r.width() - 8.0f * z, 1.0f);
  if (taller_than(r, z, 90.0f)) return top_centred_label(name, size, wrap, r.centre().x, r.min.y + 14.0f * z);
  return centred_label(name, size, wrap, {r.centre().x, r.centre().y + 4.0f * z});
}

void paint_view_ref(Painter& p, std::string_view label, const ScreenRect& r, float zoom) {
  const float z = zoom;
  p.fill_rect(r, kViewRefFill, 2);
  p.stroke_rect(r, Stroke{1.0f, kViewRefOutline}, StrokePlacement::Inside, 2);
  const float s = std::min({0.4f * r.height(), 18.0f * z, 0.3f * r.width()});
  const float left = r.max.x - 5.0f * z - s, top = r.min.y + 5.0f * z;
  paint_view_icon(p, {{left, top}, {left + s, top + s}}, kIconGrey);
  if (!label.empty()) p.text_at(r.centre(), TextAnchor::Centre, label, 13.0f * z, kLabelBlack);
}

void paint_note(Painter& p, std::string_view text, const ScreenRect& r, float zoom, Rgba text_colour,
                bool selected) {
  const float z = zoom;
  const float w = r.width();
  // A narrow note gets shorter arms: at zoom 1 a width of 30 gives 10 instead of 12.
  const float arm = std::min(w / 3.0f, 12.0f * z);
  const Stroke stroke = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{1.2f, text_colour};
  p.polyline(bracket_points(r, arm), stroke);
  // The bracket is recorded by now, so a note without text still shows it.
  if (text.empty()) return;
  auto block = p.lay_out(text, 12.5f * z, std::max(w - 10.0f * z, 1.0f));
  const Vec2 origin{r.min.x + 6.0f * z, r.centre().y - block->extent.y / 2.0f};
  p.text(origin, std::move(block), text_colour);
}

}  // namespace korvane
