#include "canvas/pointer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/selection.hpp"
#include "model/model_ops.hpp"
#include "model/rules.hpp"
#include "paint/geometry.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using canvas_test::CanvasHarness;

// An ArchiMate view: A and D apart, a group G holding B, and a connection A–B with one
// bendpoint and A–D with one.
struct PointerTest : ::testing::Test {
  PointerTest() {
    auto& f = canvas.fixture;
    a = f.node(ElementType::BusinessActor, "A", box(0, 0));
    g = f.node(ElementType::Grouping, "G", box(300, 0, 300, 300));
    b = f.node(ElementType::BusinessActor, "B", box(320, 20), g);
    d = f.node(ElementType::BusinessActor, "D", box(0, 400));
    ab = f.connect(RelationshipType::Association, a, b, Routing::Manual);
    ad = f.connect(RelationshipType::Association, a, d, Routing::Manual);
    f.view().connection_mut(ab)->bendpoints = {{200, 100}};
    f.view().connection_mut(ad)->bendpoints = {{50, 300}};
  }
  CanvasHarness canvas;
  RecordId a, g, b, d, ab, ad;
  static ImVec2 at(float x, float y) { return CanvasHarness::at(x, y); }
};

TEST_F(PointerTest, ClickSelectsTheTopmostNodeAndAClickOnNothingClearsIt) {
  canvas.click(at(330, 30));  // B lies on G
  EXPECT_EQ(canvas.state.selection, Selection::node(b));
  canvas.state.selected_nodes = {a, d};
  canvas.click(at(310, 250));
  EXPECT_EQ(canvas.state.selection, Selection::node(g));
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
  canvas.click(at(700, 500));
  EXPECT_FALSE(canvas.state.selection);
}

TEST_F(PointerTest, SecondaryClickKeepsAMultiSelectionAndSelectsAnUnselectedNode) {
  canvas.state.selected_nodes = {a, d};
  canvas.click(at(10, 10), 1);
  EXPECT_EQ(canvas.state.selected_nodes, (std::vector{a, d}));
  EXPECT_FALSE(canvas.state.selection);
  canvas.click(at(700, 500));  // the press closes the node's context menu and goes no further
  EXPECT_EQ(canvas.state.selected_nodes, (std::vector{a, d}));
  canvas.click(at(330, 30), 1);
  EXPECT_EQ(canvas.state.selection, Selection::node(b));
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
}

TEST_F(PointerTest, DoubleClickOpensTheNameEditor) {
  canvas.double_click(at(10, 10));
  ASSERT_TRUE(canvas.state.rename);
  EXPECT_EQ(canvas.state.rename->element, a);
  EXPECT_EQ(canvas.state.rename->text, "A");
  EXPECT_EQ(canvas.state.rename->old_name, "A");
  EXPECT_FALSE(canvas.state.rename->select_text);
}

TEST_F(PointerTest, MultiDragMovesTopMembersOnceByTheSnappedOffset) {
  // B is nested in G; all three are selected, and A is grabbed.
  canvas.state.selected_nodes = {a, b, g};
  canvas.drag(at(70, 30), at(70 + 53, 30 + 27));  // A's top-left to (53, 27), snapped (60, 20)
  EXPECT_EQ(canvas.rect_of(a), box(60, 20));
  EXPECT_EQ(canvas.rect_of(g), box(360, 20, 300, 300));
  EXPECT_EQ(canvas.rect_of(b), box(380, 40));  // with G, not a second time
  EXPECT_EQ(canvas.rect_of(d), box(0, 400));
  // A–B has both ends moved: its bendpoint follows; A–D keeps its own.
  EXPECT_EQ(canvas.view().connection(ab)->bendpoints, (std::vector<Point>{{260, 120}}));
  EXPECT_EQ(canvas.view().connection(ad)->bendpoints, (std::vector<Point>{{50, 300}}));
  EXPECT_EQ(canvas.state.selected_nodes, (std::vector{a, b, g}));
  EXPECT_EQ(canvas.fixture.node_of(b).parent, g);
}

TEST_F(PointerTest, WithoutSnappingTheNodeFollowsToWholeUnits) {
  canvas.state.snap_to_grid = false;
  canvas.drag(at(10, 10), at(10 + 33, 10 + 17));
  EXPECT_EQ(canvas.rect_of(a), box(33, 17));
  EXPECT_EQ(canvas.state.selection, Selection::node(a));
}

