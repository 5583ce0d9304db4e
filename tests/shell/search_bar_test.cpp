// The search and replace bars of the Canvas pane in the running frame.
#include "shell/search_bar.hpp"

#include <gtest/gtest.h>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "shell/file_commands.hpp"
#include "shell/menu_bar.hpp"
#include "shell/view_tabs.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

// The view shows Klant Noord, Leverancier, Klant Midden and Klant Zuid (in that node order);
// Klantenservice is in no view.
class SearchBar : public ::testing::Test {
 protected:
  void SetUp() override {
    Document document = new_document();
    Model& model = document.model;
    north = add_element(model, ElementType::BusinessActor, "Klant Noord");
    supplier = add_element(model, ElementType::BusinessActor, "Leverancier");
    middle = add_element(model, ElementType::BusinessActor, "Klant Midden");
    south = add_element(model, ElementType::Role, "Klant Zuid");
    service = add_element(model, ElementType::Service, "Klantenservice");
    Diagram& view = document.diagrams.front();
    view.add_node(north, Point{100, 100});
    view.add_node(supplier, Point{300, 100});
    view.add_node(middle, Point{500, 300});
    view.add_node(south, Point{900, 700});
    install_document(driver.state(), std::move(document), std::nullopt);
    driver.frames(2);
  }

  void open(bool replace) {
    open_search(driver.state(), replace);
    driver.frames(3);  // the query field takes the focus
  }
  void type(const std::string& text) {
    driver.ui.type_text(text);
    driver.frames(2);
  }
  Vec2 centred_on(const RecordId& element) {
    AppState& state = driver.state();
    const Rect& r = state.document.diagrams[0].node(element)->rect;
    const ScreenRect& area = state.canvas.canvas_rect;
    return Vec2{(area.max.x - area.min.x) / 2 - state.canvas.zoom * (r.min.x + r.max.x) / 2,
                (area.max.y - area.min.y) / 2 - state.canvas.zoom * (r.min.y + r.max.y) / 2};
  }
  const std::optional<Selection>& selection() { return driver.state().canvas.selection; }

  AppDriver driver;
  RecordId north, supplier, middle, south, service;
};

TEST_F(SearchBar, TypingEnterAndShiftEnterWalkTheHits) {
  open(false);
  type("klant");
  EXPECT_EQ(driver.state().search->query, "klant");
  EXPECT_EQ(selection(), Selection::node(north));
  EXPECT_EQ(driver.state().canvas.pan, centred_on(north));
  EXPECT_TRUE(driver.shown("1 van 3 in deze view · 4 in het model"));
  EXPECT_EQ(driver.state().canvas.highlight->size(), 4u);

  driver.tap(Key::Enter);
  EXPECT_EQ(selection(), Selection::node(middle));
  EXPECT_EQ(driver.state().canvas.pan, centred_on(middle));
  EXPECT_TRUE(driver.shown("2 van 3 in deze view · 4 in het model"));
  // The field keeps the keyboard: Shift+Enter from the first goes to the last.
  driver.tap(Key::Enter, Modifiers{.shift = true});
  EXPECT_EQ(selection(), Selection::node(north));
  driver.tap(Key::Enter, Modifiers{.shift = true});
  EXPECT_EQ(selection(), Selection::node(south));
  EXPECT_EQ(driver.state().search->current, 2u);
  driver.tap(Key::Enter);
  EXPECT_EQ(selection(), Selection::node(north));

  // The buttons step too.
  driver.click("◀");
  EXPECT_EQ(selection(), Selection::node(south));
  driver.click("▶");
  EXPECT_EQ(selection(), Selection::node(north));
}

// The bars lie between the tabs and the canvas; opening, widening and closing them moves the
// canvas's top edge and its pan by as much, so what it shows stays where it is on the screen.
TEST_F(SearchBar, OpeningAndClosingTheBarsLeavesTheCanvasWhereItIs) {
  const CanvasState& canvas = driver.state().canvas;
  const auto on_screen = [&] { return canvas.view_transform().to_screen(Point{100, 100}); };
  const float top = canvas.canvas_rect.min.y;
  const Vec2 before = on_screen();
  open(false);
  EXPECT_GT(canvas.canvas_rect.min.y, top + 20.0f) << "the bar lies above the canvas";
  EXPECT_EQ(on_screen(), before);
  open(true);
  const float with_both = canvas.canvas_rect.min.y;
  EXPECT_GT(with_both, top + 40.0f);
  EXPECT_EQ(on_screen(), before);
  driver.tap(Key::Escape);  // from the query field
  driver.frames(1);
  ASSERT_FALSE(driver.state().search);
  EXPECT_EQ(canvas.canvas_rect.min.y, top);
  EXPECT_EQ(on_screen(), before);
}

