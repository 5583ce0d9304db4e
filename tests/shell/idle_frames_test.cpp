// What the frame loop tells the run loop after a frame, for a run loop that draws only when asked
// (platform/frame_pacer): an idle program asks for nothing and draws the same picture again, a
// field being edited asks for its caret's blinks but not for the undo countdown it holds, and the
// unsaved work that a lost window takes with it is known.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/impact_dialog.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "panels/item_log.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "platform/layout_settling.hpp"
#include "shell/app.hpp"
#include "shell/file_commands.hpp"
#include "shell/notation_windows.hpp"
#include "shell/shell_windows.hpp"
#include "shell/template_commands.hpp"
#include "support/headless_ui.hpp"
#include "support/paced_loop.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;
using testing::TempFolder;

class IdleFrames : public ::testing::Test {
 protected:
  void frame() {
    ui.frame([&](UiFrame& f) { app.update(f); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void chord(Modifiers held, Key key) {
    ui.set_modifiers(held);
    ui.key_down(key);
    frame();
    ui.key_up(key);
    ui.set_modifiers(Modifiers{});
    frame();
  }
  // Whether the frame just drawn asks the run loop for a frame of its own accord.
  bool asks_for_a_frame() {
    ImGuiMouseCursor shape = ImGui::GetMouseCursor();
    const WidgetTimers timers = widget_timers(true);
    return app.wants_next_frame() || ui.next_frame_requested() || layout_settling() || widgets_animating(shape) ||
           std::isfinite(timers.caret) || std::isfinite(timers.hover) || std::isfinite(app.next_frame_due());
  }

  HeadlessUi ui;
  App app;
};

// An idle program (the pointer outside the window, no field edited) settles within a few frames:
// then it asks for no frame, and a frame drawn anyway draws the same picture as the one before,
// so that the run loop may wait for the next event without a time limit.
TEST_F(IdleFrames, AnIdleProgramSettlesAndAsksForNothing) {
  ui.mouse_leaves();
  int frames_until_settled = 0;
  while (asks_for_a_frame() || frames_until_settled < 2) {
    frame();
    ASSERT_LT(++frames_until_settled, 20) << "the idle program keeps asking for frames";
  }
  frames(2);
  const std::uint64_t picture = drawn_output_fingerprint();
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(drawn_output_fingerprint(), picture) << "idle frame " << i << " draws another picture";
    EXPECT_FALSE(asks_for_a_frame()) << "idle frame " << i;
  }
  EXPECT_FALSE(app.has_unsaved_work());
}

// While a text field holds the keyboard the undo countdown waits for it to let go; the loop needs
// no frames for it meanwhile (they would count nothing), only for the caret's blinks.
TEST_F(IdleFrames, AFieldBeingEditedHoldsTheCountdownWithoutFrames) {
  ui.mouse_leaves();
  frames(3);
  chord(Modifiers{.ctrl = true}, Key::F);
  frames(2);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the search field holds the keyboard";
  ui.type_text("klant");
  frames(3);
  app.state().snapshot_countdown = 3;
  frames(3);
  EXPECT_EQ(app.state().snapshot_countdown, 3) << "the countdown waits for the field";
  EXPECT_FALSE(app.wants_next_frame()) << "no frames while the countdown waits";
  EXPECT_TRUE(std::isfinite(widget_timers(true).caret)) << "the caret blinks";
  EXPECT_TRUE(app.has_unsaved_work()) << "a change waits to be recorded";

  // The field lets go: the countdown runs to its end in the frames that follow at once.
  chord(Modifiers{}, Key::Escape);
  int frames_run = 0;
  while (app.wants_next_frame() && frames_run < 10) {
    frame();
    ++frames_run;
  }
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  EXPECT_EQ(app.state().snapshot_countdown, 0);
  EXPECT_TRUE(std::isinf(widget_timers(true).caret));
}

TEST_F(IdleFrames, AChangeRecordedOrNotIsUnsavedWork) {
  ui.mouse_leaves();
  frames(2);
  EXPECT_FALSE(app.has_unsaved_work());
  app.state().document.model.name = "Gewijzigd";
  app.state().snapshot_countdown = 3;
  EXPECT_TRUE(app.has_unsaved_work()) << "not yet recorded";
  frames(4);
  EXPECT_EQ(app.state().snapshot_countdown, 0);
  EXPECT_TRUE(app.has_unsaved_work()) << "recorded, not saved";
  app.state().saved_snapshot = app.state().history.current();
  frame();
  EXPECT_FALSE(app.has_unsaved_work());
}

// The program under the run loop's own pacing: wherever the loop comes to rest, after the start,
// a click on the canvas, a menu opened and closed, a timer, the picture is final: a frame drawn
// again draws the same.
TEST_F(IdleFrames, WhereTheLoopRestsAFrameDrawnAgainDrawsTheSame) {
  testing::PacedLoop loop(ui, app, [&](UiFrame& f) { app.update(f); });
  const auto rest = [&](const char* after) {
    ASSERT_TRUE(loop.settle()) << after << ": the loop keeps drawing";
    EXPECT_EQ(loop.redraw_differs(), "") << after;
  };
  rest("start");
  ui.move_mouse(ImVec2(600, 400));
  rest("pointer over the canvas");
  ui.mouse_down();
  loop.pass();
  ui.mouse_up();
  rest("click on the canvas");
  ui.move_mouse(ImVec2(20, 10));
  ui.mouse_down();
  loop.pass();
  ui.mouse_up();
  rest("menu opened");
  for (int i = 0; i < 4; ++i) {
    loop.wait_for_timer();
    rest("timer");
  }
  ui.mouse_leaves();
  rest("pointer gone");
  EXPECT_GT(loop.frames_drawn(), 5);
}

// Each dialog window left open, its field holding the keyboard where it has one: once the loop
// rests, the window uncovered draws one frame and the loop rests again. The save dialog's fixed
// width once had the toolkit fit its height anew in every frame, and every caret blink drew 30.
TEST(IdleDialogs, AnOpenDialogWindowRestsBetweenEvents) {
  struct Row {
    const char* window;
    std::function<void(AppState&, FileDialogs&)> open;
  };
  const Row rows[] = {
      {"sjablonen", [](AppState& s, FileDialogs&) { open_template_picker(s); }},
      {"sjabloon-bewaren", [](AppState& s, FileDialogs&) { open_save_template_dialog(s); }},
      {"niet-opgeslagen",
       [](AppState& s, FileDialogs& dialogs) {
         add_element(s.document.model, ElementType::Goal, "Doel");
         request_file_action(s, &dialogs, FileAction::New);
       }},
      {"importmeldingen", [](AppState& s, FileDialogs&) { s.import_messages = {"Een melding."}; }},
      {"opruimen", [](AppState& s, FileDialogs&) { open_cleanup_dialog(s); }},
      {"impactanalyse",
       [](AppState& s, FileDialogs&) {
         open_impact_dialog(s.impact, add_element(s.document.model, ElementType::Goal, "Doel"));
       }},
      {"Modelvalidatie", [](AppState& s, FileDialogs&) { s.validation_open = true; }},
      {"RACI-matrix", [](AppState& s, FileDialogs&) { open_raci_dialog(s); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.window);
    HeadlessUi ui;
    App app;
    testing::PacedLoop loop(ui, app, [&](UiFrame& f) { app.update(f); });
    ui.move_mouse(ImVec2(100, 140));
    ASSERT_TRUE(loop.settle());
    row.open(app.state(), ui.dialogs());
    loop.expose();
    ASSERT_TRUE(loop.settle()) << "the loop keeps drawing";
    for (int i = 0; i < 3; ++i) {
      const int before = loop.frames_drawn();
      loop.expose();
      ASSERT_TRUE(loop.settle());
      EXPECT_EQ(loop.frames_drawn() - before, 1) << "frames drawn for one uncovering";
      EXPECT_EQ(loop.redraw_differs(), "");
    }
  }
}
// A modal window of a set width with a field that holds the keyboard ("View als sjabloon
// bewaren…"): at rest the loop draws a frame for each blink of the caret and waits again, rather
// than drawing on through frames of a window that sets its own size again in every frame.
TEST_F(IdleFrames, AModalWindowWithAFieldRestsBetweenTheBlinksOfItsCaret) {
  testing::PacedLoop loop(ui, app, [&](UiFrame& f) { app.update(f); });
  ui.mouse_leaves();
  ASSERT_TRUE(loop.settle());
  app.state().save_template_dialog = SaveTemplateDialog{"Mijn sjabloon", ""};
  ui.move_mouse(ImVec2(5, 790));  // input wakes the loop
  ASSERT_TRUE(loop.settle());
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the name field holds the keyboard";
  const ImGuiWindow* dialog = ImGui::FindWindowByName("sjabloon-bewaren");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Size.x, 400.0f) << "the window keeps its width";
  for (int blink = 0; blink < 4; ++blink) {
    ASSERT_EQ(loop.plan().cause, WakeCause::CaretBlink) << "blink " << blink;
    const int before = loop.frames_drawn();
    loop.wait_for_timer();
    ASSERT_TRUE(loop.settle());
    EXPECT_LE(loop.frames_drawn() - before, 2) << "frames drawn for blink " << blink;
  }
}

// A press on "Annuleren" in that window, the pointer moved off the button and let go there: in the
// frame after, the name field asks for the keyboard back, which the toolkit hands it in the frame
// after that. The loop draws that frame too before it rests.
TEST_F(IdleFrames, AFieldAskingForTheKeyboardIsDrawnWithItBeforeTheLoopRests) {
  std::vector<ShownItem> items;
  set_item_log(&items);
  testing::PacedLoop loop(ui, app, [&](UiFrame& f) {
    items.clear();
    app.update(f);
  });
  ui.mouse_leaves();
  ASSERT_TRUE(loop.settle());
  app.state().save_template_dialog = SaveTemplateDialog{"Mijn sjabloon", ""};
  ui.move_mouse(ImVec2(5, 790));
  ASSERT_TRUE(loop.settle());
  const auto cancel = std::find_if(items.begin(), items.end(), [](const ShownItem& i) { return i.label == "Annuleren"; });
  ASSERT_NE(cancel, items.end());
  const ImVec2 on_button((cancel->min.x + cancel->max.x) / 2, (cancel->min.y + cancel->max.y) / 2);
  ui.move_mouse(on_button);
  ASSERT_TRUE(loop.settle());
  // While a button is held the program draws on (a drag may be under way).
  ui.mouse_down();
  loop.pass();
  loop.pass();
  ui.move_mouse(ImVec2(on_button.x, on_button.y + 200.0f));
  loop.pass();
  loop.pass();
  ui.mouse_up();
  ASSERT_TRUE(loop.settle());
  set_item_log(nullptr);
  ASSERT_TRUE(app.state().save_template_dialog) << "a release beside the button cancels nothing";
  EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "the name field holds the keyboard again";
  EXPECT_EQ(loop.redraw_differs(), "");
}

// The program started on a model file whose view is of each notation, with the palette showing
// type names or not: where the loop first rests, the panes are laid out for what they show (the
// toolkit sizes a scrollbar by the content of the frame before), and a frame drawn again draws the
// same.
TEST(StartUpFrames, WhereTheLoopFirstRestsAFrameDrawnAgainDrawsTheSame) {
  for (const bool type_names : {false, true}) {
    for (const Notation notation : {Notation::ArchiMate, Notation::Bpmn, Notation::Dmn, Notation::Erd}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(notation)) + (type_names ? ", with type names" : ""));
      TempFolder folder;
      const std::filesystem::path file = folder.path() / "plan.plessdoc";
      Document document = new_document();
      document.diagrams.front().notation = notation;
      ASSERT_TRUE(save_model_file(file, document).ok());
      HeadlessUi ui(ImVec2(1200, 800));
      {
        std::unique_ptr<App> before = create_app(&ui.store(), {});
        before->state().show_type_names = type_names;
        before->save(ui.store());
      }
      const std::vector<std::string> arguments{file.string()};
      std::unique_ptr<App> app = create_app(&ui.store(), arguments);
      testing::PacedLoop loop(ui, *app, [&](UiFrame& f) { app->update(f); });
      ASSERT_TRUE(loop.settle());
      EXPECT_EQ(loop.redraw_differs(), "");
    }
  }
}

