/*
 * Drives the dock area through a headless ImGui context with simulated mouse input and checks both
 * the layout tree and what was drawn. Each frame passes the same tree and drag state to
 * show_dock_area and replaces the record of the resulting rectangles, from which the tests take
 * their pointer targets. Input set between frames takes effect only when the next frame runs, so
 * every pointer move or button change is followed by at least one. Layout changes are checked in
 * the tree, and drop zones in ImGui's own window list.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "shell/dock_layout.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using enum Pane;

// The dock area in a central panel below a 20-unit strip, as the main window has it.
class DockAreaTest : public ::testing::Test {
 protected:
  void frame() {
    ui.frame([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 20));
      ImGui::SetNextWindowSize(ImVec2(1200, 760));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("middenpaneel", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoSavedSettings);
      // Begin has already taken the zero padding for this panel; popping it here, before the dock
      // area is drawn, keeps it from reaching windows opened inside.
      ImGui::PopStyleVar();
      last = show_dock_area(dock, drag, viewer);
      ImGui::End();
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The tab pointer refers into `last`, which the next frame replaces, so its centre is read
  // before any frame runs. The button stays down on return; the caller moves or releases it.
  void press_tab(Pane pane) {
    const DockTabInfo* tab = last.tab(pane);
    ASSERT_NE(tab, nullptr);
    ui.move_mouse(tab->rect.center());
    frames(2);  // a tab ignores a press in the frame the pointer arrives
    ui.mouse_down();
    frame();
  }
  // Starts at step 1 because the pointer is already at `from`, and ends exactly on `to`, where t
  // is 1. With 6 steps, a move of 60 units advances 10 per frame.
  void move_in_steps(ImVec2 from, ImVec2 to, int steps = 6) {
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      ui.move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
      frame();
    }
  }
  // ImGui keeps a window, with its old vertices, after it is no longer submitted, so finding it by
  // name is not enough: Active limits the answer to the latest frame.
  bool zones_painted() const {
    ImGuiWindow* zones = ImGui::FindWindowByName("dock-randen");
    return zones && zones->Active && zones->DrawList->VtxBuffer.Size > 0;
  }

  testing::HeadlessUi ui{ImVec2(1200, 800)};
  DockTree dock = default_dock_layout();
  // Declared before `viewer`, whose initialiser uses it; members are initialised in declaration
  // order.
  PaneDrag drag;
  PaneViewer viewer{drag};
  DockFrame last;
};

TEST_F(DockAreaTest, DefaultLayoutFillsTheArea) {
  frames(2);
  EXPECT_EQ(last.area.min.y, 20.0f);
  EXPECT_EQ(last.area.height(), 760.0f);
  EXPECT_EQ(last.leaves.size(), 6u);
  EXPECT_EQ(last.tabs.size(), 6u);
  const float gap = DockStyle::current().separator_width;
  const DockLeafInfo* repository = last.leaf(0, 3);
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(repository->rect.width(), std::round((1200.0f - gap) * 0.18f));
  EXPECT_EQ(repository->rect.height(), std::round((760.0f - gap) * 0.6f));
  const DockLeafInfo* tools = last.leaf(0, 6);
  ASSERT_NE(tools, nullptr);
  // Two separators lie across the width: one beside Repository and one beside Tools. Tools gets
  // 0.2 of what is left, with a unit of slack for rounding at each split.
  EXPECT_NEAR(tools->rect.width(), (1200.0f - repository->rect.width() - 2 * gap) * 0.2f, 1.0f);
  EXPECT_FALSE(zones_painted());
}

TEST_F(DockAreaTest, TabDraggedOntoTheLeftZoneDocksAtTwentyPercent) {
  frames(2);
  const ImVec2 from = last.tab(Tools)->rect.center();
  press_tab(Tools);
  EXPECT_EQ(drag.dragged_pane, Tools);
  const ImVec2 to(12.0f, 400.0f);
  move_in_steps(from, to);
  EXPECT_EQ(drag.drop_edge, DockEdge::Left);
  EXPECT_TRUE(zones_painted());
  ui.mouse_up();
  frame();
  EXPECT_EQ(drag, PaneDrag{});
  // The drop puts a new split at the root, node 0, with Tools alone in its first child, node 1.
  // The pane count and validate() then show that the pane was moved, not copied or lost.
  EXPECT_EQ(dock.find_tab(Tools), (DockTabLocation{0, 1, 0}));
  ASSERT_NE(dock.split_at(0, 0), nullptr);
  EXPECT_EQ(dock.split_at(0, 0)->axis, DockAxis::Horizontal);
  EXPECT_FLOAT_EQ(dock.split_at(0, 0)->fraction, 0.2f);
  EXPECT_EQ(dock.panes().size(), kPaneCount);
  EXPECT_TRUE(dock.validate().ok());
  frames(2);
  EXPECT_FALSE(zones_painted());
  EXPECT_NEAR(last.leaf(0, 1)->rect.width(), (1200.0f - DockStyle::current().separator_width) * 0.2f, 1.0f);
}

TEST_F(DockAreaTest, ZonesArePaintedOnlyBeyondTenUnits) {
  frames(2);
  const ImVec2 from = last.tab(Views)->rect.center();
  press_tab(Views);
  ui.move_mouse(ImVec2(from.x + 6.0f, from.y + 8.0f));  // exactly 10 away
  frames(2);
  EXPECT_EQ(drag.dragged_pane, Views);
  EXPECT_FALSE(zones_painted());
  EXPECT_FALSE(drag.drop_edge);
  // The offset (6, 8) is exactly 10 units long and must not count; (6, 8.5) is about 10.4 and
  // must.
  ui.move_mouse(ImVec2(from.x + 6.0f, from.y + 8.5f));
  frames(2);
  EXPECT_TRUE(zones_painted());
  ui.mouse_up();
  frames(2);
  EXPECT_FALSE(zones_painted());
}

TEST_F(DockAreaTest, PressAndReleaseOnATabDocksNothing) {
  frames(2);
  press_tab(Relations);
  // The press alone already marks the pane as dragged, before any movement, so the release has to
  // clear that state without touching the tree.
  EXPECT_EQ(drag.dragged_pane, Relations);
  ui.mouse_up();
  frame();
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock, default_dock_layout());
  EXPECT_FALSE(zones_painted());
}

TEST_F(DockAreaTest, ReleaseAwayFromTheZonesKeepsWhatTheWidgetDid) {
  frames(2);
  const ImVec2 from = last.tab(Relations)->rect.center();
  // Copied: every frame replaces `last`.
  ASSERT_NE(last.leaf(0, 3), nullptr);
  // Serves as a drop point inside a pane body, where the zones are visible but none is under the
  // pointer, so drop_edge stays empty.
  const ImVec2 repository_body = last.leaf(0, 3)->body.center();
  press_tab(Relations);
  move_in_steps(from, repository_body);
  EXPECT_FALSE(drag.drop_edge);
  EXPECT_TRUE(zones_painted());
  ui.mouse_up();
  frame();
  EXPECT_EQ(drag, PaneDrag{});
  // The widget put it into the Repository group.
  EXPECT_EQ(dock.leaf(0, 3)->tabs, (std::vector<Pane>{Repository, Relations}));
}

TEST_F(DockAreaTest, ClosingATabRemovesThePaneAndNothingElse) {
  frames(2);
  // A copy, since the close button's rectangle is still needed after the frames below have
  // replaced `last`.
  const DockTabInfo tab = *last.tab(Properties);
  ui.move_mouse(tab.rect.center());
  frames(2);
  ui.move_mouse(tab.close_button.center());
  frames(2);
  ui.mouse_down();
  frame();
  ui.mouse_up();
  frame();
  EXPECT_FALSE(find_pane(dock, Properties));
  // Hiding the pane in a fresh default layout gives the tree that closing must produce, so the
  // button and set_pane_visible have to agree on the whole structure.
  DockTree expected = default_dock_layout();
  set_pane_visible(expected, Properties, false);
  EXPECT_EQ(dock, expected);
  // The press on the close button is not a pane drag that docks anything.
  EXPECT_EQ(drag, PaneDrag{});
}

TEST_F(DockAreaTest, PanesHaveNoScrollBars) {
  std::vector<Pane> drawn;
  PaneViewer tall(drag, [&](Pane pane) {
    drawn.push_back(pane);
    // 200 lines overflow even the full 760-unit height unless a line is under 3.8 units, so a pane
    // that allowed scroll bars would show one.
    for (int i = 0; i < 200; ++i) ImGui::TextUnformatted("regel");
  });
  // ImGui decides on scroll bars from the content size measured in the previous frame, so a single
  // frame could not reveal them.
  ui.frames(3, [&] {
    ImGui::SetNextWindowPos(ImVec2(0, 20));
    ImGui::SetNextWindowSize(ImVec2(1200, 760));
    ImGui::Begin("middenpaneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    last = show_dock_area(dock, drag, tall);
    ImGui::End();
  });
  // Six panes over three frames: each visible body is drawn once per frame.
  EXPECT_EQ(drawn.size(), 18u);
  for (ImGuiWindow* w : ui.context()->Windows) {
    if (w->Flags & ImGuiWindowFlags_ChildWindow) {
      EXPECT_FALSE(w->ScrollbarY) << w->Name;
      EXPECT_FALSE(w->ScrollbarX) << w->Name;
    }
  }
}

}  // namespace
}  // namespace korvane
