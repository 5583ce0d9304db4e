/*
 * Drives the canvas through a headless ImGui display and checks what one or more frames leave in
 * its state and its display list. The fixture owns the document, the canvas state and the view
 * index. A test changes these or queues pointer input, calls frame(), and then reads the pan, the
 * zoom, the canvas rectangle or the painted shapes. Input takes effect only in the frame run after
 * it, so the order of the calls matters. The last test needs no display and calls a plain function
 * on the same two-view document.
 */
#include "canvas/canvas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <variant>

#include "canvas/canvas_frame.hpp"
#include "canvas/view_math.hpp"
#include "model/document.hpp"
#include "paint/view_fixture.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// The same number gives an equal id on each call, so tests can name a record without keeping it.
// Elements use 1 to 3 and relationships use 10 and 11.
RecordId id_of(std::uint64_t n) { return RecordId::from_words(0xca9, n); }

// A document of two views: the first shows two connected elements, the second one
// connection of its own.
Document two_views() {
  Document doc;
  for (std::uint64_t i = 1; i <= 3; ++i) {
    Element e;
    e.id = id_of(i);
    e.kind = i == 1 ? ElementType::BusinessActor : ElementType::Process;
    e.name = "Element " + std::to_string(i);
    doc.model.elements.push_back(e);
  }
  Relationship r;
  r.id = id_of(10);
  r.kind = RelationshipType::Assignment;
  r.source = id_of(1);
  r.target = id_of(2);
  doc.model.relationships.push_back(r);
  // push_back stored a copy, so the same variable is reused: the kind and the source, element 1,
  // carry over and only the id and the target change.
  r.id = id_of(11);
  r.target = id_of(3);
  doc.model.relationships.push_back(r);

  Diagram first("Eerste");
  first.nodes.push_back(Node{id_of(1), {{0, 0}, {140, 60}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  first.nodes.push_back(
      Node{id_of(2), {{240, 100}, {380, 160}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  first.connections.push_back(Connection{id_of(10), Routing::Straight, {}});
  doc.diagrams.push_back(std::move(first));

  Diagram second("Tweede");
  second.nodes.push_back(Node{id_of(1), {{0, 0}, {140, 60}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  second.nodes.push_back(Node{id_of(3), {{0, 200}, {140, 260}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  second.connections.push_back(Connection{id_of(11), Routing::Straight, {}});
  second.connections.push_back(Connection{id_of(11), Routing::Straight, {}});  // repeats are kept
  doc.diagrams.push_back(std::move(second));
  return doc;
}

// Without a title bar the content region begins right after the window padding, and the rectangles
// expected below count on that. NoScrollWithMouse keeps the window itself from using up the wheel.
constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;

// The canvas in an 800 × 600 window at (100, 50) of a 1200 × 800 display.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : document(two_views()) {}

  // Runs one frame; `before` draws into the window ahead of the canvas.
  void frame(const std::function<void()>& before = {}) {
    ui.frame([&](UiFrame& f) {
      // ImGui applies the position and size to the next Begin, so both calls must come before it.
      // They are repeated each frame, which keeps the window in place whatever a test does.
      ImGui::SetNextWindowPos(ImVec2(100, 50));
      ImGui::SetNextWindowSize(ImVec2(800, 600));
      ImGui::Begin("canvasproef", nullptr, kWindowFlags);
      if (before) before();
      show_canvas(state, f, document, view);
      ImGui::End();
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Two frames to settle, with the pointer at `p`.
  void hover(ImVec2 p) {
    // ImGui works out the hovered window from the windows of the frame before, so a single frame
    // would not be enough when the window has just appeared.
    ui.move_mouse(p);
    frames(2);
  }
  // Uses the pan and zoom as they stand now, so the result changes once a frame has handled the
  // wheel. Take the "before" value ahead of that frame.
  Point model_under(ImVec2 p) const { return to_model({p.x, p.y}, state.view_transform()); }

  testing::HeadlessUi ui;
  Document document;
  CanvasState state;
  std::size_t view = 0;
};

TEST_F(CanvasTest, AreaIsTheWindowsContentRegion) {
  frames(2);
  // Window padding 8 on every side.
  EXPECT_EQ(state.canvas_rect, (ScreenRect{{108, 58}, {892, 642}}));
  const ViewTransform t = state.view_transform();
  EXPECT_EQ(t.scale, 1.0f);
  // The canvas corner plus the initial pan of (40, 40): 108 + 40 = 148 and 58 + 40 = 98.
  EXPECT_EQ(t.offset, (Vec2{148, 98}));
}

TEST_F(CanvasTest, WheelPansOnlyOverTheCanvas) {
  hover(ImVec2(400, 300));
  ui.wheel(-1.0f);
  frame();
  EXPECT_EQ(state.pan, (Vec2{40, 40 - kScrollPointsPerNotch}));
  // The second argument is the horizontal wheel. Two notches add to pan.x, while pan.y keeps what
  // the first wheel step gave it.
  ui.wheel(0.0f, 2.0f);
  frame();
  EXPECT_EQ(state.pan, (Vec2{40 + 2 * kScrollPointsPerNotch, 40 - kScrollPointsPerNotch}));
  EXPECT_EQ(state.zoom, 1.0f);

  const Vec2 pan = state.pan;
  // The window spans 100 to 900 by 50 to 650, so this point is off the window yet still on the
  // 1200 × 800 display.
  hover(ImVec2(1000, 700));  // outside the window
  ui.wheel(-3.0f);
  frame();
  EXPECT_EQ(state.pan, pan);
}

TEST_F(CanvasTest, CtrlWheelZoomsAboutThePointerWithoutPanning) {
  const ImVec2 pointer(431, 377);
  hover(pointer);
  // Kept from before any zooming and compared after all three wheel steps, so drift that builds up
  // from step to step would show too.
  const Point before = model_under(pointer);
  // Ctrl is set once and stays down for the later wheel steps as well.
  ui.set_modifiers(true, false);
  ui.wheel(1.0f);
  frame();
  EXPECT_FLOAT_EQ(state.zoom, kZoomFactorPerNotch);
  Point after = model_under(pointer);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);

  // Far beyond the limits: the zoom stops there and the point stays put.
  ui.wheel(40.0f);
  frame();
  EXPECT_EQ(state.zoom, kMaxZoom);
  after = model_under(pointer);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);

  ui.wheel(-80.0f);
  frame();
  EXPECT_EQ(state.zoom, kMinZoom);
  after = model_under(pointer);
  // At the smallest zoom one screen point covers more model units, so the same rounding error
  // comes out larger; hence the wider tolerance.
  EXPECT_NEAR(after.x, before.x, 1e-2f);
  EXPECT_NEAR(after.y, before.y, 1e-2f);
}

TEST_F(CanvasTest, PanToolDragsTheView) {
  hover(ImVec2(400, 300));
  state.tool = Tool::pan();
  ui.mouse_down();
  frame();
  ui.move_mouse(ImVec2(410, 305));
  frame();
  ui.move_mouse(ImVec2(420, 310));
  frame();
  ui.mouse_up();
  frame();
  // The pointer went from (400, 300) to (420, 310) in two moves, so the pan grew by (20, 10) from
  // (40, 40).
  EXPECT_EQ(state.pan, (Vec2{60, 50}));

  // With the Select tool the same drag leaves the view where it is.
  state.tool = Tool::select();
  ui.mouse_down();
  frame();
  ui.move_mouse(ImVec2(450, 330));
  frame();
  ui.mouse_up();
  frame();
  EXPECT_EQ(state.pan, (Vec2{60, 50}));
}

TEST_F(CanvasTest, EmptyAreaIsSkipped) {
  // No height left, then no width left: the canvas places no item and paints nothing.
  frame([] { ImGui::Dummy(ImVec2(10, 2000)); });
  // The dummy takes the full width, and SameLine with no spacing leaves the cursor at the right
  // edge, so no width remains while there is still height.
  frame([] {
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, 10));
    ImGui::SameLine(0, 0);
  });
  EXPECT_EQ(state.canvas_rect, ScreenRect::empty());
  EXPECT_TRUE(state.scratch.list.empty());
}

TEST_F(CanvasTest, ViewIndexPastTheEndIsHarmless) {
  // The document has two views, so the valid indices are 0 and 1.
  view = 7;
  state.selection = Selection::node(id_of(1));
  // Copied after the view and selection are set, so the comparison sees only what the frames
  // change. The wheel step matters: over a valid view it would have moved the pan.
  const CanvasState before = state;
  const Document unchanged = document;
  hover(ImVec2(400, 300));
  ui.wheel(-1.0f);
  frame();
  EXPECT_TRUE(state == before);
  EXPECT_TRUE(document == unchanged);
  EXPECT_TRUE(state.scratch.list.empty());
}

TEST_F(CanvasTest, PaintsTheViewClippedToTheCanvas) {
  state.selection = Selection::node(id_of(2));
  frames(2);
  // A reference to the canvas's own list, so it shows the shapes of the latest frame.
  const DisplayList& list = state.scratch.list;
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.tag_of(0).kind, ItemKind::Canvas);  // the background comes first
  const auto* background = std::get_if<RectShape>(&list[0]);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->rect, state.canvas_rect);

  // Both nodes and the connection, at their places on screen.
  for (std::uint64_t element : {1u, 2u}) {
    EXPECT_FALSE(list.shapes_of(ItemTag::node(id_of(element))).empty()) << element;
  }
  EXPECT_FALSE(list.shapes_of(ItemTag::connection(id_of(10))).empty());
  const auto first = list.shapes_of(ItemTag::node(id_of(1)));
  const auto* box = std::get_if<RectShape>(&list[first.front()]);
  ASSERT_NE(box, nullptr);
  // Element 1 sits at the model origin, so at zoom 1 its corner lands exactly on the view offset.
  EXPECT_EQ(box->rect.min, (Vec2{148, 98}));
  EXPECT_EQ(box->rect.max, (Vec2{148 + 140, 98 + 60}));

  // The draw list got the shapes under the canvas's clip rectangle.
  const ImDrawData* data = ui.draw_data();
  ASSERT_NE(data, nullptr);
  bool clipped_to_canvas = false;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
      // ImGui keeps a clip rectangle as left, top, right, bottom in x, y, z, w. Commands without
      // elements draw nothing and do not count as proof.
      if (cmd.ElemCount > 0 && cmd.ClipRect.x == 108 && cmd.ClipRect.y == 58 && cmd.ClipRect.z == 892 &&
          cmd.ClipRect.w == 642)
        clipped_to_canvas = true;
    }
  }
  EXPECT_TRUE(clipped_to_canvas);
}

TEST_F(CanvasTest, TheHighlightListFollowsItsChanges) {
  // The canvas hands the painter a sorted copy of the list, made again when the list changes.
  const DisplayList& list = state.scratch.list;
  // Given with the higher number first, so the list does not depend on the caller's order.
  state.highlight = std::vector<RecordId>{id_of(2), id_of(1)};
  frames(2);
  EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(1))), 255);
  EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(2))), 255);
  state.highlight = std::vector<RecordId>{id_of(2)};
  frame();
  // Element 1 has left the list and is faded to alpha 64, while a listed element keeps 255.
  EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(1))), 64);
  EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(2))), 255);
  // With no list set nothing is faded, so element 1 returns to full alpha.
  state.highlight.reset();
  frame();
  EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(1))), 255);
}

