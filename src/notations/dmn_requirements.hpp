#pragma once
// DMN requirements stored as ArchiMate relationships, and the nesting of DMN shapes in groups
// and decision services. A decision is a Process or Function, input data a Business Object
// or Data Object, a knowledge model a Function, a knowledge source a Requirement or Principle,
// a decision service a Service, a group a Grouping.
//
//   information requirement  decision -> decision            Flow
//                            input data -> decision          Access (Read), decision -> data
//   knowledge requirement    Function or Service -> decision Serving
//   authority requirement    source -> source                Influence
//                            source -> anything else         Realization, element -> source
//   association              anything -> anything            Association, not directed
//
// The canvas asks allows_requirement while a requirement is dragged and calls add_requirement
// on release; placing or pasting an element in a DMN view calls connect_dmn_requirements;
// dropping a node into or out of a container calls set_dmn_node_parent.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"
#include "notations/nesting_keep.hpp"
#include "notations/notation_kinds.hpp"
#include "text/result.hpp"

namespace korvane {

// "Information requirement", "Knowledge requirement", "Authority requirement", "Associatie".
std::string_view requirement_kind_name(RequirementKind kind);

// The relationship a requirement is stored as; `reversed`: it runs from the requirement's
// target to its source.
struct RequirementMapping {
  RelationshipType kind;
  bool reversed = false;

  friend bool operator==(const RequirementMapping&, const RequirementMapping&) = default;
};

// The mapping, or why the requirement cannot be drawn between those types (the requirement's
// rule, or "{}: een {} van {} naar {} mag niet in ArchiMate" for a relationship the
// ArchiMate table forbids).
Result<RequirementMapping> requirement_mapping(RequirementKind kind, ElementType source, ElementType target);
bool allows_requirement(RequirementKind kind, ElementType source, ElementType target);

// The relationship behind the requirement: an existing one with the same ends and kind (an
// Access among them made reading), or a new one. Changes only the model's relationships.
// "element bestaat niet", a mapping text, or "{}: {}" with a refusal of the model.
Result<RecordId> add_requirement(Model& model, RequirementKind kind, const RecordId& source, const RecordId& target);

// Appends a connection (that routing, no bendpoints) for every requirement relationship of the
// element whose other end the view shows, which the view does not show yet and which is not
// the nesting of either node.
void connect_dmn_requirements(const Model& model, Diagram& view, const RecordId& element, Routing routing);

// The distinct names of the elements feeding the decision, in relationship order: targets of
// its reading Accesses, sources of Flows into it; Processes, Functions, Business Objects and
// Data Objects only.
std::vector<std::string> decision_input_names(const Document& document, const RecordId& decision);

// Puts the child's node of view `view` into the container node of `parent` (a Group or a
// DecisionService), or takes it out of its container when `parent` is none or no container.
// A Group nests through an Aggregation from the group, a Decision in a decision service
// through a Realization to the service, each only where the ArchiMate table allows it; other
// shapes nest without a relationship, a decision service never nests. The former nesting's
// connection leaves the view; its relationship leaves the model (through the repair pass)
// unless keeps_nesting_relationship keeps it. Everything is checked before anything changes: a refusal
// (the model's text) changes nothing. A container inside the child itself is no container
// and changes nothing.
Status set_dmn_node_parent(Document& document, std::size_t view, const RecordId& child,
                           std::optional<RecordId> parent, Routing routing, const NestingKeep& keep);

}  // namespace korvane
