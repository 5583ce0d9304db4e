// Whole canvas frames (hit shapes, pointer steps, painting) on one large view of which only a
// corner is in sight: a grid of nodes, each joined to its right and lower neighbour, opened at
// its top-left in an 800 × 600 canvas at zoom 1 (about 30 nodes in sight). The pointer moving
// over 2,000 and 100,000 nodes, a drag of one node of 2,000, 100,000 and 1,000,000, and a click
// that picks a connection in views of 2,000 to 1,000,000 nodes, each frame through the view's
// sight (the program's frames) and, for comparison, walking the whole view; and the drag as whole
// frames of the program (panes, canvas, undo countdown), also the first press on a node of a view
// just opened.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include "canvas/canvas_frame.hpp"
#include "canvas/layout.hpp"
#include "canvas/pointer.hpp"
#include "grid_view.hpp"
#include "paint/diagram_painter.hpp"
#include "running_app.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

constexpr ViewTransform kTransform{1.0f, {0.0f, 0.0f}};
constexpr ScreenRect kCanvas{{0.0f, 0.0f}, {800.0f, 600.0f}};
constexpr float kPitchX = bench::kLandscapePitchX;
constexpr float kPitchY = bench::kLandscapePitchY;

// Made on first use: the million-node grid takes seconds and a gigabyte.
const Document& grid_of(int nodes) {
  static std::map<int, Document> made;
  auto it = made.find(nodes);
  if (it == made.end()) it = made.emplace(nodes, bench::grid_landscape(nodes)).first;
  return it->second;
}

CanvasInput pointer_at(Point p, bool held = false) {
  CanvasInput input;
  input.pointer.position = Vec2{p.x, p.y};
  input.pointer.over_canvas = true;
  input.button_held = held;
  return input;
}

// One frame of the canvas as show_canvas runs it, less the toolkit.
void canvas_frame(Host& host, CanvasState& state, Document& document, const CanvasInput& input, bool through_sight,
                  DisplayList& list) {
  ViewSight* sight = through_sight ? &state.scratch.sight : nullptr;
  CanvasFrame frame(host.ui, document, 0, kTransform, input.pointer.position, {}, sight);
  register_hit_shapes(state, frame, input);
  InteractionReport report;
  run_pointer_steps(state, frame, input, report);
  if (!input.button_held) run_layout_passes(state, document, frame.view());
  list.clear();
  Painter painter(list, kCanvas);
  paint_diagram(painter, document, frame.view(), frame.view_names(), kTransform, PaintStyle{1.0f, kBlack, kWhite},
                state.scratch.highlight, sight);
}

// One view of the grid on the canvas alone, its frames run as show_canvas runs them. Args of
// its benchmark: nodes, through the sight (1) or not.
struct CanvasOnGrid {
  explicit CanvasOnGrid(const benchmark::State& bench)
      : document(grid_of(static_cast<int>(bench.range(0)))), through_sight(bench.range(1) != 0) {
    state.canvas_rect = kCanvas;
  }
  void frame(const CanvasInput& input) { canvas_frame(host, state, document, input, through_sight, list); }
  Document document;
  bool through_sight;
  Host host;
  CanvasState state;
  DisplayList list;
};

Point node_centre(int k) {
  return {20.0f + 70.0f + static_cast<float>(k % 5) * kPitchX, 20.0f + 30.0f + static_cast<float>((k / 5) % 6) * kPitchY};
}

