// A view that is shown (its document opened or imported, a tab or a row switched to) with
// content of which nothing lies in sight gets its content brought near the canvas's top-left
// corner, at the zoom it had; with something in sight, and while the user works in the view,
// zoom and pan stay as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "app_driver.hpp"
#include "canvas/view_math.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/templates.hpp"
#include "paint/geometry.hpp"
#include "shell/file_commands.hpp"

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

  // Switching back to a view that exists keeps the pan while some of it is in sight.
  driver.click("ArchiMate");
  driver.frames(2);
  const Vec2 partly{corner_only.x, corner_only.y};
  canvas().pan = partly;
  driver.click("Bedrijfsproces");
  driver.frames(2);
  ASSERT_EQ(current_diagram(driver.state())->name, "Bedrijfsproces");
  EXPECT_EQ(canvas().pan.x, partly.x);
  EXPECT_EQ(canvas().pan.y, partly.y);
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
