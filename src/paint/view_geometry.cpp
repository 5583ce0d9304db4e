#include "paint/geometry.hpp"
#include "paint/node_outline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The document-facing half of the geometry: routes of a view's connections and the bounds
// of a view.
namespace korvane {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

Point centre(const Rect& r) { return {(r.min.x + r.max.x) / 2.0f, (r.min.y + r.max.y) / 2.0f}; }

// Down from the department to the function's middle height, then across to its left edge;
// or from department to department over a bar just above the lower one, or, when the lower
// one does not lie wholly below, along the line between their centres, cut at both borders.
std::vector<Point> organigram_route(const Rect& a, const Rect& b, bool to_function) {
  const Point ca = centre(a), cb = centre(b);
  if (to_function) return {{ca.x, a.max.y}, {ca.x, cb.y}, {b.min.x, cb.y}};
  if (a.max.y >= b.min.y) return straight_route(a, b);
  const float y = std::max(b.min.y - 25.0f, (a.max.y + b.min.y) / 2.0f);
  return {{ca.x, a.max.y}, {ca.x, y}, {cb.x, y}, {cb.x, b.min.y}};
}

struct Extent {
  float min_x = kInfinity, min_y = kInfinity, max_x = -kInfinity, max_y = -kInfinity;

  void add_x(float x) {
    if (std::isnan(x)) return;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
  }
  void add_y(float y) {
    if (std::isnan(y)) return;
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  void add(Point p) {
    add_x(p.x);
    add_y(p.y);
  }
  void add(const Rect& r) {
    add(r.min);
    add(r.max);
  }
};

}  // namespace

bool is_organigram_link(const Model& model, const Diagram& view, const Relationship& relationship) {
  if (view.notation != Notation::Organigram) return false;
  const Element* source = model.element(relationship.source);
  const Element* target = model.element(relationship.target);
  if (source == nullptr || target == nullptr || source->kind != ElementType::BusinessActor) return false;
  return (relationship.kind == RelationshipType::Assignment && target->kind == ElementType::Role) ||
         (relationship.kind == RelationshipType::Composition && target->kind == ElementType::BusinessActor);
}

std::optional<RectangleRoute> connection_rectangle_route(const Document& document, const Diagram& view,
                                                         const RecordId& relationship) {
  const Model& model = document.model;
  const Relationship* r = model.relationship(relationship);
  if (r == nullptr) return std::nullopt;
  const Connection* connection = view.connection(relationship);
  const Node* source = view.node(r->source);
  const Node* target = view.node(r->target);
  if (connection == nullptr || source == nullptr || target == nullptr) return std::nullopt;
  RectangleRoute made{{}, source, target};
  ConnectionRoute& route = made.route;
  route.kind = static_cast<std::uint8_t>(r->kind.code);
  route.extra = r->kind.payload;
  if (is_organigram_link(model, view, *r)) {
    const bool to_function = r->kind == RelationshipType::Assignment;
    route.points = organigram_route(source->rect, target->rect, to_function);
  } else {
    route.points = route_connection(connection->routing, connection->bendpoints, source->rect, target->rect);
  }
  return made;
}

void place_connection_ends(const Model& model, const Diagram& view, RectangleRoute& made) {
  // The route is made on the rectangles; its ends go onto the shapes drawn in them.
  place_route_ends(made.route.points, node_outline(model, view, *made.source), node_outline(model, view, *made.target));
}

std::optional<ConnectionRoute> connection_route_points(const Document& document, const Diagram& view,
                                                       const RecordId& relationship) {
  std::optional<RectangleRoute> made = connection_rectangle_route(document, view, relationship);
  if (!made) return std::nullopt;
  place_connection_ends(document.model, view, *made);
  return std::move(made->route);
}

std::optional<Rect> diagram_bounds(const Document& document, const Diagram& view) {
  Extent e;
  for (const Node& node : view.nodes) {
    e.add(node.rect);
    if (node.bpmn) {
      e.add(Point{node.rect.min.x - 40.0f, node.rect.min.y + 20.0f});
      e.add(Point{node.rect.max.x + 40.0f, node.rect.max.y + 20.0f});
    }
  }
  for (const ViewRef& ref : view.view_refs) e.add(ref.rect);
  for (const Note& note : view.notes) e.add(note.rect);
  for (const Connection& connection : view.connections) {
    if (auto route = connection_route_points(document, view, connection.relationship)) {
      for (Point p : route->points) e.add(p);
    }
  }
  if (!(e.min_x < e.max_x) || !(e.min_y < e.max_y)) return std::nullopt;
  return Rect{{e.min_x, e.min_y}, {e.max_x, e.max_y}};
}

}  // namespace korvane
