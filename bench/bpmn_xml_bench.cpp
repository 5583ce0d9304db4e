// BPMN 2.0 XML export of a large BPMN view: 2,000 nodes (pools with lanes and child lanes,
// sub-processes nested three deep, tasks, events, gateways, data, messages and groups) and
// 3,000 flows (sequence flows, message flows, data associations and associations).
#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exchange/bpmn_xml.hpp"

namespace korvane {
namespace {

// Builds the document that the export benchmark writes: one view whose nodes and connections are
// drawn from a generator with a fixed seed, so runs of the same build measure the same input.
// Pools and lanes come first, because later nodes pick their parent from them; connections come
// last, because they pick their ends among the finished nodes. Nodes are passed around as indexes
// into view.nodes, which stay valid while that vector grows.
Document large_bpmn_view() {
  std::mt19937_64 rng(25);
  // n must not be zero. Each call advances the shared generator, so adding, removing or moving a
  // call changes the choices after it.
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  Document doc;
  Diagram view;
  view.id = RecordId::from_words(0x25, 0);
  view.name = "Groot BPMN-proces";
  view.notation = Notation::Bpmn;
  // Adds an element and its node together, which keeps both at the same index, and returns that
  // index. The ampersand in the name gives the export a character that XML must escape.
  auto add = [&](ElementType type, std::optional<BpmnShape> shape, std::optional<std::size_t> parent) {
    Element e;
    e.id = RecordId::from_words(0x2501, doc.model.elements.size());
    e.kind = type;
    e.name = "Stap " + std::to_string(doc.model.elements.size()) + " & co";
    Node n;
    n.element = e.id;
    const float x = static_cast<float>(below(8000)), y = static_cast<float>(below(6000));
    // Every node, pools included, measures 139.8 by 60 at a random spot, so nesting rests on the
    // parent field and not on one rectangle enclosing another.
    n.rect = Rect{{x + 0.4f, y + 0.5f}, {x + 140.2f, y + 60.5f}};
    n.bpmn = shape;
    if (parent) n.parent = view.nodes[*parent].element;
    doc.model.elements.push_back(std::move(e));
    view.nodes.push_back(std::move(n));
    return view.nodes.size() - 1;
  };
  std::vector<std::size_t> containers, flow_nodes, data;
  for (int p = 0; p < 10; ++p) {
    const std::size_t pool = add(ElementType::BusinessActor, BpmnShape::Pool, std::nullopt);
    containers.push_back(pool);
    for (int l = 0; l < 3; ++l) {
      const std::size_t lane = add(ElementType::Role, BpmnShape::Lane, pool);
      containers.push_back(lane);
      containers.push_back(add(ElementType::Role, BpmnShape::Lane, lane));
    }
  }
  constexpr BpmnShape kFlowShapes[] = {BpmnShape::Task,       BpmnShape::UserTask,        BpmnShape::ServiceTask,
                                       BpmnShape::StartEvent, BpmnShape::IntermediateEvent, BpmnShape::EndEvent,
                                       BpmnShape::ExclusiveGateway, BpmnShape::ParallelGateway};
  while (view.nodes.size() < 2000) {
    const std::size_t parent = containers[below(containers.size())];
    const std::size_t kind = below(20);
    // This branch adds three nodes at once; stopping it at 1900 keeps the total at exactly 2000.
    // From then on a draw of 0 falls through to the data object branch.
    if (kind == 0 && view.nodes.size() < 1900) {
      std::size_t sub = add(ElementType::Process, BpmnShape::SubProcess, parent);
      flow_nodes.push_back(sub);
      for (int d = 0; d < 2; ++d) {
        sub = add(ElementType::Process, BpmnShape::SubProcess, sub);
        flow_nodes.push_back(sub);
      }
      // Only the innermost of the three takes further nodes, which can include another chain of
      // three.
      containers.push_back(sub);
    } else if (kind < 3) {
      data.push_back(add(ElementType::BusinessObject, BpmnShape::DataObject, below(3) == 0 ? std::nullopt : std::optional(parent)));
    } else if (kind == 3) {
      data.push_back(add(ElementType::DataObject, std::nullopt, std::nullopt));
    } else if (kind == 4) {
      add(ElementType::Grouping, std::nullopt, parent);
    } else {
      const BpmnShape shape = kFlowShapes[below(std::size(kFlowShapes))];
      // Relies on the enumerators running from tasks through events to gateways, hence the highest
      // range is tested first: EndEvent lies below ExclusiveGateway but not below StartEvent, so
      // it becomes an Event.
      const ElementType type = shape >= BpmnShape::ExclusiveGateway ? ElementType::Junction
                               : shape >= BpmnShape::StartEvent     ? ElementType::Event
                                                                    : ElementType::Process;
      flow_nodes.push_back(add(type, shape, parent));
    }
  }
  auto relate = [&](RelationshipType kind, std::size_t s, std::size_t t) {
    Relationship r;
    r.id = RecordId::from_words(0x2502, doc.model.relationships.size());
    r.kind = kind;
    r.source = view.nodes[s].element;
    r.target = view.nodes[t].element;
    r.name = below(2) == 0 ? "" : "stroom";
    Connection c;
    c.relationship = r.id;
    c.routing = static_cast<Routing>(below(kRoutingCount));
    if (c.routing == Routing::Manual) c.bendpoints = {{10.5f, 20.5f}, {300.0f, 20.5f}};
    doc.model.relationships.push_back(std::move(r));
    view.connections.push_back(std::move(c));
  };
  while (view.connections.size() < 3000) {
    const std::size_t kind = below(10);
    const std::size_t s = flow_nodes[below(flow_nodes.size())];
    // Out of ten draws, 0 to 5 give triggering, 6 flow, 7 and 8 access, and 9 an association to
    // any node, groupings included. Source and target may coincide.
    if (kind < 6) {
      relate(RelationshipType::Triggering, s, flow_nodes[below(flow_nodes.size())]);
    } else if (kind == 6) {
      relate(RelationshipType::Flow, s, flow_nodes[below(flow_nodes.size())]);
    } else if (kind < 9) {
      relate(RelationshipType::access(static_cast<AccessKind>(below(kAccessKindCount))), s, data[below(data.size())]);
    } else {
      relate(RelationshipType::association(false), s, below(view.nodes.size()));
    }
  }
  for (int k = 0; k < 20; ++k) view.notes.push_back(Note{Rect{{0, 0}, {100, 40}}, "Notitie"});
  // The lambdas above refer to view, so nothing may be added through them after this move.
  doc.diagrams.push_back(std::move(view));
  return doc;
}

// Budget: 50 ms.
void BM_BpmnXmlExport(benchmark::State& state) {
  const Document doc = large_bpmn_view();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> text = write_bpmn_xml(doc, 0);
    // A failed export counts as 0 bytes, which shows in the counter.
    bytes = text.ok() ? text.value().size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BpmnXmlExport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
