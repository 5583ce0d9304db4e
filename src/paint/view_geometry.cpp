#include "paint/geometry.hpp"
#include "paint/node_outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// The extent as bounds: none without area.
std::optional<Rect> bounds_of(const Extent& e) {
  if (!(e.min_x < e.max_x) || !(e.min_y < e.max_y)) return std::nullopt;
  return Rect{{e.min_x, e.min_y}, {e.max_x, e.max_y}};
}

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
  if (document.model.relationship(relationship) == nullptr) return std::nullopt;
  const Connection* connection = view.connection(relationship);
  if (connection == nullptr) return std::nullopt;
  return connection_rectangle_route(document, view, *connection);
}

std::optional<RectangleRoute> connection_rectangle_route(const Document& document, const Diagram& view,
                                                         const Connection& connection) {
  const Model& model = document.model;
  const Relationship* r = model.relationship(connection.relationship);
  if (r == nullptr) return std::nullopt;
  const Node* source = view.node(r->source);
  const Node* target = view.node(r->target);
  if (source == nullptr || target == nullptr) return std::nullopt;
  RectangleRoute made{{}, source, target};
  ConnectionRoute& route = made.route;
  route.kind = static_cast<std::uint8_t>(r->kind.code);
  route.extra = r->kind.payload;
  if (is_organigram_link(model, view, *r)) {
    const bool to_function = r->kind == RelationshipType::Assignment;
    route.points = organigram_route(source->rect, target->rect, to_function);
  } else {
    route.points = route_connection(connection.routing, connection.bendpoints, source->rect, target->rect);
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

  // A route runs within its end nodes' rectangles and its bendpoints (every routing, the
  // organigram's tree route and the ends moved onto the outlines keep to them) but for what
  // rounding adds, much less than a thousandth of the coordinates. So of the routes only those
  // are made that may reach beyond the rest: a connection's with a bendpoint out of it, or
  // with an end at a node near its edge (within that thousandth, or not finite).
  const float near_x = 1e-3f * (1.0f + std::max(std::fabs(e.min_x), std::fabs(e.max_x)));
  const float near_y = 1e-3f * (1.0f + std::max(std::fabs(e.min_y), std::fabs(e.max_y)));
  const auto near_edge = [&](const Rect& r) {
    return !(r.min.x - near_x > e.min_x && r.max.x + near_x < e.max_x && r.min.y - near_y > e.min_y &&
             r.max.y + near_y < e.max_y);
  };
  IdSet edge;
  for (const Node& node : view.nodes) {
    if (near_edge(node.rect)) edge.insert(node.element);
  }
  // A filter of the edge's ids, so that most ends are told apart without a probe of the set.
  constexpr std::size_t kFilterBits = 1 << 16;
  std::vector<bool> filter(kFilterBits, false);
  const auto filter_bit = [](const RecordId& id) {
    std::uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof halves);
    return static_cast<std::size_t>(((halves[0] ^ halves[1]) * 0x9E3779B97F4A7C15ull) >> 48) & (kFilterBits - 1);
  };
  for (const RecordId& id : edge) filter[filter_bit(id)] = true;
  const auto at_edge = [&](const RecordId& id) { return filter[filter_bit(id)] && edge.contains(id); };

  const auto add_route = [&](const RecordId& relationship) {
    if (auto route = connection_route_points(document, view, relationship)) {
      for (Point p : route->points) e.add(p);
    }
  };
  const Extent rest = e;
  for (const Connection& connection : view.connections) {
    for (const Point p : connection.bendpoints) {
      if (!(p.x >= rest.min_x && p.x <= rest.max_x && p.y >= rest.min_y && p.y <= rest.max_y)) {
        add_route(connection.relationship);
        break;
      }
    }
  }
  // The connections with an end at the edge: found in one pass over the model's relationships,
  // or, where the model holds many more than the view shows, by looking up the relationship of
  // each connection (in a batch).
  const Model& model = document.model;
  if (edge.empty()) return bounds_of(e);
  if (model.relationships.size() <= 2 * view.connections.size() + 1024) {
    for (const Relationship& r : model.relationships) {
      if ((at_edge(r.source) || at_edge(r.target)) && view.connection(r.id) != nullptr) add_route(r.id);
    }
  } else {
    model.relationship_index.for_each_position(
        model.relationships, view.connections.size(),
        [&](std::size_t i) -> const RecordId& { return view.connections[i].relationship; },
        [&](std::size_t i, std::optional<std::size_t> r) {
          if (r && (at_edge(model.relationships[*r].source) || at_edge(model.relationships[*r].target))) {
            add_route(view.connections[i].relationship);
          }
          return true;
        });
  }
  return bounds_of(e);
}

}  // namespace korvane
