// The impact analysis window in the running frame: opening, its content, jumps, reports,
// closing, and that it traces only when something changed.
#include "shell/impact_window.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <fstream>
#include <sstream>

#include "analysis/impact_report.hpp"
#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/menu_bar.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

RecordId relate(Model& model, RelationshipType kind, const RecordId& source, const RecordId& target) {
  Result<RecordId> added = add_relationship(model, kind, source, target);
  EXPECT_TRUE(added.ok()) << added.error();
  return added.ok() ? added.value() : RecordId{};
}

// "Kern/Systeem" serves Afnemer and Bron (both in the current view), Bron serves Cliënt (only
// in the other view), and Dienst (in no view) serves Kern/Systeem.
class ImpactWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Document document = new_document();
    Model& model = document.model;
    hub = add_element(model, ElementType::ApplicationComponent, "Kern/Systeem");
    afnemer = add_element(model, ElementType::Process, "Afnemer");
    bron = add_element(model, ElementType::Process, "Bron");
    client = add_element(model, ElementType::BusinessActor, "Cliënt");
    dienst = add_element(model, ElementType::Service, "Dienst");
    model.element_mut(hub)->criticality = Criticality::High;
    model.element_mut(afnemer)->criticality = Criticality::Extreme;
    first = relate(model, RelationshipType::Serving, hub, afnemer);
    relate(model, RelationshipType::Serving, hub, bron);
    relate(model, RelationshipType::Serving, bron, client);
    relate(model, RelationshipType::Serving, dienst, hub);
    Diagram& view = document.diagrams.front();
    view.add_node(hub, Point{300, 300});
    view.add_node(afnemer, Point{600, 200});
    view.add_node(bron, Point{600, 400});
    Diagram other("Ander");
    other.add_node(client, Point{100, 100});
    document.diagrams.push_back(std::move(other));
    install_document(driver.state(), std::move(document), std::nullopt);
    driver.frames(2);
  }

  void open_for_hub() {
    driver.state().canvas.selection = Selection::node(hub);
    open_impact_window(driver.state());
    driver.frames(3);
  }

  AppDriver driver;
  RecordId hub, afnemer, bron, client, dienst, first;
};

TEST_F(ImpactWindow, OpeningKeepsTheOptionsOfAnOpenWindowOnly) {
  AppState& state = driver.state();
  state.canvas.status.reset();
  open_impact_window(state);
  EXPECT_FALSE(state.impact);
  EXPECT_EQ(state.canvas.status, "Selecteer eerst een element voor de impactanalyse.");
  state.canvas.status.reset();
  state.canvas.selection = Selection::connection(first);
  open_impact_window(state);
  EXPECT_FALSE(state.impact);
  EXPECT_TRUE(state.canvas.status);

  state.canvas.selection = Selection::node(hub);
  open_impact_window(state);
  ASSERT_TRUE(state.impact);
  EXPECT_EQ(*state.impact, (ImpactDialogState{default_impact_options(), hub, std::nullopt}));

  state.impact->options.max_depth = 5;
  state.impact->options.kinds[9].second = true;
  state.impact->min_criticality = Criticality::High;
  state.canvas.selection = Selection::node(bron);
  open_impact_window(state);
  EXPECT_EQ(state.impact->element, bron);
  EXPECT_EQ(state.impact->options.max_depth, 5u);
  EXPECT_TRUE(state.impact->options.kinds[9].second);
  EXPECT_EQ(state.impact->min_criticality, Criticality::High);

  state.impact.reset();
  open_impact_window(state);
  EXPECT_EQ(*state.impact, (ImpactDialogState{default_impact_options(), bron, std::nullopt}));
}

