// The panes of the panels in the running frame: the notation bar and its rules, the Tools
// pane setting the canvas tool and the status bar's hint, the Repository pane's clicks with
// the real rows, the Relations pane, and "Ordenen".
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "app_driver.hpp"
#include "persist/whole_document.hpp"
#include "shell/app.hpp"
#include "shell/edit_commands.hpp"
#include "shell/file_commands.hpp"
#include "shell/item_log.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/status_bar.hpp"
#include "shell/view_tabs.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

class Panes : public ::testing::Test {
 protected:
  void SetUp() override { set_item_log(&log); }
  void TearDown() override { set_item_log(nullptr); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) ui.frame(draw);
  }
  const ShownItem* find(const std::string& label, int nth = 0) const {
    for (const ShownItem& item : log) {
      if (item.label == label && nth-- == 0) return &item;
    }
    return nullptr;
  }
  // A click, then frames enough for the next click not to make a double click.
  void click(const std::string& label, int nth = 0) {
    frames(1);
    const ShownItem* item = find(label, nth);
    ASSERT_NE(item, nullptr) << label;
    ui.click(ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2), draw);
    frames(25);
  }
  AppState& state() { return app.state(); }
  std::string current_name() { return state().document.diagrams[*current_view_index(state())].name; }

  HeadlessUi ui;
  App app;
  std::vector<ShownItem> log;
  HeadlessUi::UiDraw draw = [this](UiFrame& f) {
    log.clear();
    app.update(f);
  };
};

// ---- Notation bar ----

TEST_F(Panes, ChoosingANotationWithoutViewsCreatesOneAtTheTop) {
  state().canvas.tool = Tool::pan();
  state().canvas.selected_nodes = {RecordId::from_words(1, 1)};
  click("DMN");
  EXPECT_EQ(state().palette_notation, Notation::Dmn);
  EXPECT_EQ(current_name(), "Beslismodel 1");
  EXPECT_FALSE(state().document.diagrams[*current_view_index(state())].folder);
  EXPECT_EQ(state().document.diagrams[*current_view_index(state())].notation, Notation::Dmn);
  EXPECT_EQ(state().open_views.back(), state().document.diagrams[*current_view_index(state())].id);
  EXPECT_EQ(state().canvas.tool, Tool::select());
  EXPECT_TRUE(state().canvas.selected_nodes.empty());
  EXPECT_TRUE(find("DMN")->ticked);
  EXPECT_NE(find("Requirements"), nullptr) << "the Tools pane shows the DMN palette";

  // Back to ArchiMate: its open view, not a new one.
  click("ArchiMate");
  EXPECT_EQ(current_name(), "Standaardview");
  EXPECT_EQ(state().document.diagrams.size(), 2u);
}

TEST_F(Panes, ClickingTheCurrentNotationKeepsSelectionAndTool) {
  const RecordId element = add_element(state().document.model, ElementType::Goal, "Doel");
  state().canvas.selection = Selection::node(element);
  state().canvas.tool = Tool::place_element(ElementType::Goal);
  click("ArchiMate");
  EXPECT_EQ(state().canvas.selection, Selection::node(element));
  EXPECT_EQ(state().canvas.tool, Tool::place_element(ElementType::Goal));
}

class ChooseNotation : public ::testing::Test {
 protected:
  // Views: 0 Standaardview (ArchiMate), 1 P1 (BPMN), 2 P2 (BPMN), 3 E (ERD).
  void SetUp() override {
    Document& document = state.document;
    for (const char* name : {"P1", "P2", "E"}) add_diagram(document, name);
    document.diagrams[1].notation = Notation::Bpmn;
    document.diagrams[2].notation = Notation::Bpmn;
    document.diagrams[3].notation = Notation::Erd;
  }
  RecordId id(std::size_t i) const { return state.document.diagrams[i].id; }
  std::string current_name() const { return state.document.diagrams[*current_view_index(state)].name; }
  AppState state;
};

TEST_F(ChooseNotation, TheLastOpenedViewOfTheNotation) {
  state.open_views = {id(0), id(2), id(1)};
  choose_notation(state, Notation::Bpmn);
  EXPECT_EQ(current_name(), "P1");
  state.open_views = {id(0), id(1), id(2)};
  choose_notation(state, Notation::ArchiMate);
  choose_notation(state, Notation::Bpmn);
  EXPECT_EQ(current_name(), "P2") << "opened last, though later in the document";
}

TEST_F(ChooseNotation, WithoutAnOpenViewTheFirstOfTheDocument) {
  state.open_views = {id(0)};
  choose_notation(state, Notation::Bpmn);
  EXPECT_EQ(current_name(), "P1");
  EXPECT_EQ(state.open_views, (std::vector<RecordId>{id(0), id(1)}));
}

