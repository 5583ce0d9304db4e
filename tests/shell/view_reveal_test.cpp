// A view that is shown (its document opened or imported, a tab or a row switched to) with
// content of which nothing lies in sight gets its content brought near the canvas's top-left
// corner, at the zoom it had; with something in sight, and while the user works in the view,
// zoom and pan stay as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "canvas/view_math.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/templates.hpp"
#include "paint/geometry.hpp"
#include "shell/file_commands.hpp"
#include "shell/validation_window.hpp"

namespace korvane {
namespace {

// Views A (a box at 100, 100) and B (a box far away at 4000, 3000).
Document two_views() {
  Document document = new_document();
  const RecordId near = add_element(document.model, ElementType::BusinessActor, "Dichtbij");
  const RecordId far = add_element(document.model, ElementType::BusinessActor, "Ver weg");
  document.diagrams.front().nodes.push_back(Node{near, {{100, 100}, {240, 160}}, {}, {}, {}, {}});
  const std::size_t b = add_diagram(document, "B");
  document.diagrams[b].nodes.push_back(Node{far, {{4000, 3000}, {4140, 3060}}, {}, {}, {}, {}});
  return document;
}

class ViewReveal : public ::testing::Test {
 protected:
  void SetUp() override { driver.frames(3); }
  CanvasState& canvas() { return driver.state().canvas; }
  // Whether some of the node's rectangle lies on the canvas.
  bool in_sight(const Rect& node) {
    const ViewTransform t = canvas().view_transform();
    const ScreenRect r = t.to_screen(node);
    const ScreenRect& c = canvas().canvas_rect;
    return r.min.x < c.max.x && r.max.x > c.min.x && r.min.y < c.max.y && r.max.y > c.min.y;
  }

  testing::AppDriver driver;
};

TEST_F(ViewReveal, AnOpenedModelWhoseContentIsOutOfSightShowsItAtTheSameZoom) {
  // Left by the model before: zoomed and panned far off.
  canvas().zoom = 1.5f;
  canvas().pan = Vec2{-5000.0f, -4000.0f};
  install_document(driver.state(), two_views(), std::filesystem::path("/tmp/twee.plessdoc"));
  driver.frames(2);
  EXPECT_EQ(canvas().zoom, 1.5f);
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - 100.0f * 1.5f);
  EXPECT_EQ(canvas().pan.y, kRevealMargin.y - 100.0f * 1.5f);
  EXPECT_TRUE(in_sight({{100, 100}, {240, 160}}));
  EXPECT_FALSE(driver.app.modified());

  // Switching to B, whose box is out of sight, shows it; back to A likewise.
  activate_view(driver.state(), 1);
  driver.frames(2);
  EXPECT_TRUE(in_sight({{4000, 3000}, {4140, 3060}}));
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - 4000.0f * 1.5f);
  activate_view(driver.state(), 0);
  driver.frames(2);
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - 100.0f * 1.5f);
  EXPECT_FALSE(driver.app.modified());
}

TEST_F(ViewReveal, ZoomAndPanStayWhileSomethingIsInSightOrTheUserWorks) {
  install_document(driver.state(), two_views(), std::nullopt);
  driver.frames(2);
  // Part of A's box in sight: opening the view again moves nothing.
  const Vec2 partly{-200.0f, 10.0f};
  canvas().pan = partly;
  ASSERT_TRUE(in_sight({{100, 100}, {240, 160}}));
  activate_view(driver.state(), 0);
  driver.frames(2);
  EXPECT_EQ(canvas().pan.x, partly.x);
  EXPECT_EQ(canvas().pan.y, partly.y);
  // The user scrolls away from everything: nothing pulls the view back while they work.
  const Vec2 away{-9000.0f, -9000.0f};
  canvas().pan = away;
  driver.frames(5);
  EXPECT_EQ(canvas().pan.x, away.x);
  EXPECT_EQ(canvas().pan.y, away.y);
  // A new, empty model keeps zoom and pan as they were.
  install_document(driver.state(), new_document(), std::nullopt);
  driver.frames(2);
  EXPECT_EQ(canvas().pan.x, away.x);
}

