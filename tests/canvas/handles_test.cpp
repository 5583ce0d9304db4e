#include "canvas/handles.hpp"

#include <gtest/gtest.h>

#include "canvas/canvas_harness.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using canvas_test::CanvasHarness;

ImVec2 at(float x, float y) { return CanvasHarness::at(x, y); }

TEST(ResizedRect, MovesTheEdgesOfTheCornerWithinTheMinimum) {
  const Rect r = box(100, 100, 140, 60);  // to (240, 160)
  struct Case {
    int corner;
    Point delta;
    bool snap;
    Rect expected;
  };
  const Case cases[] = {
      {3, {31, 12}, true, {{100, 100}, {280, 180}}},  // 271 → 280, 172 → 180
      {3, {31, 12}, false, {{100, 100}, {271, 172}}},
      {0, {200, 0}, true, {{200, 100}, {240, 160}}},  // 40 wide, the right edge kept
      {1, {-200, 0}, true, {{100, 100}, {140, 160}}},
      {2, {0, -100}, true, {{100, 100}, {240, 130}}},  // 30 high, the top kept
      {0, {-10.4f, -9.6f}, false, {{90, 90}, {240, 160}}},
      {1, {0, 100}, true, {{100, 130}, {240, 160}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resized_rect(r, c.corner, c.delta, c.snap, std::nullopt), c.expected) << "corner " << c.corner;
  }
  // Grown to hold what it must contain.
  const Rect content{{110, 110}, {200, 150}};
  EXPECT_EQ(resized_rect(r, 3, {-100, -50}, true, HeldContent{content, content}), (Rect{{100, 100}, {200, 150}}));
}

// A node grown around a node flush with the left edge it had at 0 (content from -10): dragged
// inwards past its content, an edge the content holds back goes outwards onto the model file's
// grid, where the file keeps it, and holds the content also as the file gives it back; an edge
// the content does not reach stays where the pointer put it.
TEST(ResizedRect, AnEdgeHeldBackByTheContentGoesOntoTheFilesGrid) {
  const Rect grown{{-20, 0}, {400, 300}};
  const Rect content{{-10, 90}, {150, 170}};
  EXPECT_EQ(resized_rect(grown, 0, {60, 40}, true, HeldContent{content, content}), (Rect{{-20, 40}, {400, 300}}));
  EXPECT_EQ(resized_rect(grown, 3, {-300, -200}, false, HeldContent{content, content}),
            (Rect{{-20, 0}, {150, 170}}));
  const Rect r = box(0, 0, 400, 300);
  // The content off the grid: on screen from 5, as the file gives it back from 10 (halves away
  // from zero); the left edge goes to 0, which holds both.
  const Rect off{{5, 95}, {147, 163}}, filed{{10, 90}, {150, 160}};
  EXPECT_EQ(resized_rect(r, 0, {47, 13}, false, HeldContent{off, filed}), (Rect{{0, 13}, {400, 300}}));
  // Left of and above the origin, with snapping off.
  const Rect left{{-413, -327}, {-253, -260}};
  EXPECT_EQ(resized_rect(box(-500, -400, 400, 300), 0, {150, 150}, false, HeldContent{left, left}),
            (Rect{{-420, -340}, {-100, -100}}));
}

TEST(SelectionHandles, OnlyForItemsThatExistAndRoutesMadeOfBendpoints) {
  paint_test::ViewFixture f;
  const RecordId p = f.node(ElementType::BusinessActor, "P", box(0, 0));
  const RecordId q = f.node(ElementType::BusinessActor, "Q", box(400, 0));
  const RecordId pq = f.connect(RelationshipType::Association, p, q, Routing::Manual);
  f.view().connection_mut(pq)->bendpoints = {{200, 200}, {300, 200}};
  CanvasState state;
  state.selection = Selection::connection(pq);
  SelectionHandles h = selection_handles(state, f.document, f.view());
  ASSERT_TRUE(h.route);
  EXPECT_EQ(h.route->points.size(), 4u);
  EXPECT_EQ(h.route->points[1], (Point{200, 200}));
  EXPECT_FALSE(h.corners);

  f.view().connection_mut(pq)->routing = Routing::Orthogonal;  // bendpoints kept, no handles
  EXPECT_FALSE(selection_handles(state, f.document, f.view()).route);
  EXPECT_EQ(f.view().connection(pq)->bendpoints.size(), 2u);

  state.selection = Selection::node(q);
  h = selection_handles(state, f.document, f.view());
  ASSERT_TRUE(h.corners);
  EXPECT_EQ(h.corners->rect, box(400, 0));
  state.selection = Selection::node(RecordId::from_words(3, 3));
  EXPECT_FALSE(selection_handles(state, f.document, f.view()).corners);
  state.selection = Selection::note(0);
  EXPECT_FALSE(selection_handles(state, f.document, f.view()).corners);
  f.view().notes.push_back(Note{box(0, 300), "n"});
  EXPECT_EQ(selection_handles(state, f.document, f.view()).corners->key(2), HitKey::note_corner(0, 2));

  // An organigram link's route is a tree route: no bendpoint handles, whatever its routing.
  paint_test::ViewFixture org(Notation::Organigram);
  const RecordId top = org.node(ElementType::BusinessActor, "Directie", box(0, 0));
  const RecordId unit = org.node(ElementType::BusinessActor, "Afdeling", box(0, 200));
  const RecordId link = org.connect(RelationshipType::Composition, top, unit, Routing::Manual);
  org.view().connection_mut(link)->bendpoints = {{10, 10}};
  state.selection = Selection::connection(link);
  EXPECT_FALSE(selection_handles(state, org.document, org.view()).route);
}

// A route that doubles back over itself gets one mark on each pixel it has a mark on, and none
// out of sight: a route of a million bends on a few grid points paints a few marks.
TEST(PaintHandles, OneMarkToAPixelAndNoneOutOfSight) {
  SelectionHandles handles;
  handles.route = SelectionHandles::Route{RecordId::from_words(1, 1), {}};
  std::vector<Point>& points = handles.route->points;
  points.push_back({0, 0});
  for (int i = 0; i < 10'000; ++i) points.push_back(i % 2 == 0 ? Point{100, 100} : Point{200, 100});
  points.push_back({5'000, 100});  // its last segment reaches out of sight
  points.push_back({5'100, 100});
  const auto circles = [](const DisplayList& list) {
    std::vector<Vec2> at;
    for (const Shape& shape : list.shapes()) {
      if (const auto* circle = std::get_if<CircleShape>(&shape)) at.push_back(circle->centre);
    }
    return at;
  };
  DisplayList list;
  Painter painter(list, ScreenRect{{0, 0}, {1000, 800}});
  paint_handles(painter, handles, ViewTransform{1.0f, {10, 10}}, kWhite);
  // Segment marks at (60, 60), (160, 110), (2610, 110) and (5060, 110), off screen;
  // bendpoint marks at (110, 110) and (210, 110), and (5010, 110) off screen.
  const std::vector<Vec2> expected = {{60, 60}, {160, 110}, {110, 110}, {210, 110}};
  ASSERT_EQ(circles(list).size(), expected.size());
  EXPECT_EQ(circles(list), expected);

  // Marks on distinct pixels are all painted, however near.
  points = {{0, 0}, {10, 10}, {11, 10}, {12, 10}, {20, 20}};
  list.clear();
  paint_handles(painter, handles, ViewTransform{1.0f, {10, 10}}, kWhite);
  EXPECT_EQ(circles(list).size(), 4u + 3u);
}

struct HandleTest : ::testing::Test {
  HandleTest() {
    auto& f = canvas.fixture;
    outer = f.node(ElementType::Grouping, "Buiten", box(0, 0, 600, 400));
    group = f.node(ElementType::Grouping, "Groep", box(100, 100, 300, 200), outer);
    inner = f.node(ElementType::BusinessActor, "Binnen", box(120, 120), group);
    lone = f.node(ElementType::BusinessActor, "Los", box(0, 460));
  }
  CanvasHarness canvas;
  RecordId outer, group, inner, lone;
};

TEST_F(HandleTest, TopLeftCornerDraggedPastTheRightEdgeLeavesTheMinimumWidth) {
  canvas.state.selection = Selection::node(lone);
  canvas.drag(at(0, 460), at(200, 460));
  EXPECT_EQ(canvas.rect_of(lone), (Rect{{100, 460}, {140, 520}}));
  EXPECT_EQ(canvas.state.selection, Selection::node(lone));
}

TEST_F(HandleTest, AContainerStopsAtItsContentAndItsOwnContainerGrows) {
  canvas.state.selection = Selection::node(group);
  canvas.drag(at(400, 300), at(150, 150));  // far inwards
  // The nested node with a margin of 10: (110, 110) to (270, 190).
  EXPECT_EQ(canvas.rect_of(group), (Rect{{100, 100}, {270, 190}}));
  canvas.drag(at(270, 190), at(640, 380));  // past the outer group's right edge
  EXPECT_EQ(canvas.rect_of(group), (Rect{{100, 100}, {640, 380}}));
  EXPECT_EQ(canvas.rect_of(outer), (Rect{{0, 0}, {650, 400}}));
}

TEST_F(HandleTest, CornersSnapToTheGridOrToWholeUnits) {
  canvas.state.selection = Selection::node(lone);
  canvas.drag(at(140, 520), at(140 + 27, 520 + 9));
  EXPECT_EQ(canvas.rect_of(lone), (Rect{{0, 460}, {160, 520}}));
  canvas.state.snap_to_grid = false;
  canvas.drag(at(160, 520), at(160 + 27, 520 + 9));
  EXPECT_EQ(canvas.rect_of(lone), (Rect{{0, 460}, {187, 529}}));
}

TEST_F(HandleTest, ViewReferenceCornersResizeIt) {
  canvas.view().view_refs.push_back(ViewRef{canvas.view().id, box(400, 460)});
  canvas.state.selection = Selection::view_ref(0);
  canvas.drag(at(540, 520), at(600, 540));
  EXPECT_EQ(canvas.view().view_refs[0].rect, (Rect{{400, 460}, {600, 540}}));
}

TEST_F(HandleTest, ASegmentDragMakesABendpointThatFollowsAndADoubleClickRemovesIt) {
  auto& f = canvas.fixture;
  const RecordId p = f.node(ElementType::BusinessActor, "P", box(0, 520, 20, 20));
  const RecordId q = f.node(ElementType::BusinessActor, "Q", box(400, 520, 20, 20));
  const RecordId pq = f.connect(RelationshipType::Association, p, q, Routing::Manual);
  canvas.state.selection = Selection::connection(pq);
  // The one segment runs from (20, 530) to (400, 530); its handle sits at (210, 530).
  canvas.press(at(210, 530));
  canvas.move_to(at(230, 500));
  EXPECT_EQ(canvas.view().connection(pq)->bendpoints, (std::vector<Point>{{240, 500}}));
  EXPECT_EQ(canvas.state.dragged_bendpoint, 0u);
  canvas.move_to(at(251, 461));
  EXPECT_EQ(canvas.view().connection(pq)->bendpoints, (std::vector<Point>{{260, 460}}));
  canvas.release();
  EXPECT_FALSE(canvas.state.dragged_bendpoint);
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));

  // The bendpoint is drawn as a filled circle on it; both segments have hollow ones.
  int filled = 0, hollow = 0;
  const DisplayList& list = canvas.state.scratch.list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (const auto* c = std::get_if<CircleShape>(&list[i])) {
      if (c->radius == 4.8f && c->centre == (Vec2{148 + 260, 98 + 460})) ++filled;
      if (c->radius == 3.2f) ++hollow;
    }
  }
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(hollow, 2);

  canvas.double_click(at(260, 460));
  EXPECT_TRUE(canvas.view().connection(pq)->bendpoints.empty());
  EXPECT_EQ(canvas.state.selection, Selection::connection(pq));
}

TEST_F(HandleTest, HandlesLieOnTopOfNodesWhateverTheTool) {
  canvas.state.selection = Selection::node(inner);
  canvas.state.tool = Tool::pan();
  canvas.drag(at(260, 180), at(300, 200));  // the bottom-right corner, over the group
  EXPECT_EQ(canvas.rect_of(inner), (Rect{{120, 120}, {300, 200}}));
  EXPECT_EQ(canvas.state.pan, (Vec2{40, 40}));  // the view did not pan
}

}  // namespace
}  // namespace korvane
