/*
 * Drives the docking functions on a DockTree and checks the layout that comes out. The describe
 * helpers turn a tree into one line of text, so a single string comparison covers axes, fractions,
 * pane order and active tabs; where the exact value matters, whole trees are compared instead.
 * Hiding a pane leaves a remembered place in the dock, and hide_without_place removes it, which
 * decides whether showing the pane restores its old spot or falls back to the placement rules. The
 * later tests follow a drag: the hit test finds an edge, the viewer records a held tab, and the
 * frame-by-frame steps share the tree and the drag state until the release docks the pane.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <imgui_internal.h>

#include "persist/dock_closed.hpp"
#include "shell/dock_layout.hpp"

namespace korvane {
namespace {

using enum Pane;

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.18f becomes "0.18" and not a long run of digits. That keeps the expected strings short and
// exact. It adds no terminating zero, hence the string is built from the end pointer.
std::string number(float value) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The tree as text, read left to right: H/V, the fraction, then both children; a leaf is its
// tabs joined by "+", the active one marked with "*" when the group has several.
std::string describe(const DockSurface& surface, std::size_t index = 0) {
  // A child index can lie past the end of the node array when a split has no stored child there.
  // The "?" ends the recursion and makes such a tree show up as a text mismatch instead of an
  // out-of-range read.
  if (index >= surface.nodes.size()) return "?";
  const DockNode& node = surface.nodes[index];
  // The fraction printed is the first child's share: H0.18(a,b) gives a, on the left, 18 % of the
  // width, and V0.6(a,b) gives a, on top, 60 % of the height.
  if (const auto* split = std::get_if<DockSplit>(&node)) {
    return std::string(split->axis == DockAxis::Horizontal ? "H" : "V") + number(split->fraction) + "(" +
           describe(surface, dock_first_child(index)) + "," + describe(surface, dock_second_child(index)) + ")";
  }
  if (const auto* leaf = std::get_if<DockLeaf>(&node)) {
    std::string text;
    for (std::size_t i = 0; i < leaf->tabs.size(); ++i) {
      if (i > 0) text += "+";
      text += pane_name(leaf->tabs[i]);
      if (leaf->tabs.size() > 1 && i == leaf->active) text += "*";
    }
    return text;
  }
  // A slot that is neither a split nor a leaf. It prints differently from "?", so a hole inside
  // the array can be told from an index beyond it.
  return "-";
}

std::string describe(const DockTree& dock) {
  // Surface 0 is the main one and is printed even when it has no nodes; the floating windows start
  // at 1, so a dock with one window reads like "Canvas | venster Properties".
  std::string text = dock.main_surface().empty() ? "leeg" : describe(dock.main_surface());
  for (std::size_t s = 1; s < dock.surfaces.size(); ++s) text += " | venster " + describe(dock.surfaces[s]);
  return text;
}

// Hides the pane the way a layout written by an older version lacks it: without a kept place,
// so that showing it follows the usual rules.
void hide_without_place(DockTree& dock, Pane pane) {
  // The order matters: hiding is what records the place, so forgetting first would leave the new
  // record standing and showing the pane would restore its old position.
  set_pane_visible(dock, pane, false);
  forget_closed_place(dock, pane);
}

TEST(DefaultDockLayout, ReadFromLeftToRight) {
  const DockTree dock = default_dock_layout();
  // Read from the outside in: the left column takes 18 % of the width, and Tools takes the last 20
  // % of what remains. Canvas has the upper 72 % of the part between them, with Properties and
  // Relations side by side below it.
  EXPECT_EQ(describe(dock), "H0.18(V0.6(Repository,Views),H0.8(V0.72(Canvas,H0.55(Properties,Relations)),Tools))");
  EXPECT_EQ(dock.surfaces.size(), 1u);
  EXPECT_TRUE(dock.validate().ok());
  for (Pane pane : kAllPanes) {
    EXPECT_TRUE(find_pane(dock, pane)) << pane_name(pane);
    const DockLeaf* leaf = dock.leaf(0, dock.find_tab(pane)->node);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->tabs.size(), 1u);
  }
}

TEST(SetPaneVisible, HidingAndShowingPresentOrAbsentPanes) {
  DockTree dock = default_dock_layout();
  // A copy of the whole tree, so a redundant show or hide may not disturb anything that takes part
  // in its comparison, not just the text that describe prints.
  const DockTree full = dock;
  set_pane_visible(dock, Tools, true);  // present: nothing changes
  EXPECT_EQ(dock, full);
  set_pane_visible(dock, Tools, false);
  EXPECT_FALSE(find_pane(dock, Tools));
  const DockTree without_tools = dock;
  set_pane_visible(dock, Tools, false);  // absent: nothing changes
  EXPECT_EQ(dock, without_tools);
}

TEST(SetPaneVisible, HidingAllLeavesNoNodesAndShowingOneGivesJustIt) {
  for (Pane shown : kAllPanes) {
    DockTree dock = default_dock_layout();
    for (Pane pane : kAllPanes) set_pane_visible(dock, pane, false);
    EXPECT_TRUE(dock.main_surface().empty());
    EXPECT_EQ(dock.surfaces.size(), 1u);
    set_pane_visible(dock, shown, true);
    // Just the surfaces are compared: what the dock still remembers about the panes that stay
    // hidden is left out, as a freshly made dock has no such history.
    EXPECT_EQ(dock.surfaces, DockTree::make(shown).surfaces) << pane_name(shown);
  }
}

// With the remembered place gone, each pane in the table gets a new split at the root, around all
// that was left. Hiding also collapses the split the pane was in: without Canvas,
// V0.72(Canvas,H0.55(..)) shrinks to H0.55(..), and Canvas then returns on the right with 70 % of
// the width, written as H0.3 because the fraction belongs to the first child.
TEST(SetPaneVisible, AbsentPanesWithoutAPlaceGoToTheirEdge) {
  const struct {
    Pane pane;
    const char* expected;
  } cases[] = {
      {Repository, "H0.2(Repository,H0.8(V0.72(Canvas,H0.55(Properties,Relations)),Tools))"},
      {Properties, "V0.75(H0.18(V0.6(Repository,Views),H0.8(V0.72(Canvas,Relations),Tools)),Properties)"},
      {Canvas, "H0.3(H0.18(V0.6(Repository,Views),H0.8(H0.55(Properties,Relations),Tools)),Canvas)"},
      {Tools, "H0.8(H0.18(V0.6(Repository,Views),V0.72(Canvas,H0.55(Properties,Relations))),Tools)"},
  };
  for (const auto& c : cases) {
    DockTree dock = default_dock_layout();
    hide_without_place(dock, c.pane);
    // Taking Views away as well empties the left column, so its H0.18 split disappears and
    // Repository comes back to a tree that starts at H0.8. Views stays hidden, which is why the
    // expected text lacks it.
    if (c.pane == Repository) hide_without_place(dock, Views);
    set_pane_visible(dock, c.pane, true);
    EXPECT_EQ(describe(dock), c.expected) << pane_name(c.pane);
  }
}

TEST(SetPaneVisible, ViewsGoesBelowRepositoryOrToTheLeftEdge) {
  DockTree dock = default_dock_layout();
  set_pane_visible(dock, Views, false);
  set_pane_visible(dock, Views, true);
  EXPECT_EQ(dock, default_dock_layout());  // below Repository's group, which keeps 60 %

  // Now neither pane has a remembered place and Repository is not there to go below, so Views
  // falls back to the left edge with 20 % of the width.
  hide_without_place(dock, Views);
  hide_without_place(dock, Repository);
  set_pane_visible(dock, Views, true);
  EXPECT_EQ(describe(dock), "H0.2(Views,H0.8(V0.72(Canvas,H0.55(Properties,Relations)),Tools))");
}

// The partner rule looks at the main surface. With Properties floating and Relations hidden, the
// lower row is gone and V0.72 collapses to Canvas alone; Relations then goes to the bottom edge
// with a quarter of the height instead of joining Properties in its window.
TEST(SetPaneVisible, PartnerInAFloatingWindowCountsAsAbsent) {
  DockTree dock = default_dock_layout();
  hide_without_place(dock, Relations);
  ASSERT_TRUE(dock.move_tab(Properties, DockFloat{{10, 10, 300, 200}}));
  set_pane_visible(dock, Relations, true);
  EXPECT_EQ(describe(dock), "V0.75(H0.18(V0.6(Repository,Views),H0.8(Canvas,Tools)),Relations) | venster Properties");

  // Views next to a floating Repository: the left edge.
  dock = default_dock_layout();
  hide_without_place(dock, Views);
  ASSERT_TRUE(dock.move_tab(Repository, DockFloat{{10, 10, 300, 200}}));
  set_pane_visible(dock, Views, true);
  // The first ten characters cover the root split, its fraction and its first child, which is all
  // this case is about.
  EXPECT_EQ(describe(dock).substr(0, 10), "H0.2(Views");
}

// Unlike the partner rule above, the question whether the pane itself is visible counts floating
// windows too. Otherwise showing Tools here would try to place it a second time.
TEST(SetPaneVisible, PresentInAFloatingWindowIsPresent) {
  DockTree dock = default_dock_layout();
  ASSERT_TRUE(dock.move_tab(Tools, DockFloat{{10, 10, 300, 200}}));
  const DockTree floating = dock;
  EXPECT_TRUE(find_pane(dock, Tools));
  set_pane_visible(dock, Tools, true);
  EXPECT_EQ(dock, floating);
}

TEST(SetPaneVisible, RelationsGoesRightOfProperties) {
  DockTree dock = default_dock_layout();
  // The place is kept this time. Hiding collapses H0.55(Properties,Relations) to Properties, and
  // showing has to bring back both the split and its 0.55 for the tree to equal the default.
  set_pane_visible(dock, Relations, false);
  EXPECT_EQ(describe(dock), "H0.18(V0.6(Repository,Views),H0.8(V0.72(Canvas,Properties),Tools))");
  set_pane_visible(dock, Relations, true);
  EXPECT_EQ(dock, default_dock_layout());
}

// Whether a pane is on screen, and bringing it there: a tab behind another of its group comes to
// the front of that group and stays where it is; a closed pane comes back at its usual place.
TEST(PaneShown, ShownBehindOrClosedAndBroughtForward) {
  DockTree dock = default_dock_layout();
  EXPECT_EQ(pane_shown(dock, Canvas), PaneShown::Shown);
  bring_pane_forward(dock, Canvas);
  EXPECT_EQ(dock, default_dock_layout()) << "a pane shown stays as it is";

  // Relations dropped into the Canvas's group is the tab that group shows.
  ASSERT_TRUE(dock.move_tab(Relations, DockInsert{0, dock.find_tab(Canvas)->node, SIZE_MAX}));
  EXPECT_EQ(describe(dock), "H0.18(V0.6(Repository,Views),H0.8(V0.72(Canvas+Relations*,Properties),Tools))");
  EXPECT_EQ(pane_shown(dock, Canvas), PaneShown::Behind);
  EXPECT_EQ(pane_shown(dock, Relations), PaneShown::Shown);
  bring_pane_forward(dock, Canvas);
  EXPECT_EQ(describe(dock), "H0.18(V0.6(Repository,Views),H0.8(V0.72(Canvas*+Relations,Properties),Tools))");
  EXPECT_EQ(pane_shown(dock, Relations), PaneShown::Behind);

  dock = default_dock_layout();
  set_pane_visible(dock, Canvas, false);
  EXPECT_EQ(pane_shown(dock, Canvas), PaneShown::Closed);
  // The expected result is made by the ordinary show path on a copy, so bringing a closed pane
  // forward must end in the same tree as making it visible.
  DockTree shown_again = dock;
  set_pane_visible(shown_again, Canvas, true);
  bring_pane_forward(dock, Canvas);
  EXPECT_EQ(dock, shown_again);
  EXPECT_EQ(pane_shown(dock, Canvas), PaneShown::Shown);

  // In a floating window of its own a pane is shown.
  dock = default_dock_layout();
  ASSERT_TRUE(dock.move_tab(Canvas, DockFloat{{10, 10, 300, 200}}));
  EXPECT_EQ(pane_shown(dock, Canvas), PaneShown::Shown);
}

// The fraction belongs to the first child, so its meaning depends on the edge. At Left and Top the
// pane comes first and the fraction is its own share; at Right and Bottom it comes second and the
// fraction is what the rest keeps. Canvas with 70 % therefore gives 0.7 at the left and 0.3 at the
// right, and Tools gives 0.2 and 0.8.
TEST(DockPaneAtEdge, FractionsByEdgeAndPane) {
  const struct {
    DockEdge edge;
    Pane pane;
    DockAxis axis;
    float fraction;
    bool pane_first;
  } cases[] = {
      {DockEdge::Left, Tools, DockAxis::Horizontal, 0.2f, true},
      {DockEdge::Right, Tools, DockAxis::Horizontal, 0.8f, false},
      {DockEdge::Top, Tools, DockAxis::Vertical, 0.25f, true},
      {DockEdge::Bottom, Tools, DockAxis::Vertical, 0.75f, false},
      {DockEdge::Left, Canvas, DockAxis::Horizontal, 0.7f, true},
      {DockEdge::Right, Canvas, DockAxis::Horizontal, 0.3f, false},
      {DockEdge::Top, Canvas, DockAxis::Vertical, 0.7f, true},
      {DockEdge::Bottom, Canvas, DockAxis::Vertical, 0.3f, false},
  };
  for (const auto& c : cases) {
    DockTree dock = default_dock_layout();
    dock_pane_at_edge(dock, c.pane, c.edge);
    const DockSplit* root = dock.split_at(0, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->axis, c.axis);
    EXPECT_FLOAT_EQ(root->fraction, c.fraction);
    // The location is surface, node, tab. The root is node 0 and its children are nodes 1 and 2,
    // so 1 means left or top and 2 means right or bottom.
    EXPECT_EQ(dock.find_tab(c.pane), (DockTabLocation{0, c.pane_first ? 1u : 2u, 0}))
        << pane_name(c.pane) << " " << static_cast<int>(c.edge);
    // A pane that was already docked must be moved, not copied: the count would rise if its old
    // tab stayed behind.
    EXPECT_EQ(dock.panes().size(), kPaneCount);
    EXPECT_TRUE(dock.validate().ok());
  }
}

TEST(DockPaneAtEdge, AddsAnAbsentPaneAndDropsFloatingWindowsWhenMainIsEmpty) {
  DockTree dock = default_dock_layout();
  set_pane_visible(dock, Tools, false);
  dock_pane_at_edge(dock, Tools, DockEdge::Top);
  EXPECT_EQ(describe(dock).substr(0, 15), "V0.25(Tools,H0.");

  // Only a floating window left: docking its pane (or another) gives just that pane.
  dock = DockTree::make(Canvas);
  ASSERT_TRUE(dock.add_floating({Relations}, {0, 0, 100, 100}));
  dock_pane_at_edge(dock, Canvas, DockEdge::Bottom);
  EXPECT_EQ(describe(dock), "Canvas");  // the floating window went with the old value
}

TEST(DockPaneAtEdge, OnlyRemainingPaneYieldsADockOfJustIt) {
  DockTree dock = DockTree::make(Canvas);
  dock_pane_at_edge(dock, Canvas, DockEdge::Left);
  EXPECT_EQ(dock, DockTree::make(Canvas));

  // Here the main surface is empty from the start and the docked pane comes from outside the tree,
  // yet the result is the same kind of dock: that one pane and no windows.
  dock = DockTree{};
  ASSERT_TRUE(dock.add_floating({Views}, {0, 0, 100, 100}));
  dock_pane_at_edge(dock, Tools, DockEdge::Right);
  EXPECT_EQ(dock, DockTree::make(Tools));  // floating windows go with the old value
}

TEST(DockEdgeAt, HitTestTable) {
  // For this rectangle a zone is the strip less than 32 units from a side: x 131.9 is 31.9 from
  // the left and hits, x 132 is exactly 32 away and misses. When several zones overlap the
  // smallest distance wins, and ties are settled in the order Left, Right, Top, Bottom.
  const DockRect rect{ImVec2(100, 50), ImVec2(500, 350)};
  // A NaN coordinate must give no edge, even when the other coordinate lies within a zone.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    ImVec2 point;
    std::optional<DockEdge> expected;
  } cases[] = {
      {ImVec2(131.9f, 200), DockEdge::Left},
      {ImVec2(132.0f, 200), std::nullopt},
      {ImVec2(100.0f, 200), DockEdge::Left},  // bounds are inclusive
      {ImVec2(99.99f, 200), std::nullopt},    // just outside, however close
      {ImVec2(468.1f, 200), DockEdge::Right},
      {ImVec2(468.0f, 200), std::nullopt},
      {ImVec2(500.0f, 200), DockEdge::Right},
      {ImVec2(500.01f, 200), std::nullopt},
      {ImVec2(300, 81.9f), DockEdge::Top},
      {ImVec2(300, 82.0f), std::nullopt},
      {ImVec2(300, 318.1f), DockEdge::Bottom},
      {ImVec2(300, 350.5f), std::nullopt},
      {ImVec2(300, 200), std::nullopt},
      {ImVec2(110, 60), DockEdge::Left},      // tie 10/10: Left before Top
      {ImVec2(110, 55), DockEdge::Top},       // nearer edge wins
      {ImVec2(105, 60), DockEdge::Left},
      {ImVec2(490, 60), DockEdge::Right},     // tie: Right before Top
      {ImVec2(490, 340), DockEdge::Right},    // tie: Right before Bottom
      {ImVec2(300, 200.0f), std::nullopt},
      {ImVec2(nan, 200), std::nullopt},
      {ImVec2(110, nan), std::nullopt},
      {ImVec2(nan, nan), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dock_edge_at(rect, c.point), c.expected) << c.point.x << "," << c.point.y;
  }
  // A rectangle narrower than two zones: the nearer side wins, ties go to Left.
  const DockRect narrow{ImVec2(0, 0), ImVec2(40, 400)};
  // At x 20 both sides are 20 away and Left wins the tie; at x 21 the right side is 19 away
  // against 21.
  EXPECT_EQ(dock_edge_at(narrow, ImVec2(20, 200)), DockEdge::Left);
  EXPECT_EQ(dock_edge_at(narrow, ImVec2(21, 200)), DockEdge::Right);
}

TEST(PremultipliedTimes, ScalesEveryPremultipliedChannel) {
  // Opaque (66, 150, 250): times 0.25 gives premultiplied (17, 38, 63, 64).
  const ImVec4 blue(66.0f / 255.0f, 150.0f / 255.0f, 250.0f / 255.0f, 1.0f);
  // The result is straight alpha again, so the colour is divided by the rounded alpha. Scaling
  // just the alpha would have left red at 66; going through premultiplied bytes gives 17 * 255 /
  // 64 = 67.7, rounded to 68.
  const ImU32 quarter = premultiplied_times(blue, 0.25f);
  EXPECT_EQ(quarter >> IM_COL32_A_SHIFT & 0xFF, 64u);
  EXPECT_EQ(quarter >> IM_COL32_R_SHIFT & 0xFF, 68u);   // 17 * 255 / 64, straight again
  EXPECT_EQ(quarter >> IM_COL32_G_SHIFT & 0xFF, 151u);  // 38 * 255 / 64
  EXPECT_EQ(quarter >> IM_COL32_B_SHIFT & 0xFF, 251u);  // 63 * 255 / 64
  EXPECT_EQ(premultiplied_times(blue, 1.0f), IM_COL32(66, 150, 250, 255));
  // With alpha 0 there is no colour to divide back, so the colour channels have to be zero as
  // well.
  EXPECT_EQ(premultiplied_times(blue, 0.0f), 0u);
  EXPECT_EQ(premultiplied_times(blue, 9.0f) >> IM_COL32_A_SHIFT & 0xFF, 255u);  // clamped
}

// The identity is a hash of the pane's one-byte enum value, seeded with the hash of the text
// "paneel". Renumbering the enum or changing the seed therefore changes the ids.
TEST(PaneId, MadeFromPaneelAndThePane) {
  for (Pane pane : kAllPanes) {
    const auto value = static_cast<unsigned char>(pane);
    EXPECT_EQ(pane_id(pane), ImHashData(&value, 1, ImHashStr("paneel")));
  }
  EXPECT_NE(pane_id(Canvas), pane_id(Tools));
}

TEST(DockAreaOptions, TheMainDockSwitches) {
  const DockAreaOptions options = dock_area_options();
  EXPECT_FALSE(options.show_add_buttons);
  EXPECT_FALSE(options.show_close_all_buttons);
  EXPECT_FALSE(options.show_collapse_buttons);
  EXPECT_TRUE(options.tab_close_buttons);
  EXPECT_TRUE(options.tab_context_menus);
  EXPECT_TRUE(options.draggable_tabs);
  EXPECT_EQ(options.allowed_splits, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(options.id, DockAreaOptions{}.id);
}

TEST(PaneViewer, AnswersForEveryPane) {
  // The viewer works on this object and keeps no drag of its own, so the test reads the outcome
  // here after calling on_tab_button.
  PaneDrag drag;
  std::vector<Pane> drawn;
  PaneViewer viewer(drag, [&](Pane pane) { drawn.push_back(pane); });
  EXPECT_EQ(viewer.title(Canvas), "Tekencanvas");
  EXPECT_EQ(viewer.id(Views), pane_id(Views));
  EXPECT_FALSE(viewer.scroll_bars(Properties).horizontal);
  EXPECT_FALSE(viewer.scroll_bars(Properties).vertical);
  EXPECT_TRUE(viewer.closeable(Canvas));
  EXPECT_TRUE(viewer.on_close(Canvas));
  viewer.content(Relations);
  EXPECT_EQ(drawn, std::vector<Pane>{Relations});
  DockTabResponse response;
  viewer.on_tab_button(Tools, response);
  // A tab button that is merely drawn, and not held, must not start a drag.
  EXPECT_FALSE(drag.dragged_pane);
  response.held = true;
  viewer.on_tab_button(Tools, response);
  EXPECT_EQ(drag.dragged_pane, Tools);
  PaneViewer empty(drag);
  empty.content(Canvas);  // no content: nothing happens

  // Over an edge zone the edge wins; the widget shows no preview of its own there.
  EXPECT_TRUE(viewer.shows_drop_preview(Tools, ImVec2(5, 5)));  // no area known yet
  // The area starts at y 20, not 0, so (500, 40) is 20 below its top and inside the Top zone,
  // while (500, 10) lies above the area and leaves the preview to the widget.
  viewer.set_area(DockRect{ImVec2(0, 20), ImVec2(1000, 780)});
  EXPECT_TRUE(viewer.shows_drop_preview(Tools, ImVec2(500, 400)));
  EXPECT_FALSE(viewer.shows_drop_preview(Tools, ImVec2(20, 400)));
  EXPECT_FALSE(viewer.shows_drop_preview(Tools, ImVec2(500, 40)));
  EXPECT_TRUE(viewer.shows_drop_preview(Tools, ImVec2(500, 10)));  // outside the area
}

// The frame-by-frame drag after the widget has shown the dock.
class PaneDragMachine : public ::testing::Test {
 protected:
  // One frame of the drag. The result tells whether a drag is in progress, not whether an edge was
  // hit: in the middle of the area it is true while drop_edge stays empty. The release frame
  // returns false even when it docks the pane.
  bool step(ImVec2 position, bool down) {
    return update_pane_drag(dock, drag, area, PointerState{position, origin, down});
  }
  DockTree dock = default_dock_layout();
  // The fixture starts where the viewer leaves off: Tools is already recorded as held and no edge
  // is known yet.
  PaneDrag drag{Tools, std::nullopt};
  const DockRect area{ImVec2(0, 20), ImVec2(1000, 780)};
  // Where the button went down; the 10-unit threshold is measured from here. A test that needs
  // another press point sets it before its first step.
  ImVec2 origin{900, 40};
};

TEST_F(PaneDragMachine, NothingWithoutADraggedPane) {
  // Both steps use a point in the Left zone, so the missing pane is the one reason that nothing is
  // docked.
  drag = PaneDrag{};
  EXPECT_FALSE(step(ImVec2(5, 400), true));
  EXPECT_FALSE(step(ImVec2(5, 400), false));
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock, default_dock_layout());
}

TEST_F(PaneDragMachine, PressAndReleaseWithoutMovingDocksNothing) {
  EXPECT_FALSE(step(ImVec2(905, 45), true));  // 7 units away
  EXPECT_FALSE(step(ImVec2(910, 40), true));  // exactly 10: not more than 10
  // Both points lie in the Top zone, 25 and 20 below the area's top, so without the threshold a
  // plain click on this tab would dock it there.
  EXPECT_FALSE(drag.drop_edge);
  EXPECT_FALSE(step(ImVec2(910, 40), false));
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock, default_dock_layout());
}

TEST_F(PaneDragMachine, DropOnTheLeftZoneDocksThere) {
  EXPECT_TRUE(step(ImVec2(500, 400), true));
  EXPECT_FALSE(drag.drop_edge);
  EXPECT_TRUE(step(ImVec2(10, 400), true));
  EXPECT_EQ(drag.drop_edge, DockEdge::Left);
  // The release docks at the edge recorded in the drag state and then clears that state, so the
  // next press starts fresh.
  EXPECT_FALSE(step(ImVec2(10, 400), false));
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock.find_tab(Tools), (DockTabLocation{0, 1, 0}));
  EXPECT_FLOAT_EQ(dock.split_at(0, 0)->fraction, 0.2f);
}

TEST_F(PaneDragMachine, BackNearThePressKeepsTheLastEdge) {
  origin = ImVec2(15, 400);
  // The distance from (15, 400) is the root of 12² + 10², about 15.6, enough to count as a drag.
  EXPECT_TRUE(step(ImVec2(3, 390), true));  // more than 10 away, in the Left zone
  EXPECT_EQ(drag.drop_edge, DockEdge::Left);
  EXPECT_FALSE(step(ImVec2(16, 401), true));  // back within 10: nothing shown, edge kept
  EXPECT_EQ(drag.drop_edge, DockEdge::Left);
  // The release happens within 10 of the press, yet it still docks: the threshold decides whether
  // a frame updates the edge, not whether a recorded edge is used.
  EXPECT_FALSE(step(ImVec2(16, 401), false));
  EXPECT_EQ(dock.find_tab(Tools), (DockTabLocation{0, 1, 0}));
}

TEST_F(PaneDragMachine, ReleaseAwayFromTheZonesLeavesTheLayout) {
  EXPECT_TRUE(step(ImVec2(5, 400), true));
  // Unlike a return to the press point, a move to the middle is far enough away to be hit-tested,
  // and finding no zone there clears the recorded edge.
  EXPECT_TRUE(step(ImVec2(500, 400), true));  // the edge follows the pointer: none here
  EXPECT_FALSE(drag.drop_edge);
  EXPECT_FALSE(step(ImVec2(500, 400), false));
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock, default_dock_layout());
}

TEST_F(PaneDragMachine, UnknownPositionsShowNothingButReleaseStillEnds) {
  EXPECT_TRUE(step(ImVec2(995, 400), true));
  EXPECT_EQ(drag.drop_edge, DockEdge::Right);
  EXPECT_FALSE(update_pane_drag(dock, drag, area, PointerState{std::nullopt, origin, true}));
  EXPECT_EQ(drag.drop_edge, DockEdge::Right);
  // Neither a position nor a press point is needed to finish: the edge recorded at x 995 is used,
  // and Tools ends up as the second child with the remaining 20 %.
  EXPECT_FALSE(update_pane_drag(dock, drag, area, PointerState{std::nullopt, std::nullopt, false}));
  EXPECT_EQ(drag, PaneDrag{});
  EXPECT_EQ(dock.find_tab(Tools), (DockTabLocation{0, 2, 0}));
  EXPECT_FLOAT_EQ(dock.split_at(0, 0)->fraction, 0.8f);
}

TEST_F(PaneDragMachine, DockingTheCanvasGivesItSeventyPercent) {
  drag.dragged_pane = Canvas;
  // The point is 5 above the area's bottom at 780, so Canvas becomes the lower child and the rest
  // keeps 30 % of the height.
  EXPECT_TRUE(step(ImVec2(500, 775), true));
  EXPECT_FALSE(step(ImVec2(500, 775), false));
  EXPECT_EQ(dock.find_tab(Canvas), (DockTabLocation{0, 2, 0}));
  EXPECT_FLOAT_EQ(dock.split_at(0, 0)->fraction, 0.3f);
}

}  // namespace
}  // namespace korvane