TEST_F(ChooseNotation, ADeletedTabIsSkipped) {
  state.open_views = {id(0), id(1), RecordId::from_words(9, 9)};  // the last tab's view was deleted
  choose_notation(state, Notation::Bpmn);
  EXPECT_EQ(current_name(), "P1");
  EXPECT_EQ(state.palette_notation, Notation::Bpmn);
}

// With every tab closed no view is current, though the palette keeps its notation: a click on
// that notation shows a view of it, as a click on another one does.
TEST_F(ChooseNotation, TheHighlightedNotationShowsAViewWhenNoneIsCurrent) {
  state.open_views = {id(1)};
  choose_notation(state, Notation::Bpmn);
  close_view_tab(state, id(1));
  ASSERT_FALSE(current_view_index(state));
  ASSERT_EQ(state.palette_notation, Notation::Bpmn);
  choose_notation(state, Notation::Bpmn);
  ASSERT_TRUE(current_view_is_shown(state));
  EXPECT_EQ(current_name(), "P1");
}

// ---- Tools pane and status bar ----

TEST_F(Panes, ThePaletteSetsTheCanvasToolAndTheStatusBarExplainsIt) {
  click("Goal");
  EXPECT_EQ(state().canvas.tool, Tool::place_element(ElementType::Goal));
  EXPECT_EQ(status_line(state().canvas, false).text,
            "Klik op het canvas (of in een element) om een Goal te plaatsen. Esc annuleert; dubbelklik in het palet "
            "voor bulkmodus.");
}

TEST_F(Panes, OrdenenArrangesTheOrganigram) {
  Model& model = state().document.model;
  const RecordId top = add_element(model, ElementType::BusinessActor, "Directie");
  const RecordId unit = add_element(model, ElementType::BusinessActor, "Afdeling");
  ASSERT_TRUE(add_relationship(model, RelationshipType::Composition, top, unit));
  const std::size_t view = add_diagram(state().document, "Org");
  Diagram& org = state().document.diagrams[view];
  org.notation = Notation::Organigram;
  org.add_node(top, Point{500, 500});
  org.add_node(unit, Point{100, 100});  // above its department
  org.ensure_connection(model.relationships.back().id, Routing::Straight);
  activate_view(state(), view);
  frames(2);
  click("Ordenen");
  const Diagram& laid_out = state().document.diagrams[view];
  EXPECT_LT(laid_out.node(top)->rect.min.y, laid_out.node(unit)->rect.min.y) << "the department above its unit";

  // With its tab closed no view is current: "Ordenen" lays out nothing and says what to open.
  const std::string before = state().history.snapshot_of(state().document).text();
  close_view_tab(state(), laid_out.id);
  frames(2);
  ASSERT_EQ(state().palette_notation, Notation::Organigram);
  click("Ordenen");
  EXPECT_EQ(state().history.snapshot_of(state().document).text(), before);
  EXPECT_EQ(state().canvas.status, std::optional<std::string>(kNoViewOpen));
}

// ---- Repository pane ----

// A choice in a relationship shortcut row that takes a table out of its database in another
// view (the Realization it nested through goes) is one change: one undo puts the model and
// every view back.
TEST(ShortcutUndo, AShortcutChoiceIsUndoneInEveryViewAtOnce) {
  testing::AppDriver driver(ImVec2(1200, 1400));  // tall enough for every row of Properties
  const auto state = [&]() -> AppState& { return driver.state(); };
  Document document = new_document();
  Model& model = document.model;
  const RecordId klant = add_element(model, ElementType::Artifact, "klant");
  const RecordId klanten_db = add_element(model, ElementType::DataObject, "Klanten DB");
  add_element(model, ElementType::DataObject, "Ander DB");
  const Result<RecordId> nesting = add_relationship(model, RelationshipType::Realization, klant, klanten_db);
  ASSERT_TRUE(nesting);
  document.diagrams[0].notation = Notation::Erd;
  document.diagrams[0].nodes.push_back(Node{klant, {{0, 0}, {200, 51}}, {}, {}, {}, {}});
  const std::size_t second = add_diagram(document, "ERD 2");
  Diagram& other = document.diagrams[second];
  other.notation = Notation::Erd;
  other.nodes.push_back(Node{klanten_db, {{0, 0}, {420, 260}}, {}, {}, {}, {}});
  other.nodes.push_back(Node{klant, {{20, 40}, {220, 91}}, klanten_db, *nesting, {}, {}});
  other.connections.push_back(Connection{*nesting, Routing::Orthogonal, {}});
  install_document(state(), std::move(document), std::nullopt);
  driver.frames(3);
  state().canvas.selection = Selection::node(klant);
  driver.frames(3);
  const std::string before = document_to_json(state().document);

  driver.click("Hoort bij database (realization)");
  driver.frames(2);
  driver.click("Ander DB", 1);  // the combo's entry, after the Repository pane's row
  driver.frames(25);  // the undo countdown records the change
  const Node* moved = state().document.diagrams[1].node(klant);
  ASSERT_NE(moved, nullptr);
  EXPECT_FALSE(moved->parent);
  EXPECT_NE(document_to_json(state().document), before);

  driver.tap(Key::Z, Modifiers{.ctrl = true});
  driver.frames(5);
  EXPECT_EQ(document_to_json(state().document), before);
}

