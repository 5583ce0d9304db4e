#include "canvas/selection.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

// A container A holding B, which holds C; D beside them; A and D joined by a connection.
struct Nested : ViewFixture {
  Nested() {
    a = node(ElementType::Grouping, "A", box(0, 0, 400, 300));
    b = node(ElementType::Grouping, "B", box(20, 20, 200, 200), a);
    c = node(ElementType::BusinessActor, "C", box(40, 40), b);
    d = node(ElementType::BusinessActor, "D", box(600, 0));
    ad = connect(RelationshipType::Association, a, d);
    cd = connect(RelationshipType::Association, c, d);
  }
  RecordId a, b, c, d, ad, cd;
};

TEST(SelectionSet, GathersTheMultiSelectionThenTheSingleOne) {
  CanvasState state;
  const RecordId x = RecordId::from_words(1, 1), y = RecordId::from_words(1, 2);
  state.selected_nodes = {x, y};
  state.selection = Selection::node(y);
  EXPECT_EQ(selection_set(state), (SelectionSet{{x, y}, {}, {}}));
  state.selection = Selection::node(RecordId::from_words(1, 3));
  EXPECT_EQ(selection_set(state).nodes.size(), 3u);
  state.selected_nodes.clear();
  state.selection = Selection::note(4);
  EXPECT_EQ(selection_set(state), (SelectionSet{{}, {4}, {}}));
  state.selection = Selection::view_ref(2);
  EXPECT_EQ(selection_set(state), (SelectionSet{{}, {}, {2}}));
  state.selection = Selection::connection(x);  // a connection has no place in the set
  EXPECT_TRUE(selection_set(state).empty());
  EXPECT_FALSE(is_node_selected(state, x));
  state.selected_nodes = {x};
  EXPECT_TRUE(is_node_selected(state, x));
}

TEST(TopSelectedNodes, LeaveOutMembersNestedInOtherMembers) {
  Nested f;
  // C lies two levels below A; B is not selected.
  EXPECT_EQ(top_selected_nodes(f.view(), std::vector{f.c, f.d, f.a}), (std::vector{f.d, f.a}));
  EXPECT_EQ(top_selected_nodes(f.view(), std::vector{f.c, f.b}), (std::vector{f.b}));
  // Members the view does not show are left out.
  EXPECT_EQ(top_selected_nodes(f.view(), std::vector{RecordId::from_words(9, 9), f.c}), (std::vector{f.c}));
  // A damaged view whose parents form a cycle ends the walk.
  f.node_of(f.a).parent = f.c;
  EXPECT_EQ(top_selected_nodes(f.view(), std::vector{f.a}), (std::vector{f.a}));
}

TEST(NodesTouchingRect, EdgesThatMeetCount) {
  Nested f;
  EXPECT_EQ(nodes_touching_rect(f.view(), box(740, 60, 10, 10)), (std::vector{f.d}));  // corner meets corner
  EXPECT_TRUE(nodes_touching_rect(f.view(), box(741, 0, 10, 10)).empty());
  EXPECT_EQ(nodes_touching_rect(f.view(), box(50, 50, 1, 1)), (std::vector{f.a, f.b, f.c}));  // list order
  EXPECT_TRUE(rects_overlap(box(0, 0, 10, 10), box(10, 10, 5, 5)));
  EXPECT_FALSE(rects_overlap(box(0, 0, 10, 10), box(10.5f, 0, 5, 5)));
}

TEST(SelectAll, OneNodeIsTheSingleSelectionSeveralThePaintOrder) {
  Nested f;
  CanvasState state;
  state.rename = InlineRename{std::nullopt, "C", "getypt", f.c, false, 3};
  state.selection = Selection::note(0);
  f.view().nodes.insert(f.view().nodes.begin(), f.view().nodes.back());  // D first in the list
  f.view().nodes.pop_back();
  f.view().node_index = {};
  select_all(state, f.view());
  EXPECT_FALSE(state.rename);  // closed without its text
  EXPECT_EQ(f.element_of(f.c).name, "C");
  EXPECT_FALSE(state.selection);
  EXPECT_EQ(state.selected_nodes, (std::vector{f.d, f.a, f.b, f.c}));

  ViewFixture single;
  const RecordId only = single.node(ElementType::Goal, "G", box(0, 0));
  select_all(state, single.view());
  EXPECT_EQ(state.selection, Selection::node(only));
  EXPECT_TRUE(state.selected_nodes.empty());

  ViewFixture empty;
  select_all(state, empty.view());
  EXPECT_FALSE(state.selection);
  EXPECT_TRUE(state.selected_nodes.empty());
}

