// A pane that is closed and shown again comes back where it was, at the size it had, and the
// other panes keep theirs: in any layout, after the settings were saved and read again between
// the close and the show, and for several panes closed and shown again in any order.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "model/model_ops.hpp"
#include "platform/kv_store.hpp"
#include "persist/settings.hpp"
#include "shell/app.hpp"
#include "shell/app_state.hpp"
#include "shell/dock_layout.hpp"

namespace korvane {
namespace {

using enum Pane;
using PaneRects = std::map<Pane, DockRect>;

constexpr float kNear = 2.0f;  // points

// Every pane's rectangle as the dock widget lays the layout out in the main window's dock area
// (floating windows in their own rectangles).
PaneRects laid_out(const DockTree& dock) {
  PaneRects rects;
  for (const DockSurface& surface : dock.surfaces) {
    DockRect area{ImVec2(0, 42), ImVec2(1200, 776)};
    if (surface.window) {
      area = DockRect{ImVec2(surface.window->x, surface.window->y),
                      ImVec2(surface.window->x + surface.window->width, surface.window->y + surface.window->height)};
    }
    const std::vector<DockRect> nodes = layout_dock_surface(surface, area, 4.0f);
    for (std::size_t i = 0; i < surface.nodes.size(); ++i) {
      if (const auto* group = std::get_if<DockLeaf>(&surface.nodes[i])) {
        for (Pane pane : group->tabs) rects[pane] = nodes[i];
      }
    }
  }
  return rects;
}

// The rectangles of the groups the program's dock showed in its last frame.
PaneRects shown(const DockFrame& frame) {
  PaneRects rects;
  for (const DockTabInfo& tab : frame.tabs) {
    if (const DockLeafInfo* group = frame.leaf(tab.surface, tab.node)) rects[tab.pane] = group->rect;
  }
  return rects;
}

std::string text_of(const DockRect& r) {
  return "(" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + "," +
         std::to_string(r.max.y) + ")";
}

void expect_near(const PaneRects& expected, const PaneRects& got) {
  for (const auto& [pane, rect] : expected) {
    const auto it = got.find(pane);
    if (it == got.end()) {
      ADD_FAILURE() << pane_name(pane) << " is not in the dock";
      continue;
    }
    const DockRect& r = it->second;
    const bool near = std::fabs(r.min.x - rect.min.x) <= kNear && std::fabs(r.min.y - rect.min.y) <= kNear &&
                      std::fabs(r.max.x - rect.max.x) <= kNear && std::fabs(r.max.y - rect.max.y) <= kNear;
    EXPECT_TRUE(near) << pane_name(pane) << " was " << text_of(rect) << ", is " << text_of(r);
  }
  EXPECT_EQ(got.size(), expected.size());
}

// The layout through the settings record's text, as a restart reads it.
DockTree saved_and_read(const DockTree& dock) {
  Settings settings;
  settings.dock = dock;
  const Result<std::string> text = settings_to_text(settings);
  EXPECT_TRUE(text.ok()) << text.error();
  if (!text.ok()) return dock;
  Result<Settings> back = settings_from_text(*text);
  EXPECT_TRUE(back.ok()) << back.error();
  return back.ok() ? back->dock : dock;
}

// Tools dragged into the Repository group, the Repository column widened, the Canvas taller.
DockTree changed_layout() {
  DockTree dock = default_dock_layout();
  EXPECT_TRUE(dock.move_tab(Tools, DockInsert{0, dock.find_tab(Repository)->node, SIZE_MAX}));
  dock.split_at(0, 0)->fraction = 0.3f;
  dock.split_at(0, dock_parent(dock.find_tab(Canvas)->node))->fraction = 0.6f;
  return dock;
}

// Relations in a floating window that Views joined; Properties dragged to the left of the Canvas.
DockTree floating_layout() {
  DockTree dock = default_dock_layout();
  EXPECT_TRUE(dock.move_tab(Relations, DockFloat{{300, 200, 400, 300}}));
  EXPECT_TRUE(dock.move_tab(Views, DockInsert{1, 0, SIZE_MAX}));
  EXPECT_TRUE(dock.move_tab(Properties, DockSplitDrop{0, dock.find_tab(Canvas)->node, SplitDirection::Left, 0.4f}));
  return dock;
}

struct Layout {
  const char* name;
  DockTree (*make)();
};
const Layout kLayouts[] = {
    {"the default layout", default_dock_layout},
    {"a changed layout", changed_layout},
    {"a layout with a floating window", floating_layout},
};

// Closes `closing` in that order (each like its tab's close button or "Venster" does), saves
// and reads the settings when asked, then shows `showing` in that order through "Venster".
DockTree close_and_show(DockTree dock, const std::vector<Pane>& closing, bool restart,
                        const std::vector<Pane>& showing) {
  for (Pane pane : closing) {
    const std::optional<DockTabLocation> at = dock.find_tab(pane);
    EXPECT_TRUE(at.has_value()) << pane_name(pane);
    if (at) dock.remove_tab(*at);
  }
  if (restart) dock = saved_and_read(dock);
  for (Pane pane : showing) set_pane_visible(dock, pane, true);
  return dock;
}

std::string trace(const char* layout, bool restart, const std::vector<Pane>& closing,
                  const std::vector<Pane>& showing) {
  std::string text = std::string(layout) + (restart ? ", restarted" : "") + ", closed";
  for (Pane pane : closing) text += " " + std::string(pane_name(pane));
  text += ", shown";
  for (Pane pane : showing) text += " " + std::string(pane_name(pane));
  return text;
}

TEST(ClosedPane, ComesBackWhereItWasAtItsSize) {
  for (const Layout& layout : kLayouts) {
    const DockTree start = layout.make();
    ASSERT_TRUE(start.validate().ok()) << layout.name;
    for (bool restart : {false, true}) {
      for (Pane pane : kAllPanes) {
        SCOPED_TRACE(trace(layout.name, restart, {pane}, {pane}));
        const DockTree after = close_and_show(start, {pane}, restart, {pane});
        expect_near(laid_out(start), laid_out(after));
        EXPECT_EQ(pane_shown(after, pane), PaneShown::Shown);
        EXPECT_TRUE(after.closed.empty());
      }
    }
  }
}

TEST(ClosedPane, TwoClosedComeBackInEitherOrder) {
  for (const Layout& layout : kLayouts) {
    const DockTree start = layout.make();
    for (bool restart : {false, true}) {
      for (Pane first : kAllPanes) {
        for (Pane second : kAllPanes) {
          if (first == second) continue;
          for (const std::vector<Pane>& showing : {std::vector<Pane>{first, second}, std::vector<Pane>{second, first}}) {
            SCOPED_TRACE(trace(layout.name, restart, {first, second}, showing));
            expect_near(laid_out(start), laid_out(close_and_show(start, {first, second}, restart, showing)));
          }
        }
      }
    }
  }
}

TEST(ClosedPane, AllSixComeBackInAnyOrder) {
  const std::vector<Pane> orders[] = {
      {Repository, Canvas, Properties, Tools, Views, Relations},
      {Relations, Views, Tools, Properties, Canvas, Repository},
      {Tools, Repository, Relations, Canvas, Views, Properties},
  };
  for (const Layout& layout : kLayouts) {
    const DockTree start = layout.make();
    for (const std::vector<Pane>& closing : orders) {
      for (const std::vector<Pane>& showing : orders) {
        SCOPED_TRACE(trace(layout.name, true, closing, showing));
        const DockTree after = close_and_show(start, closing, true, showing);
        expect_near(laid_out(start), laid_out(after));
      }
    }
  }
}

// When the panes it was split from are closed as well, the Canvas takes the place they would
// take: the whole column it shared with them; they come back below it, each in its turn.
TEST(ClosedPane, TakesThePlaceOfClosedNeighbours) {
  const DockTree start = default_dock_layout();
  const PaneRects before = laid_out(start);
  const auto joined = [](DockRect a, const DockRect& b) {
    a.min = ImVec2(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y));
    a.max = ImVec2(std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y));
    return a;
  };
  DockTree dock = close_and_show(start, {Canvas, Properties, Relations}, false, {Canvas});
  PaneRects expected = before;
  expected[Canvas] = joined(joined(before.at(Canvas), before.at(Properties)), before.at(Relations));
  expected.erase(Properties);
  expected.erase(Relations);
  expect_near(expected, laid_out(dock));

