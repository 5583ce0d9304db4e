#pragma once
// What an element means in the notation of the view on the canvas, below its impact block in
// the Properties pane: the BPMN shape with its ArchiMate reading and its relationship
// shortcuts, the organigram parent, the DMN shape with its ArchiMate type and decision table.
// Each block draws itself only under its own condition.
#include <optional>
#include <span>

#include "model/types.hpp"
#include "panels/properties_context.hpp"

namespace korvane {

// The shape's node in the current view is BPMN and the view is a BPMN view: the shape combo
// (the shapes of the same element type), "ArchiMate: {}" and the shortcut rows of the shape.
void bpmn_block(PropertiesContext& context, const RecordId& element);

// An organigram view and a Business Actor or Role shown in it: its reading and "Valt onder",
// the departments of the view it may hang under. Re-parents only on a click in the list.
void org_block(PropertiesContext& context, const RecordId& element);

// A DMN view and a DMN shape: "DMN: {}", the ArchiMate type of a decision, input data or
// knowledge source, the reading, and the decision-table button of a decision.
void dmn_block(PropertiesContext& context, const RecordId& element);

// The two ArchiMate types the DMN shape may be (Decision: Process, Function; Input data:
// Business Object, Data Object; Knowledge source: Requirement, Principle); empty for the rest.
std::span<const ElementType> dmn_type_choices(DmnShape shape);

// The shortcut rows of a BPMN shape: "Uitgevoerd door applicatie" for service and script
// tasks, "Realiseert service" for every activity (followed, once it links a service, by
// "Service hoort bij product" for that service).
bool bpmn_shape_performed_by_application(BpmnShape shape);
bool bpmn_shape_realises_service(BpmnShape shape);

// Sets the node's shape; a gateway sets the element's or-junction flag (exclusive and
// inclusive: set, parallel: cleared). The element's type stays.
void set_bpmn_shape(Document& document, std::size_t view, const RecordId& element, BpmnShape shape);

}  // namespace korvane
