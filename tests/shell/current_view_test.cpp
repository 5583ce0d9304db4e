// The view the canvas shows is the view every command acts on, whatever undo, redo and the view
// commands did to the list of views: in every frame the canvas, the tab strip, the Properties
// pane's view block, the notation bar and the palette, and the Views pane name one view (or,
// with no tab open, none), and placing, deleting, exporting and searching act on that view.
// The whole program on the headless window, driven as a user drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "platform/temp_folder.hpp"
#include "exchange/view_export.hpp"
#include "shell/export_commands.hpp"
#include "shell/file_commands.hpp"
#include "text/file_stem.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

constexpr std::pair<Notation, const char*> kNotationLabels[] = {
    {Notation::ArchiMate, "ArchiMate"}, {Notation::Bpmn, "BPMN 2.0"}, {Notation::Dmn, "DMN"},
    {Notation::Erd, "ERD"},             {Notation::Organigram, "Organigram"}, {Notation::Raci, "RACI"},
};

const char* notation_label(Notation notation) {
  for (const auto& [n, label] : kNotationLabels) {
    if (n == notation) return label;
  }
  return "";
}

// What each part of the window names as the view being worked on, read from the last frame.
struct Named {
  std::optional<std::string> canvas;      // the view the canvas pane draws; none: its hint
  std::optional<std::string> tab;         // the selected tab of the strip
  std::optional<std::string> views_row;   // the selected row of the Views pane
  std::optional<std::string> properties;  // the Properties pane's view name field
  bool delete_button = false;             // "View verwijderen" is shown
  std::optional<std::string> notation_bar;
};

class CurrentViewSession {
 public:
  AppDriver driver{ImVec2(1200, 900)};

  CurrentViewSession() { driver.frames(3); }
  AppState& state() { return driver.state(); }

  bool is_view_name(const std::string& label) {
    for (const Diagram& view : state().document.diagrams) {
      if (view.name == label) return true;
    }
    return false;
  }

  Named named() {
    Named out;
    if (current_view_is_shown(state())) out.canvas = current_diagram(state())->name;
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ShownItem& item = items[i];
      const bool tab = is_tab(items, i);
      if (tab && item.ticked) out.tab = item.label;
      if (!tab && item.ticked && is_view_name(item.label)) out.views_row = item.label;
      if (item.label == "View") out.properties = item.detail;
      if (item.label == "View verwijderen") out.delete_button = true;
      if (!out.notation_bar && item.ticked) {
        for (const auto& [n, label] : kNotationLabels) {
          if (item.label == label) out.notation_bar = label;
        }
      }
    }
    return out;
  }

  // The parts of the window agree on the view the canvas shows; the palette and the bar follow
  // its notation; without a view on the canvas nothing names one.
  void expect_agreement(const std::string& where) {
    SCOPED_TRACE(where);
    const Named n = named();
    const bool nothing_selected = !state().canvas.selection && state().canvas.selected_nodes.empty();
    EXPECT_EQ(n.tab, n.canvas) << "tab strip";
    // (A row scrolled out of the Views pane is not drawn: then no other row may be selected.)
    if (n.views_row || !n.canvas || views_row(*n.canvas) != nullptr) {
      EXPECT_EQ(n.views_row, n.canvas) << "Views pane";
    }
    EXPECT_EQ(n.notation_bar, std::optional<std::string>(notation_label(state().palette_notation)));
    if (n.canvas) {
      EXPECT_EQ(state().palette_notation, current_diagram(state())->notation) << "palette";
      if (nothing_selected) {
        EXPECT_EQ(n.properties, n.canvas) << "Properties pane";
        EXPECT_TRUE(n.delete_button);
      }
    } else {
      EXPECT_FALSE(n.properties) << "Properties pane names " << n.properties.value_or("");
      EXPECT_FALSE(n.delete_button);
    }
  }

  std::optional<std::string> shown() { return named().canvas; }

  void click(const std::string& label, int nth = 0) {
    driver.click(label, nth);
    driver.frames(25);
  }
  void undo_key() {
    driver.tap(Key::Z, Modifiers{.ctrl = true});
    driver.frames(3);
  }
  void redo_key() {
    driver.tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
    driver.frames(3);
  }
  ImVec2 canvas_point(float fx = 0.5f, float fy = 0.5f) {
    const ScreenRect& r = state().canvas.canvas_rect;
    return ImVec2(r.min.x + (r.max.x - r.min.x) * fx, r.min.y + (r.max.y - r.min.y) * fy);
  }
  void click_canvas(float fx = 0.5f, float fy = 0.5f) {
    driver.click_at(canvas_point(fx, fy));
    driver.frames(25);
  }

  // The number of nodes of every view, by name.
  std::map<std::string, std::size_t> node_counts() {
    std::map<std::string, std::size_t> counts;
    for (const Diagram& view : state().document.diagrams) counts[view.name] = view.nodes.size();
    return counts;
  }
  // The views whose node count differs between two counts (a view gone or new counts too).
  static std::vector<std::string> changed_views(const std::map<std::string, std::size_t>& before,
                                                const std::map<std::string, std::size_t>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, count] : after) {
      const auto was = before.find(name);
      if (was == before.end() || was->second != count) changed.push_back(name);
    }
    return changed;
  }

  // A tool click on the canvas with a placing tool: the views it placed something in.
  std::vector<std::string> place(Tool tool, float fx = 0.5f, float fy = 0.5f) {
    const auto before = node_counts();
    state().canvas.tool = tool;
    click_canvas(fx, fy);
    return changed_views(before, node_counts());
  }

  bool view_exists(const std::string& name) { return is_view_name(name); }

  // The logged items that are view names: a tab (followed by its "×") or a row of the Views pane.
  static bool is_tab(const std::vector<ShownItem>& items, std::size_t i) {
    return i + 1 < items.size() && items[i + 1].label == "\u00d7 " + items[i].label;
  }
  const ShownItem* views_row(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].label == name && !is_tab(items, i)) return &items[i];
    }
    return nullptr;
  }
};

