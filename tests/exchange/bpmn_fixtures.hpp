#pragma once
// BPMN views with fixed ids for the BPMN 2.0 XML tests, a generated model of BPMN views, the
// schema check with xmllint against the BPMN 2.0 schemas (offline), and a check that every
// reference in a file names something in it and that every drawn thing has its diagram element.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ameff_fixtures.hpp"
#include "model/document.hpp"
#include "model/rules.hpp"

namespace korvane::testing {

inline Node bpmn_node(RecordId element, BpmnShape shape, float x, float y, float w, float h,
                      std::optional<RecordId> parent = std::nullopt) {
  Node n = node_at(element, x, y, w, h, parent);
  n.bpmn = shape;
  return n;
}

inline Diagram bpmn_view(RecordId view_id, std::string name) {
  Diagram d = view_named(view_id, std::move(name));
  d.notation = Notation::Bpmn;
  return d;
}

// ---- Schema check ----

// xmllint on the files against BPMN20.xsd, without the network; its output when a file does
// not validate, else the empty text. One run reads the schemas once for all files.
inline std::string bpmn_schema_faults(const std::vector<std::filesystem::path>& files) {
  const std::filesystem::path dir = std::filesystem::path(KORVANE_TEST_DATA_DIR) / "schemas" / "bpmn";
  // A missing schema is a failed check, never a skipped one.
  for (const char* needed : {"BPMN20.xsd", "Semantic.xsd", "BPMNDI.xsd", "DI.xsd", "DC.xsd"})
    if (!std::filesystem::is_regular_file(dir / needed)) return "schema file missing: " + (dir / needed).string();
  const std::filesystem::path schema = dir / "BPMN20.xsd";
  std::string command = "xmllint --noout --nonet --schema '" + schema.string() + "'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  command += " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "xmllint could not be started";
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status == 0) return {};
  return output.empty() ? "xmllint failed" : output.substr(0, 4000);
}

// Writes the texts to temporary files, checks them in one xmllint run and removes them.
inline std::string bpmn_schema_faults_of_texts(const std::vector<std::string>& texts, const std::string& name) {
  std::vector<std::filesystem::path> files;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    files.push_back(std::filesystem::temp_directory_path() /
                    ("korvane-bpmn-" + std::to_string(::getpid()) + "-" + std::to_string(i) + "-" + name));
    std::ofstream(files.back(), std::ios::binary) << texts[i];
  }
  std::string faults = files.empty() ? std::string() : bpmn_schema_faults(files);
  for (const auto& f : files) std::filesystem::remove(f);
  return faults;
}

// ---- Reference check ----

