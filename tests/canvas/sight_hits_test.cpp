// Hit shapes and hovering through the view's sight against a walk of the whole view.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/pointer.hpp"
#include "paint/view_fixture.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

// Random views, pans, zooms, canvas areas, tools and pointer positions, with nodes moved,
// added, removed and nested between the frames: the sight's hit shapes give the same hovered
// item, and its node_at the same node, as the whole view's.
TEST(SightHitsTest, HoversWhatTheWholeViewHovers) {
  std::mt19937 random(1217);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  paint_test::ViewFixture f;
  std::vector<RecordId> elements;
  const auto add_node = [&] {
    const float x = uniform(-2000, 2000), y = uniform(-2000, 2000);
    std::optional<RecordId> parent;
    if (!elements.empty() && below(3) == 0) parent = elements[below(elements.size())];
    const float w = below(8) == 0 ? uniform(300, 1500) : uniform(20, 200);
    elements.push_back(f.node(ElementType::Process, "n", {{x, y}, {x + w, y + uniform(20, 300)}}, parent));
  };
  for (int i = 0; i < 400; ++i) add_node();
  for (int i = 0; i < 40; ++i) {
    const float x = uniform(-2000, 2000), y = uniform(-2000, 2000);
    f.view().notes.push_back(Note{{{x, y}, {x + 100, y + 50}}, "notitie"});
    f.view().view_refs.push_back(ViewRef{f.view().id, {{y, x}, {y + 140, x + 60}}});
  }

  Host host;
  ViewSight sight;
  CanvasState whole, seen;
  const Tool tools[] = {Tool::select(), Tool::pan(), Tool::place_element(ElementType::Process)};
  int hovered_nodes = 0;
  for (int round = 0; round < 300; ++round) {
    const float zoom = uniform(0.2f, 4.0f);
    const ViewTransform transform{zoom, {uniform(-2000, 2000) * zoom, uniform(-2000, 2000) * zoom}};
    const Vec2 corner{uniform(0, 300), uniform(0, 300)};
    const ScreenRect canvas = below(10) == 0 ? ScreenRect::empty()
                                             : ScreenRect{corner, corner + Vec2{uniform(50, 1600), uniform(50, 1000)}};
    whole.canvas_rect = seen.canvas_rect = canvas;
    whole.tool = seen.tool = tools[below(3)];
    for (int k = 0; k < 20; ++k) {
      CanvasInput input;
      input.pointer.over_canvas = true;
      input.pointer.position = Vec2{uniform(-100, 1800), uniform(-100, 1200)};
      CanvasFrame all(host.ui, f.document, 0, transform, input.pointer.position, {});
      register_hit_shapes(whole, all, input);
      CanvasFrame culled(host.ui, f.document, 0, transform, input.pointer.position, {}, &sight);
      register_hit_shapes(seen, culled, input);
      ASSERT_TRUE(culled.sight() != nullptr);
      ASSERT_EQ(seen.arbiter.hovered(), whole.arbiter.hovered());
      if (whole.arbiter.hovered() && whole.arbiter.hovered()->kind == HitKind::Node) ++hovered_nodes;

      const Point p = to_model(*input.pointer.position, transform);
      std::vector<RecordId> skipped;
      for (std::size_t s = below(3); s-- > 0;) skipped.push_back(elements[below(elements.size())]);
      ASSERT_EQ(culled.node_at(p, skipped), f.view().node_at(p, skipped));
    }
    Diagram& view = f.view();
    switch (below(5)) {
      case 0: {
        Node& n = view.nodes[below(view.nodes.size())];
        const float dx = uniform(-300, 300), dy = uniform(-300, 300);
        n.rect = {{n.rect.min.x + dx, n.rect.min.y + dy}, {n.rect.max.x + dx, n.rect.max.y + dy}};
        break;
      }
      case 1:
        add_node();
        break;
      case 2:
        view.remove_node(view.nodes[below(view.nodes.size())].element);
        break;
      case 3:
        view.nodes[below(view.nodes.size())].parent = elements[below(elements.size())];
        break;
      case 4:
        view.notes[below(view.notes.size())].rect.min.x -= 200;
        break;
    }
  }
  EXPECT_GT(hovered_nodes, 100);
}

}  // namespace
}  // namespace korvane
