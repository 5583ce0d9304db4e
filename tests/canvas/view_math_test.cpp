/*
 * Checks the canvas arithmetic: rounding coordinates, converting between model and screen, zooming
 * about the pointer, and spacing the grid lines. The zoom tests combine the parts: a view
 * transform built from zoom, pan and the canvas corner gives the model point under the pointer,
 * and that point must be the same after the zoom. Exact comparison is used where the result should
 * be exact, and a tolerance where float rounding enters.
 */
#include "canvas/view_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvane {
namespace {

TEST(SnapRule, RoundsHalvesAwayFromZero) {
  struct Case {
    float v;
    bool grid;
    float expected;
  };
  // The halves tell this rule from rounding to even: 50 / 20 = 2.5 must go to 3 steps, so 60 and
  // not 40, and 2.5 off the grid must give 3, not 2. Negative values mirror positive ones, so -10
  // gives -20.
  const Case cases[] = {
      {10.0f, true, 20.0f},  {-10.0f, true, -20.0f}, {9.99f, true, 0.0f},  {30.0f, true, 40.0f},
      {-29.9f, true, -20.0f}, {50.0f, true, 60.0f},  {0.5f, false, 1.0f},  {-0.5f, false, -1.0f},
      {2.5f, false, 3.0f},   {2.49f, false, 2.0f},   {-2.5f, false, -3.0f}, {123.0f, false, 123.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snap_coordinate(c.v, c.grid), c.expected) << c.v << (c.grid ? " on the grid" : " in whole units");
  }
  // Each axis snaps by itself: -31 / 20 = -1.55 goes to -2 steps, so -40, and 11 / 20 = 0.55 goes
  // to 1 step, so 20.
  const Point p = snap_point({-31.0f, 11.0f}, true);
  EXPECT_EQ(p, (Point{-40.0f, 20.0f}));
}

TEST(ViewTransform, InverseReturnsTheModelPoint) {
  for (float zoom : {0.2f, 1.0f, 1.44f, 3.7f, 4.0f}) {
    const ViewTransform t = canvas_view_transform(zoom, {-312.5f, 77.0f}, {108.0f, 58.0f});
    // The offset is the canvas corner plus the pan, here (-204.5, 135), and must not change with
    // the zoom.
    EXPECT_EQ(t.offset, (Vec2{108.0f - 312.5f, 58.0f + 77.0f}));
    for (Point p : {Point{0, 0}, Point{140, 60}, Point{-2000.5f, 1234.25f}}) {
      const Point back = to_model(t.to_screen(p), t);
      // The tolerance grows with the coordinate because float error does: 0.001 at 0, about 0.14
      // at 140.
      EXPECT_NEAR(back.x, p.x, 1e-3f * (1.0f + std::fabs(p.x)));
      EXPECT_NEAR(back.y, p.y, 1e-3f * (1.0f + std::fabs(p.y)));
    }
  }
}

// The model point under the pointer before a zoom.
Point under(float zoom, Vec2 pan, Vec2 canvas_min, Vec2 pointer) {
  return to_model(pointer, canvas_view_transform(zoom, pan, canvas_min));
}

TEST(ZoomAboutPointer, KeepsThePointUnderThePointerAndClamps) {
  const Vec2 canvas_min{108.0f, 58.0f};
  const Vec2 pointer{431.0f, 377.0f};
  struct Case {
    float zoom;
    float factor;
    float expected;
  };
  // Zoom stays within 0.2 to 4: 3.5 × 2 = 7 becomes 4, and 0.3 × 0.1 = 0.03 becomes 0.2.
  const Case cases[] = {
      {1.0f, 1.2f, 1.2f},   {1.0f, 1.0f / 1.2f, 1.0f / 1.2f}, {3.5f, 2.0f, 4.0f}, {4.0f, 1.2f, 4.0f},
      {0.3f, 0.1f, 0.2f},   {0.2f, 0.5f, 0.2f},               {1.0f, 1e30f, 4.0f}, {1.0f, 1e-30f, 0.2f},
  };
  for (const Case& c : cases) {
    const Vec2 pan{-75.0f, 40.0f};
    const Point before = under(c.zoom, pan, canvas_min, pointer);
    const ZoomedView z = zoom_about_pointer(c.zoom, pan, c.factor, pointer, canvas_min);
    EXPECT_FLOAT_EQ(z.zoom, c.expected) << c.zoom << " × " << c.factor;
    // Uses the new zoom and pan with the same pointer. In the clamped rows this holds only if the
    // pan follows the zoom really applied, 4 / 3.5 and not the requested 2.
    const Point after = under(z.zoom, z.pan, canvas_min, pointer);
    EXPECT_NEAR(after.x, before.x, 1e-3f) << c.zoom << " × " << c.factor;
    EXPECT_NEAR(after.y, before.y, 1e-3f) << c.zoom << " × " << c.factor;
  }
}

TEST(ZoomAboutPointer, FactorThatIsNoPositiveNumberChangesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float factor : {0.0f, -1.2f, nan, inf}) {
    const ZoomedView z = zoom_about_pointer(1.5f, {10.0f, 20.0f}, factor, {300.0f, 200.0f}, {0.0f, 0.0f});
    EXPECT_EQ(z.zoom, 1.5f);
    EXPECT_EQ(z.pan, (Vec2{10.0f, 20.0f}));
  }
  // A usable factor with a NaN pointer must leave the zoom alone too.
  const ZoomedView z = zoom_about_pointer(1.5f, {10.0f, 20.0f}, 1.2f, {nan, 200.0f}, {0.0f, 0.0f});
  EXPECT_EQ(z.zoom, 1.5f);
}

TEST(WheelZoom, NotchesMultiply) {
  EXPECT_FLOAT_EQ(wheel_zoom_factor(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(wheel_zoom_factor(1.0f), kZoomFactorPerNotch);
  // Two notches in and one out equal one notch in, so factors multiply where notches add.
  EXPECT_FLOAT_EQ(wheel_zoom_factor(2.0f) * wheel_zoom_factor(-1.0f), kZoomFactorPerNotch);
}

TEST(Grid, StepAndFirstLine) {
  EXPECT_EQ(grid_step(1.0f, true), 20.0f);
  EXPECT_EQ(grid_step(0.4f, true), 8.0f);
  // The step is 20 × zoom: 0.4 gives 8 and still has a grid, while 0.39 would give 7.8 and has
  // none.
  EXPECT_FALSE(grid_step(0.39f, true).has_value());  // still snapping, but no grid
  EXPECT_FALSE(grid_step(2.0f, false).has_value());
  // The first line lies at or after the edge, on a line through the origin.
  EXPECT_FLOAT_EQ(first_grid_line(100.0f, 37.0f, 20.0f), 117.0f);
  // Lines repeat both ways from the origin: 245 - 7 × 20 = 105 is the first at or after 100.
  // Below, -1000 + 119 × 8 = -48.
  EXPECT_FLOAT_EQ(first_grid_line(100.0f, 245.0f, 20.0f), 105.0f);
  EXPECT_FLOAT_EQ(first_grid_line(100.0f, 100.0f, 20.0f), 100.0f);
  EXPECT_FLOAT_EQ(first_grid_line(-50.0f, -1000.0f, 8.0f), -48.0f);
}

}  // namespace
}  // namespace korvane
