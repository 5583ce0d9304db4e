/*
 * Gives the fixed display texts for enumeration values by using the value as an index into a
 * constant table. Each lookup goes through entry, which also handles a value outside the table,
 * and the public functions pick the label or the note from what it returns. The position of a row
 * is therefore its meaning: reordering an enumeration without its table shows the wrong text, with
 * no build error. The returned views point at string literals, so they stay valid for the whole
 * run and callers need not copy them.
 */
#include "notations/notation_labels.hpp"

#include <array>
#include <cstddef>

namespace korvane {

namespace {

// Holds views only, so several rows can share one note constant without copying its text.
struct LabelAndNote {
  std::string_view label;
  std::string_view note;
};

// Shared by the user, manual and plain task rows, so a change here shows at all three.
constexpr std::string_view kTaskNote = "Process; toegewezen aan de Role of Actor eromheen";
constexpr std::string_view kAutomatedTaskNote = "Process; toe te wijzen aan een Application Component";
constexpr std::string_view kEventNote = "Event; triggering naar of vanuit een Process";
// Used by both the BPMN and the DMN table, as is kAnnotationNote; a change reaches both notations.
constexpr std::string_view kGroupNote = "Grouping; aggregation van wat erin staat";
constexpr std::string_view kAnnotationNote = "Notitie in de view (niet in de repository)";

// In BpmnShape order.
constexpr std::array<LabelAndNote, kBpmnShapeCount> kBpmnShapes = {{
    {"Pool", "Business Actor; toegewezen aan de processen erin"},
    {"Lane", "Role; toegewezen aan de activiteiten erin"},
    {"Task", kTaskNote},
    {"User task", kTaskNote},
    {"Manual task", kTaskNote},
    {"Service task", kAutomatedTaskNote},
    {"Script task", kAutomatedTaskNote},
    {"Sub-process", "Process; composition van de activiteiten erin"},
    {"Call activity", "Process (hergebruik): geef hem de naam van een bestaand proces"},
    {"Start event", kEventNote},
    {"Intermediate event", kEventNote},
    {"End event", kEventNote},
    {"Exclusive gateway (XOR)", "Or-junction"},
    {"Parallel gateway (AND)", "And-junction"},
    {"Inclusive gateway (OR)", "Or-junction"},
    {"Data object", "Business Object; access (read/write)"},
    {"Data store", "Data Object; access"},
    {"Message", "Business Object; associatie met de message flow"},
    {"Group", kGroupNote},
    {"Text annotation", kAnnotationNote},
}};

// In BpmnConnectionKind order. A std::array accepts fewer texts than its size and leaves the rest
// empty, so a raised count without a new row compiles and shows a blank note.
constexpr std::array<std::string_view, kBpmnConnectionKindCount> kBpmnFlowNotes = {
    "Triggering: volgorde van gedrag",
    "Flow: tussen processen of actoren",
    "Access: naar het data-object is write, ervandaan read",
    "Association",
};

// In ErdNodeKind order; the first row is also what an out-of-range value shows.
constexpr std::array<LabelAndNote, kErdNodeKindCount> kErdNodes = {{
    {"Database", "Data Object; de tabellen erin realiseren hem"},
    {"Tabel", "Artifact; realiseert de database (Data Object) eromheen"},
}};

constexpr std::string_view kErdRelationNote = "Association tussen de twee Artifacts, met de kardinaliteit";
constexpr std::array<std::string_view, kErdRelationKindCount> kErdRelations = {
    "Relatie 1 : 1",
    "Relatie 1 : N",
    "Relatie N : M",
};

constexpr std::array<LabelAndNote, kOrgUnitKindCount> kOrgUnits = {{
    {"Afdeling", "Business Actor; composition vanuit de afdeling erboven"},
    {"Functie", "Business Role; assignment vanuit de afdeling erboven"},
}};

// In DmnShape order, with the size taken from kDmnShapeCount; a row too many does not compile, a
// row too few gives empty texts.
constexpr std::array<LabelAndNote, kDmnShapeCount> kDmnShapes = {{
    {"Decision", "Process (of Function, te kiezen in Eigenschappen); de beslistabel hoort bij het element"},
    {"Input data", "Business Object; de decision leest het (access read)"},
    {"Business knowledge model", "Function; serving naar de decisions die hem gebruiken"},
    {"Knowledge source", "Requirement (ArchiMate 4 kent geen Constraint meer); de decision realiseert hem"},
    {"Decision service", "Service; gerealiseerd door de decisions erin"},
    {"Group", kGroupNote},
    {"Text annotation", kAnnotationNote},
}};

constexpr std::array<LabelAndNote, kRequirementKindCount> kRequirements = {{
    {"Information requirement", "Vanuit input data: access (read) van de decision; tussen decisions: flow"},
    {"Knowledge requirement", "Serving: het kennismodel of de service bedient de decision"},
    {"Authority requirement",
     "Realization: de decision of het kennismodel realiseert de requirement; tussen bronnen: influence"},
    {"Associatie", "Association"},
}};

// The entry of an enumeration value; a value past the table (only from a damaged byte) reads
// as the first entry.
template <class Table, class E>
const auto& entry(const Table& table, E value) {
  const auto i = static_cast<std::size_t>(value);
  // With the two rows of kErdNodes, a value of 7 fails 7 < 2 and reads row 0, "Database". The
  // table must have at least one row for this fallback. The result is a reference into the table,
  // so a table passed here has to outlive its use.
  return table[i < table.size() ? i : 0];
}

}  // namespace

std::string_view bpmn_shape_label(BpmnShape shape) { return entry(kBpmnShapes, shape).label; }
std::string_view bpmn_shape_note(BpmnShape shape) { return entry(kBpmnShapes, shape).note; }

// The rows here are plain texts, not label and note pairs, so the entry itself is the answer.
std::string_view bpmn_flow_note(BpmnConnectionKind kind) { return entry(kBpmnFlowNotes, kind); }

std::string_view erd_node_label(ErdNodeKind kind) { return entry(kErdNodes, kind).label; }
std::string_view erd_node_note(ErdNodeKind kind) { return entry(kErdNodes, kind).note; }

// OneToMany has the value 1 and so gives the second row, "Relatie 1 : N".
std::string_view erd_relation_label(ErdRelationKind kind) { return entry(kErdRelations, kind); }
std::string_view erd_relation_note(ErdRelationKind) { return kErdRelationNote; }

std::string_view org_unit_label(OrgUnitKind kind) { return entry(kOrgUnits, kind).label; }
std::string_view org_unit_note(OrgUnitKind kind) { return entry(kOrgUnits, kind).note; }

// One text serves both kinds of link, because reparent_org_unit chooses the relationship from the
// unit being hung: Assignment for a Role, Composition for a Business Actor.
std::string_view org_line_label() { return "Valt onder (sleep naar de afdeling erboven)"; }
std::string_view org_line_note() { return "composition naar een afdeling, assignment naar een functie"; }

std::string_view dmn_shape_label(DmnShape shape) { return entry(kDmnShapes, shape).label; }
std::string_view dmn_shape_note(DmnShape shape) { return entry(kDmnShapes, shape).note; }

// Association is value 3, so its label is the last row's "Associatie" and its note "Association".
std::string_view requirement_label(RequirementKind kind) { return entry(kRequirements, kind).label; }
std::string_view requirement_note(RequirementKind kind) { return entry(kRequirements, kind).note; }

}  // namespace korvane
