#include "platform/modal_layer.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

#include "platform/layout_settling.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

ImVec2 centre_of(const ImRect& r) { return ImVec2((r.Min.x + r.Max.x) / 2, (r.Min.y + r.Max.y) / 2); }
ImRect last_item() { return ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()); }
ImRect this_window() {
  ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  return ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y));
}

// A main window filling the display with a button and a text field, and two modal windows
// whose states the test sets. The first modal is taller than the second, so its button lies
// outside the second one's window when both are centred.
struct Scene {
  bool first = false;
  bool second = false;
  bool second_drawn_before_first = false;
  bool main_drawn_before_modals = false;
  int first_answers = 0, second_answers = 0, main_clicks = 0;
  ImRect first_button, second_button, second_window, main_button, main_field;
  char field[64] = "";

  void draw() {
    if (main_drawn_before_modals) draw_main();
    if (second_drawn_before_first) {
      draw_second();
      draw_first();
    } else {
      draw_first();
      draw_second();
    }
    if (!main_drawn_before_modals) draw_main();
  }

  void draw_main() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("hoofd", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (ImGui::Button("Hoofdknop")) ++main_clicks;
    main_button = last_item();
    ImGui::InputText("##veld", field, sizeof field);
    main_field = last_item();
    ImGui::End();
  }

  void draw_first() {
    if (!first) return;
    if (begin_modal("eerste")) {
      for (int line = 0; line < 6; ++line) ImGui::TextUnformatted("Een vraag over meerdere regels.");
      if (ImGui::Button("Eerste")) {
        first = false;
        ++first_answers;
      }
      first_button = last_item();
    }
    end_modal();
  }

  void draw_second() {
    if (!second) return;
    if (begin_modal("tweede")) {
      if (ImGui::Button("Tweede")) {
        second = false;
        ++second_answers;
      }
      second_button = last_item();
      second_window = this_window();
    }
    end_modal();
  }
};

class ModalLayer : public ::testing::Test {
 protected:
  void frames(int n) { ui.frames(n, draw); }
  void click(const ImRect& r) { ui.click(centre_of(r), draw); }

  testing::HeadlessUi ui;
  Scene scene;
  testing::HeadlessUi::Draw draw = [this] { scene.draw(); };
};

TEST_F(ModalLayer, TwoSetInOneFrameAreAnsweredOneAfterTheOther) {
  frames(2);
  scene.first = scene.second = true;
  frames(3);
  ASSERT_FALSE(scene.second_window.Overlaps(scene.first_button)) << "the scene needs the first button uncovered";

  // The one drawn later is on top; the first one lies under the backdrop.
  click(scene.first_button);
  EXPECT_EQ(scene.first_answers, 0);
  click(scene.second_button);
  EXPECT_EQ(scene.second_answers, 1);
  EXPECT_FALSE(scene.second);

  // Now the first one is on top and answers.
  frames(1);
  click(scene.first_button);
  EXPECT_EQ(scene.first_answers, 1);
  EXPECT_EQ(scene.main_clicks, 0);
}

// Whatever the drawing order, the modal window that appears later is on top.
TEST_F(ModalLayer, OneThatAppearsLaterGoesOnTop) {
  struct Case {
    bool second_drawn_before_first;
    bool second_opened_first;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "second drawn first " << c.second_drawn_before_first
                                      << ", second opened first " << c.second_opened_first);
    testing::HeadlessUi fresh;
    Scene s;
    s.second_drawn_before_first = c.second_drawn_before_first;
    testing::HeadlessUi::Draw d = [&] { s.draw(); };
    fresh.frames(2, d);
    (c.second_opened_first ? s.second : s.first) = true;
    fresh.frames(3, d);
    (c.second_opened_first ? s.first : s.second) = true;
    fresh.frames(3, d);

    // The earlier one does not answer while the later one is shown.
    const ImRect& earlier_button = c.second_opened_first ? s.second_button : s.first_button;
    const ImRect& later_button = c.second_opened_first ? s.first_button : s.second_button;
    fresh.click(centre_of(earlier_button), d);
    EXPECT_EQ(s.first_answers + s.second_answers, 0);
    fresh.click(centre_of(later_button), d);
    EXPECT_EQ(c.second_opened_first ? s.first_answers : s.second_answers, 1);
    fresh.frames(1, d);
    fresh.click(centre_of(earlier_button), d);
    EXPECT_EQ(s.first_answers, 1);
    EXPECT_EQ(s.second_answers, 1);
  }
}

