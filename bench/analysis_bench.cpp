// The analyses on the reference model: the impact window of a hub element at depth 5, model
// validation and its window, and a frame of the search bar with a query.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "analysis/analysis_cache.hpp"
#include "analysis/validation.hpp"
#include "model/model_ops.hpp"
#include "persist/whole_document.hpp"
#include "reference_model.hpp"
#include "running_app.hpp"
#include "shell/app.hpp"
#include "shell/search_index.hpp"

namespace korvane {
namespace {

const Document& reference(int elements = 10'000) { return bench::reference_document(elements); }

// Of the twenty elements with the most relationships, the one whose impact at depth 5 lists the
// most rows: the heaviest window a user would open.
RecordId hub_of(const Model& model) {
  std::unordered_map<RecordId, int, RecordIdHash> counts;
  for (const Relationship& r : model.relationships) {
    ++counts[r.source];
    ++counts[r.target];
  }
  std::vector<std::pair<int, RecordId>> ranked;
  for (const auto& [id, count] : counts) ranked.emplace_back(count, id);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  ranked.resize(std::min<std::size_t>(ranked.size(), 20));
  ImpactOptions options = default_impact_options();
  options.max_depth = 5;
  const DependencyIndex index(model);
  RecordId best;
  std::size_t most = 0;
  for (const auto& [count, id] : ranked) {
    const ImpactSections sections = impact_sections(index, model, id, options, std::nullopt);
    const std::size_t rows = sections[0].rows.size() + sections[1].rows.size();
    if (rows >= most) {
      most = rows;
      best = id;
    }
  }
  return best;
}

ImpactDialogState hub_at_depth_5(const Model& model) {
  ImpactDialogState dialog{default_impact_options(), hub_of(model), std::nullopt};
  dialog.options.max_depth = 5;
  return dialog;
}

using bench::RunningApp;

void count_rows(benchmark::State& state, const AppState& app) {
  const ImpactContent& content = const_cast<AppState&>(app).analysis.impact(app.document.model, *app.impact);
  state.counters["downstream"] = static_cast<double>(content.sections[0].rows.size());
  state.counters["upstream"] = static_cast<double>(content.sections[1].rows.size());
}

// A frame of the whole program with the impact window of the hub open at depth 5, inherited
// criticalities shown: nothing changed since the last frame, so nothing is traced.
void BM_ImpactWindowFrame(benchmark::State& state) {
  RunningApp running(reference());
  running.app->state().impact = hub_at_depth_5(running.app->state().document.model);
  for (int i = 0; i < 5; ++i) running.frame();
  const std::size_t built = running.app->state().analysis.builds().impact;
  for (auto _ : state) running.frame();
  count_rows(state, running.app->state());
  state.counters["retraced"] = static_cast<double>(running.app->state().analysis.builds().impact - built);
}
BENCHMARK(BM_ImpactWindowFrame)->Unit(benchmark::kMillisecond);

// Changes as a user makes them, one per frame, in turn: an element of the trace renamed, its
// criticality changed, a relationship from the analysed element drawn and removed again.
class TraceEdits {
 public:
  TraceEdits(const Model& model, const RecordId& hub) : hub_(hub) {
    const DependencyIndex index(model);
    for (const ImpactRow& row : index.trace(hub, ImpactDirection::Downstream, default_impact_options())) {
      reached_.push_back(row.element);
    }
  }
  void next(Model& model) {
    const RecordId& element = reached_[step_ % reached_.size()];
    switch (step_++ % 4) {
      case 0: model.element_mut(element)->name += "'"; break;
      case 1: {
        Element& e = *model.element_mut(element);
        e.criticality = e.criticality == Criticality::High ? Criticality::Limited : Criticality::High;
        break;
      }
      case 2: {
        const Result<RecordId> made = add_relationship(model, RelationshipType::Association, hub_, element);
        added_ = made ? *made : RecordId{};
        break;
      }
      default: remove_relationship(model, added_); break;
    }
  }

 private:
  RecordId hub_;
  std::vector<RecordId> reached_;
  RecordId added_;
  std::size_t step_ = 0;
};

// The same frame after the document changed, for each change of TraceEdits in turn: the index,
// the traces, the summaries and the inherited criticalities follow the change.
void BM_ImpactWindowFrameAfterChange(benchmark::State& state) {
  RunningApp running(reference(static_cast<int>(state.range(0))));
  AppState& app = running.app->state();
  app.impact = hub_at_depth_5(app.document.model);
  TraceEdits edits(app.document.model, app.impact->element);
  for (int i = 0; i < 5; ++i) running.frame();
  const AnalysisCache::Builds before = app.analysis.builds();
  for (auto _ : state) {
    edits.next(app.document.model);
    running.frame();
  }
  count_rows(state, app);
  const double frames = static_cast<double>(state.iterations());
  state.counters["retraced/frame"] = static_cast<double>(app.analysis.builds().impact - before.impact) / frames;
  state.counters["index/frame"] = static_cast<double>(app.analysis.builds().dependencies - before.dependencies) / frames;
}
BENCHMARK(BM_ImpactWindowFrameAfterChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The parts of a change: the dependency index alone, and the content of the window on it.
void BM_DependencyIndex(benchmark::State& state) {
  const Model& model = reference().model;
  for (auto _ : state) benchmark::DoNotOptimize(DependencyIndex(model));
}
BENCHMARK(BM_DependencyIndex)->Unit(benchmark::kMillisecond);

void BM_ImpactContentOnIndex(benchmark::State& state) {
  const Model& model = reference().model;
  const ImpactDialogState dialog = hub_at_depth_5(model);
  const DependencyIndex index(model);
  for (auto _ : state) {
    const ImpactSections sections = impact_sections(index, model, dialog.element, dialog.options, std::nullopt);
    for (const ImpactSection& section : sections) benchmark::DoNotOptimize(summarize_section(model, section.rows));
    const InheritedCriticalities inherited(index, model, dialog.options);
    benchmark::DoNotOptimize(inherited.criticality(model, dialog.element));
  }
}
BENCHMARK(BM_ImpactContentOnIndex)->Unit(benchmark::kMillisecond);

void BM_ValidateModel(benchmark::State& state) {
  const Document& document = reference();
  std::size_t findings = 0;
  for (auto _ : state) findings = validate_model(document).size();
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ValidateModel)->Unit(benchmark::kMillisecond);

// A frame with "Modelvalidatie" open and nothing changed: the findings are not made again.
void BM_ValidationWindowFrame(benchmark::State& state) {
  RunningApp running(reference());
  running.app->state().validation_open = true;
  running.app->state().validation_filter.tips = true;
  for (int i = 0; i < 5; ++i) running.frame();
  const std::size_t built = running.app->state().analysis.builds().findings;
  for (auto _ : state) running.frame();
  state.counters["revalidated"] = static_cast<double>(running.app->state().analysis.builds().findings - built);
}
BENCHMARK(BM_ValidationWindowFrame)->Unit(benchmark::kMillisecond);

// A frame with "Modelvalidatie" open, tips listed, after a change: in turn an element renamed,
// a relationship drawn and removed again, a node added to and removed from the current view.
void BM_ValidationWindowFrameAfterChange(benchmark::State& state) {
  RunningApp running(reference(static_cast<int>(state.range(0))));
  AppState& app = running.app->state();
  app.validation_open = true;
  app.validation_filter.tips = true;
  for (int i = 0; i < 5; ++i) running.frame();
  Model& model = app.document.model;
  std::size_t step = 0;
  RecordId added;
  for (auto _ : state) {
    const std::size_t at = (step * 7919) % model.elements.size();
    const RecordId element = std::as_const(model).elements[at].id;
    const RecordId other = std::as_const(model).elements[(at + 1) % model.elements.size()].id;
    Diagram& view = app.document.diagrams.front();
    switch (step++ % 5) {
      case 0: model.elements[at].name += "'"; break;
      case 1: {
        const Result<RecordId> made = add_relationship(model, RelationshipType::Association, element, other);
        added = made ? *made : RecordId{};
        break;
      }
      case 2: remove_relationship(model, added); break;
      case 3: if (!view.has_node(element)) view.add_node(element, Point{0.0f, 0.0f}); break;
      default: view.remove_node(element); break;
    }
    running.frame();
  }
  state.counters["findings"] = static_cast<double>(app.analysis.findings(app.document).size());
}
BENCHMARK(BM_ValidationWindowFrameAfterChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A frame with the search and replace bars open on a query: the hits of the view, the count of
// the model and the repository's filter, from matches made when the query changed.
void BM_SearchFrame(benchmark::State& state) {
  RunningApp running(reference());
  AppState& app = running.app->state();
  app.search.emplace();
  app.search->query = "proces";
  app.search->replace.emplace("taak");
  for (int i = 0; i < 5; ++i) running.frame();
  for (auto _ : state) running.frame();
  state.counters["matches"] = static_cast<double>(app.search_matches.of(app.document.model, *app.search).size());
}
BENCHMARK(BM_SearchFrame)->Unit(benchmark::kMillisecond);

// A frame in which the query changed (a keystroke): every element matched anew, 1 KB of
// documentation each.
// The search's tokens are made at its first query (BM_SearchFirstQuery); the warm-up frames
// search once.
void BM_SearchFrameNewQuery(benchmark::State& state) {
  RunningApp running(reference(static_cast<int>(state.range(0))));
  AppState& app = running.app->state();
  app.search.emplace();
  app.search->query = "klant";
  for (int i = 0; i < 5; ++i) running.frame();
  bool flip = false;
  for (auto _ : state) {
    app.search->query = (flip = !flip) ? "proces" : "process";
    running.frame();
  }
}
BENCHMARK(BM_SearchFrameNewQuery)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first query of a search on the document: every element's text taken apart into tokens.
void BM_SearchFirstQuery(benchmark::State& state) {
  const Model& model = reference(static_cast<int>(state.range(0))).model;
  const std::vector<std::string> words = search_pieces("proces");
  for (auto _ : state) {
    SearchIndex index;
    benchmark::DoNotOptimize(index.matches(model, ElementFilter::all(), words).size());
  }
}
BENCHMARK(BM_SearchFirstQuery)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
