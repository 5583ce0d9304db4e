#pragma once
// One BPMN view as a BPMN 2.0 XML document: definitions with the data stores, messages and
// group categories, a collaboration with one participant per pool and the message flows, one
// process per pool (and one for what lies outside the pools) with its lanes, flow nodes, data
// and flows, text annotations from the view's notes, and the diagram interchange with a shape
// per drawn node and note and an edge per drawn flow, in the view's own coordinates.
//
// Every file keeps to the BPMN 2.0 schemas and every reference in it names something the file
// holds, so that other BPMN tools open it without complaint:
//  - inside a process or sub-process the flow elements come first and the artifacts (groups,
//    associations, text annotations) after them, each kind in its own order;
//  - a node or a flow that has no semantic element (an annotation node, a lane that sits in no
//    lane set of a pool, a data association of an event or a gateway, a flow to such a node)
//    gets no diagram element either;
//  - nodes in a cycle of parents count as nodes without a parent, nesting deeper than
//    kMaxWrittenNestingDepth counts from the top again, and an element shown twice is written
//    once;
//  - data, groups and annotations inside a sub-process belong to the sub-process's process;
//  - names drop the characters XML forbids, and a tab or line break in a name is written as a
//    character reference so that a reader's attribute normalisation keeps it;
//  - a message is a root definition that viewers draw only as the envelope on a message flow
//    that carries it (messageRef, and messageVisibleKind on the flow's edge): the flow carries
//    the message drawn on its line or else one joined to its source or target. A message gets
//    no shape of its own, and whatever joins it is an association without an edge, since an
//    edge needs drawn ends.
// What BPMN itself forbids but the schemas allow stays as the view draws it: a sequence flow
// between pools or out of a sub-process, a message flow within one pool or to data, a lane or
// a group.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "text/result.hpp"

namespace korvane {

inline constexpr const char* kBpmnNoSuchView = "deze view bestaat niet";
inline constexpr const char* kBpmnNotABpmnView = "alleen een BPMN-view kan naar .bpmn";

// The BPMN 2.0 XML of the view at `view` (an index into the document's views), or
// kBpmnNoSuchView / kBpmnNotABpmnView.
Result<std::string> write_bpmn_xml(const Document& document, std::size_t view);
// The same for a view given as it is; only its notation is checked.
Result<std::string> write_bpmn_xml(const Document& document, const Diagram& view);

// The shape a node of the element type gets when it has none: Process a task, Event an
// intermediate event, Role a lane, Grouping a group, Business Actor a pool, Business Object a
// data object, Data Object and Artifact a data store, Junction an exclusive gateway; none for
// every other type.
std::optional<BpmnShape> bpmn_default_shape(ElementType type);

// The exported nodes of the view in node order, each element once, with its shape: the node's
// own shape, else its element type's default; nodes of missing elements and of types without
// a default shape are left out.
std::vector<std::pair<RecordId, BpmnShape>> bpmn_shape_map(const Model& model, const Diagram& view);

// "el_" and "rel_" followed by the lower-case hyphenated UUID: the identifiers of an element and
// of a relationship in the file.
std::string bpmn_element_id(const RecordId& element);
std::string bpmn_relationship_id(const RecordId& relationship);

}  // namespace korvane
