// The repair pass, element removal and merging on the reference model, the folder repair on a
// long damaged chain, and the view membership queries.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/merge.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "persist/model_file.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

const Document& reference_document() {
  static const Document doc = bench::make_reference_model();
  return doc;
}

// Fills the model's id caches, as they are while the program runs.
void warm_caches(const Document& doc) {
  if (!doc.model.elements.empty()) (void)doc.model.element(doc.model.elements.back().id);
  if (!doc.model.relationships.empty()) (void)doc.model.relationship(doc.model.relationships.back().id);
}

// Relationships of one element to `count` others of the reference model (any kind the table
// allows, an Association when nothing else is), shown in every view that shows both ends.
RecordId add_hub(Document& doc, const char* name, int count, std::mt19937_64& rng,
                 const std::vector<RecordId>& also_to = {}) {
  Model& model = doc.model;
  const RecordId hub = add_element(model, ElementType::ApplicationComponent, name);
  std::vector<RecordId> ends = also_to;
  while (static_cast<int>(ends.size()) < count) ends.push_back(model.elements[rng() % (model.elements.size() - 1)].id);
  static constexpr RelationshipType kinds[] = {RelationshipType::Serving, RelationshipType::Flow,
                                               RelationshipType::Triggering, RelationshipType::association(false)};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const bool outgoing = i % 2 == 0;
    for (RelationshipType kind : kinds) {
      const auto r = outgoing ? add_relationship(model, kind, hub, ends[i]) : add_relationship(model, kind, ends[i], hub);
      if (r.ok()) break;
    }
  }
  return hub;
}

// Shows the element in every `step`-th view with its relationships drawn.
void show_in_views(Document& doc, const RecordId& element, std::size_t first, std::size_t step) {
  for (std::size_t v = first; v < doc.diagrams.size(); v += step) {
    Diagram& view = doc.diagrams[v];
    if (view.has_node(element)) continue;
    view.add_node(element, Point{0, 0});
    view.connect_relationships_of(doc.model, element, Routing::Straight);
  }
}

// Times `change` on a copy of `base` with warm caches, a fresh copy per iteration; counts the
// relationships the change removed.
template <class Change>
void time_on_copies(benchmark::State& state, const Document& base, Change change) {
  std::size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc = base;
    warm_caches(doc);
    state.ResumeTiming();
    change(doc);
    state.PauseTiming();
    removed = base.model.relationships.size() - doc.model.relationships.size();
    doc = Document{};
    state.ResumeTiming();
  }
  state.counters["relationships_removed"] = static_cast<double>(removed);
}

// The pass over a consistent document: every check made, nothing changed.
void BM_NormalizeNoop(benchmark::State& state) {
  Document doc = reference_document();
  warm_caches(doc);
  normalize_document(doc);
  if (!(doc == reference_document())) state.SkipWithError("het referentiemodel is niet consistent");
  for (auto _ : state) normalize_document(doc);
  state.counters["nodes"] = static_cast<double>(doc.diagrams.size() * doc.diagrams.front().nodes.size());
}
BENCHMARK(BM_NormalizeNoop)->Unit(benchmark::kMillisecond);

// What opening a sound file pays for the repair of its views: the check of each view's
// contents, one view after the other (opening spreads the views over the threads), on the
// reference model or ten times it as its line file gives it back, with the model's caches
// made and the views' own maps not.
void BM_ViewContentsCheck(benchmark::State& state) {
  const Document& reference = bench::reference_document(static_cast<int>(state.range(0)));
  const Result<Document> opened = parse_model_file(model_file_text(reference));
  if (!opened.ok()) {
    state.SkipWithError(opened.error().c_str());
    return;
  }
  Document doc = *opened;
  warm_caches(doc);
  std::size_t sound = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) doc.diagrams[v].node_index = IdIndex();
    state.ResumeTiming();
    sound = 0;
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) sound += view_contents_sound(doc, v) ? 1 : 0;
  }
  if (sound != doc.diagrams.size()) state.SkipWithError("een view van het referentiemodel is niet gaaf");
  std::size_t contents = 0;
  for (const Diagram& view : std::as_const(doc.diagrams)) contents += view.nodes.size() + view.connections.size();
  state.counters["nodes_and_connections"] = static_cast<double>(contents);
}
BENCHMARK(BM_ViewContentsCheck)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Ten ERD views of the same 2,000 tables in 100 databases (the tables listed first), each table
// drawn in its database; `backed`: through the Realization from the table to it, as the canvas
// nests it; otherwise as a damaged file holds them, by the parent alone, and only every other
// table with a Realization to its database in the model.
const Document& erd_views_document(bool backed) {
  static const auto make = [](bool through) {
    Document d = new_document();
    Model& model = d.model;
    std::vector<RecordId> databases, tables, realizations;
    for (int k = 0; k < 100; ++k) databases.push_back(add_element(model, ElementType::DataObject, "db"));
    for (int k = 0; k < 2000; ++k) {
      tables.push_back(add_element(model, ElementType::Artifact, "tabel"));
      const bool linked = through || k % 2 == 0;
      realizations.push_back(linked ? *add_relationship(model, RelationshipType::Realization, tables.back(),
                                                        databases[static_cast<std::size_t>(k) % 100])
                                    : RecordId{});
    }
    d.diagrams.clear();
    for (int v = 0; v < 10; ++v) {
      Diagram view("erd " + std::to_string(v));
      view.notation = Notation::Erd;
      for (std::size_t k = 0; k < tables.size(); ++k) {
        view.add_node(tables[k], Point{static_cast<float>(k % 100) * 200, static_cast<float>(k / 100) * 100});
        view.nodes.back().parent = databases[k % 100];
        if (through) view.nodes.back().nesting = realizations[k];
      }
      for (const RecordId& db : databases) view.add_node(db, Point{0, 0});
      d.diagrams.push_back(std::move(view));
    }
    return d;
  };
  static const Document nested = make(true);
  static const Document damaged = make(false);
  return backed ? nested : damaged;
}