TEST_F(PointerTest, ReleaseNestsIntoTheNodeUnderThePointerAndUnnestsOverNothing) {
  Model& model = canvas.fixture.document.model;
  const std::size_t relationships = model.relationships.size();
  canvas.drag(at(70, 30), at(470, 130));  // A's top-left to (400, 100), inside G
  Node& node = canvas.fixture.node_of(a);
  EXPECT_EQ(node.parent, g);
  ASSERT_TRUE(node.nesting);
  const Relationship* nesting = model.relationship(*node.nesting);
  ASSERT_NE(nesting, nullptr);
  EXPECT_EQ(nesting->kind, RelationshipType::Aggregation);  // a group aggregates
  EXPECT_EQ(model.relationships.size(), relationships + 1);
  EXPECT_TRUE(canvas.view().connection(*node.nesting));
  EXPECT_FALSE(canvas.state.status);

  // Out again onto empty canvas: no container; the relationship stays as a line.
  const RecordId kept = *node.nesting;
  canvas.drag(at(470, 130), at(700, 500));
  EXPECT_FALSE(canvas.fixture.node_of(a).parent);
  EXPECT_FALSE(canvas.fixture.node_of(a).nesting);
  EXPECT_NE(model.relationship(kept), nullptr);
  EXPECT_TRUE(canvas.view().connection(kept));
}

// The search of a release for the container under each placed node only looks at the other
// nodes: a drop that nests nothing reaches for writing none but the node it moved, so that
// what follows the view's changes (its sight) is told of that one alone, not of every node.
TEST_F(PointerTest, AReleaseReachesForWritingOnlyWhatItMoved) {
  canvas.frame();
  ListCursor cursor;
  (void)canvas.view().nodes.changes().read(cursor);
  canvas.drag(at(70, 30), at(70, 230));  // A onto empty canvas below it
  const ListChanges changes = std::as_const(canvas.view()).nodes.changes().read(cursor);
  ASSERT_FALSE(changes.all);
  std::vector<std::uint32_t> reached;
  for (const ListChange& c : changes.changes) {
    EXPECT_EQ(c.kind, ListChange::Kind::Changed);
    reached.push_back(c.at);
  }
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  EXPECT_EQ(reached, std::vector<std::uint32_t>{0});  // A
  EXPECT_EQ(std::as_const(canvas.view()).node(a)->rect, box(0, 200));
}

TEST_F(PointerTest, AReleasedContainerNeverNestsInItsOwnNode) {
  // H lies under everything; G's drag ends with the pointer over B, which moved with G.
  const RecordId h = canvas.fixture.node(ElementType::Grouping, "H", box(250, -30, 480, 400));
  std::rotate(canvas.view().nodes.rbegin(), canvas.view().nodes.rbegin() + 1, canvas.view().nodes.rend());
  canvas.view().node_index = {};
  // Grabbed 5 left of B; moved 9 to the right, G snaps back to where it was.
  canvas.drag(at(315, 50), at(324, 50));
  EXPECT_EQ(canvas.rect_of(g), box(300, 0, 300, 300));
  EXPECT_EQ(canvas.fixture.node_of(g).parent, h);  // not B
  EXPECT_EQ(canvas.fixture.node_of(b).parent, g);
}

