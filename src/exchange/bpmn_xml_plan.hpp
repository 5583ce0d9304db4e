#pragma once
// What the BPMN 2.0 XML writer decides before it writes a line: which nodes take part and as
// what shape, their parents with cycles and over-deep nesting cut, the enclosing pool, lane and
// sub-process of each node, the process each node belongs to, the flow records, which nodes
// and flows get a semantic element (only those get a diagram element too), and the message
// each message flow carries. Every lookup goes through positions computed once, so the
// writer's cost grows with the size of the view.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document.hpp"

#include "notations/bpmn_flow.hpp"

namespace korvane {

inline constexpr std::size_t kNoNode = std::numeric_limits<std::size_t>::max();

enum class BpmnFlowKind : std::uint8_t { SequenceFlow, MessageFlow, DataInput, DataOutput, Association };

// One exported relationship as the file sees it; `source` and `target` are node positions.
struct BpmnFlow {
  const Relationship* relationship = nullptr;
  const Connection* connection = nullptr;
  BpmnFlowKind kind = BpmnFlowKind::Association;
  std::size_t source = kNoNode;
  std::size_t target = kNoNode;
  std::string id;        // "rel_" + UUID
  bool written = false;  // the flow has a semantic element
  std::size_t message = kNoNode;  // a message flow: the node of the message it carries
};


// Per node position of the view (the vectors are as long as the view's node list).
struct BpmnPlan {
  const Document* document = nullptr;
  const Diagram* view = nullptr;
  std::unordered_map<RecordId, std::size_t, RecordIdHash> first_node;  // element id -> first node

  std::vector<const Element*> element;          // mapped nodes only, else null
  std::vector<std::optional<BpmnShape>> shape;  // mapped nodes only
  std::vector<std::string> uuid;                // mapped nodes only: the element's UUID text
  std::vector<std::size_t> parent;              // first node of the parent element, cycles cut
  std::vector<std::size_t> pool;                // nearest enclosing pool
  std::vector<std::size_t> lane;                // nearest enclosing lane
  std::vector<std::size_t> subprocess;          // nearest enclosing sub-process below any pool
  std::vector<std::size_t> process;             // index into `pools`, pools.size() for main
  std::vector<bool> semantic;                   // the node has a semantic element
  std::vector<std::vector<std::size_t>> lanes_in;  // lanes whose parent is the node, in node order

  std::vector<std::size_t> pools;  // node positions of the pools, in node order
  bool main_process = false;       // "process_main" is written
  std::vector<BpmnFlow> flows;     // in the order of the view's connections

  bool mapped(std::size_t n) const { return n != kNoNode && shape[n].has_value(); }
  BpmnShape shape_of(std::size_t n) const { return *shape[n]; }
  std::size_t main_index() const { return pools.size(); }
  std::size_t default_process() const { return pools.empty() ? main_index() : 0; }
};

BpmnPlan make_bpmn_plan(const Document& document, const Diagram& view);

// A message is drawn only as the envelope on a message flow that carries it: a message node
// gets no shape, and a flow with a message at one end (always an association) no edge.
bool bpmn_drawn(const BpmnPlan& plan, const BpmnFlow& flow);

// "process_" + the pool's UUID, or "process_main".
std::string bpmn_process_name(const BpmnPlan& plan, std::size_t process);

// Appends the diagram interchange section (BPMNDiagram with its plane) to `out`.
void write_bpmn_diagram(const BpmnPlan& plan, std::string& out);

// Appends the number as the file writes coordinates: rounded to a whole number, halves away
// from zero, in plain decimal digits ("-0" for a small negative value).
void append_bpmn_number(std::string& out, float value);

}  // namespace korvane
