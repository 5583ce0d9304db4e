/*
 * Translates the model's enums into names, layers and letters by using the enum value as a
 * position in a constant table. The order of the rows therefore has to follow the order of the
 * enums, which the compiler does not check. A value outside its table is answered with a fallback
 * instead of a read past the end: an empty name, Layer::Common or a question mark. There is no
 * changing state, so the functions can be called in any order.
 */
#include <array>
#include <string_view>

#include "model/types.hpp"

namespace korvane {

namespace {

struct TypeInfo {
  std::string_view name;
  Layer layer;
};

// index_of picks the row, so "Resource" belongs to index 0 and "Junction" to the last one. A row
// too many does not compile, but a row too few does: the array then ends in an entry with an empty
// name.
constexpr std::array<TypeInfo, kElementTypeCount> kTypes = {{
    {"Resource", Layer::Strategy},
    {"Capability", Layer::Strategy},
    {"Value Stream", Layer::Strategy},
    {"Course of Action", Layer::Strategy},
    {"Process", Layer::Common},
    {"Function", Layer::Common},
    {"Event", Layer::Common},
    {"Service", Layer::Common},
    {"Role", Layer::Common},
    {"Collaboration", Layer::Common},
    {"Path", Layer::Common},
    {"Grouping", Layer::Common},
    {"Location", Layer::Common},
    {"Business Actor", Layer::Business},
    {"Business Interface", Layer::Business},
    {"Business Object", Layer::Business},
    {"Product", Layer::Business},
    {"Application Component", Layer::Application},
    {"Application Interface", Layer::Application},
    {"Data Object", Layer::Application},
    {"Node", Layer::Technology},
    {"Device", Layer::Technology},
    {"System Software", Layer::Technology},
    {"Technology Interface", Layer::Technology},
    {"Communication Network", Layer::Technology},
    {"Distribution Network", Layer::Technology},
    {"Equipment", Layer::Technology},
    {"Facility", Layer::Technology},
    {"Artifact", Layer::Technology},
    {"Material", Layer::Technology},
    {"Stakeholder", Layer::Motivation},
    {"Driver", Layer::Motivation},
    {"Assessment", Layer::Motivation},
    {"Goal", Layer::Motivation},
    {"Outcome", Layer::Motivation},
    {"Principle", Layer::Motivation},
    {"Requirement", Layer::Motivation},
    {"Meaning", Layer::Motivation},
    {"Value", Layer::Motivation},
    {"Work Package", Layer::ImplementationMigration},
    {"Deliverable", Layer::ImplementationMigration},
    {"Plateau", Layer::ImplementationMigration},
    {"Junction", Layer::Common},
}};

constexpr std::array<std::string_view, kLayerCount> kLayerNames = {
    "Strategy", "Common", "Business", "Application", "Technology", "Motivation", "Implementation & Migration",
};

constexpr std::array<std::string_view, RelationshipType::kCount> kKindNames = {
    "Composition", "Aggregation", "Assignment", "Realization", "Serving",     "Access",
    "Influence",   "Triggering",  "Flow",       "Specialization", "Association",
};

constexpr std::array<std::string_view, kCriticalityCount> kCriticalityNames = {
    "geen", "beperkt", "gemiddeld", "hoog", "extreem",
};

constexpr std::array<std::string_view, kRoutingCount> kRoutingNames = {"Standaard", "Metro", "Handmatig"};

// Returns a copy, or an empty value when the position lies past the end.
template <class Table>
auto at(const Table& table, std::size_t i) {
  return i < table.size() ? table[i] : typename Table::value_type{};
}

}  // namespace

std::string_view element_type_name(ElementType type) { return at(kTypes, index_of(type)).name; }

// Does its own range check, as the empty TypeInfo from at would carry the layer with value 0,
// which is named "Strategy", and not Common.
Layer layer_of(ElementType type) {
  return index_of(type) < kTypes.size() ? kTypes[index_of(type)].layer : Layer::Common;
}

std::string_view layer_name(Layer layer) { return at(kLayerNames, static_cast<std::size_t>(layer)); }

std::string_view relationship_type_name(RelationshipType type) { return at(kKindNames, type.code); }

// Uses the same code as relationship_type_name, so the letters and kKindNames have to keep the
// same order.
char relationship_letter(RelationshipType type) {
  return type.code < kRelationshipLetters.size() ? kRelationshipLetters[type.code] : '?';
}

std::string_view criticality_name(Criticality criticality) {
  return at(kCriticalityNames, static_cast<std::size_t>(criticality));
}

// The check is against kRaciCount, so a new Raci value needs its letter here too.
char raci_letter(Raci raci) {
  static constexpr char kLetters[] = {'R', 'A', 'C', 'I'};
  const auto i = static_cast<std::size_t>(raci);
  return i < kRaciCount ? kLetters[i] : '?';
}

std::string_view routing_name(Routing routing) { return at(kRoutingNames, static_cast<std::size_t>(routing)); }

}  // namespace korvane