// A refused drop changes nothing: the node goes back to where its drag started, in the
// container it had there, never left lying under the node that refused it; the refusal is
// the status message.
TEST_F(PointerTest, ARefusedNestingPutsTheNodeBackWhereItsDragStartedWithTheMessage) {
  // No nesting kind is allowed from a Goal to a Business Actor.
  ASSERT_TRUE(nesting_kinds(ElementType::Goal, ElementType::BusinessActor).empty());
  const RecordId goal = canvas.fixture.node(ElementType::Goal, "Doel", box(0, 200));
  const std::size_t relationships = canvas.fixture.document.model.relationships.size();
  canvas.drag(at(70, 30), at(70 + 20, 30 + 220));
  EXPECT_EQ(canvas.rect_of(a), box(0, 0));
  EXPECT_FALSE(canvas.fixture.node_of(a).parent);
  EXPECT_EQ(canvas.state.status, "Business Actor kan niet in Goal genest worden: geen toegestane relatie");
  EXPECT_EQ(canvas.state.selection, Selection::node(a));
  // Dropped on the goal again, it is under the pointer to be grabbed: back at its start.
  EXPECT_EQ(canvas.view().node_at({70, 30}, {}), a);

  // A nested node keeps its place, its container and its nesting relationship.
  const RecordId held = canvas.fixture.relationship(RelationshipType::Aggregation, g, b);
  canvas.fixture.node_of(b).nesting = held;
  canvas.view().ensure_connection(held, Routing::Straight);
  // G is drawn tight around B, without the margin a nesting grows: put back, B leaves it so.
  canvas.view().node_mut(g)->rect = box(300, 0, 160, 300);
  canvas.drag(at(390, 50), at(390 - 320, 50 + 180));  // B's top-left to (0, 200), on the goal
  EXPECT_EQ(canvas.rect_of(b), box(320, 20));
  EXPECT_EQ(canvas.rect_of(g), box(300, 0, 160, 300));
  EXPECT_EQ(canvas.fixture.node_of(b).parent, g);
  EXPECT_EQ(canvas.fixture.node_of(b).nesting, held);
  EXPECT_TRUE(canvas.view().connection(held));
  EXPECT_EQ(canvas.fixture.document.model.relationships.size(), relationships + 1);
  EXPECT_EQ(canvas.state.status, "Business Actor kan niet in Goal genest worden: geen toegestane relatie");
  EXPECT_EQ(canvas.rect_of(goal), box(0, 200));

  // The next release that nests nothing clears the message.
  canvas.drag(at(70, 30), at(70, 130));
  EXPECT_FALSE(canvas.state.status);
}

// A node drag released where the pointer is not over the canvas (right of the canvas's
// window, where another pane would stand) nests nothing into the node beneath the pointer:
// the nodes go back to where the drag started, in the containers they had.
TEST_F(PointerTest, ANodeDragReleasedOffTheCanvasDropsNothing) {
  Model& model = canvas.fixture.document.model;
  const RecordId hidden = canvas.fixture.node(ElementType::Grouping, "Verborgen", box(900, 0, 300, 300));
  const std::size_t relationships = model.relationships.size();
  canvas.drag(at(70, 30), at(1000, 100));
  EXPECT_EQ(canvas.rect_of(a), box(0, 0));
  EXPECT_FALSE(canvas.fixture.node_of(a).parent);
  EXPECT_EQ(model.relationships.size(), relationships);

  // A nested one stays in its container, at its place.
  canvas.drag(at(330, 30), at(1000, 100));
  EXPECT_EQ(canvas.rect_of(b), box(320, 20));
  EXPECT_EQ(canvas.fixture.node_of(b).parent, g);
  EXPECT_EQ(canvas.rect_of(g), box(300, 0, 300, 300));
  EXPECT_EQ(model.relationships.size(), relationships);
  (void)hidden;
}

