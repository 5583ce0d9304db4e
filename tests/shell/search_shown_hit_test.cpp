// The search bar's shown hit in the running program: a hit is shown only in the view in which
// the bar selected and centred it, and "Vervangen" replaces only in a shown hit whose node is
// the canvas selection in sight; otherwise it first shows a hit. Whatever changes the view on
// screen (a tab, an undo) leaves no hit shown, and the next step starts at the first hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/search_replace.hpp"
#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

constexpr const char* kShownFirst = "Treffer getoond: klik nog eens op Vervangen om erin te vervangen";

// The model point's place on the screen of the last frame.
Vec2 on_screen(const CanvasState& canvas, Point at) { return canvas.view_transform().to_screen(at); }

Point centre_of(const Rect& r) { return Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}; }

bool inside(const ScreenRect& area, Vec2 p) {
  return area.min.x <= p.x && p.x <= area.max.x && area.min.y <= p.y && p.y <= area.max.y;
}

// What the whole program drives in these tests, with the views' helpers.
class Session {
 public:
  AppDriver driver;

  AppState& state() { return driver.state(); }

  void open_find_and_replace() {
    driver.tap(Key::F, Modifiers{.ctrl = true, .alt = true});
    driver.frames(3);  // the query field takes the focus
  }
  void type(const std::string& text) {
    driver.ui.type_text(text);
    driver.frames(2);
  }
  // The text field's whole text replaced by typing.
  void retype(const std::string& field, const std::string& text) {
    driver.click(field);
    driver.frames(1);
    driver.tap(Key::A, Modifiers{.ctrl = true});
    driver.tap(Key::Delete);
    if (!text.empty()) type(text);
  }

  // The position of the tab of that view in the last frame's items, or none.
  std::optional<std::size_t> tab_item(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i].label == name && items[i + 1].label == "\u00d7 " + name) return i;
    }
    return std::nullopt;
  }
  void click_tab(const std::string& name) {
    const std::optional<std::size_t> at = tab_item(name);
    ASSERT_TRUE(at) << "no tab " << name;
    driver.click_at(AppDriver::centre(driver.items()[*at]));
    driver.frames(1);
  }
  // The names of the open tabs of the notation shown.
  std::vector<std::string> tabs() {
    std::vector<std::string> out;
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i + 1].label == "\u00d7 " + items[i].label) out.push_back(items[i].label);
    }
    return out;
  }

  // The row of that view in the Views pane (an item of its name that is no tab), or null.
  const ShownItem* views_row(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool tab = i + 1 < items.size() && items[i + 1].label == "\u00d7 " + name;
      if (items[i].label == name && !tab) return &items[i];
    }
    return nullptr;
  }
  void click_views_row(const std::string& name) {
    const ShownItem* row = views_row(name);
    ASSERT_NE(row, nullptr) << "no row " << name;
    driver.click_at(AppDriver::centre(*row));
    driver.frames(1);
  }
  // "Venster" > "Tekencanvas": the Canvas pane closes, or opens again.
  void toggle_canvas_pane() {
    driver.click("Venster");
    driver.frames(1);
    driver.click("Tekencanvas", driver.count("Tekencanvas") - 1);
    driver.frames(2);
  }

  // The counter of the search bar, or empty without one.
  std::string counter() {
    for (const ShownItem& item : driver.items()) {
      if (item.label.find(" in deze view \u00b7 ") != std::string::npos) return item.label;
    }
    return {};
  }

  const Diagram* view_shown() { return current_view_is_shown(state()) ? current_diagram(state()) : nullptr; }

  // The pan that puts the element's node in the middle of the canvas.
  Vec2 centred_on(const RecordId& element) {
    const Diagram* view = view_shown();
    const Rect& r = view->node(element)->rect;
    const CanvasState& canvas = state().canvas;
    const ScreenRect& area = canvas.canvas_rect;
    return Vec2{(area.max.x - area.min.x) / 2 - canvas.zoom * (r.min.x + r.max.x) / 2,
                (area.max.y - area.min.y) / 2 - canvas.zoom * (r.min.y + r.max.y) / 2};
  }

  // The element of the single node selection, when the multi-selection is empty.
  std::optional<RecordId> selected_node() {
    const CanvasState& canvas = state().canvas;
    if (!canvas.selection || !canvas.selected_nodes.empty()) return std::nullopt;
    if (const auto* node = std::get_if<Selection::Node>(&canvas.selection->item)) return node->element;
    return std::nullopt;
  }

  std::string name(const RecordId& element) { return state().document.model.element(element)->name; }

  std::map<RecordId, std::string> names() {
    std::map<RecordId, std::string> out;
    for (const Element& e : state().document.model.elements) out[e.id] = e.name;
    return out;
  }

  // The elements whose names differ between the two, of those in both.
  static std::vector<RecordId> renamed(const std::map<RecordId, std::string>& before,
                                       const std::map<RecordId, std::string>& after) {
    std::vector<RecordId> out;
    for (const auto& [id, old_name] : before) {
      const auto now = after.find(id);
      if (now != after.end() && now->second != old_name) out.push_back(id);
    }
    return out;
  }

  // Lets the field holding the keyboard go without changing the selection: a click on the tab of
  // the view shown (which keeps the selection and the tool).
  void let_go_of_the_keyboard() {
    if (const Diagram* view = view_shown()) {
      if (tab_item(view->name)) click_tab(view->name);
    }
  }
  void undo_key() {
    let_go_of_the_keyboard();
    driver.tap(Key::Z, Modifiers{.ctrl = true});
    driver.frames(3);
  }
  void redo_key() {
    let_go_of_the_keyboard();
    driver.tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
    driver.frames(3);
  }
};