// The pass over ERD views whose every table is held through its Realization: each nesting
// looked at, nothing changed.
void BM_NormalizeErdNoop(benchmark::State& state) {
  Document doc = erd_views_document(true);
  warm_caches(doc);
  normalize_document(doc);
  if (!(doc == erd_views_document(true))) state.SkipWithError("de ERD-views zijn niet consistent");
  for (auto _ : state) normalize_document(doc);
  state.counters["nodes"] = static_cast<double>(doc.diagrams.size() * doc.diagrams.front().nodes.size());
}
BENCHMARK(BM_NormalizeErdNoop)->Unit(benchmark::kMillisecond);

// The same views from a damaged file: half the tables take the Realization the model holds,
// the other half come out of their databases and are listed after them.
void BM_NormalizeErdUnbacked(benchmark::State& state) {
  const Document& base = erd_views_document(false);
  time_on_copies(state, base, [](Document& doc) { normalize_document(doc); });
}
BENCHMARK(BM_NormalizeErdUnbacked)->Unit(benchmark::kMillisecond)->Iterations(20);

const Document& hub_document() {
  static const Document doc = [] {
    Document d = reference_document();
    std::mt19937_64 rng(5);
    const RecordId hub = add_hub(d, "Hub", 1000, rng);
    show_in_views(d, hub, 0, 5);
    return d;
  }();
  return doc;
}

// Removing an element with 1,000 relationships, shown in ten views, and repairing.
void BM_RemoveHubElement(benchmark::State& state) {
  const Document& base = hub_document();
  const RecordId hub = base.model.elements.back().id;
  time_on_copies(state, base, [&](Document& doc) { remove_element(doc, hub); });
}
BENCHMARK(BM_RemoveHubElement)->Unit(benchmark::kMillisecond)->Iterations(20);

const Document& two_hubs_document() {
  static const Document doc = [] {
    Document d = reference_document();
    std::mt19937_64 rng(6);
    const RecordId a = add_hub(d, "A", 1000, rng);
    // B shares 300 ends with A, so 300 of its relationships (those of the same kind and
    // direction) become duplicates; one relationship joins the two.
    std::vector<RecordId> shared;
    for (const Relationship& r : d.model.relationships) {
      if (r.source == a && shared.size() < 300) shared.push_back(r.target);
    }
    const RecordId b = add_hub(d, "B", 1000, rng, shared);
    (void)add_relationship(d.model, RelationshipType::Serving, a, b);
    show_in_views(d, a, 0, 4);
    show_in_views(d, b, 0, 3);
    return d;
  }();
  return doc;
}

// Merging two elements with 1,000 relationships each, shown in views together and apart.
void BM_MergeHubs(benchmark::State& state) {
  const Document& base = two_hubs_document();
  const std::size_t n = base.model.elements.size();
  const RecordId a = base.model.elements[n - 2].id;
  const RecordId b = base.model.elements[n - 1].id;
  time_on_copies(state, base, [&](Document& doc) { merge_elements(doc, a, b); });
}
BENCHMARK(BM_MergeHubs)->Unit(benchmark::kMillisecond)->Iterations(20);

// A damaged file: 100,000 folders, each below the one before it and the first below the last,
// listed from the middle of the chain; the repair pass breaks the cycle.
void BM_FolderChainRepair(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<Folder> chain(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = (k + n / 2) % n;
    chain[k].id = RecordId::from_words(7, at);
    chain[k].name = "map";
    chain[k].parent = RecordId::from_words(7, (at + n - 1) % n);
  }
  Document doc = new_document();
  doc.diagrams.front().folder = chain[n / 3].id;
  for (auto _ : state) {
    state.PauseTiming();
    doc.folders = chain;
    state.ResumeTiming();
    normalize_document(doc);
  }
  if (doc.folders.front().parent) state.SkipWithError("de kring is niet verbroken");
}
BENCHMARK(BM_FolderChainRepair)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Elements that no view shows, with one set of shown elements for all views.
void BM_ElementsInNoView(benchmark::State& state) {
  const Document& doc = reference_document();
  std::size_t found = 0;
  for (auto _ : state) found = elements_in_no_view(doc).size();
  state.counters["elements_in_no_view"] = static_cast<double>(found);
}
BENCHMARK(BM_ElementsInNoView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
