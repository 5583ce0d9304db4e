#include <cmath>
#include <span>
#include <vector>

#include "paint/connections.hpp"
#include "paint/diagram_painter_internal.hpp"
#include "paint/element_colours.hpp"
#include "paint/geometry.hpp"

// The connections of a view, handed to the connection painter of the view's notation.
namespace korvane::diagram_paint {

namespace {

const Painter& connection_painter_for(const Call& call, const Relationship* relationship) {
  if (!call.highlighted) return call.painter;
  if (relationship == nullptr || call.highlighted->empty()) return call.dimmed;
  const bool both = call.highlighted->contains(relationship->source) && call.highlighted->contains(relationship->target);
  return both ? call.painter : call.dimmed;
}

std::optional<Multiplicities> multiplicities_of(const Relationship* relationship) {
  if (relationship == nullptr || !relationship->cardinality) return std::nullopt;
  return Multiplicities{relationship->cardinality->source, relationship->cardinality->target};
}

// The route on screen without repeated points: a segment of no length draws nothing but
// spoils the joins of the line and the direction of an end marker. At least two points stay.
void to_screen_points(std::span<const Point> route, const ViewTransform& transform, std::vector<Vec2>& out) {
  out.clear();
  for (Point p : route) {
    const Vec2 s = transform.to_screen(p);
    if (!out.empty() && std::fabs(out.back().x - s.x) < 1e-3f && std::fabs(out.back().y - s.y) < 1e-3f) continue;
    out.push_back(s);
  }
  if (out.size() == 1) out.push_back(out.front());
}

}  // namespace

namespace {

void paint_connection(Call& call, const Connection& connection, const IdSet& nested, ConnectionPainter notation_painter,
                      std::vector<Vec2>& screen) {
  const Diagram& diagram = call.diagram;
  const Model& model = call.document.model;
  const bool erd = diagram.notation == Notation::Erd;
  const float zoom = call.style.zoom;
  const RecordId& id = connection.relationship;
  if (!nested.empty() && nested.contains(id)) return;
  // Through the sight each relationship has one connection (else the sight is not used).
  std::optional<RectangleRoute> made = call.sight != nullptr ? connection_rectangle_route(call.document, diagram, connection)
                                                             : connection_rectangle_route(call.document, diagram, id);
  if (!made) return;
  // What lies out of sight is passed over before its ends are put on the outlines.
  to_screen_points(made->route.points, call.transform, screen);
  for (const Node* end : {made->source, made->target}) {
    screen.push_back(call.transform.to_screen(end->rect.min));
    screen.push_back(call.transform.to_screen(end->rect.max));
  }
  if (!call.painter.meets_clip(ScreenRect::bounding(screen).grown(call.cull_margin()))) return;
  place_connection_ends(model, diagram, *made);
  const ConnectionRoute* route = &made->route;
  if (route->points.size() < 2) return;
  to_screen_points(route->points, call.transform, screen);
  if (!call.painter.meets_clip(ScreenRect::bounding(screen).grown(call.cull_margin()))) return;

  const Relationship* relationship = model.relationship(id);
  Painter p = connection_painter_for(call, relationship).tagged(ItemTag::connection(id));
  const bool emphasised = call.highlight.selection && call.highlight.selection->is_connection(id);
  const Rgba colour = emphasised ? kSelectionBlue : call.style.text_colour;
  if (erd) {
    paint_erd_connection(p, route->kind, route->extra, multiplicities_of(relationship), screen, zoom, emphasised,
                         colour, call.style.background);
  } else {
    notation_painter(p, route->kind, route->extra, screen, zoom, emphasised, colour, call.style.background);
  }
}

}  // namespace

void paint_connections(Call& call) {
  const Diagram& diagram = call.diagram;
  const ConnectionPainter notation_painter = connection_painter(diagram.notation);
  std::vector<Vec2> screen;
  if (call.area) {
    const IdSet& nested = call.sight->nesting_relationships();
    call.sight->connections_meeting(*call.area, call.found);
    for (const std::uint32_t at : call.found) {
      paint_connection(call, diagram.connections[at], nested, notation_painter, screen);
    }
    return;
  }
  const IdSet nested = diagram.nesting_relationships();
  for (const Connection& connection : diagram.connections) {
    paint_connection(call, connection, nested, notation_painter, screen);
  }
}

}  // namespace korvane::diagram_paint