// Something of a view is in sight when one of its nodes, notes or view references is: the
// empty space between two clusters far apart is not.
TEST_F(ViewReveal, EmptySpaceBetweenTheContentIsNothingInSight) {
  Document document = two_views();
  const RecordId other = add_element(document.model, ElementType::BusinessActor, "Ook ver weg");
  document.diagrams[1].nodes.push_back(Node{other, {{9000, 3000}, {9140, 3060}}, {}, {}, {}, {}});
  install_document(driver.state(), std::move(document), std::nullopt);
  driver.frames(2);
  canvas().pan = Vec2{-6000.0f, -2900.0f};  // between B's two boxes
  ASSERT_FALSE(in_sight({{4000, 3000}, {4140, 3060}}));
  ASSERT_FALSE(in_sight({{9000, 3000}, {9140, 3060}}));
  activate_view(driver.state(), 1);
  driver.frames(2);
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - 4000.0f);
  EXPECT_EQ(canvas().pan.y, kRevealMargin.y - 3000.0f);
  EXPECT_TRUE(in_sight({{4000, 3000}, {4140, 3060}}));
}

// Showing the view that is shown already (its tab, its row, a jump to it) is no new showing:
// where the user panned stays, even with nothing in sight. A view that takes the place of the
// shown one when that is deleted is shown anew.
TEST_F(ViewReveal, TheShownViewShownAgainStaysWhereTheUserPanned) {
  install_document(driver.state(), two_views(), std::nullopt);
  driver.frames(2);
  const Vec2 away{-9000.0f, -9000.0f};
  canvas().pan = away;
  driver.frames(2);
  activate_view(driver.state(), 0);
  driver.frames(2);
  EXPECT_EQ(canvas().pan.x, away.x);
  EXPECT_EQ(canvas().pan.y, away.y);
  driver.click("Standaardview");
  driver.frames(2);
  EXPECT_EQ(current_view_index(driver.state()), 0u);
  EXPECT_EQ(canvas().pan.x, away.x);
  EXPECT_EQ(canvas().pan.y, away.y);

  activate_view(driver.state(), 1);
  driver.frames(2);
  activate_view(driver.state(), 0);
  driver.frames(2);
  canvas().pan = away;
  delete_view(driver.state(), 0);  // B comes to stand at the index of the view shown
  driver.frames(2);
  EXPECT_EQ(current_view_index(driver.state()), 0u);
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - 4000.0f);
  EXPECT_TRUE(in_sight({{4000, 3000}, {4140, 3060}}));
}

// Placing a lane in a pool in sight moves nothing the user sees: not the pan, not the pool
// (which never grows around the spot the lane was clicked at), whichever lane it is and
// wherever in the pool it is clicked. The lanes take the pool's lane column.
TEST_F(ViewReveal, PlacingALaneInAPoolInSightMovesNothingOnTheCanvas) {
  Document document = new_document();
  document.diagrams.front().notation = Notation::Bpmn;
  install_document(driver.state(), std::move(document), std::nullopt);
  driver.frames(3);
  const auto click_model = [&](Point p) {
    const Vec2 at = canvas().view_transform().to_screen(p);
    driver.click_at(ImVec2(at.x, at.y));
    driver.frames(2);
    driver.tap(Key::Enter);  // the default name
    driver.frames(2);
  };
  canvas().tool = Tool::place_bpmn(BpmnShape::Pool);
  click_model({560, 200});
  const Diagram& view = driver.state().document.diagrams[0];
  ASSERT_EQ(view.nodes.size(), 1u);
  const Rect pool = view.nodes[0].rect;
  canvas().pan = Vec2{-40.0f, 60.0f};
  driver.frames(2);
  ASSERT_TRUE(in_sight(pool));
  const Vec2 pan = canvas().pan;
  const ScreenRect on_screen = canvas().view_transform().to_screen(pool);

  // The first lane clicked left of the pool's middle, near its top; a second one clicked low
  // in the first and far to the left, so that it reaches past the pool's left edge.
  for (const Point click : {Point{pool.min.x + 200, pool.min.y + 20}, Point{pool.min.x + 60, pool.max.y - 20}}) {
    canvas().tool = Tool::place_bpmn(BpmnShape::Lane);
    click_model(click);
    EXPECT_EQ(canvas().pan.x, pan.x);
    EXPECT_EQ(canvas().pan.y, pan.y);
    const Rect now = view.nodes[0].rect;
    EXPECT_EQ(now.min, pool.min);
    EXPECT_EQ(now.max.x, pool.max.x);
    const ScreenRect shown = canvas().view_transform().to_screen(now);
    EXPECT_EQ(shown.min.x, on_screen.min.x);
    EXPECT_EQ(shown.min.y, on_screen.min.y);
  }
  ASSERT_EQ(view.nodes.size(), 3u);
  EXPECT_EQ(view.nodes[1].rect, (Rect{{pool.min.x + 30, pool.min.y}, {pool.max.x, pool.max.y}}));
  EXPECT_EQ(view.nodes[2].rect.min.x, pool.min.x + 30);
  EXPECT_EQ(view.nodes[2].rect.min.y, pool.max.y);  // stacked below the first
  EXPECT_EQ(view.nodes[0].rect.max.y, pool.max.y + 110);
}

