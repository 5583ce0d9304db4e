#include "exchange/bpmn_xml_plan.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "exchange/ameff_writer.hpp"
#include "exchange/bpmn_xml.hpp"
#include "paint/geometry.hpp"

namespace korvane {

std::optional<BpmnShape> bpmn_default_shape(ElementType type) {
  switch (type) {
    case ElementType::Process: return BpmnShape::Task;
    case ElementType::Event: return BpmnShape::IntermediateEvent;
    case ElementType::Role: return BpmnShape::Lane;
    case ElementType::Grouping: return BpmnShape::Group;
    case ElementType::BusinessActor: return BpmnShape::Pool;
    case ElementType::BusinessObject: return BpmnShape::DataObject;
    case ElementType::DataObject: return BpmnShape::DataStore;
    case ElementType::Artifact: return BpmnShape::DataStore;
    case ElementType::Junction: return BpmnShape::ExclusiveGateway;
    default: return std::nullopt;
  }
}

std::string bpmn_element_id(const RecordId& element) { return "el_" + element.to_text(); }
std::string bpmn_relationship_id(const RecordId& relationship) { return "rel_" + relationship.to_text(); }

std::string bpmn_process_name(const BpmnPlan& plan, std::size_t process) {
  if (process >= plan.pools.size()) return "process_main";
  return "process_" + plan.uuid[plan.pools[process]];
}

namespace {

using PositionMap = std::unordered_map<RecordId, std::size_t, RecordIdHash>;

// The first node of every element, by element id.
PositionMap first_nodes(const Diagram& view) {
  PositionMap first;
  first.reserve(view.nodes.size());
  for (std::size_t i = 0; i < view.nodes.size(); ++i) first.emplace(view.nodes[i].element, i);
  return first;
}

void map_shapes(BpmnPlan& plan, const PositionMap& first) {
  const Model& model = plan.document->model;
  const std::vector<Node>& nodes = plan.view->nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (first.at(nodes[i].element) != i) continue;  // the element is shown earlier
    const Element* element = model.element(nodes[i].element);
    if (element == nullptr) continue;
    const std::optional<BpmnShape> shape = nodes[i].bpmn ? nodes[i].bpmn : bpmn_default_shape(element->kind);
    if (!shape) continue;
    plan.element[i] = element;
    plan.shape[i] = shape;
    plan.uuid[i] = element->id.to_text();
  }
}

bool has_shape(const BpmnPlan& plan, std::size_t n, BpmnShape shape) {
  return n != kNoNode && plan.shape[n] == shape;
}

// Parents through the first node of the parent element. A node on a cycle of parents has none,
// and one nested deeper than the writable depth starts again at the top; then the enclosing
// pool, lane and sub-process follow from the parent's own, each node resolved once.
void resolve_parents(BpmnPlan& plan, const PositionMap& first) {
  const std::vector<Node>& nodes = plan.view->nodes;
  const std::size_t n = nodes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!nodes[i].parent || first.at(nodes[i].element) != i) continue;
    const auto found = first.find(*nodes[i].parent);
    if (found != first.end() && found->second != i) plan.parent[i] = found->second;
  }
  enum : std::uint8_t { kOpen, kOnChain, kDone };
  std::vector<std::uint8_t> state(n, kOpen);
  std::vector<std::size_t> depth(n, 0);
  std::vector<std::size_t> chain;
  for (std::size_t start = 0; start < n; ++start) {
    if (state[start] != kOpen) continue;
    chain.clear();
    std::size_t p = start;
    while (p != kNoNode && state[p] == kOpen) {
      state[p] = kOnChain;
      chain.push_back(p);
      p = plan.parent[p];
    }
    if (p != kNoNode && state[p] == kOnChain) {
      // The walk came back to itself: everything from p on is a cycle.
      std::size_t k = chain.size();
      while (chain[k - 1] != p) --k;
      for (std::size_t j = k - 1; j < chain.size(); ++j) plan.parent[chain[j]] = kNoNode;
    }
    for (std::size_t j = chain.size(); j-- > 0;) {
      const std::size_t q = chain[j];
      std::size_t up = plan.parent[q];
      if (up != kNoNode && depth[up] + 1 > kMaxWrittenNestingDepth) up = plan.parent[q] = kNoNode;
      state[q] = kDone;
      if (up == kNoNode) continue;
      depth[q] = depth[up] + 1;
      plan.pool[q] = has_shape(plan, up, BpmnShape::Pool) ? up : plan.pool[up];
      plan.lane[q] = has_shape(plan, up, BpmnShape::Lane) ? up : plan.lane[up];
      plan.subprocess[q] = has_shape(plan, up, BpmnShape::Pool)         ? kNoNode
                           : has_shape(plan, up, BpmnShape::SubProcess) ? up
                                                                        : plan.subprocess[up];
    }
  }
}