class CurrentView : public ::testing::Test, public CurrentViewSession {};

// Notation Organigram (it makes "Organigram 1"), back to ArchiMate, "+ Nieuwe view", a click on
// the canvas, Ctrl+Z: the view made last goes, and the canvas shows the ArchiMate tab that is
// open, which the tab strip, the Properties pane and the palette name too; a component placed
// lands there, "View verwijderen" deletes that view and no other.
TEST_F(CurrentView, UndoOfANewViewAfterANotationSwitchShowsTheOpenTab) {
  click("Organigram");
  ASSERT_EQ(shown(), "Organigram 1");
  click("ArchiMate");
  click("+ Nieuwe view");
  ASSERT_EQ(shown(), "View 1");
  click_canvas();
  undo_key();
  ASSERT_FALSE(view_exists("View 1"));
  expect_agreement("after Ctrl+Z");
  EXPECT_EQ(shown(), "Standaardview");
  EXPECT_EQ(state().palette_notation, Notation::ArchiMate);

  EXPECT_EQ(place(Tool::place_element(ElementType::ApplicationComponent)),
            std::vector<std::string>{"Standaardview"});
  expect_agreement("after placing");

  state().canvas.selection.reset();
  driver.frames(2);
  ASSERT_TRUE(named().delete_button);
  click("View verwijderen");
  EXPECT_FALSE(view_exists("Standaardview"));
  EXPECT_TRUE(view_exists("Organigram 1"));
  expect_agreement("after deleting the shown view");
}

