// Commands given while the Canvas pane is out of sight, closed through "Venster" > "Tekencanvas"
// or behind another tab of its group. A command that makes a view current or changes what a view
// shows brings the pane back first, with that view on it; one that acts on the canvas selection as
// it is does nothing and says what to open first; one that changes only the model, or what
// another pane shows, leaves the dock as it is. The whole program on the headless window, driven
// as a user drives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "exchange/ameff_writer.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/pane_dispatch.hpp"
#include "support/paced_loop.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

enum class Hiding : std::uint8_t { Closed, Behind };

// View A (open, shown) holds App and Dienst, joined, and a reference to view B, which holds Doel
// and is open as no tab.
class Session {
 public:
  AppDriver driver{ImVec2(1200, 900)};
  TempFolder folder;
  RecordId app, dienst, doel;
  Rect app_rect;

  Session() {
    Document document = new_document();
    Model& model = document.model;
    document.diagrams.front().name = "A";
    const std::size_t b = add_diagram(document, "B");
    Diagram& a = document.diagrams.front();
    app = add_element(model, ElementType::ApplicationComponent, "App");
    dienst = add_element(model, ElementType::Service, "Dienst");
    a.add_node(app, Point{200, 150});
    a.add_node(dienst, Point{520, 150});
    a.ensure_connection(*add_relationship(model, RelationshipType::Serving, app, dienst), Routing::Straight);
    a.add_view_ref(document.diagrams[b].id, Point{300, 400});
    doel = add_element(model, ElementType::Goal, "Doel");
    document.diagrams[b].add_node(doel, Point{150, 150});
    app_rect = a.node(app)->rect;
    install_document(state(), std::move(document), std::nullopt);
    driver.frames(3);
  }

  AppState& state() { return driver.state(); }
  const Diagram& view(const std::string& name) {
    for (const Diagram& d : state().document.diagrams) {
      if (d.name == name) return d;
    }
    ADD_FAILURE() << "no view " << name;
    return state().document.diagrams.front();
  }
  bool has_view(const std::string& name) {
    for (const Diagram& d : state().document.diagrams) {
      if (d.name == name) return true;
    }
    return false;
  }

  void click(const std::string& label, int nth = 0) {
    driver.click(label, nth);
    driver.frames(2);
  }
  // An item of a menu of the menu bar (drawn before the panes, which may name it too).
  void menu(const std::string& name, const std::string& item) {
    click(name);
    click(item);
  }
  void right_click(const std::string& label) {
    const ShownItem* item = driver.find(label);
    ASSERT_NE(item, nullptr) << label;
    driver.ui.click(AppDriver::centre(*item), driver.draw, 1);
    driver.frames(2);
  }
  void chord(Key key, Modifiers held = Modifiers{.ctrl = true}) {
    driver.tap(key, held);
    driver.frames(25);  // the undo countdown records what it did
  }
  // A change to the document as a pane field makes it, recorded by the undo countdown.
  void change(const std::function<void(Document&)>& edit) {
    edit(state().document);
    state().snapshot_countdown = 3;
    driver.frames(5);
  }
  // App's node dragged 120 to the right and 80 down on the canvas.
  void drag_app() {
    const Vec2 at = state().canvas.view_transform().to_screen(
        Point{(app_rect.min.x + app_rect.max.x) / 2, (app_rect.min.y + app_rect.max.y) / 2});
    driver.drag(ImVec2(at.x, at.y), ImVec2(at.x + 120, at.y + 80));
    ASSERT_NE(view("A").node(app)->rect, app_rect);
  }

  void hide(Hiding how) {
    if (how == Hiding::Closed) {
      menu("Venster", pane_title(Pane::Canvas));
      ASSERT_EQ(pane_shown(state().dock, Pane::Canvas), PaneShown::Closed);
    } else {
      DockTree& dock = state().dock;
      ASSERT_TRUE(dock.move_tab(Pane::Relations, DockInsert{0, dock.find_tab(Pane::Canvas)->node, SIZE_MAX}));
      driver.frames(2);
      ASSERT_EQ(pane_shown(state().dock, Pane::Canvas), PaneShown::Behind);
    }
  }

