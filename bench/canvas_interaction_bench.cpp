// The canvas's interaction steps in one frame (hit shapes, pointer steps, handles, keys), on
// large generated views: a drag of one node and of 1,000 selected nodes in a 5,000-node view,
// the pointer moving over a 2,000-node view, the release of 1,000 nodes over a container,
// and the BPMN pool and lane layout pass on a view of 50 lanes, also as saving runs it, and on
// views of thousands of pools or lanes, sound and damaged, also as opening their file runs it.
// Painting is not part of these frames; BM_PaintDiagram measures it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/layout.hpp"
#include "canvas/pointer.hpp"
#include "crowded_views.hpp"
#include "persist/model_file.hpp"
#include "reference_model.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

// The canvas at the screen's origin, zoom 1, so that screen points are model units.
constexpr ViewTransform kTransform{1.0f, {0.0f, 0.0f}};

CanvasInput pointer_at(Point p, std::optional<PointerButton> press = std::nullopt) {
  CanvasInput input;
  input.pointer.position = Vec2{p.x, p.y};
  input.pointer.over_canvas = true;
  input.pointer.pressed = press;
  input.button_held = press.has_value();
  return input;
}

// One frame of the interaction steps.
void interact(Host& host, CanvasState& state, Document& document, const CanvasInput& input) {
  CanvasFrame frame(host.ui, document, 0, kTransform, input.pointer.position, {});
  register_hit_shapes(state, frame, input);
  InteractionReport report;
  run_pointer_steps(state, frame, input, report);
  if (!input.button_held) run_layout_passes(state, document, frame.view());
}

const Document& view_of(int nodes) {
  static const Document five_thousand =
      bench::make_large_view(bench::LargeViewSize{.nodes = 5'000, .connections = 10'000, .nesting_depth = 3});
  static const Document two_thousand = bench::make_large_view();
  return nodes == 5'000 ? five_thousand : two_thousand;
}

// The top-level nodes of the view, in node order.
std::vector<RecordId> top_level_nodes(const Diagram& view) {
  std::vector<RecordId> top;
  for (const Node& n : view.nodes) {
    if (!n.parent) top.push_back(n.element);
  }
  return top;
}