// A drag of a selection is one gesture: a put-back puts back everything the drag moved,
// exactly, and leaves the document as the drag found it, byte for byte: every dragged root
// with what is nested in it, and the bendpoints of the connections between them, whichever
// roots they join. Put back are a release over another pane, and a release where the nesting
// of any dragged root is refused, whether that is the grabbed one or another, and whether the
// drop of other roots was nested (a relationship made, a container grown) before the refusal
// came or not.
TEST(DragPutBack, RestoresTheDocumentAsTheDragFoundIt) {
  constexpr const char* kRefused = "Business Actor kan niet in Goal genest worden: geen toegestane relatie";
  struct Case {
    const char* name;
    bool three_roots;
    bool off_canvas;
    bool snap;
    int grabbed;         // 0: A, 1: D, 2: H
    bool kept_first;     // the selection lists the roots that are kept before the refused one
    Point offset{430, 37};  // A onto the goal, D on empty canvas, H into the group
  };
  const Case cases[] = {
      {"twee, buiten", false, true, true, 0, false},
      {"drie, buiten", true, true, false, 0, false},
      {"twee, allebei geweigerd", false, false, true, 0, false, {430, -30}},
      {"twee, gegrepen geweigerd", false, false, true, 0, false},
      {"twee, gegrepen geweigerd, zonder raster", false, false, false, 0, true},
      {"twee, ander geweigerd", false, false, true, 1, true},
      {"drie, gegrepen geweigerd", true, false, false, 0, true},
      {"drie, ander geweigerd", true, false, true, 2, true},
      {"drie, ander geweigerd, eerst", true, false, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasHarness canvas;
    auto& f = canvas.fixture;
    canvas.state.snap_to_grid = c.snap;
    const RecordId a = f.node(ElementType::BusinessActor, "A", box(3, 7));
    const RecordId d = f.node(ElementType::BusinessActor, "D", box(0, 120));
    const RecordId h = f.node(ElementType::BusinessActor, "H", box(160, 200, 200, 180));
    const RecordId r = f.node(ElementType::Role, "R", box(180, 260, 120, 50), h);
    f.node_of(r).nesting = f.connect(RelationshipType::Assignment, h, r);
    f.node(ElementType::Goal, "Doel", box(400, 0, 320, 150));
    const RecordId group = f.node(ElementType::Grouping, "Groep", box(400, 260, 330, 300));
    const RecordId ad = f.connect(RelationshipType::Association, a, d, Routing::Manual);
    const RecordId ar = f.connect(RelationshipType::Association, a, r, Routing::Manual);
    const RecordId dr = f.connect(RelationshipType::Association, d, r, Routing::Manual);
    canvas.view().connection_mut(ad)->bendpoints = {{-40.5f, 90.25f}, {-40, 150}, {20, 200.75f}};
    canvas.view().connection_mut(ar)->bendpoints = {{150, -30}, {250, -30}};
    canvas.view().connection_mut(dr)->bendpoints = {{150, 200.75f}};
    if (c.three_roots) {
      canvas.state.selected_nodes = c.kept_first ? std::vector{h, d, a} : std::vector{a, d, h};
    } else {
      canvas.state.selected_nodes = c.kept_first ? std::vector{d, a} : std::vector{a, d};
    }
    canvas.frames(2);
    const std::string before = document_to_json(f.document);

    const Point grab = c.grabbed == 0 ? Point{73, 37} : c.grabbed == 1 ? Point{70, 150} : Point{230, 230};
    const ImVec2 to = c.off_canvas ? ImVec2(1000, 100) : CanvasHarness::at(grab.x + c.offset.x, grab.y + c.offset.y);
    canvas.drag(CanvasHarness::at(grab.x, grab.y), to);
    if (!c.off_canvas) {
      EXPECT_EQ(canvas.state.status, kRefused);
    }
    // In short: nothing nested, no relationship made, no container grown.
    EXPECT_FALSE(f.node_of(h).parent);
    EXPECT_EQ(f.document.model.relationships.size(), 4u);
    EXPECT_EQ(canvas.rect_of(group), box(400, 260, 330, 300));
    EXPECT_EQ(document_to_json(f.document), before);
    // The idle frames after it change nothing either.
    canvas.frames(3);
    EXPECT_EQ(document_to_json(f.document), before);
  }
}

TEST_F(PointerTest, RubberBandSelectsWhatItTouches) {
  canvas.drag(at(-30, -30), at(0, 0));  // meets A's corner only
  EXPECT_EQ(canvas.state.selection, Selection::node(a));
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
  EXPECT_FALSE(canvas.state.rubber_band);

  canvas.drag(at(-30, -30), at(330, 30));  // A, G and B
  EXPECT_FALSE(canvas.state.selection);
  EXPECT_EQ(canvas.state.selected_nodes, (std::vector{a, g, b}));

  canvas.drag(at(700, 480), at(720, 500));  // nothing
  EXPECT_FALSE(canvas.state.selection);
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
}

TEST_F(PointerTest, RubberBandIsPaintedWhileItIsDrawn) {
  canvas.press(at(700, 480));
  canvas.move_to(at(720, 500));
  ASSERT_TRUE(canvas.state.rubber_band);
  const DisplayList& list = canvas.state.scratch.list;
  bool painted = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto* r = std::get_if<RectShape>(&list[i]);
    if (r != nullptr && r->rect == canvas.state.view_transform().to_screen(Rect{{700, 480}, {720, 500}})) {
      painted = r->fill == (Rgba{49, 123, 255, 31}) && r->stroke.colour == (Rgba{48, 128, 255, 255});
    }
  }
  EXPECT_TRUE(painted);
  canvas.release();
}

