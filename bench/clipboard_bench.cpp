// Copy and paste of a large selection: every node of a 1,000-node view with three levels of
// nesting and 2,000 connections copied and pasted, into the same view (new elements named
// " (kopie)", their relationships, connections and nestings) and into an empty view (the
// elements and relationships reused). Only the copy and the paste are timed (by hand, so the
// document put back between pastes costs nothing of the figure).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "canvas/clipboard.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

const Document& thousand_nodes() {
  static const Document document =
      bench::make_large_view(bench::LargeViewSize{.nodes = 1'000, .connections = 2'000, .nesting_depth = 3});
  return document;
}

// A copied document starts with empty id caches; the program's document has them filled.
void warm_caches(const Document& document) {
  const Model& model = document.model;
  if (!model.elements.empty()) benchmark::DoNotOptimize(model.element(model.elements.back().id));
  if (!model.relationships.empty()) benchmark::DoNotOptimize(model.relationship(model.relationships.back().id));
  for (const Diagram& view : document.diagrams) {
    if (!view.nodes.empty()) benchmark::DoNotOptimize(view.node(view.nodes.back().element));
    if (!view.connections.empty()) benchmark::DoNotOptimize(view.connection(view.connections.back().relationship));
  }
}

void copy_and_paste(benchmark::State& bench, bool other_view) {
  Document start = thousand_nodes();
  if (other_view) {
    Diagram empty("Leeg");
    start.diagrams.push_back(std::move(empty));
  }
  const std::size_t target = other_view ? 1 : 0;
  SelectionSet all;
  all.nodes = start.diagrams[0].paint_order();
  std::size_t pasted = 0, connections = 0;
  for (auto _ : bench) {
    Document document = start;
    warm_caches(document);
    const auto began = std::chrono::steady_clock::now();
    std::optional<ClipboardSelection> copy = copy_selection(document, document.diagrams[0], all);
    if (!copy) {
      bench.SkipWithError("nothing copied");
      break;
    }
    const Point offset = paste_offset(*copy, document, document.diagrams[target]);
    const PasteResult result = paste_selection(document, target, *copy, false, offset, Routing::Straight, false);
    benchmark::DoNotOptimize(document.diagrams[target].nodes.data());
    bench.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    pasted = result.pasted.nodes.size();
    connections = document.diagrams[target].connections.size();
  }
  bench.counters["pasted"] = static_cast<double>(pasted);
  bench.counters["connections"] = static_cast<double>(connections);
}

void BM_CopyPaste1000(benchmark::State& bench) { copy_and_paste(bench, false); }
BENCHMARK(BM_CopyPaste1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyPaste1000IntoOtherView(benchmark::State& bench) { copy_and_paste(bench, true); }
BENCHMARK(BM_CopyPaste1000IntoOtherView)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
