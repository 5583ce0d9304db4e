// The RACI matrix read in one pass over the reference model's relationships, and the
// organigram tree layout of a large view.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "model/model_ops.hpp"
#include "model/ordering.hpp"
#include "notations/org_tree.hpp"
#include "notations/raci_model.hpp"
#include "reference_model.hpp"

namespace korvane {
namespace {

// The reference model (50,000 relationships) whose last relationships are replaced by RACI
// letters and Assignments inside an n x n matrix of its activities and actors or roles.
struct RaciFixture {
  Document document;
  std::vector<RecordId> rows;
  std::vector<RecordId> columns;
};

RaciFixture make_raci_fixture(std::size_t n) {
  RaciFixture f{bench::make_reference_model(), {}, {}};
  Model& model = f.document.model;
  f.rows = raci_activity_elements(model);
  f.columns = raci_party_elements(model);
  f.rows.resize(std::min(n, f.rows.size()));
  f.columns.resize(std::min(n, f.columns.size()));
  std::mt19937_64 rng(15);
  const std::size_t lettered = std::min(model.relationships.size(), f.rows.size() * f.columns.size() / 3);
  for (std::size_t k = model.relationships.size() - lettered; k < model.relationships.size(); ++k) {
    Relationship& r = model.relationships[k];
    r.source = f.columns[rng() % f.columns.size()];
    r.target = f.rows[rng() % f.rows.size()];
    const unsigned pick = static_cast<unsigned>(rng() % 5);
    r.kind = pick == 4 ? RelationshipType(RelationshipType::Assignment) : RelationshipType::association(true);
    if (pick < 4) r.raci = static_cast<Raci>(pick);
  }
  model.relationship_index = IdIndex();
  (void)model.relationship(model.relationships.back().id);
  return f;
}

// What a RACI grid does each frame: every cell and the problems of every row.
void BM_RaciCells(benchmark::State& state) {
  const RaciFixture f = make_raci_fixture(static_cast<std::size_t>(state.range(0)));
  RaciCellTable table;
  for (auto _ : state) {
    table.rebuild(f.document.model, f.rows, f.columns);
    std::size_t filled = 0;
    for (std::size_t i = 0; i < table.row_count(); ++i) {
      for (std::size_t j = 0; j < table.column_count(); ++j) {
        filled += table.cell(i, j).kind == RaciCell::Kind::Empty ? 0 : 1;
      }
      benchmark::DoNotOptimize(table.row_problems(i));
    }
    benchmark::DoNotOptimize(filled);
  }
  state.counters["relationships"] = static_cast<double>(f.document.model.relationships.size());
  state.counters["cells"] = static_cast<double>(f.rows.size() * f.columns.size());
}
BENCHMARK(BM_RaciCells)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RaciCsv(benchmark::State& state) {
  const RaciFixture f = make_raci_fixture(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(raci_csv(f.document.model, f.rows, f.columns));
}
BENCHMARK(BM_RaciCsv)->Arg(200)->Unit(benchmark::kMillisecond);

// How the units of a generated organigram hang and lie.
enum class OrgShape {
  // A third departments, each under an earlier one at random, the rest functions under a
  // department at random; nodes scattered.
  Scattered,
  // The same tree with every node on one spot, as a damaged or generated file may hold it.
  OneSpot,
  // Every department under the one before it, each with two functions.
  Chain,
  // Every unit under the first department.
  Fan,
  // Scattered, and every tenth unit drawn under a second department too.
  TwoParents,
};

// An organigram view of `units` units of that shape, all drawn.
Document make_organigram(int units, OrgShape shape = OrgShape::Scattered) {
  Document d;
  Diagram view("Organigram");
  view.notation = Notation::Organigram;
  std::mt19937_64 rng(2026);
  std::vector<RecordId> departments;
  for (int i = 0; i < units; ++i) {
    const bool department = shape == OrgShape::Fan ? i % 3 != 2 : i == 0 || i % 3 == 0;
    const RecordId e = add_element(d.model, department ? ElementType::BusinessActor : ElementType::Role, "eenheid");
    Point centre{static_cast<float>(rng() % 20000), static_cast<float>(rng() % 20000)};
    if (shape == OrgShape::OneSpot) centre = {500, 500};
    view.add_node(e, centre);
    if (!departments.empty()) {
      RecordId parent = departments[rng() % departments.size()];
      if (shape == OrgShape::Chain) parent = departments.back();
      if (shape == OrgShape::Fan) parent = departments.front();
      const Result<RecordId> link = add_relationship(
          d.model, department ? RelationshipType::Composition : RelationshipType::Assignment, parent, e);
      if (link.ok()) view.ensure_connection(*link, Routing::Straight);
      const RecordId other = departments[rng() % departments.size()];
      if (shape == OrgShape::TwoParents && i % 10 == 0 && other != parent) {
        const Result<RecordId> second = add_relationship(
            d.model, department ? RelationshipType::Composition : RelationshipType::Assignment, other, e);
        if (second.ok()) view.ensure_connection(*second, Routing::Straight);
      }
    }
    if (department) departments.push_back(e);
  }
  d.diagrams.push_back(std::move(view));
  return d;
}

// Arranging a laid-out organigram again (args: units, OrgShape), as "Ordenen" and every change of
// the tree do. `moved`: the nodes that a second arrangement of the first one's result moves.
void BM_ArrangeOrgTree(benchmark::State& state) {
  Document d = make_organigram(static_cast<int>(state.range(0)), static_cast<OrgShape>(state.range(1)));
  arrange_org_tree(d.model, d.diagrams[0]);
  const Diagram arranged = d.diagrams[0];
  for (auto _ : state) {
    arrange_org_tree(d.model, d.diagrams[0]);
    benchmark::DoNotOptimize(d.diagrams[0].nodes.data());
  }
  Diagram again = arranged;
  arrange_org_tree(d.model, again);
  std::size_t moved = 0;
  for (std::size_t i = 0; i < again.nodes.size(); ++i) {
    moved += std::as_const(again.nodes)[i].rect != std::as_const(arranged.nodes)[i].rect ? 1 : 0;
  }
  state.counters["units"] = static_cast<double>(d.diagrams[0].nodes.size());
  state.counters["moved"] = static_cast<double>(moved);
}
BENCHMARK(BM_ArrangeOrgTree)
    ->Args({2'000, static_cast<int>(OrgShape::Scattered)})
    ->Args({20'000, static_cast<int>(OrgShape::Scattered)})
    ->Args({20'000, static_cast<int>(OrgShape::OneSpot)})
    ->Args({20'000, static_cast<int>(OrgShape::Chain)})
    ->Args({20'000, static_cast<int>(OrgShape::Fan)})
    ->Args({20'000, static_cast<int>(OrgShape::TwoParents)})
    ->Unit(benchmark::kMillisecond);

// The first arrangement of an organigram whose nodes all lie on one spot.
void BM_ArrangeOrgTreeFirst(benchmark::State& state) {
  const Document start = make_organigram(static_cast<int>(state.range(0)), OrgShape::OneSpot);
  for (auto _ : state) {
    state.PauseTiming();
    Document d = start;
    state.ResumeTiming();
    arrange_org_tree(d.model, d.diagrams[0]);
    benchmark::DoNotOptimize(d.diagrams[0].nodes.data());
  }
}
BENCHMARK(BM_ArrangeOrgTreeFirst)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
