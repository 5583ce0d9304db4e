// The frame loop on a headless window: title, close handling, undo countdown, undo and redo.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "model/document_ops.hpp"
#include "canvas/layout.hpp"
#include "model/model_ops.hpp"
#include "persist/whole_document.hpp"
#include "shell/app.hpp"
#include "shell/file_commands.hpp"
#include "shell/history_commands.hpp"
#include "platform/temp_folder.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;
using testing::ViewportCommand;

class AppFrame : public ::testing::Test {
 protected:
  void frame() {
    ui.frame([&](UiFrame& f) { app.update(f); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A change the frame loop has not recorded yet.
  void edit(const std::string& name) { app.state().document.model.name = name; }
  // The document's current text, as a snapshot.
  std::string document_text() { return document_to_json(app.state().document); }
  // Presses and lets go of a key with the modifiers held: two frames.
  void chord(Modifiers held, Key key) {
    ui.set_modifiers(held);
    ui.key_down(key);
    frame();
    ui.key_up(key);
    ui.set_modifiers(Modifiers{});
    frame();
  }
  // Somewhere on the status bar, where a press changes nothing.
  const ImVec2 kQuietSpot{600.0f, 792.0f};
  // A press and release there: input that may have changed the model, so the countdown starts.
  void press_quiet_spot() {
    ui.move_mouse(kQuietSpot);
    ui.mouse_down();
    frame();
    ui.mouse_up();
  }

  HeadlessUi ui;
  App app;
};

TEST_F(AppFrame, TitleIsSentOncePerChange) {
  frame();
  EXPECT_EQ(ui.viewport().title(), "Naamloos - Korvane");
  frames(10);
  EXPECT_EQ(ui.viewport().title_commands(), 1);

  // A change becomes "modified" once the countdown has recorded it.
  edit("Gewijzigd");
  press_quiet_spot();
  frames(5);
  EXPECT_EQ(ui.viewport().title(), "Naamloos (gewijzigd) - Korvane");
  EXPECT_EQ(ui.viewport().title_commands(), 2);

  // Saved under a path: the file name, and no mark once the saved text is the current one.
  app.state().current_path = std::filesystem::path("/tmp/map/plan.plessdoc");
  app.state().saved_snapshot = app.state().history.current();
  frames(3);
  EXPECT_EQ(ui.viewport().title(), "plan.plessdoc - Korvane");
  EXPECT_EQ(ui.viewport().title_commands(), 3);

  // Undoing back away from the saved text marks it again.
  chord(Modifiers{.ctrl = true}, Key::Z);
  frames(3);
  EXPECT_EQ(ui.viewport().title(), "plan.plessdoc (gewijzigd) - Korvane");
  EXPECT_EQ(ui.viewport().title_commands(), 4);
}

TEST(WindowTitle, FileNamesAndMarks) {
  EXPECT_EQ(window_title_text(std::nullopt, false), "Naamloos - Korvane");
  EXPECT_EQ(window_title_text(std::nullopt, true), "Naamloos (gewijzigd) - Korvane");
  EXPECT_EQ(window_title_text(std::filesystem::path("a/b/model.plessdoc"), true), "model.plessdoc (gewijzigd) - Korvane");
  EXPECT_EQ(window_title_text(std::filesystem::path("a/map/"), false), "Naamloos - Korvane");
  // A file name that is no valid text shows replacement characters.
  EXPECT_EQ(window_title_text(std::filesystem::path("x\xff.plessdoc"), false), "x\xef\xbf\xbd.plessdoc - Korvane");
}

TEST_F(AppFrame, CloseWithoutChangesCloses) {
  frame();
  ui.request_close();
  frame();
  EXPECT_TRUE(ui.viewport().closing());
  EXPECT_FALSE(app.state().pending_action);
}

TEST_F(AppFrame, CloseWithChangesIsCancelledAndQuitWaits) {
  frame();
  // Not yet recorded by the history: the close handling makes the text itself.
  edit("Gewijzigd");
  ui.request_close();
  frame();
  EXPECT_FALSE(ui.viewport().closing());
  EXPECT_EQ(app.state().pending_action, FileAction::Quit);
  const auto& commands = ui.viewport().commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), ViewportCommand{ViewportCommand::Kind::CancelClose, {}}),
            commands.end());

  // While the question waits for its answer the loop may sleep: only input can answer it.
  frames(3);
  ASSERT_TRUE(app.state().pending_action);
  EXPECT_FALSE(app.wants_next_frame());
}

