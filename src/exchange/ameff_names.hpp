#pragma once
// Names of the ArchiMate Model Exchange File Format shared by its writer and its reader: the
// identifiers written for records, the property definitions of this program, the type names
// of elements and relationships, and the folding of the format's element types into ours.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace korvane {

// One property definition that the writer may declare.
struct AmeffPropertyDefinition {
  std::string_view identifier;
  std::string_view name;
  std::string_view type;
};

inline constexpr std::array<AmeffPropertyDefinition, 4> AMEFF_PROPERTY_DEFINITIONS = {{
    {"propid-kriticiteit", "Kriticiteit", "string"},  // criticality of an element
    {"propid-eigenaar", "Eigenaar", "string"},        // owner of an element
    {"propid-kosten", "Kosten", "number"},            // yearly cost of an element
    {"propid-raci", "RACI", "string"},                // RACI letter of a relationship
}};
inline constexpr std::size_t kPropCriticality = 0;
inline constexpr std::size_t kPropOwner = 1;
inline constexpr std::size_t kPropCost = 2;
inline constexpr std::size_t kPropRaci = 3;

// "id-" followed by the id's text.
std::string ameff_id(const RecordId& id);
// "id-n", the view's position, "-", the element's id.
std::string ameff_node_id(std::size_t view_position, const RecordId& element);

// The kind's own name as the format writes it ("BusinessActor", "CourseOfAction"); for the
// kinds that take a layer prefix the name without it ("Process").
std::string_view element_kind_name(ElementType kind);

// The layer a Process, Function, Event, Service or Collaboration is written in.
enum class LayerPrefix : unsigned char { Business, Technology, Application };

// The prefix of every element, by position in the model's element list, found in one walk
// over the relationships: an element joined by a Composition, Aggregation, Assignment or
// Realization (either direction) to an Application Component, Application Interface or Data
// Object is Application; else, joined so to a technology element, Technology; else Business.
std::vector<LayerPrefix> layer_prefixes(const Model& model);

// The `xsi:type` of an element: the prefix before the five layered kinds ("ApplicationService",
// "BusinessCollaboration"), "BusinessRole" for a Role, "OrJunction" or "AndJunction" for a
// Junction, otherwise the kind's own name.
std::string exchange_type_name(const Element& element, LayerPrefix prefix);

// The kind an element type of a file stands for: the folding of the format's layered and
// specialised types ("BusinessInteraction" is a Process, "Contract" a Business Object,
// "Constraint" a Requirement, "OrJunction" an Or-junction), else the kind (not Junction) whose
// own name, or whose display name without blanks, is the type exactly (letter case counts).
struct ImportedKind {
  ElementType kind;
  bool or_junction = false;
};
std::optional<ImportedKind> imported_element_kind(std::string_view type);

// The relationship kind of one of the eleven relationship type names ("Serving"), exactly.
std::optional<RelationshipType::Kind> relationship_kind_of_name(std::string_view name);

}  // namespace korvane
