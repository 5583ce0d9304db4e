// The view exports: the SVG and the PNG of the large view (2,000 nodes, 4,000 connections), one
// view of the reference model as PNG (whole, and its drawing and encoding apart), the export
// of all 50 views of the reference model as PNG with its peak memory, and the export of one
// view of 50,000 nodes as PDF on its thread (what the frame loop spends to start it, and the
// whole run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "exchange/export_all.hpp"
#include "exchange/svg_render.hpp"
#include "exchange/view_export.hpp"
#include "exchange/view_export_run.hpp"
#include "exchange/view_svg.hpp"
#include "grid_view.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

const Document& large_view() {
  static const Document document = bench::make_large_view();
  return document;
}

void BM_ExportSvgLargeView(benchmark::State& state) {
  const Document& document = large_view();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::optional<std::string> svg = render_view_svg(document, 0);
    bytes = svg->size();
    benchmark::DoNotOptimize(svg);
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSvgLargeView)->Unit(benchmark::kMillisecond);

// The large view spans about 14,000 × 10,500 units: at two pixels per unit its raster would
// take 2.35 GB, beyond the renderer's limit, so the export is refused before any pixel is
// allocated. Measured: the time to that refusal.
void BM_ExportPngLargeView(benchmark::State& state) {
  const Document& document = large_view();
  bool refused = false;
  for (auto _ : state) {
    Result<std::string> png = render_view_export(document, 0, ExportFormat::Png);
    refused = !png && png.error() == kImageTooLarge;
  }
  state.counters["refused"] = refused ? 1.0 : 0.0;
}
BENCHMARK(BM_ExportPngLargeView)->Unit(benchmark::kMillisecond)->Iterations(3);

// One view of the reference model (200 nodes, 400 connections) as PNG: about 4,000 × 4,500
// pixels.
void BM_ExportPngReferenceView(benchmark::State& state) {
  static const Document document = bench::make_reference_model();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> png = render_view_export(document, 3, ExportFormat::Png);
    if (!png) {
      state.SkipWithError(png.error().c_str());
      return;
    }
    bytes = png->size();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportPngReferenceView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two halves of that PNG: drawing the SVG into pixels, and encoding the pixels.
const std::string& reference_view_svg() {
  static const std::string svg = [] {
    const Document document = bench::make_reference_model();
    return *render_view_svg(document, 3);
  }();
  return svg;
}

void BM_ExportSvgReferenceView(benchmark::State& state) {
  static const Document document = bench::make_reference_model();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::optional<std::string> svg = render_view_svg(document, 3);
    bytes = svg->size();
    benchmark::DoNotOptimize(svg);
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSvgReferenceView)->Unit(benchmark::kMillisecond);

void BM_RasterizeReferenceView(benchmark::State& state) {
  const std::string& svg = reference_view_svg();
  for (auto _ : state) {
    Result<PixelImage> image = rasterize_svg(svg);
    if (!image) {
      state.SkipWithError(image.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_RasterizeReferenceView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EncodePngReferenceView(benchmark::State& state) {
  const Result<PixelImage> image = rasterize_svg(reference_view_svg());
  if (!image) {
    state.SkipWithError(image.error().c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> png = encode_png(*image);
    bytes = png->size();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
  state.counters["pixels"] = static_cast<double>(image->width()) * image->height();
}
BENCHMARK(BM_EncodePngReferenceView)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of the process in MiB since the last reset_peak_memory().
double peak_memory_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}
double resident_memory_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_ExportAllViewsPng(benchmark::State& state) {
  const Document document = bench::make_reference_model();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvane-bench-export-" + std::to_string(std::random_device{}()));
  double before = 0.0, peak = 0.0;
  std::size_t exported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    before = resident_memory_mib();
    reset_peak_memory();
    state.ResumeTiming();
    ExportAllRun run(document, folder, ExportFormat::Png);
    run.run();
    exported = run.exported();
    state.PauseTiming();
    peak = peak_memory_mib();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(folder);
  state.counters["views"] = static_cast<double>(exported);
  state.counters["rss_before_mib"] = before;
  state.counters["peak_rss_mib"] = peak;
}
BENCHMARK(BM_ExportAllViewsPng)->Unit(benchmark::kMillisecond)->Iterations(1);

const Document& grid_of_50000() {
  static const Document document = bench::grid_landscape(50'000);
  return document;
}

std::filesystem::path temporary_pdf() {
  return std::filesystem::temp_directory_path() / ("korvane-bench-view-" + std::to_string(std::random_device{}()) + ".pdf");
}

// What the frame loop spends in the frame that starts the export of one view (the document's
// copy and the thread, as for every format); the run is let go at once and its thread ends on
// its own, having written nothing.
void BM_ViewExportStart(benchmark::State& state) {
  const Document& document = grid_of_50000();
  const std::filesystem::path path = temporary_pdf();
  for (auto _ : state) {
    ViewExportRun run(document.diagrams[0].id, ExportFormat::Svg, path);
    run.start(document);
  }
  while (view_export_threads_running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ViewExportStart)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole export of that view as PDF on its thread, to the written file.
void BM_ViewExportPdfRun(benchmark::State& state) {
  const Document& document = grid_of_50000();
  const std::filesystem::path path = temporary_pdf();
  for (auto _ : state) {
    ViewExportRun run(document.diagrams[0].id, ExportFormat::Pdf, path);
    run.start(document);
    while (!run.wait(std::chrono::seconds(1))) {
    }
    if (const Status written = run.outcome(); !written) {
      state.SkipWithError(written.error().c_str());
      break;
    }
  }
  state.counters["pdf_mib"] =
      std::filesystem::exists(path) ? static_cast<double>(std::filesystem::file_size(path)) / (1 << 20) : 0.0;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ViewExportPdfRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace korvane
