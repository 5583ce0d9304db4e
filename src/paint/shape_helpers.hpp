#pragma once
// Small helpers the node and symbol painters share: the clamped zoom of outline widths and
// markers, conversions between screen rectangles and the geometry's point types, and the
// placement of laid-out labels.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/geometry.hpp"
#include "paint/painter.hpp"

namespace korvane {

// The zoom clamped to 0.5..2 (a zoom that is not a number counts as 0.5).
inline float clamped_zoom(float zoom) {
  if (!(zoom >= 0.5f)) return 0.5f;
  return zoom > 2.0f ? 2.0f : zoom;
}

inline Vec2 to_vec(Point p) { return {p.x, p.y}; }
inline Rect to_rect(const ScreenRect& r) { return {{r.min.x, r.min.y}, {r.max.x, r.max.y}}; }

template <std::size_t N>
void append_points(std::vector<Vec2>& out, const std::array<Point, N>& points) {
  for (Point p : points) out.push_back(to_vec(p));
}

// The four corners from the top-left clockwise, and the top-left again: a closed outline as
// one open path (for dashing).
std::array<Vec2, 5> outline_points(const ScreenRect& r);

// An open bracket on the left side of the rectangle whose arms reach `arm` to the right.
std::array<Vec2, 4> bracket_points(const ScreenRect& r, float arm);

// A label laid out and placed as a node painter draws it: the block, its top-left corner
// before the rotation and the width it was wrapped at. Without a block there is no label.
struct PlacedLabel {
  std::shared_ptr<const TextBlock> block;
  Vec2 origin;
  TextRotation rotation = TextRotation::None;
  float wrap = kNoWrap;

  // The screen box its lines cover (turned with the text); none without a label.
  std::optional<ScreenRect> box() const;
  // Whether the label breaks only at its own line feeds, each of its lines with room to spare
  // in the wrap width: then at every zoom it has the same lines, and its box scales with the
  // zoom. A wrap width that stands at its least (1) does not scale with the zoom.
  bool same_lines_at_every_zoom() const;
};

// The painter's text of a label, in `colour`, clipped to `clip` when given.
void draw_label(Painter& painter, const PlacedLabel& label, Rgba colour,
                const std::optional<ScreenRect>& clip = std::nullopt);

// `text` laid out (wrapped at `wrap`, lines centred) with its box centred on `centre`; or with
// the box's top edge at `top`, centred horizontally on `centre_x`. An empty text has no label.
PlacedLabel label_centred(TextLayout& layout, std::string_view text, float size, float wrap, Vec2 centre);
PlacedLabel label_top_centred(TextLayout& layout, std::string_view text, float size, float wrap, float centre_x,
                              float top);

// Lays out `text` (wrapped at `wrap`, lines centred) and draws it with its box centred on
// `centre`. Empty texts draw nothing.
void text_centred(Painter& painter, std::string_view text, float size, float wrap, Vec2 centre, Rgba colour,
                  const std::optional<ScreenRect>& clip = std::nullopt);
// The same, with the box's top edge at `top`, centred horizontally on `centre_x`.
void text_top_centred(Painter& painter, std::string_view text, float size, float wrap, float centre_x, float top,
                      Rgba colour);

}  // namespace korvane
