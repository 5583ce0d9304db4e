/*
 * Checks connection routing, hit distance, arc sampling and grid snapping against coordinates
 * worked out by hand. route_connection is tried with each of its three routings, and its straight
 * results are also compared with straight_route, which the manual routing falls back on without
 * bendpoints. NaN input appears in several tests to fix what callers can still rely on, such as a
 * minimum number of points. Coordinates grow to the right and downwards.
 */
#include "paint/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "printers.hpp"

namespace korvane {
namespace {

using Route = std::vector<Point>;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Corners are stored as given, so the smaller ones must be passed first.
Rect box(float x0, float y0, float x1, float y1) { return Rect{{x0, y0}, {x1, y1}}; }

TEST(OrthogonalRoute, EveryBranch) {
  struct Case {
    const char* what;
    Rect a, b;
    Route expected;
  };
  // Boxes that touch or overlap get the straight route. Otherwise a shared range of at least 10
  // gives one line through its middle: 90 to 100 gives x = 95. With less in common, an elbow turns
  // halfway across the wider gap, and sideways on a tie: gaps of 100 across and 50 down turn at x
  // = 100, halfway from 50 to 150. For the overlapping boxes each end is cut at its own box's
  // border, so the line runs backwards from (100, 100) to (50, 50).
  const Case cases[] = {
      {"touching boxes: the clipped straight line", box(0, 0, 100, 50), box(100, 0, 200, 50), {{100, 25}, {100, 25}}},
      {"overlapping boxes", box(0, 0, 100, 100), box(50, 50, 150, 150), {{100, 100}, {50, 50}}},
      {"x-ranges share exactly 10, target below", box(0, 0, 100, 50), box(90, 150, 190, 200), {{95, 50}, {95, 150}}},
      {"x-ranges share 10, target above", box(90, 150, 190, 200), box(0, 0, 100, 50), {{95, 150}, {95, 50}}},
      {"x-ranges share 9.9: an elbow leaving downwards", box(0, 0, 100, 50), box(90.1f, 150, 190.1f, 200),
       {{50, 50}, {50, 100}, {140.1f, 100}, {140.1f, 150}}},
      {"y-ranges share 60, target right", box(0, 0, 50, 100), box(150, 40, 250, 140), {{50, 70}, {150, 70}}},
      {"y-ranges share 60, target left", box(150, 40, 250, 140), box(0, 0, 50, 100), {{150, 70}, {50, 70}}},
      {"wider gap across: sideways elbow to the right", box(0, 0, 50, 50), box(150, 100, 200, 150),
       {{50, 25}, {100, 25}, {100, 125}, {150, 125}}},
      {"sideways elbow to the left", box(150, 100, 200, 150), box(0, 0, 50, 50),
       {{150, 125}, {100, 125}, {100, 25}, {50, 25}}},
      {"equal gaps go sideways", box(0, 0, 50, 50), box(100, 100, 150, 150),
       {{50, 25}, {75, 25}, {75, 125}, {100, 125}}},
      {"wider gap down: vertical elbow", box(0, 0, 50, 50), box(100, 200, 150, 250),
       {{25, 50}, {25, 125}, {125, 125}, {125, 200}}},
      {"vertical elbow upwards", box(100, 200, 150, 250), box(0, 0, 50, 50),
       {{125, 200}, {125, 125}, {25, 125}, {25, 50}}},
      {"equal centres", box(0, 0, 100, 100), box(25, 25, 75, 75), {{50, 50}, {50, 50}}},
  };
  for (const Case& c : cases) {
    const Route route = route_connection(Routing::Orthogonal, {}, c.a, c.b);
    // Stops on a wrong count, because the loop indexes both routes with the same i.
    ASSERT_EQ(route.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < route.size(); ++i) {
      EXPECT_NEAR(route[i].x, c.expected[i].x, 1e-3f) << c.what << " point " << i;
      EXPECT_NEAR(route[i].y, c.expected[i].y, 1e-3f) << c.what << " point " << i;
    }
  }
}

// Each end moves from its centre towards the other until it meets a border. In the diagonal case
// the centres are (50, 25) and (150, 125); the half height is used up after 25 / 100 of the way,
// before the half width at 50 / 100, which gives (75, 50).
TEST(StraightRoute, CutsTheCentreLineAtBothBorders) {
  EXPECT_EQ(straight_route(box(0, 0, 100, 50), box(200, 0, 300, 50)), (Route{{100, 25}, {200, 25}}));
  // Diagonal: the nearer border wins (half height 25 over a rise of 100).
  EXPECT_EQ(straight_route(box(0, 0, 100, 50), box(100, 100, 200, 150)), (Route{{75, 50}, {125, 100}}));
  // Equal centres give the two centres, which the painters then skip.
  EXPECT_EQ(straight_route(box(0, 0, 10, 10), box(-10, -10, 20, 20)), (Route{{5, 5}, {5, 5}}));
  // A box without width still gives its centre as the start.
  EXPECT_EQ(straight_route(box(0, 0, 0, 0), box(100, 0, 120, 0)), (Route{{0, 0}, {100, 0}}));
  EXPECT_EQ(route_connection(Routing::Straight, {}, box(0, 0, 100, 50), box(200, 0, 300, 50)),
            (Route{{100, 25}, {200, 25}}));
}

TEST(ManualRoute, BendpointsBetweenBorderPoints) {
  const Rect a = box(0, 0, 100, 50), b = box(300, 200, 400, 250);
  // Without bendpoints: the straight route.
  EXPECT_EQ(route_connection(Routing::Manual, {}, a, b), straight_route(a, b));
  // The ends aim at the nearest bendpoint, not at the other box. (50, 150) is straight below the
  // centre of a, so the route leaves at (50, 50); (350, 150) is straight above the centre of b, so
  // it enters at (350, 200).
  const Point bends[] = {{50, 150}, {350, 150}};
  EXPECT_EQ(route_connection(Routing::Manual, bends, a, b), (Route{{50, 50}, {50, 150}, {350, 150}, {350, 200}}));
  // A bendpoint inside the source box is the route's first point.
  const Point inside[] = {{20, 10}};
  // The point appears twice, once as the start and once as the bendpoint, so users of a route must
  // accept a first segment of no length.
  const Route r = route_connection(Routing::Manual, inside, a, b);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (Point{20, 10}));
  EXPECT_EQ(r[1], (Point{20, 10}));
  // Orthogonal and straight routing ignore bendpoints.
  EXPECT_EQ(route_connection(Routing::Straight, bends, a, b), straight_route(a, b));
}

TEST(Routes, NotANumberGivesTwoPointsAndNoCrash) {
  const Rect broken = box(kNan, 0, 100, 50);
  for (Routing routing : {Routing::Straight, Routing::Orthogonal, Routing::Manual}) {
    // Only the minimum of two points is promised, since the coordinates may be NaN.
    EXPECT_GE(route_connection(routing, {}, broken, box(200, 0, 300, 50)).size(), 2u);
  }
  const Point nan_bend[] = {{kNan, kNan}};
  // One bendpoint plus two ends: a NaN bendpoint is kept, not dropped.
  EXPECT_EQ(route_connection(Routing::Manual, nan_bend, box(0, 0, 10, 10), box(20, 0, 30, 10)).size(), 3u);
}

TEST(DistanceToPolyline, Cases) {
  // Infinity stands for no hit, as it exceeds any finite tolerance a caller compares it with.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(distance_to_polyline({0, 0}, Route{}), inf);
  EXPECT_EQ(distance_to_polyline({0, 0}, Route{{5, 5}}), inf);  // one point can never be hit
  EXPECT_FLOAT_EQ(distance_to_polyline({5, 3}, Route{{0, 0}, {10, 0}}), 3.0f);
  // The nearest point is clamped to the end (0, 0), giving the 3-4-5 triangle; the endless line
  // would give 4.
  EXPECT_FLOAT_EQ(distance_to_polyline({-3, 4}, Route{{0, 0}, {10, 0}}), 5.0f);  // beyond the end
  EXPECT_FLOAT_EQ(distance_to_polyline({0, 0}, Route{{3, 4}, {3, 4}}), 5.0f);    // zero length
  // The smallest distance wins: about 5.39 to the first segment, 2 to the second.
  EXPECT_FLOAT_EQ(distance_to_polyline({12, 5}, Route{{0, 0}, {10, 0}, {10, 10}}), 2.0f);
  // A segment through a NaN point takes no part; the others still count.
  EXPECT_FLOAT_EQ(distance_to_polyline({15, 5}, Route{{0, 0}, {kNan, kNan}, {10, 0}, {20, 0}}), 5.0f);
  // With a NaN query point no segment has a usable distance, so the answer is the same as for an
  // empty route.
  EXPECT_EQ(distance_to_polyline({kNan, 0}, Route{{0, 0}, {10, 0}}), inf);
}

TEST(ArcPoints, SampleTheEllipseOfTheRectangle) {
  const Rect r = box(0, 0, 100, 50);
  // The arguments are start and end angle, rectangle, centre height and vertical radius; the
  // horizontal radius is half the rectangle's width. As y grows downwards, 270° is the top: 25 −
  // 10 = 15.
  const auto top = arc_points(180, 360, r, 25, 10);
  EXPECT_NEAR(top.front().x, 0.0f, 1e-4f);
  EXPECT_NEAR(top.front().y, 25.0f, 1e-4f);
  EXPECT_NEAR(top[12].x, 50.0f, 1e-4f);  // 270°: the top of the ellipse
  EXPECT_NEAR(top[12].y, 15.0f, 1e-4f);
  EXPECT_NEAR(top.back().x, 100.0f, 1e-4f);
  // Angles from 0 to 180 run along the lower half from right to left, so the middle is at 40 + 8 =
  // 48 and the last point at x = 0.
  const auto front = erd_arc_points(0, 180, r, 40, 8);
  EXPECT_NEAR(front[8].x, 50.0f, 1e-4f);  // 90°: the bottom
  EXPECT_NEAR(front[8].y, 48.0f, 1e-4f);
  EXPECT_NEAR(front.back().x, 0.0f, 1e-4f);
  const auto shoulders = user_marker_shoulder_points(box(0, 0, 10, 10));
  EXPECT_NEAR(shoulders.front().x, 0.8f, 1e-4f);
  EXPECT_NEAR(shoulders.front().y, 10.0f, 1e-4f);
  // Index 6 is the middle of the arc and its highest point.
  EXPECT_NEAR(shoulders[6].x, 5.0f, 1e-4f);
  EXPECT_NEAR(shoulders[6].y, 5.5f, 1e-4f);
  EXPECT_NEAR(shoulders.back().x, 9.2f, 1e-4f);
}

TEST(SnapPointsToGrid, WholeGridUnits) {
  const Point points[] = {{29.9f, -30}, {30, 10}, {-10, 9.99f}, {kNan, 1e12f}, {-1e12f, 0}};
  // Values go to the nearest multiple of 20, and halves away from zero: 30 / 20 = 1.5 gives 40,
  // −10 / 20 = −0.5 gives −20, while 29.9 falls to 20. NaN becomes 0, and values beyond the 32-bit
  // range stop at its ends.
  const auto snapped = snap_points_to_grid(points);
  using P = std::pair<std::int32_t, std::int32_t>;
  // The lowest value is written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(snapped, (std::vector<P>{{20, -40}, {40, 20}, {-20, 0}, {0, 2147483647}, {-2147483647 - 1, 0}}));
}

}  // namespace
}  // namespace korvane