TEST_F(SearchBar, EscapeClosesFromTheFieldOrWithoutFocusOnly) {
  open(false);
  type("klant");
  driver.tap(Key::Escape);
  EXPECT_FALSE(driver.state().search);
  EXPECT_FALSE(driver.state().canvas.highlight) << "the highlight goes in the same frame";

  // Without any widget holding the keyboard.
  open(false);
  driver.click("×");
  open(false);
  driver.click_at(ImVec2(600, 500));  // on the canvas: the field lets go of the keyboard
  driver.frames(2);
  driver.tap(Key::Escape);
  EXPECT_FALSE(driver.state().search);

  // Another text field holds the keyboard: the search stays.
  open(true);
  driver.click("vervangen");
  driver.frames(2);
  driver.tap(Key::Escape);
  EXPECT_TRUE(driver.state().search);
}

// In the default layout of a 1200 × 800 window the hint and the counter show whole, the
// counter left of "×".
TEST_F(SearchBar, TheHintAndTheCounterFitTheDefaultCanvasPane) {
  open(false);
  const ShownItem* field = driver.find("zoeken");
  ASSERT_NE(field, nullptr);
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_GE(field->max.x - field->min.x,
            ImGui::CalcTextSize("Zoek op naam, type of documentatie").x + 2.0f * style.FramePadding.x);

  type("klant");
  const std::string counter = "1 van 3 in deze view · 4 in het model";
  const ShownItem* shown = driver.find(counter);
  const ShownItem* close = driver.find("×");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_GE(shown->max.x - shown->min.x, ImGui::CalcTextSize(counter.c_str()).x);
  EXPECT_LE(shown->max.x, close->min.x);

  // A long filter label widens the combo, which then leaves the counter less room.
  driver.state().search->filter = ElementFilter::category(Layer::ImplementationMigration);
  driver.frames(2);
  const ShownItem* combo = driver.find("zoekfilter");
  ASSERT_NE(combo, nullptr);
  EXPECT_GE(combo->max.x - combo->min.x, ImGui::CalcTextSize("Implementation & Migration").x);
}

TEST_F(SearchBar, NoHitsDisableTheSteps) {
  open(true);
  type("niemand");
  ASSERT_TRUE(driver.find("◀"));
  EXPECT_FALSE(driver.find("◀")->enabled);
  EXPECT_FALSE(driver.find("▶")->enabled);
  EXPECT_FALSE(driver.find("Vervangen")->enabled);
  EXPECT_FALSE(driver.find("Alles vervangen")->enabled);
  EXPECT_TRUE(driver.shown("niets in deze view · 0 in het model"));
}

TEST_F(SearchBar, ReplacingTheCurrentHitAndAll) {
  open(true);
  type("klant");
  driver.click("vervangen");
  type("Afnemer");
  // The first hit no longer matches after replacing: the same position shows the next hit.
  driver.click("Vervangen");
  AppState& state = driver.state();
  EXPECT_EQ(state.document.model.element(north)->name, "Afnemer Noord");
  EXPECT_EQ(state.search->current, 0u);
  EXPECT_EQ(selection(), Selection::node(middle));
  EXPECT_TRUE(driver.shown("1 van 2 in deze view · 3 in het model"));

  // All matches of the model, also those in no view.
  driver.click("Alles vervangen");
  EXPECT_EQ(state.canvas.status, "3 namen gewijzigd");
  EXPECT_EQ(state.document.model.element(service)->name, "Afnemerenservice");
  EXPECT_EQ(state.document.model.element(south)->name, "Afnemer Zuid");
  EXPECT_TRUE(driver.shown("niets in deze view · 0 in het model"));
}

TEST_F(SearchBar, ReplacingWhereTheNameStillMatchesStepsOn) {
  open(true);
  type("klant");
  driver.click("vervangen");
  type("KLANTEN");
  driver.click("Vervangen");
  EXPECT_EQ(driver.state().document.model.element(north)->name, "KLANTEN Noord");
  EXPECT_EQ(driver.state().search->current, 1u);
  EXPECT_EQ(selection(), Selection::node(middle));
}

TEST_F(SearchBar, TheFilterAloneIsAnActiveSearch) {
  open(false);
  driver.click("zoekfilter");
  // The Repository pane has a "Common" group too; the list's entry is drawn last.
  driver.click("Common", driver.count("Common") - 1);
  EXPECT_EQ(driver.state().search->filter, ElementFilter::category(Layer::Common));
  EXPECT_EQ(selection(), Selection::node(south));
  EXPECT_TRUE(driver.shown("1 van 1 in deze view · 2 in het model"));
  EXPECT_EQ(driver.state().canvas.highlight, (std::vector<RecordId>{south, service}));
}

// With no tab open no view is current: the bar still counts the model, but finds and selects
// nothing in a view the canvas does not show.
TEST_F(SearchBar, ShownWhileNoTabIsOpen) {
  close_view_tab(driver.state(), driver.state().open_views.front());
  open(false);
  type("leverancier");
  EXPECT_TRUE(driver.shown("niets in deze view · 1 in het model"));
  EXPECT_FALSE(selection());
}

}  // namespace
}  // namespace korvane
