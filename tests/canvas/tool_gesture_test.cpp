// Whole gestures on the canvas, frame by frame: placing with a tool and naming the element in
// the editor that opens, bulk mode, merging through the suggestions, connector drags with
// their preview, the relationship choice popup, drops from the panels and the context menus.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "canvas/canvas_harness.hpp"
#include "canvas/context_menus.hpp"
#include "canvas/drag_payloads.hpp"
#include "canvas/tools.hpp"
#include "model/model_ops.hpp"
#include "paint/element_colours.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using canvas_test::CanvasHarness;

ImVec2 at(float x, float y) { return CanvasHarness::at(x, y); }

// The colours of the dashed lines the last frame painted.
std::vector<Rgba> dashed_colours(const CanvasState& state) {
  std::vector<Rgba> colours;
  for (const Shape& s : state.scratch.list.shapes()) {
    if (const auto* d = std::get_if<DashedPathShape>(&s)) colours.push_back(d->stroke.colour);
  }
  return colours;
}

// Looks for the exact colour among the lines; one match is enough.
bool painted(const std::vector<Rgba>& colours, Rgba colour) {
  return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

// Follows one placement to its end: the click makes the element, gives the tool back to Select and
// opens the name editor, and Enter closes that editor with the typed name.
TEST(ToolGesture, PlaceTypeAName_Enter) {
  CanvasHarness canvas;
  canvas.state.tool = Tool::place_element(ElementType::BusinessActor);
  canvas.click(at(200, 200));
  ASSERT_EQ(canvas.fixture.document.model.elements.size(), 1u);
  // The id is kept because the element is looked up again after the editor has changed it.
  const RecordId placed = canvas.fixture.document.model.elements[0].id;
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::Select));
  ASSERT_TRUE(canvas.state.rename);
  canvas.frames(3);
  ASSERT_TRUE(canvas.state.rename) << "the placing click does not close the editor";
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  canvas.ui.type_text("Klant");  // the selected default name is replaced
  // A frame of its own lets the editor take in the typed characters before Enter arrives.
  canvas.frame();
  canvas.tap(Key::Enter);
  EXPECT_FALSE(canvas.state.rename);
  EXPECT_EQ(canvas.fixture.document.model.element(placed)->name, "Klant");
  EXPECT_EQ(canvas.state.selection, Selection::node(placed));
  // The box is centred on the click and then put on the grid: a corner 70 left of and 30 above
  // (200, 200) would be (130, 170), which snaps to (140, 180).
  EXPECT_EQ(canvas.rect_of(placed), box(140, 180));
}

// In bulk mode the tool stays active and each click both closes the open editor and places the
// next element. The first editor is left untouched, the second gets text and the third is
// cancelled, which gives the three names checked at the end.
TEST(ToolGesture, BulkModeKeepsEveryElementWithItsDefaultName) {
  CanvasHarness canvas;
  canvas.state.tool = Tool::place_element(ElementType::BusinessActor);
  canvas.state.bulk_mode = true;
  canvas.click(at(100, 100));
  canvas.frames(3);
  canvas.click(at(400, 100));
  canvas.frames(3);
  // The text goes to the editor of the second element, the one open now, so it is elements[1] that
  // gets this name.
  canvas.ui.type_text("Derde");
  canvas.click(at(100, 400));  // commits the typed name before placing the third
  canvas.frames(3);
  canvas.tap(Key::Escape);  // cancels the last editor
  const auto& elements = canvas.fixture.document.model.elements;
  ASSERT_EQ(elements.size(), 3u);
  // The untouched editor was closed by the next click, and the default name stayed.
  EXPECT_EQ(elements[0].name, "Business Actor");
  EXPECT_EQ(elements[1].name, "Derde");
  // Escape ends the naming only; the element placed by the click remains.
  EXPECT_EQ(elements[2].name, "Business Actor");
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::PlaceElement));
  EXPECT_FALSE(canvas.state.rename);
}

