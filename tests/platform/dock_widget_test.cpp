/*
 * Runs the dock in a headless ImGui display, with a simulated mouse, and checks both what is drawn
 * and how the dock tree changes. A frame passes the tree, viewer and options to `show_dock`, which
 * may change the tree, and keeps the returned layout in `last`. Tests aim the mouse at rectangles
 * from `last`, so at least one frame must run after the tree is set up before they look up a tab
 * or group. After the input they check the tree, the calls the viewer recorded, or the layout of a
 * later frame.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <string>

#include "persist/pane.hpp"
#include "platform/dock_widget.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using enum Pane;

// Notes what the dock asks of its viewer. `shown` counts content calls per pane, `closed` lists
// close requests in order, and `allow_close` is the answer given to them.
class RecordingViewer : public DockViewer {
 public:
  std::string title(Pane pane) override { return pane_title(pane); }
  // Hashes the pane's value with a fixed seed, so a pane keeps its id from frame to frame and
  // wherever its tab is moved, which ImGui needs to follow a press across frames.
  ImGuiID id(Pane pane) override {
    const auto value = static_cast<unsigned char>(pane);
    return ImHashData(&value, 1, ImHashStr("proefpaneel"));
  }
  void content(Pane pane) override {
    ++shown[pane];
    ImGui::TextUnformatted(pane_title(pane).c_str());
  }
  void on_tab_button(Pane pane, const DockTabResponse& response) override {
    // Entries are only added, so this tells whether a tab was held at some time, not whether it is
    // held now.
    if (response.held) held.insert_or_assign(pane, true);
  }
  bool on_close(Pane pane) override {
    closed.push_back(pane);
    return allow_close;
  }
  std::map<Pane, int> shown;
  std::map<Pane, bool> held;
  std::vector<Pane> closed;
  bool allow_close = true;
};

// A host window over part of the display, with the dock inside it.
class DockWidgetTest : public ::testing::Test {
 protected:
  // Draws one frame with the dock filling the host window. The zero padding makes the dock's area
  // start at the host's corner and take its full size, which the exact pixel checks rely on. It is
  // popped right after Begin, so windows opened by the dock itself keep the normal padding.
  void frame() {
    ui.frame([&] {
      ImGui::SetNextWindowPos(host_pos);
      ImGui::SetNextWindowSize(host_size);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("gastheer", nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoSavedSettings);
      ImGui::PopStyleVar();
      // Replaces the previous layout. References from `tab` and `leaf_of` point into `last`, so a
      // test that runs more frames must take a copy first.
      last = show_dock(tree, viewer, options);
      ImGui::End();
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Moves there, lets the hover settle, presses, releases.
  void click(ImVec2 at) {
    ui.move_mouse(at);
    frames(2);
    ui.mouse_down();
    frame();
    ui.mouse_up();
    frame();
  }
  // Presses at `from`, moves to `to` in steps, releases there.
  void drag(ImVec2 from, ImVec2 to, int steps = 8) {
    ui.move_mouse(from);
    frames(2);
    ui.mouse_down();
    frame();
    // `t` goes from 1/steps to exactly 1, with a frame at each step, so the dock sees the movement
    // grow and has drawn a frame at `to` before the release.
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      ui.move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
      frame();
    }
    ui.mouse_up();
    frame();
  }
  // A missing tab fails the test, but a blank entry is returned so that the rest of the test does
  // not follow a null pointer.
  const DockTabInfo& tab(Pane pane) {
    const DockTabInfo* t = last.tab(pane);
    EXPECT_NE(t, nullptr) << pane_name(pane);
    static const DockTabInfo none;
    return t ? *t : none;
  }
  // Finds the pane's place in the tree and then asks `last` for the group at that place. The two
  // must agree, so run a frame after a change to the tree before calling this.
  const DockLeafInfo& leaf_of(Pane pane) {
    auto at = tree.find_tab(pane);
    EXPECT_TRUE(at) << pane_name(pane);
    const DockLeafInfo* l = at ? last.leaf(at->surface, at->node) : nullptr;
    EXPECT_NE(l, nullptr) << pane_name(pane);
    static const DockLeafInfo none;
    return l ? *l : none;
  }

  // The display is larger than the host: the strip from x 900 to 1200 is open space, where a
  // dropped tab starts to float.
  testing::HeadlessUi ui{ImVec2(1200, 800)};
  ImVec2 host_pos{0, 0};
  ImVec2 host_size{900, 700};
  DockTree tree;
  RecordingViewer viewer;
  DockAreaOptions options;
  DockFrame last;
};

// Repository | (Canvas, Tools) over Properties
DockTree sample_tree() {
  // The children of node n are 2n+1 and 2n+2. The first split puts Repository at 1 and moves
  // Canvas to 2; the second turns 2 into a split with Canvas at 5 and Properties at 6. The
  // fractions are the share of the left or upper part. The tests below use these node numbers.
  DockTree tree = DockTree::make(Canvas);
  (void)tree.split(0, 0, SplitDirection::Left, 0.25f, {Repository});
  (void)tree.split(0, 2, SplitDirection::Below, 0.6f, {Properties});
  // Added straight to the list, so Canvas stays the active tab.
  tree.leaf(0, 5)->tabs.push_back(Tools);
  return tree;
}

TEST_F(DockWidgetTest, LeafRectanglesFollowTheFractions) {
  tree = sample_tree();
  frames(2);
  const float gap = DockStyle::current().separator_width;
  EXPECT_EQ(last.area.min.x, 0.0f);
  EXPECT_EQ(last.area.width(), 900.0f);
  EXPECT_EQ(last.area.height(), 700.0f);
  const DockLeafInfo& repository = leaf_of(Repository);
  const DockLeafInfo& canvas = leaf_of(Canvas);
  const DockLeafInfo& properties = leaf_of(Properties);
  // The separator's width is taken off before the fraction is applied, and the result is rounded
  // to whole pixels. With a gap of 4, for example, that is 896 * 0.25 = 224, and Canvas would
  // start at 228.
  EXPECT_EQ(repository.rect.width(), std::round((900.0f - gap) * 0.25f));
  EXPECT_EQ(repository.rect.height(), 700.0f);
  EXPECT_EQ(canvas.rect.min.x, repository.rect.max.x + gap);
  EXPECT_EQ(canvas.rect.max.x, 900.0f);
  EXPECT_EQ(canvas.rect.height(), std::round((700.0f - gap) * 0.6f));
  EXPECT_EQ(properties.rect.min.y, canvas.rect.max.y + gap);
  EXPECT_EQ(properties.rect.max.y, 700.0f);
  EXPECT_EQ(last.separators.size(), 2u);
  // Pure layout gives the same rectangles.
  auto rects = layout_dock_surface(tree.main_surface(), last.area, gap);
  // The rectangles are indexed by node number: 1 is Repository, 5 the Canvas group.
  EXPECT_EQ(rects[1].max.x, repository.rect.max.x);
  EXPECT_EQ(rects[5].max.y, canvas.rect.max.y);
}

TEST_F(DockWidgetTest, OnlyActiveTabsShowTheirContent) {
  tree = sample_tree();
  frames(3);
  // Content is asked for once per frame, and for the hidden tab not at all.
  EXPECT_EQ(viewer.shown[Canvas], 3);
  EXPECT_EQ(viewer.shown[Tools], 0);
  EXPECT_TRUE(tab(Canvas).active);
  EXPECT_FALSE(tab(Tools).active);
  click(tab(Tools).rect.center());
  EXPECT_EQ(tree.leaf(0, 5)->active, 1u);
  frames(1);
  EXPECT_TRUE(tab(Tools).active);
  EXPECT_GT(viewer.shown[Tools], 0);
}

TEST_F(DockWidgetTest, ClosingATabRemovesThePane) {
  tree = sample_tree();
  frames(2);
  // A copy, because the frames below replace `last`.
  const DockTabInfo canvas = tab(Canvas);
  ASSERT_TRUE(canvas.close_button.usable());
  ui.move_mouse(canvas.rect.center());
  frames(2);
  click(canvas.close_button.center());
  EXPECT_EQ(viewer.closed, std::vector<Pane>{Canvas});
  EXPECT_FALSE(tree.find_tab(Canvas));
  EXPECT_EQ(tree.leaf(0, 5)->tabs, std::vector<Pane>{Tools});
}

// The viewer is asked once and says no, so the tab has to stay.
TEST_F(DockWidgetTest, RefusedCloseKeepsTheTab) {
  tree = sample_tree();
  viewer.allow_close = false;
  frames(2);
  ui.move_mouse(tab(Repository).rect.center());
  frames(2);
  click(tab(Repository).close_button.center());
  EXPECT_EQ(viewer.closed, std::vector<Pane>{Repository});
  EXPECT_TRUE(tree.find_tab(Repository));
}

TEST_F(DockWidgetTest, NoCloseButtonsWhenSwitchedOff) {
  tree = sample_tree();
  options.tab_close_buttons = false;
  frames(2);
  EXPECT_FALSE(tab(Canvas).close_button.usable());
}

TEST_F(DockWidgetTest, SeparatorDragChangesTheStoredFraction) {
  tree = sample_tree();
  frames(2);
  ASSERT_FALSE(last.separators.empty());
  const DockSeparatorInfo first = last.separators.front();
  ASSERT_EQ(first.node, 0u);
  const float gap = DockStyle::current().separator_width;
  const float before = leaf_of(Repository).rect.width();
  drag(first.rect.center(), ImVec2(first.rect.center().x + 90.0f, first.rect.center().y), 3);
  // The left part grows by the 90 pixels of the drag, and the fraction is its new width over the
  // width without the separator. With a gap of 4 that is (224 + 90) / 896, about 0.3504.
  EXPECT_NEAR(tree.split_at(0, 0)->fraction, (before + 90.0f) / (900.0f - gap), 1e-4);
  // The new fraction shows in the rectangles of the next frame, where rounding may move an edge by
  // up to a pixel.
  frames(1);
  EXPECT_NEAR(leaf_of(Repository).rect.width(), before + 90.0f, 1.0f);
}

TEST_F(DockWidgetTest, SeparatorsShowAResizeCursor) {
  tree = sample_tree();
  frames(2);
  // The first separator belongs to the root and stands between left and right; the second lies
  // between Canvas and Properties, hence the different cursors.
  ASSERT_EQ(last.separators.size(), 2u);
  ui.move_mouse(last.separators[0].rect.center());
  frames(2);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeEW);
  ui.move_mouse(last.separators[1].rect.center());
  frames(2);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeNS);
  ui.move_mouse(leaf_of(Canvas).body.center());
  frames(2);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);
}

TEST_F(DockWidgetTest, FloatingWindowFarOffScreenIsBroughtBack) {
  tree = sample_tree();
  ASSERT_TRUE(tree.move_tab(Tools, DockFloat{{5000, 3000, 300, 200}}));
  frames(2);
  // The position stored in the tree is corrected, not just the place where the window is drawn.
  const DockWindowRect r = *tree.surfaces[1].window;
  EXPECT_LT(r.x, 1200.0f);
  EXPECT_LT(r.y, 800.0f);
  EXPECT_LT(tab(Tools).rect.min.x, 1200.0f);
}

// A press without movement must not work the fraction out again from rounded pixels. With a gap of
// 5, 895 * 0.25 is drawn as 224, and 224 / 895 would store about 0.2503.
TEST_F(DockWidgetTest, ClickOnASeparatorKeepsTheFractionExactly) {
  tree = sample_tree();
  frames(2);
  click(last.separators.front().rect.center());
  EXPECT_EQ(tree.split_at(0, 0)->fraction, 0.25f);
}

TEST_F(DockWidgetTest, SeparatorKeepsBothPartsUsable) {
  tree = sample_tree();
  frames(2);
  const DockSeparatorInfo first = last.separators.front();
  // Aims far beyond the left edge; the part must stop at the smallest size, with one pixel left
  // for rounding.
  drag(first.rect.center(), ImVec2(-500.0f, first.rect.center().y), 2);
  frames(1);
  EXPECT_GE(leaf_of(Repository).rect.width(), DockStyle::current().min_node_size - 1.0f);
}

TEST_F(DockWidgetTest, TabDroppedOnAGroupsSideSplitsIt) {
  tree = sample_tree();
  frames(2);
  const DockLeafInfo repository = leaf_of(Repository);
  // Tools onto the lower part of the Repository group.
  drag(tab(Tools).rect.center(), ImVec2(repository.body.center().x, repository.body.max.y - 20.0f));
  auto at = tree.find_tab(Tools);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->node, 4u);  // the Repository leaf (1) became a vertical split, Tools below
  EXPECT_EQ(tree.split_at(0, 1)->axis, DockAxis::Vertical);
  // Repository moves down to the first child, 3, because a group dropped below comes second. The
  // group Tools left behind keeps its node.
  EXPECT_EQ(tree.leaf(0, 3)->tabs, std::vector<Pane>{Repository});
  EXPECT_EQ(tree.leaf(0, 5)->tabs, std::vector<Pane>{Canvas});
  EXPECT_TRUE(tree.validate().ok());
}

TEST_F(DockWidgetTest, EveryDirectionSplits) {
  // `u` and `v` are places within the group's body, from 0 to 1, so each drop lands 5% from one
  // edge and halfway along the other direction.
  const struct {
    float u, v;
    SplitDirection direction;
  } cases[] = {{0.05f, 0.5f, SplitDirection::Left},
               {0.95f, 0.5f, SplitDirection::Right},
               {0.5f, 0.05f, SplitDirection::Above},
               {0.5f, 0.95f, SplitDirection::Below}};
  for (const auto& c : cases) {
    tree = sample_tree();
    frames(2);
    const DockLeafInfo repository = leaf_of(Repository);
    const DockRect body = repository.body;
    const ImVec2 to(body.min.x + body.width() * c.u, body.min.y + body.height() * c.v);
    drag(tab(Properties).rect.center(), to);
    auto at = tree.find_tab(Properties);
    ASSERT_TRUE(at);
    const DockSplit* split = tree.split_at(0, 1);
    ASSERT_NE(split, nullptr) << static_cast<int>(c.direction);
    EXPECT_EQ(split->axis, split_axis(c.direction));
    // Node 1 becomes the split, with children 3 and 4. A pane dropped left or above is the first
    // child, one dropped right or below the second.
    EXPECT_EQ(at->node, new_leaf_is_first(c.direction) ? 3u : 4u);
    ui.mouse_up();
    frames(2);
  }
}

TEST_F(DockWidgetTest, DisallowedDirectionJoinsTheGroupInstead) {
  tree = sample_tree();
  // The first entry stands for the left side. A drop 5 pixels from the left edge, which would
  // otherwise split, now adds the tab to the end of the group.
  options.allowed_splits = {false, true, true, true};
  frames(2);
  const DockRect body = leaf_of(Repository).body;
  drag(tab(Properties).rect.center(), ImVec2(body.min.x + 5.0f, body.center().y));
  EXPECT_EQ(tree.leaf(0, 1)->tabs, (std::vector<Pane>{Repository, Properties}));
}

TEST_F(DockWidgetTest, TabDroppedInTheMiddleOrOnTheBarJoinsTheGroup) {
  tree = sample_tree();
  frames(2);
  // A drop in the middle puts the tab at the end and makes it the active one.
  drag(tab(Properties).rect.center(), leaf_of(Repository).body.center());
  EXPECT_EQ(tree.leaf(0, 1)->tabs, (std::vector<Pane>{Repository, Properties}));
  EXPECT_EQ(tree.leaf(0, 1)->active, 1u);
  frames(1);
  // Onto the bar, left of Repository's tab centre: it goes first.
  const DockTabInfo repository = tab(Repository);
  drag(tab(Tools).rect.center(), ImVec2(repository.rect.min.x + 3.0f, repository.rect.center().y));
  EXPECT_EQ(tree.leaf(0, 1)->tabs, (std::vector<Pane>{Tools, Repository, Properties}));
}

TEST_F(DockWidgetTest, DragPaintsAPreviewAndReportsTheHeldTab) {
  tree = sample_tree();
  frames(2);
  const ImVec2 from = tab(Tools).rect.center();
  ui.move_mouse(from);
  frames(2);
  ui.mouse_down();
  frame();
  EXPECT_TRUE(viewer.held[Tools]);
  EXPECT_EQ(last.dragged, Tools);
  // Pressing is enough to report the dragged tab, but there is no drop target until the mouse has
  // moved.
  EXPECT_FALSE(last.drop);
  ui.move_mouse(leaf_of(Repository).body.center());
  frames(2);
  ASSERT_TRUE(last.drop);
  EXPECT_TRUE(std::holds_alternative<DockInsert>(*last.drop));
  // The preview goes to the foreground list, so vertices there show that it was painted.
  EXPECT_GT(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);
  ui.mouse_up();
  frames(2);
  EXPECT_FALSE(last.dragged);
}

TEST_F(DockWidgetTest, DragWithinTheBarReorders) {
  tree = sample_tree();
  frames(2);
  const DockTabInfo tools = tab(Tools);
  const DockTabInfo canvas = tab(Canvas);
  // Lands 4 pixels inside Canvas's left edge, before its centre, so Tools takes the first place.
  // Leaving its own place must not open a floating window.
  drag(tools.rect.center(), ImVec2(canvas.rect.min.x + 4.0f, canvas.rect.center().y));
  EXPECT_EQ(tree.leaf(0, 5)->tabs, (std::vector<Pane>{Tools, Canvas}));
  EXPECT_EQ(tree.surfaces.size(), 1u);
}

TEST_F(DockWidgetTest, TabDroppedInTheOpenFloatsAndComesBack) {
  tree = sample_tree();
  frames(2);
  // This point is inside the display but right of the host, so the tab gets a surface of its own,
  // with its group as node 0.
  drag(tab(Tools).rect.center(), ImVec2(1050.0f, 300.0f));
  ASSERT_EQ(tree.surfaces.size(), 2u);
  EXPECT_EQ(tree.surfaces[1].nodes.size(), 1u);
  EXPECT_EQ(tree.leaf(1, 0)->tabs, std::vector<Pane>{Tools});
  ASSERT_TRUE(tree.surfaces[1].window);
  EXPECT_TRUE(tree.validate().ok());
  frames(2);
  // It is shown in a window of its own, with its content.
  const DockTabInfo floating = tab(Tools);
  EXPECT_EQ(floating.surface, 1u);
  EXPECT_GT(floating.rect.min.x, 900.0f - 400.0f);
  // Cleared so that the count covers a single frame: a floating pane is also drawn exactly once.
  viewer.shown.clear();
  frames(1);
  EXPECT_EQ(viewer.shown[Tools], 1);

  // Back onto the right side of the Canvas group.
  const DockRect canvas = leaf_of(Canvas).body;
  drag(floating.rect.center(), ImVec2(canvas.max.x - 10.0f, canvas.center().y));
  EXPECT_EQ(tree.surfaces.size(), 1u);
  auto at = tree.find_tab(Tools);
  ASSERT_TRUE(at);
  EXPECT_EQ(tree.split_at(0, 5)->axis, DockAxis::Horizontal);
  // Splitting leaf 5 gives children 11 and 12, and the right side is the second. The floating
  // surface goes away with its last tab.
  EXPECT_EQ(at->node, 12u);
  EXPECT_TRUE(tree.validate().ok());
}

TEST_F(DockWidgetTest, FloatingWindowKeepsWhereTheTreeSaysAndReportsMoves) {
  tree = sample_tree();
  ASSERT_TRUE(tree.move_tab(Tools, DockFloat{{950, 100, 220, 200}}));
  frames(2);
  EXPECT_EQ(tree.surfaces[1].window, (DockWindowRect{950, 100, 220, 200}));
  const DockTabInfo tools = tab(Tools);
  EXPECT_GE(tools.rect.min.y, 100.0f + 10.0f);  // below the title bar
  // Drag by the title bar.
  drag(ImVec2(1000, 108), ImVec2(900, 208), 4);
  // The drag goes 100 pixels left and 100 down, so 950 becomes 850 and 100 becomes 200. The tree
  // has to follow the window, or the next frame would have an old position to show.
  EXPECT_NEAR(tree.surfaces[1].window->x, 850.0f, 1.0f);
  EXPECT_NEAR(tree.surfaces[1].window->y, 200.0f, 1.0f);
  // The program can move it too.
  tree.surfaces[1].window->x = 700.0f;
  frames(1);
  // A position written to the tree moves the window on the next frame; its first tab starts one
  // tab spacing in from the left edge.
  EXPECT_NEAR(tab(Tools).rect.min.x, 700.0f + DockStyle::current().tab_spacing, 1.0f);
}

TEST_F(DockWidgetTest, DraggingSwitchedOffMovesNothing) {
  tree = sample_tree();
  options.draggable_tabs = false;
  frames(2);
  // Copied once the dock has been shown, so only what the drag does can make a difference.
  const DockTree before = tree;
  drag(tab(Properties).rect.center(), leaf_of(Repository).body.center());
  EXPECT_EQ(tree, before);
}

TEST_F(DockWidgetTest, SingleTabDroppedOnItsOwnGroupStaysPut) {
  tree = sample_tree();
  frames(2);
  const DockTree before = tree;
  const DockLeafInfo repository = leaf_of(Repository);
  // Near the right edge another group's tab would split this one. With its only tab moved out,
  // nothing would be left to split, so the tree must stay exactly the same.
  drag(tab(Repository).rect.center(), ImVec2(repository.body.max.x - 8.0f, repository.body.center().y));
  EXPECT_EQ(tree, before);
}

TEST_F(DockWidgetTest, ContextMenuDetachesATab) {
  tree = sample_tree();
  frames(2);
  ui.move_mouse(tab(Canvas).rect.center());
  frames(2);
  ui.mouse_down(1);
  frame();
  ui.mouse_up(1);
  frames(2);
  ImGuiWindow* menu = nullptr;
  for (ImGuiWindow* w : ui.context()->Windows) {
    // ImGui keeps windows in this list after they close, so the popup must also be active in the
    // current frame.
    if (w->Active && (w->Flags & ImGuiWindowFlags_Popup)) menu = w;
  }
  ASSERT_NE(menu, nullptr);
  // The second entry, "Losmaken".
  const ImVec2 second(menu->Pos.x + 20.0f, menu->Pos.y + menu->WindowPadding.y + ImGui::GetTextLineHeightWithSpacing() * 1.5f);
  click(second);
  ASSERT_EQ(tree.surfaces.size(), 2u);
  EXPECT_EQ(tree.leaf(1, 0)->tabs, std::vector<Pane>{Canvas});
}

// Tiny, empty and negative areas must never reach ImGui as zero-size items (its asserts abort).
TEST_F(DockWidgetTest, DegenerateAreasDrawNothingAndDoNotFail) {
  tree = sample_tree();
  ASSERT_TRUE(tree.add_floating({Relations}, {300, 300, 1, 1}));
  for (ImVec2 size : {ImVec2(900, 700), ImVec2(3, 3), ImVec2(1, 800), ImVec2(800, 1), ImVec2(40, 30), ImVec2(900, 700)}) {
    host_size = size;
    frames(2);
  }
  // Neither NaN nor 7.0 can be used as a share. The dock must still get through its frames and
  // leave the nodes of the tree in place.
  tree.split_at(0, 0)->fraction = std::nanf("");
  tree.split_at(0, 2)->fraction = 7.0f;
  frames(2);
  EXPECT_EQ(tree.main_surface().nodes.size(), 7u);
  // A tree without any surface set up draws no groups at all.
  tree = DockTree{};
  frames(2);
  EXPECT_TRUE(last.leaves.empty());
}

TEST_F(DockWidgetTest, DropOntoAnEmptyMainSurfaceFillsIt) {
  tree = DockTree::make(Tools);
  // Takes the only tab out of the main surface, which leaves it without a group to drop onto.
  ASSERT_TRUE(tree.move_tab(Tools, DockFloat{{950, 100, 220, 200}}));
  frames(2);
  drag(tab(Tools).rect.center(), ImVec2(400, 400));
  // Comparing with a fresh tree also shows that the floating surface is gone.
  EXPECT_EQ(tree, DockTree::make(Tools));
}

}  // namespace
}  // namespace korvane
