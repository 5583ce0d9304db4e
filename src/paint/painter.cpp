/*
 * Converts drawing calls into shapes for a DisplayList, fading their colours by the painter's
 * opacity and passing its tag along with them. The clip is only stored and narrowed here, so a
 * shape outside it is still recorded unless the caller culls it first. Derived painters hold the
 * same list and layout pointers as the one they were copied from, so both objects must outlive
 * every copy.
 */
#include "paint/painter.hpp"

namespace korvane {

Painter::Painter(DisplayList& list, const ScreenRect& clip, TextLayout* layout)
    : list_(&list), clip_(clip), layout_(layout != nullptr ? layout : &TextLayout::shared()) {}

Painter Painter::with_opacity(float factor) const {
  Painter copy = *this;
  // Factors accumulate: 0.5 applied to a painter at 0.5 gives 0.25. A negative or NaN factor fails
  // the comparison and counts as 0, while one above 1 is not limited here.
  copy.opacity_ = opacity_ * (factor > 0.0f ? factor : 0.0f);
  return copy;
}

Painter Painter::clipped_to(const ScreenRect& clip) const {
  Painter copy = *this;
  copy.clip_ = clip_.intersection(clip);
  return copy;
}

Painter Painter::tagged(const ItemTag& tag) const {
  Painter copy = *this;
  copy.tag_ = tag;
  return copy;
}

void Painter::rect(const ScreenRect& r, Rgba fill, Stroke stroke, StrokePlacement placement, std::uint8_t radius,
                   Corners corners) {
  list_->add(RectShape{r, faded(fill), faded(stroke), placement, radius, corners}, tag_);
}

void Painter::circle(Vec2 centre, float radius, Rgba fill, Stroke stroke) {
  list_->add(CircleShape{centre, radius, faded(fill), faded(stroke)}, tag_);
}

void Painter::ellipse(Vec2 centre, Vec2 radii, Rgba fill, Stroke stroke) {
  list_->add(EllipseShape{centre, radii, faded(fill), faded(stroke)}, tag_);
}

void Painter::line(Vec2 from, Vec2 to, Stroke stroke) { list_->add(LineShape{from, to, faded(stroke)}, tag_); }

void Painter::polyline(std::span<const Vec2> points, Stroke stroke) { path(points, false, kTransparent, stroke); }

void Painter::polygon(std::span<const Vec2> points, Rgba fill, Stroke stroke) { path(points, true, fill, stroke); }

void Painter::path(std::span<const Vec2> points, bool closed, Rgba fill, Stroke stroke) {
  if (points.empty()) return;
  // The points go into the list first, because the shape refers to them only through the range
  // this returns.
  const PointRange range = list_->add_points(points);
  // An open path drops its fill, even when the caller passes one.
  list_->add(PathShape{range, closed, closed ? faded(fill) : kTransparent, faded(stroke)}, tag_);
}

void Painter::dashed_polyline(std::span<const Vec2> points, float dash, float gap, Stroke stroke, bool closed) {
  if (points.empty()) return;
  const PointRange range = list_->add_points(points);
  list_->add(DashedPathShape{range, closed, dash, gap, faded(stroke)}, tag_);
}

void Painter::text(Vec2 origin, std::shared_ptr<const TextBlock> block, Rgba colour,
                   const std::optional<ScreenRect>& clip, TextRotation rotation) {
  // A null block is treated like an empty one, and the test must come before the block is moved
  // into the shape.
  if (!block || block->empty()) return;
  list_->add(TextShape{origin, std::move(block), faded(colour), clip, rotation}, tag_);
}

std::shared_ptr<const TextBlock> Painter::lay_out(std::string_view text, float size, float wrap_width,
                                                  TextAlign align) const {
  return layout_->lay_out(text, size, wrap_width, align);
}

namespace {

TextAlign align_of(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::LeftTop:
    case TextAnchor::LeftCentre:
    case TextAnchor::LeftBottom:
      return TextAlign::Left;
    case TextAnchor::CentreTop:
    case TextAnchor::Centre:
    case TextAnchor::CentreBottom:
      return TextAlign::Centre;
    default:
      return TextAlign::Right;
  }
}

}  // namespace

// Depends on TextAnchor being declared row by row, left to right: the remainder by 3 is the column
// and the quotient the row, each step worth half the size. RightCentre is 5, giving factors 1 and
// 0.5, so a box of 40 by 10 anchored at (100, 50) starts at (60, 45). Reordering the enum would
// misplace text.
Vec2 anchored_origin(Vec2 point, TextAnchor anchor, Vec2 size) {
  const auto index = static_cast<int>(anchor);
  const float fx = static_cast<float>(index % 3) * 0.5f;
  const float fy = static_cast<float>(index / 3) * 0.5f;
  return {point.x - size.x * fx, point.y - size.y * fy};
}

std::shared_ptr<const TextBlock> Painter::text_at(Vec2 point, TextAnchor anchor, std::string_view text, float size,
                                                  Rgba colour, const std::optional<ScreenRect>& clip) {
  auto block = lay_out(text, size, kNoWrap, align_of(anchor));
  const Vec2 origin = anchored_origin(point, anchor, block->extent);
  // The parameter `text` hides the member function, hence `this->`. The block is passed as a copy
  // of the pointer because it is also returned.
  this->text(origin, block, colour, clip);
  return block;
}

}  // namespace korvane
