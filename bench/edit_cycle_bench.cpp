// The cost of one edit on a large model: one element renamed, then the three frames of the undo
// countdown, each offering the document's snapshot to the history; and how many steps the
// history keeps of small edits under its default limits.
#include <benchmark/benchmark.h>

#include <string>

#include "reference_model.hpp"
#include "shell/undo_countdown.hpp"
#include "shell/undo_history.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

const Document& model_of(int elements) { return bench::reference_document(elements); }

void BM_EditCycle(benchmark::State& state) {
  Document doc = model_of(static_cast<int>(state.range(0)));
  testing::HeadlessUi ui;
  UndoHistory history;
  history.reset(history.snapshot_of(doc));
  std::uint8_t countdown = 0;
  std::size_t step = 0;
  std::size_t printed = 0;
  std::size_t written = 0;
  auto offer = [&] {
    DocumentSnapshot snapshot = history.snapshot_of(doc);
    printed += history.snapshot_work().printed;
    written += history.snapshot_work().written;
    return snapshot;
  };
  for (auto _ : state) {
    Element& element = doc.model.elements[(step * 7919) % doc.model.elements.size()];
    element.name = "Hernoemd " + std::to_string(++step);
    countdown = kSnapshotFrames;
    for (int frame = 0; frame < kSnapshotFrames; ++frame) {
      ui.frame([&](UiFrame& f) { run_undo_countdown(f, countdown, history, offer); });
    }
  }
  state.counters["undo"] = static_cast<double>(history.undo_stack().size());
  state.counters["pieces"] = static_cast<double>(history.current().piece_count());
  state.counters["undo_MB"] = static_cast<double>(history.undo_bytes()) / 1e6;
  state.counters["text_MB"] = static_cast<double>(history.current().size()) / 1e6;
  // Records fingerprinted and pieces written per edit.
  state.counters["printed"] = static_cast<double>(printed) / static_cast<double>(state.iterations());
  state.counters["written"] = static_cast<double>(written) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EditCycle)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(30);

// 250 single-name edits, each recorded as the countdown records it, under the default limits.
void BM_UndoStepsKept(benchmark::State& state) {
  const Document& reference = model_of(10'000);
  std::size_t kept = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = reference;
    UndoHistory history;
    history.reset(history.snapshot_of(doc));
    state.ResumeTiming();
    for (int edit = 1; edit <= 250; ++edit) {
      doc.model.elements[static_cast<std::size_t>(edit * 37) % doc.model.elements.size()].name =
          "Naam " + std::to_string(edit);
      for (int frame = 0; frame < kSnapshotFrames; ++frame) history.record(history.snapshot_of(doc));
    }
    kept = history.undo_stack().size();
    bytes = history.undo_bytes();
  }
  state.counters["steps_kept"] = static_cast<double>(kept);
  state.counters["undo_MB"] = static_cast<double>(bytes) / 1e6;
  if (kept != 200) state.SkipWithError("the history keeps fewer than 200 steps");
}
BENCHMARK(BM_UndoStepsKept)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace korvane