TEST_F(ImpactWindow, ShowsBothSectionsByDepthAndClosesWithEscapeOnly) {
  open_for_hub();
  EXPECT_TRUE(driver.shown("Direct (2)"));
  EXPECT_TRUE(driver.shown("2 stappen (1)"));
  EXPECT_TRUE(driver.shown("Direct (1)"));  // upstream: Dienst
  EXPECT_EQ(driver.count("Afnemer"), 2);  // the window's row and the Repository pane's
  EXPECT_EQ(driver.count("Cliënt"), 2);
  // Bron serves something of no criticality: it inherits nothing; Kern/Systeem inherits
  // nothing above its own High but Extreme from Afnemer.
  EXPECT_TRUE(driver.shown("⚠ geërfd: extreem"));

  // A click on the dimmed program beside the window does nothing.
  driver.click_at(ImVec2(5, 790));
  EXPECT_TRUE(driver.state().impact);

  // Escape closes it, and only it: an open search stays.
  open_search(driver.state(), false);
  driver.state().search->focus_request = false;
  driver.frames(2);
  driver.tap(Key::Escape);
  EXPECT_FALSE(driver.state().impact);
  EXPECT_TRUE(driver.state().search);
}

// Escape under the unsaved-changes question of a close request leaves the window below it open;
// once the question is answered, Escape closes it.
TEST_F(ImpactWindow, EscapeUnderAnotherModalWindowLeavesItOpen) {
  open_for_hub();
  driver.state().pending_action = FileAction::Quit;
  driver.frames(2);
  ASSERT_TRUE(driver.shown("Niet opslaan"));
  driver.tap(Key::Escape);
  driver.frames(1);
  EXPECT_TRUE(driver.state().impact);
  driver.click("Annuleren");
  driver.frames(2);
  EXPECT_FALSE(driver.state().pending_action);
  driver.tap(Key::Escape);
  EXPECT_FALSE(driver.state().impact);

  // Escape in the frame the question appears goes to the question, not to the window under it.
  open_for_hub();
  driver.state().pending_action = FileAction::Quit;
  driver.ui.key_down(Key::Escape);
  driver.frames(1);
  driver.ui.key_up(Key::Escape);
  driver.frames(2);
  ASSERT_TRUE(driver.shown("Niet opslaan"));
  EXPECT_TRUE(driver.state().impact);
}

// The Properties pane of a selected element notes what it inherits, under the default options
// whatever the open window's are.
TEST_F(ImpactWindow, ThePropertiesNoteTheInheritedCriticality) {
  AppState& state = driver.state();
  state.canvas.selection = Selection::node(bron);
  driver.frames(3);
  EXPECT_FALSE(driver.shown("⚠ geërfd: extreem"));
  state.canvas.selection = Selection::node(hub);
  driver.frames(3);
  EXPECT_EQ(driver.count("⚠ geërfd: extreem"), 1);

  // Without Serving the window's facts note nothing; the properties still do.
  open_impact_window(state);
  for (auto& [kind, enabled] : state.impact->options.kinds) enabled = kind != DependencyKind::Serving && enabled;
  driver.frames(3);
  EXPECT_TRUE(driver.shown("Niets gevonden."));
  EXPECT_EQ(driver.count("⚠ geërfd: extreem"), 1);
}

// Rows wider than their column scroll sideways; the column of the next element analysed
// starts at its left edge again.
TEST_F(ImpactWindow, AnotherElementShowsItsColumnsFromTheStart) {
  AppState& state = driver.state();
  const std::string long_owner(40, 'w');
  state.document.model.element_mut(afnemer)->owner = long_owner + " afnemer";
  state.document.model.element_mut(client)->owner = long_owner + " cliënt";
  state.analysis.forget();
  open_for_hub();
  const ShownItem* row = driver.find("Afnemer");
  ASSERT_NE(row, nullptr);
  const float left = row->min.x;
  driver.ui.move_mouse(AppDriver::centre(*row));
  driver.frames(2);
  driver.ui.wheel(0.0f, -5.0f);
  driver.frames(2);
  ASSERT_LT(driver.find("Afnemer")->min.x, left);  // scrolled sideways

  // Bron's downstream column holds Cliënt, again wider than the column.
  open_impact_dialog(state.impact, bron);
  driver.frames(3);
  const ShownItem* next = driver.find("Cliënt");
  ASSERT_NE(next, nullptr);
  EXPECT_FLOAT_EQ(next->min.x, left);
}