void collect_flows(BpmnPlan& plan, const PositionMap& first) {
  const Model& model = plan.document->model;
  const Diagram& view = *plan.view;
  const IdSet nesting = view.nesting_relationships();
  IdSet seen;
  auto mapped_node = [&](const RecordId& element) {
    const auto found = first.find(element);
    return found != first.end() && plan.mapped(found->second) ? found->second : kNoNode;
  };
  for (const Connection& c : view.connections) {
    if (nesting.contains(c.relationship) || seen.contains(c.relationship)) continue;
    const Relationship* r = model.relationship(c.relationship);
    if (r == nullptr) continue;
    const std::size_t s = mapped_node(r->source);
    const std::size_t t = mapped_node(r->target);
    if (s == kNoNode || t == kNoNode) continue;
    seen.insert(c.relationship);
    const BpmnShape ss = plan.shape_of(s), ts = plan.shape_of(t);
    BpmnFlow flow{r, &c, BpmnFlowKind::Association, s, t, bpmn_relationship_id(r->id), false};
    if (ss == BpmnShape::Message || ts == BpmnShape::Message) {
      // A message is no flow node and holds no data: whatever joins it is an association.
    } else if (r->kind == RelationshipType::Triggering && is_bpmn_flow_node_shape(ss) && is_bpmn_flow_node_shape(ts)) {
      flow.kind = BpmnFlowKind::SequenceFlow;
    } else if (r->kind == RelationshipType::Flow && !plan.pools.empty()) {
      flow.kind = BpmnFlowKind::MessageFlow;
    } else if (r->kind == RelationshipType::Access && is_bpmn_flow_node_shape(ss) &&
               (ts == BpmnShape::DataObject || ts == BpmnShape::DataStore)) {
      const AccessKind access = r->kind.access_kind();
      if (access == AccessKind::ReadWrite) {
        flow.kind = BpmnFlowKind::DataInput;
        plan.flows.push_back(flow);
        flow.kind = BpmnFlowKind::DataOutput;
      } else {
        flow.kind = access == AccessKind::Write ? BpmnFlowKind::DataOutput : BpmnFlowKind::DataInput;
      }
    }
    plan.flows.push_back(std::move(flow));
  }
}

// The process of every node: a pool its own; a node inside a pool that pool's; a node inside
// a sub-process the sub-process's (so that it is written inside it); a flow node outside the
// pools, or anything when there are no pools, the main process; data the process of the first
// flow node that reads or writes it; everything else the first pool's.
void assign_processes(BpmnPlan& plan) {
  const std::size_t n = plan.shape.size();
  const std::size_t main = plan.main_index();
  std::vector<std::size_t> pool_number(n, kNoNode);
  for (std::size_t k = 0; k < plan.pools.size(); ++k) pool_number[plan.pools[k]] = k;
  std::vector<std::size_t> accessed_by(n, kNoNode);
  for (const BpmnFlow& f : plan.flows) {
    if ((f.kind == BpmnFlowKind::DataInput || f.kind == BpmnFlowKind::DataOutput) && accessed_by[f.target] == kNoNode) {
      accessed_by[f.target] = f.source;
    }
  }
  auto direct = [&](std::size_t i) -> std::size_t {
    if (plan.shape_of(i) == BpmnShape::Pool) return pool_number[i];
    if (plan.pool[i] != kNoNode) return pool_number[plan.pool[i]];
    // A sub-process outside the pools is a flow node of the main process.
    if (plan.subprocess[i] != kNoNode) return main;
    if (is_bpmn_flow_node_shape(plan.shape_of(i)) || plan.pools.empty()) return main;
    return kNoNode;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (plan.mapped(i)) plan.process[i] = direct(i);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!plan.mapped(i) || plan.process[i] != kNoNode) continue;
    plan.process[i] = accessed_by[i] != kNoNode ? plan.process[accessed_by[i]] : 0;
  }
  plan.main_process = plan.pools.empty();
  for (std::size_t i = 0; i < n && !plan.main_process; ++i) {
    if (plan.mapped(i) && is_bpmn_flow_node_shape(plan.shape_of(i)) && plan.pool[i] == kNoNode) {
      plan.main_process = true;
    }
  }
}

