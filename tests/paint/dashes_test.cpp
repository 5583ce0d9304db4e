#include "paint/dashes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane {
namespace {

using Path = std::vector<Vec2>;

std::vector<Path> dashes_of(const Path& points, bool closed, float dash, float gap,
                            const ScreenRect& visible = ScreenRect::unbounded()) {
  Dashes out;
  dash_polyline(points, closed, dash, gap, out, visible);
  std::vector<Path> result;
  for (std::size_t k = 0; k < out.count(); ++k) {
    auto d = out.dash(k);
    result.emplace_back(d.begin(), d.end());
  }
  return result;
}

float path_length(const Path& p) {
  float total = 0.0f;
  for (std::size_t i = 1; i < p.size(); ++i) total += length(p[i] - p[i - 1]);
  return total;
}

TEST(DashPolyline, StartsWithADashAndRepeatsThePattern) {
  const auto dashes = dashes_of({{0, 0}, {30, 0}}, false, 6, 4);
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_EQ(dashes[0], (Path{{0, 0}, {6, 0}}));
  EXPECT_EQ(dashes[1], (Path{{10, 0}, {16, 0}}));
  EXPECT_EQ(dashes[2], (Path{{20, 0}, {26, 0}}));
  // A line ending inside a dash ends with a short dash.
  const auto cut = dashes_of({{0, 0}, {23, 0}}, false, 6, 4);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[2], (Path{{20, 0}, {23, 0}}));
}

TEST(DashPolyline, CarriesThePhaseAcrossCorners) {
  // 8 along, then down: the gap that starts at 6 ends 2 below the corner.
  const auto dashes = dashes_of({{0, 0}, {8, 0}, {8, 20}}, false, 6, 4);
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_EQ(dashes[0], (Path{{0, 0}, {6, 0}}));
  EXPECT_EQ(dashes[1], (Path{{8, 2}, {8, 8}}));
  EXPECT_EQ(dashes[2], (Path{{8, 12}, {8, 18}}));
  // A dash that reaches a corner bends round it and keeps its length.
  const auto bent = dashes_of({{0, 0}, {4, 0}, {4, 10}}, false, 6, 4);
  ASSERT_EQ(bent.size(), 2u);
  EXPECT_EQ(bent[0], (Path{{0, 0}, {4, 0}, {4, 2}}));
  EXPECT_FLOAT_EQ(path_length(bent[0]), 6.0f);
  // A dash ending exactly on a corner does not run on into the gap.
  const auto exact = dashes_of({{0, 0}, {6, 0}, {6, 10}}, false, 6, 4);
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0], (Path{{0, 0}, {6, 0}}));
  EXPECT_EQ(exact[1], (Path{{6, 4}, {6, 10}}));
}

TEST(DashPolyline, ClosedOutlineIncludesTheLastSide) {
  const Path square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  float open_total = 0.0f, closed_total = 0.0f;
  for (const Path& d : dashes_of(square, false, 2, 3)) open_total += path_length(d);
  for (const Path& d : dashes_of(square, true, 2, 3)) closed_total += path_length(d);
  EXPECT_NEAR(open_total, 12.0f, 1e-4f);    // 30 long: six whole dashes
  EXPECT_NEAR(closed_total, 16.0f, 1e-4f);  // 40 long: eight
}

TEST(DashPolyline, OnlyTheVisiblePartIsProducedWithUnchangedPhase) {
  Path zigzag;
  for (int i = 0; i <= 40; ++i) zigzag.push_back({static_cast<float>(i * 37), static_cast<float>((i % 2) * 53)});
  const ScreenRect visible{{400, 10}, {900, 40}};
  const auto all = dashes_of(zigzag, false, 6, 4);
  const auto clipped = dashes_of(zigzag, false, 6, 4, visible);
  ASSERT_FALSE(clipped.empty());
  EXPECT_LT(clipped.size(), all.size() / 2);
  // Every clipped dash lies on a dash of the full pattern.
  for (const Path& d : clipped) {
    for (Vec2 p : d) {
      bool on_a_dash = false;
      for (const Path& full : all) {
        for (std::size_t i = 1; i < full.size() && !on_a_dash; ++i) {
          const Vec2 a = full[i - 1], b = full[i];
          const Vec2 ab = b - a;
          const float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
          on_a_dash = length(p - (a + ab * t)) < 1e-3f;
        }
      }
      EXPECT_TRUE(on_a_dash) << p.x << "," << p.y;
    }
  }
}

TEST(DashPolyline, OddInputs) {
  // A pattern that is not a positive number draws solid.
  EXPECT_EQ(dashes_of({{0, 0}, {10, 0}, {10, 5}}, false, 6, 0), (std::vector<Path>{{{0, 0}, {10, 0}, {10, 5}}}));
  EXPECT_EQ(dashes_of({{0, 0}, {10, 0}}, false, std::nanf(""), 4).size(), 1u);
  // More dashes than sensible over the visible length: solid, at once.
  EXPECT_EQ(dashes_of({{0, 0}, {1e9f, 0}}, false, 6, 4).size(), 1u);
  // Fewer than two points: nothing.
  EXPECT_TRUE(dashes_of({{3, 3}}, false, 6, 4).empty());
  // A segment with a coordinate that is not a number is left out; the pattern goes on
  // where it stopped.
  const auto with_nan = dashes_of({{0, 0}, {6, 0}, {std::nanf(""), 0}, {20, 0}, {26, 0}}, false, 6, 4);
  ASSERT_EQ(with_nan.size(), 2u);
  EXPECT_EQ(with_nan[1], (Path{{24, 0}, {26, 0}}));
  // Repeated points change nothing.
  EXPECT_EQ(dashes_of({{0, 0}, {0, 0}, {30, 0}}, false, 6, 4).size(), 3u);
}

}  // namespace
}  // namespace korvane
