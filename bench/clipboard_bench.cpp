// Copy and paste of a large selection: every node of a 1,000-node view with three levels of
// nesting and 2,000 connections copied and pasted, into the same view (new elements named
// " (kopie)", their relationships, connections and nestings) and into an empty view (the
// elements and relationships reused). Only the copy and the paste are timed (by hand, so the
// document put back between pastes costs nothing of the figure). Also a paste of many separate
// nodes, each over a container of its own among as many, which the paste looks up by area.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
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

// A view of n groupings on a grid and a copy of n separate components, one centred over each: the
// paste nests each pasted node by the container under it (here none holds it through a
// relationship, so each lies on top of its grouping) and looks each up among all of them.
void BM_PasteSeparateNodesOverContainers(benchmark::State& bench) {
  const auto n = static_cast<std::size_t>(bench.range(0));
  const std::size_t columns = 100;
  Document start;
  Diagram target("Doel");
  Diagram source("Bron");
  for (std::size_t i = 0; i < n; ++i) {
    const float x = static_cast<float>(i % columns) * 300.0f;
    const float y = static_cast<float>(i / columns) * 200.0f;
    Element group;
    group.id = new_random_id();
    group.kind = ElementType::Grouping;
    group.name = "Groep " + std::to_string(i);
    Element component;
    component.id = new_random_id();
    component.kind = ElementType::ApplicationComponent;
    component.name = "Component " + std::to_string(i);
    Node holder;
    holder.element = group.id;
    holder.rect = Rect{{x, y}, {x + 260, y + 160}};
    Node copied;
    copied.element = component.id;
    copied.rect = Rect{{x + 60, y + 50}, {x + 200, y + 110}};
    target.nodes.push_back(holder);
    source.nodes.push_back(copied);
    start.model.elements.push_back(std::move(group));
    start.model.elements.push_back(std::move(component));
  }
  start.diagrams.push_back(std::move(target));
  start.diagrams.push_back(std::move(source));
  SelectionSet all;
  all.nodes = start.diagrams[1].paint_order();
  const std::optional<ClipboardSelection> copy = copy_selection(start, start.diagrams[1], all);
  if (!copy) {
    bench.SkipWithError("nothing copied");
    return;
  }
  for (auto _ : bench) {
    Document document = start;
    warm_caches(document);
    const auto began = std::chrono::steady_clock::now();
    const PasteResult result = paste_selection(document, 0, *copy, false, {0, 0}, Routing::Straight, false);
    bench.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    if (result.pasted.nodes.size() != n) bench.SkipWithError("not every node pasted");
  }
}
BENCHMARK(BM_PasteSeparateNodesOverContainers)
    ->Arg(2'000)
    ->Arg(20'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
