/*
 * Checks how a template is fitted into its preview and when the preview paints again. The
 * transform is tested alone with a table of bounds; the preview object is then asked for its
 * shapes, which are compared with numbers derived from the same rectangle. The object keeps the
 * list and hands out a reference, so it has to outlive the reads.
 */
#include "paint/template_preview.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "model/document_ops.hpp"
#include "paint/geometry.hpp"

namespace korvane {
namespace {

// The area leaves 12 on each side, so it spans 112 to 428 by 62 to 278 around the centre (270,
// 170).
constexpr ScreenRect kPreview{{100, 50}, {440, 290}};  // 340 × 240: the area is 316 × 216
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct TransformCase {
  const char* what;
  Rect bounds;
  float scale;
};

TEST(TemplatePreviewTransform, FitsScalesDownOnlyAndCentres) {
  // Expected is the smaller of 316 / width and 216 / height, but never above 1: 316/632 = 0.5,
  // 216/864 = 0.25. A side that is zero or not finite sets no limit.
  const TransformCase cases[] = {
      {"wider than the area: the width decides", {{0, 0}, {632, 100}}, 0.5f},
      {"taller than the area: the height decides", {{0, 0}, {100, 864}}, 0.25f},
      {"smaller than the area: drawn at scale 1", {{10, 10}, {110, 70}}, 1.0f},
      {"exactly the area", {{-158, -108}, {158, 108}}, 1.0f},
      {"no height: the width decides", {{0, 5}, {1264, 5}}, 0.25f},
      {"a point: scale 1", {{3, 3}, {3, 3}}, 1.0f},
      {"height not a number: the width decides", {{0, 0}, {632, kNaN}}, 0.5f},
      {"nothing is a number: scale 1", {{kNaN, kNaN}, {kNaN, kNaN}}, 1.0f},
      {"infinite: scale 1", {{0, 0}, {kInf, kInf}}, 1.0f},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ViewTransform t = template_preview_transform(c.bounds, kPreview);
    EXPECT_FLOAT_EQ(t.scale, c.scale);
    // Without finite bounds there is no centre to compare. Bounds without size do have one and are
    // still checked.
    if (!std::isfinite(c.bounds.max.x) || !std::isfinite(c.bounds.max.y)) continue;
    const Vec2 centre = t.to_screen(Point{(c.bounds.min.x + c.bounds.max.x) / 2, (c.bounds.min.y + c.bounds.max.y) / 2});
    EXPECT_FLOAT_EQ(centre.x, 270.0f);
    EXPECT_FLOAT_EQ(centre.y, 170.0f);
  }
}

// Twelve nodes in a row, far wider than the preview.
Template wide_template() {
  Template t = Template::make("Breed", "");
  // Node i spans 200i to 200i + 140, so the last ends at 2340 and the row needs a scale near
  // 316/2340 = 0.135.
  for (int i = 0; i < 12; ++i) {
    TemplateElement e;
    e.kind = ElementType::ApplicationComponent;
    e.name = "App " + std::to_string(i);
    e.rect = Rect{{i * 200.0f, 0}, {i * 200.0f + 140, 60}};
    t.elements.push_back(e);
  }
  return t;
}

const PreviewColours kColours{{40, 40, 40, 255}, {230, 230, 230, 255}, {128, 128, 128, 255}};

TEST(TemplatePreview, ATwelveNodeTemplateIsScaledIntoTheAreaAndCentred) {
  const Template t = wide_template();
  TemplatePreview preview;
  const DisplayList& list = preview.shapes(t, kPreview, kColours);
  ASSERT_FALSE(list.empty());
  const auto* background = std::get_if<RectShape>(&list[0]);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->rect.min, kPreview.min);
  EXPECT_EQ(background->rect.max, kPreview.max);
  EXPECT_EQ(background->radius, 4);
  EXPECT_EQ(background->fill, kColours.background);

  Document scratch = new_document();
  // Applying the template to a scratch document gives the bounds to expect; the call returns the
  // index of the view it made.
  const Diagram& view = scratch.diagrams[apply_template(t, scratch, "")];
  const Rect bounds = *diagram_bounds(scratch, view);
  const float scale = 316.0f / bounds.width();
  ASSERT_LT(scale, 1.0f);
  // Each node's box (its first shape) is scaled and lies inside the area of 316 × 216
  // around the centre.
  std::size_t node_boxes = 0;
  for (const TagRun& run : list.tag_runs()) {
    // Each node must have a single run, as every node run adds one to the count of twelve.
    if (run.tag.kind != ItemKind::Node) continue;
    const auto* r = std::get_if<RectShape>(&list[run.first]);
    ASSERT_NE(r, nullptr);
    ++node_boxes;
    EXPECT_GE(r->rect.min.x, 112.0f - 0.5f);
    EXPECT_LE(r->rect.max.x, 428.0f + 0.5f);
    EXPECT_NEAR(r->rect.height(), 60.0f * scale, 0.5f);
    EXPECT_NEAR((r->rect.min.y + r->rect.max.y) / 2, 170.0f, 0.5f);
  }
  EXPECT_EQ(node_boxes, 12u);
}

TEST(TemplatePreview, PaintsAgainOnlyWhenTheTemplateOrPlaceChanges) {
  Template t = wide_template();
  TemplatePreview preview;
  preview.shapes(t, kPreview, kColours);
  preview.shapes(t, kPreview, kColours);
  EXPECT_EQ(preview.paints(), 1u);
  // The same object is changed in place, so comparing addresses would miss it.
  t.elements[3].name = "Ander";
  preview.shapes(t, kPreview, kColours);
  EXPECT_EQ(preview.paints(), 2u);
  // The size is still 340 × 240; the new position alone has to cause a repaint.
  preview.shapes(t, ScreenRect{{0, 0}, {340, 240}}, kColours);
  EXPECT_EQ(preview.paints(), 3u);
}

TEST(TemplatePreview, AnEmptyTemplateShowsLeegCentred) {
  TemplatePreview preview;
  // The template is a temporary, gone after this statement, while the list is still read below.
  const DisplayList& list = preview.shapes(Template::make("Lege view", ""), kPreview, kColours);
  ASSERT_EQ(list.size(), 2u);
  const auto* text = std::get_if<TextShape>(&list[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->block->text, "Leeg");
  EXPECT_EQ(text->block->size, 14.0f);
  EXPECT_EQ(text->colour, kColours.weak);
  // The origin is the block's top left corner, so half the extent leads to its centre.
  EXPECT_NEAR(text->origin.x + text->block->extent.x / 2, 270.0f, 0.01f);
  EXPECT_NEAR(text->origin.y + text->block->extent.y / 2, 170.0f, 0.01f);
}

}  // namespace
}  // namespace korvane