// The pointer moving from node to node in sight. Args: nodes, through the sight (1) or not.
void BM_SightHoverFrame(benchmark::State& bench) {
  CanvasOnGrid grid(bench);
  int k = 0;
  grid.frame(pointer_at(node_centre(k)));
  for (auto _ : bench) {
    grid.frame(pointer_at(node_centre(++k)));
    benchmark::DoNotOptimize(grid.list.size());
  }
  if (!grid.state.arbiter.hovered() || grid.state.arbiter.hovered()->kind != HitKind::Node) bench.SkipWithError("no node hovered");
  bench.counters["nodes"] = static_cast<double>(grid.document.diagrams[0].nodes.size());
  bench.counters["shapes"] = static_cast<double>(grid.list.size());
  bench.counters["orders"] = static_cast<double>(grid.state.scratch.sight.order_builds());
  bench.counters["placings"] = static_cast<double>(grid.state.scratch.sight.connection_builds());
}
BENCHMARK(BM_SightHoverFrame)
    ->Args({2'000, 1})
    ->Args({100'000, 1})
    ->Args({2'000, 0})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMicrosecond);

// A drag of one node in sight, 20 units (a grid step) each frame, back and forth.
void BM_SightDragFrame(benchmark::State& bench) {
  CanvasOnGrid grid(bench);
  const Point start = node_centre(7);
  grid.frame(pointer_at(start));
  CanvasInput press = pointer_at(start, true);
  press.pointer.pressed = PointerButton::Primary;
  grid.frame(press);
  if (!grid.state.arbiter.press_target() || grid.state.arbiter.press_target()->kind != HitKind::Node) {
    bench.SkipWithError("the press missed the node");
  }
  Point at = start;
  float step = 20.0f;
  for (auto _ : bench) {
    at.x += step;
    if (at.x > 700.0f || at.x < 100.0f) step = -step;
    grid.frame(pointer_at(at, true));
    benchmark::DoNotOptimize(grid.list.size());
  }
  bench.counters["nodes"] = static_cast<double>(grid.document.diagrams[0].nodes.size());
}
BENCHMARK(BM_SightDragFrame)
    ->Args({2'000, 1})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMicrosecond);

// The same drag as whole frames of the program on the headless window: the shortcuts, the
// bars, every pane (the Repository pane lists the view's elements), the canvas and the undo
// countdown. Args: nodes; with a search for "Component" open (1), which every element matches, so
// that the canvas highlights every node.
void BM_AppDragFrame(benchmark::State& bench) {
  bench::RunningApp app(grid_of(static_cast<int>(bench.range(0))));
  if (bench.range(1) != 0) {
    app.app->state().search.emplace();
    app.app->state().search->query = "Component";
  }
  testing::HeadlessUi& ui = app.ui;
  ui.move_mouse(ImVec2(0, 0));
  app.frames(3);
  const CanvasState& canvas = app.app->state().canvas;
  const Diagram& view = app.app->state().document.diagrams.front();
  // The third node of the second row of the grid.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(bench.range(0)))));
  const Node& node = view.nodes[columns + 2];
  const RecordId grabbed = node.element;
  const ScreenRect on_screen = canvas.view_transform().to_screen(node.rect);
  ImVec2 at((on_screen.min.x + on_screen.max.x) / 2, (on_screen.min.y + on_screen.max.y) / 2);
  ui.move_mouse(at);
  app.frames(2);
  ui.mouse_down();
  app.frames(1);
  float step = 20.0f;
  // The drag starts untimed: its first frame selects the node, and the panes make what they
  // show of a selected element (its relationships, its properties) once.
  for (int i = 0; i < 2; ++i) {
    at.x += step;
    ui.move_mouse(at);
    app.frame();
  }
  const float left = canvas.canvas_rect.min.x + 60.0f, right = canvas.canvas_rect.max.x - 60.0f;
  for (auto _ : bench) {
    at.x += step;
    if (at.x > right || at.x < left) step = -step;
    ui.move_mouse(at);
    app.frame();
  }
  if (canvas.drag_item != HitKey::node(grabbed)) bench.SkipWithError("the press missed the node");
  ui.mouse_up();
  app.frames(1);
  bench.counters["nodes"] = static_cast<double>(view.nodes.size());
}
BENCHMARK(BM_AppDragFrame)
    ->Args({2'000, 0})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({2'000, 1})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMicrosecond);

// The first press on a node of a view just opened and the first two frames of its drag, as whole
// frames of the program: the press selects the node, and every pane shows the selected element (its
// properties, its relationships) for the first time. Each iteration opens the document anew,
// untimed. Args: nodes.
void BM_AppFirstPressOnANode(benchmark::State& bench) {
  const Document& document = grid_of(static_cast<int>(bench.range(0)));
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(bench.range(0)))));
  for (auto _ : bench) {
    bench.PauseTiming();
    auto app = std::make_unique<bench::RunningApp>(document);
    testing::HeadlessUi& ui = app->ui;
    ui.move_mouse(ImVec2(0, 0));
    app->frames(3);
    const CanvasState& canvas = app->app->state().canvas;
    const Node& node = app->app->state().document.diagrams.front().nodes[columns + 2];
    const ScreenRect on_screen = canvas.view_transform().to_screen(node.rect);
    ImVec2 at((on_screen.min.x + on_screen.max.x) / 2, (on_screen.min.y + on_screen.max.y) / 2);
    ui.move_mouse(at);
    app->frames(2);
    bench.ResumeTiming();
    ui.mouse_down();
    app->frame();
    for (int i = 0; i < 2; ++i) {
      at.x += 20.0f;
      ui.move_mouse(at);
      app->frame();
    }
    bench.PauseTiming();
    const bool grabbed = canvas.drag_item == HitKey::node(node.element);
    ui.mouse_up();
    app->frames(1);
    app.reset();
    if (!grabbed) {
      bench.SkipWithError("the press missed the node");
      break;
    }
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_AppFirstPressOnANode)
    ->Arg(2'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A click on the canvas over a connection in sight (a press and a release in two frames), which
// picks the connection under the pointer: the manual line from the first node to the second, at
// its bendpoint below and between them (the lines of the top row lie under the one that wraps
// from its last node to its first). Args: nodes, through the sight (1) or not.
void BM_SightConnectionClick(benchmark::State& bench) {
  CanvasOnGrid grid(bench);
  const Point on_line{20.0f + 140.0f + 10.0f, 20.0f + 60.0f + 20.0f};
  grid.frame(pointer_at(on_line));
  const auto click = [&] {
    CanvasInput press = pointer_at(on_line, true);
    press.pointer.pressed = PointerButton::Primary;
    grid.frame(press);
    CanvasInput release = pointer_at(on_line);
    release.pointer.released = true;
    release.button_released = true;
    grid.frame(release);
  };
  for (auto _ : bench) {
    grid.state.selection.reset();
    click();
    benchmark::DoNotOptimize(grid.state.selection);
  }
  if (!grid.state.selection || !grid.state.selection->is_connection(bench::grid_id(2, 0))) {
    bench.SkipWithError("the click picked no connection, or another");
  }
  bench.counters["nodes"] = static_cast<double>(grid.document.diagrams[0].nodes.size());
}
BENCHMARK(BM_SightConnectionClick)
    ->Args({2'000, 1})
    ->Args({100'000, 1})
    ->Args({1'000'000, 1})
    ->Args({100'000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
