#include "platform/layout_settling.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// Draws frames until the layout has settled; the number of frames it took.
int frames_until_settled(testing::HeadlessUi& ui, const testing::HeadlessUi::Draw& draw) {
  for (int frames = 1; frames <= 10; ++frames) {
    ui.frame(draw);
    if (!layout_settling()) return frames;
  }
  return -1;
}

// A window that sizes itself to a list taller than its scroll area: it appears hidden, and its
// scroll bar is known only in a later frame. The loop must keep drawing until then, and no
// longer.
TEST(LayoutSettling, AnAppearingWindowSettlesWithinAFewFrames) {
  testing::HeadlessUi ui;
  bool shown = false;
  bool scroll_bar = false;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(600, 500));
    ImGui::Begin("hoofd");
    ImGui::End();
    if (!shown) return;
    ImGui::Begin("lijst", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::BeginChild("rijen", ImVec2(200, 100));
    for (int i = 0; i < 40; ++i) ImGui::TextUnformatted(("rij " + std::to_string(i)).c_str());
    scroll_bar = ImGui::GetCurrentWindow()->ScrollbarY;
    ImGui::EndChild();
    ImGui::End();
  };
  EXPECT_GT(frames_until_settled(ui, draw), 0);
  EXPECT_EQ(frames_until_settled(ui, draw), 1) << "a steady window has nothing to settle";

  shown = true;
  const int frames = frames_until_settled(ui, draw);
  EXPECT_GT(frames, 1) << "the window that appeared needs the frames after its first";
  EXPECT_LE(frames, 4);
  EXPECT_TRUE(scroll_bar);
  EXPECT_EQ(frames_until_settled(ui, draw), 1);
}

TEST(LayoutSettling, APopupThatOpensIsDrawnInTheFramesAfter) {
  testing::HeadlessUi ui;
  bool open = false;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("hoofd");
    if (std::exchange(open, false)) ImGui::OpenPopup("menu");
    if (ImGui::BeginPopup("menu")) {
      ImGui::TextUnformatted("Nieuw");
      ImGui::EndPopup();
    }
    ImGui::End();
  };
  frames_until_settled(ui, draw);
  open = true;
  ui.frame(draw);
  EXPECT_TRUE(layout_settling()) << "a popup is hidden in the frame it opens";
  EXPECT_GT(frames_until_settled(ui, draw), 0);
}

// A field being edited: its caret needs a frame at its next blink, for as long as it is edited,
// and only in a focused window.
TEST(WidgetTimers, TheCaretOfAnEditedFieldAsksForItsNextBlink) {
  testing::HeadlessUi ui;
  std::string text = "naam";
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("hoofd");
    char buffer[64] = {0};
    text.copy(buffer, sizeof buffer - 1);
    if (ImGui::InputText("##veld", buffer, sizeof buffer)) text = buffer;
    ImGui::End();
  };
  ui.frames(3, draw);
  EXPECT_TRUE(std::isinf(widget_timers(true).caret)) << "no field is edited";

  ui.click(ImVec2(60, 45), draw);
  ui.move_mouse(ImVec2(-100, -100));
  ui.frames(2, draw);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the click gave the field the keyboard";
  EXPECT_TRUE(std::isinf(widget_timers(false).caret)) << "no blinking in a window without the focus";

  // Frames at the times the caret asks for: it turns on and off, again and again.
  const auto caret_shown = [] {
    const ImGuiInputTextState& field = ImGui::GetCurrentContext()->InputTextState;
    return field.CursorAnim <= 0.0f || std::fmod(field.CursorAnim, 1.2f) <= 0.8f;
  };
  std::vector<bool> shown;
  for (int i = 0; i < 8; ++i) {
    const double due = widget_timers(true).caret;
    ASSERT_TRUE(std::isfinite(due));
    ASSERT_GT(due, 0.0);
    ASSERT_LE(due, 1.2);
    ImGui::GetIO().DeltaTime = static_cast<float>(due);
    ui.frame(draw);
    shown.push_back(caret_shown());
  }
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "frame " << i;

  ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
  ui.tap(Key::Escape, draw);
  ui.frames(2, draw);
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  EXPECT_TRUE(std::isinf(widget_timers(true).caret)) << "the field is no longer edited";
}

// A hovered item whose tooltip waits for a hover delay asks for a frame at the end of the delay,
// and for none once it passed; an item that waits for nothing asks for none.
TEST(WidgetTimers, AHoveredItemAsksForTheEndOfTheDelayItsTooltipWaitsFor) {
  testing::HeadlessUi ui;
  bool tooltip = false;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("hoofd");
    ImGui::Button("wacht", ImVec2(100, 30));
    tooltip = ImGui::IsItemHovered() && hovered_longer_than(kTooltipDelaySeconds);
    ImGui::Button("gewoon", ImVec2(100, 30));
    ImGui::End();
  };
  ui.move_mouse(ImVec2(250, 150));
  ui.frames(3, draw);
  EXPECT_TRUE(std::isinf(widget_timers(true).hover)) << "nothing hovered";

  ui.move_mouse(ImVec2(40, 80));  // "gewoon"
  ui.frames(3, draw);
  ASSERT_NE(ImGui::GetCurrentContext()->HoveredId, 0u);
  EXPECT_TRUE(std::isinf(widget_timers(true).hover)) << "the item waits for no delay";

  ui.move_mouse(ImVec2(40, 45));  // "wacht"
  ui.frames(2, draw);
  EXPECT_FALSE(tooltip);
  std::vector<double> waits;
  for (int i = 0; i < 10; ++i) {
    const double due = widget_timers(true).hover;
    if (std::isinf(due)) break;
    waits.push_back(due);
    ImGui::GetIO().DeltaTime = static_cast<float>(due);
    ui.frame(draw);
  }
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_NEAR(waits[0], kTooltipDelaySeconds - 1.0 / 60.0, 0.01);
  EXPECT_TRUE(tooltip) << "the delayed tooltip shows in the frame drawn at the end of its delay";
}

// The same frame drawn twice gives the same fingerprint; a frame that shows something else does not.
TEST(DrawnOutput, TheFingerprintFollowsWhatIsDrawn) {
  testing::HeadlessUi ui;
  std::string label = "een";
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("hoofd");
    ImGui::TextUnformatted(label.c_str());
    ImGui::End();
  };
  ui.frames(3, draw);
  const std::uint64_t first = drawn_output_fingerprint();
  ui.frame(draw);
  EXPECT_EQ(drawn_output_fingerprint(), first);
  label = "twee";
  ui.frame(draw);
  EXPECT_NE(drawn_output_fingerprint(), first);
}

}  // namespace
}  // namespace korvane