// The canvas of an 800 × 600 area at (100, 50), zoom 1, pan (40, 40): model (-40, -40) to
// (760, 560) is visible.
CanvasState shown_canvas() {
  CanvasState state;
  state.canvas_rect = ScreenRect{{100, 50}, {900, 650}};
  return state;
}

TEST(SelectAndReveal, SelectsByTheSetsShape) {
  Nested f;
  f.view().notes.push_back(Note{box(0, 400), "N"});
  f.view().view_refs.push_back(ViewRef{f.view().id, box(200, 400)});
  struct Case {
    SelectionSet set;
    std::optional<Selection> selection;
    std::vector<RecordId> selected;
  };
  const Case cases[] = {
      {{{f.c}, {}, {}}, Selection::node(f.c), {}},
      {{{}, {0}, {}}, Selection::note(0), {}},
      {{{}, {}, {0}}, Selection::view_ref(0), {}},
      {{{f.c, f.d}, {}, {}}, std::nullopt, {f.c, f.d}},
      {{{f.c}, {0}, {}}, std::nullopt, {f.c}},  // notes of a larger set are not selected
      {{{}, {0}, {0}}, std::nullopt, {}},
      {{}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    CanvasState state = shown_canvas();
    state.tool = Tool::pan();
    state.rename = InlineRename{};
    state.selected_nodes = {f.a};
    select_and_reveal(state, c.set, f.view());
    EXPECT_EQ(state.selection, c.selection);
    EXPECT_EQ(state.selected_nodes, c.selected);
    EXPECT_TRUE(state.tool.is(ToolKind::Select));
    EXPECT_FALSE(state.rename);
    EXPECT_EQ(state.pan, (Vec2{40, 40}));  // all of these are in view
  }
}

TEST(SelectAndReveal, CentresASetThatIsPartlyOutOfView) {
  Nested f;
  CanvasState state = shown_canvas();
  state.zoom = 2.0f;  // model (-20, -20) to (380, 280) visible
  select_and_reveal(state, SelectionSet{{f.c}, {}, {}}, f.view());
  EXPECT_EQ(state.pan, (Vec2{40, 40}));  // C (40..180, 40..100) is inside
  select_and_reveal(state, SelectionSet{{f.d}, {}, {}}, f.view());
  // D's centre (670, 30) comes to the canvas's centre (400, 300): pan = (400, 300) − 2 × (670, 30).
  EXPECT_EQ(state.pan, (Vec2{400 - 1340, 300 - 60}));
  EXPECT_EQ(state.zoom, 2.0f);

  // Nodes the view no longer shows have no bounds: nothing moves. Nor does a canvas that was
  // never placed.
  state.pan = {1, 2};
  select_and_reveal(state, SelectionSet{{RecordId::from_words(5, 5)}, {}, {7}}, f.view());
  EXPECT_EQ(state.pan, (Vec2{1, 2}));
  CanvasState unplaced;
  select_and_reveal(unplaced, SelectionSet{{f.d}, {}, {}}, f.view());
  EXPECT_EQ(unplaced.pan, (Vec2{40, 40}));
}

TEST(SelectAndReveal, CentreModeCentresWhatIsInViewAlready) {
  Nested f;
  CanvasState state = shown_canvas();
  state.zoom = 2.0f;
  // C (40..180, 40..100) is in sight, and still its centre (110, 70) comes to (400, 300).
  select_and_reveal(state, SelectionSet{{f.c}, {}, {}}, f.view(), Reveal::Centre);
  EXPECT_EQ(state.selection, Selection::node(f.c));
  EXPECT_EQ(state.pan, (Vec2{400 - 220, 300 - 140}));

  // A node the view does not show is selected all the same; nothing moves.
  const RecordId elsewhere = RecordId::from_words(5, 5);
  select_and_reveal(state, SelectionSet{{elsewhere}, {}, {}}, f.view(), Reveal::Centre);
  EXPECT_EQ(state.selection, Selection::node(elsewhere));
  EXPECT_EQ(state.pan, (Vec2{400 - 220, 300 - 140}));

  // A rectangle whose centre gives no finite pan leaves the pan alone; a canvas never placed too.
  const float inf = std::numeric_limits<float>::infinity();
  centre_canvas_on(state, Rect{{0, 0}, {inf, 10}});
  EXPECT_EQ(state.pan, (Vec2{400 - 220, 300 - 140}));
  CanvasState unplaced;
  centre_canvas_on(unplaced, Rect{{0, 0}, {10, 10}});
  EXPECT_EQ(unplaced.pan, (Vec2{40, 40}));
}

// Where a window over the canvas (800 × 600 at (100, 50)) leaves it in sight.
TEST(CanvasPartBeside, TheLargestStripBesideTheWindow) {
  const ScreenRect canvas{{100, 50}, {900, 650}};
  struct Case {
    const char* what;
    ScreenRect window;
    ScreenRect free;
  };
  const std::vector<Case> cases = {
      {"no window", ScreenRect::empty(), canvas},
      {"a window beside the canvas", {{950, 0}, {1200, 800}}, canvas},
      {"a window that only touches it", {{900, 50}, {1000, 650}}, canvas},
      {"in the middle, the strip left of it is the largest", {{320, 210}, {880, 590}}, {{100, 50}, {320, 650}}},
      {"of equal strips the first", {{300, 200}, {850, 560}}, {{100, 50}, {300, 650}}},
      {"at the left edge", {{0, 0}, {500, 800}}, {{500, 50}, {900, 650}}},
      {"at the right edge", {{600, 0}, {1200, 800}}, {{100, 50}, {600, 650}}},
      {"along the top", {{0, 0}, {1200, 300}}, {{100, 300}, {900, 650}}},
      {"covering it wholly", {{0, 0}, {1200, 800}}, canvas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(canvas_part_beside(canvas, c.window), c.free);
  }
}

// A jump from a window centres what it shows in the part of the canvas that the window leaves
// in sight.
TEST(SelectAndReveal, CentresBesideACoveringWindow) {
  Nested f;
  CanvasState state = shown_canvas();
  // C's centre (110, 70) comes to the middle of the strip right of the window, (750, 350).
  select_and_reveal(state, SelectionSet{{f.c}, {}, {}}, f.view(), Reveal::Centre, ScreenRect{{0, 0}, {600, 800}});
  EXPECT_EQ(state.view_transform().to_screen(Point{110, 70}), (Vec2{750, 350}));
  centre_canvas_on(state, box(0, 0, 100, 100), ScreenRect{{0, 350}, {1200, 800}});
  EXPECT_EQ(state.view_transform().to_screen(Point{50, 50}), (Vec2{500, 200}));
}

TEST(SelectionBounds, UnitesWhatStillExists) {
  Nested f;
  f.view().notes.push_back(Note{box(-100, 500, 50, 50), "N"});
  EXPECT_EQ(selection_bounds(SelectionSet{{f.c, f.d}, {0, 3}, {0}}, f.view()), (Rect{{-100, 0}, {740, 550}}));
  EXPECT_FALSE(selection_bounds(SelectionSet{{RecordId::from_words(5, 5)}, {3}, {0}}, f.view()));
  f.node_of(f.d).rect.max.x = std::nanf("");
  EXPECT_EQ(selection_bounds(SelectionSet{{f.c, f.d}, {}, {}}, f.view()), (Rect{{40, 0}, {180, 100}}));
}

TEST(RemoveSelectionFromView, TakesNodesWithTheirNestedNodesAndLooseConnections) {
  Nested f;
  const Model model_before = f.document.model;
  CanvasState state;
  state.status = "blijft";
  state.selection = Selection::node(f.b);  // B with C inside it
  remove_selection_from_view(state, f.document, 0, {});
  EXPECT_FALSE(f.view().has_node(f.b));
  EXPECT_FALSE(f.view().has_node(f.c));
  EXPECT_TRUE(f.view().has_node(f.a));
  ASSERT_EQ(f.view().connections.size(), 1u);  // C–D lost an end
  EXPECT_EQ(f.view().connections[0].relationship, f.ad);
  EXPECT_EQ(f.document.model, model_before);  // the repository keeps everything
  EXPECT_EQ(state.status, "blijft");
  EXPECT_FALSE(state.selection);

  state.selected_nodes = {f.d};
  state.selection = Selection::connection(f.ad);
  remove_selection_from_view(state, f.document, 0, {});
  EXPECT_FALSE(f.view().has_node(f.d));
  EXPECT_TRUE(f.view().connections.empty());
  EXPECT_TRUE(state.selected_nodes.empty());
}

TEST(RemoveSelectionFromView, ConnectionsNotesAndViewReferences) {
  Nested f;
  f.view().notes = {Note{box(0, 400), "N0"}, Note{box(0, 500), "N1"}};
  f.view().view_refs = {ViewRef{f.view().id, box(200, 400)}};
  CanvasState state;
  state.selection = Selection::connection(f.cd);
  remove_selection_from_view(state, f.document, 0, {});
  ASSERT_EQ(f.view().connections.size(), 1u);
  EXPECT_NE(f.document.model.relationship(f.cd), nullptr);
  EXPECT_EQ(f.view().nodes.size(), 4u);

  state.selection = Selection::note(0);
  remove_selection_from_view(state, f.document, 0, {});
  ASSERT_EQ(f.view().notes.size(), 1u);
  EXPECT_EQ(f.view().notes[0].text, "N1");
  // Indexes past the end remove nothing.
  state.selection = Selection::note(5);
  remove_selection_from_view(state, f.document, 0, {});
  state.selection = Selection::view_ref(1);
  remove_selection_from_view(state, f.document, 0, {});
  EXPECT_EQ(f.view().notes.size(), 1u);
  EXPECT_EQ(f.view().view_refs.size(), 1u);
  state.selection = Selection::view_ref(0);
  remove_selection_from_view(state, f.document, 0, {});
  EXPECT_TRUE(f.view().view_refs.empty());
  EXPECT_FALSE(state.selection);
}

// Two crossing lines: P (0, 100) to Q (400, 100) and R (200, 0) to S (200, 200), each
// between two 20 × 20 boxes.
struct Crossing : ViewFixture {
  Crossing() {
    p = node(ElementType::BusinessActor, "P", box(-20, 90, 20, 20));
    q = node(ElementType::BusinessActor, "Q", box(400, 90, 20, 20));
    r = node(ElementType::BusinessActor, "R", box(190, -20, 20, 20));
    s = node(ElementType::BusinessActor, "S", box(190, 200, 20, 20));
    pq = connect(RelationshipType::Association, p, q);
    rs = connect(RelationshipType::Association, r, s);
  }
  RecordId p, q, r, s, pq, rs;
};

TEST(ConnectionAt, DistanceIsStrictlyBelowTheTolerance) {
  Crossing f;
  EXPECT_EQ(connection_at(f.document, f.view(), {100, 105.9f}, 6.0f), f.pq);
  EXPECT_FALSE(connection_at(f.document, f.view(), {100, 106.0f}, 6.0f));
  EXPECT_EQ(connection_at(f.document, f.view(), {100, 94.1f}, 6.0f), f.pq);
  // At zoom 2 the canvas asks with 3 model units.
  EXPECT_FALSE(connection_at(f.document, f.view(), {100, 103.0f}, 3.0f));
  // Beyond a segment's end the distance is to the end point, on P's border at (0, 100).
  EXPECT_EQ(connection_at(f.document, f.view(), {-5.5f, 100}, 6.0f), f.pq);
  EXPECT_FALSE(connection_at(f.document, f.view(), {-6.5f, 100}, 6.0f));
}

TEST(ConnectionAt, TheLaterConnectionLiesOnTopAndNestingsAreNeverHit) {
  Crossing f;
  EXPECT_EQ(connection_at(f.document, f.view(), {200, 100}, 6.0f), f.rs);
  std::swap(f.view().connections[0], f.view().connections[1]);
  f.view().connection_index = {};
  EXPECT_EQ(connection_at(f.document, f.view(), {200, 100}, 6.0f), f.pq);
  // PQ stands for a nesting of Q in P now: the pointer on it finds RS or nothing.
  f.node_of(f.q).nesting = f.pq;
  EXPECT_EQ(connection_at(f.document, f.view(), {200, 100}, 6.0f), f.rs);
  EXPECT_FALSE(connection_at(f.document, f.view(), {100, 100}, 6.0f));
  // A connection whose end has no node is not hit.
  f.view().remove_node(f.s);
  EXPECT_FALSE(connection_at(f.document, f.view(), {200, 100}, 6.0f));
}

}  // namespace
}  // namespace korvane