// Merging replaces the edited element by the suggested one: the edited element leaves the model,
// its relationship moves to the survivor and the selection follows.
TEST(ToolGesture, ArrowDownAndEnterMergeIntoTheSuggestion) {
  CanvasHarness canvas;
  auto& f = canvas.fixture;
  // Both this name and "Klant" begin with the typed "kl". It is added first, yet the checks below
  // expect "Klant" as the first suggestion, so the list does not simply follow the order of the
  // model.
  const RecordId service = f.node(ElementType::BusinessActor, "Klantenservice", box(400, 0));
  const RecordId klant = f.node(ElementType::BusinessActor, "Klant", box(400, 200));
  const RecordId other = f.node(ElementType::BusinessActor, "Leverancier", box(0, 300));
  const RecordId role = f.node(ElementType::Role, "Beheerder", box(0, 0));
  // Gives the element that will disappear a relationship, so that the test can see its source
  // move.
  f.connect(RelationshipType::Assignment, other, role);
  canvas.state.selection = Selection::node(other);
  canvas.frames(2);
  canvas.tap(Key::F2);
  canvas.frames(2);
  canvas.ui.type_text("kl");
  canvas.frame();
  canvas.tap(Key::Down);
  ASSERT_TRUE(canvas.state.rename);
  EXPECT_EQ(canvas.state.rename->highlighted, 0u);
  canvas.tap(Key::Down);
  // The highlight goes from 0 to 1 and back to 0, so Enter takes the first suggestion.
  canvas.tap(Key::Up);
  canvas.tap(Key::Enter);
  EXPECT_FALSE(canvas.state.rename);
  EXPECT_EQ(f.document.model.element(other), nullptr);
  EXPECT_EQ(canvas.state.selection, Selection::node(klant));
  EXPECT_EQ(canvas.state.status, "Samengevoegd met het bestaande element \"Klant\"");
  ASSERT_EQ(f.document.model.relationships.size(), 1u);
  // The relationship is kept and now starts at the surviving element instead of being dropped with
  // the old one.
  EXPECT_EQ(f.document.model.relationships[0].source, klant);
  (void)service;
}

// Enter without a highlighted suggestion keeps the text as typed, even while a longer name is on
// offer. A press outside commits too, and text that equals the name of another element then
// merges.
TEST(ToolGesture, APressOutsideCommitsAndUpFromTheFirstSuggestionCommitsTheText) {
  CanvasHarness canvas;
  auto& f = canvas.fixture;
  f.node(ElementType::BusinessActor, "Klant", box(400, 200));
  const RecordId edited = f.node(ElementType::BusinessActor, "Oud", box(0, 0));
  canvas.state.selection = Selection::node(edited);
  canvas.frames(2);
  canvas.tap(Key::F2);
  canvas.frames(2);
  canvas.ui.type_text("Klan");
  canvas.frame();
  canvas.tap(Key::Down);
  canvas.tap(Key::Up);  // from the first suggestion: no highlight
  // The highlight is optional: empty means that Enter commits the text, and a value is the index
  // of the suggestion it would take.
  EXPECT_FALSE(canvas.state.rename->highlighted);
  canvas.tap(Key::Enter);
  EXPECT_EQ(f.document.model.element(edited)->name, "Klan");

  canvas.double_click(at(10, 10));
  ASSERT_TRUE(canvas.state.rename);
  // F2 selected the whole name, so typing replaced it. A double click leaves it unselected, so the
  // next letter is added to "Klan".
  EXPECT_FALSE(canvas.state.rename->select_text);
  canvas.frames(3);
  canvas.ui.type_text("t");  // the caret sits at the end: "Klant"
  canvas.frame();
  // An empty spot of the canvas, away from both nodes, so the press does nothing but close the
  // editor.
  canvas.click(at(700, 500));
  EXPECT_FALSE(canvas.state.rename);
  EXPECT_EQ(f.document.model.element(edited), nullptr) << "confirmed as the name of another element: merged";
}

// The vertices the suggestion list of the open name editor drew in the last frame.
int suggestion_list_vertices() {
  // The public interface of the toolkit gives no list of windows, so this goes through its
  // internal context.
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    // Only the start of the name is compared, because the toolkit appends an id to the name of a
    // child window.
    if (window->WasActive && std::string_view(window->Name).starts_with("naam-bewerken/samenvoegen")) {
      return window->DrawList->VtxBuffer.Size;
    }
  }
  // No open list. The test below fails on this value for either name: the first count must be
  // positive, and the second would make the difference negative.
  return -1;
}