// A view that a command makes and shows opens with its content in sight, placed as a model
// opened with its content out of sight is: the content's top-left corner (an empty view's
// origin) at the margin from the canvas's top-left corner, at the zoom the canvas has, whatever
// the pan of the view shown before showed of it (here: a corner of one element at the canvas's
// top right).
TEST_F(ViewReveal, AViewACommandMakesOpensWithItsContentInSight) {
  driver.frames(2);
  const float zoom = 1.25f;
  canvas().zoom = zoom;
  // Where "Bedrijfsproces" puts its content.
  Document scratch = new_document();
  const std::size_t made = apply_template(builtin_templates()[2], scratch, "x");
  const std::optional<Rect> content = diagram_bounds(scratch, scratch.diagrams[made]);
  ASSERT_TRUE(content);
  ASSERT_EQ(builtin_templates()[2].name, "Bedrijfsproces");
  const ScreenRect area = canvas().canvas_rect;
  const Vec2 corner_only{area.max.x - area.min.x - 20.0f - content->min.x * zoom, -content->min.y * zoom - 5.0f};
  canvas().pan = corner_only;

  driver.click("Uit sjabloon\u2026");
  driver.frames(2);
  driver.click("Bedrijfsproces");
  driver.click("Maken");
  driver.frames(2);
  ASSERT_EQ(current_diagram(driver.state())->name, "Bedrijfsproces");
  EXPECT_EQ(canvas().zoom, zoom);
  EXPECT_EQ(canvas().pan.x, kRevealMargin.x - content->min.x * zoom);
  EXPECT_EQ(canvas().pan.y, kRevealMargin.y - content->min.y * zoom);
  // Whatever fits on the canvas from the content's top-left corner on is in sight.
  std::size_t fitting = 0;
  for (const Node& node : current_diagram(driver.state())->nodes) {
    const bool fits = kRevealMargin.x + (node.rect.max.x - content->min.x) * zoom <= area.max.x - area.min.x &&
                      kRevealMargin.y + (node.rect.max.y - content->min.y) * zoom <= area.max.y - area.min.y;
    if (!fits) continue;
    ++fitting;
    EXPECT_TRUE(in_sight(node.rect));
  }
  EXPECT_GT(fitting, 0u);

  // An empty view made by "+ Nieuwe view" or by a notation that had none: its origin at the
  // margin, so that what is placed first lies near the model's origin.
  for (const char* command : {"+ Nieuwe view", "DMN"}) {
    SCOPED_TRACE(command);
    canvas().pan = Vec2{-7000.0f, 3000.0f};
    driver.click(command);
    driver.frames(2);
    ASSERT_TRUE(current_diagram(driver.state())->nodes.empty());
    EXPECT_EQ(canvas().pan.x, kRevealMargin.x);
    EXPECT_EQ(canvas().pan.y, kRevealMargin.y);
  }

  // Switching back to a view shown before shows it where it was left: the loop panned
  // "Bedrijfsproces" away before "+ Nieuwe view" took its place, whatever the pan of the view
  // shown before it is.
  driver.click("ArchiMate");
  driver.frames(2);
  canvas().pan = Vec2{corner_only.x, corner_only.y};
  driver.click("Bedrijfsproces");
  driver.frames(2);
  ASSERT_EQ(current_diagram(driver.state())->name, "Bedrijfsproces");
  EXPECT_EQ(canvas().pan.x, -7000.0f);
  EXPECT_EQ(canvas().pan.y, 3000.0f);
}

// ---- A view shown for the first time, and each view's own pan ----