// Pointer positions are whole points here (the toolkit floors them); the fractional
// distances are the hit test's own tests.
TEST_F(PointerTest, ConnectionPickDistances) {
  auto& f = canvas.fixture;
  const RecordId p = f.node(ElementType::BusinessActor, "P", box(0, 480, 20, 20));
  const RecordId q = f.node(ElementType::BusinessActor, "Q", box(400, 480, 20, 20));
  const RecordId pq = f.connect(RelationshipType::Association, p, q);  // along y = 490
  canvas.click(at(200, 495));
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
  canvas.click(at(200, 496));
  EXPECT_FALSE(canvas.state.selection);
  // At zoom 2, 6 points are 3 units.
  canvas.state.zoom = 2.0f;
  canvas.state.pan = {-200, -800};
  const auto zoomed = [&](float x, float y) { return ImVec2(148 - 240 + 2 * x, 98 - 840 + 2 * y); };
  canvas.click(zoomed(200, 492.5f));  // 2.5 units, 5 points
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
  canvas.state.selected_nodes = {a};
  canvas.click(zoomed(200, 493));  // 3 units, 6 points
  EXPECT_FALSE(canvas.state.selection);
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
}

// A connection is painted after every node: where it passes over a node it takes the click
// and the double click (a connection has no name editor on the canvas, so the node's does not
// open); pressing and dragging there still moves the node.
TEST_F(PointerTest, AConnectionOverANodeTakesTheClickAndTheNodeTheDrag) {
  auto& f = canvas.fixture;
  const RecordId p = f.node(ElementType::BusinessActor, "P", box(320, 200, 40, 40), g);
  const RecordId q = f.node(ElementType::BusinessActor, "Q", box(540, 200, 40, 40), g);
  const RecordId pq = f.connect(RelationshipType::Association, p, q);  // along y = 220, inside G
  canvas.click(at(450, 224));
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
  canvas.click(at(450, 250));
  EXPECT_EQ(canvas.state.selection, Selection::node(g));
  canvas.state.selected_nodes = {a, d};
  canvas.double_click(at(450, 216));
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
  EXPECT_TRUE(canvas.state.selected_nodes.empty());
  EXPECT_FALSE(canvas.state.rename);

  canvas.drag(at(450, 220), at(450 + 40, 220 + 20));
  EXPECT_EQ(canvas.rect_of(g), box(340, 20, 300, 300));
  EXPECT_EQ(canvas.rect_of(p), box(360, 220, 40, 40));
  EXPECT_EQ(canvas.state.selection, Selection::node(g));
}

// Connections are painted after notes and view references too: one that passes over them
// takes the click (and the double click); pressing and dragging there still moves the note.
TEST_F(PointerTest, AConnectionOverANoteOrViewReferenceTakesTheClick) {
  auto& f = canvas.fixture;
  Diagram& view = canvas.view();
  const RecordId other = RecordId::from_words(42, 42);
  view.notes.push_back(Note{box(150, 200), "notitie"});
  view.view_refs.push_back(ViewRef{other, box(150, 320)});
  const RecordId p = f.node(ElementType::BusinessActor, "P", box(0, 210, 40, 40));
  const RecordId q = f.node(ElementType::BusinessActor, "Q", box(400, 210, 40, 40));
  const RecordId r = f.node(ElementType::BusinessActor, "R", box(0, 330, 40, 40));
  const RecordId s = f.node(ElementType::BusinessActor, "S", box(400, 330, 40, 40));
  const RecordId pq = f.connect(RelationshipType::Association, p, q);  // along y = 230, over the note
  const RecordId rs = f.connect(RelationshipType::Association, r, s);  // along y = 350, over the reference
  canvas.click(at(200, 233));
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
  canvas.click(at(200, 250));
  EXPECT_EQ(canvas.state.selection, Selection::note(0));
  canvas.click(at(200, 347));
  EXPECT_EQ(canvas.state.selection, Selection::connection(rs));
  canvas.click(at(200, 370));
  EXPECT_EQ(canvas.state.selection, Selection::view_ref(0));
  canvas.double_click(at(200, 350));
  EXPECT_EQ(canvas.state.selection, Selection::connection(rs));
  EXPECT_FALSE(canvas.state.open_view_request);

  canvas.drag(at(200, 230), at(200 + 50, 230 + 20));
  EXPECT_EQ(view.notes[0].rect, box(200, 220));
  EXPECT_EQ(canvas.state.selection, Selection::note(0));
}

