#pragma once
// Geometry that painters and tools share: connection routes (straight, orthogonal, manual
// with bendpoints, organigram tree routes), the distance from a point to a route, the
// bounds of a whole view, sampled elliptic arcs and the grid form of point lists. All in
// model units; nothing here knows the zoom, and nothing changes the document.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/types.hpp"

namespace korvane {

// The route of one connection with what its painter needs of the relationship: the kind's
// code, its payload byte (AccessKind of an Access, directed flag of an Association) and
// at least two points from the source end to the target end.
struct ConnectionRoute {
  std::uint8_t kind = 0;
  std::uint8_t extra = 0;
  std::vector<Point> points;

  RelationshipType type() const { return RelationshipType(static_cast<RelationshipType::Kind>(kind), extra); }
};

// The route of the view's connection of `relationship`; none when the relationship, its
// connection in the view or the node of either end is missing. Made on the nodes' rectangles,
// with its two ends then moved onto the outlines the nodes are drawn with (node_outline.hpp);
// an organigram link keeps its tree route.
std::optional<ConnectionRoute> connection_route_points(const Document& document, const Diagram& view,
                                                       const RecordId& relationship);
// connection_route_points in its two steps: the route on the nodes' rectangles, with its two end
// nodes, and then its ends moved onto their outlines. The finished route lies within the first
// one's extent joined with the two nodes' rectangles, so a painter can pass over what lies out
// of sight before the second step.
struct RectangleRoute {
  ConnectionRoute route;
  const Node* source = nullptr;
  const Node* target = nullptr;
};
std::optional<RectangleRoute> connection_rectangle_route(const Document& document, const Diagram& view,
                                                         const RecordId& relationship);
// The same for `connection` itself, where it is the connection of its relationship (a view that
// shows each relationship once), without looking it up.
std::optional<RectangleRoute> connection_rectangle_route(const Document& document, const Diagram& view,
                                                         const Connection& connection);
void place_connection_ends(const Model& model, const Diagram& view, RectangleRoute& route);

// Whether the relationship is drawn as an organigram link in the view: in an organigram, a
// relationship from a Business Actor that is an Assignment to a Role or a Composition to
// a Business Actor. Such a link's route is a tree route, never made from its bendpoints.
bool is_organigram_link(const Model& model, const Diagram& view, const Relationship& relationship);

std::vector<Point> route_connection(Routing routing, std::span<const Point> bendpoints, const Rect& source,
                                    const Rect& target);
// The centre-to-centre line cut at both borders; equal centres give the two centres.
std::vector<Point> straight_route(const Rect& source, const Rect& target);
// The point where the line from the rectangle's centre towards `towards` leaves it; a
// point inside the rectangle is its own border point.
Point border_point(const Rect& r, Point towards);

// Smallest distance from the point to the route's segments; infinite for fewer than two
// points. Segments whose distance is not a number are passed over.
float distance_to_polyline(Point p, std::span<const Point> route);

// The smallest rectangle holding every node, view reference and note of the view, the
// label room below BPMN shapes and every route point; none for an empty view or one
// without area. Coordinates that are not numbers are ignored.
std::optional<Rect> diagram_bounds(const Document& document, const Diagram& view);

// Points on an ellipse whose centre x and horizontal radius come from the rectangle:
// x = centre x + cos(a)·k·width, y = centre_y + sin(a)·radius_y, a in degrees, growing
// clockwise on screen (180 to 360 is the upper half).
std::array<Point, 25> arc_points(float start, float end, const Rect& r, float centre_y, float radius_y);
std::array<Point, 17> erd_arc_points(float start, float end, const Rect& r, float centre_y, float radius_y);
// The shoulders of the user-task marker: 180° to 360° in steps of 15 about the middle of
// the bottom edge, radii 0.42 of the width and 0.45 of the height.
std::array<Point, 13> user_marker_shoulder_points(const Rect& r);

// The whole-unit grid form of a point list as the model file stores it: each coordinate
// 20 × the integer nearest to v / 20 (halves away from zero); not a number gives 0, and
// values beyond the 32-bit range are clamped to it.
std::vector<std::pair<std::int32_t, std::int32_t>> snap_points_to_grid(std::span<const Point> points);

}  // namespace korvane