// What a BPMN viewer needs beyond the schemas: ids unique; every bpmnElement, sourceRef,
// targetRef, processRef, dataObjectRef, dataStoreRef, categoryValueRef, messageRef,
// flowNodeRef, incoming and outgoing names an element of the file, a messageRef a message;
// every diagram element names a different semantic element of a kind viewers draw (a message
// is drawn only as the envelope on the message flow that carries it, so it has no shape);
// every flow node, lane, pool, data reference, group and text annotation has a shape and every
// flow an edge (an output association may go without one: a read-and-write access is drawn
// once; so may an association with a message at one end); and the ends of every edge have
// shapes. Gives the faults, one a line.
inline std::string bpmn_reference_faults(const std::string& text) {
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
  if (!parsed) return std::string("not well-formed: ") + parsed.description();
  std::unordered_map<std::string, pugi::xml_node> ids;
  std::string faults;
  std::size_t fault_count = 0;
  auto fault = [&](const std::string& what) {
    if (++fault_count <= 12) faults += what + "\n";
  };
  auto local = [](const pugi::xml_node& n) {
    const std::string name = n.name();
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  };
  std::vector<pugi::xml_node> elements;
  {
    std::vector<pugi::xml_node> stack{xml.document_element()};
    while (!stack.empty()) {
      pugi::xml_node n = stack.back();
      stack.pop_back();
      elements.push_back(n);
      for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling()) {
        if (c.type() == pugi::node_element) stack.push_back(c);
      }
    }
  }
  for (const pugi::xml_node& n : elements) {
    if (pugi::xml_attribute id = n.attribute("id")) {
      if (!ids.emplace(id.value(), n).second) fault(std::string("duplicate id ") + id.value());
    }
  }
  const std::set<std::string> reference_attributes = {"bpmnElement",   "sourceRef",    "targetRef",
                                                      "processRef",    "dataObjectRef", "dataStoreRef",
                                                      "categoryValueRef", "messageRef"};
  const std::set<std::string> reference_elements = {"sourceRef", "targetRef", "flowNodeRef", "incoming", "outgoing"};
  std::unordered_map<std::string, int> shapes, edges;
  for (const pugi::xml_node& n : elements) {
    for (pugi::xml_attribute a : n.attributes()) {
      if (reference_attributes.contains(a.name()) && !ids.contains(a.value())) {
        fault(local(n) + " " + a.name() + "=" + a.value() + " unresolved");
      }
    }
    if (reference_elements.contains(local(n)) && !ids.contains(n.text().get())) {
      fault(local(n) + " " + n.text().get() + " unresolved");
    }
    const std::string name = local(n);
    if (name == "BPMNShape") ++shapes[n.attribute("bpmnElement").value()];
    if (name == "BPMNEdge") ++edges[n.attribute("bpmnElement").value()];
  }
  for (const auto& [element, count] : shapes) {
    if (count > 1 || edges.contains(element)) fault("more than one diagram element for " + element);
  }
  for (const auto& [element, count] : edges) {
    if (count > 1) fault("more than one edge for " + element);
  }
  const std::set<std::string> drawn_shapes = {
      "task",         "userTask",         "manualTask",       "serviceTask",        "scriptTask",
      "subProcess",   "callActivity",     "startEvent",       "intermediateThrowEvent", "endEvent",
      "exclusiveGateway", "parallelGateway", "inclusiveGateway", "dataObjectReference", "dataStoreReference",
      "group",        "textAnnotation",   "lane"};
  const std::set<std::string> drawn_edges = {"sequenceFlow", "messageFlow", "association", "dataInputAssociation"};
  auto kind_of = [&](const std::string& id) {
    const auto found = ids.find(id);
    return found == ids.end() ? std::string() : local(found->second);
  };
  for (const auto& [element, count] : shapes) {
    if (!drawn_shapes.contains(kind_of(element)) && kind_of(element) != "participant") {
      fault("shape for " + kind_of(element) + " " + element + ", which viewers do not draw");
    }
  }
  for (const auto& [element, count] : edges) {
    if (!drawn_edges.contains(kind_of(element)) && kind_of(element) != "dataOutputAssociation") {
      fault("edge for " + kind_of(element) + " " + element + ", which viewers do not draw");
    }
  }
  for (const pugi::xml_node& n : elements) {
    const std::string name = local(n);
    const std::string id = n.attribute("id").value();
    const bool pool = name == "participant" && id != "participant_main";
    if ((drawn_shapes.contains(name) || pool) && !shapes.contains(id)) fault(name + " " + id + " has no shape");
    if (pugi::xml_attribute message = n.attribute("messageRef"); message && kind_of(message.value()) != "message") {
      fault(name + " " + id + " messageRef " + message.value() + " is no message");
    }
    if (!drawn_edges.contains(name)) continue;
    const bool message_end = kind_of(n.attribute("sourceRef").value()) == "message" ||
                             kind_of(n.attribute("targetRef").value()) == "message";
    if (!edges.contains(id)) {
      if (name != "association" || !message_end) fault(name + " " + id + " has no edge");
      continue;
    }
    if (name == "sequenceFlow" || name == "messageFlow" || name == "association") {
      for (const char* end : {"sourceRef", "targetRef"}) {
        if (!shapes.contains(n.attribute(end).value())) fault(name + " " + id + " " + end + " has no shape");
      }
    }
  }
  return faults;
}

// ---- A generated model of BPMN views ----

