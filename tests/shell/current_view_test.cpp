// The view the canvas shows is the view every command acts on, whatever undo, redo and the view
// commands did to the list of views: in every frame the canvas, the tab strip, the Properties
// pane's view block, the notation bar and the palette, and the Views pane name one view (or,
// with no tab open, none), and placing, deleting, exporting and searching act on that view.
// The whole program on the headless window, driven as a user drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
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

  // What the canvas draws of a view.
  static bool same_content(const Diagram& a, const Diagram& b) {
    return a.nodes == b.nodes && a.connections == b.connections && a.view_refs == b.view_refs && a.notes == b.notes;
  }

  // After an undo or redo from `before` (the views, the view shown and the palette before it): when
  // it changed what views other than the one shown draw, views there before and after, and left
  // the one shown as it was, the view shown is the first of them as the Views pane lists them (the
  // palette's notation first, then the notation bar's order; by lower-cased name, then document
  // order: the runs make no folders); otherwise the view shown stays. A view that came back and
  // is shown follows the tabs' rules, and so does a view shown before that went.
  // Whether the step was to show another view than the one shown.
  bool expect_step_shows_what_it_changed(const std::vector<Diagram>& before, const std::optional<RecordId>& shown_before,
                                         Notation palette_before, const std::string& where) {
    SCOPED_TRACE(where);
    const Document& document = state().document;
    const std::optional<RecordId> now =
        current_view_is_shown(state()) ? state().current_view.id() : std::optional<RecordId>();
    const auto was = [&](const RecordId& id) -> const Diagram* {
      for (const Diagram& d : before) {
        if (d.id == id) return &d;
      }
      return nullptr;
    };
    if (now && was(*now) == nullptr) return false;
    if (shown_before) {
      const std::optional<std::size_t> at = view_position(document, *shown_before);
      if (!at) return false;
      if (!same_content(*was(*shown_before), document.diagrams[*at])) {
        EXPECT_EQ(now, shown_before) << "the view shown changed: it stays";
        return false;
      }
    }
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
      const Diagram& view = document.diagrams[i];
      const Diagram* earlier = was(view.id);
      if (earlier != nullptr && view.id != shown_before && !same_content(*earlier, view)) changed.push_back(i);
    }
    if (changed.empty()) {
      if (shown_before) {
        EXPECT_EQ(now, shown_before) << "nothing else changed: the view shown stays";
      }
      return false;
    }
    const auto rank = [&](Notation n) {
      if (n == palette_before) return 0;
      for (std::size_t k = 0; k < std::size(kNotationLabels); ++k) {
        if (kNotationLabels[k].first == n) return static_cast<int>(k) + 1;
      }
      return 99;
    };
    const auto lower = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    const std::size_t first = *std::min_element(changed.begin(), changed.end(), [&](std::size_t x, std::size_t y) {
      const Diagram& a = document.diagrams[x];
      const Diagram& b = document.diagrams[y];
      return std::tuple(rank(a.notation), lower(a.name), x) < std::tuple(rank(b.notation), lower(b.name), y);
    });
    EXPECT_TRUE(now) << "a view changed and none is shown";
    if (!now) return true;
    EXPECT_EQ(document.diagrams[*view_position(document, *now)].name, document.diagrams[first].name)
        << "the first view changed";
    return true;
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
  while (driver.state().view_export) driver.frames(1);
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

// ---- An undo or redo shows the view it changes ----

// Views A and B (ArchiMate, a goal each at the same place) and Organigram 1 and 2 (a department
// over a unit, the unit lying above it); A shown, the other three opened once.
Document views_to_change() {
  Document document = new_document();
  Model& model = document.model;
  document.diagrams.front().name = "A";
  const RecordId a = add_element(model, ElementType::Goal, "Doel A");
  document.diagrams.front().nodes.push_back(Node{a, {{100, 100}, {240, 160}}, {}, {}, {}, {}});
  const std::size_t b = add_diagram(document, "B");
  const RecordId goal = add_element(model, ElementType::Goal, "Doel B");
  document.diagrams[b].nodes.push_back(Node{goal, {{100, 100}, {240, 160}}, {}, {}, {}, {}});
  for (const char* name : {"Organigram 1", "Organigram 2"}) {
    const std::size_t org = add_diagram(document, name);
    const RecordId top = add_element(model, ElementType::BusinessActor, std::string("Directie ") + name);
    const RecordId unit = add_element(model, ElementType::BusinessActor, std::string("Afdeling ") + name);
    const RecordId link = add_relationship(model, RelationshipType::Composition, top, unit).value();
    Diagram& view = document.diagrams[org];
    view.notation = Notation::Organigram;
    view.add_node(top, Point{300, 300});
    view.add_node(unit, Point{100, 100});
    view.ensure_connection(link, Routing::Straight);
  }
  return document;
}

