#include "model/diagram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/deep_documents.hpp"
#include "model/model_ops.hpp"
#include "model/records.hpp"

namespace korvane {
namespace {

using T = ElementType;
using R = RelationshipType;

RecordId id(std::uint64_t n) { return RecordId::from_words(0x1111, n); }

Rect rect(float x0, float y0, float x1, float y1) { return Rect{Point{x0, y0}, Point{x1, y1}}; }

Node node(RecordId element, Rect r, std::optional<RecordId> parent = std::nullopt,
          std::optional<RecordId> nesting = std::nullopt, std::optional<BpmnShape> bpmn = std::nullopt) {
  Node n;
  n.element = element;
  n.rect = r;
  n.parent = parent;
  n.nesting = nesting;
  n.bpmn = bpmn;
  return n;
}

Connection connection(RecordId relationship, std::vector<Point> bendpoints = {}) {
  Connection c;
  c.relationship = relationship;
  c.bendpoints = std::move(bendpoints);
  return c;
}

bool finite(const Rect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

TEST(Diagram, NewViews) {
  const Diagram a("Zelfde");
  const Diagram b("Zelfde");
  EXPECT_NE(a.id, b.id);
  EXPECT_FALSE(a.id.is_nil());
  EXPECT_EQ(a.notation, Notation::ArchiMate);
  EXPECT_FALSE(a.folder);
  EXPECT_EQ(a.name, "Zelfde");
  const Diagram d;
  EXPECT_TRUE(d.id.is_nil());
  EXPECT_TRUE(d.nodes.empty() && d.connections.empty() && d.view_refs.empty() && d.notes.empty());
}

TEST(Diagram, NewNodeAndViewRefAre140By60AroundTheCentre) {
  Diagram v;
  v.add_node(id(1), Point{100, 100});
  v.add_view_ref(id(2), Point{100, 100});
  EXPECT_EQ(v.nodes[0].rect, rect(30, 70, 170, 130));
  EXPECT_EQ(v.view_refs[0].rect, rect(30, 70, 170, 130));
  EXPECT_EQ(v.view_refs[0].view, id(2));
  EXPECT_FALSE(v.nodes[0].parent || v.nodes[0].nesting || v.nodes[0].bpmn || v.nodes[0].dmn);
  EXPECT_TRUE(v.has_node(id(1)));
  EXPECT_FALSE(v.has_node(id(2)));
  // A centre that is not finite never gives a rectangle that is not.
  v.add_node(id(3), Point{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()});
  EXPECT_TRUE(finite(v.nodes[1].rect));
}

TEST(Diagram, EnsureConnectionKeepsAnExistingOne) {
  Diagram v;
  v.connections.push_back(connection(id(5), {Point{1, 2}, Point{3, 4}}));
  v.connections[0].routing = Routing::Manual;
  EXPECT_EQ(v.ensure_connection(id(5), Routing::Straight), 0u);
  ASSERT_EQ(v.connections.size(), 1u);
  EXPECT_EQ(v.connections[0].routing, Routing::Manual);
  EXPECT_EQ(v.connections[0].bendpoints.size(), 2u);
  EXPECT_EQ(v.ensure_connection(id(6), Routing::Orthogonal), 1u);
  EXPECT_EQ(v.connection(id(6))->routing, Routing::Orthogonal);
  EXPECT_TRUE(v.connection(id(6))->bendpoints.empty());
}

// A (0,0 100,100) inside B (50,50 60,60) inside C.
class GrowParents : public ::testing::Test {
 protected:
  Diagram v;
  void SetUp() override {
    v.nodes.push_back(node(id(1), rect(0, 0, 100, 100), id(2)));
    v.nodes.push_back(node(id(2), rect(50, 50, 60, 60), id(3)));
    v.nodes.push_back(node(id(3), rect(55, 55, 56, 56)));
  }
};

// The margin is 10 and more: a left or top edge that must move goes outwards onto the grid of
// 20 on which the model file keeps it.
TEST_F(GrowParents, MarginOfTenAroundANode) {
  v.grow_parents_to_fit(id(1));
  EXPECT_EQ(v.node(id(2))->rect, rect(-20, -20, 110, 110));
  EXPECT_EQ(v.node(id(3))->rect, rect(-40, -40, 120, 120));
}

TEST_F(GrowParents, NoMarginAroundALane) {
  v.node_mut(id(1))->bpmn = BpmnShape::Lane;
  v.node_mut(id(2))->bpmn = BpmnShape::Pool;
  v.grow_parents_to_fit(id(1));
  EXPECT_EQ(v.node(id(2))->rect, rect(0, 0, 100, 100));
  EXPECT_EQ(v.node(id(3))->rect, rect(-20, -20, 110, 110));
}

// A lane comes back from a file where the pool and lane layout puts it, which moves a lane grown
// out of its pool's lane column back into it and the lanes below a grown one down, each with
// what it holds: a lane grows by whole grid steps, so that what lay on the grid stays on it.
TEST_F(GrowParents, ALaneGrowsByWholeGridSteps) {
  v.node_mut(id(2))->bpmn = BpmnShape::Lane;
  v.node_mut(id(2))->rect = rect(30, 0, 640, 110);
  const struct {
    Rect task;
    Rect lane;
  } cases[] = {
      {rect(35, 20, 155, 90), rect(10, 0, 640, 110)},     // 5 from the left edge wants 20 more
      {rect(40, 20, 160, 90), rect(30, 0, 640, 110)},     // 10 from it is room enough
      {rect(100, 0, 220, 70), rect(30, -20, 640, 110)},   // flush with the top
      {rect(100, 45, 220, 115), rect(30, 0, 640, 130)},   // 5 past the bottom
      {rect(520, 20, 640, 90), rect(30, 0, 660, 110)},    // flush with the right edge
      {rect(-5, 20, 115, 90), rect(-30, 0, 640, 110)},    // far past the left edge: 35 wants 40
      {rect(100, 20.5f, 220, 90), rect(30, 0, 640, 110)}, // held on screen and as filed (20, 90)
      {rect(100, 9, 220, 79), rect(30, -20, 640, 110)},   // held on screen, not as filed (0, 70)
  };
  for (const auto& c : cases) {
    v.node_mut(id(2))->rect = rect(30, 0, 640, 110);
    v.node_mut(id(1))->rect = c.task;
    v.node_mut(id(3))->rect = rect(0, 0, 640, 220);
    v.grow_parents_to_fit(id(1));
    EXPECT_EQ(v.node(id(2))->rect, c.lane) << c.task.min.x << ", " << c.task.min.y;
  }
}

TEST_F(GrowParents, NothingShrinksAndAnUnshownParentEndsTheWalk) {
  v.node_mut(id(3))->rect = rect(-500, -500, 500, 500);
  v.node_mut(id(2))->parent = id(99);  // not shown
  v.grow_parents_to_fit(id(1));
  EXPECT_EQ(v.node(id(2))->rect, rect(-20, -20, 110, 110));
  EXPECT_EQ(v.node(id(3))->rect, rect(-500, -500, 500, 500));
  v.grow_parents_to_fit(id(42));  // not shown: nothing
}

// A parent grown around one child holds it with its margin on screen and as the model file gives
// both back (the top-left onto the grid of 20, halves away from zero, the size rounded), also
// left of and above the origin; what it grew the file keeps exactly, and a parent that holds the
// child both ways is left as it is.
TEST(GrowParentsOnTheFilesGrid, WhatGrowsIsKeptByTheFile) {
  const struct {
    const char* what;
    Rect parent;
    Rect child;
    Rect grown;
  } cases[] = {
      // The Node: 400 x 300 at the origin, a child flush with its left edge.
      {"flush with the left edge", rect(0, 0, 400, 300), rect(0, 100, 140, 160), rect(-20, 0, 400, 300)},
      {"flush with the top edge", rect(0, 0, 400, 300), rect(100, 0, 240, 60), rect(0, -20, 400, 300)},
      {"past the right edge", rect(0, 0, 400, 300), rect(300, 100, 440, 160), rect(0, 0, 450, 300)},
      {"past the bottom edge", rect(0, 0, 400, 300), rect(100, 260, 240, 320), rect(0, 0, 400, 330)},
      {"past two sides left of and above the origin", rect(-400, -300, 0, 0), rect(-405, -303, -265, -243),
       rect(-420, -320, 0, 0)},
      {"far past the left edge", rect(0, 0, 400, 300), rect(-77, 100, 63, 160), rect(-100, 0, 400, 300)},
      // The child lies off the grid: the file puts it at 0 and 100 (halves away from zero).
      {"a child that the file moves right", rect(0, 0, 400, 300), rect(250, 90, 390, 150), rect(0, 0, 410, 300)},
      {"a child that the file moves left", rect(-400, 0, 0, 300), rect(-390, 110, -250, 170),
       rect(-420, 0, 0, 300)},
      {"a fractional child", rect(0, 0, 400, 300), rect(20.5f, 40, 390.25f, 100.5f), rect(0, 0, 401, 300)},
      {"held on screen and in the file", rect(0, 0, 400, 300), rect(20, 20, 380, 280), rect(0, 0, 400, 300)},
      {"held, off the grid itself", rect(3, 7, 401, 299), rect(40, 40, 180, 100), rect(3, 7, 401, 299)},
      // On screen the margin is 10 exactly, but the file rounds the parent to 20 (halves away
      // from zero), as the child: the parent's left edge goes onto the grid at 0, and its right
      // edge stays where the file put it, at 410, so that it still holds what it held there.
      {"held on screen only", rect(10, 0, 400, 300), rect(20, 100, 160, 160), rect(0, 0, 410, 300)},
      // The top edge at 13 comes back at 20, the bottom at 310; grown to 0, the bottom stays at 310.
      {"a parent off the grid", rect(0, 13, 400, 303), rect(20, 15, 160, 70), rect(0, 0, 400, 310)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Diagram v;
    v.nodes.push_back(node(id(1), c.parent));
    v.nodes.push_back(node(id(2), c.child, id(1)));
    v.grow_parents_to_fit(id(2));
    const Rect grown = v.node(id(1))->rect;
    EXPECT_EQ(grown, c.grown);
    // What grew the file keeps: a moved left or top edge lies on its grid, a grown side leaves a
    // whole size.
    const Rect& was = c.parent;
    if (grown.min.x != was.min.x) { EXPECT_EQ(on_file_grid(grown.min.x), grown.min.x); }
    if (grown.min.y != was.min.y) { EXPECT_EQ(on_file_grid(grown.min.y), grown.min.y); }
    if (grown.min.x != was.min.x || grown.max.x != was.max.x) {
      EXPECT_EQ(std::round(grown.width()), grown.width());
    }
    if (grown.min.y != was.min.y || grown.max.y != was.max.y) {
      EXPECT_EQ(std::round(grown.height()), grown.height());
    }
    // As the file gives both back, the child lies inside with at least the margin.
    const Rect filed = as_filed(grown), child = as_filed(c.child);
    EXPECT_TRUE(filed.min.x <= child.min.x - 10 && filed.min.y <= child.min.y - 10 &&
                child.max.x + 10 <= filed.max.x && child.max.y + 10 <= filed.max.y);
    v.grow_parents_to_fit(id(2));
    EXPECT_EQ(v.node(id(1))->rect, grown) << "a second growth changes nothing";
  }
}

// A lane comes back from a file where the pool and lane layout puts it, not where the file
// rounds it: the pool covers it exactly, its left and top edges on the grid.
TEST(GrowParentsOnTheFilesGrid, APoolCoversItsLaneWhereTheLayoutKeepsIt) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 640, 220), std::nullopt, std::nullopt, BpmnShape::Pool));
  v.nodes.push_back(node(id(2), rect(30, 0, 640, 110), id(1), std::nullopt, BpmnShape::Lane));
  v.grow_parents_to_fit(id(2));
  EXPECT_EQ(v.node(id(1))->rect, rect(0, 0, 640, 220));
  v.node_mut(id(2))->rect = rect(30, -5, 655, 110);
  v.grow_parents_to_fit(id(2));
  EXPECT_EQ(v.node(id(1))->rect, rect(0, -20, 655, 220));
}

