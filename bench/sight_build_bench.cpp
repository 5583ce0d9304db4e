// What a large view costs before its first frame can answer: the bounds of its content (where
// the canvas puts a view it shows for the first time), the first build of its sight (the
// paint order, the grids of its nodes and connections) and the Repository pane's first sort,
// on the grid views of the sight benchmarks (bench/grid_view.hpp) of 2,000, 100,000 and
// 1,000,000 nodes, each joined to its right and lower neighbour.
#include <benchmark/benchmark.h>

#include <map>

#include "grid_view.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/geometry.hpp"
#include "paint/view_sight.hpp"
#include "panels/repository_rows.hpp"

namespace korvane {
namespace {

const Document& grid_of(int nodes) {
  static std::map<int, Document> made;
  auto it = made.find(nodes);
  if (it == made.end()) it = made.emplace(nodes, bench::grid_landscape(nodes)).first;
  return it->second;
}

// The bounds of the whole view's content, its connections' routes included. Arg: nodes.
void BM_ViewBounds(benchmark::State& bench) {
  const Document& document = grid_of(static_cast<int>(bench.range(0)));
  const Diagram& view = document.diagrams[0];
  benchmark::DoNotOptimize(diagram_bounds(document, view));  // the id maps made
  for (auto _ : bench) benchmark::DoNotOptimize(diagram_bounds(document, view));
  bench.counters["nodes"] = static_cast<double>(view.nodes.size());
}
BENCHMARK(BM_ViewBounds)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A sight made and brought up to date with the view for the first time. Arg: nodes.
void BM_SightFirstBuild(benchmark::State& bench) {
  const Document& document = grid_of(static_cast<int>(bench.range(0)));
  const Diagram& view = document.diagrams[0];
  const std::vector<ViewName> names = view_names(document);
  // The id maps of the model and the view, made once as the file's reading makes them.
  ViewSight().follow(document, view, names, TextLayout::shared(), 1.0f);
  std::size_t placings = 0;
  for (auto _ : bench) {
    ViewSight sight;
    sight.follow(document, view, names, TextLayout::shared(), 1.0f);
    placings += sight.connection_builds();
    benchmark::DoNotOptimize(sight.usable());
  }
  bench.counters["nodes"] = static_cast<double>(view.nodes.size());
  bench.counters["placings"] = benchmark::Counter(static_cast<double>(placings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SightFirstBuild)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The first look of the Repository pane at the model of the view: every element's row made and
// sorted by name, and the sections of a frame. Arg: nodes.
void BM_RepositoryFirstLook(benchmark::State& bench) {
  const Document& document = grid_of(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    RepositoryIndex index;
    index.refresh(document.model);
    benchmark::DoNotOptimize(index.sections(Notation::ArchiMate, std::nullopt).size());
  }
  bench.counters["elements"] = static_cast<double>(document.model.elements.size());
}
BENCHMARK(BM_RepositoryFirstLook)->Arg(2'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
