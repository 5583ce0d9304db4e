#pragma once
// The small picture of a view template in the window "Nieuwe view uit sjabloon": the
// template applied to a scratch document (the real one is never touched) and painted by the
// diagram painter, scaled down to fit and centred, or "Leeg" for a template without content.
//
// The picture is kept with a copy of the template it was made from and painted again only
// when the template, the rectangle or the colours differ from the last call, so a frame of
// the window costs a comparison and a replay, not an apply and a paint.
#include <cstddef>
#include <optional>

#include "model/geometry.hpp"
#include "model/templates.hpp"
#include "paint/colour.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"
#include "paint/text_layout.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// The preview's size in points, and the margin the drawing keeps from its edges.
inline constexpr Vec2 kTemplatePreviewSize{340.0f, 240.0f};
inline constexpr float kTemplatePreviewMargin = 12.0f;

// The transform that shows `bounds` (model units) in the preview at `preview`: the area is
// the preview shrunk by the margin on every side; the scale is the smaller of the area's
// width over the bounds' width and its height over their height (the horizontal ratio when
// the vertical one is not a number), never above 1 (and 1 when neither ratio is a positive
// number); the centre of the bounds lands on the centre of the preview.
ViewTransform template_preview_transform(const Rect& bounds, const ScreenRect& preview);

// The colours of the preview, from the toolkit's visual style.
struct PreviewColours {
  Rgba background;  // the rounded rectangle behind the drawing
  Rgba text;        // the painter's stroke-and-text colour
  Rgba weak;        // "Leeg"
  friend bool operator==(const PreviewColours&, const PreviewColours&) = default;
};

class TemplatePreview {
 public:
  // The shapes of the preview of `tmpl` at `preview`: the background with corner radius 4,
  // then the drawing (clipped to the preview) or "Leeg" centred at size 14. Valid until the
  // next call.
  const DisplayList& shapes(const Template& tmpl, const ScreenRect& preview, const PreviewColours& colours,
                            TextLayout* layout = nullptr);

  // How often the picture was painted (for tests and benchmarks).
  std::size_t paints() const { return paints_; }

 private:
  std::optional<Template> shown_;
  ScreenRect preview_ = ScreenRect::empty();
  PreviewColours colours_;
  DisplayList list_;
  std::size_t paints_ = 0;
};

}  // namespace korvane