TEST_F(PointerTest, KeysActOnlyWithoutATextField) {
  std::string text = "tekst";
  bool focus = true;
  canvas.before = [&] {
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    ImGui::InputText("veld", &text);
  };
  canvas.state.selection = Selection::node(a);
  canvas.frames(3);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  canvas.tap(Key::Delete);
  canvas.tap(Key::Backspace);
  EXPECT_TRUE(canvas.view().has_node(a));
  EXPECT_EQ(canvas.state.selection, Selection::node(a));

  canvas.before = {};
  canvas.frames(2);
  ASSERT_FALSE(ImGui::GetIO().WantTextInput);
  canvas.state.tool = Tool::pan();
  canvas.state.status = "iets";
  canvas.state.connect_source = a;
  canvas.tap(Key::Escape);
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::Select));
  EXPECT_FALSE(canvas.state.status);
  EXPECT_FALSE(canvas.state.connect_source);
  EXPECT_EQ(canvas.state.selection, Selection::node(a));  // Escape keeps the selection
  canvas.tap(Key::F2);
  ASSERT_TRUE(canvas.state.rename);
  EXPECT_FALSE(canvas.state.rename->select_text);  // the editor took the focus and selected its text
  canvas.frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  canvas.tap(Key::Escape);
  EXPECT_FALSE(canvas.state.rename);
  canvas.frames(2);
  canvas.tap(Key::Delete);
  EXPECT_FALSE(canvas.view().has_node(a));
  EXPECT_FALSE(canvas.view().connection(ab));  // lost an end
  EXPECT_NE(canvas.fixture.document.model.element(a), nullptr);
}

TEST_F(PointerTest, ViewReferencesAndNotesAreSelectedMovedAndOpened) {
  Diagram& view = canvas.view();
  const RecordId other = RecordId::from_words(42, 42);
  view.view_refs.push_back(ViewRef{other, box(0, 200)});
  view.notes.push_back(Note{box(200, 200), "notitie"});
  canvas.click(at(10, 210));
  EXPECT_EQ(canvas.state.selection, Selection::view_ref(0));
  canvas.drag(at(210, 210), at(210 + 41, 210 + 9));
  EXPECT_EQ(canvas.state.selection, Selection::note(0));
  EXPECT_EQ(view.notes[0].rect, box(240, 200));
  canvas.double_click(at(10, 210));
  EXPECT_EQ(canvas.state.open_view_request, other);
}