  set_pane_visible(dock, Relations, true);  // the strip below the Canvas, Properties' share too
  expected[Canvas] = before.at(Canvas);
  expected[Relations] = joined(before.at(Properties), before.at(Relations));
  expect_near(expected, laid_out(dock));

  set_pane_visible(dock, Properties, true);
  expect_near(before, laid_out(dock));
}

// The layout changed while the Canvas was closed: it comes back above Properties and Relations
// with its share of their column; every other pane keeps the rectangle it had.
TEST(ClosedPane, OthersKeepTheirPlaceInALayoutChangedMeanwhile) {
  DockTree dock = default_dock_layout();
  set_pane_visible(dock, Canvas, false);
  ASSERT_TRUE(dock.move_tab(Views, DockInsert{0, dock.find_tab(Repository)->node, SIZE_MAX}));
  dock.split_at(0, 0)->fraction = 0.25f;
  const PaneRects before = laid_out(dock);

  set_pane_visible(dock, Canvas, true);
  const PaneRects after = laid_out(dock);
  PaneRects expected = before;
  const DockRect column = before.at(Properties);
  const float upper = std::round((column.height() - 4.0f) * 0.72f);
  expected[Canvas] = DockRect{ImVec2(column.min.x, column.min.y), ImVec2(before.at(Relations).max.x, column.min.y + upper)};
  expected[Properties].min.y = expected[Relations].min.y = column.min.y + upper + 4.0f;
  expect_near(expected, after);
}

