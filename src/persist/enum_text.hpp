#pragma once
// Enumerations in text: every value is stored by the exact, case-sensitive name of its variant,
// never by its number, in the JSON of the model file and of the whole-document text and in the
// settings notation.
//
// JSON (compact):
//   Routing::Orthogonal                      "Orthogonal"
//   RelationshipType::Serving                "Serving"
//   RelationshipType::access(Read)           {"Access":"Read"}       ({"Access":"Access"}: no direction)
//   RelationshipType::association(true)      {"Association":{"directed":true}}
// Reading JSON also takes a unit variant as an object with one member whose value is null or {}
// ({"Task":null}, {"Task":{}}), an access kind as {"Access":{"Write":null}}, and an association
// payload as [true]. Everything else is refused: other cases, blanks, display names, numbers.
//
// Settings notation (bare words):
//   BusinessActor   Manual   Serving   Access(Read)   Association(directed:true)
//
// The name tables are `EnumNames<E>::names`, in code order; `EnumNames<E>::type_name` is the
// enumeration's name as the settings errors show it, `EnumNames<E>::expecting` the JSON reader's
// expectation ("enum Routing").
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "model/types.hpp"
#include "persist/json_fields.hpp"
#include "persist/json_writer.hpp"
#include "persist/notation_fields.hpp"
#include "persist/notation_writer.hpp"
#include "persist/pane.hpp"
#include "text/result.hpp"

