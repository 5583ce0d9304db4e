// The window "Modelvalidatie" in the running frame and where "Tonen" leads.
#include "shell/validation_window.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "platform/modal_layer.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

// View 0 "Eerste" shows Gedeeld and Hier; view 1 "Tweede" shows Gedeeld (nested in Groep
// without a relationship), Groep and Daar; Nergens is in no view.
class ValidationWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Document document = new_document();
    Model& model = document.model;
    shared = add_element(model, ElementType::Process, "Gedeeld");
    here = add_element(model, ElementType::Process, "Hier");
    there = add_element(model, ElementType::Process, "Daar");
    group = add_element(model, ElementType::Grouping, "Groep");
    nowhere = add_element(model, ElementType::Process, "Nergens");
    flow = add_relationship(model, RelationshipType::Flow, shared, there).value();
    Diagram& first = document.diagrams.front();
    first.name = "Eerste";
    first.add_node(shared, Point{100, 100});
    first.add_node(here, Point{300, 100});
    Diagram second("Tweede");
    second.add_node(group, Point{300, 300});
    second.add_node(shared, Point{300, 300});
    second.nodes.back().parent = group;
    second.add_node(there, Point{700, 500});
    second.ensure_connection(flow, Routing::Straight);
    document.diagrams.push_back(std::move(second));
    install_document(driver.state(), std::move(document), std::nullopt);
    driver.frames(3);  // the canvas lays out its area
  }

  Vec2 centred_on(Point p) const {
    const AppState& state = const_cast<AppDriver&>(driver).state();
    const ScreenRect& area = state.canvas.canvas_rect;
    return Vec2{(area.max.x - area.min.x) / 2 - state.canvas.zoom * p.x,
                (area.max.y - area.min.y) / 2 - state.canvas.zoom * p.y};
  }
  static Point centre(const Rect& r) { return Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}; }

  AppDriver driver;
  RecordId shared, here, there, group, nowhere, flow;
};

TEST_F(ValidationWindow, ElementsOpenTheViewThatShowsThem) {
  AppState& state = driver.state();
  // Shown in the current view and another: stays here, selected and centred.
  state.canvas.selected_nodes = {here};
  show_finding(state, ShowRequest{SubjectKind::Element, shared, std::nullopt});
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_EQ(state.canvas.selection, Selection::node(shared));
  EXPECT_TRUE(state.canvas.selected_nodes.empty());
  EXPECT_EQ(state.canvas.pan, centred_on(centre(state.document.diagrams[0].node(shared)->rect)));

  // Only elsewhere: that view opens as a tab and becomes current.
  ASSERT_EQ(state.open_views.size(), 1u);
  show_finding(state, ShowRequest{SubjectKind::Element, there, std::nullopt});
  EXPECT_EQ(current_view_index(state), 1u);
  EXPECT_EQ(state.open_views.size(), 2u);
  EXPECT_EQ(state.canvas.selection, Selection::node(there));
  EXPECT_EQ(state.canvas.pan, centred_on(centre(state.document.diagrams[1].node(there)->rect)));

  // A finding that names a view stays in the current view when that shows the element too;
  // otherwise it prefers the named view to the first that shows it.
  activate_view(state, 0);
  show_finding(state, ShowRequest{SubjectKind::Element, shared, state.document.diagrams[1].id});
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_EQ(state.canvas.selection, Selection::node(shared));
  activate_view(state, add_diagram(state.document, "Derde"));
  show_finding(state, ShowRequest{SubjectKind::Element, shared, state.document.diagrams[1].id});
  EXPECT_EQ(current_view_index(state), 1u);
  EXPECT_EQ(state.canvas.selection, Selection::node(shared));

  // In no view: selected all the same, and said.
  show_finding(state, ShowRequest{SubjectKind::Element, nowhere, std::nullopt});
  EXPECT_EQ(current_view_index(state), 1u);
  EXPECT_EQ(state.canvas.selection, Selection::node(nowhere));
  EXPECT_EQ(state.canvas.status, "Dit element staat in geen enkele view.");
}