// While the list stays the same (given as it is, or by the search with its version), the ids
// kept for the painter follow the view's changes that bring a listed element in sight: a node
// given a listed element in its place, a connection given a relationship between listed ends;
// a node that moves changes nothing.
TEST_F(CanvasTest, TheHighlightFollowsTheViewUnderAnUnchangedList) {
  const DisplayList& list = state.scratch.list;
  for (const std::uint64_t version : {std::uint64_t{0}, std::uint64_t{7}}) {
    // Each pass edits the nodes and connections below, so it must start from a fresh document.
    document = two_views();
    state.highlight = std::vector<RecordId>{id_of(3), id_of(1)};  // 3 is not in the first view
    state.highlight_version = version;
    frames(2);
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(1))), 255);
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(2))), 64);
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::connection(id_of(10))), 64);  // 1 to 2

    // Only the left edge moves. Node 2 still shows an unlisted element and must stay faded.
    document.diagrams[0].nodes[1].rect.min.x += 20;
    frame();
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(2))), 64);

    document.diagrams[0].nodes[1].element = id_of(3);
    frame();
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::node(id_of(3))), 255) << version;

    document.diagrams[0].connections[0].relationship = id_of(11);  // 1 to 3
    frame();
    EXPECT_EQ(paint_test::max_alpha(list, ItemTag::connection(id_of(11))), 255) << version;
  }
}