// One click on a notation that has no view makes one; Ctrl+Z takes it away and the program is
// back on the view before, in its notation: the palette's tool armed in the view that went does
// nothing in the view shown, and the commands on the current view act on that view.
TEST(CurrentViewNotation, UndoOfANotationClickThatMadeAViewGoesBackToTheViewBefore) {
  const struct {
    Notation notation;
    const char* made;
    Tool tool;
  } cases[] = {
      {Notation::Organigram, "Organigram 1", Tool::place_org_unit(OrgUnitKind::Department)},
      {Notation::Erd, "ERD 1", Tool::place_erd(ErdNodeKind::Table)},
      {Notation::Raci, "RACI 1", Tool::select()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(notation_label(c.notation));
    CurrentViewSession session;
    session.click(notation_label(c.notation));
    ASSERT_EQ(session.shown(), c.made);
    session.state().canvas.tool = c.tool;  // chosen in that notation's palette
    session.undo_key();
    ASSERT_FALSE(session.view_exists(c.made));
    session.expect_agreement("after Ctrl+Z");
    EXPECT_EQ(session.shown(), "Standaardview");
    EXPECT_EQ(session.state().palette_notation, Notation::ArchiMate);
    EXPECT_EQ(session.state().canvas.tool, Tool::select());
    EXPECT_TRUE(session.place(session.state().canvas.tool).empty()) << "the tool of the view that went places nothing";
    // SQL asks for an ERD view; the bar no longer says ERD.
    pick_export_file(session.state(), &session.driver.ui.dialogs(), ExportFormat::Sql);
    EXPECT_EQ(session.state().canvas.status, std::optional<std::string>(kSqlExportRefusal));
    session.expect_agreement("after the SQL export");
  }

  // With tabs of other notations open too, it is the view shown before the click that comes
  // back, not the tab opened last. (Each session logs its own window's items.)
  CurrentViewSession session;
  session.click("Organigram");
  session.click("ArchiMate");
  session.click("ERD");
  ASSERT_EQ(session.shown(), "ERD 1");
  session.undo_key();
  session.expect_agreement("after Ctrl+Z with an organigram tab open");
  EXPECT_EQ(session.shown(), "Standaardview");
}

// Organigram 1 made, back to ArchiMate, View 1 made; "Standaardview" deleted in the Views pane
// (View 1 stays shown). Ctrl+Z brings Standaardview back and View 1 stays shown: a component
// lands there and Ctrl+J writes its picture. The same after a redo of the deletion.
TEST_F(CurrentView, UndoAndRedoOfDeletingAnotherViewKeepTheShownView) {
  TempFolder folder;
  state().export_dir = folder.path();
  click("Organigram");
  click("ArchiMate");
  click("+ Nieuwe view");
  ASSERT_EQ(shown(), "View 1");
  const std::optional<std::size_t> standard = view_position(state().document, state().document.diagrams[0].id);
  ASSERT_TRUE(standard);
  // The Views pane's "Verwijderen" of the row "Standaardview".
  const ShownItem* row = views_row("Standaardview");
  ASSERT_NE(row, nullptr);
  driver.ui.click(AppDriver::centre(*row), driver.draw, 1);
  driver.frames(2);
  click("Verwijderen");
  ASSERT_FALSE(view_exists("Standaardview"));
  expect_agreement("after deleting Standaardview");
  ASSERT_EQ(shown(), "View 1");

  for (const bool redo_first : {false, true}) {
    SCOPED_TRACE(redo_first ? "after a redo and an undo" : "after Ctrl+Z");
    if (redo_first) {
      redo_key();
      ASSERT_FALSE(view_exists("Standaardview"));
      expect_agreement("after the redo");
      EXPECT_EQ(shown(), "View 1");
    }
    undo_key();
    ASSERT_TRUE(view_exists("Standaardview"));
    expect_agreement("after Ctrl+Z");
    EXPECT_EQ(shown(), "View 1");
  }

  EXPECT_EQ(place(Tool::place_element(ElementType::ApplicationComponent)), std::vector<std::string>{"View 1"});
  driver.tap(Key::J, Modifiers{.ctrl = true});
  driver.frames(2);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / (safe_file_stem("View 1") + ".jpg")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / (safe_file_stem("Organigram 1") + ".jpg")));
}

// Views Standaardview, B and C, each with an element; B and C open, B shown and deleted with
// "View verwijderen". Ctrl+Z brings B back as it was when it went: shown, its tab open. And the
// undo of a view made "Uit sjabloon…" while a closed view follows it in the list shows an open
// tab, not the closed view: the Properties pane does not name it and Ctrl+F searches the view
// shown.
TEST_F(CurrentView, UndoOfDeletingTheShownViewOrOfATemplateViewShowsAnOpenView) {
  Document document = new_document();
  for (const char* name : {"B", "C", "X"}) {
    const std::size_t view = add_diagram(document, name);
    const RecordId element = add_element(document.model, ElementType::Goal, std::string(name) + "-doel");
    document.diagrams[view].nodes.push_back(Node{element, {{100, 100}, {240, 160}}, {}, {}, {}, {}});
  }
  install_document(state(), std::move(document), std::nullopt);
  driver.frames(2);
  click("B");
  click("C");
  click("B");
  ASSERT_EQ(shown(), "B");
  click("View verwijderen");
  ASSERT_FALSE(view_exists("B"));
  expect_agreement("after deleting B");
  undo_key();
  ASSERT_TRUE(view_exists("B"));
  expect_agreement("after Ctrl+Z of the deletion");
  EXPECT_EQ(shown(), "B");

  // A view from a template, appended after the closed view X; undone.
  click("Uit sjabloon\u2026");
  driver.frames(2);
  click("Maken");
  ASSERT_EQ(shown(), "View 1");
  undo_key();
  ASSERT_FALSE(view_exists("View 1"));
  expect_agreement("after Ctrl+Z of the template view");
  ASSERT_TRUE(shown());
  EXPECT_NE(shown(), "X");

  // Ctrl+F for the closed view's element: nothing found in the view shown, nothing selected.
  driver.tap(Key::F, Modifiers{.ctrl = true});
  driver.frames(2);
  driver.ui.type_text("X-doel");
  driver.frames(2);
  driver.tap(Key::Enter);
  driver.frames(2);
  EXPECT_TRUE(driver.shown("niets in deze view \u00b7 1 in het model"));
  EXPECT_FALSE(state().canvas.selection);
  expect_agreement("after the search");
}

