/*
 * Paints the icon of each element type into a fresh display list and checks the recorded shapes
 * rather than pixels. The helpers turn a kind and a rectangle into such a list; the tests then
 * walk its shapes, with covered_area, all_finite and describe from icon_shapes.hpp judging bounds,
 * finiteness and likeness. Tests that loop over all_kinds() take in new element types by
 * themselves, while the others pin the geometry of a few named icons. No test changes state that
 * another one reads.
 */
#include "paint/element_icons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "icon_shapes.hpp"
#include "printers.hpp"

namespace korvane {
namespace {

using icon_test::all_finite;
using icon_test::covered_area;
using icon_test::describe;

// Opaque, so that strokes get their normal width and the opacity test can read its factor straight
// from the alpha.
constexpr Rgba kInk{40, 40, 40, 255};

// Built from the type count, so the loops below need no list of kinds to be kept up to date.
std::vector<ElementType> all_kinds() {
  std::vector<ElementType> kinds;
  for (std::size_t i = 0; i < kElementTypeCount; ++i) kinds.push_back(element_type_at(i));
  return kinds;
}

std::string name_of(ElementType kind) { return std::string(element_type_name(kind)); }

// The rectangle is handed on unchanged, so callers can pass empty, inverted or NaN ones. Shapes
// refer to points kept in the list, which is why the whole list is returned.
DisplayList icon(ElementType kind, const ScreenRect& rect, Rgba colour = kInk) {
  DisplayList list;
  Painter painter(list);
  paint_element_icon(painter, kind, rect, colour);
  return list;
}

// The argument order matters for NaN: std::min returns its first argument when the comparison is
// false, so a NaN height yields the width, but a NaN width would come through.
float side_of(const ScreenRect& r) { return std::min(r.width(), r.height()); }
// States the expected stroke rule separately from the painting code: side 24 gives 2, side 6 gives
// 0.5 and is raised to 0.8.
float stroke_of(const ScreenRect& r) { return std::max(side_of(r) / 12.0f, 0.8f); }

// Square, wide, tall, large and tiny rectangles, some away from the origin.
const std::vector<ScreenRect> kRects = {
    {{0, 0}, {16, 16}},      {{1000.5f, -300.25f}, {1064.5f, -236.25f}}, {{10, 10}, {26, 18}},
    {{10, 10}, {18, 26}},    {{-50, 20}, {150, 140}},                    {{3, 3}, {6, 6}},
    {{0, 0}, {1, 1}},        {{2, 7}, {14, 9}},
};

TEST(ElementIcons, EveryKindStaysInsideItsRectangleWithFiniteNumbers) {
  for (ElementType kind : all_kinds()) {
    for (const ScreenRect& rect : kRects) {
      SCOPED_TRACE(name_of(kind) + " in " + testing::PrintToString(Rect{{rect.min.x, rect.min.y}, {rect.max.x, rect.max.y}}));
      const DisplayList list = icon(kind, rect);
      // Without this an icon that draws nothing would pass, as the loop below would have no shape
      // to check.
      ASSERT_FALSE(list.empty());
      // The outlines lie in the rectangle; a stroke centred on them may spill by half its width.
      const ScreenRect allowed = rect.grown(0.5f * stroke_of(rect) + 1e-3f * std::max(1.0f, side_of(rect)));
      // For the 16 by 16 rectangle the allowance is 0.667 for the stroke plus 0.016 for rounding;
      // for 1 by 1 it is 0.4 plus 0.001.
      for (const Shape& shape : list.shapes()) {
        ASSERT_TRUE(all_finite(list, shape));
        const ScreenRect area = covered_area(list, shape);
        // The area is an axis-aligned box, so two opposite corners inside mean the whole box is
        // inside.
        EXPECT_TRUE(allowed.contains(area.min) && allowed.contains(area.max))
            << "covers " << area.min.x << "," << area.min.y << " - " << area.max.x << "," << area.max.y;
      }
    }
  }
}

TEST(ElementIcons, EmptyAndInvertedRectanglesGiveFiniteShapes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (ElementType kind : all_kinds()) {
    SCOPED_TRACE(name_of(kind));
    // An empty rectangle collapses every shape onto its corner.
    const DisplayList empty = icon(kind, {{5, 5}, {5, 5}});
    // Side 0 still gets the minimum stroke of 0.8; half of it is 0.4, and 0.01 is left for
    // rounding.
    const ScreenRect allowed = ScreenRect{{5, 5}, {5, 5}}.grown(0.41f);
    for (const Shape& shape : empty.shapes()) {
      ASSERT_TRUE(all_finite(empty, shape));
      const ScreenRect area = covered_area(empty, shape);
      EXPECT_TRUE(allowed.contains(area.min) && allowed.contains(area.max));
    }
    // Corners given the wrong way round: drawn mirrored, never with NaN.
    const DisplayList inverted = icon(kind, {{20, 20}, {4, 4}});
    // Only finiteness is asked for here; where the mirrored shapes lie is not checked.
    for (const Shape& shape : inverted.shapes()) EXPECT_TRUE(all_finite(inverted, shape));
    // A height that is not a number: sizes follow the width; only the heights are lost.
    (void)icon(kind, {{0, 0}, {16, nan}});
  }
}

TEST(ElementIcons, SizesFollowTheWidthWhenTheHeightIsNotANumber) {
  const DisplayList list = icon(ElementType::Junction, {{0, 0}, {20, std::numeric_limits<float>::quiet_NaN()}});
  ASSERT_EQ(list.size(), 1u);
  const auto* dot = std::get_if<CircleShape>(&list[0]);
  ASSERT_NE(dot, nullptr);
  // The radius is 0.3 of the side, and the side falls back to the width: 0.3 × 20 = 6.
  EXPECT_FLOAT_EQ(dot->radius, 6.0f);
}

TEST(ElementIcons, StrokesAreOneTwelfthOfTheSmallerSideButAtLeastPointEight) {
  // The 48 by 24 case shows that the smaller side counts: 24 / 12 = 2, not 4. In the last case 6 /
  // 12 = 0.5 is below the minimum, so 0.8 applies.
  for (const auto& [rect, width] : std::vector<std::pair<ScreenRect, float>>{
           {{{0, 0}, {24, 24}}, 2.0f}, {{{0, 0}, {48, 24}}, 2.0f}, {{{0, 0}, {6, 6}}, 0.8f}}) {
    for (ElementType kind : all_kinds()) {
      SCOPED_TRACE(name_of(kind));
      const DisplayList list = icon(kind, rect);
      for (const Shape& shape : list.shapes()) {
        // The lambda is compiled once for each shape type, and if constexpr drops the branches
        // that do not fit, so members such as placement need not exist on all of them.
        std::visit(
            [&](const auto& s) {
              using T = std::decay_t<decltype(s)>;
              if constexpr (!std::is_same_v<T, TextShape>) {
                // Filled dots have no visible stroke, so their width is not compared.
                if (s.stroke.visible()) {
                  EXPECT_FLOAT_EQ(s.stroke.width, width);
                }
              }
              if constexpr (std::is_same_v<T, CircleShape>) {
                // A circle is either a ring or a dot, never both.
                EXPECT_NE(s.stroke.visible(), !s.fill.transparent());
              }
              if constexpr (std::is_same_v<T, RectShape> || std::is_same_v<T, EllipseShape> ||
                            std::is_same_v<T, PathShape>) {
                EXPECT_TRUE(s.fill.transparent()) << "outlines are not filled";
              }
              if constexpr (std::is_same_v<T, RectShape>) {
                // The bounds test allows half a stroke of spill, which fits centred strokes; an
                // outside stroke would spill by its whole width.
                EXPECT_EQ(s.placement, StrokePlacement::Centred);
              }
            },
            shape);
      }
    }
  }
}

TEST(ElementIcons, TransparentBlackGivesLinesNoWidth) {
  for (ElementType kind : all_kinds()) {
    SCOPED_TRACE(name_of(kind));
    const DisplayList list = icon(kind, {{0, 0}, {32, 32}}, kTransparent);
    for (const Shape& shape : list.shapes()) {
      // The zero width is asked of lines, paths and dashed paths; other shapes are passed over. An
      // opaque colour would give 32 / 12, about 2.67, here.
      if (const auto* line = std::get_if<LineShape>(&shape)) {
        EXPECT_EQ(line->stroke.width, 0.0f);
      } else if (const auto* path = std::get_if<PathShape>(&shape)) {
        EXPECT_EQ(path->stroke.width, 0.0f);
      } else if (const auto* dashed = std::get_if<DashedPathShape>(&shape)) {
        EXPECT_EQ(dashed->stroke.width, 0.0f);
      }
    }
  }
}

TEST(ElementIcons, OnlyTheKindsThatShareAnIconLookAlike) {
  // Each key draws the icon of its value. A value must not be a key itself, since its own drawing
  // has to reach the uniqueness check below. A new kind that reuses an icon needs an entry here.
  const std::map<ElementType, ElementType> shares = {
      {ElementType::ApplicationInterface, ElementType::BusinessInterface},
      {ElementType::TechnologyInterface, ElementType::BusinessInterface},
      {ElementType::DataObject, ElementType::BusinessObject},
      {ElementType::Stakeholder, ElementType::Role},
  };
  // 32 by 24 and away from the origin, so numbers taken from the width differ from those taken
  // from the height.
  const ScreenRect rect{{3, 4}, {35, 28}};
  std::map<std::string, ElementType> seen;
  for (ElementType kind : all_kinds()) {
    const std::string drawing = describe(icon(kind, rect));
    const auto same = shares.find(kind);
    if (same != shares.end()) {
      EXPECT_EQ(drawing, describe(icon(same->second, rect))) << name_of(kind);
      // A sharing kind is not entered in the map, where it would clash with the kind it copies.
      continue;
    }
    // emplace keeps the earlier entry on a clash, so at->second names the kind that drew this icon
    // first.
    const auto [at, fresh] = seen.emplace(drawing, kind);
    EXPECT_TRUE(fresh) << name_of(kind) << " draws the icon of " << name_of(at->second);
  }
}

TEST(ElementIcons, RoundShapesStayRoundInAWideRectangle) {
  // 16 × 8: circle sizes follow the height, positions the width.
  const DisplayList collaboration = icon(ElementType::Collaboration, {{0, 0}, {16, 8}});
  ASSERT_EQ(collaboration.size(), 2u);
  const auto& left = std::get<CircleShape>(collaboration[0]);
  const auto& right = std::get<CircleShape>(collaboration[1]);
  EXPECT_FLOAT_EQ(left.radius, 0.26f * 8);
  EXPECT_FLOAT_EQ(right.radius, 0.26f * 8);
  // The centres lie at 6.08 and 9.92, which is 3.84 apart and less than two radii of 2.08, so the
  // circles overlap.
  EXPECT_FLOAT_EQ(left.centre.x, 0.38f * 16);
  EXPECT_FLOAT_EQ(right.centre.x, 0.62f * 16);

  const DisplayList meaning = icon(ElementType::Meaning, {{0, 0}, {16, 8}});
  ASSERT_EQ(meaning.size(), 3u);
  // A CircleShape has a single radius, so holding one is enough to show that the shape was not
  // stretched into an ellipse.
  for (const Shape& shape : meaning.shapes()) EXPECT_TRUE(std::holds_alternative<CircleShape>(shape));
}

TEST(ElementIcons, JunctionIsAFilledDotAndTheTargetsDotComesLast) {
  const DisplayList junction = icon(ElementType::Junction, {{0, 0}, {20, 20}});
  ASSERT_EQ(junction.size(), 1u);
  const auto& dot = std::get<CircleShape>(junction[0]);
  EXPECT_EQ(dot.fill, kInk);
  EXPECT_FALSE(dot.stroke.visible());
  EXPECT_FLOAT_EQ(dot.radius, 6.0f);

  for (ElementType kind : {ElementType::Goal, ElementType::CourseOfAction, ElementType::Outcome}) {
    const DisplayList list = icon(kind, {{0, 0}, {20, 20}});
    // Stops the test before list[2] is read from a list that is too short.
    ASSERT_GE(list.size(), 3u);
    // Shapes are painted in list order, so index 2 covers indices 0 and 1 where they overlap. More
    // shapes may follow.
    const auto* third = std::get_if<CircleShape>(&list[2]);
    ASSERT_NE(third, nullptr) << name_of(kind);
    EXPECT_EQ(third->fill, kInk) << "the dot is painted over both rings";
  }
}

TEST(ElementIcons, PolylinesRepeatNoPoint) {
  // A repeated point gives a segment of no length, which spoils the joins of a thick line.
  for (ElementType kind : all_kinds()) {
    const DisplayList list = icon(kind, {{0, 0}, {64, 64}});
    for (const Shape& shape : list.shapes()) {
      const auto* path = std::get_if<PathShape>(&shape);
      if (path == nullptr) continue;
      const auto pts = list.points(path->points);
      for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(length(pts[i] - pts[i - 1]), 0.01f) << name_of(kind);
      // A closed path also joins its last point to its first, so ending on the starting point
      // would make that segment empty.
      if (path->closed) {
        EXPECT_GT(length(pts.back() - pts.front()), 0.01f) << name_of(kind);
      }
    }
  }
}

TEST(ElementIcons, PainterOpacityAndTagApply) {
  DisplayList list;
  // Both settings belong to the painter, so the icon code needs no knowledge of them.
  Painter painter = Painter(list).with_opacity(0.5f).tagged(ItemTag::note(3));
  paint_element_icon(painter, ElementType::Junction, {{0, 0}, {10, 10}}, kInk);
  ASSERT_EQ(list.size(), 1u);
  // 255 × 0.5 = 127.5, which is rounded up.
  EXPECT_EQ(std::get<CircleShape>(list[0]).fill.a, 128);
  EXPECT_EQ(list.tag_of(0), ItemTag::note(3));
}

}  // namespace
}  // namespace korvane
