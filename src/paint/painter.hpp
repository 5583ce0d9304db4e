#pragma once
// The painter: what drawing code writes shapes through. It carries the target list, the
// clip rectangle that callers cull against (unbounded for an export, which culls nothing),
// an opacity factor applied to every colour it records, the tag of the item being painted
// and the text layout that lays out its labels. Painters are cheap values: a dimmed
// painter is a copy with its opacity multiplied, writing to the same list.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "paint/display_list.hpp"
#include "paint/text_layout.hpp"

namespace korvane {

// Which point of a text's box is placed at the given point; the lines of the text align
// to the same side.
enum class TextAnchor : std::uint8_t {
  LeftTop,
  CentreTop,
  RightTop,
  LeftCentre,
  Centre,
  RightCentre,
  LeftBottom,
  CentreBottom,
  RightBottom,
};

class Painter {
 public:
  // Without a layout the painter uses the program's shared layout (DejaVu Sans).
  explicit Painter(DisplayList& list, const ScreenRect& clip = ScreenRect::unbounded(), TextLayout* layout = nullptr);

  DisplayList& list() const { return *list_; }
  const ScreenRect& clip() const { return clip_; }
  float opacity() const { return opacity_; }
  const ItemTag& tag() const { return tag_; }
  TextLayout& text_layout() const { return *layout_; }

  // A copy whose opacity is this one's times `factor`.
  Painter with_opacity(float factor) const;
  // A copy clipped to the intersection of this clip and `clip`.
  Painter clipped_to(const ScreenRect& clip) const;
  // A copy that records its shapes under `tag`.
  Painter tagged(const ItemTag& tag) const;
  void set_tag(const ItemTag& tag) { tag_ = tag; }

  // Whether a screen rectangle meets the clip (touching counts); callers cull with it.
  bool meets_clip(const ScreenRect& r) const { return clip_.intersects(r); }

  void rect(const ScreenRect& r, Rgba fill, Stroke stroke = {}, StrokePlacement placement = StrokePlacement::Inside,
            std::uint8_t radius = 0, Corners corners = Corners::All);
  void fill_rect(const ScreenRect& r, Rgba fill, std::uint8_t radius = 0, Corners corners = Corners::All) {
    rect(r, fill, {}, StrokePlacement::Inside, radius, corners);
  }
  void stroke_rect(const ScreenRect& r, Stroke stroke, StrokePlacement placement = StrokePlacement::Inside,
                   std::uint8_t radius = 0, Corners corners = Corners::All) {
    rect(r, kTransparent, stroke, placement, radius, corners);
  }
  void circle(Vec2 centre, float radius, Rgba fill, Stroke stroke = {});
  void ellipse(Vec2 centre, Vec2 radii, Rgba fill, Stroke stroke = {});
  void line(Vec2 from, Vec2 to, Stroke stroke);
  // An open polyline.
  void polyline(std::span<const Vec2> points, Stroke stroke);
  // A closed polyline, filled as a convex polygon.
  void polygon(std::span<const Vec2> points, Rgba fill, Stroke stroke = {});
  void path(std::span<const Vec2> points, bool closed, Rgba fill, Stroke stroke);
  void dashed_polyline(std::span<const Vec2> points, float dash, float gap, Stroke stroke, bool closed = false);

  // A laid-out block with its top-left corner (before rotation) at `origin`. An empty
  // block records nothing.
  void text(Vec2 origin, std::shared_ptr<const TextBlock> block, Rgba colour,
            const std::optional<ScreenRect>& clip = std::nullopt, TextRotation rotation = TextRotation::None);
  // Lays out with the painter's layout.
  std::shared_ptr<const TextBlock> lay_out(std::string_view text, float size, float wrap_width = kNoWrap,
                                           TextAlign align = TextAlign::Left) const;
  // An unwrapped text whose box has its anchor point at `point`; returns the block.
  std::shared_ptr<const TextBlock> text_at(Vec2 point, TextAnchor anchor, std::string_view text, float size,
                                           Rgba colour, const std::optional<ScreenRect>& clip = std::nullopt);

 private:
  Rgba faded(Rgba c) const { return c.with_opacity(opacity_); }
  Stroke faded(Stroke s) const { return {s.width, s.colour.with_opacity(opacity_)}; }

  DisplayList* list_;
  ScreenRect clip_;
  float opacity_ = 1.0f;
  ItemTag tag_;
  TextLayout* layout_;
};

// The top-left corner of a box of `size` whose anchor point lies at `point`.
Vec2 anchored_origin(Vec2 point, TextAnchor anchor, Vec2 size);

}  // namespace korvane