// A view reference or note dragged while the view's list changes under it: the drag follows
// its own item and ends when the item goes; the one that comes to stand at its place never
// moves.
TEST_F(PointerTest, ABoxDragKeepsItsItemAndEndsWhenItGoes) {
  struct Case {
    const char* what;
    bool note;
    std::function<void(CanvasHarness&)> change;
    std::vector<Rect> left;  // the rectangles of the items left, in list order
  };
  const auto remove = [](Key key) { return [key](CanvasHarness& c) { c.tap(key); }; };
  const auto cut = [](CanvasHarness& c) {
    remove_selection_from_view(c.state, c.fixture.document, 0, {});  // what Cut does after copying
  };
  const auto remove_first = [](CanvasHarness& c) {
    c.view().notes.erase(c.view().notes.begin());
  };
  const std::vector<Case> cases{
      {"note, Delete", true, remove(Key::Delete), {box(600, 500), box(200, 200)}},
      {"note, Backspace", true, remove(Key::Backspace), {box(600, 500), box(200, 200)}},
      {"note, Cut", true, cut, {box(600, 500), box(200, 200)}},
      {"view reference, Delete", false, remove(Key::Delete), {box(600, 500), box(200, 200)}},
      {"view reference, Cut", false, cut, {box(600, 500), box(200, 200)}},
      {"note, the one before it removed", true, remove_first, {box(300, 500), box(200, 200)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CanvasHarness h;
    Diagram& view = h.view();
    // One before the dragged one, the dragged one, one after it.
    if (c.note) {
      view.notes = {Note{box(600, 500), "voor"}, Note{box(0, 200), "een"}, Note{box(200, 200), "twee"}};
    } else {
      view.view_refs = {ViewRef{RecordId::from_words(41, 41), box(600, 500)},
                        ViewRef{RecordId::from_words(42, 42), box(0, 200)},
                        ViewRef{RecordId::from_words(43, 43), box(200, 200)}};
    }
    h.press(at(10, 210));
    h.move_to(at(60, 260));
    h.move_to(at(110, 310));
    ASSERT_EQ(c.note ? view.notes[1].rect : view.view_refs[1].rect, box(100, 300));
    c.change(h);
    h.move_to(at(210, 410));
    h.move_to(at(310, 510));
    h.release();
    std::vector<Rect> rects;
    for (const Note& n : view.notes) rects.push_back(n.rect);
    for (const ViewRef& r : view.view_refs) rects.push_back(r.rect);
    EXPECT_EQ(rects, c.left);
  }
}

TEST_F(PointerTest, PanAndPlacingToolsLeaveNodesAloneAndConnectorToolsDrawFromThem) {
  canvas.state.tool = Tool::pan();
  canvas.click(at(10, 10));
  EXPECT_FALSE(canvas.state.selection);

  canvas.state.tool = Tool::place_element(ElementType::Goal);
  canvas.drag(at(10, 10), at(100, 100));
  EXPECT_FALSE(canvas.state.selection);
  EXPECT_EQ(canvas.rect_of(a), box(0, 0));

  canvas.state.tool = Tool::auto_relationship();
  canvas.press(at(10, 10));
  canvas.move_to(at(100, 100));
  EXPECT_EQ(canvas.state.connect_source, a);
  EXPECT_EQ(canvas.rect_of(a), box(0, 0));
  canvas.release();
}

// A drag frame moves only the item whose own drag set the origin: a connector drag turned
// into a Select drag by Escape does not move its node to a stale origin.
TEST_F(PointerTest, DragFramesActOnlyForTheItemWhoseDragStarted) {
  canvas.state.drag_origin = box(500, 500);  // left by an earlier drag
  canvas.state.tool = Tool::auto_relationship();
  canvas.press(at(10, 10));
  canvas.move_to(at(30, 30));
  canvas.tap(Key::Escape);
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::Select));
  canvas.move_to(at(60, 60));
  canvas.release();
  EXPECT_EQ(canvas.rect_of(a), box(0, 0));
  EXPECT_FALSE(canvas.fixture.node_of(a).parent);
}

