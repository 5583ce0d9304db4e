// Closing panes and showing them again: each close keeps where the pane was, working out where
// the panes closed before it would come back; showing one whose neighbours are all closed works
// out their places in turn. Both run on the UI thread at a click.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/dock_layout.hpp"

namespace {

using korvane::DockTree;
using korvane::Pane;

// One pane closed and shown again: Canvas, in the default layout.
void BM_CloseAndShowOnePane(benchmark::State& state) {
  const DockTree start = korvane::default_dock_layout();
  for (auto _ : state) {
    DockTree dock = start;
    korvane::set_pane_visible(dock, Pane::Canvas, false);
    korvane::set_pane_visible(dock, Pane::Canvas, true);
    benchmark::DoNotOptimize(dock);
  }
}
BENCHMARK(BM_CloseAndShowOnePane);

// All six closed, then shown again in the order they were closed: every pane but the last
// comes back with all its neighbours closed.
void BM_CloseAndShowAllSix(benchmark::State& state) {
  const DockTree start = korvane::default_dock_layout();
  for (auto _ : state) {
    DockTree dock = start;
    for (Pane pane : korvane::kAllPanes) korvane::set_pane_visible(dock, pane, false);
    for (Pane pane : korvane::kAllPanes) korvane::set_pane_visible(dock, pane, true);
    benchmark::DoNotOptimize(dock);
  }
}
BENCHMARK(BM_CloseAndShowAllSix)->Unit(benchmark::kMicrosecond);

}  // namespace
