/*
 * Checks how a Painter turns drawing calls into shapes in a DisplayList. Painters derived with
 * another opacity, tag or clip leave the one they came from unchanged, and those derived for
 * opacity or tags are shown recording into the same list, so the tests read results from the list
 * by index. Text passes through the layout first, which supplies the size needed to place it. The
 * corner radius conversion is tested on its own, without the fixture.
 */
#include "paint/painter.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

class PainterTest : public ::testing::Test {
 protected:
  DisplayList list;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  // Must come after list and layout: members are constructed in order of declaration, and the
  // painter is given both.
  Painter painter{list, ScreenRect{{0, 0}, {800, 600}}, &layout};
};

TEST_F(PainterTest, OpacityScalesEveryRecordedAlpha) {
  Painter dimmed = painter.with_opacity(0.25f);
  EXPECT_EQ(&dimmed.list(), &list);
  dimmed.rect({{0, 0}, {10, 10}}, Rgba{255, 255, 181, 255}, Stroke{1.0f, Rgba{60, 60, 60, 255}});
  // Opacities multiply: 0.25 of the outer painter times 0.5 gives 0.125.
  dimmed.with_opacity(0.5f).line({0, 0}, {1, 1}, Stroke{1.0f, Rgba{0, 0, 0, 200}});
  painter.circle({5, 5}, 3, Rgba{1, 2, 3, 255});
  ASSERT_EQ(list.size(), 3u);
  const auto& rect = std::get<RectShape>(list[0]);
  // 255 × 0.25 is 63.75, which becomes 64 and is not cut to 63.
  EXPECT_EQ(rect.fill, (Rgba{255, 255, 181, 64}));
  EXPECT_EQ(rect.stroke.colour, (Rgba{60, 60, 60, 64}));
  EXPECT_EQ(std::get<LineShape>(list[1]).stroke.colour.a, 25);  // 200 × 0.125
  EXPECT_EQ(std::get<CircleShape>(list[2]).fill.a, 255);        // the original painter is unchanged
}

TEST_F(PainterTest, TagsGroupConsecutiveShapes) {
  RecordId id;
  id.bytes[15] = 7;
  const ItemTag a = ItemTag::node(id);
  const ItemTag b = ItemTag::connection(id);  // same id, other kind
  Painter pa = painter.tagged(a);
  Painter pb = painter.tagged(b);
  pa.line({0, 0}, {1, 0}, {});
  pa.line({0, 0}, {2, 0}, {});
  pb.line({0, 0}, {3, 0}, {});
  pa.line({0, 0}, {4, 0}, {});
  // Four shapes but three runs: a twice, b once, then a again. shapes_of must still join both runs
  // of a.
  EXPECT_EQ(list.tag_runs().size(), 3u);
  EXPECT_EQ(list.tag_of(1), a);
  EXPECT_EQ(list.tag_of(2), b);
  EXPECT_EQ(list.shapes_of(a), (std::vector<std::size_t>{0, 1, 3}));
  list.clear();
  EXPECT_TRUE(list.tag_runs().empty());
  EXPECT_EQ(list.point_count(), 0u);
}

TEST_F(PainterTest, ClipIsForCulling) {
  EXPECT_TRUE(painter.meets_clip({{790, 590}, {900, 900}}));
  EXPECT_TRUE(painter.meets_clip({{800, 0}, {810, 10}}));  // touching counts
  EXPECT_FALSE(painter.meets_clip({{801, 0}, {810, 10}}));
  const float nan = std::nanf("");
  // Comparisons with NaN are false, so a rectangle with such a coordinate must count as outside.
  EXPECT_FALSE(painter.meets_clip({{nan, 0}, {10, 10}}));
  Painter inner = painter.clipped_to({{100, 100}, {1000, 200}});
  // A narrower clip is the intersection with the old one: the right edge goes from 1000 back to
  // 800.
  EXPECT_EQ(inner.clip(), (ScreenRect{{100, 100}, {800, 200}}));
  // The export's painter culls nothing.
  Painter export_painter(list);
  EXPECT_TRUE(export_painter.meets_clip({{-1e30f, -1e30f}, {-1e30f, -1e30f}}));
}

TEST_F(PainterTest, PathsKeepTheirPointsInTheList) {
  const Vec2 tri[] = {{0, 0}, {10, 0}, {5, 8}};
  painter.polygon(tri, kWhite, Stroke{1.0f, kBlack});
  painter.polyline(tri, Stroke{1.0f, kBlack});
  painter.dashed_polyline(tri, 6, 4, Stroke{1.0f, kBlack}, true);
  painter.polyline({}, Stroke{1.0f, kBlack});  // nothing to draw
  ASSERT_EQ(list.size(), 3u);
  const auto& polygon = std::get<PathShape>(list[0]);
  EXPECT_TRUE(polygon.closed);
  // The shape holds only a reference to its points, which have to be read through the list.
  EXPECT_EQ(list.points(polygon.points)[2], (Vec2{5, 8}));
  const auto& open = std::get<PathShape>(list[1]);
  EXPECT_FALSE(open.closed);
  EXPECT_EQ(open.fill, kTransparent);
  const auto& dashed = std::get<DashedPathShape>(list[2]);
  EXPECT_EQ(dashed.dash, 6.0f);
  EXPECT_EQ(list.points(dashed.points).size(), 3u);
}

TEST_F(PainterTest, TextAtAnchorsTheBox) {
  // "abcd" at 10: 20 wide, 10 high.
  painter.text_at({100, 50}, TextAnchor::Centre, "abcd", 10.0f, kBlack);
  painter.text_at({100, 50}, TextAnchor::RightCentre, "abcd", 10.0f, kBlack);
  painter.text_at({100, 50}, TextAnchor::LeftTop, "", 10.0f, kBlack);  // empty: no shape
  ASSERT_EQ(list.size(), 2u);
  // The anchor is a point of the text box: centred gives 100 - 20 / 2 and 50 - 10 / 2,
  // right-centred 100 - 20 with the same height.
  EXPECT_EQ(std::get<TextShape>(list[0]).origin, (Vec2{90, 45}));
  EXPECT_EQ(std::get<TextShape>(list[1]).origin, (Vec2{80, 45}));
  EXPECT_EQ(std::get<TextShape>(list[1]).block->align, TextAlign::Right);
}

TEST(CornerRadius, ClampsAndTruncates) {
  EXPECT_EQ(corner_radius(12.7f), 12);
  EXPECT_EQ(corner_radius(300.0f), 255);
  EXPECT_EQ(corner_radius(-4.0f), 0);
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs
  // need fixed results before any cast.
  EXPECT_EQ(corner_radius(std::nanf("")), 0);
  EXPECT_EQ(corner_radius(INFINITY), 255);
}

}  // namespace
}  // namespace korvane
