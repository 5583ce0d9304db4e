/*
 * Turns a BPMN view into BPMN 2.0 XML text in one pass over a prepared plan. The entry points at
 * the end check the request and build the plan with make_bpmn_plan, and a writer then appends
 * everything to a single string. The writer first sorts nodes and flows into lists per process,
 * sub-process, activity and lane, and the section methods read those lists, so the sorting has to
 * come first. Root definitions come before the collaboration and the processes, and the diagram
 * part closes the document. References resolve because the sections build their ids from the same
 * prefixes and node UUIDs.
 */
#include "exchange/bpmn_xml.hpp"

#include <string_view>

#include "exchange/bpmn_xml_plan.hpp"
#include "exchange/xml_text.hpp"

namespace korvane {

namespace {

// BPMN is the default namespace, so the model tags go out without a prefix; the other three
// prefixes are declared here for the diagram part. The definitions element stays open until run()
// writes its closing tag.
constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<definitions xmlns=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
    "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
    "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
    "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" "
    "id=\"definitions\" targetNamespace=\"urn:plessary\" exporter=\"Korvane\" exporterVersion=\"0.1.0\">\n";

// Gives the XML tag of a flow node shape and an empty view for the rest. The caller puts the
// result straight into the markup, so a shape that is_bpmn_flow_node_shape accepts needs a case
// here, or the element would have no name.
std::string_view flow_node_tag(BpmnShape shape) {
  switch (shape) {
    case BpmnShape::Task: return "task";
    case BpmnShape::UserTask: return "userTask";
    case BpmnShape::ManualTask: return "manualTask";
    case BpmnShape::ServiceTask: return "serviceTask";
    case BpmnShape::ScriptTask: return "scriptTask";
    case BpmnShape::SubProcess: return "subProcess";
    case BpmnShape::CallActivity: return "callActivity";
    case BpmnShape::StartEvent: return "startEvent";
    case BpmnShape::IntermediateEvent: return "intermediateThrowEvent";
    case BpmnShape::EndEvent: return "endEvent";
    case BpmnShape::ExclusiveGateway: return "exclusiveGateway";
    case BpmnShape::ParallelGateway: return "parallelGateway";
    case BpmnShape::InclusiveGateway: return "inclusiveGateway";
    default: return {};
  }
}

// An attribute value: the escaped text with tab, line feed and carriage return as character
// references, which a reader's attribute normalisation would otherwise turn into blanks.
std::string attribute_text(std::string_view text) {
  // Escaping has to run before the loop: done afterwards, it would escape the ampersands of the
  // character references themselves, and a reader would see their text instead of a tab or line
  // break.
  const std::string escaped = escape_xml(text);
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Element content: the escaped text with a carriage return as a character reference, which a
// reader's line-end handling would otherwise drop.
std::string content_text(std::string_view text) {
  const std::string escaped = escape_xml(text);
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '\r') {
      out += "&#13;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Holds the plan by reference and one output buffer that the methods append to in document order.
// The plan, and the view it points to, must outlive the writer. One object serves one run, since
// the result is moved out of it.
class BpmnWriter {
 public:
  explicit BpmnWriter(const BpmnPlan& plan) : plan_(plan), view_(*plan.view) {}

  std::string run() {
    bucket();
    // A size estimate to avoid repeated reallocation, not a limit: 10 nodes and 5 flows reserve
    // 4096 + 4000 + 1500 = 9596 bytes, and longer output simply grows the string.
    out_.reserve(4096 + view_.nodes.size() * 400 + plan_.flows.size() * 300);
    out_ += kHeader;
    write_root_definitions();
    if (!plan_.pools.empty()) write_collaboration();
    for (std::size_t k = 0; k < plan_.pools.size(); ++k) write_process(k);
    if (plan_.main_process) write_process(plan_.main_index());
    // The BPMN schema wants the diagram after the root elements, so this call stays behind the
    // last process.
    write_bpmn_diagram(plan_, out_);
    out_ += "</definitions>\n";
    // A member is not moved implicitly on return; without the move the whole document would be
    // copied.
    return std::move(out_);
  }

 private:
  // ---- Output helpers ----
  void open(std::size_t blanks, std::string_view tag) {
    out_.append(blanks, ' ');
    out_ += '<';
    out_ += tag;
  }
  // Writes the value as it stands, without escaping. That suits ids and fixed words; free text has
  // to go through name_attribute, which escapes it first.
  void attribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += value;
    out_ += '"';
  }
  // The same with the value in two parts, which spares a temporary string for ids such as a prefix
  // followed by a UUID.
  void attribute(std::string_view name, std::string_view prefix, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += prefix;
    out_ += value;
    out_ += '"';
  }
  // Written only for a name that is not empty.
  void name_attribute(std::string_view name, std::string_view text) {
    if (!text.empty()) attribute(name, attribute_text(text));
  }
  void element_name(std::size_t n) { name_attribute("name", plan_.element[n]->name); }
  void relationship_name(const BpmnFlow& f) { name_attribute("name", f.relationship->name); }
  void end_empty() { out_ += "/>\n"; }
  void end_start() { out_ += ">\n"; }
  void close(std::size_t blanks, std::string_view tag) {
    out_.append(blanks, ' ');
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
  }
  // Writes a whole element on one line. Neither prefix nor value is escaped, so it takes ids only;
  // flow ids are already complete and come with an empty prefix.
  void text_line(std::size_t blanks, std::string_view tag, std::string_view prefix, std::string_view value) {
    out_.append(blanks, ' ');
    out_ += '<';
    out_ += tag;
    out_ += '>';
    out_ += prefix;
    out_ += value;
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
  }
  std::string_view uuid(std::size_t n) const { return plan_.uuid[n]; }

  // ---- Who goes where, computed once ----
  std::size_t top_level(std::size_t process) const { return process; }
  // Levels number the containers: first one per pool, then one for the process outside the pools,
  // then one per node position in case that node is a sub-process. With 2 pools, the sub-process
  // at node 5 has level 2 + 1 + 5 = 8.
  std::size_t inner_level(std::size_t subprocess) const { return plan_.pools.size() + 1 + subprocess; }
  // A node in a sub-process belongs to that sub-process's level, any other node to the level of
  // its process. Valid only for nodes that the plan places in a process.
  std::size_t level_of(std::size_t n) const {
    return plan_.subprocess[n] == kNoNode ? top_level(plan_.process[n]) : inner_level(plan_.subprocess[n]);
  }

  // Fills the lists the section methods read. Nodes and flows are visited in position order, so
  // the lists, and with them the output, keep the order of the view and the plan.
  void bucket() {
    const std::size_t n = view_.nodes.size();
    // Each node position gets an inner level whether or not it is a sub-process, which allows
    // direct indexing at the price of empty lists. 2 pools and 10 nodes make 13 levels, 0 to 12.
    members_.assign(plan_.pools.size() + 1 + n, {});
    level_flows_.assign(plan_.pools.size() + 1 + n, {});
    incoming_.assign(n, {});
    outgoing_.assign(n, {});
    inputs_.assign(n, {});
    outputs_.assign(n, {});
    lane_nodes_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
      if (!plan_.mapped(i)) continue;
      const BpmnShape s = plan_.shape_of(i);
      // Pools, lanes and messages are no members of a level: pools become participants and
      // processes, lanes go into lane sets, and messages are root definitions.
      if (s != BpmnShape::Pool && s != BpmnShape::Lane && s != BpmnShape::Message) members_[level_of(i)].push_back(i);
      // A lane lists only the flow nodes that lie directly in the process. Those inside a
      // sub-process are left out, as the lane already holds the sub-process itself.
      if (is_bpmn_flow_node_shape(s) && plan_.subprocess[i] == kNoNode && plan_.lane[i] != kNoNode) {
        lane_nodes_[plan_.lane[i]].push_back(i);
      }
    }
    for (std::size_t k = 0; k < plan_.flows.size(); ++k) {
      const BpmnFlow& f = plan_.flows[k];
      if (!f.written) continue;
      switch (f.kind) {
        case BpmnFlowKind::SequenceFlow:
          // A sequence flow is filed where its source lies, so one that leaves a sub-process is
          // written inside that sub-process. A flow from a node to itself enters both the outgoing
          // and the incoming list of that node.
          level_flows_[level_of(f.source)].push_back(k);
          outgoing_[f.source].push_back(k);
          incoming_[f.target].push_back(k);
          break;
        case BpmnFlowKind::Association: {
          // The association belongs to the process of its source, or of its target when the
          // source is a message (which lies in no process).
          const std::size_t owner = plan_.shape_of(f.source) == BpmnShape::Message ? f.target : f.source;
          // Uses the top level rather than level_of, so an association is written in the process
          // itself even when its end lies in a sub-process.
          level_flows_[top_level(plan_.process[owner])].push_back(k);
          break;
        }
        // For data flows in both directions the plan's source is the activity and its target the
        // data node; only the kind tells which way the data moves.
        case BpmnFlowKind::DataInput: inputs_[f.source].push_back(k); break;
        case BpmnFlowKind::DataOutput: outputs_[f.source].push_back(k); break;
        // Needs no list: write_collaboration takes message flows straight from the plan.
        case BpmnFlowKind::MessageFlow: break;
      }
    }
  }

  // ---- Sections ----
  void write_root_definitions() {
    for (std::size_t i = 0; i < view_.nodes.size(); ++i) {
      if (!plan_.mapped(i)) continue;
      switch (plan_.shape_of(i)) {
        case BpmnShape::DataStore:
          open(2, "dataStore");
          // The el_ id is kept for the dataStoreReference inside the process, because flows point
          // at that reference and not at this root definition.
          attribute("id", "dataStore_", uuid(i));
          element_name(i);
          end_empty();
          break;
        case BpmnShape::Message:
          open(2, "message");
          attribute("id", "el_", uuid(i));
          element_name(i);
          end_empty();
          break;
        case BpmnShape::Group:
          // A BPMN group has no name of its own. Its text is the value of a categoryValue, which
          // the group element refers to by id, so the name is written here.
          open(2, "category");
          attribute("id", "category_", uuid(i));
          out_ += "><categoryValue";
          attribute("id", "categoryValue_", uuid(i));
          name_attribute("value", plan_.element[i]->name);
          out_ += "/></category>\n";
          break;
        default: break;
      }
    }
  }

  void write_collaboration() {
    open(2, "collaboration");
    attribute("id", "collaboration");
    end_start();
    for (std::size_t pool : plan_.pools) {
      open(4, "participant");
      attribute("id", "el_", uuid(pool));
      element_name(pool);
      // The processRef values here and for the main participant must match what bpmn_process_name
      // returns, since write_process takes its id from there. Changing the naming in one place
      // only would leave participants pointing at nothing.
      attribute("processRef", "process_", uuid(pool));
      end_empty();
    }
    // Once there is a collaboration, the process outside the pools also gets a participant, named
    // after the view because no pool node stands for it.
    if (plan_.main_process) {
      open(4, "participant");
      attribute("id", "participant_main");
      name_attribute("name", view_.name);
      attribute("processRef", "process_main");
      end_empty();
    }
    for (const BpmnFlow& f : plan_.flows) {
      if (f.kind != BpmnFlowKind::MessageFlow || !f.written) continue;
      open(4, "messageFlow");
      attribute("id", f.id);
      relationship_name(f);
      attribute("sourceRef", "el_", uuid(f.source));
      attribute("targetRef", "el_", uuid(f.target));
      if (f.message != kNoNode) attribute("messageRef", "el_", uuid(f.message));
      end_empty();
    }
    close(2, "collaboration");
  }

  // Takes a position in the plan's pools, or the main index. The main index must not be used on
  // the pools list, hence the separate branches for name and lanes.
  void write_process(std::size_t process) {
    const bool main = process == plan_.main_index();
    open(2, "process");
    attribute("id", bpmn_process_name(plan_, process));
    if (main) {
      name_attribute("name", view_.name);
    } else {
      element_name(plan_.pools[process]);
    }
    attribute("isExecutable", "false");
    end_start();
    // The schema places lane sets before the flow elements of a process, so this precedes
    // write_level.
    if (!main) write_lanes(plan_.pools[process], "laneSet", 4);
    // Only the default process is asked to write the notes; writing them in more than one process
    // would repeat their ids.
    write_level(top_level(process), 4, process == plan_.default_process());
    close(2, "process");
  }

  // Writes the lanes directly under a pool or lane and calls itself for the lanes inside each. The
  // parent's UUID makes the set id unique. It relies on lanes_in having no cycles, or the
  // recursion would not end.
  void write_lanes(std::size_t parent, std::string_view set_tag, std::size_t blanks) {
    const std::vector<std::size_t>& lanes = plan_.lanes_in[parent];
    if (lanes.empty()) return;
    open(blanks, set_tag);
    out_ += " id=\"";
    out_ += set_tag;
    out_ += '_';
    out_ += uuid(parent);
    out_ += '"';
    end_start();
    for (std::size_t lane : lanes) {
      open(blanks + 2, "lane");
      attribute("id", "el_", uuid(lane));
      element_name(lane);
      end_start();
      // The schema wants the node references of a lane before its child lane set. They name only
      // nodes assigned to this very lane; those of a nested lane appear there.
      for (std::size_t node : lane_nodes_[lane]) text_line(blanks + 4, "flowNodeRef", "el_", uuid(node));
      write_lanes(lane, "childLaneSet", blanks + 4);
      close(blanks + 2, "lane");
    }
    close(blanks, set_tag);
  }

  // The content of a process or sub-process: its flow elements (nodes, data, sequence flows),
  // then its artifacts (groups, associations and, for the default process, the notes).
  void write_level(std::size_t level, std::size_t blanks, bool with_notes) {
    for (std::size_t m : members_[level]) {
      const BpmnShape s = plan_.shape_of(m);
      // A data object takes two elements: the object itself and a reference to it. The reference
      // carries the el_ id and the name, so associations that use the el_ id reach the reference.
      if (s == BpmnShape::DataObject) {
        open(blanks, "dataObject");
        attribute("id", "dataObject_", uuid(m));
        end_empty();
        open(blanks, "dataObjectReference");
        attribute("id", "el_", uuid(m));
        element_name(m);
        attribute("dataObjectRef", "dataObject_", uuid(m));
        end_empty();
      } else if (s == BpmnShape::DataStore) {
        open(blanks, "dataStoreReference");
        attribute("id", "el_", uuid(m));
        element_name(m);
        attribute("dataStoreRef", "dataStore_", uuid(m));
        end_empty();
      } else if (is_bpmn_flow_node_shape(s)) {
        write_flow_node(m, blanks);
      }
    }
    // The list of a level mixes sequence flows and associations. It is walked twice, with groups
    // in between, because the schema keeps flow elements ahead of artifacts.
    for (std::size_t k : level_flows_[level]) {
      const BpmnFlow& f = plan_.flows[k];
      if (f.kind != BpmnFlowKind::SequenceFlow) continue;
      open(blanks, "sequenceFlow");
      attribute("id", f.id);
      relationship_name(f);
      attribute("sourceRef", "el_", uuid(f.source));
      attribute("targetRef", "el_", uuid(f.target));
      end_empty();
    }
    for (std::size_t m : members_[level]) {
      if (plan_.shape_of(m) != BpmnShape::Group) continue;
      open(blanks, "group");
      attribute("id", "el_", uuid(m));
      attribute("categoryValueRef", "categoryValue_", uuid(m));
      end_empty();
    }
    for (std::size_t k : level_flows_[level]) {
      const BpmnFlow& f = plan_.flows[k];
      if (f.kind != BpmnFlowKind::Association) continue;
      open(blanks, "association");
      attribute("id", f.id);
      attribute("sourceRef", "el_", uuid(f.source));
      attribute("targetRef", "el_", uuid(f.target));
      end_empty();
    }
    if (!with_notes) return;
    for (std::size_t i = 0; i < view_.notes.size(); ++i) {
      out_.append(blanks, ' ');
      out_ += "<textAnnotation id=\"note_";
      // The position in the view's notes makes the id, so the first note is note_0. Skipping or
      // reordering notes here would shift the ids that follow.
      out_ += std::to_string(i);
      out_ += "\"><text>";
      out_ += content_text(view_.notes[i].text);
      out_ += "</text></textAnnotation>\n";
    }
  }

  // Writes one event, activity or gateway, with the content of a sub-process inside it. The
  // children follow the schema's sequence: incoming, outgoing, property, data inputs, data
  // outputs, then nested flow elements.
  void write_flow_node(std::size_t n, std::size_t blanks) {
    const BpmnShape s = plan_.shape_of(n);
    const std::string_view tag = flow_node_tag(s);
    open(blanks, tag);
    attribute("id", "el_", uuid(n));
    element_name(n);
    // Marks the end of the attributes, before the start tag is closed, so that the tag can still
    // be turned into an empty element if no child follows.
    const std::size_t start_end = out_.size();
    end_start();
    const std::size_t body = out_.size();
    const std::size_t inner = blanks + 2;
    for (std::size_t k : incoming_[n]) text_line(inner, "incoming", "", plan_.flows[k].id);
    for (std::size_t k : outgoing_[n]) text_line(inner, "outgoing", "", plan_.flows[k].id);
    if (is_bpmn_activity_shape(s)) {
      // The schema requires a targetRef in each data input association. One property per activity
      // serves as that target for all its inputs; output associations need no sourceRef, so they
      // get no counterpart.
      if (!inputs_[n].empty()) {
        open(inner, "property");
        attribute("id", "property_", uuid(n));
        attribute("name", "__targetRef_placeholder");
        end_empty();
      }
      for (std::size_t k : inputs_[n]) {
        const BpmnFlow& f = plan_.flows[k];
        open(inner, "dataInputAssociation");
        attribute("id", f.id + "_in");
        // The direction is reversed against the plan: the flow's target is the data node, which is
        // the source of the input.
        out_ += "><sourceRef>el_";
        out_ += uuid(f.target);
        out_ += "</sourceRef><targetRef>property_";
        out_ += uuid(n);
        out_ += "</targetRef></dataInputAssociation>\n";
      }
      for (std::size_t k : outputs_[n]) {
        const BpmnFlow& f = plan_.flows[k];
        open(inner, "dataOutputAssociation");
        attribute("id", f.id + "_out");
        out_ += "><targetRef>el_";
        out_ += uuid(f.target);
        out_ += "</targetRef></dataOutputAssociation>\n";
      }
    }
    // Recursion through write_level handles sub-processes within sub-processes, each two blanks
    // deeper. Notes are switched off because the default process writes them at its top level.
    if (s == BpmnShape::SubProcess) write_level(inner_level(n), inner, false);
    // Nothing was added after the start tag, so its ending is cut off and replaced by that of an
    // empty element. This check must come after the last possible child.
    if (out_.size() == body) {
      out_.resize(start_end);
      end_empty();
    } else {
      close(blanks, tag);
    }
  }

  // Both references point into data owned by the caller; the writer only reads them.
  const BpmnPlan& plan_;
  const Diagram& view_;
  std::string out_;
  std::vector<std::vector<std::size_t>> members_;      // per level, node positions in node order
  std::vector<std::vector<std::size_t>> level_flows_;  // per level, written flows in record order
  std::vector<std::vector<std::size_t>> incoming_, outgoing_, inputs_, outputs_;  // per node, flows
  // Indexed by the lane's node position, so it has an entry per node of the view, empty for nodes
  // that are not lanes.
  std::vector<std::vector<std::size_t>> lane_nodes_;   // per lane, its flow nodes in node order
};

}  // namespace

// Rejects a view of another notation before any plan is made. The plan is a local variable that
// lives until run() has returned its text, which the writer's references depend on.
Result<std::string> write_bpmn_xml(const Document& document, const Diagram& view) {
  if (view.notation != Notation::Bpmn) return Error{kBpmnNotABpmnView};
  const BpmnPlan plan = make_bpmn_plan(document, view);
  return BpmnWriter(plan).run();
}

// Checks the position before indexing, so an empty document or a position equal to the number of
// views gives an error, and leaves the notation check to the other overload.
Result<std::string> write_bpmn_xml(const Document& document, std::size_t view) {
  if (view >= document.diagrams.size()) return Error{kBpmnNoSuchView};
  return write_bpmn_xml(document, document.diagrams[view]);
}

}  // namespace korvane
