// The frame loop on the reference model: offering the document to the undo history, and a
// whole frame with no input (headless), with the allocations it makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <cstdlib>
#include <new>
#include <string>

#include "canvas/layout.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "reference_model.hpp"
#include "shell/app.hpp"
#include "shell/undo_history.hpp"
#include "support/headless_ui.hpp"

// Every allocation of the benchmark program is counted while counting is switched on.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_allocated_bytes{0};

void* counted_allocation(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocated_bytes.fetch_add(size, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace korvane {
namespace {

const Document& reference_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

// The document offered again, as the countdown does after input that changed nothing.
void BM_UndoOfferUnchanged(benchmark::State& state) {
  const Document& doc = reference_document();
  UndoHistory history(document_to_json(doc));
  for (auto _ : state) {
    history.record(document_to_json(doc, history.current().size()));
  }
  state.counters["undo"] = static_cast<double>(history.undo_stack().size());
  state.counters["MB"] = static_cast<double>(history.current().size()) / 1e6;
}
BENCHMARK(BM_UndoOfferUnchanged)->Unit(benchmark::kMillisecond);

// Each offer differs from the current text (two documents in turn), so each is stored.
void BM_UndoOfferChanged(benchmark::State& state) {
  Document doc = reference_document();
  UndoHistory history(document_to_json(doc));
  std::size_t step = 0;
  for (auto _ : state) {
    doc.model.name = (++step % 2 == 0) ? "Referentie" : "Referentie gewijzigd";
    history.record(document_to_json(doc, history.current().size()));
  }
  state.counters["undo"] = static_cast<double>(history.undo_stack().size());
}
BENCHMARK(BM_UndoOfferChanged)->Unit(benchmark::kMillisecond);

// A whole frame without input: the panels, the dock, the canvas with the first view
// (200 nodes, 400 connections). The counters give the allocations of one frame.
void frame_idle(benchmark::State& state, const Document& document, const char* search = nullptr) {
  testing::HeadlessUi ui;
  AppState start;
  if (search != nullptr) {
    start.search.emplace();
    start.search->query = search;
  }
  start.document = document;
  start.history.reset(start.history.snapshot_of(start.document));
  start.saved_snapshot = start.history.current();
  start.open_views.assign(1, start.document.diagrams.front().id);
  App app(std::move(start));
  for (int i = 0; i < 5; ++i) ui.frame([&](UiFrame& f) { app.update(f); });

  // What the frames reach for writing, as the document's change logs report it.
  const Document& shown = app.state().document;
  ListCursor elements, relationships, nodes;
  (void)shown.model.elements.changes().read(elements);
  (void)shown.model.relationships.changes().read(relationships);
  (void)shown.diagrams.front().nodes.changes().read(nodes);
  g_allocations = 0;
  g_allocated_bytes = 0;
  g_counting = true;
  for (auto _ : state) {
    ui.frame([&](UiFrame& f) { app.update(f); });
  }
  g_counting = false;
  const double frames = static_cast<double>(state.iterations());
  const auto noted = [&](const ChangeLog& log, ListCursor& cursor) {
    const ListChanges changes = log.read(cursor);
    return changes.all ? -1.0 : static_cast<double>(changes.changes.size()) / frames;
  };
  state.counters["noted_elements/frame"] = noted(shown.model.elements.changes(), elements);
  state.counters["noted_relationships/frame"] = noted(shown.model.relationships.changes(), relationships);
  state.counters["noted_nodes/frame"] = noted(shown.diagrams.front().nodes.changes(), nodes);
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load()) / frames;
  state.counters["bytes/frame"] = static_cast<double>(g_allocated_bytes.load()) / frames;
}

void BM_FrameIdle(benchmark::State& state) {
  frame_idle(state, bench::reference_document(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FrameIdle)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// With a search open: the repository pane counts the elements that pass it and the canvas
// emphasises them, from matches made once, not in every frame.
void BM_FrameIdleSearching(benchmark::State& state) { frame_idle(state, reference_document(), "proces"); }
BENCHMARK(BM_FrameIdleSearching)->Unit(benchmark::kMillisecond);

// The same on a tenth of the model: equal allocations per frame show that none grows with it.
void BM_FrameIdleSmall(benchmark::State& state) {
  static const Document small = bench::make_reference_model(bench::scaled_reference_model(0.1));
  frame_idle(state, small);
}
BENCHMARK(BM_FrameIdleSmall)->Unit(benchmark::kMillisecond);

// One view of 10,000 nodes on a grid in each notation with a canvas: each nested in the next
// (a chain, as only a damaged file holds one), in a damaged file a cycle, or flat, as the file
// reader gives it. An ERD view holds tables only in databases, so its chain opens flat. An idle
// frame costs about what the flat view of the same nodes costs: nothing walks the chain once
// per node, and no container grows over the others.
enum class Nesting : std::uint8_t { Chain, Cycle, Flat };

struct ChainCase {
  Notation notation;
  ElementType kind;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
};

constexpr ChainCase kChainCases[] = {
    {Notation::ArchiMate, ElementType::BusinessActor, {}, {}},
    {Notation::Erd, ElementType::Artifact, {}, {}},
    {Notation::Bpmn, ElementType::Process, BpmnShape::SubProcess, {}},
    {Notation::Organigram, ElementType::BusinessActor, {}, {}},
    {Notation::Dmn, ElementType::Process, {}, DmnShape::Decision},
};

// The file text of such a view of `count` nodes.
std::string chain_file(const ChainCase& c, Nesting nesting, std::size_t count) {
  Document document = new_document();
  std::vector<RecordId> elements;
  for (std::size_t i = 0; i < count; ++i) {
    elements.push_back(add_element(document.model, c.kind, "E" + std::to_string(i)));
    if (c.kind == ElementType::Artifact) document.model.elements.back().columns.push_back(Column{"id", "INTEGER", true, true, false, {}});
  }
  Diagram& view = document.diagrams.front();
  view.notation = c.notation;
  for (std::size_t i = 0; i < count; ++i) {
    Node node;
    node.element = elements[i];
    const float x = static_cast<float>(i % 100) * 160.0f, y = static_cast<float>(i / 100) * 80.0f;
    node.rect = Rect{{x, y}, {x + 140.0f, y + 60.0f}};
    node.bpmn = c.bpmn;
    node.dmn = c.dmn;
    if (nesting == Nesting::Cycle || (nesting == Nesting::Chain && i + 1 < count)) node.parent = elements[(i + 1) % count];
    view.nodes.push_back(node);
  }
  return model_file_text(document);
}

// Opened as the program opens a file: read, repaired, its views settled.
std::optional<Document> opened_chain(benchmark::State& state, const std::string& text) {
  Result<Document> read = parse_model_file(text);
  if (!read) {
    state.SkipWithError(read.error().c_str());
    return std::nullopt;
  }
  settle_views_after_reading(*read);
  return std::move(*read);
}

constexpr std::size_t kChainNodes = 10'000;

// Args: the notation (kChainCases), the nesting.
void BM_FrameIdleNestedChainOrCycle(benchmark::State& state) {
  const ChainCase& c = kChainCases[state.range(0)];
  const std::optional<Document> document =
      opened_chain(state, chain_file(c, static_cast<Nesting>(state.range(1)), kChainNodes));
  if (!document) return;
  std::size_t deepest = 0;
  const Diagram& view = document->diagrams.front();
  for (const RecordId& id : view.paint_order()) deepest = std::max(deepest, view.nesting_depth(id));
  frame_idle(state, *document);
  state.counters["depth"] = static_cast<double>(deepest);
}
BENCHMARK(BM_FrameIdleNestedChainOrCycle)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 2}})
    ->Args({0, 1})
    ->ArgNames({"notation", "nesting"})
    ->Unit(benchmark::kMillisecond);

// An ERD view as the canvas makes one, opened from its file: 100 databases of 99 tables each
// (10,000 nodes, every table nested in its database through a Realization with its connection),
// fitted. An idle frame fits it again and finds nothing to change.
void BM_FrameIdleErdDatabases(benchmark::State& state) {
  Document document = new_document();
  Diagram& view = document.diagrams.front();
  view.notation = Notation::Erd;
  for (int db = 0; db < 100; ++db) {
    const RecordId database = add_element(document.model, ElementType::DataObject, "D" + std::to_string(db));
    const float left = static_cast<float>(db % 10) * 1500.0f, top = static_cast<float>(db / 10) * 2400.0f;
    view.nodes.push_back(Node{database, Rect{{left, top}, {left + 1400, top + 2300}}, {}, {}, {}, {}});
    for (int t = 0; t < 99; ++t) {
      const RecordId table = add_element(document.model, ElementType::Artifact, "T" + std::to_string(db * 100 + t));
      document.model.elements.back().columns.push_back(Column{"id", "INTEGER", true, true, false, {}});
      const RecordId realization = *add_relationship(document.model, RelationshipType::Realization, table, database);
      const float x = left + 20.0f + static_cast<float>(t % 9) * 150.0f;
      const float y = top + 40.0f + static_cast<float>(t / 9) * 200.0f;
      view.nodes.push_back(Node{table, Rect{{x, y}, {x + 140.0f, y + 51.0f}}, database, realization, {}, {}});
      view.ensure_connection(realization, Routing::Orthogonal);
    }
  }
  const std::optional<Document> opened = opened_chain(state, model_file_text(document));
  if (!opened) return;
  frame_idle(state, *opened);
}
BENCHMARK(BM_FrameIdleErdDatabases)->Unit(benchmark::kMillisecond);

// Opening a file of a 10,000-deep ERD chain: reading, the repair that takes it apart, and the
// settling of the views; and saving it again: the views settled and the file's text made.
void BM_ErdChainOpen(benchmark::State& state) {
  const std::string text = chain_file(kChainCases[1], Nesting::Chain, kChainNodes);
  for (auto _ : state) {
    std::optional<Document> document = opened_chain(state, text);
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_ErdChainOpen)->Unit(benchmark::kMillisecond);

void BM_ErdChainSave(benchmark::State& state) {
  const std::optional<Document> opened =
      opened_chain(state, chain_file(kChainCases[1], Nesting::Chain, kChainNodes));
  if (!opened) return;
  Document document = *opened;
  for (auto _ : state) {
    settle_views_before_saving(document);
    std::string text = model_file_text(document);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ErdChainSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
