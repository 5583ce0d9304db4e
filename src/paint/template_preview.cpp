/*
 * Paints a template's picture into a display list and hands the same list back while its inputs
 * stay equal. On a change, the template is applied to a fresh document, the bounds of the
 * resulting diagram give a transform, and the diagram painter draws through it over the
 * background. A diagram without bounds gets a centred text instead.
 */
#include "paint/template_preview.hpp"

#include <algorithm>
#include <cmath>

#include "model/document_ops.hpp"
#include "paint/geometry.hpp"
#include "paint/painter.hpp"

namespace korvane {

namespace {

constexpr std::uint8_t kPreviewRadius = 4;
constexpr float kEmptyTextSize = 14.0f;

}  // namespace

ViewTransform template_preview_transform(const Rect& bounds, const ScreenRect& preview) {
  const float area_width = preview.width() - 2.0f * kTemplatePreviewMargin;
  const float area_height = preview.height() - 2.0f * kTemplatePreviewMargin;
  const float horizontal = area_width / bounds.width();
  const float vertical = area_height / bounds.height();
  float scale = std::isnan(vertical) ? horizontal : std::min(horizontal, vertical);
  // Catches a preview narrower than its two margins, whose ratio is negative, and a ratio that is
  // not a number.
  if (!(scale > 0.0f)) scale = 1.0f;
  scale = std::min(scale, 1.0f);

  const Vec2 centre{(preview.min.x + preview.max.x) / 2.0f, (preview.min.y + preview.max.y) / 2.0f};
  const Point middle{(bounds.min.x + bounds.max.x) / 2.0f, (bounds.min.y + bounds.max.y) / 2.0f};
  // Bounds of 632 by 216 from the origin in a 340 by 240 preview at the origin give ratios 0.5 and
  // 1, so scale 0.5 and offset (12, 66): the left edge lands on the margin.
  return ViewTransform{scale, Vec2{centre.x - middle.x * scale, centre.y - middle.y * scale}};
}

const DisplayList& TemplatePreview::shapes(const Template& tmpl, const ScreenRect& preview,
                                           const PreviewColours& colours, TextLayout* layout) {
  if (shown_ && *shown_ == tmpl && preview_ == preview && colours_ == colours) return list_;
  // Stored before painting, so the early return for an empty diagram is remembered too.
  shown_ = tmpl;
  preview_ = preview;
  colours_ = colours;
  ++paints_;

  // The list outlives the call, so old shapes must go before the painter adds new ones.
  list_.clear();
  Painter painter(list_, preview, layout);
  painter.fill_rect(preview, colours.background, kPreviewRadius);

  Document scratch = new_document();
  const std::size_t view = apply_template(tmpl, scratch, std::string());
  const Diagram& diagram = scratch.diagrams[view];
  const std::optional<Rect> bounds = diagram_bounds(scratch, diagram);
  if (!bounds) {
    const Vec2 centre{(preview.min.x + preview.max.x) / 2.0f, (preview.min.y + preview.max.y) / 2.0f};
    painter.text_at(centre, TextAnchor::Centre, "Leeg", kEmptyTextSize, colours.weak);
    return list_;
  }
  const ViewTransform transform = template_preview_transform(*bounds, preview);
  const std::vector<ViewName> names = view_names(scratch);
  paint_diagram(painter, scratch, diagram, names, transform, PaintStyle{transform.scale, colours.text, colours.background},
                PaintHighlight{});
  return list_;
}

}  // namespace korvane
