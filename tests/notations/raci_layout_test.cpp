#include "notations/raci_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/doc_helpers.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;

using Ids = std::vector<RecordId>;

class RaciLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    view.notation = Notation::Raci;
    model.elements = {
        element(a, ElementType::Process, "a"),        element(b, ElementType::Function, "b"),
        element(c, ElementType::Process, "c"),        element(x, ElementType::BusinessActor, "x"),
        element(y, ElementType::Role, "y"),           element(data, ElementType::DataObject, "Gegevens"),
        element(extra, ElementType::Process, "extra"),
    };
  }

  // Places a, b, c as rows and x, y as columns.
  void fill() {
    for (const RecordId& e : {a, b, c, x, y}) ASSERT_TRUE(raci_place(model, view, e, std::nullopt).ok());
  }
  RaciAxes axes() const { return raci_axes(model, view); }

  RecordId a = id(1), b = id(2), c = id(3), x = id(4), y = id(5), data = id(6), extra = id(7);
  Model model;
  Diagram view{"RACI"};
};

TEST_F(RaciLayout, AxesFollowTheRectanglesInTotalOrder) {
  const auto put = [&](RecordId e, float left, float top) {
    Node n = testing::node(e);
    n.rect = Rect{Point{left, top}, Point{left + 10, top + 10}};
    view.nodes.push_back(n);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  put(a, 0, 300);
  put(b, 0, nan);
  put(c, 0, 100);
  put(extra, 0, 100);  // tie with c: node order
  put(x, 500, 0);
  put(y, -20, 0);
  put(data, 0, 0);   // neither axis
  put(id(50), 0, 0);  // no element
  put(a, 0, -1000);   // a second node of a: the first one counts
  EXPECT_EQ(axes().rows, (Ids{c, extra, a, b}));
  EXPECT_EQ(axes().columns, (Ids{y, x}));
}

TEST_F(RaciLayout, PlacingWritesTheGrid) {
  fill();
  EXPECT_EQ(axes().rows, (Ids{a, b, c}));
  EXPECT_EQ(axes().columns, (Ids{x, y}));
  // The rows lie on the model file's grid, 40 apart from 160 (not 28 apart from 150), so that
  // the file keeps them where they are.
  EXPECT_EQ(view.node(a)->rect, (Rect{{0, 160}, {220, 188}}));
  EXPECT_EQ(view.node(c)->rect, (Rect{{0, 240}, {220, 268}}));
  for (const Node& node : view.nodes) EXPECT_EQ(as_filed(node.rect), node.rect);
  EXPECT_EQ(view.node(x)->rect, (Rect{{220, 0}, {260, 150}}));
  EXPECT_EQ(view.node(y)->rect, (Rect{{260, 0}, {300, 150}}));
  const Node& n = *view.node(b);
  EXPECT_FALSE(n.parent || n.nesting || n.bpmn || n.dmn);
}

TEST_F(RaciLayout, PlacingMovesWithinTheAxis) {
  struct Case {
    RecordId element;
    std::optional<std::size_t> index;
    Ids rows;
  };
  const Case cases[] = {
      {a, 3, {b, c, a}}, {c, 0, {c, a, b}}, {a, std::nullopt, {b, c, a}}, {b, 1, {a, b, c}},
      {a, 2, {b, a, c}}, {c, 99, {a, b, c}}, {extra, 1, {a, extra, b, c}},
  };
  for (const Case& k : cases) {
    view = Diagram("RACI");
    fill();
    ASSERT_TRUE(raci_place(model, view, k.element, k.index).ok());
    EXPECT_EQ(axes().rows, k.rows);
    EXPECT_EQ(view.nodes.size(), k.rows.size() + 2) << "one node per element";
  }
}

TEST_F(RaciLayout, RefusalsChangeNothing) {
  fill();
  const Diagram before = view;
  const Status refused = raci_place(model, view, data, 0);
  EXPECT_EQ(refused.error(),
            "Een Data Object hoort niet in een RACI-matrix: alleen Processes en Functions (verticaal) en Business "
            "Actors en Roles (horizontaal)");
  EXPECT_EQ(raci_place(model, view, id(77), 0).error(), "Dit element bestaat niet meer");
  EXPECT_EQ(view, before);
}

TEST_F(RaciLayout, RemovingMovesTheNextRowsUp) {
  fill();
  view.node_mut(c)->rect.min.y = 9000;  // moved by other means: laid out again on removal
  raci_remove(model, view, b);
  EXPECT_FALSE(view.has_node(b));
  EXPECT_EQ(view.node(c)->rect, (Rect{{0, 200}, {220, 228}}));  // one row step of 40 up
  const Diagram before = view;
  raci_remove(model, view, extra);  // no node: nothing happens
  EXPECT_EQ(view, before);
  raci_remove(model, view, x);
  EXPECT_EQ(view.node(y)->rect, (Rect{{220, 0}, {260, 150}}));
}

TEST_F(RaciLayout, HeadingDropTakesTheTargetsPlace) {
  fill();
  ASSERT_TRUE(raci_move_heading(model, view, a, c).ok());
  EXPECT_EQ(axes().rows, (Ids{b, c, a}));
  ASSERT_TRUE(raci_move_heading(model, view, a, b).ok());
  EXPECT_EQ(axes().rows, (Ids{a, b, c}));
  ASSERT_TRUE(raci_move_heading(model, view, y, x).ok());
  EXPECT_EQ(axes().columns, (Ids{y, x}));
  const Diagram before = view;
  EXPECT_EQ(raci_move_heading(model, view, a, x).error(),
            "Een activiteit blijft in de linkerkolom, een actor of rol in de bovenste rij");
  EXPECT_TRUE(raci_move_heading(model, view, a, a).ok());
  EXPECT_EQ(view, before);
}

TEST_F(RaciLayout, DropIndexCountsHeadingCentresBeforeThePointer) {
  const RaciGridGeometry g = raci_grid_geometry(Point{10, 20}, 3, 2);
  EXPECT_EQ(g.rows_zone, (Rect{{10, 170}, {230, 282}}));
  EXPECT_EQ(g.columns_zone, (Rect{{230, 20}, {350, 170}}));
  ASSERT_EQ(g.row_headings.size(), 3u);
  EXPECT_EQ(g.row_headings[1], (Rect{{10, 198}, {230, 226}}));
  EXPECT_EQ(g.column_headings[1], (Rect{{270, 20}, {310, 170}}));
  struct Case {
    Point pointer;
    ElementType kind;
    std::optional<std::size_t> index;
  };
  const Case cases[] = {
      {{50, 170}, ElementType::Process, 0},     // top border of the zone
      {{50, 184}, ElementType::Function, 0},    // on the first centre: not counted
      {{50, 185}, ElementType::Process, 1},
      {{50, 282}, ElementType::Process, 3},     // free slot, bottom border
      {{50, 283}, ElementType::Process, std::nullopt},
      {{240, 100}, ElementType::Process, std::nullopt},  // in the columns zone
      {{250, 100}, ElementType::Role, 0},       // on the first centre
      {{291, 100}, ElementType::BusinessActor, 2},
      {{350, 170}, ElementType::Role, 2},       // corner of the zone
      {{50, 200}, ElementType::Role, std::nullopt},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(raci_drop_index(g, k.pointer, k.kind), k.index) << k.pointer.x << "," << k.pointer.y;
  }
  const RaciGridGeometry empty = raci_grid_geometry(Point{0, 0}, 0, 0);
  EXPECT_EQ(raci_drop_index(empty, Point{100, 170}, ElementType::Process), 0u);
  EXPECT_EQ(raci_drop_index(empty, Point{240, 100}, ElementType::Role), 0u);
}

TEST_F(RaciLayout, DroppedElementsLandConsecutively) {
  fill();
  model.elements.push_back(element(id(8), ElementType::Process, "p"));
  model.elements.push_back(element(id(9), ElementType::Role, "r"));
  const RaciGridGeometry g = raci_grid_geometry(Point{0, 0}, 3, 2);
  // Between the first and the second row: extra, the data object (refused), p; a role lands at
  // the end of the columns, the pointer being outside their zone.
  const Ids dropped = {extra, data, id(8), id(9)};
  const RaciDrop drop = raci_drop_elements(model, view, g, Point{50, 190}, dropped);
  EXPECT_EQ(drop.placed, (Ids{extra, id(8), id(9)}));
  ASSERT_TRUE(drop.error.has_value());
  EXPECT_TRUE(drop.error->starts_with("Een Data Object hoort niet in een RACI-matrix"));
  EXPECT_EQ(axes().rows, (Ids{a, extra, id(8), b, c}));
  EXPECT_EQ(axes().columns, (Ids{x, y, id(9)}));
  // An element already in the matrix moves instead of getting a second node.
  const Ids again = {c};
  EXPECT_EQ(raci_drop_elements(model, view, g, Point{50, 150}, again).placed, again);
  EXPECT_EQ(axes().rows, (Ids{c, a, extra, id(8), b}));
  EXPECT_EQ(view.nodes.size(), 8u);
}

TEST_F(RaciLayout, NewElementIsNamedByItsType) {
  fill();
  const Result<RecordId> added = raci_add_new_element(model, view, ElementType::BusinessActor, 0);
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(model.element(*added)->name, "Business Actor");
  EXPECT_EQ(axes().columns, (Ids{*added, x, y}));
  const std::size_t elements = model.elements.size();
  const Result<RecordId> refused = raci_add_new_element(model, view, ElementType::Goal, std::nullopt);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(model.elements.size(), elements + 1);  // the element stays, without a node
  EXPECT_EQ(view.nodes.size(), 6u);
}

}  // namespace
}  // namespace korvane
