// The routes of every connection of a large view, as each frame makes them for painting and
// hit testing: 2,000 nodes joined to their right and lower neighbours (4,000 routes, a third
// orthogonal, every seventh manual with a bendpoint), their ends put on the nodes' outlines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid_view.hpp"
#include "model/document.hpp"
#include "paint/geometry.hpp"

namespace korvane {
namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 nodes
constexpr float kPitchX = 160.0f;
constexpr float kPitchY = 110.0f;

using bench::grid_id;

struct Look {
  ElementType kind;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
  float w, h;
};

// A grid of nodes that take the looks in turn, each joined to its right and lower neighbour.
Document routed_view(Notation notation, const std::vector<Look>& looks) {
  Document doc;
  doc.model.name = "Routes";
  Diagram view("Routes");
  view.notation = notation;
  const int n = kColumns * kRows;
  for (int i = 0; i < n; ++i) {
    const Look& look = looks[static_cast<std::size_t>(i) % looks.size()];
    Element e;
    e.id = grid_id(1, static_cast<std::uint64_t>(i));
    e.kind = look.kind;
    e.name = "Knoop " + std::to_string(i);
    doc.model.elements.push_back(std::move(e));
    const float x = static_cast<float>(i % kColumns) * kPitchX, y = static_cast<float>(i / kColumns) * kPitchY;
    view.nodes.push_back(Node{doc.model.elements.back().id, {{x, y}, {x + look.w, y + look.h}}, std::nullopt,
                              std::nullopt, look.bpmn, look.dmn});
  }
  bench::join_grid_neighbours(doc, view, kColumns, kRows, [](std::uint64_t) { return RelationshipType::Triggering; });
  doc.diagrams.push_back(std::move(view));
  return doc;
}

void route_all(benchmark::State& state, const Document& doc) {
  const Diagram& view = doc.diagrams.front();
  for (auto _ : state) {
    for (const Connection& c : view.connections) benchmark::DoNotOptimize(connection_route_points(doc, view, c.relationship));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(view.connections.size()));
}

// A BPMN view of tasks, events, gateways, data objects and data stores.
void BM_ConnectionRoutesBpmn(benchmark::State& state) {
  const Document doc = routed_view(Notation::Bpmn, {{ElementType::Process, BpmnShape::Task, {}, 120, 70},
                                                    {ElementType::Event, BpmnShape::StartEvent, {}, 40, 40},
                                                    {ElementType::Junction, BpmnShape::ExclusiveGateway, {}, 50, 50},
                                                    {ElementType::Process, BpmnShape::UserTask, {}, 120, 70},
                                                    {ElementType::BusinessObject, BpmnShape::DataObject, {}, 40, 52},
                                                    {ElementType::DataObject, BpmnShape::DataStore, {}, 54, 50},
                                                    {ElementType::Event, BpmnShape::EndEvent, {}, 40, 40}});
  route_all(state, doc);
}
BENCHMARK(BM_ConnectionRoutesBpmn)->Unit(benchmark::kMillisecond);

// Every node of one look: 0 ArchiMate box, 1 task, 2 gateway, 3 data store, 4 DMN knowledge
// source.
void BM_ConnectionRoutesShape(benchmark::State& state) {
  static const std::vector<std::pair<Notation, Look>> shapes{
      {Notation::ArchiMate, {ElementType::Node, {}, {}, 120, 55}},
      {Notation::Bpmn, {ElementType::Process, BpmnShape::Task, {}, 120, 70}},
      {Notation::Bpmn, {ElementType::Junction, BpmnShape::ExclusiveGateway, {}, 50, 50}},
      {Notation::Bpmn, {ElementType::DataObject, BpmnShape::DataStore, {}, 54, 50}},
      {Notation::Dmn, {ElementType::Requirement, {}, DmnShape::KnowledgeSource, 130, 64}}};
  const auto& [notation, look] = shapes[static_cast<std::size_t>(state.range(0))];
  route_all(state, routed_view(notation, {look}));
}
BENCHMARK(BM_ConnectionRoutesShape)->DenseRange(0, 4)->ArgName("shape")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