TEST_F(CanvasTest, GridFollowsSnappingAndZoom) {
  struct Case {
    bool snap;
    float zoom;
    bool grid;
  };
  // The grid needs snapping on and enough room between lines: at zoom 0.4 they are 8 points apart
  // and are drawn, at 0.3 they would be 6 apart and are left out.
  const Case cases[] = {{true, 1.0f, true}, {true, 0.4f, true}, {true, 0.3f, false}, {false, 1.0f, false}};
  for (const Case& c : cases) {
    state.snap_to_grid = c.snap;
    state.zoom = c.zoom;
    state.pan = {-13.0f, 7.5f};
    frames(2);
    const DisplayList& list = state.scratch.list;
    int lines = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto* line = std::get_if<LineShape>(&list[i]);
      // Other items can put lines in the list too; the Canvas tag picks out those of the grid.
      if (line == nullptr || list.tag_of(i).kind != ItemKind::Canvas) continue;
      ++lines;
      // Every line lies on the pixel that begins at a model multiple of 20.
      const bool vertical = line->from.x == line->to.x;
      // Lines run through the middle of a pixel, so half a point is taken off across the line to
      // get back to the pixel's edge.
      const Vec2 at = line->from - (vertical ? Vec2{0.5f, 0.0f} : Vec2{0.0f, 0.5f});
      const Point from = to_model(at, state.view_transform());
      const float along = vertical ? from.x : from.y;
      // std::remainder measures to the nearest multiple, so 19.99 gives -0.01 and passes; fmod
      // would give 19.99.
      EXPECT_NEAR(std::remainder(along, kGridSize), 0.0f, 1e-2f) << along;
    }
    if (c.grid) {
      // The canvas is 784 × 584 points. At zoom 1 that gives 39 + 29 = 68 lines, at 0.4 it gives
      // 98 + 73 = 171. The pan decides whether one more fits in each direction, hence the slack of
      // 2.
      const int expected = static_cast<int>(784 / (20 * c.zoom)) + static_cast<int>(584 / (20 * c.zoom));
      EXPECT_NEAR(lines, expected, 2) << "zoom " << c.zoom;
    } else {
      EXPECT_EQ(lines, 0) << "zoom " << c.zoom << (c.snap ? " with" : " without") << " snapping";
    }
  }
}

