#include "notations/org_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "notations/org_fixture.hpp"

namespace korvane {
namespace {

using org_test::OrgFixture;
using R = RelationshipType;
using Ids = std::vector<RecordId>;

TEST(OrgLinks, OnlyCompositionsToDepartmentsAndAssignmentsToFunctions) {
  OrgFixture f;
  const RecordId d = f.department();
  const RecordId e = f.department();
  const RecordId fn = f.function();
  const RecordId object = f.unit(ElementType::BusinessObject, 0, 0, 10, 10);
  struct Case {
    RelationshipType kind;
    RecordId source;
    RecordId target;
    bool link;
  };
  const Case cases[] = {
      {R::Composition, d, e, true},     {R::Assignment, d, fn, true},     {R::Assignment, d, e, false},
      {R::Composition, d, fn, false},   {R::Composition, fn, d, false},   {R::Aggregation, d, e, false},
      {R::Composition, d, object, false}, {R::Composition, d, testing::id(999), false},
  };
  for (const Case& c : cases) {
    const RecordId r = f.relationship(c.kind, c.source, c.target);
    EXPECT_EQ(is_org_link(f.model(), r), c.link) << relationship_type_name(c.kind);
  }
  EXPECT_FALSE(is_org_link(f.model(), testing::id(12345)));
}

TEST(OrgQueries, ParentChildrenAndPartition) {
  OrgFixture f;
  const RecordId top = f.department(0, 0);
  const RecordId right = f.department(400, 100);
  const RecordId left = f.department(-50, 100);
  const RecordId fn = f.function(100, 100);
  const RecordId off_view = testing::id(500);
  f.model().elements.push_back(testing::element(off_view, ElementType::BusinessActor));
  f.link(top, right);
  const RecordId first = f.link(top, left);
  f.link(top, fn);
  f.link(top, top);  // a link to itself is no child
  f.view().connections.push_back(testing::connection(f.relationship(R::Composition, top, off_view)));
  f.view().connections.push_back(testing::connection(first));  // drawn twice
  EXPECT_EQ(org_children(f.model(), f.view(), top), (Ids{left, fn, right}));
  EXPECT_EQ(org_parent_in_view(f.model(), f.view(), left), (OrgParent{first, top}));
  EXPECT_EQ(org_parent_in_view(f.model(), f.view(), f.department()), std::nullopt);
  const RolePartition parts = partition_roles(f.model(), org_children(f.model(), f.view(), top));
  EXPECT_EQ(parts.roles, (Ids{fn}));
  EXPECT_EQ(parts.others, (Ids{left, right}));
  EXPECT_EQ(org_descendants(f.model(), f.view(), top), (Ids{left, fn, right}));

  const OrgTree tree = org_tree(f.model(), f.view());
  ASSERT_EQ(tree.entries.size(), 5u);
  EXPECT_EQ(tree.entries[0].departments, (Ids{left, right}));
  EXPECT_EQ(tree.entries[0].functions, (Ids{fn}));
  EXPECT_TRUE(tree.entries[0].has_parent);  // its link to itself
  EXPECT_TRUE(tree.entries[2].has_parent);
  EXPECT_EQ(tree.sizes.size(), 5u);
}

// A department of height 60 at y = 0 with functions of heights 40, 40 and 60: each function at
// least 10 below what is above it and the child department at least 50 below the last, on the
// model file's grid: the functions at y 80, 140 and 200 (not 70, 120 and 170), the child at 320
// (not 280); the functions 12 right of the centre line, at 92, onto the grid nearest it at 100.
// So the file keeps every node where the arrangement put it.
TEST(ArrangeOrgTree, FunctionsStackAndChildrenFollow) {
  OrgFixture f;
  const RecordId d = f.department(0, 0, 160, 60);
  const RecordId f1 = f.function(500, 500, 100, 40);
  const RecordId f2 = f.function(600, 500, 100, 40);
  const RecordId f3 = f.function(700, 500, 100, 60);
  const RecordId child = f.department(0, 900, 160, 60);
  for (const RecordId& u : {f1, f2, f3, child}) f.link(d, u);
  arrange_org_tree(f.model(), f.view());
  // Own extent max(160, 80 + 12 + 100) = 192, which the child (160) does not exceed.
  EXPECT_EQ(f.rect(d), (Rect{{0, 0}, {160, 60}}));
  EXPECT_EQ(f.rect(f1), (Rect{{100, 80}, {200, 120}}));
  EXPECT_EQ(f.rect(f2), (Rect{{100, 140}, {200, 180}}));
  EXPECT_EQ(f.rect(f3), (Rect{{100, 200}, {200, 260}}));
  EXPECT_EQ(f.rect(child), (Rect{{20, 320}, {180, 380}}));  // centred at 16, onto the grid at 20
  for (const Node& n : f.view().nodes) EXPECT_EQ(as_filed(n.rect), n.rect);
}

TEST(ArrangeOrgTree, OwnExtentAndChildSpans) {
  // A department 120 wide with a function 100 wide is a 172-wide block whose function starts
  // 72 right of the department's left edge.
  OrgFixture f;
  const RecordId root = f.department(0, 0, 400, 60);
  const RecordId d1 = f.department(10, 100, 120, 60);
  const RecordId fn = f.function(10, 300, 100, 40);
  const RecordId d2 = f.department(300, 100, 100, 60);
  f.link(root, d2);
  f.link(root, d1);
  f.link(d1, fn);
  arrange_org_tree(f.model(), f.view());
  // Children span 172 + 30 + 100 = 302 under a root 400 wide: they start at (400 - 302) / 2 = 49,
  // the second at 251, each on the grid nearest it; the function at 49 + 72 = 121 likewise. The
  // children lie at least 50 below the root, at 120, the function at least 10 below its
  // department, at 200.
  EXPECT_EQ(f.at(root), (Point{0, 0}));
  EXPECT_EQ(f.at(d1), (Point{40, 120}));
  EXPECT_EQ(f.at(fn), (Point{120, 200}));
  EXPECT_EQ(f.at(d2), (Point{260, 120}));

  // Children of widths 120 and 150 span 300: under a parent 300 wide at x, they start at x
  // and x + 150, onto the grid at x + 160. The root's top at 10 goes onto the grid at 20.
  OrgFixture g;
  const RecordId parent = g.department(40, 10, 300, 60);
  const RecordId c1 = g.department(0, 200, 120, 60);
  const RecordId c2 = g.department(500, 200, 150, 60);
  g.link(parent, c1);
  g.link(parent, c2);
  arrange_org_tree(g.model(), g.view());
  EXPECT_EQ(g.at(parent), (Point{40, 20}));
  EXPECT_EQ(g.at(c1), (Point{40, 140}));
  EXPECT_EQ(g.at(c2), (Point{200, 140}));
}

TEST(ArrangeOrgTree, RootsInTheOrderOfTheirLeftEdge) {
  OrgFixture f;
  const RecordId later = f.department(500, 40, 160, 60);
  const RecordId first = f.department(100, 80, 200, 60);
  const RecordId loose = f.unit(ElementType::BusinessObject, 300, 300, 50, 50);  // a root too
  arrange_org_tree(f.model(), f.view());
  EXPECT_EQ(f.at(first), (Point{100, 40}));
  EXPECT_EQ(f.at(loose), (Point{340, 40}));  // 330 and 410, each onto the grid nearest it
  EXPECT_EQ(f.at(later), (Point{420, 40}));
  EXPECT_EQ(f.rect(later).size(), (Point{160, 60}));
}

// What an arrangement gives is what the next one keeps: the first root's node stays where it
// lies (on the grid nearest it), whatever its subtree's width, and units that share a left edge
// (the functions of one column, departments the user stacked) go in the order of their top edge.
// Each case: where the first arrangement puts the units, and that a second and a third move
// nothing.
TEST(ArrangeOrgTree, AnArrangedTreeStaysAsArranged) {
  struct Expected {
    RecordId unit;
    Point at;
  };
  struct Case {
    const char* what;
    std::vector<Expected> (*build)(OrgFixture&);
  };
  const Case cases[] = {
      {"a root over children wider than itself keeps its left edge",
       [](OrgFixture& f) -> std::vector<Expected> {
         // Children span 160 + 30 + 160 = 350 under a root 160 wide: the subtree begins 95 left
         // of the root, the children at 100 - 95 and 100 + 95, each onto the grid nearest it.
         const RecordId root = f.department(100, 40, 160, 60);
         const RecordId c1 = f.department(0, 300, 160, 60);
         const RecordId c2 = f.department(400, 300, 160, 60);
         f.link(root, c1);
         f.link(root, c2);
         return {{root, {100, 40}}, {c1, {0, 160}}, {c2, {200, 160}}};
       }},
      {"an unarranged first root stays where the user put it, on the grid; the next root follows",
       [](OrgFixture& f) -> std::vector<Expected> {
         const RecordId root = f.department(107, 33, 160, 60);
         const RecordId c1 = f.department(0, 300, 160, 60);
         const RecordId c2 = f.department(400, 300, 160, 60);
         const RecordId next = f.department(900, 200, 160, 60);
         f.link(root, c2);
         f.link(root, c1);
         // The next subtree begins at 107 - 95 + 350 + 30 = 392, onto the grid at 380 (at 100 +
         // 285, as every left edge goes onto the grid from the first root's).
         return {{root, {100, 40}}, {c1, {0, 160}}, {c2, {200, 160}}, {next, {380, 40}}};
       }},
      {"functions stacked in the order of their left edge keep that order",
       [](OrgFixture& f) -> std::vector<Expected> {
         const RecordId d = f.department(0, 0, 160, 60);
         const RecordId f1 = f.function(500, 500, 100, 40);
         const RecordId f2 = f.function(300, 600, 100, 40);
         f.link(d, f1);
         f.link(d, f2);
         return {{d, {0, 0}}, {f2, {100, 80}}, {f1, {100, 140}}};
       }},
      {"a function moved up its column goes up",
       [](OrgFixture& f) -> std::vector<Expected> {
         const RecordId d = f.department(0, 0, 160, 60);
         const RecordId f1 = f.function(100, 80, 100, 40);
         const RecordId f2 = f.function(100, 140, 100, 40);
         const RecordId f3 = f.function(100, 60, 100, 40);  // dragged above the first
         for (const RecordId& u : {f1, f2, f3}) f.link(d, u);
         return {{f3, {100, 80}}, {f1, {100, 140}}, {f2, {100, 200}}};
       }},
      {"departments stacked at one left edge go side by side from the top one",
       [](OrgFixture& f) -> std::vector<Expected> {
         const RecordId root = f.department(0, 0, 400, 60);
         const RecordId low = f.department(0, 400, 160, 60);
         const RecordId high = f.department(0, 200, 160, 60);
         f.link(root, low);
         f.link(root, high);
         // Span 350 under 400: the first at 25, the second at 215, onto the grid at 20 and 220.
         return {{high, {20, 120}}, {low, {220, 120}}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrgFixture f;
    const std::vector<Expected> expected = c.build(f);
    arrange_org_tree(f.model(), f.view());
    for (const Expected& e : expected) EXPECT_EQ(f.at(e.unit), e.at) << e.unit.to_text();
    const Diagram arranged = f.view();
    for (int again = 0; again < 2; ++again) {
      arrange_org_tree(f.model(), f.view());
      for (const Node& n : arranged.nodes) EXPECT_EQ(f.rect(n.element), n.rect) << n.element.to_text();
    }
  }
}

TEST(ArrangeOrgTree, CyclesEnd) {
  // A over B over A: no root, nothing moves.
  OrgFixture f;
  const RecordId a = f.department(5, 5);
  const RecordId b = f.department(300, 300);
  f.link(a, b);
  f.link(b, a);
  const Diagram before = f.view();
  arrange_org_tree(f.model(), f.view());
  EXPECT_EQ(f.view(), before);

  // A cycle under a root is cut where an element comes back.
  OrgFixture g;
  const RecordId root = g.department(0, 0);
  const RecordId x = g.department(700, 700);
  const RecordId y = g.department(900, 900);
  g.link(root, x);
  g.link(x, y);
  g.link(y, x);
  arrange_org_tree(g.model(), g.view());
  EXPECT_EQ(g.at(root), (Point{0, 0}));
  EXPECT_EQ(g.at(x), (Point{0, 120}));
  EXPECT_EQ(g.at(y), (Point{0, 240}));
}

TEST(ArrangeOrgTree, UnitsWithTwoParents) {
  OrgFixture f;
  const RecordId root = f.department(0, 0, 400, 60);
  const RecordId p1 = f.department(0, 100, 160, 60);
  const RecordId p2 = f.department(200, 100, 160, 60);
  const RecordId shared = f.department(0, 200, 160, 60);
  const RecordId fn = f.function(0, 300, 40, 40);
  f.link(root, p1);
  f.link(root, p2);
  f.link(p1, shared);
  f.link(p2, shared);
  f.link(p1, fn);
  f.link(p2, fn);
  arrange_org_tree(f.model(), f.view());
  // Both parents are 160 + a 40-wide function: extent max(160, 80 + 12 + 40) = 160.
  // Root span 160 + 30 + 160 = 350 under 400: p1 at 25, p2 at 215, onto the grid at 20 and 220.
  EXPECT_EQ(f.at(p1), (Point{20, 120}));
  EXPECT_EQ(f.at(p2), (Point{220, 120}));
  // The department and the function both go under the first parent that reaches them, p1 (the
  // function at 25 + 80 + 12 = 117, onto the grid at 120), and p2 keeps no room for either.
  EXPECT_EQ(f.at(shared), (Point{20, 300}));
  EXPECT_EQ(f.at(fn), (Point{120, 200}));
  const Diagram arranged = f.view();
  arrange_org_tree(f.model(), f.view());
  EXPECT_EQ(f.view(), arranged);
}

// A unit under two parents hangs under the one nearest a root, of those at one depth the first
// reached, wherever it lies: so arranging the result again moves nothing, and the other parent
// keeps no room for it. Each case: where the unit goes, and nothing moving on the second and
// third arrangement.
TEST(ArrangeOrgTree, AUnitUnderTwoParentsHangsUnderTheNearestToARoot) {
  struct Case {
    const char* what;
    std::pair<RecordId, Point> (*build)(OrgFixture&);  // the unit and where it goes
  };
  const Case cases[] = {
      {"a department under its root and under a sibling goes under the root",
       [](OrgFixture& f) {
         const RecordId root = f.department(0, 0, 160, 60);
         const RecordId sibling = f.department(0, 200, 160, 60);
         const RecordId unit = f.department(300, 200, 400, 60);
         f.link(root, sibling);
         f.link(sibling, unit);
         f.link(root, unit);
         // Span 160 + 30 + 400 = 590 under the root: it begins 215 left of the root, the unit
         // 190 further, at -25, onto the grid at -20; 50 below the root, onto the grid at 120.
         return std::pair{unit, Point{-20, 120}};
       }},
      {"a department under two roots goes under the left one",
       [](OrgFixture& f) {
         const RecordId right = f.department(600, 0, 160, 60);
         const RecordId left = f.department(0, 0, 160, 60);
         const RecordId unit = f.department(900, 300, 160, 60);
         f.link(right, unit);
         f.link(left, unit);
         f.link(right, f.department(600, 300, 160, 60));
         return std::pair{unit, Point{0, 120}};
       }},
      {"a function under two roots goes under the left one",
       [](OrgFixture& f) {
         const RecordId right = f.department(600, 0, 160, 60);
         const RecordId left = f.department(0, 0, 160, 60);
         const RecordId unit = f.function(900, 300, 100, 40);
         f.link(right, f.function(700, 200, 100, 40));
         f.link(right, unit);
         f.link(left, unit);
         return std::pair{unit, Point{100, 80}};  // 80 + 12 right of the left root's edge
       }},
      {"a function under a department and one of its children goes under the upper one",
       [](OrgFixture& f) {
         const RecordId top = f.department(0, 0, 160, 60);
         const RecordId child = f.department(0, 200, 160, 60);
         const RecordId unit = f.function(300, 300, 100, 40);
         f.link(top, child);
         f.link(child, f.function(0, 400, 100, 40));
         f.link(child, unit);
         f.link(top, unit);
         return std::pair{unit, Point{100, 80}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrgFixture f;
    const auto [unit, at] = c.build(f);
    arrange_org_tree(f.model(), f.view());
    EXPECT_EQ(f.at(unit), at);
    const Diagram arranged = f.view();
    for (int again = 0; again < 2; ++again) {
      arrange_org_tree(f.model(), f.view());
      for (const Node& n : arranged.nodes) EXPECT_EQ(f.rect(n.element), n.rect) << n.element.to_text();
    }
  }
}

// Forty layers of two departments, each linked to both of the next layer: 2^40 paths, each
// department measured once.
TEST(ArrangeOrgTree, SharedSubtreesAreMeasuredOnce) {
  OrgFixture f;
  const RecordId root = f.department(0, 0);
  std::vector<RecordId> layer = {root};
  for (int i = 0; i < 40; ++i) {
    std::vector<RecordId> next = {f.department(0, 100.0f * static_cast<float>(i + 1)),
                                  f.department(200, 100.0f * static_cast<float>(i + 1))};
    for (const RecordId& p : layer) {
      for (const RecordId& c : next) f.link(p, c);
    }
    layer = next;
  }
  arrange_org_tree(f.model(), f.view());
  EXPECT_EQ(f.at(root).y, 0.0f);
  EXPECT_EQ(f.at(layer[0]).y, 40.0f * 120.0f);  // 60 high and 50 below, onto the grid
}

TEST(ArrangeOrgTree, DeepChainNeedsNoDeepStack) {
  OrgFixture f;
  constexpr int kDepth = 10000;
  RecordId above = f.department(0, 0, 100, 60);
  const RecordId top = above;
  for (int i = 1; i < kDepth; ++i) {
    const RecordId d = f.department(static_cast<float>(i % 7) * 50, 5, 100, 60);
    f.link(above, d);
    above = d;
  }
  arrange_org_tree(f.model(), f.view());
  EXPECT_EQ(f.at(top), (Point{0, 0}));
  EXPECT_EQ(f.at(above), (Point{0, static_cast<float>(kDepth - 1) * 120.0f}));
  EXPECT_EQ(org_descendants(f.model(), f.view(), top).size(), static_cast<std::size_t>(kDepth - 1));
}

TEST(ArrangeOrgTree, BrokenCoordinatesStayFinite) {
  OrgFixture f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const RecordId a = f.department(nan, 0, 100, 60);
  const RecordId b = f.department(0, 50, 100, 60);
  f.view().node_mut(b)->rect.max.x = inf;
  const RecordId c = f.department(-20, nan, 100, 60);
  f.link(b, f.function(nan, nan, 10, 10));
  arrange_org_tree(f.model(), f.view());
  for (const Node& n : f.view().nodes) {
    for (const float v : {n.rect.min.x, n.rect.min.y, n.rect.max.x, n.rect.max.y}) EXPECT_TRUE(std::isfinite(v));
  }
  EXPECT_EQ(f.at(c), (Point{-20, 0}));
  EXPECT_EQ(f.rect(b).width(), 0.0f);
  (void)a;
}

}  // namespace
}  // namespace korvane