// View A holds "Klant A0".."Klant A4" side by side, view B "Klant B0".."Klant B4" far apart;
// both open as tabs, A shown.
class SearchShownHit : public ::testing::Test, public Session {
 protected:
  void SetUp() override {
    Document document = new_document();
    Model& model = document.model;
    Diagram& a = document.diagrams.front();
    a.name = "View A";
    for (int i = 0; i < 5; ++i) {
      in_a.push_back(add_element(model, ElementType::BusinessActor, "Klant A" + std::to_string(i)));
      a.add_node(in_a.back(), Point{120.0f + 160.0f * static_cast<float>(i), 120});
    }
    const std::size_t b = add_diagram(document, "View B");
    for (int i = 0; i < 5; ++i) {
      in_b.push_back(add_element(model, ElementType::BusinessActor, "Klant B" + std::to_string(i)));
      document.diagrams[b].add_node(in_b.back(),
                                    Point{100.0f + 3000.0f * static_cast<float>(i), 100.0f + 2000.0f * static_cast<float>(i)});
    }
    install_document(state(), std::move(document), std::nullopt);
    driver.frames(2);
    activate_view(state(), b);
    driver.frames(2);
    activate_view(state(), 0);
    driver.frames(3);
    ASSERT_EQ(tabs(), (std::vector<std::string>{"View A", "View B"}));
  }

  // Ctrl+Alt+F, "Klant", Enter, Enter, and "Z" as the replacement: Klant A2 shown.
  void show_the_third_hit_of_a() {
    open_find_and_replace();
    type("Klant");
    driver.tap(Key::Enter);
    driver.tap(Key::Enter);
    ASSERT_EQ(counter(), "3 van 5 in deze view \u00b7 10 in het model");
    ASSERT_EQ(selected_node(), in_a[2]);
    driver.click("vervangen");
    type("Z");
  }

  std::vector<RecordId> in_a, in_b;
};

// The route of the issue: the hit shown in A; in B "Vervangen" first shows B0 and renames
// nothing, and the next click renames B0.
TEST_F(SearchShownHit, ReplacingAfterATabSwitchFirstShowsTheFirstHitOfTheView) {
  show_the_third_hit_of_a();
  click_tab("View B");
  ASSERT_EQ(view_shown()->name, "View B");
  EXPECT_EQ(counter(), "5 in deze view \u00b7 10 in het model") << "no hit is shown";
  EXPECT_FALSE(selected_node());

  const std::map<RecordId, std::string> before = names();
  driver.click("Vervangen");
  EXPECT_EQ(names(), before) << "nothing renamed";
  EXPECT_EQ(selected_node(), in_b[0]);
  EXPECT_EQ(state().canvas.pan, centred_on(in_b[0]));
  EXPECT_EQ(counter(), "1 van 5 in deze view \u00b7 10 in het model");
  EXPECT_EQ(state().canvas.status, kShownFirst);

  driver.click("Vervangen");
  EXPECT_EQ(name(in_b[0]), "Z B0");
  EXPECT_EQ(state().canvas.status, "1 naam gewijzigd: \"Klant B0\" \u2192 \"Z B0\"") << "what was replaced";
  EXPECT_EQ(name(in_b[2]), "Klant B2");
  EXPECT_EQ(Session::renamed(before, names()), std::vector<RecordId>{in_b[0]});
  // "Z B0" no longer matches: the same position shows the next hit.
  EXPECT_EQ(selected_node(), in_b[1]);
  EXPECT_EQ(counter(), "1 van 4 in deze view \u00b7 9 in het model");
}