TEST(Diagram, ChildrenBoundsOfAPoolWithLanes) {
  Diagram v;
  const RecordId pool = id(1), lane1 = id(2), lane2 = id(3), task = id(4);
  v.nodes.push_back(node(pool, rect(-50, -50, 1000, 1000), std::nullopt, std::nullopt, BpmnShape::Pool));
  v.nodes.push_back(node(lane1, rect(0, 0, 900, 280), pool, std::nullopt, BpmnShape::Lane));
  v.nodes.push_back(node(lane2, rect(0, 300, 900, 500), pool, std::nullopt, BpmnShape::Lane));
  v.nodes.push_back(node(task, rect(100, 100, 240, 160), lane1, std::nullopt, BpmnShape::Task));
  EXPECT_EQ(v.children_bounds(pool), rect(0, 90, 250, 340));
  EXPECT_EQ(v.children_bounds(lane1), rect(90, 90, 250, 170));
  EXPECT_EQ(v.children_bounds(task), std::nullopt);
}

// A damaged file may nest lanes as deep as it likes: the measure walks down without recursing,
// and growing the parents walks up once.
TEST(Diagram, LongChainsOfLanes) {
  constexpr std::uint64_t kLanes = 100'000;
  Diagram v;
  for (std::uint64_t i = 1; i <= kLanes; ++i) {
    const auto parent = i == 1 ? std::nullopt : std::optional<RecordId>(id(i - 1));
    v.nodes.push_back(node(id(i), rect(0, 0, 100, 100), parent, std::nullopt, BpmnShape::Lane));
  }
  // The innermost lane is empty, so every lane above holds the 80 x 40 box.
  EXPECT_EQ(v.children_bounds(id(1)), rect(0, 0, 80, 40));
  v.nodes.front().parent = id(kLanes);  // now a cycle of lanes
  EXPECT_EQ(v.children_bounds(id(1)), rect(0, 0, 80, 40));
  v.nodes.back().rect = rect(-5, -5, 105, 105);
  v.grow_parents_to_fit(id(kLanes));
  EXPECT_EQ(v.node(id(1))->rect, rect(-20, -20, 120, 120));  // a lane grows by whole grid steps
  EXPECT_EQ(v.node(id(kLanes))->rect, rect(-5, -5, 105, 105));  // grown by nobody: the walk stops at it
}