TEST_F(AppFrame, CloseAfterUndoingBackToTheSavedTextCloses) {
  frame();
  edit("Gewijzigd");
  press_quiet_spot();
  frames(4);
  ASSERT_TRUE(app.state().history.can_undo());
  chord(Modifiers{.ctrl = true}, Key::Z);
  EXPECT_EQ(app.state().document.model.name, "Nieuwe repository");
  ui.request_close();
  frame();
  EXPECT_TRUE(ui.viewport().closing());
}

TEST_F(AppFrame, ConfirmedQuitClosesTheWindow) {
  frame();
  app.state().quit_confirmed = true;
  ui.viewport().clear_commands();
  frame();
  EXPECT_EQ(ui.viewport().commands().back().kind, ViewportCommand::Kind::Close);
  EXPECT_TRUE(ui.viewport().closing());
  EXPECT_TRUE(ui.next_frame_requested());
}

TEST_F(AppFrame, DragHeldOverManyFramesGivesOneHistoryEntry) {
  frame();
  ui.move_mouse(kQuietSpot);
  ui.mouse_down();
  frame();
  for (int i = 0; i < 40; ++i) {
    edit("Stap " + std::to_string(i));
    ui.move_mouse(ImVec2(kQuietSpot.x + i, kQuietSpot.y));
    frame();
  }
  EXPECT_TRUE(app.wants_next_frame());  // a drag asks for frames
  EXPECT_FALSE(app.state().history.can_undo());
  ui.mouse_up();
  frames(5);
  EXPECT_EQ(app.state().history.undo_stack().size(), 1u);
  EXPECT_EQ(app.state().history.current(), document_text());
  EXPECT_EQ(app.state().snapshot_countdown, 0);
  EXPECT_FALSE(app.wants_next_frame());
}

TEST_F(AppFrame, UndoAndRedoRestoreSnapshots) {
  AppState& state = app.state();
  const std::string start = state.history.current().text();
  // A second view, open and current, and an element.
  const std::size_t second = add_diagram(state.document, "Tweede");
  add_element(state.document.model, ElementType::Goal, "Doel");
  activate_view(state, second);
  state.history.record(document_text());
  // A view whose name field is not drawn, so that Ctrl+Z is the frame's and no field's.
  state.renaming_view = new_random_id();
  state.canvas.status = "oud bericht";
  state.canvas.dragged_bendpoint = 3;
  state.canvas.rubber_band = std::pair{Point{0, 0}, Point{10, 10}};
  state.canvas.view_rename = ViewRename{.text = "x", .view = state.document.diagrams[second].id};
  state.canvas.drag_item = HitKey::note(0);

  frame();
  chord(Modifiers{.ctrl = true}, Key::Z);
  EXPECT_EQ(document_to_json(state.document), start);
  EXPECT_EQ(state.document.diagrams.size(), 1u);
  EXPECT_EQ(state.open_views, std::vector<RecordId>{state.document.diagrams[0].id});
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_FALSE(state.renaming_view);
  EXPECT_FALSE(state.canvas.status);
  EXPECT_FALSE(state.canvas.dragged_bendpoint);
  EXPECT_FALSE(state.canvas.rubber_band);
  EXPECT_FALSE(state.canvas.view_rename);
  EXPECT_FALSE(state.canvas.drag_item);
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);  // the palette follows the current view
  // The key press armed the countdown, but the restored text is the current one: the redo
  // side survives.
  frames(3);
  ASSERT_TRUE(state.history.can_redo());

  chord(Modifiers{.ctrl = true, .shift = true}, Key::Z);
  EXPECT_EQ(state.document.diagrams.size(), 2u);
  EXPECT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_EQ(document_to_json(state.document), state.history.current());
  EXPECT_FALSE(state.history.can_redo());
  EXPECT_EQ(state.history.undo_stack().size(), 1u);  // redone once, not also undone
}

TEST(RestoreSnapshot, ViewlessSnapshotComesBackWithoutViews) {
  AppState state;
  Document empty = new_document();
  empty.diagrams.clear();
  ASSERT_TRUE(restore_snapshot(state, document_to_json(empty)).ok());
  EXPECT_TRUE(state.document.diagrams.empty());
  EXPECT_TRUE(state.open_views.empty());
  EXPECT_FALSE(current_view_index(state));
  EXPECT_EQ(current_diagram(state), nullptr);
}