  // The selected tab of the strip at the top of the Canvas pane (drawn only with the pane).
  std::optional<std::string> strip_tab() {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i].ticked && items[i + 1].label == "\u00d7 " + items[i].label) return items[i].label;
    }
    return std::nullopt;
  }
};

// What a command leaves: the Canvas pane in sight with this view on it; the command refused with
// the status that says what to open first and the document as it was; or the dock as it was.
enum class Outcome : std::uint8_t { Shows, Refused, LeavesTheDock };

struct Command {
  const char* what;
  std::function<void(Session&)> prepare;  // with the Canvas pane in sight
  std::function<void(Session&)> run;      // with it out of sight
  Outcome outcome;
  std::string view;                       // Shows: the view on the canvas
  std::function<void(Session&)> check;    // what else holds afterwards
};

void nothing(Session&) {}

std::vector<Command> commands() {
  const auto undo_key = [](Session& s) { s.chord(Key::Z); };
  const auto redo_key = [](Session& s) { s.chord(Key::Z, Modifiers{.ctrl = true, .shift = true}); };
  const auto undone = [](Session& s) { EXPECT_EQ(s.view("A").node(s.app)->rect, s.app_rect); };
  const auto redone = [](Session& s) { EXPECT_NE(s.view("A").node(s.app)->rect, s.app_rect); };
  const auto drag_and_undo = [](Session& s) {
    s.drag_app();
    s.chord(Key::Z);
  };
  const auto select_app = [](Session& s) {
    s.state().canvas.selection = Selection::node(s.app);
    s.driver.frames(2);
  };
  const auto three_nodes = [](Session& s) { EXPECT_EQ(s.view("A").nodes.size(), 3u); };
  const std::string new_view_name = new_document().diagrams.front().name;
  return {
      {"Uit sjabloon\u2026 > Gelaagd overzicht > Maken", nothing,
       [](Session& s) {
         s.click("Uit sjabloon\u2026");
         s.click("Gelaagd overzicht");
         s.click("Maken");
       },
       Outcome::Shows, "Gelaagd overzicht",
       [](Session& s) { EXPECT_EQ(s.view("Gelaagd overzicht").nodes.size(), 9u); }},
      {"Bestand > Nieuwe view uit sjabloon\u2026 > Maken", nothing,
       [](Session& s) {
         s.menu("Bestand", "Nieuwe view uit sjabloon\u2026");
         s.click("Maken");
       },
       Outcome::Shows, "View 1", nothing},
      {"+ Nieuwe view", nothing, [](Session& s) { s.click("+ Nieuwe view"); }, Outcome::Shows, "View 1", nothing},
      {"a click on a view of the Views pane", nothing, [](Session& s) { s.click("B"); }, Outcome::Shows, "B", nothing},
      {"Openen in the menu of a view of the Views pane", nothing,
       [](Session& s) {
         s.right_click("B");
         s.click("Openen");
       },
       Outcome::Shows, "B", nothing},
      {"View openen of a view reference in the Properties pane",
       [](Session& s) {
         s.state().canvas.selection = Selection::view_ref(0);
         s.driver.frames(2);
       },
       [](Session& s) { s.click("View openen"); }, Outcome::Shows, "B", nothing},
      {"BPMN 2.0 in the notation bar", nothing, [](Session& s) { s.click("BPMN 2.0"); }, Outcome::Shows, "Proces 1",
       nothing},
      {"Ctrl+D", select_app, [](Session& s) { s.chord(Key::D); }, Outcome::Shows, "A", three_nodes},
      {"Ctrl+V",
       [&](Session& s) {
         select_app(s);
         s.chord(Key::C);
       },
       [](Session& s) { s.chord(Key::V); }, Outcome::Shows, "A", three_nodes},
      {"Ctrl+Z of a drag", [](Session& s) { s.drag_app(); }, undo_key, Outcome::Shows, "A", undone},
      {"Bewerken > Ongedaan maken of a drag", [](Session& s) { s.drag_app(); },
       [](Session& s) { s.menu("Bewerken", "Ongedaan maken"); }, Outcome::Shows, "A", undone},
      {"Ctrl+Shift+Z of a drag", drag_and_undo, redo_key, Outcome::Shows, "A", redone},
      {"Bewerken > Opnieuw of a drag", drag_and_undo, [](Session& s) { s.menu("Bewerken", "Opnieuw"); },
       Outcome::Shows, "A", redone},
      {"Ctrl+Z of a change in another view",
       [](Session& s) {
         s.change([](Document& d) { d.diagrams[1].nodes.front().rect.min.x -= 40; });
       },
       undo_key, Outcome::Shows, "B", nothing},
      {"Tonen in Modelvalidatie",
       [](Session& s) { s.state().validation_filter.tips = true; },
       [](Session& s) {
         s.menu("Repository", "Model valideren\u2026");
         s.click("Tonen");  // the first finding's, about Doel
       },
       Outcome::Shows, "B", [](Session& s) { EXPECT_EQ(s.state().canvas.selection, Selection::node(s.doel)); }},
      {"a jump from the impact window", select_app,
       [](Session& s) {
         s.menu("Repository", "Impactanalyse\u2026");
         s.click("Dienst");  // the window's row, drawn before the Repository pane's
       },
       Outcome::Shows, "A", [](Session& s) { EXPECT_EQ(s.state().canvas.selection, Selection::node(s.dienst)); }},
      {"Bestand > Nieuw", nothing, [](Session& s) { s.menu("Bestand", "Nieuw"); }, Outcome::Shows,
       new_view_name, [](Session& s) { EXPECT_FALSE(s.has_view("B")); }},
      {"Bestand > Openen\u2026",
       [](Session& s) {
         const std::filesystem::path path = s.folder.path() / (std::string("m.") + kModelFileExtension);
         Document saved = s.state().document;
         saved.diagrams[1].name = "Opgeslagen";
         std::swap(saved.diagrams[0].name, saved.diagrams[1].name);  // its first view is "Opgeslagen"
         ASSERT_TRUE(save_model_file(path, saved).ok());
         s.driver.ui.dialogs().answer(path);
       },
       [](Session& s) { s.menu("Bestand", "Openen\u2026"); }, Outcome::Shows, "Opgeslagen", nothing},
      {"Bestand > Importeren (AMEFF)\u2026",
       [](Session& s) {
         const std::filesystem::path path = s.folder.path() / "m.xml";
         ASSERT_TRUE(write_file_atomically(path, write_ameff_model(s.state().document)).ok());
         s.driver.ui.dialogs().answer(path);
       },
       [](Session& s) { s.menu("Bestand", "Importeren (AMEFF)\u2026"); }, Outcome::Shows, "A",
       [](Session& s) { EXPECT_FALSE(s.state().current_path); }},
      {"Bewerken > Knippen", select_app, [](Session& s) { s.menu("Bewerken", "Knippen"); }, Outcome::Refused, "",
       nothing},
      {"Ctrl+Z of a rename of an element", [](Session& s) {
         s.change([&s](Document& d) { d.model.element_mut(s.app)->name = "Applicatie"; });
       },
       undo_key, Outcome::LeavesTheDock, "",
       [](Session& s) { EXPECT_EQ(s.state().document.model.element(s.app)->name, "App"); }},
      {"Verwijderen in the menu of a view of the Views pane", nothing,
       [](Session& s) {
         s.right_click("B");
         s.click("Verwijderen");
       },
       Outcome::LeavesTheDock, "", [](Session& s) { EXPECT_FALSE(s.has_view("B")); }},
  };
}