TEST(Diagram, NestingDepthCountsADanglingParent) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 1, 1), id(99)));
  v.nodes.push_back(node(id(2), rect(0, 0, 1, 1), id(1)));
  v.nodes.push_back(node(id(3), rect(0, 0, 1, 1)));
  EXPECT_EQ(v.nesting_depth(id(1)), 1u);
  EXPECT_EQ(v.nesting_depth(id(2)), 2u);
  EXPECT_EQ(v.nesting_depth(id(3)), 0u);
  EXPECT_EQ(v.nesting_depth(id(50)), 0u);
  EXPECT_EQ(v.paint_order(), (std::vector<RecordId>{id(3), id(1), id(2)}));
}

TEST(Diagram, PaintOrderIsStableByDepth) {
  Diagram v;
  // c1 (child of a), b, a, g (child of c1), c2 (child of a), d
  v.nodes.push_back(node(id(11), rect(0, 0, 1, 1), id(1)));
  v.nodes.push_back(node(id(2), rect(0, 0, 1, 1)));
  v.nodes.push_back(node(id(1), rect(0, 0, 1, 1)));
  v.nodes.push_back(node(id(111), rect(0, 0, 1, 1), id(11)));
  v.nodes.push_back(node(id(12), rect(0, 0, 1, 1), id(1)));
  v.nodes.push_back(node(id(3), rect(0, 0, 1, 1)));
  EXPECT_EQ(v.paint_order(), (std::vector<RecordId>{id(2), id(1), id(3), id(11), id(12), id(111)}));
  for (const Node& n : v.nodes) {
    // paint_order agrees with nesting_depth for every node
    const auto order = v.paint_order();
    const auto at = std::find(order.begin(), order.end(), n.element) - order.begin();
    for (std::ptrdiff_t k = 0; k < at; ++k) EXPECT_LE(v.nesting_depth(order[static_cast<std::size_t>(k)]), v.nesting_depth(n.element));
  }
}

