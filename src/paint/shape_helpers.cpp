/*
 * Holds the geometry the node painters share: corner paths, and labels described as LabelRule
 * values. The builders fill in a rule, draw_label lays it out and records it, and measure_label
 * computes its box without drawing. Both take the position from LabelRule::origin, which keeps the
 * measured place and the drawn one together.
 */
#include "paint/shape_helpers.hpp"

#include <cmath>

namespace korvane {

std::array<Vec2, 5> outline_points(const ScreenRect& r) {
  return {{{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}, {r.min.x, r.min.y}}};
}

std::array<Vec2, 4> bracket_points(const ScreenRect& r, float arm) {
  return {{{r.min.x + arm, r.min.y}, {r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.min.x + arm, r.max.y}}};
}

Vec2 LabelRule::origin(Vec2 extent) const {
  switch (place) {
    case Place::Centre:
      return at - extent * 0.5f;
    case Place::TopCentre:
      return {at.x - extent.x * 0.5f, at.y};
    case Place::TopLeft:
      return at;
    // With `at` (0, 100), a band of 30 and an extent of 60 by 12, the origin is (9, 130); the text
    // runs up from there to y = 70, centred on 100.
    case Place::UpBand:
      // Turned a quarter counter-clockwise: the lines' height runs across the band.
      return {at.x + (band - extent.y) / 2.0f, at.y + extent.x / 2.0f};
  }
  return at;
}

// Dividing by the zoom gives model units, and rounding keeps float error from flipping the answer
// between zooms. Against 90 units, a height of 90.4 is not taller but 90.6 is.
bool taller_than(const ScreenRect& r, float zoom, float units) { return std::round(r.height() / zoom) > units; }

LabelRule centred_label(std::string_view text, float size, float wrap, Vec2 centre) {
  return {text, size, wrap, TextAlign::Centre, LabelRule::Place::Centre, centre, 0.0f};
}

LabelRule top_centred_label(std::string_view text, float size, float wrap, float centre_x, float top) {
  return {text, size, wrap, TextAlign::Centre, LabelRule::Place::TopCentre, {centre_x, top}, 0.0f};
}

LabelRule cornered_label(std::string_view text, float size, Vec2 corner) {
  return {text, size, kNoWrap, TextAlign::Left, LabelRule::Place::TopLeft, corner, 0.0f};
}

void draw_label(Painter& painter, const LabelRule& label, Rgba colour) {
  if (label.text.empty()) return;
  auto block = painter.lay_out(label.text, label.size, label.wrap, label.align);
  // The extent has to be read before the next statement moves the block away.
  const Vec2 origin = label.origin(block->extent);
  painter.text(origin, std::move(block), colour, std::nullopt, label.rotation());
}

LabelExtent measure_label(TextLayout& layout, const LabelRule& label) {
  if (label.text.empty()) return {};
  const TextMeasure m = layout.measure(label.text, label.size, label.wrap, label.align);
  if (!m.lines) return {};
  const Vec2 o = label.origin(m.extent);
  const Vec2 e = m.extent;
  // A quarter turn counter-clockwise about the origin maps (dx, dy) to (dy, -dx).
  const ScreenRect box = label.rotation() == TextRotation::Minus90 ? ScreenRect{{o.x, o.y - e.x}, {o.x + e.y, o.y}}
                                                                    : ScreenRect{o, o + e};
  // The box scales only if its lines do and the wrap width follows the zoom. A finite width of 1
  // or less is the label functions' floor, which stays put as the zoom changes; an unwrapped label
  // has no width to follow.
  const bool scales = m.lines_scale && (!std::isfinite(label.wrap) || label.wrap > 1.0f);
  return {box, scales};
}

}  // namespace korvane