// After the view on screen changed, ▶ and Enter show the first hit of the view, ◀ and
// Shift+Enter the last; and a tab switch back to A shows no hit there either.
TEST_F(SearchShownHit, StepsAfterATabSwitchStartAtTheFirstOrTheLastHit) {
  show_the_third_hit_of_a();
  struct Route {
    const char* what;
    std::function<void()> step;
    std::size_t expected;
  };
  const std::vector<Route> routes = {
      {"▶", [&] { driver.click("\u25b6"); }, 0},
      {"◀", [&] { driver.click("\u25c0"); }, 4},
      {"Enter", [&] { driver.click("zoeken"); driver.tap(Key::Enter); }, 0},
      {"Shift+Enter", [&] { driver.click("zoeken"); driver.tap(Key::Enter, Modifiers{.shift = true}); }, 4},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.what);
    click_tab("View A");
    driver.click("\u25b6");
    ASSERT_TRUE(selected_node());
    click_tab("View B");
    EXPECT_EQ(counter(), "5 in deze view \u00b7 10 in het model");
    route.step();
    EXPECT_EQ(selected_node(), in_b[route.expected]);
    EXPECT_EQ(state().canvas.pan, centred_on(in_b[route.expected]));
    EXPECT_EQ(counter(), std::to_string(route.expected + 1) + " van 5 in deze view \u00b7 10 in het model");
    // Back in A no hit is shown either: ▶ starts at its first hit.
    click_tab("View A");
    EXPECT_EQ(counter(), "5 in deze view \u00b7 10 in het model");
    driver.click("\u25b6");
    EXPECT_EQ(selected_node(), in_a[0]);
  }
}

// A hit shown, then another node clicked: "Vervangen" shows the hit again (selected and centred)
// and renames nothing; the next click renames it. The same when the hit was panned out of sight.
TEST_F(SearchShownHit, ReplacingAfterTheSelectionOrThePanChangedFirstShowsTheHitAgain) {
  show_the_third_hit_of_a();
  // A click on Klant A4's node.
  const CanvasState& canvas = state().canvas;
  const Vec2 a4 = on_screen(canvas, centre_of(view_shown()->node(in_a[4])->rect));
  ASSERT_TRUE(inside(canvas.canvas_rect, a4));
  driver.click_at(ImVec2(a4.x, a4.y));
  ASSERT_EQ(selected_node(), in_a[4]);
  EXPECT_EQ(counter(), "3 van 5 in deze view \u00b7 10 in het model") << "the shown hit is still A2";

  const std::map<RecordId, std::string> before = names();
  driver.click("Vervangen");
  EXPECT_EQ(names(), before);
  EXPECT_EQ(selected_node(), in_a[2]);
  EXPECT_EQ(canvas.pan, centred_on(in_a[2]));
  driver.click("Vervangen");
  EXPECT_EQ(Session::renamed(before, names()), std::vector<RecordId>{in_a[2]});
  EXPECT_EQ(name(in_a[2]), "Z A2");
  EXPECT_EQ(selected_node(), in_a[3]);

  // Klant A3 shown and selected, then the canvas scrolled far away: shown again first.
  state().canvas.pan = Vec2{-5000, -5000};
  driver.frames(2);
  const std::map<RecordId, std::string> scrolled = names();
  driver.click("Vervangen");
  EXPECT_EQ(names(), scrolled);
  EXPECT_EQ(selected_node(), in_a[3]);
  EXPECT_EQ(canvas.pan, centred_on(in_a[3]));
  driver.click("Vervangen");
  EXPECT_EQ(name(in_a[3]), "Z A3");

  // A click on empty canvas: nothing selected; "Vervangen" shows the shown hit (now A4) first.
  driver.click_at(ImVec2(canvas.canvas_rect.max.x - 20, canvas.canvas_rect.max.y - 20));
  ASSERT_FALSE(selected_node());
  const std::map<RecordId, std::string> cleared = names();
  driver.click("Vervangen");
  EXPECT_EQ(names(), cleared);
  EXPECT_EQ(selected_node(), in_a[4]);
}