// View A (a box at 100, 100, and a reference to view C at 400, 100), view B (a box from
// x = -180, partly left of the canvas's edge under A's pan), view C (a box from y = -50), BPMN
// view "Proces 1" (a pool from x = -180), DMN view "Beslismodel 1" (a decision across the
// canvas's bottom edge under A's pan, `bottom` being the canvas's height), and view D, whose box
// only a jump opens.
Document first_time_views(float bottom) {
  Document document = new_document();
  Model& model = document.model;
  const auto add = [&](std::size_t view, ElementType type, const char* name, Rect rect) {
    const RecordId id = add_element(model, type, name);
    document.diagrams[view].nodes.push_back(Node{id, rect, {}, {}, {}, {}});
    return id;
  };
  document.diagrams.front().name = "A";
  add(0, ElementType::BusinessActor, "In A", {{100, 100}, {240, 160}});
  const std::size_t b = add_diagram(document, "B");
  add(b, ElementType::BusinessActor, "In B", {{-180, 100}, {60, 160}});
  const std::size_t c = add_diagram(document, "C");
  add(c, ElementType::BusinessActor, "In C", {{300, -50}, {440, 10}});
  document.diagrams.front().view_refs.push_back(ViewRef{document.diagrams[c].id, {{400, 100}, {520, 160}}});
  const std::size_t bpmn = add_diagram(document, "Proces 1");
  document.diagrams[bpmn].notation = Notation::Bpmn;
  const RecordId pool = add_element(model, ElementType::BusinessActor, "Klant");
  document.diagrams[bpmn].nodes.push_back(Node{pool, {{-180, 60}, {620, 300}}, {}, {}, BpmnShape::Pool, {}});
  const std::size_t dmn = add_diagram(document, "Beslismodel 1");
  document.diagrams[dmn].notation = Notation::Dmn;
  const RecordId decision = add_element(model, ElementType::BusinessObject, "Besluit");
  const float top = std::round(bottom - kRevealMargin.y - 30.0f);
  document.diagrams[dmn].nodes.push_back(Node{decision, {{200, top}, {380, top + 80}}, {}, {}, {}, DmnShape::Decision});
  const std::size_t d = add_diagram(document, "D");
  add(d, ElementType::BusinessActor, "In D", {{900, 700}, {1040, 760}});
  return document;
}

class FirstShown : public ViewReveal {
 protected:
  void SetUp() override {
    ViewReveal::SetUp();
    const ScreenRect area = canvas().canvas_rect;
    install_document(driver.state(), first_time_views(area.max.y - area.min.y), std::nullopt);
    driver.frames(3);
  }
  const Diagram& shown_view() { return *current_diagram(driver.state()); }
  // The pointer leaves the spot where a tab's "×" closed a tab, where the next "×" may come to lie.
  void away_from_the_tabs() {
    const ScreenRect area = canvas().canvas_rect;
    driver.ui.move_mouse(ImVec2((area.min.x + area.max.x) / 2, (area.min.y + area.max.y) / 2));
    driver.frames(2);
  }
  // The pan that puts the view's content's top-left corner at the reveal margin.
  Vec2 placed(const Diagram& view) {
    const std::optional<Rect> content = diagram_bounds(driver.state().document, view);
    return Vec2{kRevealMargin.x - content->min.x * canvas().zoom, kRevealMargin.y - content->min.y * canvas().zoom};
  }
  void expect_pan(Vec2 pan) {
    EXPECT_EQ(canvas().pan.x, pan.x);
    EXPECT_EQ(canvas().pan.y, pan.y);
  }
  void click_tab(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i].label == name && items[i + 1].label == "\u00d7 " + name) {
        driver.click_at(testing::AppDriver::centre(items[i]));
        driver.frames(2);
        return;
      }
    }
    ADD_FAILURE() << "no tab " << name;
  }
  // The row of the Views pane (not the tab) with the name.
  void click_row(const std::string& name) {
    const std::vector<ShownItem>& items = driver.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool tab = i + 1 < items.size() && items[i + 1].label == "\u00d7 " + name;
      if (items[i].label == name && !tab) {
        driver.click_at(testing::AppDriver::centre(items[i]));
        driver.frames(2);
        return;
      }
    }
    ADD_FAILURE() << "no row " << name;
  }
};