// Lanes have a semantic element only inside the lane set of a pool or of a written lane.
void mark_semantic(BpmnPlan& plan) {
  const std::size_t n = plan.shape.size();
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < n; ++i) {
    if (!plan.mapped(i)) continue;
    const BpmnShape s = plan.shape_of(i);
    if (s == BpmnShape::Pool) stack.push_back(i);
    plan.semantic[i] = s != BpmnShape::Lane && s != BpmnShape::Annotation;
  }
  plan.lanes_in.assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    if (has_shape(plan, i, BpmnShape::Lane) && plan.parent[i] != kNoNode) plan.lanes_in[plan.parent[i]].push_back(i);
  }
  while (!stack.empty()) {
    const std::size_t p = stack.back();
    stack.pop_back();
    for (std::size_t lane : plan.lanes_in[p]) {
      plan.semantic[lane] = true;
      stack.push_back(lane);
    }
  }
  for (BpmnFlow& f : plan.flows) {
    switch (f.kind) {
      case BpmnFlowKind::DataInput:
      case BpmnFlowKind::DataOutput:
        // Only an activity carries data associations.
        f.written = is_bpmn_activity_shape(plan.shape_of(f.source)) && plan.semantic[f.target];
        break;
      default:
        f.written = plan.semantic[f.source] && plan.semantic[f.target];
    }
  }
}

bool is_message(const BpmnPlan& plan, std::size_t n) { return has_shape(plan, n, BpmnShape::Message); }

// The message each message flow carries: the first message node, in node order, whose middle
// the flow's route passes within half the message's smaller side (the envelope drawn on the
// line); otherwise the first message that a flow record joins to the flow's source, else to its
// target (a message associated with its sender or receiver).
void attach_messages(BpmnPlan& plan) {
  const std::size_t n = plan.shape.size();
  std::vector<std::size_t> messages;
  for (std::size_t i = 0; i < n; ++i) {
    if (is_message(plan, i) && plan.semantic[i]) messages.push_back(i);
  }
  if (messages.empty()) return;
  std::vector<std::size_t> joined(n, kNoNode);
  for (const BpmnFlow& f : plan.flows) {
    if (!f.written || is_message(plan, f.source) == is_message(plan, f.target)) continue;
    const std::size_t other = is_message(plan, f.source) ? f.target : f.source;
    if (joined[other] == kNoNode) joined[other] = is_message(plan, f.source) ? f.source : f.target;
  }
  const std::vector<Node>& nodes = plan.view->nodes;
  for (BpmnFlow& f : plan.flows) {
    if (f.kind != BpmnFlowKind::MessageFlow || !f.written) continue;
    const std::vector<Point> route = route_connection(f.connection->routing, f.connection->bendpoints,
                                                      nodes[f.source].rect, nodes[f.target].rect);
    for (std::size_t m : messages) {
      const Rect& r = nodes[m].rect;
      const Point middle{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
      const float reach = std::min(std::fabs(r.max.x - r.min.x), std::fabs(r.max.y - r.min.y)) / 2;
      if (distance_to_polyline(middle, route) <= reach) {
        f.message = m;
        break;
      }
    }
    if (f.message == kNoNode) f.message = joined[f.source] != kNoNode ? joined[f.source] : joined[f.target];
  }
}

}  // namespace

bool bpmn_drawn(const BpmnPlan& plan, const BpmnFlow& flow) {
  return flow.written && !is_message(plan, flow.source) && !is_message(plan, flow.target);
}

BpmnPlan make_bpmn_plan(const Document& document, const Diagram& view) {
  BpmnPlan plan;
  plan.document = &document;
  plan.view = &view;
  const std::size_t n = view.nodes.size();
  plan.element.assign(n, nullptr);
  plan.shape.assign(n, std::nullopt);
  plan.uuid.assign(n, {});
  plan.parent.assign(n, kNoNode);
  plan.pool.assign(n, kNoNode);
  plan.lane.assign(n, kNoNode);
  plan.subprocess.assign(n, kNoNode);
  plan.process.assign(n, kNoNode);
  plan.semantic.assign(n, false);

  plan.first_node = first_nodes(view);
  const PositionMap& first = plan.first_node;
  map_shapes(plan, first);
  resolve_parents(plan, first);
  for (std::size_t i = 0; i < n; ++i) {
    if (has_shape(plan, i, BpmnShape::Pool)) plan.pools.push_back(i);
  }
  collect_flows(plan, first);
  assign_processes(plan);
  mark_semantic(plan);
  attach_messages(plan);
  return plan;
}

std::vector<std::pair<RecordId, BpmnShape>> bpmn_shape_map(const Model& model, const Diagram& view) {
  std::vector<std::pair<RecordId, BpmnShape>> map;
  IdSet seen;
  for (const Node& node : view.nodes) {
    if (!seen.insert(node.element).second) continue;
    const Element* element = model.element(node.element);
    if (element == nullptr) continue;
    const std::optional<BpmnShape> shape = node.bpmn ? node.bpmn : bpmn_default_shape(element->kind);
    if (shape) map.emplace_back(node.element, *shape);
  }
  return map;
}

}  // namespace korvane
