// Undo and redo in the running program on the reference model: one Ctrl+Z and one Ctrl+Shift+Z
// of a rename, each with its frame, in which the panes and windows catch up (the repository
// filtered by a search, the validation window with tips, the impact window of an element) and
// the countdown starts offering the document's snapshot; and the undo of a cut of 1,000 nodes.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/analysis_cache.hpp"
#include "analysis/impact_dialog.hpp"
#include "canvas/clipboard.hpp"
#include "reference_model.hpp"
#include "running_app.hpp"
#include "shell/app.hpp"
#include "shell/edit_commands.hpp"
#include "shell/history_commands.hpp"

namespace korvane {
namespace {

using bench::RunningApp;

void open_windows(AppState& app) {
  app.validation_open = true;
  app.validation_filter.tips = true;
  app.search.emplace();
  app.search->query = "proces";
  app.impact = ImpactDialogState{default_impact_options(), app.document.model.elements[17].id, std::nullopt};
}

void BM_UndoRedoCycle(benchmark::State& state) {
  RunningApp running(bench::reference_document(static_cast<int>(state.range(0))));
  AppState& app = running.app->state();
  open_windows(app);
  for (int i = 0; i < 5; ++i) running.frame();
  const std::size_t at = app.document.model.elements.size() / 2;
  app.document.model.elements[at].name += " hernoemd";
  running.record();
  const std::string renamed = std::as_const(app.document.model).elements[at].name;
  const AnalysisCache::Builds built = app.analysis.builds();
  for (auto _ : state) {
    running.step(&undo);
    running.step(&redo);
  }
  if (std::as_const(app.document.model).elements[at].name != renamed || app.history.can_redo()) {
    state.SkipWithError("undo and redo did not step back and forth");
  }
  state.counters["findings"] = static_cast<double>(app.analysis.findings(app.document).size());
  // Made whole again per cycle (0: everything followed the change).
  const double cycles = static_cast<double>(state.iterations());
  state.counters["rebuilt_findings"] = static_cast<double>(app.analysis.builds().findings - built.findings) / cycles;
  state.counters["rebuilt_impact"] = static_cast<double>(app.analysis.builds().impact - built.impact) / cycles;
  state.counters["rebuilt_dependencies"] =
      static_cast<double>(app.analysis.builds().dependencies - built.dependencies) / cycles;
}
BENCHMARK(BM_UndoRedoCycle)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Ctrl+Z after 1,000 nodes of a view of 2,000 were cut, with its frame; the redo that cuts them
// again is not timed.
void BM_UndoCutOf1000Nodes(benchmark::State& state) {
  RunningApp running(bench::make_large_view());
  AppState& app = running.app->state();
  open_windows(app);
  for (int i = 0; i < 5; ++i) running.frame();
  const Diagram& view = std::as_const(app.document).diagrams.front();
  for (std::size_t i = 0; i < 1000; ++i) app.canvas.selected_nodes.push_back(view.nodes[i * 2].element);
  testing::RecordingClipboard clipboard;
  run_edit_command(app, clipboard, EditCommand::Cut);
  running.record();
  const std::size_t left = view.nodes.size();
  for (auto _ : state) {
    running.step(&undo);
    state.PauseTiming();
    running.step(&redo);
    state.ResumeTiming();
  }
  if (std::as_const(app.document).diagrams.front().nodes.size() != left) state.SkipWithError("the cut was not redone");
  state.counters["nodes_cut"] = static_cast<double>(2000 - left);
}
BENCHMARK(BM_UndoCutOf1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