// The slider's handle never covers its value: "3 stappen" stands beside it.
TEST_F(ImpactWindow, TheDepthStandsBesideItsSlider) {
  open_for_hub();
  const ShownItem* slider = driver.find("diepte");
  const ShownItem* steps = driver.find("3 stappen");
  ASSERT_TRUE(slider && steps);
  EXPECT_GT(steps->min.x, slider->max.x);
  EXPECT_LT(steps->min.y, slider->max.y);  // on its line
  EXPECT_GT(steps->max.y, slider->min.y);
  driver.state().impact->options.max_depth = 5;
  driver.frames(2);
  EXPECT_TRUE(driver.shown("5 stappen"));
}

TEST_F(ImpactWindow, SluitenCloses) {
  open_for_hub();
  driver.click("Sluiten");
  EXPECT_FALSE(driver.state().impact);
  EXPECT_FALSE(driver.shown("Sluiten"));
}

TEST_F(ImpactWindow, JumpsSelectAndCentreOnlyInTheCurrentView) {
  open_for_hub();
  AppState& state = driver.state();
  const ScreenRect area = state.canvas.canvas_rect;
  ASSERT_LT(area.min.x, area.max.x);
  state.canvas.selected_nodes = {bron};
  driver.click("Afnemer");
  EXPECT_EQ(state.canvas.selection, Selection::node(afnemer));
  EXPECT_TRUE(state.canvas.selected_nodes.empty());
  // Centred in what the window leaves of the canvas in sight, not under the window: in the
  // middle of a main window of 1200 × 800 it leaves no room for the node, so it moves to the
  // bottom, where it stays until it closes.
  const auto window_rect = [] {
    const ImGuiWindow* window = ImGui::FindWindowByName("impactanalyse");
    return window == nullptr ? ScreenRect::empty()
                             : ScreenRect{{window->Pos.x, window->Pos.y},
                                          {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
  };
  const ScreenRect covering = window_rect();
  EXPECT_FLOAT_EQ(covering.max.y, ImGui::GetIO().DisplaySize.y);
  const ScreenRect free = canvas_part_beside(area, covering);
  ASSERT_NE(free, area) << "the window lies over the canvas and leaves a part of it";
  const Rect& r = state.document.diagrams[0].node(afnemer)->rect;
  const ScreenRect node = state.canvas.view_transform().to_screen(r);
  EXPECT_FLOAT_EQ(node.centre().x, free.centre().x);
  EXPECT_FLOAT_EQ(node.centre().y, free.centre().y);
  EXPECT_FALSE(node.intersects(covering));
  EXPECT_TRUE(state.impact);

  // An element the current view does not show: selected, not panned, the view unchanged.
  const Vec2 pan = state.canvas.pan;
  driver.click("Cliënt");
  EXPECT_EQ(state.canvas.selection, Selection::node(client));
  EXPECT_EQ(state.canvas.pan, pan);
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_TRUE(state.impact);
  EXPECT_EQ(window_rect(), covering);

  // Opened anew, it stands in the middle again.
  driver.click("Sluiten");
  open_for_hub();
  EXPECT_LT(window_rect().max.y, ImGui::GetIO().DisplaySize.y);
}

TEST_F(ImpactWindow, ARemovedElementClosesTheWindowWithoutAWord) {
  open_for_hub();
  driver.state().canvas.status.reset();
  remove_element(driver.state().document, hub);
  driver.frames(1);
  EXPECT_FALSE(driver.state().impact);
  EXPECT_FALSE(driver.state().canvas.status);
}

TEST_F(ImpactWindow, ReportsGoThroughTheSaveDialog) {
  testing::TempFolder folder;
  open_for_hub();
  AppState& state = driver.state();
  const ImpactSections sections = impact_sections(state.document.model, hub, default_impact_options(), std::nullopt);

  driver.ui.dialogs().answer(folder.path() / "rapport.csv");
  driver.click("Exporteer CSV…");
  const testing::DialogRequest& csv = driver.ui.dialogs().last_request();
  EXPECT_EQ(csv.kind, testing::DialogRequest::Kind::Save);
  // The name made safe as a file stem: the slash would name a folder.
  EXPECT_EQ(csv.proposed_name, "Impactanalyse Kern-Systeem.csv");
  EXPECT_EQ(csv.filters, (std::vector<FileFilter>{{"CSV", {"csv"}}}));
  EXPECT_FALSE(csv.start_folder);
  EXPECT_TRUE(csv.title.empty());
  EXPECT_EQ(read_file(folder.path() / "rapport.csv"), export_impact_csv(state.document.model, hub, sections));
  EXPECT_EQ(state.canvas.status, "Impactanalyse geëxporteerd.");
  EXPECT_TRUE(state.impact);

  driver.ui.dialogs().answer(folder.path() / "rapport.html");
  driver.click("Exporteer HTML…");
  EXPECT_EQ(driver.ui.dialogs().last_request().proposed_name, "Impactanalyse Kern-Systeem.html");
  EXPECT_EQ(driver.ui.dialogs().last_request().filters, (std::vector<FileFilter>{{"HTML", {"html"}}}));
  EXPECT_EQ(read_file(folder.path() / "rapport.html"), export_impact_html(state.document.model, hub, sections));

  // A cancel says nothing; a failed write says so and keeps the window.
  state.canvas.status = "vorige melding";
  driver.ui.dialogs().cancel();
  driver.click("Exporteer CSV…");
  EXPECT_EQ(state.canvas.status, "vorige melding");
  std::ofstream(folder.path() / "bestand") << "x";
  driver.ui.dialogs().answer(folder.path() / "bestand" / "rapport.csv");
  driver.click("Exporteer CSV…");
  ASSERT_TRUE(state.canvas.status);
  EXPECT_EQ(state.canvas.status->rfind("Exporteren mislukt: ", 0), 0u) << *state.canvas.status;
  EXPECT_TRUE(state.impact);
}

TEST_F(ImpactWindow, TracesOnlyWhenSomethingChanged) {
  open_for_hub();
  const AnalysisCache& cache = driver.state().analysis;
  const AnalysisCache::Builds before = cache.builds();
  driver.frames(10);
  EXPECT_EQ(cache.builds().impact, before.impact);
  EXPECT_EQ(cache.builds().dependencies, before.dependencies);
  EXPECT_EQ(cache.builds().inherited, before.inherited);

  // Another minimum: the sections anew, the index and the inherited criticalities kept. (The
  // Repository pane lists every name once besides the window.)
  const int client_rows = driver.count("Cliënt");
  driver.state().impact->min_criticality = Criticality::Extreme;
  driver.frames(2);
  EXPECT_EQ(cache.builds().impact, before.impact + 1);
  EXPECT_EQ(cache.builds().dependencies, before.dependencies);
  EXPECT_EQ(driver.count("Cliënt"), client_rows - 1);

  // A change of the model in answer to input: traced anew.
  driver.state().impact->min_criticality.reset();
  driver.frames(2);
  const int afnemer_rows = driver.count("Afnemer");
  remove_relationship_and_normalize(driver.state().document, first);
  driver.click_at(ImVec2(5, 790));
  EXPECT_GT(cache.builds().dependencies, before.dependencies);
  EXPECT_TRUE(driver.find("Direct (1)", 1));  // downstream now only Bron
  EXPECT_EQ(driver.count("Afnemer"), afnemer_rows - 1);
}

}  // namespace
}  // namespace korvane
