// Model files whose folders or nodes form one chain, each in the one before, against flat files of
// the same size (tests/model/deep_documents.hpp): reading one, opening and showing it, and a frame
// of the program on it cost about what they cost on the flat one. First argument: what the file
// holds (0 folders; 1 nested components, 2 lanes in lanes, 3 lanes beside the lane they are nested
// in, 4 organigram departments); second: 1 a chain, 0 flat; third: its size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/deep_documents.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "shell/app_state.hpp"
#include "shell/file_commands.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::DeepNodes;
using testing::Nesting;

Document deep_model(const benchmark::State& bench) {
  const auto size = static_cast<std::size_t>(bench.range(2));
  const Nesting nesting = bench.range(1) != 0 ? Nesting::Chain : Nesting::Flat;
  if (bench.range(0) == 0) return testing::folder_chain_document(size, nullptr, nesting);
  return testing::node_chain_document(static_cast<DeepNodes>(bench.range(0) - 1), size, nesting);
}

// The model of the arguments written as a model file in the folder.
std::filesystem::path deep_model_file(const benchmark::State& bench, const testing::TempFolder& folder) {
  const std::filesystem::path path = folder.path() / "diep.plessdoc";
  testing::TempFolder::write(path, model_file_text(deep_model(bench)));
  return path;
}

void label(benchmark::State& bench) {
  static constexpr const char* kWhat[] = {"mappen", "componenten", "lanes in lanes", "lanes ernaast", "afdelingen"};
  bench.SetLabel(std::string(kWhat[bench.range(0)]) + (bench.range(1) != 0 ? ", keten" : ", plat"));
}

void deep_models(benchmark::internal::Benchmark* b) {
  for (const std::int64_t chain : {1, 0}) {
    b->Args({0, chain, 1'000'000});
    for (std::int64_t kind = 1; kind <= 4; ++kind) b->Args({kind, chain, 200'000});
  }
}

// The file read as "Openen…" reads one before it installs it: parsed, repaired, its views settled
// and the snapshot of the undo history made.
void BM_ReadDeepModelFile(benchmark::State& bench) {
  label(bench);
  const testing::TempFolder folder;
  const std::filesystem::path path = deep_model_file(bench, folder);
  for (auto _ : bench) {
    OpenedDocumentFile read = read_document_file(path);
    if (!read.document) {
      bench.SkipWithError(read.document.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(read.document->diagrams.data());
  }
}
BENCHMARK(BM_ReadDeepModelFile)->Apply(deep_models)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program, headless, with the file opened as "Openen…" opens it and a frame drawn on each of
// its views: the Views pane with every folder open, the Repository pane and the view's canvas.
struct ShownModel {
  explicit ShownModel(const std::filesystem::path& path) {
    if (!open_document_file(app->state(), path)) return;
    opened = true;
    for (std::size_t i = 0; i < app->state().document.diagrams.size(); ++i) {
      activate_view(app->state(), i);
      frame();
    }
  }
  void frame() {
    ui.frame([&](UiFrame& f) { app->update(f); });
  }
  testing::HeadlessUi ui;
  std::unique_ptr<App> app = std::make_unique<App>();
  bool opened = false;
};

void BM_OpenAndShowDeepModel(benchmark::State& bench) {
  label(bench);
  const testing::TempFolder folder;
  const std::filesystem::path path = deep_model_file(bench, folder);
  for (auto _ : bench) {
    auto shown = std::make_unique<ShownModel>(path);
    if (!shown->opened) {
      bench.SkipWithError("not opened");
      break;
    }
    bench.PauseTiming();
    shown.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndShowDeepModel)->Apply(deep_models)->Unit(benchmark::kMillisecond)->Iterations(2);

// A frame of the program on the opened file, showing its last view, with nothing happening.
void BM_DeepModelFrame(benchmark::State& bench) {
  label(bench);
  const testing::TempFolder folder;
  const std::filesystem::path path = deep_model_file(bench, folder);
  ShownModel shown(path);
  if (!shown.opened) {
    bench.SkipWithError("not opened");
    return;
  }
  for (auto _ : bench) shown.frame();
}
BENCHMARK(BM_DeepModelFrame)->Apply(deep_models)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace korvane