TEST(Diagram, NodeAtPicksTheTopmostIncludingEdges) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 100, 100)));
  v.nodes.push_back(node(id(2), rect(50, 50, 150, 150)));
  v.nodes.push_back(node(id(3), rect(10, 10, 20, 20), id(4)));  // nested, comes before its parent
  v.nodes.push_back(node(id(4), rect(0, 0, 30, 30)));
  EXPECT_EQ(v.node_at(Point{75, 75}, {}), id(2));      // later of equal depth
  EXPECT_EQ(v.node_at(Point{15, 15}, {}), id(3));      // nested wins over its parent
  EXPECT_EQ(v.node_at(Point{150, 100}, {}), id(2));    // right edge
  EXPECT_EQ(v.node_at(Point{150.01f, 100}, {}), std::nullopt);
  const RecordId skip[] = {id(2)};
  EXPECT_EQ(v.node_at(Point{75, 75}, skip), id(1));
  EXPECT_EQ(v.node_at(Point{500, 500}, {}), std::nullopt);
}

TEST(Diagram, DescendantsAreBreadthFirst) {
  Diagram v;
  v.nodes.push_back(node(id(10), rect(0, 0, 1, 1), id(1)));   // c1
  v.nodes.push_back(node(id(100), rect(0, 0, 1, 1), id(10)));  // g1
  v.nodes.push_back(node(id(20), rect(0, 0, 1, 1), id(1)));   // c2
  v.nodes.push_back(node(id(1), rect(0, 0, 1, 1)));
  EXPECT_EQ(v.descendants(id(1)), (std::vector<RecordId>{id(1), id(10), id(20), id(100)}));
  EXPECT_EQ(v.descendants(id(7)), (std::vector<RecordId>{id(7)}));
}

TEST(Diagram, RemoveNodeUnnestsChildrenSubtreeRemovesThem) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 100, 100)));
  v.nodes.push_back(node(id(2), rect(10, 10, 20, 20), id(1), id(50)));
  v.nodes.push_back(node(id(3), rect(12, 12, 14, 14), id(2)));
  v.connections.push_back(connection(id(60)));
  Diagram w = v;
  v.remove_node(id(1));
  ASSERT_EQ(v.nodes.size(), 2u);
  EXPECT_EQ(v.nodes[0].element, id(2));
  EXPECT_FALSE(v.nodes[0].parent || v.nodes[0].nesting);
  EXPECT_EQ(v.nodes[0].rect, rect(10, 10, 20, 20));
  EXPECT_EQ(v.nodes[1].parent, id(2));

  EXPECT_EQ(w.remove_node_subtree(id(1)), (std::vector<RecordId>{id(1), id(2), id(3)}));
  EXPECT_TRUE(w.nodes.empty());
  EXPECT_EQ(w.connections.size(), 1u);  // left for the repair
  EXPECT_EQ(w.remove_node_subtree(id(8)), (std::vector<RecordId>{id(8)}));
}

