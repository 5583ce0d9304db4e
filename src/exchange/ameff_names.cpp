#include "exchange/ameff_names.hpp"

#include <string>
#include <unordered_map>

#include "persist/enum_text.hpp"

namespace korvane {

std::string ameff_id(const RecordId& id) { return "id-" + id.to_text(); }

std::string ameff_node_id(std::size_t view_position, const RecordId& element) {
  return "id-n" + std::to_string(view_position) + "-" + element.to_text();
}

std::string_view element_kind_name(ElementType kind) { return EnumNames<ElementType>::names[index_of(kind)]; }

namespace {

bool takes_layer_prefix(ElementType kind) {
  switch (kind) {
    case ElementType::Process:
    case ElementType::Function:
    case ElementType::Event:
    case ElementType::Service:
    case ElementType::Collaboration: return true;
    default: return false;
  }
}

// What a structural relationship to an element of this kind makes of the other end's layer.
LayerPrefix layer_given_by(ElementType kind) {
  switch (kind) {
    case ElementType::ApplicationComponent:
    case ElementType::ApplicationInterface:
    case ElementType::DataObject: return LayerPrefix::Application;
    case ElementType::Node:
    case ElementType::Device:
    case ElementType::SystemSoftware:
    case ElementType::TechnologyInterface:
    case ElementType::CommunicationNetwork:
    case ElementType::DistributionNetwork:
    case ElementType::Equipment:
    case ElementType::Facility:
    case ElementType::Artifact:
    case ElementType::Material: return LayerPrefix::Technology;
    default: return LayerPrefix::Business;
  }
}

bool is_structural(RelationshipType kind) {
  return kind == RelationshipType::Composition || kind == RelationshipType::Aggregation ||
         kind == RelationshipType::Assignment || kind == RelationshipType::Realization;
}

}  // namespace

std::vector<LayerPrefix> layer_prefixes(const Model& model) {
  std::vector<LayerPrefix> prefixes(model.elements.size(), LayerPrefix::Business);
  // Application beats Technology beats Business, so the strongest layer met wins whatever the
  // order of the relationships.
  auto raise = [&](std::size_t element, ElementType other) {
    const LayerPrefix given = layer_given_by(other);
    if (given > prefixes[element]) prefixes[element] = given;
  };
  for (const Relationship& r : model.relationships) {
    if (!is_structural(r.kind)) continue;
    const std::optional<std::size_t> source = model.element_index.position(model.elements, r.source);
    const std::optional<std::size_t> target = model.element_index.position(model.elements, r.target);
    if (!source || !target) continue;
    const ElementType source_kind = model.elements[*source].kind;
    const ElementType target_kind = model.elements[*target].kind;
    if (takes_layer_prefix(target_kind)) raise(*target, source_kind);
    if (takes_layer_prefix(source_kind)) raise(*source, target_kind);
  }
  return prefixes;
}

std::string exchange_type_name(const Element& element, LayerPrefix prefix) {
  switch (element.kind) {
    case ElementType::Role: return "BusinessRole";
    case ElementType::Junction: return element.or_junction ? "OrJunction" : "AndJunction";
    default: break;
  }
  if (!takes_layer_prefix(element.kind)) return std::string(element_kind_name(element.kind));
  std::string name;
  switch (prefix) {
    case LayerPrefix::Business: name = "Business"; break;
    case LayerPrefix::Technology: name = "Technology"; break;
    case LayerPrefix::Application: name = "Application"; break;
  }
  name += element_kind_name(element.kind);
  return name;
}

namespace {

using KindTable = std::unordered_map<std::string_view, ImportedKind>;

KindTable make_kind_table() {
  KindTable table;
  struct Folded {
    std::string_view type;
    ImportedKind kind;
  };
  static constexpr Folded folded[] = {
      {"Role", {ElementType::Role}},
      {"BusinessRole", {ElementType::Role}},
      {"Event", {ElementType::Event}},
      {"BusinessEvent", {ElementType::Event}},
      {"ApplicationEvent", {ElementType::Event}},
      {"TechnologyEvent", {ElementType::Event}},
      {"ImplementationEvent", {ElementType::Event}},
      {"Process", {ElementType::Process}},
      {"Interaction", {ElementType::Process}},
      {"BusinessProcess", {ElementType::Process}},
      {"BusinessInteraction", {ElementType::Process}},
      {"ApplicationProcess", {ElementType::Process}},
      {"ApplicationInteraction", {ElementType::Process}},
      {"TechnologyProcess", {ElementType::Process}},
      {"TechnologyInteraction", {ElementType::Process}},
      {"Function", {ElementType::Function}},
      {"BusinessFunction", {ElementType::Function}},
      {"ApplicationFunction", {ElementType::Function}},
      {"TechnologyFunction", {ElementType::Function}},
      {"Service", {ElementType::Service}},
      {"BusinessService", {ElementType::Service}},
      {"ApplicationService", {ElementType::Service}},
      {"TechnologyService", {ElementType::Service}},
      {"Collaboration", {ElementType::Collaboration}},
      {"BusinessCollaboration", {ElementType::Collaboration}},
      {"ApplicationCollaboration", {ElementType::Collaboration}},
      {"TechnologyCollaboration", {ElementType::Collaboration}},
      {"Contract", {ElementType::BusinessObject}},
      {"Representation", {ElementType::BusinessObject}},
      {"Constraint", {ElementType::Requirement}},
      {"Junction", {ElementType::Junction, false}},
      {"AndJunction", {ElementType::Junction, false}},
      {"OrJunction", {ElementType::Junction, true}},
  };
  for (const Folded& f : folded) table.emplace(f.type, f.kind);
  // The kinds' own names and their display names without blanks ("CourseofAction"); the
  // folding above comes first.
  static std::array<std::string, kElementTypeCount> squeezed;
  for (std::size_t i = 0; i < kElementTypeCount; ++i) {
    const ElementType kind = element_type_at(i);
    if (kind == ElementType::Junction) continue;
    table.emplace(element_kind_name(kind), ImportedKind{kind});
    for (char c : element_type_display_name(kind)) {
      if (c != ' ') squeezed[i].push_back(c);
    }
    table.emplace(squeezed[i], ImportedKind{kind});
  }
  return table;
}

}  // namespace

std::optional<ImportedKind> imported_element_kind(std::string_view type) {
  static const KindTable table = make_kind_table();
  const auto it = table.find(type);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

std::optional<RelationshipType::Kind> relationship_kind_of_name(std::string_view name) {
  const auto& names = EnumNames<RelationshipType::Kind>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<RelationshipType::Kind>(i);
  }
  return std::nullopt;
}

}  // namespace korvane