// The Canvas pane in sight (the dock's own frame shows its tab) with the view on it: the strip of
// open-view tabs, drawn only in the pane, has that view's tab selected.
void expect_shown(Session& s, const std::string& view) {
  AppState& state = s.state();
  EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown);
  const DockTabInfo* tab = s.driver.app.last_dock_frame().tab(Pane::Canvas);
  EXPECT_TRUE(tab != nullptr && tab->active) << "the dock's frame shows it";
  ASSERT_TRUE(current_view_is_shown(state));
  EXPECT_EQ(current_diagram(state)->name, view);
  EXPECT_EQ(s.strip_tab(), view) << "the Canvas pane draws it";
}

void run_with_the_canvas_out_of_sight(const Command& command, Hiding hiding) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(command.prepare(s));
  s.state().canvas.status.reset();
  ASSERT_NO_FATAL_FAILURE(s.hide(hiding));
  AppState& state = s.state();
  const PaneShown hidden = pane_shown(state.dock, Pane::Canvas);
  const DocumentSnapshot before = state.history.snapshot_of(state.document);
  command.run(s);
  s.driver.frames(3);
  switch (command.outcome) {
    case Outcome::Shows:
      expect_shown(s, command.view);
      break;
    case Outcome::Refused:
      EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), hidden);
      EXPECT_EQ(state.canvas.status, hidden == PaneShown::Closed ? kCanvasPaneClosed : kCanvasPaneBehind);
      EXPECT_EQ(state.history.snapshot_of(state.document), before);
      break;
    case Outcome::LeavesTheDock:
      EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), hidden);
      EXPECT_NE(state.history.snapshot_of(state.document), before);
      break;
  }
  command.check(s);
}

