/*
 * Pure functions for the canvas's snapping, zooming, panning and grid. Screen and model positions
 * are tied by one rule, screen = canvas corner + pan + model × zoom, which the others solve for
 * the value they need. Unusable input yields no value, false or the unchanged view, depending on
 * the function.
 */
#include "canvas/view_math.hpp"

#include <algorithm>
#include <cmath>

namespace korvane {

float snap_coordinate(float v, bool to_grid) {
  // For example, 30 / 20 = 1.5 rounds to 2 and gives 40, and −30 gives −40.
  if (to_grid) return kGridSize * std::round(v / kGridSize);
  return std::round(v);
}

Point snap_point(Point p, bool to_grid) { return {snap_coordinate(p.x, to_grid), snap_coordinate(p.y, to_grid)}; }

ViewTransform canvas_view_transform(float zoom, Vec2 pan, Vec2 canvas_min) {
  return ViewTransform{zoom, canvas_min + pan};
}

Point to_model(Vec2 screen, const ViewTransform& transform) {
  const float inverse = 1.0f / transform.scale;
  const Vec2 origin = transform.offset;
  return {screen.x * inverse - origin.x / transform.scale, screen.y * inverse - origin.y / transform.scale};
}

ZoomedView zoom_about_pointer(float zoom, Vec2 pan, float factor, Vec2 pointer, Vec2 canvas_min) {
  if (!std::isfinite(factor) || !(factor > 0.0f) || !is_finite(pointer) || !is_finite(canvas_min)) {
    return {zoom, pan};
  }
  // Clamped before the pan is worked out, so that at a zoom limit the pan fits the zoom really
  // used and the view does not drift.
  const float zoomed = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
  const Vec2 under_pointer = (pointer - (canvas_min + pan)) / zoom;  // model point under the pointer
  // With zoom 1, no pan, the corner at 0 and the pointer at x = 100, factor 2 gives pan 100 − 100
  // × 2 = −100.
  return {zoomed, (pointer - canvas_min) - under_pointer * zoomed};
}

float wheel_zoom_factor(float notches) { return std::pow(kZoomFactorPerNotch, notches); }

std::optional<float> grid_step(float zoom, bool snap_to_grid) {
  const float step = kGridSize * zoom;
  // Written as a negated comparison so that a step that is not a number also gives no grid.
  if (!snap_to_grid || !(step >= kMinGridStep) || !std::isfinite(step)) return std::nullopt;
  return step;
}

float first_grid_line(float edge, float origin, float step) {
  float offset = std::fmod(origin - edge, step);
  // fmod keeps the sign of its first argument. With origin 5, edge 30 and step 20 it gives −5,
  // which becomes 15, so the first line is at 45.
  if (offset < 0.0f) offset += step;
  return edge + offset;
}

bool items_in_sight(std::span<const Rect> items, Vec2 size, Vec2 pan, float zoom) {
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(zoom > 0.0f) || !std::isfinite(zoom)) return false;
  // The canvas in model units.
  const float left = -pan.x / zoom, top = -pan.y / zoom;
  const float right = (size.x - pan.x) / zoom, bottom = (size.y - pan.y) / zoom;
  for (const Rect& r : items) {
    // Strict on all four sides, so a rectangle that merely meets the canvas's edge is not in
    // sight.
    if (r.min.x < right && r.max.x > left && r.min.y < bottom && r.max.y > top) return true;
  }
  return false;
}

std::optional<Vec2> pan_to_reveal(const Rect& content, std::span<const Rect> items, Vec2 size, Vec2 pan, float zoom) {
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(zoom > 0.0f) || !std::isfinite(zoom)) return std::nullopt;
  if (items_in_sight(items, size, pan, zoom)) return std::nullopt;
  return pan_to_place(content.min, zoom);
}

std::optional<Vec2> pan_to_place(Point top_left, float zoom) {
  const Vec2 placed{kRevealMargin.x - top_left.x * zoom, kRevealMargin.y - top_left.y * zoom};
  if (!std::isfinite(placed.x) || !std::isfinite(placed.y)) return std::nullopt;
  return placed;
}

}  // namespace korvane
