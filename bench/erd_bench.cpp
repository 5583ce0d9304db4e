// The ERD operations the canvas and the exports run on a large ERD view in the reference
// model: fitting 500 table boxes in an idle frame, and the SQL text of the whole view; and the
// fit on views of thousands of databases apart, on one spot and overlapping.
#include <benchmark/benchmark.h>

#include <string>

#include "crowded_views.hpp"
#include "model/model_ops.hpp"
#include "notations/erd_edit.hpp"
#include "notations/erd_sql.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

constexpr int kDatabases = 10;
constexpr int kTablesPerDatabase = 50;

// The reference model with one more view: 10 databases of 50 tables each (6 columns, a key,
// a foreign key to the table before it), every table nested in its database's box, fitted.
const Document& erd_document() {
  static const Document doc = [] {
    Document d = bench::make_reference_model();
    Diagram view("ERD");
    view.notation = Notation::Erd;
    for (int db = 0; db < kDatabases; ++db) {
      const RecordId database = add_element(d.model, ElementType::DataObject, "database " + std::to_string(db));
      const float left = static_cast<float>(db) * 1000.0f;
      view.nodes.push_back(Node{database, Rect{{left, 0}, {left + 900, 6000}}, {}, {}, {}, {}});
      RecordId previous;
      for (int t = 0; t < kTablesPerDatabase; ++t) {
        const RecordId table = add_element(d.model, ElementType::Artifact, "tabel_" + std::to_string(db * 100 + t));
        Element& e = *d.model.element_mut(table);
        e.columns.push_back(default_key_column());
        for (int c = 0; c < 4; ++c) e.columns.push_back(Column{"kolom" + std::to_string(c), "VARCHAR(100)", false, c == 0, false, {}});
        if (t > 0) e.columns.push_back(Column{"vorige_id", "INTEGER", false, false, false, previous});
        const RecordId realization = *add_relationship(d.model, RelationshipType::Realization, table, database);
        const float top = 40.0f + static_cast<float>(t) * 110.0f;
        view.nodes.push_back(Node{table, Rect{{left + 20, top}, {left + 220, top + 51}}, database, realization, {}, {}});
        view.ensure_connection(realization, Routing::Orthogonal);
        previous = table;
      }
    }
    fit_erd_nodes(d.model, view);
    d.diagrams.push_back(std::move(view));
    return d;
  }();
  return doc;
}

void BM_FitErdNodes(benchmark::State& state) {
  Document doc = erd_document();
  Diagram& view = doc.diagrams.back();
  (void)doc.model.element(doc.model.elements.back().id);
  for (auto _ : state) {
    const bool changed = fit_erd_nodes(doc.model, view);
    benchmark::DoNotOptimize(changed);
  }
  state.counters["tables"] = kDatabases * kTablesPerDatabase;
}
BENCHMARK(BM_FitErdNodes)->Unit(benchmark::kMicrosecond);

// The fit in an idle frame on a view of databases of three tables each (bench::CrowdedView and
// the number of databases), fitted: it changes nothing, overlapping or not.
void BM_FitErdCrowded(benchmark::State& state) {
  const auto arrangement = static_cast<bench::CrowdedView>(state.range(0));
  state.SetLabel(std::string(bench::crowded_view_name(arrangement)));
  Document doc = bench::crowded_view(arrangement, static_cast<int>(state.range(1)));
  Diagram& view = doc.diagrams.front();
  fit_erd_nodes(doc.model, view);
  for (auto _ : state) {
    if (fit_erd_nodes(doc.model, view)) {
      state.SkipWithError("a second fit changed the view");
      break;
    }
  }
  state.counters["nodes"] = static_cast<double>(view.nodes.size());
}
BENCHMARK(BM_FitErdCrowded)
    ->ArgsProduct({{static_cast<std::int64_t>(bench::CrowdedView::DatabasesApart),
                    static_cast<std::int64_t>(bench::CrowdedView::DatabasesStacked),
                    static_cast<std::int64_t>(bench::CrowdedView::DatabasesTiled)},
                   {1'000, 5'000}})
    ->Unit(benchmark::kMillisecond);

void BM_ViewSql(benchmark::State& state) {
  const Document& doc = erd_document();
  (void)doc.model.element(doc.model.elements.back().id);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = view_sql(doc, doc.diagrams.back());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewSql)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
