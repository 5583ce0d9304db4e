// One frame of a connector drag over a 2,000-node view: the interaction steps with the button
// held and the connector preview, which outlines every node in the colour the release would
// give (allowed or refused) and draws the line to the pointer. With argument 1 the frame also
// paints the view itself, as the canvas does before the preview.
#include <benchmark/benchmark.h>

#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/pointer.hpp"
#include "canvas/tools.hpp"
#include "paint/diagram_painter.hpp"
#include "reference_model.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

// Zoom 1 at the origin and no clip: every node of the view is on screen and gets its outline.
constexpr ViewTransform kTransform{1.0f, {0.0f, 0.0f}};

Point centre(const Rect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

CanvasInput held_at(Point p) {
  CanvasInput input;
  input.pointer.position = Vec2{p.x, p.y};
  input.pointer.over_canvas = true;
  input.button_held = true;
  return input;
}

void BM_ConnectorPreviewFrame(benchmark::State& bench) {
  const bool paint_view = bench.range(0) != 0;
  Document document = bench::make_large_view();
  const Diagram& view = document.diagrams[0];
  Host host;
  CanvasState state;
  state.tool = Tool::draw_relationship(RelationshipType::Serving);
  state.connect_source = view.nodes.front().element;
  DisplayList list;
  std::size_t k = 0;
  std::size_t outlined = 0;
  std::vector<ViewName> names;
  for (auto _ : bench) {
    // The pointer goes from node to node, so the line's colour changes from frame to frame.
    const Point at = centre(view.nodes[k % view.nodes.size()].rect);
    k += 37;
    const CanvasInput input = held_at(at);
    CanvasFrame frame(host.ui, document, 0, kTransform, input.pointer.position, names);
    register_hit_shapes(state, frame, input);
    InteractionReport report;
    run_pointer_steps(state, frame, input, report);
    list.clear();
    Painter painter(list);
    if (paint_view) {
      paint_diagram(painter, document, frame.view(), names, kTransform, PaintStyle{1.0f, {0, 0, 0, 255}, {255, 255, 255, 255}},
                    PaintHighlight{});
    }
    paint_connector_preview(painter, state, frame, true);
    outlined = list.shapes().size();
    benchmark::DoNotOptimize(list.shapes().data());
  }
  if (!state.connect_source) bench.SkipWithError("the drag ended");
  bench.counters["nodes"] = static_cast<double>(view.nodes.size());
  bench.counters["shapes"] = static_cast<double>(outlined);
}
BENCHMARK(BM_ConnectorPreviewFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
