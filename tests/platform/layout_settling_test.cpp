#include "platform/layout_settling.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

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

}  // namespace
}  // namespace korvane