TEST_F(ModalLayer, BackdropBlocksTheWindowBelow) {
  for (bool main_first : {false, true}) {
    SCOPED_TRACE(main_first ? "main window drawn before the modal" : "main window drawn after the modal");
    testing::HeadlessUi fresh;
    Scene s;
    s.main_drawn_before_modals = main_first;
    testing::HeadlessUi::Draw d = [&] { s.draw(); };
    fresh.frames(2, d);
    s.second = true;
    fresh.frames(3, d);
    fresh.click(centre_of(s.main_button), d);
    fresh.wheel(-3);
    fresh.frames(2, d);
    EXPECT_EQ(s.main_clicks, 0);
    EXPECT_EQ(s.second_answers, 0) << "a click on the backdrop answers nothing";
    EXPECT_TRUE(s.second);

    fresh.click(centre_of(s.second_button), d);
    fresh.frames(1, d);
    fresh.click(centre_of(s.main_button), d);
    EXPECT_EQ(s.main_clicks, 1);
  }
}

TEST_F(ModalLayer, TextFieldBelowLosesTheKeyboardWhenAModalAppears) {
  frames(2);
  click(scene.main_field);
  ui.type_text("a");
  frames(1);
  ASSERT_STREQ(scene.field, "a");

  scene.second = true;
  frames(2);
  ui.type_text("b");
  frames(2);
  EXPECT_STREQ(scene.field, "a");
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
}

TEST_F(ModalLayer, ClickOnTheBackdropKeepsTheKeyboardInTheModal) {
  char text[32] = "";
  bool open = true;
  ImRect field;
  testing::HeadlessUi::Draw d = [&] {
    if (!open) return;
    if (begin_modal("met-veld")) {
      ImGui::InputText("##naam", text, sizeof text);
      field = last_item();
    }
    end_modal();
  };
  ui.frames(3, d);
  ui.click(ImVec2(5, 5), d);  // the backdrop
  ui.frames(1, d);
  ui.click(centre_of(field), d);
  ui.type_text("x");
  ui.frames(1, d);
  EXPECT_STREQ(text, "x");
}

// A floating window that appears while a modal window is shown would take the keyboard
// focus as every appearing window does; the modal window keeps it.
TEST_F(ModalLayer, WindowAppearingBelowDoesNotTakeTheFocus) {
  bool floating = false, open = true, modal_focused = false, floating_focused = false;
  testing::HeadlessUi::Draw d = [&] {
    if (begin_modal("vraag")) modal_focused = ImGui::IsWindowFocused();
    end_modal();
    if (floating) {
      if (begin_floating("Modelvalidatie", "Modelvalidatie", &open)) floating_focused = ImGui::IsWindowFocused();
      end_floating();
    }
  };
  ui.frames(3, d);
  ASSERT_TRUE(modal_focused);
  floating = true;
  ui.frames(2, d);
  EXPECT_TRUE(modal_focused);
  EXPECT_FALSE(floating_focused);
}

// The window has its width, or fits its contents, and its layout settles: once it is laid out,
// it asks the run loop for no more frames while nothing changes.
TEST_F(ModalLayer, WindowIsCentredWithItsWidth) {
  struct Case {
    ModalOptions options;
    float expected_width;  // 0: only at least min_width
    const char* text = "Kort.";
  };
  const char* wide = "Een regel die veel breder is dan het venster dat zijn breedte van de aanroeper krijgt.";
  for (Case c : {Case{{.width = 400}, 400}, Case{{.width = 400}, 400, wide}, Case{{.min_width = 520}, 0},
                 Case{{}, 0}}) {
    SCOPED_TRACE(c.text);
    testing::HeadlessUi fresh(ImVec2(1000, 700));
    ImRect window;
    testing::HeadlessUi::Draw d = [&] {
      if (begin_modal("maat", c.options)) {
        ImGui::TextUnformatted(c.text);
        window = this_window();
      }
      end_modal();
    };
    fresh.frames(3, d);
    EXPECT_FALSE(layout_settling()) << "the window keeps sizing itself";
    EXPECT_NEAR(centre_of(window).x, 500, 1);
    EXPECT_NEAR(centre_of(window).y, 350, 1);
    if (c.expected_width > 0) {
      EXPECT_FLOAT_EQ(window.GetWidth(), c.expected_width);
    }
    EXPECT_GE(window.GetWidth(), c.options.min_width);
    if (c.options.width == 0 && c.options.min_width == 0) {
      EXPECT_LT(window.GetWidth(), 200);
    }
  }
}

TEST_F(ModalLayer, PopupOpenedFromTheModalIsAboveItAndAnswers) {
  int choice = 0;
  ImRect opener, item;
  testing::HeadlessUi::Draw d = [&] {
    scene.draw_main();
    if (begin_modal("met-keuze")) {
      if (ImGui::Button("Kiezen")) ImGui::OpenPopup("keuzes");
      opener = last_item();
      if (ImGui::BeginPopup("keuzes")) {
        if (ImGui::Selectable("Twee")) choice = 2;
        item = last_item();
        ImGui::EndPopup();
      }
    }
    end_modal();
  };
  ui.frames(3, d);
  ui.click(centre_of(opener), d);
  ui.frames(1, d);
  ui.click(centre_of(item), d);
  EXPECT_EQ(choice, 2);
}

