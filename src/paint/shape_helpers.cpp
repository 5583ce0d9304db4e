#include "paint/shape_helpers.hpp"

namespace korvane {

std::array<Vec2, 5> outline_points(const ScreenRect& r) {
  return {{{r.min.x, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y}, {r.min.x, r.max.y}, {r.min.x, r.min.y}}};
}

std::array<Vec2, 4> bracket_points(const ScreenRect& r, float arm) {
  return {{{r.min.x + arm, r.min.y}, {r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.min.x + arm, r.max.y}}};
}

void text_centred(Painter& painter, std::string_view text, float size, float wrap, Vec2 centre, Rgba colour,
                  const std::optional<ScreenRect>& clip) {
  if (text.empty()) return;
  auto block = painter.lay_out(text, size, wrap, TextAlign::Centre);
  const Vec2 origin = centre - block->extent * 0.5f;
  painter.text(origin, std::move(block), colour, clip);
}

void text_top_centred(Painter& painter, std::string_view text, float size, float wrap, float centre_x, float top,
                      Rgba colour) {
  if (text.empty()) return;
  auto block = painter.lay_out(text, size, wrap, TextAlign::Centre);
  const Vec2 origin{centre_x - block->extent.x * 0.5f, top};
  painter.text(origin, std::move(block), colour);
}

}  // namespace korvane
