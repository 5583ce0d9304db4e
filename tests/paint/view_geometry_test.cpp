/*
 * Checks the routes of connections and the bounding rectangle of a diagram against worked
 * coordinates and against a slow reference. The fixture builds an element with its node, then a
 * relationship with its connection, so a route is found by going from relationship id to
 * connection and on to the nodes at both ends. The hand-made cases fix the numbers for plain, tree
 * and manual routes and for what counts towards the bounds. The random test then makes every route
 * itself and demands the same rectangle from diagram_bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/model_ops.hpp"
#include "paint/geometry.hpp"

#include "printers.hpp"

namespace korvane {
namespace {

using Route = std::vector<Point>;

class ViewGeometryTest : public ::testing::Test {
 protected:
  Document doc;
  // Refers into doc, so doc has to be declared first. A test that replaces doc must take a new
  // reference, as the random test does with v.
  Diagram& view = doc.diagrams.emplace_back("Weergave");

  // Adds the element to the model and a node for it to the view. The returned id serves both as
  // the element's id and as an end for link().
  RecordId element(ElementType kind, Rect rect, std::optional<BpmnShape> bpmn = std::nullopt) {
    const RecordId id = add_element(doc.model, kind, "e");
    Node node;
    node.element = id;
    node.rect = rect;
    node.bpmn = bpmn;
    view.nodes.push_back(node);
    return id;
  }
  // Adds the relationship to the model and a connection with the same id to the view; a route
  // needs both.
  RecordId link(RelationshipType kind, RecordId source, RecordId target, Routing routing = Routing::Straight,
                std::vector<Point> bends = {}) {
    Relationship r;
    r.id = new_random_id();
    r.kind = kind;
    r.source = source;
    r.target = target;
    doc.model.relationships.push_back(r);
    view.connections.push_back(Connection{r.id, routing, std::move(bends)});
    return r.id;
  }
  // Gives an empty route when there is none, so a comparison with expected points fails without
  // reading an empty optional.
  Route route(const RecordId& relationship) {
    auto r = connection_route_points(doc, view, relationship);
    return r ? r->points : Route{};
  }
};

TEST_F(ViewGeometryTest, RouteCarriesKindAndPayload) {
  const RecordId a = element(ElementType::ApplicationComponent, {{0, 0}, {100, 50}});
  const RecordId b = element(ElementType::DataObject, {{200, 0}, {300, 50}});
  const RecordId rel = link(RelationshipType::access(AccessKind::Read), a, b, Routing::Orthogonal);
  auto r = connection_route_points(doc, view, rel);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->kind, 5);
  EXPECT_EQ(r->extra, 1);
  // The centres lie at (50, 25) and (250, 25), at one height, so the orthogonal route needs no
  // corner and runs from right edge to left edge.
  EXPECT_EQ(r->points, (Route{{100, 25}, {200, 25}}));
  EXPECT_EQ(r->type(), RelationshipType::access(AccessKind::Read));
}

TEST_F(ViewGeometryTest, MissingPartsGiveNoRoute) {
  const RecordId a = element(ElementType::ApplicationComponent, {{0, 0}, {100, 50}});
  const RecordId b = element(ElementType::DataObject, {{200, 0}, {300, 50}});
  const RecordId shown = link(RelationshipType::Serving, a, b);
  EXPECT_FALSE(connection_route_points(doc, view, new_random_id()).has_value());  // no relationship
  // A relationship without a connection in this view.
  Relationship hidden{new_random_id(), RelationshipType::Flow, a, b, "", std::nullopt, std::nullopt};
  doc.model.relationships.push_back(hidden);
  EXPECT_FALSE(connection_route_points(doc, view, hidden.id).has_value());
  // An end without a node.
  view.nodes.pop_back();
  // The node taken away was the last one added, that of b. Relationship and connection are still
  // there, so only the lost end can be the cause.
  EXPECT_FALSE(connection_route_points(doc, view, shown).has_value());
}

TEST_F(ViewGeometryTest, OrganigramLinksGetTreeRoutes) {
  view.notation = Notation::Organigram;
  const RecordId parent = element(ElementType::BusinessActor, {{0, 0}, {160, 60}});
  const RecordId far_child = element(ElementType::BusinessActor, {{0, 160}, {160, 220}});
  const RecordId near_child = element(ElementType::BusinessActor, {{200, 90}, {360, 150}});
  const RecordId beside = element(ElementType::BusinessActor, {{400, 30}, {560, 90}});
  const RecordId function = element(ElementType::Role, {{-200, 100}, {-60, 140}});
  // Routing and bendpoints play no part in a tree route.
  const RecordId to_far = link(RelationshipType::Composition, parent, far_child, Routing::Manual, {{500, 500}});
  const RecordId to_near = link(RelationshipType::Composition, parent, near_child, Routing::Orthogonal);
  const RecordId to_beside = link(RelationshipType::Composition, parent, beside);
  const RecordId to_function = link(RelationshipType::Assignment, parent, function, Routing::Manual, {{0, 0}});
  // The child hangs straight below its parent, so both ends of the bar fall on (80, 135), and the
  // route keeps the doubled point.
  EXPECT_EQ(route(to_far), (Route{{80, 60}, {80, 135}, {80, 135}, {80, 160}}));      // bar 25 above the child
  // The gap runs from 60 to 90. A bar 25 above the child would lie at 65, above the halfway height
  // of 75, and here halfway holds.
  EXPECT_EQ(route(to_near), (Route{{80, 60}, {80, 75}, {280, 75}, {280, 90}}));      // bar halfway
  // The centres are (80, 30) and (480, 60), a rise of 30 over 400. At x 160 that gives 30 + 80 *
  // 0.075 = 36, and at x 400 it gives 54.
  EXPECT_EQ(route(to_beside), (Route{{160, 36}, {400, 54}}));  // the line between the centres, edge to edge
  EXPECT_EQ(route(to_function), (Route{{80, 60}, {80, 120}, {-200, 120}}));          // onto the left edge
  const Relationship* r = doc.model.relationship(to_function);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(is_organigram_link(doc.model, view, *r));
  // Not an organigram link: the connection's own routing, bendpoints included.
  const RecordId other = link(RelationshipType::Serving, function, parent, Routing::Manual, {{-100, 20}});
  EXPECT_EQ(route(other).size(), 3u);
  view.notation = Notation::ArchiMate;
  EXPECT_FALSE(is_organigram_link(doc.model, view, *r));
  // The tree route had three points as well, so the size alone does not tell the two apart; the
  // middle point does.
  EXPECT_EQ(route(to_function).size(), 3u);
  EXPECT_EQ(route(to_function)[1], (Point{0, 0}));  // now the manual bendpoint
}

TEST_F(ViewGeometryTest, BoundsOfAView) {
  EXPECT_FALSE(diagram_bounds(doc, view).has_value());  // empty
  element(ElementType::Process, {{10, 10}, {10, 50}});  // no width
  EXPECT_FALSE(diagram_bounds(doc, view).has_value());
  view.nodes.clear();
  element(ElementType::Event, {{0, 0}, {40, 40}}, BpmnShape::StartEvent);  // label room below
  auto b = diagram_bounds(doc, view);
  ASSERT_TRUE(b.has_value());
  // The event's 40 by 40 box gains 40 on the left and right and 20 at the bottom, and nothing at
  // the top.
  EXPECT_EQ(*b, (Rect{{-40, 0}, {80, 60}}));
}

TEST_F(ViewGeometryTest, BoundsHoldEverythingDrawn) {
  const RecordId a = element(ElementType::Process, {{0, 0}, {100, 50}});
  const RecordId b = element(ElementType::Process, {{200, 0}, {300, 50}});
  link(RelationshipType::Triggering, a, b, Routing::Manual, {{150, -80}});
  view.view_refs.push_back(ViewRef{new_random_id(), {{0, 100}, {140, 160}}});
  view.notes.push_back(Note{{{320, 10}, {400, 300}}, "notitie"});
  element(ElementType::Process, {{std::nanf(""), 0}, {20, std::nanf("")}});  // NaN coordinates are ignored
  auto bounds = diagram_bounds(doc, view);
  ASSERT_TRUE(bounds.has_value());
  // The bendpoint sets the top at -80, and the note sets the right side at 400 and the bottom at
  // 300.
  EXPECT_EQ(*bounds, (Rect{{0, -80}, {400, 300}}));
}

// The bounds hold every route point, though only the routes that may reach beyond the nodes are
// made: random views of every routing, BPMN, DMN and organigram shapes, bendpoints in and out of
// the nodes' extent, nodes at its very edge (their routes' rounding), huge and odd coordinates,
// against the bounds with every route made.
TEST_F(ViewGeometryTest, BoundsEqualThoseWithEveryRouteMade) {
  // The fixed seed repeats the same views in each run with one standard library; the float
  // distribution may give other values with another library.
  std::mt19937 random(66);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // Gives 0 to n - 1. n must be above zero, which holds for ids because each round makes at least
  // two nodes.
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const Notation notations[] = {Notation::ArchiMate, Notation::Bpmn, Notation::Organigram, Notation::Dmn};
  const ElementType kinds[] = {ElementType::BusinessActor, ElementType::Role, ElementType::Process};
  const Routing routings[] = {Routing::Straight, Routing::Orthogonal, Routing::Manual};
  for (int round = 0; round < 200; ++round) {
    doc = Document();
    Diagram& v = doc.diagrams.emplace_back("Weergave");
    v.notation = notations[below(4)];
    // Near 1e7 neighbouring floats lie up to 1 apart, so box sizes and route points are rounded
    // coarsely there.
    const float scale = below(4) == 0 ? 1e7f : 1000.0f;
    std::vector<RecordId> ids;
    for (int k = 2 + below(30); k-- > 0;) {
      const float x = uniform(-1, 1) * scale, y = uniform(-1, 1) * scale;
      Node node;
      node.element = add_element(doc.model, kinds[below(3)], "e");
      node.rect = {{x, y}, {x + uniform(1, 200), y + uniform(1, 200)}};
      // Shapes are dealt out whatever the view's notation, so a node may carry a BPMN shape, a DMN
      // shape, both or neither.
      if (below(2) == 0) node.bpmn = static_cast<BpmnShape>(below(static_cast<int>(kBpmnShapeCount)));
      if (below(2) == 0) node.dmn = static_cast<DmnShape>(below(static_cast<int>(kDmnShapeCount)));
      if (below(40) == 0) node.rect.max.y = std::nanf("");
      v.nodes.push_back(node);
      ids.push_back(node.element);
    }
    for (int k = below(40); k-- > 0;) {
      Relationship r;
      r.id = new_random_id();
      r.kind = below(2) == 0 ? RelationshipType::Composition : RelationshipType::Assignment;
      r.source = ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
      // Drawn independently of the source, so a relationship may join a node to itself.
      r.target = ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
      if (below(20) != 0) doc.model.relationships.push_back(r);  // else a connection of a missing one
      Connection c{r.id, routings[below(3)], {}};
      // Bendpoints reach 1.5 times the scale while nodes start within 1 times it: at scale 1000,
      // up to 1500 against corners of at most 1200. They are given to straight and orthogonal
      // connections too.
      for (int b = below(3); b-- > 0;) c.bendpoints.push_back({uniform(-1.5f, 1.5f) * scale, uniform(-1.5f, 1.5f) * scale});
      v.connections.push_back(std::move(c));
    }
    // A model of many more relationships than the view shows.
    if (round % 4 == 0) {
      for (int k = 0; k < 3000; ++k) {
        Relationship r;
        r.id = new_random_id();
        r.kind = RelationshipType::Association;
        r.source = r.target = ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
        doc.model.relationships.push_back(r);
      }
    }
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    const auto add = [&](Point p) {
      // Each axis is judged by itself, so a corner whose y is NaN still widens the x range.
      if (!std::isnan(p.x)) min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      if (!std::isnan(p.y)) min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    };
    for (const Node& n : v.nodes) {
      add(n.rect.min);
      add(n.rect.max);
      // The label room counts for a BPMN shape in any notation. The first point takes its height
      // from the top edge, so when the bottom is NaN the node still reaches 20 below its top.
      if (n.bpmn) add({n.rect.min.x - 40, n.rect.min.y + 20}), add({n.rect.max.x + 40, n.rect.max.y + 20});
    }
    for (const Connection& c : v.connections) {
      if (const auto route = connection_route_points(doc, v, c.relationship)) {
        for (Point p : route->points) add(p);
      }
    }
    const std::optional<Rect> bounds = diagram_bounds(doc, v);
    // Also true for the infinite starting values, and for an extent without width or height, which
    // has no bounds.
    if (!(min_x < max_x) || !(min_y < max_y)) {
      EXPECT_FALSE(bounds) << "round " << round;
      continue;
    }
    ASSERT_TRUE(bounds) << "round " << round;
    // Compared without tolerance: bounds that are merely large enough fail, as do bounds that
    // overlook a route point rounded just past a node's edge.
    EXPECT_EQ(*bounds, (Rect{{min_x, min_y}, {max_x, max_y}})) << "round " << round;
  }
}

}  // namespace
}  // namespace korvane