TEST_F(ValidationWindow, RelationshipsAndViews) {
  AppState& state = driver.state();
  show_finding(state, ShowRequest{SubjectKind::Relationship, flow, std::nullopt});
  EXPECT_EQ(current_view_index(state), 1u);
  EXPECT_EQ(state.canvas.selection, Selection::connection(flow));
  const Diagram& second = state.document.diagrams[1];
  const Rect a = second.node(shared)->rect;
  const Rect b = second.node(there)->rect;
  EXPECT_EQ(state.canvas.pan, centred_on(Point{(std::min(a.min.x, b.min.x) + std::max(a.max.x, b.max.x)) / 2,
                                               (std::min(a.min.y, b.min.y) + std::max(a.max.y, b.max.y)) / 2}));

  const RecordId loose = add_relationship(state.document.model, RelationshipType::Flow, here, nowhere).value();
  show_finding(state, ShowRequest{SubjectKind::Relationship, loose, std::nullopt});
  EXPECT_EQ(state.canvas.selection, Selection::connection(loose));
  EXPECT_EQ(state.canvas.status, "Deze relatie staat in geen enkele view.");
  EXPECT_EQ(current_view_index(state), 1u);

  show_finding(state, ShowRequest{SubjectKind::View, state.document.diagrams[0].id, std::nullopt});
  EXPECT_EQ(current_view_index(state), 0u);
  show_finding(state, ShowRequest{SubjectKind::View, RecordId{}, std::nullopt});  // no such view
  EXPECT_EQ(current_view_index(state), 0u);
}

TEST_F(ValidationWindow, TheWindowListsTogglesAndShows) {
  driver.state().validation_open = true;
  driver.frames(3);
  // The nesting error first; tips hidden at first.
  EXPECT_TRUE(driver.shown("Fouten (1)"));
  EXPECT_TRUE(driver.shown("Process \"Gedeeld\" is in view \"Tweede\" genest zonder relatie"));
  EXPECT_FALSE(driver.shown("Process \"Nergens\" staat in geen enkele view"));
  const std::size_t validated = driver.state().analysis.builds().findings;
  driver.frames(5);
  EXPECT_EQ(driver.state().analysis.builds().findings, validated) << "nothing changed, nothing validated";

  driver.click("Tips (6)");
  EXPECT_TRUE(driver.state().validation_filter.tips);
  EXPECT_TRUE(driver.shown("Process \"Nergens\" staat in geen enkele view"));

  // "Tonen" of the first finding: the nesting error in "Tweede" is about an element that the
  // current view shows too, so it stays; the node comes to the middle of what the window
  // leaves of the canvas in sight.
  driver.click("Tonen");
  const AppState& state = driver.state();
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_EQ(state.canvas.selection, Selection::node(shared));
  EXPECT_TRUE(state.validation_open);
  const ImGuiWindow* window = ImGui::FindWindowByName(floating_window_name("Modelvalidatie", "Modelvalidatie").c_str());
  ASSERT_NE(window, nullptr);
  const ScreenRect covering{{window->Pos.x, window->Pos.y},
                            {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
  const ScreenRect free = canvas_part_beside(state.canvas.canvas_rect, covering);
  ASSERT_NE(free, state.canvas.canvas_rect) << "the window lies over the canvas";
  const Vec2 shown = state.canvas.view_transform().to_screen(centre(state.document.diagrams[0].node(shared)->rect));
  EXPECT_FLOAT_EQ(shown.x, free.centre().x);
  EXPECT_FLOAT_EQ(shown.y, free.centre().y);
  EXPECT_FALSE(covering.contains(shown));
}

// A message longer than its column stops short of its "Tonen" button.
TEST_F(ValidationWindow, ALongMessageEndsBeforeItsButton) {
  Model& model = driver.state().document.model;
  model.element_mut(nowhere)->name = "Een proces met een naam die veel langer is dan het venster breed";
  driver.state().analysis.forget();
  driver.state().validation_open = true;
  driver.state().validation_filter.tips = true;
  driver.frames(3);
  const std::string message =
      "Process \"Een proces met een naam die veel langer is dan het venster breed\" staat in geen enkele view";
  const ShownItem* text = driver.find(message);
  ASSERT_NE(text, nullptr);
  // The rows in order: the nesting error, Nergens without relations, then the tips; the
  // message's own button is on its line.
  const ShownItem* button = nullptr;
  for (int i = 0; const ShownItem* item = driver.find("Tonen", i); ++i) {
    if (item->min.y < text->max.y && item->max.y > text->min.y) button = item;
  }
  ASSERT_NE(button, nullptr);
  EXPECT_LE(text->max.x, button->min.x);
}

TEST_F(ValidationWindow, MendedCausesLeaveTheListAfterTheInput) {
  driver.state().validation_open = true;
  driver.frames(3);
  ASSERT_TRUE(driver.shown("Fouten (1)"));
  driver.state().document.diagrams[1].nodes[1].parent.reset();
  driver.click_at(ImVec2(600, 792));  // input that may have changed the model
  EXPECT_TRUE(driver.shown("Fouten (0)"));
}

}  // namespace
}  // namespace korvane
