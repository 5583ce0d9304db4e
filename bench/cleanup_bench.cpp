// The cleanup of elements that no view shows, on the reference model (about 3,600 such
// elements): applying "Alles verwijderen", and one frame of the open window.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "model/normalize.hpp"
#include "reference_model.hpp"
#include "shell/app_state.hpp"
#include "shell/shell_windows.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

const Document& cleanup_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

void mark_all(AppState& app) {
  for (CleanupEntry& entry : *app.cleanup) entry.choice = kCleanupRemove;
}

void BM_CleanupApplyAll(benchmark::State& state) {
  std::size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AppState app;
    app.document = cleanup_document();
    state.ResumeTiming();
    open_cleanup_dialog(app);
    mark_all(app);
    removed = app.cleanup->size();
    apply_cleanup_answer(app, CleanupAnswer::Apply);
  }
  state.counters["removed"] = static_cast<double>(removed);
}
BENCHMARK(BM_CleanupApplyAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// One by one, as each removal with its own repair pass would take: a tenth of the list.
void BM_CleanupOneByOneTenth(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    AppState app;
    app.document = cleanup_document();
    open_cleanup_dialog(app);
    const std::vector<CleanupEntry> entries = *app.cleanup;
    state.ResumeTiming();
    for (std::size_t i = 0; i < entries.size() / 10; ++i) remove_element(app.document, entries[i].element);
  }
}
BENCHMARK(BM_CleanupOneByOneTenth)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of the open window with every entry listed (the list scrolls; only the rows in
// sight are drawn, the relationship counts take one pass over the relationships).
void BM_CleanupWindowFrame(benchmark::State& state) {
  testing::HeadlessUi ui;
  AppState app;
  app.document = cleanup_document();
  open_cleanup_dialog(app);
  const auto frame = [&](UiFrame& f) { show_shell_windows(app, f); };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["entries"] = static_cast<double>(app.cleanup->size());
}
BENCHMARK(BM_CleanupWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