TEST(Diagram, RemovingANestingConnectionUnnestsTheNode) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 100, 100)));
  v.nodes.push_back(node(id(2), rect(10, 10, 20, 20), id(1), id(50)));
  v.connections.push_back(connection(id(50)));
  v.remove_connection(id(50));
  EXPECT_TRUE(v.connections.empty());
  ASSERT_EQ(v.nodes.size(), 2u);
  EXPECT_FALSE(v.nodes[1].parent || v.nodes[1].nesting);
}

TEST(Diagram, MoveNodesAndInnerBendpoints) {
  Model model;
  const RecordId a = add_element(model, T::Node, "a");
  const RecordId b = add_element(model, T::Device, "b");
  const RecordId c = add_element(model, T::Device, "c");
  const RecordId ab = *add_relationship(model, R::Composition, a, b);
  const RecordId bc = *add_relationship(model, R::Association, b, c);
  Diagram v;
  v.nodes.push_back(node(a, rect(0, 0, 100, 100)));
  v.nodes.push_back(node(b, rect(10, 10, 20, 20), a, ab));
  v.nodes.push_back(node(c, rect(200, 200, 220, 220)));
  v.connections.push_back(connection(ab, {Point{1, 1}}));
  v.connections.push_back(connection(bc, {Point{2, 2}}));
  v.connections.push_back(connection(id(77), {Point{3, 3}}));  // relationship missing
  v.move_nodes(a, 5, -5);
  EXPECT_EQ(v.node(a)->rect, rect(5, -5, 105, 95));
  EXPECT_EQ(v.node(b)->rect, rect(15, 5, 25, 15));
  EXPECT_EQ(v.node(c)->rect, rect(200, 200, 220, 220));
  const RecordId moved[] = {a, b, id(77)};
  v.shift_inner_bendpoints(moved, 5, -5, model);
  EXPECT_EQ(v.connections[0].bendpoints[0], (Point{6, -4}));
  EXPECT_EQ(v.connections[1].bendpoints[0], (Point{2, 2}));
  EXPECT_EQ(v.connections[2].bendpoints[0], (Point{3, 3}));
  // Offsets that are not finite, or sums that would overflow, leave finite coordinates.
  v.move_nodes(c, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(v.node(c)->rect, rect(200, 200, 220, 220));
  v.move_nodes(c, std::numeric_limits<float>::max(), 0);
  v.move_nodes(c, std::numeric_limits<float>::max(), 0);
  EXPECT_TRUE(finite(v.node(c)->rect));
}

TEST(Diagram, RepairAndDropDanglingConnections) {
  Model model;
  const RecordId a = add_element(model, T::Node, "a");
  const RecordId b = add_element(model, T::Device, "b");
  const RecordId c = add_element(model, T::Device, "c");
  const RecordId ab = *add_relationship(model, R::Composition, a, b);
  const RecordId bc = *add_relationship(model, R::Association, b, c);
  const RecordId ac = *add_relationship(model, R::Aggregation, a, c);
  const RecordId deleted = id(404);
  Diagram v;
  v.nodes.push_back(node(deleted, rect(0, 0, 300, 300)));
  v.nodes.push_back(node(a, rect(10, 10, 100, 100), deleted, id(405)));
  v.nodes.push_back(node(b, rect(20, 20, 30, 30), a, ab));
  v.nodes.push_back(node(c, rect(40, 40, 50, 50), a, id(406)));  // nesting relationship missing
  v.connections.push_back(connection(ab));
  v.connections.push_back(connection(id(407)));  // relationship missing
  v.connections.push_back(connection(bc));
  v.connections.push_back(connection(ac));
  v.repair(model);
  ASSERT_EQ(v.nodes.size(), 3u);
  EXPECT_FALSE(v.node(a)->parent || v.node(a)->nesting);
  EXPECT_EQ(v.node(b)->parent, a);
  EXPECT_FALSE(v.node(c)->parent || v.node(c)->nesting);
  EXPECT_EQ(v.connection_relationships(), (std::vector<RecordId>{ab, bc, ac}));
  EXPECT_EQ(v.has_dangling_connection(model), std::nullopt);

  v.remove_node(c);
  EXPECT_EQ(v.has_dangling_connection(model), bc);
  v.drop_dangling_connections(model);
  EXPECT_EQ(v.connection_relationships(), (std::vector<RecordId>{ab}));

  v.nodes.clear();
  v.drop_dangling_connections(model);
  EXPECT_TRUE(v.connections.empty());
}

TEST(Diagram, DroppingANestingConnectionUnnests) {
  Model model;
  const RecordId a = add_element(model, T::Node, "a");
  const RecordId b = add_element(model, T::Device, "b");
  const RecordId ab = *add_relationship(model, R::Composition, a, b);
  Diagram v;
  v.nodes.push_back(node(b, rect(20, 20, 30, 30), a, ab));
  v.connections.push_back(connection(ab));
  v.drop_dangling_connections(model);  // a is not shown
  EXPECT_TRUE(v.connections.empty());
  EXPECT_FALSE(v.nodes[0].parent || v.nodes[0].nesting);
}

TEST(Diagram, SmallQueries) {
  Model model;
  const RecordId a = add_element(model, T::Node, "a");
  const RecordId b = add_element(model, T::Device, "b");
  const RecordId ab = *add_relationship(model, R::Composition, a, b);
  Diagram v;
  v.nodes.push_back(node(a, rect(0, 0, 100, 50)));
  v.nodes.push_back(node(b, rect(-7, 0, 10, 20), a, ab));
  Note note;
  note.text = "tekst";
  v.notes.push_back(note);
  v.add_view_ref(id(9), Point{0, 0});
  const RecordId ids[] = {id(5), b, a};
  EXPECT_EQ(v.rects_of(ids), (std::vector<Rect>{rect(-7, 0, 10, 20), rect(0, 0, 100, 50)}));
  const RecordId wanted[] = {a};
  EXPECT_EQ(v.first_node_among(ids, wanted)->element, a);
  const RecordId excluded[] = {b};
  EXPECT_EQ(v.first_shown_excluding(ids, excluded), std::make_pair(a, 0.0f));
  EXPECT_EQ(v.first_shown_excluding(ids, {}), std::make_pair(b, -7.0f));
  EXPECT_EQ(v.note_at(0)->text, "tekst");
  EXPECT_EQ(v.note_at(1), std::nullopt);
  EXPECT_EQ(v.view_ref_at(0)->view, id(9));
  EXPECT_EQ(v.view_ref_at(3), std::nullopt);
  EXPECT_EQ(v.node_sizes()[0], std::make_pair(a, Point{100, 50}));
  EXPECT_EQ(v.nesting_relationships(), IdSet{ab});
  EXPECT_EQ(v.shown_elements(), (IdSet{a, b}));
  EXPECT_EQ(v.node_elements(), (std::vector<RecordId>{a, b}));
  EXPECT_EQ(v.node_copy(b)->parent, a);
  const RecordId both[] = {a, b};
  const RecordId only_a[] = {a};
  Connection c = connection(ab);
  EXPECT_TRUE(Diagram::connection_within(c, both, model));
  EXPECT_FALSE(Diagram::connection_within(c, only_a, model));
  std::unordered_map<RecordId, bool, RecordIdHash> marks{{b, true}};
  EXPECT_TRUE(Diagram::marked_children(v.nodes[1], a, marks));
  marks[b] = false;
  EXPECT_FALSE(Diagram::marked_children(v.nodes[1], a, marks));
  EXPECT_FALSE(relationship_within(model, IdSet{}, ab));
  EXPECT_TRUE(relationship_within(model, IdSet{a, b}, ab));
}

TEST(Diagram, EqualityIgnoresCaches) {
  Diagram v("x");
  v.add_node(id(1), Point{0, 0});
  Diagram w = v;
  ASSERT_TRUE(v.has_node(id(1)));  // fills v's cache only
  EXPECT_EQ(v, w);
  EXPECT_EQ(w.node_index.entry_count(), 0u);
}

// A damaged view whose parents form cycles: every walk ends.
class CyclicNesting : public ::testing::Test {
 protected:
  Diagram v;
  void SetUp() override {
    v.nodes.push_back(node(id(1), rect(0, 0, 10, 10), id(2)));    // 1 <-> 2
    v.nodes.push_back(node(id(2), rect(5, 5, 20, 20), id(1)));
    v.nodes.push_back(node(id(3), rect(0, 0, 5, 5), id(3)));      // its own parent
    v.nodes.push_back(node(id(4), rect(1, 1, 2, 2), id(1)));      // below the cycle
    v.nodes.push_back(node(id(5), rect(100, 100, 110, 110)));      // ordinary
    v.nodes.back().bpmn = BpmnShape::Lane;
    v.nodes.push_back(node(id(6), rect(0, 0, 5, 5), id(7), std::nullopt, BpmnShape::Lane));  // lanes 6 <-> 7
    v.nodes.push_back(node(id(7), rect(0, 0, 5, 5), id(6), std::nullopt, BpmnShape::Lane));
  }
};

TEST_F(CyclicNesting, DepthsAreBoundedAndPaintOrderAgrees) {
  const std::size_t n = v.nodes.size();
  EXPECT_EQ(v.nesting_depth(id(1)), n);
  EXPECT_EQ(v.nesting_depth(id(3)), n);
  EXPECT_EQ(v.nesting_depth(id(4)), n);
  EXPECT_EQ(v.nesting_depth(id(5)), 0u);
  const auto order = v.paint_order();
  ASSERT_EQ(order.size(), n);
  EXPECT_EQ(order[0], id(5));
  for (std::size_t k = 1; k < order.size(); ++k) {
    EXPECT_LE(v.nesting_depth(order[k - 1]), v.nesting_depth(order[k]));
  }
  EXPECT_TRUE(v.node_at(Point{1.5f, 1.5f}, {}).has_value());
}

// The repair makes the nesting a forest: each cycle loses the parent (and nesting) of its member
// first in the list, the rest stays nested below it; a second repair changes nothing.
TEST_F(CyclicNesting, TheRepairBreaksEachCycleAtItsFirstMember) {
  Model model;
  for (std::uint64_t k = 1; k <= 7; ++k) {
    Element e;
    e.id = id(k);
    model.elements.push_back(e);
  }
  model.relationships.push_back(Relationship{});
  model.relationships.back().id = id(50);
  std::swap(v.nodes[0], v.nodes[1]);  // 2 first, then 1
  v.nodes[0].nesting = id(50);
  v.repair(model);
  const auto parent_of = [&](std::uint64_t k) { return v.node(id(k))->parent; };
  EXPECT_EQ(parent_of(2), std::nullopt) << "first of 1 <-> 2 in the list";
  EXPECT_EQ(v.node(id(2))->nesting, std::nullopt);
  EXPECT_EQ(parent_of(1), id(2));
  EXPECT_EQ(parent_of(3), std::nullopt) << "its own parent";
  EXPECT_EQ(parent_of(4), id(1)) << "below the cycle";
  EXPECT_EQ(parent_of(6), std::nullopt);
  EXPECT_EQ(parent_of(7), id(6));
  EXPECT_EQ(v.nesting_depth(id(4)), 2u);
  const Diagram once = v;
  v.repair(model);
  EXPECT_EQ(v, once);
}

TEST_F(CyclicNesting, DescendantsListEachElementOnce) {
  EXPECT_EQ(v.descendants(id(1)), (std::vector<RecordId>{id(1), id(2), id(4)}));
  EXPECT_EQ(v.descendants(id(3)), (std::vector<RecordId>{id(3)}));
  v.move_nodes(id(2), 1, 1);
  EXPECT_EQ(v.node(id(1))->rect, rect(1, 1, 11, 11));
  EXPECT_EQ(v.remove_node_subtree(id(1)).size(), 3u);
}

TEST_F(CyclicNesting, GrowingParentsGrowsEachNodeOnce) {
  v.grow_parents_to_fit(id(1));
  EXPECT_EQ(v.node(id(2))->rect, rect(-20, -20, 20, 20));
  EXPECT_EQ(v.node(id(1))->rect, rect(0, 0, 10, 10));
  v.grow_parents_to_fit(id(3));
  EXPECT_EQ(v.node(id(3))->rect, rect(0, 0, 5, 5));
}

TEST_F(CyclicNesting, ChildrenBoundsOfCyclicLanes) {
  // Lane 7 holds lane 6 which holds lane 7 again: the inner repeat counts as an empty lane.
  EXPECT_EQ(v.children_bounds(id(6)), rect(0, 0, 80, 40));
}

// ---- Many nodes at once ----

// Views whose enclosing nodes must grow: a chain whose inner nodes stick out of the outer ones,
// a tree of lanes and nodes, a cycle of parents. A ParentFit over every node (in node order and
// in the reverse order) leaves every rectangle as a walk up from each node in turn leaves it.
TEST(ParentFit, GrowsAsAWalkUpFromEachNodeInTurn) {
  std::vector<std::pair<const char*, Diagram>> cases;
  {
    Diagram v;  // each node 30 wider than the one it lies in, a step down and to the left
    for (std::uint64_t i = 1; i <= 40; ++i) {
      const float at = 7.0f * static_cast<float>(i);
      const auto parent = i == 1 ? std::nullopt : std::optional<RecordId>(id(i - 1));
      v.nodes.push_back(node(id(i), rect(-at, at, 100 + 30.0f * static_cast<float>(i), at + 50), parent));
    }
    cases.emplace_back("keten die uitsteekt", std::move(v));
  }
  {
    Diagram v;  // a pool of lanes holding tasks, and a group holding nodes holding nodes
    v.nodes.push_back(node(id(1), rect(0, 0, 300, 200), std::nullopt, std::nullopt, BpmnShape::Pool));
    v.nodes.push_back(node(id(2), rect(30, 0, 300, 100), id(1), std::nullopt, BpmnShape::Lane));
    v.nodes.push_back(node(id(3), rect(30, 100, 300, 200), id(1), std::nullopt, BpmnShape::Lane));
    v.nodes.push_back(node(id(4), rect(290, 20, 430, 80), id(2), std::nullopt, BpmnShape::Task));
    v.nodes.push_back(node(id(5), rect(35, 190, 175, 251), id(3), std::nullopt, BpmnShape::Lane));
    v.nodes.push_back(node(id(6), rect(500, 500, 600, 600)));
    v.nodes.push_back(node(id(7), rect(495, 510, 550, 560), id(6)));
    v.nodes.push_back(node(id(8), rect(590, 590, 650, 655.5f), id(6)));
    v.nodes.push_back(node(id(9), rect(640, 640, 700, 701), id(8)));
    v.nodes.push_back(node(id(10), rect(480, 480, 490, 490), id(7)));
    cases.emplace_back("boom", std::move(v));
  }
  {
    Diagram v;  // 1 <-> 2, with 3 below 1 sticking out
    v.nodes.push_back(node(id(1), rect(0, 0, 10, 10), id(2)));
    v.nodes.push_back(node(id(2), rect(5, 5, 20, 20), id(1)));
    v.nodes.push_back(node(id(3), rect(-7, 3, 40, 12), id(1)));
    cases.emplace_back("kring", std::move(v));
  }
  for (const auto& [name, view] : cases) {
    SCOPED_TRACE(name);
    for (const bool reverse : {false, true}) {
      std::vector<RecordId> order = view.node_elements();
      if (reverse) std::reverse(order.begin(), order.end());
      Diagram alone = view;
      for (const RecordId& element : order) alone.grow_parents_to_fit(element);
      Diagram together = view;
      ParentFit fit(together);
      for (const RecordId& element : order) fit.grow(element);
      EXPECT_EQ(together.nodes, alone.nodes) << (reverse ? "in reverse order" : "in node order");
      EXPECT_NE(together.nodes, view.nodes) << "something grew";
    }
  }
}

// remove_node_subtrees removes what remove_node_subtree removes for each element in turn,
// whatever the order of nodes that lie inside one another.
TEST(Diagram, RemovingSubtreesTogetherAsOneAfterTheOther) {
  Diagram v;
  v.nodes.push_back(node(id(1), rect(0, 0, 1, 1)));
  v.nodes.push_back(node(id(2), rect(0, 0, 1, 1), id(1)));
  v.nodes.push_back(node(id(3), rect(0, 0, 1, 1), id(2)));
  v.nodes.push_back(node(id(4), rect(0, 0, 1, 1)));
  v.nodes.push_back(node(id(5), rect(0, 0, 1, 1), id(4)));
  v.nodes.push_back(node(id(6), rect(0, 0, 1, 1), id(99)));  // its parent not shown
  v.nodes.push_back(node(id(7), rect(0, 0, 1, 1), id(8)));   // 7 <-> 8
  v.nodes.push_back(node(id(8), rect(0, 0, 1, 1), id(7)));
  const std::vector<std::vector<RecordId>> selections = {
      {id(3), id(2), id(1)}, {id(1), id(3)}, {id(5)}, {id(99), id(4)}, {id(8)}, {id(42)}, {}};
  for (const std::vector<RecordId>& selection : selections) {
    Diagram alone = v;
    for (const RecordId& element : selection) alone.remove_node_subtree(element);
    Diagram together = v;
    together.remove_node_subtrees(selection);
    EXPECT_EQ(together.node_elements(), alone.node_elements());
  }
}

// A chain of nodes, each nested in the one before, as deep as a model file can make it: the
// paint order lists them outermost first; a ParentFit of every node grows each enclosing node
// once around the innermost, which sticks out, and a second one changes nothing; the walk down
// from the outermost and removing the chain's subtrees, innermost first, reach each node once.
TEST(Diagram, AChainOfNodesEachNestedInTheOneBefore) {
  constexpr std::size_t kDepth = 200'000;
  Document document = testing::node_chain_document(testing::DeepNodes::NestedComponents, kDepth);
  Diagram& v = document.diagrams.front();
  const std::vector<RecordId> elements = v.node_elements();
  EXPECT_EQ(v.paint_order(), elements);
  EXPECT_EQ(v.nesting_depth(elements.back()), kDepth - 1);

  Rect& innermost = v.nodes.back().rect;
  innermost = rect_grown(innermost, 30);
  {
    ParentFit fit(v);
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) fit.grow(*element);
  }
  for (std::size_t i = 1; i < kDepth; ++i) {
    const Rect& outer = v.nodes[i - 1].rect;
    const Rect& inner = v.nodes[i].rect;
    ASSERT_TRUE(outer.min.x <= inner.min.x - 10 && outer.max.x >= inner.max.x + 10 && outer.min.y <= inner.min.y - 10 &&
                outer.max.y >= inner.max.y + 10)
        << i;
  }
  const std::vector<Node> fitted(v.nodes.begin(), v.nodes.end());
  {
    ParentFit fit(v);
    for (const RecordId& element : elements) fit.grow(element);
  }
  EXPECT_TRUE(std::equal(fitted.begin(), fitted.end(), v.nodes.begin(), v.nodes.end()));

  IdSet inside;
  Diagram::add_nested(v.child_nodes(), elements.front(), inside);
  EXPECT_EQ(inside.size(), kDepth - 1);
  v.remove_node_subtrees(std::vector<RecordId>(elements.rbegin(), elements.rend()));
  EXPECT_TRUE(v.nodes.empty());
}

}  // namespace
}  // namespace korvane