TEST(RestoreSnapshot, ClearsTheSelectionAndTheContextMenu) {
  AppState state;
  state.canvas.selection = Selection::note(3);
  state.canvas.selected_nodes = {new_random_id()};
  state.canvas.context_menu = CanvasMenu{state.document.diagrams[0].id, Note{Rect{}, "notitie"}, 0};
  ASSERT_TRUE(restore_snapshot(state, state.history.current().text()).ok());
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_TRUE(state.canvas.selected_nodes.empty());
  EXPECT_FALSE(state.canvas.context_menu);
}

TEST(RestoreSnapshot, AFailedRestoreLeavesHistoryAndDocumentTogether) {
  AppState state;
  const std::string start = state.history.current().text();
  state.history.push_undo("{\"format\":\"plessary\",\"version\":2,\"model\":");
  const RecordId renamed = state.document.diagrams[0].id;
  state.renaming_view = renamed;

  undo(state);
  ASSERT_TRUE(state.canvas.status);
  EXPECT_FALSE(state.canvas.status->empty());
  EXPECT_EQ(state.history.current(), start);
  EXPECT_EQ(document_to_json(state.document), start);
  EXPECT_TRUE(state.history.can_undo());
  EXPECT_FALSE(state.history.can_redo());
  EXPECT_EQ(state.renaming_view, renamed);  // nothing was restored

  // Nothing to step to: nothing happens, no message.
  AppState fresh;
  undo(fresh);
  redo(fresh);
  EXPECT_FALSE(fresh.canvas.status);
}

TEST_F(AppFrame, ModifiedFollowsBothTexts) {
  EXPECT_FALSE(app.modified());
  app.state().saved_snapshot.clear();
  EXPECT_TRUE(app.modified());
  app.state().saved_snapshot = app.state().history.current();
  EXPECT_FALSE(app.modified());
  app.state().history.record("anders");
  EXPECT_TRUE(app.modified());
  app.state().history.undo();
  EXPECT_FALSE(app.modified());
}

TEST_F(AppFrame, SaveShortcuts) {
  testing::TempFolder folder;
  frame();
  // Ctrl+S on a document without a path asks for a file.
  ui.dialogs().answer(folder.path() / "plan");
  chord(Modifiers{.ctrl = true}, Key::S);
  ASSERT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(app.state().current_path, folder.path() / "plan.plessdoc");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "plan.plessdoc"));
  frames(4);
  EXPECT_EQ(ui.viewport().title(), "plan.plessdoc - Korvane");

  // With a path Ctrl+S writes there without a dialog; Shift+Ctrl+S always asks.
  edit("Tweede versie");
  chord(Modifiers{.ctrl = true}, Key::S);
  EXPECT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(app.state().saved_snapshot, document_text());
  ui.dialogs().cancel();
  chord(Modifiers{.ctrl = true, .shift = true}, Key::S);
  EXPECT_EQ(ui.dialogs().requests().size(), 2u);
  EXPECT_EQ(ui.dialogs().last_request().kind, testing::DialogRequest::Kind::Save);
  EXPECT_EQ(ui.dialogs().unexpected(), 0);
}

TEST_F(AppFrame, NewWithChangesWaitsForTheQuestion) {
  frame();
  edit("Gewijzigd");
  chord(Modifiers{.ctrl = true}, Key::N);
  EXPECT_EQ(app.state().pending_action, FileAction::New);
  EXPECT_EQ(app.state().document.model.name, "Gewijzigd");
}

TEST_F(AppFrame, SearchShortcutsOpenTheSearch) {
  // The search bar takes the focus request in the frame after the shortcut: its query field
  // then holds the keyboard.
  frame();
  chord(Modifiers{.ctrl = true}, Key::F);
  ASSERT_TRUE(app.state().search);
  EXPECT_FALSE(app.state().search->focus_request);
  frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  EXPECT_FALSE(app.state().search->replace);

  ui.type_text("klant");
  frame();
  EXPECT_EQ(app.state().search->query, "klant");
  chord(Modifiers{.ctrl = true, .alt = true}, Key::F);
  ASSERT_TRUE(app.state().search->replace);
  EXPECT_EQ(*app.state().search->replace, "");
  EXPECT_EQ(app.state().search->query, "klant");
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);

  *app.state().search->replace = "klanten";
  chord(Modifiers{.ctrl = true}, Key::F);  // plain search keeps replace mode
  EXPECT_EQ(app.state().search->replace, "klanten");

  app.state().search.reset();
  frames(2);
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  chord(Modifiers{.ctrl = true, .alt = true}, Key::F);
  ASSERT_TRUE(app.state().search);
  EXPECT_EQ(app.state().search->replace, "");
  EXPECT_FALSE(app.state().search->focus_request);
  frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// A BPMN view in its arrangement: the pass that runs in every frame without a button held