TEST_F(PointerTest, AnInstalledDocumentDropsThePressUnderWay) {
  canvas.press(at(10, 10));
  canvas.move_to(at(40, 40));
  canvas.state.arbiter.forget_press();
  canvas.state.drag_item.reset();
  canvas.move_to(at(100, 100));
  canvas.release();
  EXPECT_EQ(canvas.rect_of(a), box(40, 40));  // moved until the press was dropped, then no more
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

Point midpoint_of_first_segment(const Document& document, const Diagram& view, const RecordId& relationship) {
  const std::optional<ConnectionRoute> route = connection_route_points(document, view, relationship);
  if (!route || route->points.size() < 2) return {};
  return {(route->points[0].x + route->points[1].x) / 2, (route->points[0].y + route->points[1].y) / 2};
}

// In a BPMN view every sequence flow lies in a lane of a pool: a click on it selects it; the
// line of a nesting is never hit.
TEST(BpmnPointer, AFlowInALaneIsSelectedByAClick) {
  CanvasHarness canvas(Notation::Bpmn);
  auto& f = canvas.fixture;
  const auto shaped = [&](const RecordId& id, BpmnShape shape) { f.node_of(id).bpmn = shape; };
  const RecordId pool = f.node(ElementType::BusinessActor, "Deelnemer", box(0, 0, 640, 220));
  const RecordId lane = f.node(ElementType::Role, "Rol", box(40, 0, 600, 110), pool);
  const RecordId first = f.node(ElementType::Process, "Eerst", box(100, 20, 120, 70), lane);
  const RecordId then = f.node(ElementType::Process, "Dan", box(400, 20, 120, 70), lane);
  shaped(pool, BpmnShape::Pool);
  shaped(lane, BpmnShape::Lane);
  shaped(first, BpmnShape::Task);
  shaped(then, BpmnShape::Task);
  const RecordId flow = f.connect(RelationshipType::Triggering, first, then, Routing::Orthogonal);
  const RecordId assigned = f.connect(RelationshipType::Assignment, lane, then, Routing::Orthogonal);
  f.node_of(then).nesting = assigned;
  canvas.frames(2);  // the layout pass has its say first

  const Point on_flow = midpoint_of_first_segment(f.document, f.view(), flow);
  canvas.click(CanvasHarness::at(on_flow.x, on_flow.y));
  EXPECT_EQ(canvas.state.selection, Selection::connection(flow));
  const Point on_nesting = midpoint_of_first_segment(f.document, f.view(), assigned);
  canvas.click(CanvasHarness::at(on_nesting.x, on_nesting.y));
  ASSERT_TRUE(canvas.state.selection);
  EXPECT_FALSE(canvas.state.selection->is_connection(assigned));
}

// A node's own connections take a click on it only outside its outline: at zoom 0.25 an
// event of 40 by 40 is 10 points wide, and its flows start within pick distance of most of it.
TEST(BpmnPointer, ASmallNodeIsClickedThroughItsOwnConnections) {
  CanvasHarness canvas(Notation::Bpmn);
  auto& f = canvas.fixture;
  const RecordId event = f.node(ElementType::Event, "", box(0, 0, 40, 40));
  const RecordId right = f.node(ElementType::Process, "Rechts", box(200, -15, 120, 70));
  const RecordId below = f.node(ElementType::Process, "Onder", box(-40, 200, 120, 70));
  f.node_of(event).bpmn = BpmnShape::StartEvent;
  f.node_of(right).bpmn = BpmnShape::Task;
  f.node_of(below).bpmn = BpmnShape::Task;
  const RecordId across = f.connect(RelationshipType::Triggering, event, right);  // from (40, 20)
  f.connect(RelationshipType::Triggering, event, below);                          // from (20, 40)
  canvas.state.zoom = 0.25f;
  canvas.frames(2);
  // Model point p lies at (148, 98) + p / 4.
  const auto zoomed = [](float x, float y) { return ImVec2(148 + x / 4, 98 + y / 4); };
  const ImVec2 away = zoomed(1200, 1200);  // between the clicks, so that no two make a double click
  for (const Point inside : {Point{20, 20}, Point{28, 24}, Point{24, 32}}) {
    canvas.click(away);
    canvas.click(zoomed(inside.x, inside.y));
    EXPECT_EQ(canvas.state.selection, Selection::node(event)) << inside.x << ", " << inside.y;
  }
  // In the event's rectangle but outside its circle, near the flow's start: the flow.
  canvas.click(away);
  canvas.click(zoomed(36, 4));
  EXPECT_EQ(canvas.state.selection, Selection::connection(across));
}

// The nodes of one release are nested one after the other: a container that grew around the
// first already holds the second's centre.
TEST(ReparentReleasedNodes, LaterNodesSeeTheContainersGrownForEarlierOnes) {
  paint_test::ViewFixture f;
  const RecordId group = f.node(ElementType::Grouping, "G", canvas_test::box(0, 0, 200, 200));
  const RecordId x = f.node(ElementType::BusinessActor, "X", canvas_test::box(150, 50));
  const RecordId y = f.node(ElementType::BusinessActor, "Y", canvas_test::box(150, 130));
  InputFrame input;
  testing::RecordingViewport viewport;
  testing::RecordingClipboard clipboard;
  UiFrame ui{.input = input, .viewport = viewport, .clipboard = clipboard};
  CanvasState state;
  state.selected_nodes = {x, y};
  CanvasFrame frame(ui, f.document, 0, ViewTransform{}, std::nullopt, {});
  reparent_released_nodes(state, frame, x, Point{190, 80});
  EXPECT_EQ(f.node_of(x).parent, group);
  EXPECT_EQ(f.node_of(y).parent, group);  // its centre (220, 160) lies in the grown group
  // X and Y lie off the model file's grid, which gives them back at x 160 (and Y at y 140): the
  // group holds them with the margin also so.
  EXPECT_EQ(f.node_of(group).rect, (Rect{{0, 0}, {310, 210}}));
}

}  // namespace
}  // namespace korvane
