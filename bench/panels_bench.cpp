// One headless frame of the Repository pane as the dock draws it (model name, filtered count,
// the tree with its rows, the click handling), on the reference model and on five times its
// elements and on ten times the reference model, with and without a search; and one frame of
// the Tools pane.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "persist/pane.hpp"
#include "reference_model.hpp"
#include "shell/app_state.hpp"
#include "shell/pane_dispatch.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// The reference model, five times its elements with short documentation, or ten times it.
const Document& model_of(int elements) {
  static const Document wide = [] {
    bench::ReferenceModelSize size;
    size.elements = 50'000;
    size.documentation_bytes = 64;
    return bench::make_reference_model(size);
  }();
  return elements == 50'000 ? wide : bench::reference_document(elements);
}

// The pane in a window of the size the default layout gives it.
void pane_frames(benchmark::State& state, Pane pane, const char* query) {
  testing::HeadlessUi ui;
  AppState app;
  app.document = model_of(static_cast<int>(state.range(0)));
  app.open_views.assign(1, app.document.diagrams.front().id);
  if (query != nullptr) {
    app.search.emplace();
    app.search->query = query;
  }
  const auto frame = [&](UiFrame& f) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(230, 480));
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_pane(app, f, pane);
    ImGui::End();
  };
  for (int i = 0; i < 3; ++i) ui.frame(frame);
  for (auto _ : state) ui.frame(frame);
  state.counters["elements"] = static_cast<double>(app.document.model.elements.size());
}

void BM_RepositoryPaneFrame(benchmark::State& state) { pane_frames(state, Pane::Repository, nullptr); }
BENCHMARK(BM_RepositoryPaneFrame)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A search that part of the elements pass.
void BM_RepositoryPaneFrameSearching(benchmark::State& state) { pane_frames(state, Pane::Repository, "proces"); }
BENCHMARK(BM_RepositoryPaneFrameSearching)->Arg(10'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ToolsPaneFrame(benchmark::State& state) { pane_frames(state, Pane::Tools, nullptr); }
BENCHMARK(BM_ToolsPaneFrame)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