TEST_F(ModalLayer, BlocksInputWhileShownAndOneFrameAfter) {
  bool shown = false;
  bool blocked_at_start = false;
  testing::HeadlessUi::Draw d = [&] {
    blocked_at_start = modal_blocks_input();
    if (shown) {
      begin_modal("kort");
      end_modal();
    }
  };
  ui.frames(2, d);
  EXPECT_FALSE(blocked_at_start);
  shown = true;
  ui.frame(d);
  EXPECT_FALSE(blocked_at_start);
  ui.frame(d);
  EXPECT_TRUE(blocked_at_start);
  shown = false;
  ui.frame(d);
  EXPECT_TRUE(blocked_at_start);
  ui.frame(d);
  EXPECT_FALSE(blocked_at_start);
}

// The close button of a floating window's title bar.
ImVec2 close_button_of(const ImRect& window) {
  const float font = ImGui::GetFontSize();
  return ImVec2(window.Max.x - font / 2, window.Min.y + font / 2 + ImGui::GetStyle().FramePadding.y);
}

TEST_F(ModalLayer, FloatingWindowStartsCentredAndClosesByItsButton) {
  bool open = true;
  ImRect window;
  testing::HeadlessUi::Draw d = [&] {
    if (!open) return;
    if (begin_floating("Modelvalidatie", "Modelvalidatie", &open,
                       {.default_width = 560, .default_height = 380, .min_height = 200}))
      window = this_window();
    end_floating();
  };
  ui.frames(3, d);
  EXPECT_FLOAT_EQ(window.GetWidth(), 560);
  EXPECT_FLOAT_EQ(window.GetHeight(), 380);
  EXPECT_NEAR(centre_of(window).x, 600, 1);
  EXPECT_NEAR(centre_of(window).y, 400, 1);
  ui.click(close_button_of(window), d);
  EXPECT_FALSE(open);
}

TEST_F(ModalLayer, FloatingWindowLiesBelowAModal) {
  bool open = true;
  ImRect window;
  testing::HeadlessUi::Draw d = [&] {
    scene.draw();
    if (!open) return;
    // Drawn after the modal and placed away from it.
    ImGui::SetNextWindowPos(ImVec2(20, 60), ImGuiCond_Always);
    if (begin_floating("RACI-matrix", "RACI-matrix", &open, {.default_width = 300, .default_height = 200}))
      window = this_window();
    end_floating();
  };
  ui.frames(2, d);
  // The user brings the floating window to the front before the modal appears.
  ui.click(centre_of(window), d);
  scene.second = true;
  ui.frames(3, d);
  ui.click(close_button_of(window), d);
  EXPECT_TRUE(open);
  ui.click(centre_of(scene.second_button), d);
  ui.frames(1, d);
  ui.click(close_button_of(window), d);
  EXPECT_FALSE(open);
}

TEST(FloatingWindowName, TitleShownWholeAndIdKept) {
  struct Case {
    const char* title;
    const char* id;
    const char* expected;
  };
  for (Case c : {Case{"Modelvalidatie", "Modelvalidatie", "Modelvalidatie###Modelvalidatie"},
                 Case{"Beslistabel: a##b", "beslistabel-venster-1", "Beslistabel: a# #b###beslistabel-venster-1"},
                 Case{"x###y", "k", "x# # #y###k"}, Case{"C#", "k", "C# ###k"}, Case{"", "k", "###k"}}) {
    EXPECT_EQ(floating_window_name(c.title, c.id), c.expected) << c.title;
  }
  // The toolkit reads the name up to its first NUL: one in the title would cut off the id, and
  // windows of elements with the same name before it would become one window.
  const std::string name = floating_window_name(std::string_view("Beslistabel: a\0b", 16), "beslistabel-venster-2");
  EXPECT_EQ(std::string(name.c_str()), "Beslistabel: ab###beslistabel-venster-2");
}

// Windows with the same id but different titles are one window: its place stays.
TEST_F(ModalLayer, FloatingWindowKeepsItsPlaceWhenItsTitleChanges) {
  bool open = true;
  std::string title = "Beslistabel: eerste";
  ImGuiID id_seen = 0;
  testing::HeadlessUi::Draw d = [&] {
    begin_floating(title, "beslistabel-venster-7", &open);
    id_seen = ImGui::GetCurrentWindow()->ID;
    end_floating();
  };
  ui.frames(2, d);
  const ImGuiID before = id_seen;
  title = "Beslistabel: ###andere naam";
  ui.frames(2, d);
  EXPECT_EQ(id_seen, before);
}

}  // namespace
}  // namespace korvane
