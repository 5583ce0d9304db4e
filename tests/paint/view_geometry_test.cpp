#include <gtest/gtest.h>

#include <cmath>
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
  Diagram& view = doc.diagrams.emplace_back("Weergave");

  RecordId element(ElementType kind, Rect rect, std::optional<BpmnShape> bpmn = std::nullopt) {
    const RecordId id = add_element(doc.model, kind, "e");
    Node node;
    node.element = id;
    node.rect = rect;
    node.bpmn = bpmn;
    view.nodes.push_back(node);
    return id;
  }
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
  EXPECT_EQ(route(to_far), (Route{{80, 60}, {80, 135}, {80, 135}, {80, 160}}));      // bar 25 above the child
  EXPECT_EQ(route(to_near), (Route{{80, 60}, {80, 75}, {280, 75}, {280, 90}}));      // bar halfway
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
  EXPECT_EQ(*bounds, (Rect{{0, -80}, {400, 300}}));
}

}  // namespace
}  // namespace korvane
