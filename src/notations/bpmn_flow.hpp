#pragma once
// BPMN on the ArchiMate repository: the element type each BPMN shape stands for, the shapes
// that stand for the same type, and the relationship a drawn BPMN flow becomes (or reuses).
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "notations/notation_kinds.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Shapes and element types ----
// Pool: Business Actor; Lane: Role; the seven activities: Process; the three events: Event;
// the three gateways: Junction; Data object and Message: Business Object; Data store: Data
// Object; Group: Grouping; Annotation: none.
std::optional<ElementType> bpmn_shape_element_type(BpmnShape shape);

// A named group of the palette, its shapes in BpmnShape order.
struct BpmnShapeGroup {
  std::string_view name;
  std::span<const BpmnShape> shapes;
};
// "Deelnemers", "Activiteiten", "Events", "Gateways", "Data", "Overig", in that order.
std::span<const BpmnShapeGroup> bpmn_shape_groups();

// Every shape that stands for the type, walking the groups in order.
std::vector<BpmnShape> bpmn_shapes_of_element_type(ElementType type);
// The shapes that stand for the same type as `shape` (itself included); empty for Annotation.
std::vector<BpmnShape> bpmn_shapes_like(BpmnShape shape);

// ---- Flows ----
// "Sequence flow", "Message flow", "Data-associatie", "Associatie".
std::string_view bpmn_connection_kind_label(BpmnConnectionKind kind);
// Business Object, Data Object, Artifact, Material and Deliverable: the data end of a data
// association. Every other type counts as an activity or event.
bool is_passive_element_type(ElementType type);

// The flow-node shapes (activities, events, gateways) and, among them, the activities.
bool is_bpmn_flow_node_shape(BpmnShape shape);
bool is_bpmn_activity_shape(BpmnShape shape);

// The relationship that stands for a flow drawn from `source` to `target`:
// - a sequence flow a Triggering, a message flow a Flow, an association an undirected
//   Association, from source to target; an existing one of that kind between the same ends
//   (whatever its payload) is returned as it is; a refusal of the rules reads "{}: {}" with the
//   flow's label and the refusal;
// - a data association an Access from the activity to the data, Write when drawn towards the
//   data and Read when drawn from it; an existing Access between them is reused with its
//   access kind merged (unspecified takes the new kind, a different one becomes ReadWrite);
//   refused with "Een data-associatie loopt tussen een activiteit of event en een data-object"
//   when both ends or neither are data, and "Data-associatie: {}" when the rules refuse it.
// "element bestaat niet" when an end is missing. A refusal changes nothing.
Result<RecordId> create_bpmn_connection(Model& model, BpmnConnectionKind kind, const RecordId& source,
                                        const RecordId& target);

}  // namespace korvane
