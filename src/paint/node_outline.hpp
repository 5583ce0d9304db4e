#pragma once
// The outline a node is drawn with in its view's notation, in model units, and the ends of a
// route moved onto it: a connection meets a gateway at its diamond, an event at its circle and
// a task at its rounded corners, not at the corners of the rectangle around them. The shapes
// are those of the node painters (node_painter, bpmn_node, dmn_shapes, erd_shapes, org_shapes),
// made by the same functions and proportions (shape_corners.hpp); their sizes are multiples of
// the zoom, so one outline in model units serves every zoom.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/document.hpp"
#include "model/geometry.hpp"

namespace korvane {

struct NodeOutline {
  enum class Kind : std::uint8_t { Box, RoundedBox, Circle, Polygon, Cylinder, Bracket };
  // The most corners a Polygon has (the wavy edge of a knowledge source).
  static constexpr std::size_t kMaxCorners = 27;

  Kind kind = Kind::Box;
  Rect rect;
  // The corner radius of a RoundedBox (at most half the shorter side), the radius of a Circle
  // about the rectangle's centre, the rim height of a Cylinder: the vertical radius of its two
  // ellipses, which span the rectangle's width, their centres that far inside its top and
  // bottom edges.
  float radius = 0.0f;
  // The corners of a Polygon in order, closed implicitly; the points of a Bracket, an open
  // path (an annotation drawn as a bracket only).
  std::array<Point, kMaxCorners> corners{};
  std::size_t corner_count = 0;

  std::span<const Point> points() const { return {corners.data(), corner_count}; }
};

// The outline of the node as the view's notation draws it. A node without its element, or
// whose shape is its rectangle (a plain ArchiMate box, a pool, a dashed group), gets the Box of
// its rectangle; an annotation, drawn as a bracket, the Bracket.
NodeOutline node_outline(const Model& model, const Diagram& view, const Node& node);

// The point where the route's end at `end` meets the outline, `inner` being the route's next
// point inwards. A Box keeps the end as it is (the route is made on the rectangles). Otherwise
// the line through `inner` and `end` is cut with the outline and the crossing nearest to `end`
// is taken; a line that misses the outline ends where the line from the outline's centre
// towards `inner` leaves it (a Bracket: at its point nearest to `end`). An end segment of no
// length (a bendpoint inside the node) keeps an end inside the outline and brings one outside
// it in towards the centre.
Point end_on_outline(const NodeOutline& outline, Point end, Point inner);

// Whether the point lies inside the outline or on it (a Bracket: inside its rectangle).
bool outline_contains(const NodeOutline& outline, Point p);

// Moves the first point of the route onto `source` and the last onto `target`; the number of
// points stays. Routes of fewer than two points are left alone.
void place_route_ends(std::vector<Point>& route, const NodeOutline& source, const NodeOutline& target);

}  // namespace korvane
