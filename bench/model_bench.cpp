// Id lookups through the id cache and the paint order of a large nested view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "model/diagram.hpp"
#include "model/model_ops.hpp"
#include "model/records.hpp"
#include "grid_view.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

const Document& reference_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

// Position of present ids in the 50,000-relationship list; after the first lookup every one is
// a verified hit (one hash probe, one 16-byte comparison, no allocation).
void BM_IdIndexHit(benchmark::State& state) {
  const Model& model = reference_document().model;
  std::vector<RecordId> ids;
  for (std::size_t i = 0; i < model.relationships.size(); i += 37) ids.push_back(model.relationships[i].id);
  (void)model.relationship(ids.front());  // fills the map
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.relationship_index.position(model.relationships, ids[k]));
    if (++k == ids.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdIndexHit);

// The same for the 10,000 elements.
void BM_ElementLookupHit(benchmark::State& state) {
  const Model& model = reference_document().model;
  std::vector<RecordId> ids;
  for (std::size_t i = 0; i < model.elements.size(); i += 7) ids.push_back(model.elements[i].id);
  (void)model.element(ids.front());
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.element(ids[k]));
    if (++k == ids.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElementLookupHit);

// A lookup after a removal: stale entry, scan and rebuild of the 50,000-entry map.
void BM_IdIndexRebuild(benchmark::State& state) {
  const Model& model = reference_document().model;
  const RecordId last = model.relationships.back().id;
  for (auto _ : state) {
    IdIndex index;
    benchmark::DoNotOptimize(index.position(model.relationships, last));
  }
}
BENCHMARK(BM_IdIndexRebuild)->Unit(benchmark::kMicrosecond);

const Document& deep_view() {
  static const Document doc = [] {
    bench::LargeViewSize size;
    size.nesting_depth = 5;
    return bench::make_large_view(size);
  }();
  return doc;
}

// Paint order of a 2,000-node view nested 5 deep (every frame of the painter and the canvas).
void BM_PaintOrder(benchmark::State& state) {
  const Diagram& view = deep_view().diagrams.front();
  for (auto _ : state) benchmark::DoNotOptimize(view.paint_order());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(view.nodes.size()));
  std::size_t deepest = 0;
  for (const Node& n : view.nodes) deepest = std::max(deepest, view.nesting_depth(n.element));
  state.counters["max_depth"] = static_cast<double>(deepest);
  state.counters["connections"] = static_cast<double>(view.connections.size());
}
BENCHMARK(BM_PaintOrder)->Unit(benchmark::kMicrosecond);

// Hit test at a point that lies in nested nodes.
void BM_NodeAt(benchmark::State& state) {
  const Diagram& view = deep_view().diagrams.front();
  const Node& inner = view.nodes[view.nodes.size() / 2];
  const Point p{(inner.rect.min.x + inner.rect.max.x) / 2, (inner.rect.min.y + inner.rect.max.y) / 2};
  for (auto _ : state) benchmark::DoNotOptimize(view.node_at(p, {}));
}
BENCHMARK(BM_NodeAt)->Unit(benchmark::kMicrosecond);

// Making the reference model; also checks that it keeps the model's rules.
void BM_MakeReferenceModel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::make_reference_model());
  const Document& doc = reference_document();
  if (Status s = check_relationships(doc.model); !s) state.SkipWithError(s.error().c_str());
  for (const Diagram& view : doc.diagrams) {
    if (view.has_dangling_connection(doc.model)) state.SkipWithError("verbinding zonder getoonde uiteinden");
  }
  state.counters["elements"] = static_cast<double>(doc.model.elements.size());
  state.counters["relationships"] = static_cast<double>(doc.model.relationships.size());
  state.counters["views"] = static_cast<double>(doc.diagrams.size());
  state.counters["folders"] = static_cast<double>(doc.folders.size());
}
BENCHMARK(BM_MakeReferenceModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first look at one element's relationships in a model of a grid of components (each joined
// to its right and lower neighbour), which makes which relationships each element is an end of.
// Each iteration looks at a model copied anew, untimed. Args: elements.
void BM_FirstRelationshipsOfAnElement(benchmark::State& state) {
  const Model model = bench::grid_landscape(static_cast<int>(state.range(0))).model;
  for (auto _ : state) {
    state.PauseTiming();
    Model copy = model;
    state.ResumeTiming();
    benchmark::DoNotOptimize(copy.relationships_of(copy.elements[copy.elements.size() / 2].id));
    state.PauseTiming();
    { Model gone = std::move(copy); }
    state.ResumeTiming();
  }
  state.counters["relationships"] = static_cast<double>(model.relationships.size());
}
BENCHMARK(BM_FirstRelationshipsOfAnElement)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