// Whatever is done with the tabs between closing and showing panes (moved into other groups,
// split off, separators moved), the layout stays one the settings can hold, its text reads back
// to the same layout, and every closed pane can be shown again.
TEST(ClosedPane, AnyCourseOfChangesKeepsASoundLayout) {
  std::mt19937 random(65);
  const auto any_pane = [&] { return kAllPanes[random() % kPaneCount]; };
  for (int run = 0; run < 300; ++run) {
    DockTree dock = kLayouts[run % std::size(kLayouts)].make();
    for (int step = 0; step < 40; ++step) {
      const Pane pane = any_pane();
      const std::optional<DockTabLocation> other = dock.find_tab(any_pane());
      switch (random() % 6) {
        case 0:
        case 1: set_pane_visible(dock, pane, false); break;
        case 2: set_pane_visible(dock, pane, true); break;
        case 3:
          if (other) dock.move_tab(pane, DockInsert{other->surface, other->node, random() % 3});
          break;
        case 4:
          if (other) {
            dock.move_tab(pane, DockSplitDrop{other->surface, other->node, static_cast<SplitDirection>(random() % 4), 0.5f});
          }
          break;
        default:
          for (DockSurface& surface : dock.surfaces) {
            for (DockNode& node : surface.nodes) {
              if (auto* split = std::get_if<DockSplit>(&node); split && random() % 3 == 0) {
                split->fraction = static_cast<float>(random() % 101) / 100.0f;
              }
            }
          }
      }
      ASSERT_TRUE(dock.validate().ok()) << "run " << run << ", step " << step << ": " << dock.validate().error();
      ASSERT_EQ(saved_and_read(dock), dock) << "run " << run << ", step " << step;
    }
    for (Pane pane : kAllPanes) set_pane_visible(dock, pane, true);
    EXPECT_EQ(dock.panes().size(), kPaneCount) << "run " << run;
    EXPECT_TRUE(dock.closed.empty()) << "run " << run;
  }
}