// The Views pane switches the view on screen as a tab does; and while the Canvas pane is closed
// the bar is not drawn, so a switch to B and back to A from there (each click bringing the pane
// back, closed again after B) leaves no hit shown in A either.
TEST_F(SearchShownHit, AViewShownFromTheViewsPaneOrWhileTheCanvasWasClosedShowsNoHit) {
  show_the_third_hit_of_a();
  click_views_row("View B");
  ASSERT_EQ(view_shown()->name, "View B");
  EXPECT_EQ(counter(), "5 in deze view \u00b7 10 in het model");
  driver.click("\u25b6");
  EXPECT_EQ(selected_node(), in_b[0]);

  click_tab("View A");
  driver.click("\u25b6");
  driver.click("\u25b6");
  ASSERT_EQ(counter(), "2 van 5 in deze view \u00b7 10 in het model");
  toggle_canvas_pane();
  ASSERT_TRUE(counter().empty()) << "the bar goes with the Canvas pane";
  click_views_row("View B");
  toggle_canvas_pane();
  ASSERT_FALSE(find_pane(state().dock, Pane::Canvas));
  click_views_row("View A");
  ASSERT_EQ(current_diagram(state())->name, "View A");
  driver.frames(1);
  ASSERT_EQ(pane_shown(state().dock, Pane::Canvas), PaneShown::Shown);
  ASSERT_EQ(view_shown()->name, "View A");
  EXPECT_EQ(counter(), "5 in deze view \u00b7 10 in het model");
  const std::map<RecordId, std::string> before = names();
  driver.click("Vervangen");
  EXPECT_EQ(names(), before);
  EXPECT_EQ(selected_node(), in_a[0]);
}

// "Alles vervangen" keeps replacing in every match of the model, with or without a hit shown.
TEST_F(SearchShownHit, ReplacingAllStillCoversTheWholeModel) {
  show_the_third_hit_of_a();
  click_tab("View B");
  driver.click("Alles vervangen");
  EXPECT_EQ(state().canvas.status, "10 namen gewijzigd");
  EXPECT_EQ(name(in_a[1]), "Z A1");
  EXPECT_EQ(name(in_b[4]), "Z B4");
  EXPECT_EQ(counter(), "niets in deze view \u00b7 0 in het model");
}

// View B installed; view A made by a command after it (one step of the history) and shown; the
// hit shown in A. Ctrl+Z takes A away and B is shown: no hit shown, "Vervangen" shows B0 and
// renames nothing. The same route once more after Ctrl+Shift+Z brought A back.
TEST(SearchShownHitUndo, ReplacingAfterAnUndoTookTheViewAwayFirstShowsTheFirstHit) {
  Session s;
  Document document = new_document();
  Model& model = document.model;
  document.diagrams.front().name = "View B";
  std::vector<RecordId> in_a, in_b;
  for (int i = 0; i < 5; ++i) {
    in_b.push_back(add_element(model, ElementType::BusinessActor, "Klant B" + std::to_string(i)));
    document.diagrams.front().add_node(
        in_b.back(), Point{100.0f + 3000.0f * static_cast<float>(i), 100.0f + 2000.0f * static_cast<float>(i)});
  }
  for (int i = 0; i < 5; ++i) in_a.push_back(add_element(model, ElementType::BusinessActor, "Klant A" + std::to_string(i)));
  install_document(s.state(), std::move(document), std::nullopt);
  s.driver.frames(2);

  // The command: a view "View A" with the five A nodes, made current.
  AppState& state = s.state();
  const std::size_t a = add_diagram(state.document, "View A");
  for (int i = 0; i < 5; ++i) {
    state.document.diagrams[a].add_node(in_a[static_cast<std::size_t>(i)],
                                        Point{120.0f + 160.0f * static_cast<float>(i), 120});
  }
  activate_made_view(state, a);
  state.history.record(state.history.snapshot_of(state.document));
  s.driver.frames(3);
  ASSERT_EQ(s.view_shown()->name, "View A");

  for (const bool after_redo : {false, true}) {
    SCOPED_TRACE(after_redo ? "after a redo brought A back" : "first time");
    if (after_redo) {
      s.redo_key();
      if (s.view_shown()->name != "View A") s.click_tab("View A");
      ASSERT_EQ(s.view_shown()->name, "View A");
      s.retype("zoeken", "Klant");
    } else {
      s.open_find_and_replace();
      s.type("Klant");
    }
    s.driver.tap(Key::Enter);
    s.driver.tap(Key::Enter);
    ASSERT_EQ(s.counter(), "3 van 5 in deze view \u00b7 10 in het model");
    ASSERT_EQ(s.selected_node(), in_a[2]);
    s.retype("vervangen", "Z");

    s.undo_key();
    ASSERT_TRUE(std::none_of(state.document.diagrams.begin(), state.document.diagrams.end(),
                             [](const Diagram& v) { return v.name == "View A"; }))
        << "the undo took A away";
    ASSERT_NE(s.view_shown(), nullptr);
    ASSERT_EQ(s.view_shown()->name, "View B");
    EXPECT_EQ(s.counter(), "5 in deze view \u00b7 10 in het model");

    const std::map<RecordId, std::string> before = s.names();
    s.driver.click("Vervangen");
    EXPECT_EQ(s.names(), before) << "nothing renamed";
    EXPECT_EQ(s.selected_node(), in_b[0]);
    EXPECT_EQ(state.canvas.pan, s.centred_on(in_b[0]));
    EXPECT_EQ(s.counter(), "1 van 5 in deze view \u00b7 10 in het model");
  }
  s.driver.click("Vervangen");
  EXPECT_EQ(s.name(in_b[0]), "Z B0");
}