Point centre(const Rect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

// A drag frame of a node of a 5,000-node view, alone or grabbed among `selected` selected
// top-level nodes, each frame 20 units (one grid step) on from the last, so every frame moves
// the nodes, their nested nodes and the bendpoints between them.
void BM_DragFrame(benchmark::State& bench) {
  const auto selected = static_cast<std::size_t>(bench.range(0));
  Document document = view_of(5'000);
  Host host;
  CanvasState state;
  std::vector<RecordId> top = top_level_nodes(document.diagrams[0]);
  // Grabbed: a top-level node with nothing nested in it, so the press lands on it.
  IdSet parents;
  for (const Node& n : document.diagrams[0].nodes) {
    if (n.parent) parents.insert(*n.parent);
  }
  const auto leaf = std::find_if(top.begin(), top.end(), [&](const RecordId& id) { return !parents.contains(id); });
  std::iter_swap(top.begin(), leaf);
  const RecordId grabbed = top.front();
  if (selected > 1) {
    state.selected_nodes.assign(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(std::min(selected, top.size())));
  } else {
    state.selection = Selection::node(grabbed);
  }
  Point at = centre(document.diagrams[0].node(grabbed)->rect);
  interact(host, state, document, pointer_at(at));
  interact(host, state, document, pointer_at(at, PointerButton::Primary));
  if (state.arbiter.press_target() != HitKey::node(grabbed)) bench.SkipWithError("the press missed the node");
  float step = 20.0f;
  std::size_t moved = 0;
  for (auto _ : bench) {
    at.x += step;
    if (at.x > 2'000.0f || at.x < 0.0f) step = -step;
    CanvasInput input = pointer_at(at);
    input.button_held = true;
    interact(host, state, document, input);
    ++moved;
  }
  benchmark::DoNotOptimize(document.diagrams[0].nodes.data());
  bench.counters["selected"] = static_cast<double>(state.selected_nodes.empty() ? 1 : state.selected_nodes.size());
  bench.counters["frames"] = static_cast<double>(moved);
}
BENCHMARK(BM_DragFrame)->Arg(1)->Arg(1'000)->Unit(benchmark::kMicrosecond);

// The pointer moving over a 2,000-node view, from node to node, no button held.
void BM_HoverFrame(benchmark::State& bench) {
  Document document = view_of(2'000);
  Host host;
  CanvasState state;
  const Diagram& view = document.diagrams[0];
  std::size_t k = 0;
  for (auto _ : bench) {
    const Point at = centre(view.nodes[k % view.nodes.size()].rect);
    k += 37;
    interact(host, state, document, pointer_at(at));
  }
  benchmark::DoNotOptimize(state.arbiter.hovered());
}
BENCHMARK(BM_HoverFrame)->Unit(benchmark::kMicrosecond);

// The release of 1,000 selected top-level nodes of a 5,000-node view over a group that lies
// under the whole view: each is nested into it with a new aggregation. The view is put back
// between releases, untimed.
void BM_ReparentRelease(benchmark::State& bench) {
  Document start = view_of(5'000);
  Diagram& view = start.diagrams[0];
  const RecordId group = RecordId::from_words(0x6760, 1);
  Element e;
  e.id = group;
  e.kind = ElementType::Grouping;
  e.name = "Alles";
  start.model.elements.push_back(e);
  view.nodes.insert(view.nodes.begin(), Node{group, {{-1e5f, -1e5f}, {1e5f, 1e5f}}, {}, {}, {}, {}});
  view.node_index = {};
  std::vector<RecordId> placed = top_level_nodes(view);
  placed.erase(placed.begin());  // the group itself
  placed.resize(1'000);
  Host host;
  for (auto _ : bench) {
    bench.PauseTiming();
    Document document = start;
    CanvasState state;
    state.selected_nodes = placed;
    CanvasFrame frame(host.ui, document, 0, kTransform, std::nullopt, {});
    const Point pointer = centre(document.diagrams[0].node(placed.front())->rect);
    bench.ResumeTiming();
    reparent_released_nodes(state, frame, placed.front(), pointer);
    benchmark::DoNotOptimize(document.diagrams[0].nodes.data());
    bench.PauseTiming();
    if (document.diagrams[0].node(placed.back())->parent != group) bench.SkipWithError("not nested");
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_ReparentRelease)->Unit(benchmark::kMillisecond);

// A BPMN view of 10 pools of 5 lanes (50 lanes), four tasks in each lane.
Document bpmn_view() {
  Document document;
  Diagram view("Processen");
  view.notation = Notation::Bpmn;
  std::uint64_t n = 0;
  const auto add = [&](ElementType kind, BpmnShape shape, Rect r, std::optional<RecordId> parent) {
    Element e;
    e.id = RecordId::from_words(0xb9, ++n);
    e.kind = kind;
    e.name = "Vorm " + std::to_string(n);
    document.model.elements.push_back(e);
    view.nodes.push_back(Node{e.id, r, parent, std::nullopt, shape, std::nullopt});
    return e.id;
  };
  for (int p = 0; p < 10; ++p) {
    const float top = static_cast<float>(p) * 600.0f;
    const RecordId pool = add(ElementType::BusinessActor, BpmnShape::Pool, {{0, top}, {1200, top + 550}}, {});
    for (int l = 0; l < 5; ++l) {
      const float y = top + static_cast<float>(l) * 110.0f;
      const RecordId lane =
          add(ElementType::Role, BpmnShape::Lane, {{30, y}, {1200, y + 110}}, pool);
      for (int t = 0; t < 4; ++t) {
        const float x = 60.0f + static_cast<float>(t) * 200.0f;
        add(ElementType::Process, BpmnShape::Task, {{x, y + 20}, {x + 120, y + 90}}, lane);
      }
    }
  }
  document.diagrams.push_back(std::move(view));
  return document;
}

// The pass on the laid-out view: what every idle frame of a BPMN view costs.
void BM_BpmnLayoutPass(benchmark::State& bench) {
  Document document = bpmn_view();
  Diagram& view = document.diagrams[0];
  lay_out_bpmn_pools(view, std::nullopt);
  const Diagram settled = view;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(lay_out_bpmn_pools(view, std::nullopt));
  }
  if (!(view == settled)) bench.SkipWithError("the pass changed a laid-out view");
}
BENCHMARK(BM_BpmnLayoutPass)->Unit(benchmark::kMicrosecond);

// The pass after a lane was dropped below its siblings and one pool onto another: the first
// frame after the release.
void BM_BpmnLayoutPassAfterDrag(benchmark::State& bench) {
  Document document = bpmn_view();
  lay_out_bpmn_pools(document.diagrams[0], std::nullopt);
  Document moved = document;
  Diagram& view = moved.diagrams[0];
  view.move_nodes(view.nodes[1].element, 13, 170);    // a lane of the first pool, down
  view.move_nodes(view.nodes[26].element, 0, -590);  // the second pool onto the first
  for (auto _ : bench) {
    bench.PauseTiming();
    Diagram work = view;
    bench.ResumeTiming();
    benchmark::DoNotOptimize(lay_out_bpmn_pools(work, std::nullopt));
  }
}
BENCHMARK(BM_BpmnLayoutPassAfterDrag)->Unit(benchmark::kMicrosecond);

// What saving does to that view once the canvas has laid it out: it finds nothing to settle.
void BM_BpmnSaveSettle(benchmark::State& bench) {
  Document document = bpmn_view();
  lay_out_bpmn_pools(document.diagrams[0], std::nullopt);
  const Document settled = document;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settle_views_before_saving(document));
  }
  if (!(document == settled)) bench.SkipWithError("saving changed a laid-out view");
}
BENCHMARK(BM_BpmnSaveSettle)->Unit(benchmark::kMicrosecond);

// Args of the pool benchmarks: the view (bench::CrowdedView) and its number of pools or lanes.
void pool_views(benchmark::internal::Benchmark* b) {
  using bench::CrowdedView;
  for (const auto& [view, count] : {std::pair{CrowdedView::PoolsApart, 1'000},
                                    {CrowdedView::PoolsStacked, 1'000},
                                    {CrowdedView::PoolsTiled, 1'000},
                                    {CrowdedView::PoolsApart, 5'000},
                                    {CrowdedView::PoolsOffGrid, 5'000},
                                    {CrowdedView::LanesApart, 10'000},
                                    {CrowdedView::LanesStacked, 10'000}}) {
    b->Args({static_cast<std::int64_t>(view), count});
  }
}

const Document& pool_view(benchmark::State& bench) {
  const auto view = static_cast<bench::CrowdedView>(bench.range(0));
  bench.SetLabel(std::string(bench::crowded_view_name(view)));
  return bench::crowded_view(view, static_cast<int>(bench.range(1)));
}

// The pool pass on such a view as it comes, as the first frame on it (or opening its file) runs
// it: a damaged arrangement is settled here.
void BM_BpmnPoolPassFirst(benchmark::State& bench) {
  const Diagram& start = pool_view(bench).diagrams[0];
  for (auto _ : bench) {
    bench.PauseTiming();
    Diagram work = start;
    bench.ResumeTiming();
    benchmark::DoNotOptimize(lay_out_bpmn_pools(work, std::nullopt));
  }
  bench.counters["nodes"] = static_cast<double>(start.nodes.size());
}
BENCHMARK(BM_BpmnPoolPassFirst)->Apply(pool_views)->Unit(benchmark::kMillisecond);

// The pass on the view it settled: what every idle frame on it costs. It changes nothing.
void BM_BpmnPoolPassSettled(benchmark::State& bench) {
  Diagram view = pool_view(bench).diagrams[0];
  lay_out_bpmn_pools(view, std::nullopt);
  for (auto _ : bench) {
    if (lay_out_bpmn_pools(view, std::nullopt)) {
      bench.SkipWithError("a second pass changed the view");
      break;
    }
  }
  bench.counters["nodes"] = static_cast<double>(view.nodes.size());
}
BENCHMARK(BM_BpmnPoolPassSettled)->Apply(pool_views)->Unit(benchmark::kMillisecond);

// Opening a file of such a view as the program opens one: read, repaired, its views settled;
// also of 1,000 databases of three tables apart, on one spot and each overlapping the next.
void BM_OpenCrowdedFile(benchmark::State& bench) {
  const auto view = static_cast<bench::CrowdedView>(bench.range(0));
  bench.SetLabel(std::string(bench::crowded_view_name(view)));
  const std::string text = bench::crowded_view_file(view, static_cast<int>(bench.range(1)));
  for (auto _ : bench) {
    Result<Document> read = parse_model_file(text);
    if (!read) {
      bench.SkipWithError(read.error().c_str());
      break;
    }
    settle_views_after_reading(*read);
    benchmark::DoNotOptimize(read->diagrams.data());
  }
}
BENCHMARK(BM_OpenCrowdedFile)
    ->Apply(pool_views)
    ->Args({static_cast<std::int64_t>(bench::CrowdedView::DatabasesApart), 1'000})
    ->Args({static_cast<std::int64_t>(bench::CrowdedView::DatabasesStacked), 1'000})
    ->Args({static_cast<std::int64_t>(bench::CrowdedView::DatabasesTiled), 1'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