// changes nothing, so clicking about on it leaves the document as it was saved.
TEST_F(AppFrame, AnIdleBpmnViewStaysUnmodified) {
  Document document = new_document();
  Diagram& view = document.diagrams.front();
  view.notation = Notation::Bpmn;
  const RecordId pool = add_element(document.model, ElementType::BusinessActor, "Deelnemer");
  const RecordId lane = add_element(document.model, ElementType::Role, "Rol");
  view.nodes.push_back(Node{pool, {{0, 0}, {640, 220}}, {}, {}, BpmnShape::Pool, {}});
  view.nodes.push_back(Node{lane, {{30, 0}, {640, 220}}, pool, {}, BpmnShape::Lane, {}});
  lay_out_bpmn_pools(view, std::nullopt);
  install_document(app.state(), std::move(document), std::filesystem::path("/tmp/proces.plessdoc"));
  const std::string saved = document_text();
  frames(3);
  ui.move_mouse(ImVec2(600, 500));  // the canvas below the pool
  frames(2);
  ui.mouse_down();
  frame();
  ui.mouse_up();
  frames(5);
  EXPECT_EQ(document_text(), saved);
  EXPECT_EQ(ui.viewport().title(), "proces.plessdoc - Korvane");
}

// Business Actor A and Role B dragged together, a connection with three bendpoints between
// them: A dropped on a Value, which refuses it, B on empty canvas. The whole drag goes back, and
// the put-back leaves no step in the history: Ctrl+Z afterwards has nothing to undo.
TEST_F(AppFrame, ADragPutBackLeavesNoUndoStep) {
  Document document = new_document();
  Model& model = document.model;
  const RecordId a = add_element(model, ElementType::BusinessActor, "A");
  const RecordId b = add_element(model, ElementType::Role, "B");
  const RecordId value = add_element(model, ElementType::Value, "Waarde");
  const Result<RecordId> ab = add_relationship(model, RelationshipType::Assignment, a, b);
  ASSERT_TRUE(ab.ok());
  Diagram& view = document.diagrams.front();
  view.nodes.push_back(Node{a, {{100, 40}, {240, 100}}, {}, {}, {}, {}});
  view.nodes.push_back(Node{b, {{300, 200}, {440, 260}}, {}, {}, {}, {}});
  view.nodes.push_back(Node{value, {{380, 0}, {700, 180}}, {}, {}, {}, {}});
  view.connections.push_back(Connection{*ab, Routing::Manual, {{180, 140}, {370, 140}, {370, 230}}});
  install_document(app.state(), std::move(document), std::nullopt);
  frames(3);
  AppState& state = app.state();
  state.canvas.selected_nodes = {a, b};
  const std::string before = document_text();
  ASSERT_EQ(state.history.current(), before);

  // A's middle (170, 70) to (550, 90), on the value; B's middle to (450, 250), on nothing.
  const ScreenRect area = state.canvas.canvas_rect;
  const auto screen = [&](float x, float y) {
    return ImVec2(area.min.x + state.canvas.pan.x + x * state.canvas.zoom,
                  area.min.y + state.canvas.pan.y + y * state.canvas.zoom);
  };
  ui.move_mouse(screen(170, 70));
  frames(2);
  ui.mouse_down();
  frame();
  for (int step = 1; step <= 4; ++step) {
    ui.move_mouse(screen(170 + 95.0f * static_cast<float>(step), 70 + 5.0f * static_cast<float>(step)));
    frame();
  }
  ui.mouse_up();
  frames(5);
  EXPECT_EQ(state.canvas.status, "Business Actor kan niet in Value genest worden: geen toegestane relatie");
  EXPECT_EQ(document_text(), before);
  EXPECT_FALSE(state.history.can_undo());

  chord(Modifiers{.ctrl = true}, Key::Z);
  frames(3);
  EXPECT_EQ(document_text(), before);
}

}  // namespace
}  // namespace korvane