// ---- In the program ----

// Closes a pane by its tab's close button, as the user does.
void close_by_its_tab(testing::AppDriver& driver, Pane pane) {
  const DockTabInfo* tab = driver.app.last_dock_frame().tab(pane);
  ASSERT_NE(tab, nullptr) << pane_name(pane);
  const DockTabInfo copied = *tab;  // every frame replaces the last one
  driver.ui.move_mouse(copied.rect.center());
  driver.frames(2);
  ASSERT_TRUE(driver.app.last_dock_frame().tab(pane)->close_button.usable());
  driver.click_at(driver.app.last_dock_frame().tab(pane)->close_button.center());
  driver.ui.move_mouse(ImVec2(600, 10));
  driver.frames(2);
  ASSERT_FALSE(find_pane(driver.state().dock, pane)) << pane_name(pane);
}

// Ticks the pane in "Venster".
void tick_in_window_menu(testing::AppDriver& driver, Pane pane) {
  driver.click("Venster");
  const ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
  ASSERT_TRUE(menu != nullptr && menu->Active);
  const std::string title = pane_title(pane);
  for (const ShownItem& item : driver.items()) {
    const ImVec2 centre = testing::AppDriver::centre(item);
    if (item.label == title && menu->Rect().Contains(centre)) {
      EXPECT_FALSE(item.ticked);
      driver.click_at(centre);
      driver.frames(2);
      return;
    }
  }
  ADD_FAILURE() << "no row " << title << " in Venster";
}

TEST(ClosedPaneInTheProgram, TickedAgainInVensterComesBackWhereItWas) {
  for (bool restart : {false, true}) {
    for (Pane pane : kAllPanes) {
      SCOPED_TRACE(std::string(pane_name(pane)) + (restart ? ", after a restart" : ""));
      KvStore store;
      PaneRects before;
      {
        testing::AppDriver driver;
        driver.frames(3);
        before = shown(driver.app.last_dock_frame());
        ASSERT_EQ(before.size(), kPaneCount);
        close_by_its_tab(driver, pane);
        if (!restart) {
          tick_in_window_menu(driver, pane);
          expect_near(before, shown(driver.app.last_dock_frame()));
          continue;
        }
        driver.app.save(store);
      }
      testing::AppDriver driver;
      std::unique_ptr<App> started = create_app(&store, {});
      driver.state() = std::move(started->state());
      driver.frames(3);
      ASSERT_FALSE(find_pane(driver.state().dock, pane));
      tick_in_window_menu(driver, pane);
      expect_near(before, shown(driver.app.last_dock_frame()));
    }
  }
}

// Paste brings the closed Canvas pane back: where it was, not as a column at the right.
TEST(ClosedPaneInTheProgram, PasteBringsTheCanvasBackWhereItWas) {
  testing::AppDriver driver;
  AppState& state = driver.state();
  const RecordId goal = add_element(state.document.model, ElementType::Goal, "Doel");
  current_diagram(state)->add_node(goal, Point{100, 100});
  state.canvas.selection = Selection::node(goal);
  driver.frames(3);
  driver.tap(Key::C, Modifiers{.ctrl = true});
  ASSERT_TRUE(state.clipboard);
  const PaneRects before = shown(driver.app.last_dock_frame());
  close_by_its_tab(driver, Canvas);

  driver.tap(Key::V, Modifiers{.ctrl = true});
  driver.frames(2);
  EXPECT_EQ(pane_shown(state.dock, Canvas), PaneShown::Shown);
  expect_near(before, shown(driver.app.last_dock_frame()));
}

}  // namespace
}  // namespace korvane
