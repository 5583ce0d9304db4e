#include "paint/shape_helpers.hpp"

#include <cmath>

namespace korvane {

std::array<Vec2, 5> outline_points(const ScreenRect& r) {
  return {{{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}, {r.min.x, r.min.y}}};
}

std::array<Vec2, 4> bracket_points(const ScreenRect& r, float arm) {
  return {{{r.min.x + arm, r.min.y}, {r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.min.x + arm, r.max.y}}};
}

std::optional<ScreenRect> PlacedLabel::box() const {
  if (!block || block->empty()) return std::nullopt;
  const Vec2 extent = block->extent;
  // A quarter turn counter-clockwise about the origin maps (dx, dy) to (dy, -dx).
  if (rotation == TextRotation::Minus90) return ScreenRect{{origin.x, origin.y - extent.x}, {origin.x + extent.y, origin.y}};
  return ScreenRect{origin, origin + extent};
}

bool PlacedLabel::same_lines_at_every_zoom() const {
  if (!block || block->empty() || !std::isfinite(wrap)) return true;
  if (!(wrap > 1.0f)) return false;
  // What float rounding at another zoom cannot turn into a break.
  constexpr float kRoom = 1.0f - 1.0f / 1024.0f;
  const std::string_view text = block->text;
  for (const TextLine& line : block->lines) {
    if (line.end < text.size() && text[line.end] != '\n') return false;  // broken where it wrapped
    if (!(line.width <= wrap * kRoom)) return false;
  }
  return true;
}

void draw_label(Painter& painter, const PlacedLabel& label, Rgba colour, const std::optional<ScreenRect>& clip) {
  if (label.block) painter.text(label.origin, label.block, colour, clip, label.rotation);
}

PlacedLabel label_centred(TextLayout& layout, std::string_view text, float size, float wrap, Vec2 centre) {
  if (text.empty()) return {};
  auto block = layout.lay_out(text, size, wrap, TextAlign::Centre);
  const Vec2 origin = centre - block->extent * 0.5f;
  return {std::move(block), origin, TextRotation::None, wrap};
}

PlacedLabel label_top_centred(TextLayout& layout, std::string_view text, float size, float wrap, float centre_x,
                              float top) {
  if (text.empty()) return {};
  auto block = layout.lay_out(text, size, wrap, TextAlign::Centre);
  const Vec2 origin{centre_x - block->extent.x * 0.5f, top};
  return {std::move(block), origin, TextRotation::None, wrap};
}

void text_centred(Painter& painter, std::string_view text, float size, float wrap, Vec2 centre, Rgba colour,
                  const std::optional<ScreenRect>& clip) {
  draw_label(painter, label_centred(painter.text_layout(), text, size, wrap, centre), colour, clip);
}

void text_top_centred(Painter& painter, std::string_view text, float size, float wrap, float centre_x, float top,
                      Rgba colour) {
  draw_label(painter, label_top_centred(painter.text_layout(), text, size, wrap, centre_x, top), colour);
}

}  // namespace korvane
