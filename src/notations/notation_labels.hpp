#pragma once
// The names of the shapes, items and connectors of the BPMN, ERD, organigram and DMN
// notations as the tools palette and the status bar show them, and for each the note that
// tells which ArchiMate element or relationship it stands for in the repository. (The names
// of the BPMN flows are bpmn_connection_kind_label in bpmn_flow.hpp.)
#include <string_view>

#include "model/types.hpp"
#include "notations/notation_kinds.hpp"

namespace korvane {

// "Pool", "Lane", "Task", "User task", … "Exclusive gateway (XOR)", … "Text annotation".
std::string_view bpmn_shape_label(BpmnShape shape);
// "Business Actor; toegewezen aan de processen erin", …
std::string_view bpmn_shape_note(BpmnShape shape);

// "Triggering: volgorde van gedrag", …
std::string_view bpmn_flow_note(BpmnConnectionKind kind);

// "Database", "Tabel".
std::string_view erd_node_label(ErdNodeKind kind);
std::string_view erd_node_note(ErdNodeKind kind);

// "Relatie 1 : 1", "Relatie 1 : N", "Relatie N : M".
std::string_view erd_relation_label(ErdRelationKind kind);
// The same note for every relation.
std::string_view erd_relation_note(ErdRelationKind kind);

// "Afdeling", "Functie".
std::string_view org_unit_label(OrgUnitKind kind);
std::string_view org_unit_note(OrgUnitKind kind);

// The organigram link tool: "Valt onder (sleep naar de afdeling erboven)" and its note.
std::string_view org_line_label();
std::string_view org_line_note();

// "Decision", "Input data", "Business knowledge model", "Knowledge source", "Decision
// service", "Group", "Text annotation".
std::string_view dmn_shape_label(DmnShape shape);
std::string_view dmn_shape_note(DmnShape shape);

// "Information requirement", "Knowledge requirement", "Authority requirement", "Associatie".
std::string_view requirement_label(RequirementKind kind);
std::string_view requirement_note(RequirementKind kind);

}  // namespace korvane