// Every way a view is first shown (a row of the Views pane, a notation switch, a double click on a
// view reference) opens it with its content's top-left corner at the margin, also when some of the
// content lies in sight under the pan of the view shown before; a jump of the validation to a
// node of a view not shown yet centres the node.
TEST_F(FirstShown, AViewShownForTheFirstTimeOpensWithItsContentPlaced) {
  ASSERT_EQ(shown_view().name, "A");
  const Vec2 a_pan = canvas().pan;
  const struct {
    const char* route;
    const char* view;
  } routes[] = {{"row", "B"}, {"BPMN 2.0", "Proces 1"}, {"DMN", "Beslismodel 1"}, {"view reference", "C"}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    const Diagram* target = nullptr;
    for (const Diagram& v : driver.state().document.diagrams) {
      if (v.name == r.view) target = &v;
    }
    ASSERT_NE(target, nullptr);
    bool partly = false;
    for (const Node& node : target->nodes) partly = partly || in_sight(node.rect);
    ASSERT_TRUE(partly) << "some of the content is in sight under A's pan";
    const std::string route = r.route;
    if (route == "row") {
      click_row(r.view);
    } else if (route == "view reference") {
      const Rect ref = shown_view().view_refs.front().rect;
      const Vec2 at = canvas().view_transform().to_screen(Point{(ref.min.x + ref.max.x) / 2, (ref.min.y + ref.max.y) / 2});
      driver.ui.click(ImVec2(at.x, at.y), driver.draw);
      driver.ui.click(ImVec2(at.x, at.y), driver.draw);
      driver.frames(3);
    } else {
      driver.click(r.route);
      driver.frames(2);
    }
    ASSERT_EQ(shown_view().name, r.view);
    expect_pan(placed(shown_view()));
    // Back to A: where it was left.
    driver.click("ArchiMate");
    driver.frames(2);
    if (shown_view().name != "A") click_tab("A");
    ASSERT_EQ(shown_view().name, "A");
    expect_pan(a_pan);
  }

  // "Tonen" for the box of D, which no view shown has: D opens with the box centred, and it stays.
  const RecordId in_d = driver.state().document.diagrams.back().nodes.front().element;
  show_finding(driver.state(), ShowRequest{SubjectKind::Element, in_d, std::nullopt});
  driver.frames(3);
  ASSERT_EQ(shown_view().name, "D");
  const ScreenRect area = canvas().canvas_rect;
  const Vec2 centre = canvas().view_transform().to_screen(Point{970, 730});
  EXPECT_FLOAT_EQ(centre.x, (area.min.x + area.max.x) / 2);
  EXPECT_FLOAT_EQ(centre.y, (area.min.y + area.max.y) / 2);
}

// Each tab keeps its own pan: switching tabs, closing a tab and opening its view again, at another
// zoom (the model point at the canvas's top-left corner stays there). A model opened again
// forgets them: its views are shown for the first time again.
TEST_F(FirstShown, EachTabKeepsItsOwnPan) {
  click_row("B");
  expect_pan(placed(shown_view()));
  const Vec2 b_pan{-300.0f, 10.0f};
  canvas().pan = b_pan;
  click_tab("A");
  const Vec2 a_pan{-20.0f, 70.0f};
  canvas().pan = a_pan;
  click_tab("B");
  expect_pan(b_pan);
  click_tab("A");
  expect_pan(a_pan);

  // B's tab closed and its view opened again.
  driver.click("\u00d7 B");
  driver.frames(2);
  ASSERT_EQ(shown_view().name, "A");
  click_row("B");
  ASSERT_EQ(shown_view().name, "B");
  expect_pan(b_pan);
  // The shown view's own tab closed (no other tab of its notation left after A's too), then
  // opened again.
  driver.click("\u00d7 A");
  driver.frames(2);
  away_from_the_tabs();
  driver.click("\u00d7 B");
  driver.frames(2);
  ASSERT_FALSE(current_view_is_shown(driver.state()));
  click_row("B");
  expect_pan(b_pan);

  // At twice the zoom, A shows the same model point at the top-left corner.
  canvas().zoom = 2.0f;
  click_row("A");
  expect_pan(Vec2{a_pan.x * 2.0f, a_pan.y * 2.0f});
  canvas().zoom = 1.0f;

  // The model opened again: B is shown for the first time.
  install_document(driver.state(), first_time_views(canvas().canvas_rect.max.y - canvas().canvas_rect.min.y),
                   std::nullopt);
  driver.frames(3);
  canvas().pan = b_pan;
  click_row("B");
  expect_pan(placed(shown_view()));
}

TEST(PanToReveal, OnlyContentOutOfSightIsBroughtToTheTopLeft) {
  const Rect content{{100, 200}, {300, 260}};
  const std::vector<Rect> items{content};
  const Vec2 size{800, 600};
  // In sight, or touching the canvas with some area: no change.
  EXPECT_FALSE(pan_to_reveal(content, items, size, {40, 40}, 1.0f));
  EXPECT_FALSE(pan_to_reveal(content, items, size, {-299, -259}, 1.0f));
  // At zoom 2 the content spans pan + (200, 400) to pan + (600, 520): off every side, touching
  // an edge at most.
  for (const Vec2 pan : {Vec2{-600, 0}, Vec2{600, 0}, Vec2{0, -520}, Vec2{0, 200}}) {
    const std::optional<Vec2> revealed = pan_to_reveal(content, items, size, pan, 2.0f);
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->x, kRevealMargin.x - 200.0f);
    EXPECT_EQ(revealed->y, kRevealMargin.y - 400.0f);
  }
  // A canvas without area decides nothing.
  EXPECT_FALSE(pan_to_reveal(content, items, {0, 600}, {-5000, 0}, 1.0f));
}

}  // namespace
}  // namespace korvane