TEST_F(Panes, RepositoryClicksSelectAndArmPlacingWithTheRowsShown) {
  Model& model = state().document.model;
  const RecordId b = add_element(model, ElementType::Goal, "beta");
  const RecordId a = add_element(model, ElementType::Goal, "Alpha");
  const RecordId a2 = add_element(model, ElementType::Goal, "alpha");
  state().document.diagrams[0].add_node(a, Point{200, 200});

  click("beta");
  EXPECT_EQ(state().canvas.selection, Selection::node(b));
  EXPECT_EQ(state().canvas.tool, Tool::place_existing(b)) << "not in the view: the next canvas click places it";
  click("Alpha");
  EXPECT_EQ(state().canvas.selection, Selection::node(a));
  EXPECT_EQ(state().canvas.tool, Tool::select());
  // A shift-click from the anchor to the row below selects the rows in display order.
  ui.set_modifiers(Modifiers{.shift = true});
  click("beta");
  ui.set_modifiers(Modifiers{});
  EXPECT_EQ(state().canvas.selected_nodes, (std::vector<RecordId>{a, a2, b}));
  EXPECT_EQ(state().tree_anchor, a);
  frames(1);
  EXPECT_TRUE(find("alpha")->ticked);
}

// Escape closes the open context menu, menu or list, and only that.
TEST_F(Panes, EscapeClosesTheOpenPopup) {
  add_element(state().document.model, ElementType::Goal, "Groei");
  const auto open_popups = [] { return ImGui::GetCurrentContext()->OpenPopupStack.Size; };
  frames(2);
  const ShownItem* row = find("Groei");
  ASSERT_NE(row, nullptr);
  ui.click(ImVec2((row->min.x + row->max.x) / 2, (row->min.y + row->max.y) / 2), draw, 1);
  frames(2);
  ASSERT_EQ(open_popups(), 1) << "the row's context menu";
  ui.tap(Key::Escape, draw);
  frames(1);
  EXPECT_EQ(open_popups(), 0);

  click("Bestand");
  ASSERT_EQ(open_popups(), 1);
  const Tool tool = Tool::pan();
  state().canvas.tool = tool;
  ui.tap(Key::Escape, draw);
  frames(1);
  EXPECT_EQ(open_popups(), 0);
  EXPECT_EQ(state().canvas.tool, tool) << "the Escape that closed the menu reached nothing else";
}

TEST_F(Panes, RepositoryShowsTheFilteredCountOfTheWholeModel) {
  Model& model = state().document.model;
  add_element(model, ElementType::Capability, "Groei");
  add_element(model, ElementType::Process, "Groeien");
  const std::size_t bpmn = add_diagram(state().document, "Proces");
  state().document.diagrams[bpmn].notation = Notation::Bpmn;
  activate_view(state(), bpmn);
  state().search.emplace();
  state().search->query = "groei";
  frames(2);
  EXPECT_NE(find("Gefilterd: 2 gevonden"), nullptr) << "the count takes the whole model";
  EXPECT_NE(find("Common (1)"), nullptr);
  EXPECT_EQ(find("Strategy (1)"), nullptr) << "a Capability is not listed in a BPMN view";
}

// ---- Relations pane ----

TEST_F(Panes, RelationsOfTheSelectedElementAndTheClickToTheConnection) {
  Model& model = state().document.model;
  const RecordId app = add_element(model, ElementType::ApplicationComponent, "App");
  const RecordId service = add_element(model, ElementType::Service, "Dienst");
  const Result<RecordId> serving = add_relationship(model, RelationshipType::Serving, app, service);
  ASSERT_TRUE(serving);
  state().canvas.selection = Selection::node(service);
  frames(2);
  ASSERT_NE(find("Serving van App"), nullptr);
  click("Serving van App");
  EXPECT_EQ(state().canvas.selection, Selection::connection(*serving));
  EXPECT_EQ(current_view_index(state()), 0u) << "the view is not switched";
}

}  // namespace
}  // namespace korvane