namespace korvane {

template <class E>
struct EnumNames;

template <>
struct EnumNames<ElementType> {
  static constexpr std::string_view type_name = "ElementType";
  static constexpr std::string_view expecting = "enum ElementType";
  static constexpr std::array<std::string_view, kElementTypeCount> names = {
      "Resource",          "Capability",           "ValueStream",         "CourseOfAction",
      "Process",           "Function",             "Event",               "Service",
      "Role",              "Collaboration",        "Path",                "Grouping",
      "Location",          "BusinessActor",        "BusinessInterface",   "BusinessObject",
      "Product",           "ApplicationComponent", "ApplicationInterface", "DataObject",
      "Node",              "Device",               "SystemSoftware",      "TechnologyInterface",
      "CommunicationNetwork", "DistributionNetwork", "Equipment",         "Facility",
      "Artifact",          "Material",             "Stakeholder",         "Driver",
      "Assessment",        "Goal",                 "Outcome",             "Principle",
      "Requirement",       "Meaning",              "Value",               "WorkPackage",
      "Deliverable",       "Plateau",              "Junction",
  };
};

// The kinds of RelationshipType (the payload is written beside the kind name).
template <>
struct EnumNames<RelationshipType::Kind> {
  static constexpr std::string_view type_name = "RelationshipType";
  static constexpr std::string_view expecting = "enum RelationshipType";
  static constexpr std::array<std::string_view, RelationshipType::kCount> names = {
      "Composition", "Aggregation", "Assignment", "Realization",    "Serving",     "Access",
      "Influence",   "Triggering",  "Flow",       "Specialization", "Association",
  };
};

template <>
struct EnumNames<AccessKind> {
  static constexpr std::string_view type_name = "AccessKind";
  static constexpr std::string_view expecting = "enum AccessKind";
  static constexpr std::array<std::string_view, kAccessKindCount> names = {"Access", "Read", "Write", "ReadWrite"};
};

template <>
struct EnumNames<BpmnShape> {
  static constexpr std::string_view type_name = "BpmnShape";
  static constexpr std::string_view expecting = "enum BpmnShape";
  static constexpr std::array<std::string_view, kBpmnShapeCount> names = {
      "Pool",         "Lane",         "Task",          "UserTask",         "ManualTask",
      "ServiceTask",  "ScriptTask",   "SubProcess",    "CallActivity",     "StartEvent",
      "IntermediateEvent", "EndEvent", "ExclusiveGateway", "ParallelGateway", "InclusiveGateway",
      "DataObject",   "DataStore",    "Message",       "Group",            "Annotation",
  };
};

template <>
struct EnumNames<Routing> {
  static constexpr std::string_view type_name = "Routing";
  static constexpr std::string_view expecting = "enum Routing";
  static constexpr std::array<std::string_view, kRoutingCount> names = {"Straight", "Orthogonal", "Manual"};
};

template <>
struct EnumNames<Notation> {
  static constexpr std::string_view type_name = "Notation";
  static constexpr std::string_view expecting = "enum Notation";
  static constexpr std::array<std::string_view, kNotationCount> names = {"ArchiMate",  "Bpmn", "Erd",
                                                                         "Organigram", "Dmn",  "Raci"};
};

template <>
struct EnumNames<Criticality> {
  static constexpr std::string_view type_name = "Criticality";
  static constexpr std::string_view expecting = "enum Criticality";
  static constexpr std::array<std::string_view, kCriticalityCount> names = {"None", "Limited", "Medium", "High",
                                                                            "Extreme"};
};

template <>
struct EnumNames<Raci> {
  static constexpr std::string_view type_name = "Raci";
  static constexpr std::string_view expecting = "enum Raci";
  static constexpr std::array<std::string_view, kRaciCount> names = {"Responsible", "Accountable", "Consulted",
                                                                     "Informed"};
};

template <>
struct EnumNames<HitPolicy> {
  static constexpr std::string_view type_name = "HitPolicy";
  static constexpr std::string_view expecting = "enum HitPolicy";
  static constexpr std::array<std::string_view, kHitPolicyCount> names = {
      "Unique", "Any", "Priority", "First", "Collect", "RuleOrder", "OutputOrder"};
};

template <>
struct EnumNames<Aggregation> {
  static constexpr std::string_view type_name = "Aggregation";
  static constexpr std::string_view expecting = "enum Aggregation";
  static constexpr std::array<std::string_view, kAggregationCount> names = {"List", "Sum", "Min", "Max", "Count"};
};

template <>
struct EnumNames<DmnShape> {
  static constexpr std::string_view type_name = "DmnShape";
  static constexpr std::string_view expecting = "enum DmnShape";
  static constexpr std::array<std::string_view, kDmnShapeCount> names = {
      "Decision", "InputData", "KnowledgeModel", "KnowledgeSource", "DecisionService", "Group", "Annotation"};
};

template <>
struct EnumNames<Multiplicity> {
  static constexpr std::string_view type_name = "Multiplicity";
  static constexpr std::string_view expecting = "enum Multiplicity";
  static constexpr std::array<std::string_view, kMultiplicityCount> names = {"ZeroOrOne", "ExactlyOne",
                                                                             "ZeroOrMany", "OneOrMany"};
};

// The dock tabs; the same names as pane_name.
template <>
struct EnumNames<Pane> {
  static constexpr std::string_view type_name = "Pane";
  static constexpr std::string_view expecting = "enum Pane";
  static constexpr std::array<std::string_view, kPaneCount> names = {"Repository", "Canvas", "Properties",
                                                                     "Tools",      "Views",  "Relations"};
};

template <class E>
concept NamedEnum = requires { EnumNames<E>::names; };

// ---- Names ------------------------------------------------------------------------------------

// The variant's name; empty for a value outside the enumeration.
template <NamedEnum E>
constexpr std::string_view variant_name(E value) {
  const auto index = static_cast<std::size_t>(value);
  return index < EnumNames<E>::names.size() ? EnumNames<E>::names[index] : std::string_view{};
}
// The name of the kind; the payload plays no part.
constexpr std::string_view variant_name(RelationshipType type) { return variant_name(type.code); }

// "onbekende variant \"task\" van ElementType, verwacht een van \"Resource\", ..., \"Junction\"".
Error unknown_variant_error(std::string_view text, std::string_view type_name,
                            std::span<const std::string_view> names);

// The value whose name equals `text` exactly.
template <NamedEnum E>
Result<E> variant_from_name(std::string_view text) {
  const std::size_t index = find_name(EnumNames<E>::names, text);
  if (index == std::string_view::npos) return unknown_variant_error(text, EnumNames<E>::type_name, EnumNames<E>::names);
  return static_cast<E>(index);
}

// ---- JSON -------------------------------------------------------------------------------------

// The JSON string of the name.
template <NamedEnum E>
void write_enum_json(JsonWriter& writer, E value) {
  writer.string(variant_name(value));
}

// A name as a JSON string, or an object whose only member is a name with null or {} as value.
template <NamedEnum E>
Status read_enum_json(const JsonValue& value, E& out) {
  return read_json_enum(value, EnumNames<E>::names, EnumNames<E>::expecting, out);
}

// "Serving", {"Access":"Read"}, {"Association":{"directed":false}}.
void write_relationship_type_json(JsonWriter& writer, RelationshipType type);
// A kind without payload as a string or as {"Kind":null} / {"Kind":{}}; Access and Association
// only as an object with their payload.
Status read_relationship_type(const JsonValue& value, RelationshipType& out);

// ---- Settings notation -------------------------------------------------------------------------

template <NamedEnum E>
void write_settings_enum(NotationWriter& writer, E value) {
  writer.word(variant_name(value));
}

// A bare word that is one of the names; a text or a number in its place is refused.
template <NamedEnum E>
Status read_settings_enum(const NotationValue& value, E& out) {
  return read_notation_enum(value, EnumNames<E>::type_name, EnumNames<E>::names, out);
}

// Serving, Access(Read), Association(directed:true).
void write_relationship_type_settings(NotationWriter& writer, RelationshipType type);
Status read_relationship_type_settings(const NotationValue& value, RelationshipType& out);

}  // namespace korvane