TEST_F(CanvasTest, BulkModeEndsWithAToolThatIsNotBulkCapable) {
  const Tool tools[] = {
      Tool::select(),
      Tool::pan(),
      Tool::place_element(ElementType::Goal),
      Tool::place_existing(id_of(3)),
      Tool::draw_relationship(RelationshipType::access(AccessKind::Read)),
      Tool::auto_relationship(),
      Tool::place_bpmn(BpmnShape::Task),
      Tool::draw_bpmn_flow(BpmnConnectionKind::MessageFlow),
      Tool::place_erd(ErdNodeKind::Table),
      Tool::draw_erd_relation(ErdRelationKind::OneToMany),
      Tool::place_org_unit(OrgUnitKind::Function),
      Tool::draw_org_link(),
      Tool::place_dmn(DmnShape::InputData),
      Tool::draw_dmn_requirement(RequirementKind::KnowledgeRequirement),
  };
  for (std::size_t i = 0; i < std::size(tools); ++i) {
    // The checks below name tools by index, so the array must follow the order of the kind values.
    // A mismatch stops the test at once.
    ASSERT_EQ(static_cast<std::size_t>(tools[i].kind()), i);
    state.tool = tools[i];
    // Set again for each tool, since the frame for the previous one may have cleared it.
    state.bulk_mode = true;
    frame();
    // Index 3, placing an existing element, counts as placing but does not keep bulk mode; the
    // other placing tools do.
    const bool bulk_capable = i == 2 || i == 6 || i == 8 || i == 10 || i == 12;
    EXPECT_EQ(state.bulk_mode, bulk_capable) << "tool kind " << i;
    EXPECT_EQ(tools[i].is_connector(), i == 4 || i == 5 || i == 7 || i == 9 || i == 11 || i == 13) << i;
    EXPECT_EQ(tools[i].is_placing(), i == 2 || i == 3 || i == 6 || i == 8 || i == 10 || i == 12) << i;
  }
  // Tools of one kind still differ when they carry a different element type or relationship type.
  EXPECT_NE(Tool::place_element(ElementType::Goal), Tool::place_element(ElementType::Value));
  EXPECT_NE(Tool::draw_relationship(RelationshipType::association(true)),
            Tool::draw_relationship(RelationshipType::association(false)));
}

TEST(RelationshipsInOtherViews, SkipsTheShownViewAndKeepsRepeats) {
  const Document doc = two_views();
  EXPECT_EQ(relationships_in_other_views(doc.diagrams, 0), (std::vector<RecordId>{id_of(11), id_of(11)}));
  EXPECT_EQ(relationships_in_other_views(doc.diagrams, 1), (std::vector<RecordId>{id_of(10)}));
  // Index 5 matches no view, so none is skipped: one connection from the first and two from the
  // second.
  EXPECT_EQ(relationships_in_other_views(doc.diagrams, 5).size(), 3u);
}

}  // namespace
}  // namespace korvane