// A double click on "View verwijderen" deletes the one view the button named: after the first
// click the button stays disarmed while the pointer stays on it. Moved off and back, the button
// deletes the view it names then.
TEST_F(CurrentView, ADoubleClickOnViewVerwijderenDeletesOneView) {
  add_diagram(state().document, "V1");
  add_diagram(state().document, "V2");
  activate_view(state(), 1);
  activate_view(state(), 2);
  activate_view(state(), 1);
  driver.frames(3);
  const ShownItem* button = driver.find("View verwijderen");
  ASSERT_NE(button, nullptr);
  const ImVec2 at = AppDriver::centre(*button);
  driver.ui.move_mouse(at);
  driver.frames(2);
  for (int i = 0; i < 2; ++i) {
    driver.ui.mouse_down();
    driver.frames(1);
    driver.ui.mouse_up();
    driver.frames(1);
  }
  driver.frames(25);
  EXPECT_FALSE(view_exists("V1"));
  EXPECT_TRUE(view_exists("V2"));
  EXPECT_TRUE(view_exists("Standaardview"));
  expect_agreement("after the double click");
  // A slow second click on the same spot deletes nothing either.
  driver.ui.mouse_down();
  driver.frames(1);
  driver.ui.mouse_up();
  driver.frames(25);
  EXPECT_EQ(state().document.diagrams.size(), 2u);

  const std::optional<std::string> named_now = shown();
  ASSERT_TRUE(named_now);
  driver.ui.move_mouse(ImVec2(at.x, at.y - 200));
  driver.frames(2);
  driver.click_at(at);
  driver.frames(25);
  EXPECT_EQ(state().document.diagrams.size(), 1u);
  EXPECT_FALSE(view_exists(*named_now));
  expect_agreement("after a deliberate click");
}

// Random sequences of view commands, notation switches, tab clicks, placings, undos and redos:
// after every step the window agrees on one view, and a placing lands in the view shown.
TEST(CurrentViewRandom, EveryStepLeavesTheWindowAgreeingOnOneView) {
  for (const unsigned seed : {11u, 29u, 47u, 83u}) {
    CurrentViewSession s;
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int step = 0; step < 60; ++step) {
      std::string did;
      const std::optional<std::string> before = s.shown();
      switch (pick(10)) {
        case 0:
          did = "+ Nieuwe view";
          s.click("+ Nieuwe view");
          break;
        case 1:
          did = "uit sjabloon";
          s.click("Uit sjabloon\u2026");
          s.driver.frames(2);
          s.click("Maken");
          break;
        case 2: {
          const auto& [notation, label] = kNotationLabels[pick(std::size(kNotationLabels))];
          did = std::string("notatie ") + label;
          s.click(label);
          break;
        }
        case 3:
          did = "View verwijderen";
          if (s.named().delete_button) s.click("View verwijderen");
          break;
        case 4: {
          did = "delete another view";
          const std::size_t index = pick(s.state().document.diagrams.size());
          delete_view(s.state(), index);
          s.driver.frames(25);
          break;
        }
        case 5: {
          // The "×" of a tab of the strip.
          std::vector<std::string> crosses;
          for (const ShownItem& item : s.driver.items()) {
            if (item.label.rfind("\u00d7 ", 0) == 0) crosses.push_back(item.label);
          }
          did = "close a tab";
          if (!crosses.empty()) s.click(crosses[pick(crosses.size())]);
          break;
        }
        case 6: {
          // A row of the Views pane (or a tab): a view name logged without its "×".
          std::vector<std::string> rows;
          const std::vector<ShownItem>& items = s.driver.items();
          for (std::size_t i = 0; i < items.size(); ++i) {
            if (!CurrentViewSession::is_tab(items, i) && s.is_view_name(items[i].label)) rows.push_back(items[i].label);
          }
          did = "open a row";
          if (!rows.empty()) s.click(rows[pick(rows.size())]);
          break;
        }
        case 7: {
          did = "place";
          const std::vector<std::string> placed =
              s.place(Tool::place_element(ElementType::Goal), 0.2f + 0.1f * static_cast<float>(pick(6)), 0.3f);
          if (before) {
            EXPECT_TRUE(placed.empty() || placed == std::vector<std::string>{*before})
                << "seed " << seed << " step " << step << ": placed in " << placed.front();
          } else {
            EXPECT_TRUE(placed.empty()) << "seed " << seed << " step " << step << ": placed without a view shown";
          }
          break;
        }
        case 8:
          did = "Ctrl+Z";
          s.undo_key();
          break;
        default:
          did = "Shift+Ctrl+Z";
          s.redo_key();
          break;
      }
      s.state().canvas.selection.reset();
      s.state().canvas.selected_nodes.clear();
      s.driver.frames(2);
      s.expect_agreement("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + did);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace korvane