TEST(ToolGesture, MergeSuggestionsShowNamesWithHashesWhole) {
  // Each shown glyph is one quad of four vertices: "Klant##zaak" shows two glyphs more than
  // "Klantzaak" (the toolkit's label rule would show only "Klant").
  std::vector<int> counts;
  for (const char* name : {"Klantzaak", "Klant##zaak"}) {
    CanvasHarness canvas;
    canvas.fixture.node(ElementType::BusinessActor, name, box(400, 200));
    const RecordId edited = canvas.fixture.node(ElementType::BusinessActor, "Oud", box(0, 0));
    // The editor is opened by setting its state directly, so both runs start from the same state
    // and differ only in the suggested name.
    canvas.state.rename = InlineRename{std::nullopt, "Oud", "", edited, false, 3};
    canvas.frames(3);
    counts.push_back(suggestion_list_vertices());
  }
  ASSERT_GT(counts[0], 0);
  // The difference cancels out what both lists draw alike. Nine glyphs make 36 vertices and eleven
  // make 44, so 8 remain; a name cut off at the hashes would have 20 and give -16.
  EXPECT_EQ(counts[1] - counts[0], 2 * 4);
}

// The typed text belongs to the view it was typed in. Showing another view closes the editor
// without committing, even though the same element stands there too.
TEST(ToolGesture, SwitchingViewsDropsTheTypedText) {
  testing::HeadlessUi ui;
  paint_test::ViewFixture f;
  const RecordId shared = f.node(ElementType::BusinessActor, "Gedeeld", box(0, 0));
  Diagram second("Tweede");
  // The same element at the same place in the second view, so the editor cannot be closing merely
  // because its node is missing there.
  second.nodes.push_back(Node{shared, box(0, 0), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  f.document.diagrams.push_back(std::move(second));
  CanvasState state;
  std::size_t shown = 0;
  const auto frame = [&] {
    ui.frame([&](UiFrame& u) {
      ImGui::SetNextWindowPos(ImVec2(100, 50));
      ImGui::SetNextWindowSize(ImVec2(800, 600));
      ImGui::Begin("canvasproef", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      // The index of the shown view is passed in on each frame, so changing shown is all it takes
      // to switch.
      show_canvas(state, u, f.document, shown);
      ImGui::End();
    });
  };
  for (int i = 0; i < 3; ++i) frame();
  state.rename = InlineRename{std::nullopt, "Gedeeld", "Anders", shared, false, 0};
  frame();
  // Makes sure the editor survives a frame in its own view; only then does its closing below say
  // something about the switch.
  ASSERT_TRUE(state.rename);
  shown = 1;
  frame();
  EXPECT_FALSE(state.rename);
  // The old name shows that "Anders" was dropped and not committed on the way out.
  EXPECT_EQ(f.document.model.element(shared)->name, "Gedeeld");
}

// The colour of the dashed line tells what a release would do at the pointer: nothing over empty
// canvas, a refusal over a node the type may not reach, or a new relationship. Only the refusal
// leaves a message in the status.
TEST(ConnectorGesture, PreviewColoursAndARefusalInTheStatus) {
  CanvasHarness canvas;
  auto& f = canvas.fixture;
  const RecordId goal = f.node(ElementType::Goal, "Doel", box(0, 0));
  const RecordId server = f.node(ElementType::Node, "Server", box(300, 0));
  canvas.state.tool = Tool::draw_relationship(RelationshipType::Serving);
  canvas.press(at(20, 20));
  // Ends between the two nodes, over empty canvas, so the line has a source but no target yet.
  canvas.move_to(at(150, 150));
  canvas.move_to(at(200, 250));
  EXPECT_EQ(canvas.state.connect_source, goal);
  EXPECT_TRUE(painted(dashed_colours(canvas.state), kPreviewNone));
  EXPECT_EQ(canvas.rect_of(goal), box(0, 0)) << "the source does not move";
  // Over the server: the line takes the refused colour while the button is still held, before any
  // message is shown.
  canvas.move_to(at(320, 20));
  EXPECT_TRUE(painted(dashed_colours(canvas.state), kPreviewRefused));
  canvas.release();
  EXPECT_FALSE(canvas.state.connect_source);
  EXPECT_EQ(canvas.state.status, "Serving van Goal naar Node is niet toegestaan");
  EXPECT_TRUE(f.document.model.relationships.empty());

  // A Realization from the node to the goal is allowed; the line is green over the target.
  canvas.state.tool = Tool::draw_relationship(RelationshipType::Realization);
  // This drag runs the other way. The node that was pressed becomes the source, so it now goes
  // from the server to the goal.
  canvas.press(at(320, 20));
  canvas.move_to(at(150, 30));
  canvas.move_to(at(20, 20));
  EXPECT_TRUE(painted(dashed_colours(canvas.state), kPreviewAccepted));
  canvas.release();
  ASSERT_EQ(f.document.model.relationships.size(), 1u);
  EXPECT_EQ(canvas.state.selection, Selection::connection(f.document.model.relationships[0].id));
  // The refusal of the first drag must be gone once a relationship has been made.
  EXPECT_FALSE(canvas.state.status);

  // Released over empty canvas: nothing, no message.
  canvas.drag(at(20, 20), at(600, 400));
  EXPECT_FALSE(canvas.state.connect_source);
  EXPECT_EQ(f.document.model.relationships.size(), 1u);
  EXPECT_FALSE(canvas.state.status);
  (void)server;
}

// Released where the pointer is not over the canvas (here right of the canvas's window, where
// another pane would stand), a connector drag makes nothing, although the view has a node
// beneath the pointer; the preview line is grey there.
TEST(ConnectorGesture, AReleaseOffTheCanvasMakesNothing) {
  CanvasHarness canvas;
  auto& f = canvas.fixture;
  const RecordId node = f.node(ElementType::Node, "Server", box(0, 0));
  f.node(ElementType::Node, "Verborgen", box(900, 0, 200, 200));  // on screen right of the canvas
  canvas.state.tool = Tool::draw_relationship(RelationshipType::Association);
  canvas.press(at(20, 20));
  canvas.move_to(at(500, 60));
  // In view coordinates this lies inside the hidden node, which spans 900 to 1100 by 0 to 200, so
  // a search by position alone would find a target here.
  canvas.move_to(at(950, 60));
  EXPECT_FALSE(painted(dashed_colours(canvas.state), kPreviewAccepted));
  EXPECT_TRUE(painted(dashed_colours(canvas.state), kPreviewNone));
  canvas.release();
  EXPECT_FALSE(canvas.state.connect_source);
  EXPECT_TRUE(f.document.model.relationships.empty());
  // Checked beside the model, because a connection is stored in the view and its relationship in
  // the model.
  EXPECT_TRUE(f.view().connections.empty());
  EXPECT_FALSE(canvas.state.status);
  EXPECT_EQ(canvas.rect_of(node), box(0, 0));
}

// Row `i` of the open choice popup.
ImVec2 choice_row(std::size_t i) {
  // The popup must have been drawn before this is called; the lookup gives null for a window that
  // does not exist, and the next lines dereference it.
  ImGuiWindow* w = ImGui::FindWindowByName("relatie-kiezen");
  const ImGuiStyle& style = ImGui::GetStyle();
  // The rows start below the padding and one line of text. Each is 20 high plus the spacing, so
  // row 1 is aimed at 30 plus one spacing below this point, the middle of the second row.
  const float top = w->Pos.y + style.WindowPadding.y + ImGui::GetTextLineHeight() + style.ItemSpacing.y;
  return ImVec2(w->Pos.x + style.WindowPadding.x + 30, top + static_cast<float>(i) * (20 + style.ItemSpacing.y) + 10);
}

// The automatic tool leaves the type open, so a release over a target asks for it in a popup. The
// three drags end in a click outside, a choice and the loss of the source node.
TEST(ConnectorGesture, TheChoicePopupOpensStaysAndChooses) {
  CanvasHarness canvas;
  auto& f = canvas.fixture;
  const RecordId actor = f.node(ElementType::BusinessActor, "Jan", box(0, 0));
  const RecordId role = f.node(ElementType::Role, "Klant", box(300, 0));
  canvas.state.tool = Tool::auto_relationship();
  canvas.drag(at(20, 20), at(320, 20));
  ASSERT_TRUE(canvas.state.relationship_choice);
  canvas.frames(3);
  ASSERT_TRUE(canvas.state.relationship_choice) << "the releasing press does not close it";
  // The line between the two nodes stays visible while the popup waits for an answer.
  EXPECT_TRUE(painted(dashed_colours(canvas.state), kSelectionBlue));
  // A click outside the popup cancels: it closes and nothing is made.
  canvas.click(at(600, 500));
  EXPECT_FALSE(canvas.state.relationship_choice);
  EXPECT_TRUE(f.document.model.relationships.empty());

  canvas.drag(at(20, 20), at(320, 20));
  canvas.frames(2);
  canvas.click(choice_row(1));  // Assignment, Serving, ...
  EXPECT_FALSE(canvas.state.relationship_choice);
  ASSERT_EQ(f.document.model.relationships.size(), 1u);
  const Relationship& made = f.document.model.relationships[0];
  EXPECT_EQ(made.kind, RelationshipType::Serving);
  EXPECT_EQ(made.source, actor);
  EXPECT_EQ(made.target, role);
  EXPECT_EQ(canvas.state.selection, Selection::connection(made.id));

  // The source node deleted while the popup is open: it closes without a relationship.
  canvas.drag(at(20, 20), at(320, 20));
  ASSERT_TRUE(canvas.state.relationship_choice);
  // Takes the node out of the view only. One frame later the popup must have noticed that its
  // source is no longer shown.
  canvas.view().remove_node(actor);
  canvas.frame();
  EXPECT_FALSE(canvas.state.relationship_choice);
  EXPECT_EQ(f.document.model.relationships.size(), 1u);
}

// Placing an element that already exists cannot be repeated, so a frame with that tool switches
// bulk mode off and the click returns to Select.
TEST(ConnectorGesture, BulkAndExistingPlacingToolsReturnOrStay) {
  CanvasHarness canvas;
  const RecordId existing = canvas.fixture.element(ElementType::Goal, "Doel");
  canvas.state.tool = Tool::place_existing(existing);
  canvas.state.bulk_mode = true;
  canvas.frame();
  EXPECT_FALSE(canvas.state.bulk_mode) << "PlaceExisting is not bulk-capable";
  canvas.click(at(200, 200));
  EXPECT_TRUE(canvas.view().has_node(existing));
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::Select));

  // A click inside a node with a placing tool places there, nested.
  const RecordId group = canvas.fixture.node(ElementType::Grouping, "Groep", box(400, 0, 300, 300));
  canvas.state.tool = Tool::place_element(ElementType::Goal);
  // The middle of the group, which spans 400 to 700 by 0 to 300.
  canvas.click(at(550, 150));
  // The node just placed is the last in the list. The reference holds only until the list of nodes
  // changes.
  const Node& placed = canvas.view().nodes.back();
  EXPECT_EQ(placed.parent, group);
  EXPECT_EQ(canvas.state.selection, Selection::node(placed.element));
}

// A panel's drag source in a window of its own beside the canvas.
struct DragSource {
  const char* type;
  std::vector<std::uint8_t> bytes;
  void draw() const {
    ImGui::SetNextWindowPos(ImVec2(950, 100));
    ImGui::Begin("bron", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Button("sleep", ImVec2(80, 40));
    // Refers to the item drawn just before it, so it has to follow the button directly.
    if (ImGui::BeginDragDropSource()) {
      ImGui::SetDragDropPayload(type, bytes.data(), bytes.size());
      ImGui::EndDragDropSource();
    }
    ImGui::End();
  }
};

// Presses the button of the source and moves to the given point. The mouse button is still down on
// return, so a caller can look at the preview before it releases.
void drag_from_source(CanvasHarness& canvas, ImVec2 to) {
  const ImVec2 from(990, 120);
  canvas.ui.move_mouse(from);
  // The pointer rests on the button first, so that the toolkit already counts it as hovered when
  // the press comes.
  canvas.frames(2);
  canvas.ui.mouse_down();
  canvas.frame();
  for (int step = 1; step <= 4; ++step) {
    // A quarter of the way per frame; the last step, with t = 1, ends at the target.
    const float t = step / 4.0f;
    canvas.move_to(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
  }
}

TEST(DropGesture, PaletteEntriesPreviewOnTheGridAndPlace) {
  CanvasHarness canvas(Notation::Erd);
  const RecordId database = canvas.fixture.node(ElementType::DataObject, "db", box(0, 0, 420, 260));
  const auto bytes = palette_drop_bytes(PaletteDrop{ErdNodeKind::Table});
  const DragSource source{kPalettePayload, {bytes.begin(), bytes.end()}};
  canvas.before = [&] { source.draw(); };
  drag_from_source(canvas, at(205, 103));
  // The preview: the database outlined as the container, a 200 × 51 box on the grid.
  bool outlined = false;
  bool boxed = false;
  for (const Shape& s : canvas.state.scratch.list.shapes()) {
    if (const auto* r = std::get_if<RectShape>(&s)) {
      outlined |= r->placement == StrokePlacement::Outside && r->stroke.colour == kSelectionBlue &&
                  r->rect.min.x == 148 && r->rect.max.x == 148 + 420;
    }
    if (const auto* d = std::get_if<DashedPathShape>(&s)) {
      const auto points = canvas.state.scratch.list.points(d->points);
      // Points 0 and 2 are opposite corners. Centred on (205, 103) the box would start at (105,
      // 77.5), which the grid makes (100, 80), and its right edge lies 200 further, at 300. The
      // view's origin is painted at (148, 98).
      boxed |= d->closed && points[0].x == 148 + 100 && points[0].y == 98 + 80 && points[2].x == 148 + 300;
    }
  }
  EXPECT_TRUE(outlined);
  EXPECT_TRUE(boxed);
  canvas.release();
  canvas.frames(2);
  const Element& table = canvas.fixture.document.model.elements.back();
  EXPECT_EQ(table.kind, ElementType::Artifact);
  // The new table is nested in the node that was outlined during the drag.
  EXPECT_EQ(canvas.fixture.node_of(table.id).parent, database);
  EXPECT_TRUE(canvas.state.tool.is(ToolKind::Select));
}

TEST(DropGesture, RepositoryElementsAndViews) {
  CanvasHarness canvas;
  const RecordId a = canvas.fixture.element(ElementType::Goal, "A");
  const RecordId b = canvas.fixture.element(ElementType::Goal, "B");
  const std::vector<RecordId> ids{a, b};
  DragSource source{kElementsPayload, id_list_bytes(ids)};
  // The source is captured by reference, so assigning another payload to it below changes what the
  // following frames offer.
  canvas.before = [&] { source.draw(); };
  drag_from_source(canvas, at(100, 100));
  canvas.release();
  canvas.frames(2);
  EXPECT_TRUE(canvas.view().has_node(a));
  EXPECT_TRUE(canvas.view().has_node(b));
  // The dropped elements become the selection, in the order of the payload.
  EXPECT_EQ(canvas.state.selected_nodes, ids);
  // Elements dropped together are set 180 apart instead of on top of each other.
  EXPECT_EQ(canvas.rect_of(b).min.x - canvas.rect_of(a).min.x, 180);

  const RecordId own = canvas.view().id;
  source = DragSource{kViewPayload, id_list_bytes({&own, 1})};
  drag_from_source(canvas, at(400, 400));
  canvas.release();
  canvas.frames(2);
  // A view dropped on itself is refused with a message, and no reference is added.
  EXPECT_EQ(canvas.state.status, "Een view kan niet naar zichzelf verwijzen");
  EXPECT_TRUE(canvas.view().view_refs.empty());

  // No view in the document has this id; the drop still adds a reference to it.
  const RecordId other = RecordId::from_words(5, 5);
  canvas.state.snap_to_grid = false;
  source = DragSource{kViewPayload, id_list_bytes({&other, 1})};
  drag_from_source(canvas, at(103, 47));
  canvas.release();
  canvas.frames(2);
  ASSERT_EQ(canvas.view().view_refs.size(), 1u);
  // Without the grid the corner keeps its exact place, 70 left of and 30 above the drop point.
  EXPECT_EQ(canvas.view().view_refs[0].rect, box(33, 17));
  EXPECT_FALSE(canvas.state.status);
}

// Item `k` of the open context menu.
ImVec2 menu_item(int k) {
  // The menu is the last popup on the stack, so one must be open and already drawn; callers run
  // two frames after the click for that.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* w = g.OpenPopupStack.back().Window;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
  // Item k lies k lines down, each a line of text plus the spacing, and half a line further is its
  // middle.
  return ImVec2(w->Pos.x + style.WindowPadding.x + 10,
                w->Pos.y + style.WindowPadding.y + line * static_cast<float>(k) + ImGui::GetTextLineHeight() / 2);
}

// A menu open on the note "twee" of een, twee, drie while the view changes under it: it
// follows its note, closes when the note goes or changes, and never acts on another note.
TEST(ContextMenus, KeptByItsItemNotByItsPlace) {
  struct Case {
    const char* what;
    std::function<void(Diagram&)> change;
    bool stays_open;
    std::vector<std::string> left;  // after "Uit deze view verwijderen" when the menu stayed
  };
  const RecordId other_view = RecordId::from_words(7, 7);
  // The cases differ in whether the note can still be recognised. Removing an earlier note only
  // shifts it from place 1 to 0, so the menu stays; a changed text or another view id means it is
  // no longer the same item.
  const std::vector<Case> cases{
      {"the note itself removed", [](Diagram& v) { v.notes.erase(v.notes.begin() + 1); }, false, {"een", "drie"}},
      {"a note before it removed", [](Diagram& v) { v.notes.erase(v.notes.begin()); }, true, {"drie"}},
      {"a note added", [](Diagram& v) { v.notes.push_back(Note{box(0, 600), "vier"}); }, true,
       {"een", "drie", "vier"}},
      {"its text changed", [](Diagram& v) { v.notes[1].text = "2"; }, false, {"een", "2", "drie"}},
      {"another document's view", [&](Diagram& v) { v.id = other_view; }, false, {"een", "twee", "drie"}},
      {"nothing", [](Diagram&) {}, true, {"een", "drie"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CanvasHarness canvas;
    canvas.view().notes = {Note{box(0, 0), "een"}, Note{box(0, 200), "twee"}, Note{box(0, 400), "drie"}};
    // Mouse button 1 is the right one. The point lies in the second note, which starts at y = 200.
    canvas.click(at(20, 220), 1);
    canvas.frames(2);
    ASSERT_TRUE(canvas.state.context_menu);
    c.change(canvas.view());
    canvas.frames(2);
    // Checked before the item is clicked, because choosing an item closes the menu as well.
    EXPECT_EQ(canvas.state.context_menu.has_value(), c.stays_open);
    if (c.stays_open) {
      canvas.click(menu_item(0));  // "Uit deze view verwijderen"
    } else {
      // The toolkit's popup has to be gone along with the canvas's own state, or an empty popup
      // would stay open.
      EXPECT_TRUE(ImGui::GetCurrentContext()->OpenPopupStack.empty());
    }
    std::vector<std::string> left;
    for (const Note& note : canvas.view().notes) left.push_back(note.text);
    EXPECT_EQ(left, c.left);
  }
}

TEST(ContextMenus, AViewReferenceMenuFollowsItsReference) {
  CanvasHarness canvas;
  const RecordId a = RecordId::from_words(1, 1), b = RecordId::from_words(2, 2), c = RecordId::from_words(3, 3);
  canvas.view().view_refs = {ViewRef{a, box(300, 0)}, ViewRef{b, box(300, 200)}, ViewRef{c, box(300, 400)}};
  canvas.click(at(320, 220), 1);
  canvas.frames(2);
  // The reference with the open menu moves from place 1 to place 0, and c takes place 1. A menu
  // that remembered only the place would now remove c.
  canvas.view().view_refs.erase(canvas.view().view_refs.begin());
  canvas.frames(2);
  canvas.click(menu_item(2));  // "Uit deze view verwijderen"
  ASSERT_EQ(canvas.view().view_refs.size(), 1u);
  EXPECT_EQ(canvas.view().view_refs[0].view, c);
  // The same reference twice, one of them gone: the menu goes to the other, which is alike.
  Diagram view("V");
  view.view_refs = {ViewRef{a, box(0, 0)}, ViewRef{a, box(0, 0)}};
  // Holds the view, the item and the place it was opened at. The place decides between items that
  // are alike, so the first lookup gives 1 and not 0.
  const CanvasMenu menu{view.id, view.view_refs[1], 1};
  EXPECT_EQ(canvas_menu_place(view, menu), 1u);
  view.view_refs.pop_back();
  EXPECT_EQ(canvas_menu_place(view, menu), 0u);
  view.view_refs.clear();
  // With no matching reference left there is no place to give, and so nothing for the menu to act
  // on.
  EXPECT_EQ(canvas_menu_place(view, menu), std::nullopt);
}

// One right click after another on a note, a view reference and a node. Each selects or targets
// what lies under the pointer, and each chosen item either changes the document or leaves a
// request in the state.
TEST(ContextMenus, NoteRemovalAndViewReferenceRename) {
  CanvasHarness canvas;
  Diagram& view = canvas.view();
  Diagram target("Doelview");
  const RecordId target_id = target.id;
  canvas.fixture.document.diagrams.push_back(std::move(target));
  // Adding a view may move the stored views in memory, so the shown one is fetched again before it
  // is changed.
  Diagram& shown = canvas.view();
  shown.notes.push_back(Note{box(0, 0), "een"});
  shown.notes.push_back(Note{box(0, 200), "twee"});
  shown.view_refs.push_back(ViewRef{target_id, box(300, 0)});
  const RecordId edited = canvas.fixture.node(ElementType::Goal, "Doel", box(300, 300));
  (void)view;

  // The first note is selected beforehand, so the check below shows that the right click itself
  // moves the selection.
  canvas.state.selection = Selection::note(0);
  canvas.click(at(20, 220), 1);  // the second note: selected, its menu opens
  canvas.frames(2);
  EXPECT_EQ(canvas.state.selection, Selection::note(1));
  canvas.click(menu_item(0));  // "Uit deze view verwijderen"
  ASSERT_EQ(canvas.view().notes.size(), 1u);
  EXPECT_EQ(canvas.view().notes[0].text, "een");
  // The removed note was the selected one; its index would point past the end of the list.
  EXPECT_FALSE(canvas.state.selection);

  // "Naam wijzigen (F2)" opens the view name editor even while the node name editor is open.
  canvas.state.rename = InlineRename{std::nullopt, "Doel", "Doel", edited, false, 3};
  canvas.click(at(320, 20), 1);
  canvas.frames(2);
  canvas.click(menu_item(1));
  ASSERT_TRUE(canvas.state.view_rename);
  EXPECT_EQ(canvas.state.view_rename->view, target_id);
  // The editor starts with the name of the view referred to, not with that of the view being
  // shown.
  EXPECT_EQ(canvas.state.view_rename->text, "Doelview");
  canvas.frames(3);
  canvas.ui.type_text(" 2");
  canvas.frame();
  // The text is added at the end and reaches the state while typing; the view itself gets the name
  // at Enter.
  EXPECT_EQ(canvas.state.view_rename->text, "Doelview 2");
  canvas.tap(Key::Enter);
  EXPECT_FALSE(canvas.state.view_rename);
  EXPECT_EQ(canvas.fixture.document.diagrams[1].name, "Doelview 2");

  canvas.click(at(320, 20), 1);
  canvas.frames(2);
  canvas.click(menu_item(0));  // "Openen"
  // The canvas only records which view is wanted; the index it was given does not change here.
  EXPECT_EQ(canvas.state.open_view_request, target_id);

  // A node's menu asks for the impact analysis of its element.
  canvas.click(at(320, 320), 1);
  canvas.frames(2);
  EXPECT_EQ(canvas.state.selection, Selection::node(edited));
  canvas.click(menu_item(0));  // "Impactanalyse…"
  // As with opening a view, choosing the item leaves the id of the element in the state as a
  // request.
  EXPECT_EQ(canvas.state.impact_request, edited);
  // The menu's state is checked after one more frame, by which time it must have been cleared.
  canvas.frame();
  EXPECT_FALSE(canvas.state.context_menu);
}

}  // namespace
}  // namespace korvane