// Ctrl+Tab held over the program: the toolkit's own window switcher (which would fade in a frame
// around a window, list the program's windows and hand one of them the keyboard when Ctrl is let
// go of) stays off: the loop rests with nothing of it on screen, a frame drawn again draws the
// same, and the window that held the focus keeps it.
TEST_F(IdleFrames, CtrlTabHeldLeavesTheWindowsAsTheyAre) {
  testing::PacedLoop loop(ui, app, [&](UiFrame& f) { app.update(f); });
  ui.move_mouse(ImVec2(600, 400));
  ui.mouse_down();
  loop.pass();
  ui.mouse_up();
  ASSERT_TRUE(loop.settle());
  const ImGuiWindow* focused = ImGui::GetCurrentContext()->NavWindow;
  ASSERT_NE(focused, nullptr);
  ui.set_modifiers(Modifiers{.ctrl = true});
  for (int tab = 0; tab < 3; ++tab) {
    ui.key_down(Key::Tab);
    ASSERT_TRUE(loop.settle());
    ui.key_up(Key::Tab);
    ASSERT_TRUE(loop.settle());
    ui.pass_time(0.5);
    loop.pass();
    ASSERT_TRUE(loop.settle());
    EXPECT_EQ(loop.redraw_differs(), "") << "Tab " << tab;
    const ImGuiWindow* list = ImGui::FindWindowByName("###NavWindowingList");
    EXPECT_TRUE(list == nullptr || !list->WasActive) << "no list of windows";
  }
  ui.set_modifiers(Modifiers{});
  ASSERT_TRUE(loop.settle());
  EXPECT_EQ(loop.redraw_differs(), "");
  EXPECT_EQ(ImGui::GetCurrentContext()->NavWindow, focused);
}

}  // namespace
}  // namespace korvane