// A randomized run over searches, steps, replaces, tab switches, views shown from the Views pane
// (also while the Canvas pane is closed), clicks on nodes and on empty canvas, scrolls, views
// made and pasted into, undos and redos. After every step: a
// "Vervangen" renamed at most the element whose node was the single canvas selection in the
// view on screen, in sight, before the click, and nothing else renamed anything but
// "Alles vervangen", an undo or a redo; a step that changed the view on screen leaves the counter
// without "… van"; and ▶ or Enter without a hit shown shows the first hit, ◀ or Shift+Enter the
// last.
TEST(SearchShownHitRandom, AReplaceOnlyRenamesTheSelectedNodeOfTheViewOnScreen) {
  Session s;
  Document document = new_document();
  Model& model = document.model;
  document.diagrams.front().name = "View A";
  const std::size_t b = add_diagram(document, "View B");
  std::mt19937 random(59);
  for (int i = 0; i < 8; ++i) {
    const RecordId e = add_element(model, ElementType::BusinessActor, "Klant A" + std::to_string(i));
    document.diagrams.front().add_node(e, Point{120.0f + 170.0f * static_cast<float>(i % 4), 120.0f + 110.0f * static_cast<float>(i / 4)});
  }
  for (int i = 0; i < 6; ++i) {
    const RecordId e = add_element(model, ElementType::Role, "Klant B" + std::to_string(i));
    document.diagrams[b].add_node(e, Point{100.0f + 1500.0f * static_cast<float>(i), 100.0f + 900.0f * static_cast<float>(i % 3)});
  }
  (void)add_element(model, ElementType::BusinessActor, "Klantenservice");  // in no view
  install_document(s.state(), std::move(document), std::nullopt);
  s.driver.frames(2);
  activate_view(s.state(), b);
  s.driver.frames(2);
  activate_view(s.state(), 0);
  s.driver.frames(2);
  s.open_find_and_replace();
  s.type("Klant");
  s.driver.click("vervangen");
  s.type("Z");

  const std::vector<std::string> queries = {"Klant", "klant a", "klant b", "Z", "a", "Klant 1"};
  const std::vector<std::string> replacements = {"Z", "Klant", "klant C", "", "Q"};
  enum Action {
    Query, Next, Previous, Enter, ShiftEnter, Replace, ReplaceAll, Replacement, Tab, Undo, Redo,
    ClickNode, ClickEmpty, Scroll, NewView, PasteView, ViewsRow, HiddenSwitch, kActions
  };
  const std::vector<int> weights = {3, 4, 3, 2, 2, 10, 1, 2, 5, 5, 2, 4, 2, 2, 2, 3, 2, 1};
  ASSERT_EQ(weights.size(), static_cast<std::size_t>(kActions));
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  AppState& state = s.state();
  const CanvasState& canvas = state.canvas;
  const int steps = 2500;
  int replaced_steps = 0, shown_first_steps = 0, view_changes = 0, undo_view_changes = 0;
  // The names of the views other than the current one (a click on the current one's row in the
  // Views pane starts renaming it).
  const auto other_views = [&state] {
    std::vector<std::string> out;
    const Diagram* current = current_diagram(state);
    for (const Diagram& v : state.document.diagrams) {
      if (current == nullptr || v.id != current->id) out.push_back(v.name);
    }
    return out;
  };

  int more_views_steps = 0;
  for (int step = 0; step < steps; ++step) {
    more_views_steps += state.document.diagrams.size() > 2 ? 1 : 0;
    if (!state.search) {
      s.open_find_and_replace();
      s.type("Klant");
    }
    const Action action = static_cast<Action>(pick(random));
    const std::map<RecordId, std::string> before = s.names();
    const Diagram* view_before = s.view_shown();
    const std::optional<RecordId> view_id_before = view_before ? std::optional<RecordId>(view_before->id) : std::nullopt;
    // The element whose node is the single selection of the view on screen, in sight.
    std::optional<RecordId> in_sight;
    if (const std::optional<RecordId> e = s.selected_node(); e && view_before && view_before->node(*e)) {
      const Vec2 at = on_screen(canvas, centre_of(view_before->node(*e)->rect));
      const bool laid_out = canvas.canvas_rect.min.x < canvas.canvas_rect.max.x;
      if (!laid_out || view_before->notation == Notation::Raci || inside(canvas.canvas_rect, at)) in_sight = e;
    }
    const std::string counter_before = s.counter();
    const bool none_shown_before = counter_before.find(" van ") == std::string::npos;
    const std::string trace = "step " + std::to_string(step) + " action " + std::to_string(action);
    SCOPED_TRACE(trace);

    switch (action) {
      case Query:
        s.retype("zoeken", queries[random() % queries.size()]);
        break;
      case Next:
        s.driver.click("\u25b6");
        break;
      case Previous:
        s.driver.click("\u25c0");
        break;
      case Enter:
        s.driver.click("zoeken");
        s.driver.tap(Key::Enter);
        break;
      case ShiftEnter:
        s.driver.click("zoeken");
        s.driver.tap(Key::Enter, Modifiers{.shift = true});
        break;
      case Replace:
        s.driver.click("Vervangen");
        break;
      case ReplaceAll:
        if (random() % 3 == 0) s.driver.click("Alles vervangen");
        break;
      case Replacement:
        s.retype("vervangen", replacements[random() % replacements.size()]);
        break;
      case Tab: {
        const std::vector<std::string> tabs = s.tabs();
        if (!tabs.empty()) s.click_tab(tabs[random() % tabs.size()]);
        break;
      }
      case Undo:
        for (std::size_t k = 0, n = 1 + random() % 3; k < n; ++k) s.undo_key();
        break;
      case Redo:
        s.redo_key();
        break;
      case ClickNode: {
        const Diagram* view = s.view_shown();
        if (view == nullptr || view->nodes.empty()) break;
        const Node& node = view->nodes[random() % view->nodes.size()];
        const Vec2 at = on_screen(canvas, centre_of(node.rect));
        if (inside(canvas.canvas_rect, at)) s.driver.click_at(ImVec2(at.x, at.y));
        break;
      }
      case ClickEmpty: {
        const Diagram* view = s.view_shown();
        if (view == nullptr) break;
        const ScreenRect& area = canvas.canvas_rect;
        const Vec2 at{area.max.x - 15, area.max.y - 15};
        const bool on_node = std::any_of(view->nodes.begin(), view->nodes.end(), [&](const Node& n) {
          const Vec2 lo = on_screen(canvas, n.rect.min), hi = on_screen(canvas, n.rect.max);
          return lo.x - 10 <= at.x && at.x <= hi.x + 10 && lo.y - 10 <= at.y && at.y <= hi.y + 10;
        });
        if (!on_node) s.driver.click_at(ImVec2(at.x, at.y));
        break;
      }
      case Scroll:
        state.canvas.pan = Vec2{static_cast<float>(static_cast<int>(random() % 4000) - 3000),
                                static_cast<float>(static_cast<int>(random() % 3000) - 2000)};
        s.driver.frames(2);
        break;
      case NewView:
        if (state.document.diagrams.size() < 4) {
          s.let_go_of_the_keyboard();
          s.driver.click("+ Nieuwe view");
          s.driver.frames(25);
        }
        break;
      case PasteView:
        // Everything of the view on screen copied and pasted into a new view.
        if (state.document.diagrams.size() < 4 && s.view_shown() != nullptr) {
          s.let_go_of_the_keyboard();
          s.driver.tap(Key::A, Modifiers{.ctrl = true});
          s.driver.ui.send(CopyEvent{});
          s.driver.frames(2);
          const std::size_t views = state.document.diagrams.size();
          s.driver.click("+ Nieuwe view");
          s.driver.frames(3);
          const Diagram* made_view = s.view_shown();
          if (state.document.diagrams.size() == views + 1 && made_view != nullptr && made_view->nodes.empty()) {
            s.driver.ui.send(PasteEvent{});
            s.driver.frames(25);
          }
        }
        break;
      case ViewsRow: {
        const std::vector<std::string> names = other_views();
        if (names.empty()) break;
        const std::string& name = names[random() % names.size()];
        if (s.views_row(name) != nullptr) s.click_views_row(name);
        break;
      }
      case HiddenSwitch: {
        // The Canvas pane closed, one or two views shown from the Views pane (a row clicked brings
        // the pane back), the pane opened when it is still closed.
        s.toggle_canvas_pane();
        for (std::size_t k = 0, n = 1 + random() % 2; k < n; ++k) {
          const std::vector<std::string> names = other_views();
          if (names.empty()) break;
          const std::string& name = names[random() % names.size()];
          if (s.views_row(name) != nullptr) s.click_views_row(name);
        }
        if (!find_pane(state.dock, Pane::Canvas)) s.toggle_canvas_pane();
        // The pane comes back beside the others, which leaves them narrow: the default layout.
        s.driver.click("Venster");
        s.driver.frames(1);
        s.driver.click("Standaardindeling herstellen");
        s.driver.frames(2);
        break;
      }
      case kActions:
        break;
    }

    const std::vector<RecordId> renamed = Session::renamed(before, s.names());
    const bool may_rename_any = action == ReplaceAll || action == Undo || action == Redo;
    if (action == Replace) {
      ASSERT_LE(renamed.size(), 1u);
      if (!renamed.empty()) {
        ASSERT_TRUE(in_sight) << "renamed an element whose node was not the selection in sight";
        ASSERT_FALSE(none_shown_before) << "renamed while no hit was shown: " << counter_before;
        ASSERT_EQ(renamed.front(), *in_sight);
        ++replaced_steps;
      } else if (state.canvas.status == kShownFirst) {
        ++shown_first_steps;
      }
    } else if (!may_rename_any) {
      ASSERT_TRUE(renamed.empty()) << "renamed by a step that replaces nothing";
    }

    const Diagram* view_after = s.view_shown();
    const std::optional<RecordId> view_id_after = view_after ? std::optional<RecordId>(view_after->id) : std::nullopt;
    if (view_id_after != view_id_before || action == HiddenSwitch) {
      ++view_changes;
      if ((action == Undo || action == Redo) && !none_shown_before && view_id_after != view_id_before) {
        ++undo_view_changes;
      }
      EXPECT_EQ(s.counter().find(" van "), std::string::npos) << "a hit counted as shown in another view: " << s.counter();
    }

    // ▶ or Enter with no hit shown shows the first hit, ◀ or Shift+Enter the last.
    const bool forward = action == Next || action == Enter, back = action == Previous || action == ShiftEnter;
    if ((forward || back) && none_shown_before && view_after != nullptr && view_id_after == view_id_before &&
        state.search && search_is_active(*state.search)) {
      const std::vector<RecordId> hits = search_hits(*view_after, state.document.model, *state.search);
      if (!hits.empty()) {
        EXPECT_EQ(s.selected_node(), forward ? hits.front() : hits.back()) << counter_before;
      }
    }
  }
  // The run went through each kind of outcome.
  EXPECT_GT(replaced_steps, 30);
  EXPECT_GT(shown_first_steps, 50);
  EXPECT_GT(view_changes, 200);
  EXPECT_GT(undo_view_changes, 3) << "undos and redos that changed the view on screen while a hit was shown";
  EXPECT_GT(more_views_steps, 500) << "steps with views made by a command";
}

}  // namespace
}  // namespace korvane
