/*
 * Checks that input fed to the headless harness reaches both the InputFrame handed to the draw
 * callback and ImGui's own IO state. Input is queued between frames, ui.frame then runs the
 * callback once with it, and the callback copies what it saw into locals that are asserted
 * afterwards. Events last for that one frame, while held state such as modifiers carries over.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

TEST(HeadlessInput, OneCallFeedsTheInputFrameAndImGuiAlike) {
  HeadlessUi ui;
  ui.set_modifiers(Modifiers{.ctrl = true});
  ui.key_down(Key::Z);
  bool saw_key = false, imgui_saw_key = false, imgui_saw_ctrl = false;
  ui.frame([&](UiFrame& frame) {
    for (const auto& e : frame.input.events())
      if (const auto* key = std::get_if<KeyEvent>(&e)) saw_key = key->key == Key::Z && key->modifiers.ctrl;
    imgui_saw_key = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Z));
    imgui_saw_ctrl = ImGui::GetIO().KeyCtrl;
  });
  EXPECT_TRUE(saw_key);
  EXPECT_TRUE(imgui_saw_key);
  EXPECT_TRUE(imgui_saw_ctrl);
  // The frame's events are gone afterwards; held state stays.
  EXPECT_TRUE(ui.input().events().empty());
  EXPECT_TRUE(ui.input().modifiers().ctrl);
}

TEST(HeadlessInput, TypingReachesATextFieldAndTheInputFrame) {
  HeadlessUi ui;
  std::string text;
  ImVec2 field;
  std::string typed;
  auto draw = [&](UiFrame& frame) {
    for (const auto& e : frame.input.events())
      if (const auto* t = std::get_if<TextEvent>(&e)) typed += t->text;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("veld");
    ImGui::InputText("##naam", &text);
    field = ImGui::GetItemRectMin();
    ImGui::End();
  };
  // field is filled in only by draw, so frames must run before the click reads it. The five-pixel
  // offset then lands inside the field's rectangle, and the click gives it the keyboard.
  ui.frames(2, draw);
  ui.click(ImVec2(field.x + 5, field.y + 5), draw);
  ui.type_text("Büro");
  ui.frame(draw);
  EXPECT_EQ(text, "Büro");
  EXPECT_EQ(typed, "Büro");
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

TEST(HeadlessInput, PointerButtonsAndCloseRequests) {
  HeadlessUi ui;
  ui.move_mouse(ImVec2(50, 60));
  ui.mouse_down(0);
  bool down_in_frame = false;
  ui.frame([&](UiFrame& frame) { down_in_frame = frame.input.pointer_down() && ImGui::IsMouseDown(0); });
  EXPECT_TRUE(down_in_frame);
  ui.mouse_up(0);
  // Joined with || where the press used &&: the flag turns false only when both the InputFrame and
  // ImGui see the button up.
  ui.frame([&](UiFrame& frame) { down_in_frame = frame.input.pointer_down() || ImGui::IsMouseDown(0); });
  EXPECT_FALSE(down_in_frame);

  ui.request_close();
  bool close_seen = false;
  ui.frame([&](UiFrame& frame) {
    close_seen = frame.input.close_requested();
    frame.viewport.cancel_close();
    frame.viewport.set_title("Naamloos - Korvane");
    frame.request_next_frame();
  });
  EXPECT_TRUE(close_seen);
  EXPECT_FALSE(ui.viewport().closing());
  EXPECT_TRUE(ui.next_frame_requested());
  EXPECT_EQ(ui.viewport().title(), "Naamloos - Korvane");
  EXPECT_EQ(ui.viewport().title_commands(), 1);
  // An idle second frame shows that the close request and the request for another frame each last
  // for one frame.
  ui.frame([&](UiFrame& frame) { close_seen = frame.input.close_requested(); });
  EXPECT_FALSE(close_seen);
  EXPECT_FALSE(ui.next_frame_requested());
  EXPECT_GT(ui.time(), 0.0);
}

}  // namespace
}  // namespace korvane
