#pragma once
// Small helpers the node and symbol painters share: the clamped zoom of outline widths and
// markers, conversions between screen rectangles and the geometry's point types, and the
// placement of laid-out labels.
#include <array>
#include <cstdint>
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

// How a node painter lays out and places a label: the text, with the size, wrap width and
// alignment it is laid out at, and the point of its box that is put where (`at`). No label
// without a text.
struct LabelRule {
  enum class Place : std::uint8_t {
    Centre,     // the box's centre at `at`
    TopCentre,  // the middle of its top edge at `at`
    TopLeft,    // its top-left corner at `at`
    UpBand,     // reading upwards, centred on the band of width `band` right of at.x and on at.y
  };
  std::string_view text;
  float size = 0.0f;
  float wrap = kNoWrap;
  TextAlign align = TextAlign::Left;
  Place place = Place::TopLeft;
  Vec2 at;
  float band = 0.0f;

  // The block's top-left corner before the rotation, for a block of `extent`; the rotation.
  Vec2 origin(Vec2 extent) const;
  TextRotation rotation() const { return place == Place::UpBand ? TextRotation::Minus90 : TextRotation::None; }
};

// Whether a node drawn in `r` at `zoom` is more than `units` high, judged on its height in whole
// model units, as the model file keeps it (rounded, halves away from zero). The height on the
// screen carries the rounding of the pan and the zoom: a choice of where a label goes made on it
// would flip, at the bound, as the user zooms or pans.
bool taller_than(const ScreenRect& r, float zoom, float units);

// A text centred on `centre`, or with its top edge at `top` centred on `centre_x`, its lines
// centred; or one line with its top-left corner at `corner`.
LabelRule centred_label(std::string_view text, float size, float wrap, Vec2 centre);
LabelRule top_centred_label(std::string_view text, float size, float wrap, float centre_x, float top);
LabelRule cornered_label(std::string_view text, float size, Vec2 corner);

// The label laid out and drawn in `colour`; nothing without a text.
void draw_label(Painter& painter, const LabelRule& label, Rgba colour);

// Where a label lies as draw_label draws it, measured without keeping its lines.
struct LabelExtent {
  // The screen box its lines cover (turned with the text); none when it draws nothing.
  std::optional<ScreenRect> box;
  // Whether it has the same lines at every zoom, its box scaling with the zoom: it breaks only
  // at its own line feeds with room to spare (TextLayout::measure), and its wrap width does not
  // stand at its least (1), which does not scale.
  bool same_at_every_zoom = true;
};
LabelExtent measure_label(TextLayout& layout, const LabelRule& label);

}  // namespace korvane