class UndoShowsTheView : public CurrentView {
 protected:
  void SetUp() override {
    install_document(state(), views_to_change(), std::nullopt);
    driver.frames(3);
  }
  const Diagram& view(const std::string& name) {
    for (const Diagram& d : state().document.diagrams) {
      if (d.name == name) return d;
    }
    ADD_FAILURE() << "no view " << name;
    return state().document.diagrams.front();
  }
  void click_tab(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].label == name && is_tab(items, i)) {
        driver.click_at(AppDriver::centre(items[i]));
        driver.frames(25);
        return;
      }
    }
    ADD_FAILURE() << "no tab " << name;
  }
  void open_row(const std::string& name) {
    const ShownItem* row = views_row(name);
    ASSERT_NE(row, nullptr) << name;
    driver.click_at(AppDriver::centre(*row));
    driver.frames(25);
  }
  // The screen point of the centre of the first node of the view shown.
  ImVec2 first_node_on_screen() {
    const Rect r = current_diagram(state())->nodes.front().rect;
    const Vec2 at = state().canvas.view_transform().to_screen(Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2});
    return ImVec2(at.x, at.y);
  }
  void chord(Key key) {
    driver.tap(key, Modifiers{.ctrl = true});
    driver.frames(25);
  }
};

// A drag, a paste, a removal from the view and "Ordenen" in one view; another tab clicked; Ctrl+Z
// shows the view it changed back, where the canvas stood in it, and Shift+Ctrl+Z, from the other
// tab again, shows it changed once more.
TEST_F(UndoShowsTheView, UndoAndRedoOfAChangeInAViewOutOfSightShowIt) {
  const struct {
    const char* edit;
    const char* view;
    const char* other;
  } cases[] = {
      {"drag", "B", "A"}, {"paste", "B", "A"}, {"remove from view", "B", "A"},
      {"Ordenen", "Organigram 2", "Organigram 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    SetUp();
    if (std::string(c.view) == "Organigram 2") {
      click("Organigram");
      ASSERT_EQ(shown(), "Organigram 1");
    }
    open_row(c.view);
    ASSERT_EQ(shown(), c.view);
    const RecordList<Node> before = view(c.view).nodes;
    const std::string edit = c.edit;
    if (edit == "drag") {
      const ImVec2 from = first_node_on_screen();
      driver.drag(from, ImVec2(from.x + 120, from.y + 80));
    } else if (edit == "paste") {
      driver.click_at(first_node_on_screen());
      chord(Key::C);
      chord(Key::V);
    } else if (edit == "remove from view") {
      driver.click_at(first_node_on_screen());
      driver.tap(Key::Delete);
      driver.frames(25);
    } else {
      click("Ordenen");
    }
    const RecordList<Node> after = view(c.view).nodes;
    ASSERT_NE(after, before);
    const Vec2 pan = state().canvas.pan;
    click_tab(c.other);
    ASSERT_EQ(shown(), c.other);

    undo_key();
    expect_agreement("after Ctrl+Z");
    EXPECT_EQ(shown(), c.view);
    EXPECT_EQ(view(c.view).nodes, before);
    EXPECT_EQ(state().canvas.pan, pan) << "where the canvas stood in the view";

    click_tab(c.other);
    redo_key();
    expect_agreement("after Shift+Ctrl+Z");
    EXPECT_EQ(shown(), c.view);
    EXPECT_EQ(view(c.view).nodes, after);
    // Undone and redone in the view shown: it stays.
    undo_key();
    EXPECT_EQ(shown(), c.view);
    EXPECT_EQ(view(c.view).nodes, before);
  }
}

// A change of the model only (an element's name, a view's name, a view moved into a folder) made
// while B was shown and undone while A is shown leaves A shown; so does an undo that changes A
// as well as B. With no tab open, an undo that changes B shows it.
TEST_F(UndoShowsTheView, AnUndoThatLeavesWhatOtherViewsDrawAsItWasSwitchesToNoView) {
  open_row("B");
  ASSERT_EQ(shown(), "B");
  const RecordId b = current_diagram(state())->id;
  const auto change = [&](const std::function<void(Document&)>& edit) {
    edit(state().document);
    state().snapshot_countdown = 3;
    driver.frames(5);
  };
  const std::pair<const char*, std::function<void(Document&)>> edits[] = {
      {"element renamed", [](Document& d) { d.model.elements.back().name = "Anders"; }},
      {"view renamed", [&](Document& d) { d.diagrams[*view_position(d, b)].name = "B2"; }},
      {"view in a folder",
       [&](Document& d) { d.diagrams[*view_position(d, b)].folder = add_folder(d, "Map", std::nullopt); }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    change(edit);
    click_tab("A");
    ASSERT_EQ(shown(), "A");
    undo_key();
    expect_agreement("after Ctrl+Z");
    EXPECT_EQ(shown(), "A");
    redo_key();
    EXPECT_EQ(shown(), "A");
    undo_key();
    open_row("B");
  }

  // A change in A and in B at once, undone in A: A stays.
  ASSERT_EQ(shown(), "B");
  change([&](Document& d) {
    for (Diagram& v : d.diagrams) v.nodes.front().rect.min.x -= 40;
  });
  click_tab("A");
  undo_key();
  EXPECT_EQ(shown(), "A");

  // No tab open: the view the undo changes is shown.
  redo_key();
  open_row("B");
  const ImVec2 from = first_node_on_screen();
  driver.drag(from, ImVec2(from.x + 100, from.y));
  click("\u00d7 B");
  driver.ui.move_mouse(canvas_point());
  driver.frames(2);
  click("\u00d7 A");
  ASSERT_FALSE(shown());
  undo_key();
  expect_agreement("after Ctrl+Z with no tab open");
  EXPECT_EQ(shown(), "B");
}

// Random sequences of view commands, notation switches, tab clicks, placings, drags, undos and
// redos: after every step the window agrees on one view, a placing lands in the view shown, and
// an undo or redo shows the view whose drawing it changed when it left the one shown as it was.
TEST(CurrentViewRandom, EveryStepLeavesTheWindowAgreeingOnOneView) {
  int switches = 0;  // undos and redos that were to show another view
  for (const unsigned seed : {11u, 29u, 47u, 83u, 101u, 131u, 173u, 197u}) {
    CurrentViewSession s;
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int step = 0; step < 90; ++step) {
      std::string did;
      const std::optional<std::string> before = s.shown();
      const std::vector<Diagram> views_before(s.state().document.diagrams.cbegin(), s.state().document.diagrams.cend());
      const std::optional<RecordId> shown_before =
          current_view_is_shown(s.state()) ? s.state().current_view.id() : std::optional<RecordId>();
      const Notation palette_before = s.state().palette_notation;
      bool stepped = false;
      switch (pick(11)) {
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
          stepped = true;
          break;
        case 9: {
          did = "drag a node";
          const Diagram* view = current_view_is_shown(s.state()) ? current_diagram(s.state()) : nullptr;
          if (view == nullptr || view->nodes.empty() || view->notation == Notation::Raci) break;
          const Rect r = view->nodes[pick(view->nodes.size())].rect;
          const Vec2 at = s.state().canvas.view_transform().to_screen(Point{r.min.x + 10, r.min.y + 10});
          const ImVec2 from(at.x, at.y);
          if (!s.state().canvas.canvas_rect.contains(at)) break;
          s.driver.drag(from, ImVec2(from.x + 40.0f, from.y + 20.0f * static_cast<float>(pick(3))));
          break;
        }
        default:
          did = "Shift+Ctrl+Z";
          s.redo_key();
          stepped = true;
          break;
      }
      if (stepped && s.expect_step_shows_what_it_changed(views_before, shown_before, palette_before,
                                                         "seed " + std::to_string(seed) + " step " +
                                                             std::to_string(step) + ": " + did)) {
        ++switches;
      }
      s.state().canvas.selection.reset();
      s.state().canvas.selected_nodes.clear();
      s.driver.frames(2);
      s.expect_agreement("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + did);
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(switches, 0) << "the runs change views out of sight and undo that";
}

}  // namespace
}  // namespace korvane