TEST(HiddenCanvas, EachCommandShowsTheViewItMadeOrChangedOrSaysWhatToOpen) {
  for (const Hiding hiding : {Hiding::Closed, Hiding::Behind}) {
    for (const Command& command : commands()) {
      SCOPED_TRACE(std::string(hiding == Hiding::Closed ? "closed" : "behind a tab") + ", " + command.what);
      run_with_the_canvas_out_of_sight(command, hiding);
    }
  }
}

// Under the run loop's own pacing, a command carried out after the dock was drawn (a button of the
// Views pane, "Maken" of the template window) still shows the pane it brought back before the loop
// comes to rest, and a frame drawn again there draws the same.
TEST(HiddenCanvas, ThePaneBroughtBackIsDrawnBeforeTheLoopRests) {
  const std::vector<std::pair<const char*, std::vector<const char*>>> routes = {
      {"+ Nieuwe view", {"+ Nieuwe view"}},
      {"Uit sjabloon\u2026 > Maken", {"Uit sjabloon\u2026", "Gelaagd overzicht", "Maken"}},
  };
  for (const auto& [what, clicks] : routes) {
    SCOPED_TRACE(what);
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.hide(Hiding::Closed));
    testing::PacedLoop loop(s.driver.ui, s.driver.app, s.driver.draw);
    ASSERT_TRUE(loop.settle());
    for (const char* label : clicks) {
      const ShownItem* item = s.driver.find(label);
      ASSERT_NE(item, nullptr) << label;
      s.driver.ui.move_mouse(AppDriver::centre(*item));
      ASSERT_TRUE(loop.settle());
      s.driver.ui.mouse_down();
      loop.pass();
      s.driver.ui.mouse_up();
      ASSERT_TRUE(loop.settle()) << label << ": the loop keeps drawing";
    }
    const DockTabInfo* tab = s.driver.app.last_dock_frame().tab(Pane::Canvas);
    EXPECT_TRUE(tab != nullptr && tab->active) << "the last frame drawn shows the Canvas pane";
    EXPECT_EQ(s.strip_tab(), current_diagram(s.state())->name);
    EXPECT_EQ(loop.redraw_differs(), "");
  }
}

}  // namespace
}  // namespace korvane
