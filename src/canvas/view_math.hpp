#pragma once
// The arithmetic of the canvas, free of the widget toolkit: the snap rule, the mapping
// between model units and screen points, zooming about the pointer, the wheel steps and
// the placement of the grid lines.
#include <optional>
#include <span>

#include "model/geometry.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/vec2.hpp"

namespace korvane {

inline constexpr float kMinZoom = 0.2f;
inline constexpr float kMaxZoom = 4.0f;
// The snap grid, in model units.
inline constexpr float kGridSize = 20.0f;
// The grid is drawn only while its lines are at least this far apart on screen.
inline constexpr float kMinGridStep = 8.0f;
// Screen points panned per notch of the wheel.
inline constexpr float kScrollPointsPerNotch = 50.0f;
// Zoom factor of one notch of the wheel with the command modifier held.
inline constexpr float kZoomFactorPerNotch = 1.2f;

// The snap rule: with `to_grid` v becomes 20 × (v / 20 rounded), otherwise v rounded; halves
// are rounded away from zero, so model coordinates stay whole units either way. A value that
// is not a number stays one.
float snap_coordinate(float v, bool to_grid);
Point snap_point(Point p, bool to_grid);

// Model point p is shown at canvas_min + pan + p × zoom: scale `zoom`, offset (the origin)
// canvas_min + pan.
ViewTransform canvas_view_transform(float zoom, Vec2 pan, Vec2 canvas_min);
// The inverse for a screen point s: (s − origin) / zoom, computed as s × (1 / zoom) − origin / zoom.
Point to_model(Vec2 screen, const ViewTransform& transform);

// Zoom and pan after zooming by `factor` about the screen point `pointer`.
struct ZoomedView {
  float zoom = 1.0f;
  Vec2 pan;
};
// The new zoom is zoom × factor clamped to kMinZoom … kMaxZoom; the pan is chosen so that the
// model point under the pointer stays under it:
//   pan' = (pointer − canvas_min) − zoom' × ((pointer − (canvas_min + pan)) / zoom).
// A factor that is not a positive finite number, or a pointer or canvas corner that is not
// finite, changes nothing.
ZoomedView zoom_about_pointer(float zoom, Vec2 pan, float factor, Vec2 pointer, Vec2 canvas_min);

// The zoom factor of `notches` wheel notches turned with the command modifier held
// (positive: away from the user, zooming in).
float wheel_zoom_factor(float notches);

// The distance of the grid lines on screen, or none when no grid is drawn: snapping is off,
// or the lines would be less than kMinGridStep apart.
std::optional<float> grid_step(float zoom, bool snap_to_grid);
// The first grid line at or after `edge` (the canvas's left or top edge) on one axis:
// edge + ((origin − edge) modulo step, made non-negative). The lines then follow every
// `step` and pass through the model multiples of 20.
float first_grid_line(float edge, float origin, float step);

// Where the content of a view goes when the view is shown with none of it in sight: its
// top-left corner this far from the canvas's top-left corner, as the first pan puts model
// point (0, 0).
inline constexpr Vec2 kRevealMargin{40.0f, 40.0f};

// The pan that puts the model point `top_left` at kRevealMargin from the canvas's top-left
// corner at `zoom`: kRevealMargin − top_left × zoom; none when that is not finite.
std::optional<Vec2> pan_to_place(Point top_left, float zoom);

// Whether one of `items` (model rectangles) lies in sight of a canvas of `size` screen points
// with `pan` at `zoom`, overlapping the canvas with some area; false when the canvas has no area.
bool items_in_sight(std::span<const Rect> items, Vec2 size, Vec2 pan, float zoom);

// The pan that brings `content` (a view's bounds, model units) into a canvas of `size` screen
// points at `zoom`: none while one of `items` (the rectangles of the view's nodes, notes and
// view references) lies in sight with `pan` (overlapping the canvas with some area), or when
// the canvas has no area; otherwise kRevealMargin − content.min × zoom, so that the content's
// top-left corner lies near the canvas's. The zoom stays.
std::optional<Vec2> pan_to_reveal(const Rect& content, std::span<const Rect> items, Vec2 size, Vec2 pan, float zoom);

}  // namespace korvane