// A random document whose views are BPMN views of every shape: pools with lanes and child
// lanes, sub-processes nested in each other, tasks, events, gateways, data, messages and groups
// anywhere, some nodes without a shape, nested wrongly or in a cycle of parents; connections of
// every relationship kind between any two shown elements with every routing; names with markup,
// line breaks and characters XML forbids; notes.
inline Document generated_bpmn_model(std::uint64_t seed, int views = 8, int nodes_per_view = 60,
                                     int connections_per_view = 90) {
  std::mt19937_64 rng(seed);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  Document doc;
  doc.model.name = "BPMN-model";
  std::uint64_t next_element = 0, next_relationship = 0;
  constexpr ElementType kTypes[] = {ElementType::Process,       ElementType::Event,         ElementType::Junction,
                                    ElementType::BusinessActor, ElementType::Role,          ElementType::BusinessObject,
                                    ElementType::DataObject,    ElementType::Artifact,      ElementType::Grouping,
                                    ElementType::ApplicationComponent};
  for (int v = 0; v < views; ++v) {
    Diagram d = bpmn_view(RecordId::from_words(0x5000 + seed, static_cast<std::uint64_t>(v)),
                          v % 3 == 0 ? std::string() : "View " + std::to_string(v) + " <&>\n\"2\"");
    std::vector<RecordId> shown;
    for (int k = 0; k < nodes_per_view; ++k) {
      const ElementType type = kTypes[below(std::size(kTypes))];
      std::string name = below(6) == 0 ? std::string() : "E" + std::to_string(next_element);
      if (below(4) == 0) name += " & <x>\n\t\x01 \"q\"";
      Element e = element(RecordId::from_words(0x6000 + seed, next_element++), type, name);
      Node n = node_at(e.id, static_cast<float>(below(3000)) - 700.5f, static_cast<float>(below(2000)) - 400.25f,
                       static_cast<float>(below(300)) + 20.5f, static_cast<float>(below(200)) + 20.4f);
      if (below(5) != 0) {
        // Mostly a shape that fits the type, sometimes any shape at all.
        const std::vector<BpmnShape> fitting = [&] {
          switch (type) {
            case ElementType::Process:
              return std::vector<BpmnShape>{BpmnShape::Task,       BpmnShape::UserTask,   BpmnShape::ManualTask,
                                            BpmnShape::ServiceTask, BpmnShape::ScriptTask, BpmnShape::SubProcess,
                                            BpmnShape::SubProcess, BpmnShape::CallActivity};
            case ElementType::Event:
              return std::vector<BpmnShape>{BpmnShape::StartEvent, BpmnShape::IntermediateEvent, BpmnShape::EndEvent};
            case ElementType::Junction:
              return std::vector<BpmnShape>{BpmnShape::ExclusiveGateway, BpmnShape::ParallelGateway,
                                            BpmnShape::InclusiveGateway};
            case ElementType::BusinessObject: return std::vector<BpmnShape>{BpmnShape::DataObject, BpmnShape::Message};
            default: return std::vector<BpmnShape>{};
          }
        }();
        if (!fitting.empty() && below(8) != 0) {
          n.bpmn = fitting[below(fitting.size())];
        } else if (below(3) == 0) {
          n.bpmn = static_cast<BpmnShape>(below(kBpmnShapeCount));
        }
      }
      doc.model.elements.push_back(std::move(e));
      d.nodes.push_back(std::move(n));
      shown.push_back(doc.model.elements.back().id);
    }
    // Nesting: mostly under an earlier node, a few in cycles, one parent that is not shown.
    for (std::size_t k = 1; k < d.nodes.size(); ++k) {
      if (below(3) != 0) d.nodes[k].parent = d.nodes[below(k)].element;
    }
    if (d.nodes.size() > 6) {
      d.nodes[4].parent = d.nodes[5].element;
      d.nodes[5].parent = d.nodes[4].element;
      d.nodes[6].parent = d.nodes[6].element;
      d.nodes[3].parent = RecordId::from_words(0x7777, 1);
    }
    // The same element shown twice.
    if (below(2) == 0 && !d.nodes.empty()) d.nodes.push_back(d.nodes[below(d.nodes.size())]);
    for (int k = 0; k < connections_per_view; ++k) {
      const RecordId s = shown[below(shown.size())];
      const RecordId t = shown[below(shown.size())];
      RelationshipType kind = static_cast<RelationshipType::Kind>(below(RelationshipType::kCount));
      if (below(2) == 0) kind = below(2) == 0 ? RelationshipType::Triggering : RelationshipType::Flow;
      if (kind == RelationshipType::Access) kind = RelationshipType::access(static_cast<AccessKind>(below(kAccessKindCount)));
      Relationship r = relationship(RecordId::from_words(0x8000 + seed, next_relationship++), kind, s, t);
      if (below(3) == 0) r.name = "r" + std::to_string(next_relationship) + " <\"&\">\n";
      Connection c = connection(r.id);
      c.routing = static_cast<Routing>(below(kRoutingCount));
      if (c.routing == Routing::Manual && below(2) == 0) c.bendpoints = {{-900.5f, 12.5f}, {30.0f, -700.5f}};
      d.connections.push_back(std::move(c));
      if (below(10) != 0) doc.model.relationships.push_back(std::move(r));  // some have none
    }
    if (below(2) == 0 && !d.connections.empty()) d.connections.push_back(d.connections.front());
    // A nesting relationship that is also drawn.
    if (d.nodes.size() > 8 && !doc.model.relationships.empty()) d.nodes[8].nesting = doc.model.relationships.back().id;
    for (int k = 0; k < 3; ++k) {
      d.notes.push_back(Note{Rect{{static_cast<float>(k) * 50.0f - 0.4f, 10.5f}, {200.0f, 80.0f}},
                             "Notitie " + std::to_string(k) + " <&> \x02\r\nregel"});
    }
    doc.diagrams.push_back(std::move(d));
  }
  return doc;
}

}  // namespace korvane::testing
