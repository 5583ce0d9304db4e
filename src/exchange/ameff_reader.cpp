#include "exchange/ameff_reader.hpp"

#include <optional>
#include <unordered_map>
#include <utility>

#include "exchange/ameff_import_steps.hpp"
#include "exchange/ameff_names.hpp"
#include "exchange/xml_tree.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "text/money_text.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Identifier of a property definition -> its name, trimmed and lower-cased.
using DefinitionNames = std::unordered_map<std::string_view, std::string>;

DefinitionNames read_property_definitions(const XmlNode& model) {
  DefinitionNames names;
  const XmlNode* definitions = model.child("propertyDefinitions");
  if (definitions == nullptr) return names;
  for (const XmlNode& d : definitions->children) {
    if (d.name != "propertyDefinition") continue;
    const std::optional<std::string_view> identifier = d.attr("identifier");
    if (!identifier) continue;
    names.insert_or_assign(*identifier, to_lower(d.child_text("name")));
  }
  return names;
}

// The definition name of a property ("" when its reference or the definition is missing).
std::string_view definition_name(const XmlNode& property, const DefinitionNames& names) {
  const std::optional<std::string_view> ref = property.attr("propertyDefinitionRef");
  if (!ref) return {};
  const auto it = names.find(*ref);
  return it == names.end() ? std::string_view{} : std::string_view(it->second);
}

void read_elements(const XmlNode& model, Model& target, const DefinitionNames& definitions,
                   AmeffLookups& lookups, std::vector<std::string>& messages) {
  const XmlNode* elements = model.child("elements");
  if (elements == nullptr) return;
  target.elements.reserve(elements->children.size());
  for (const XmlNode& e : elements->children) {
    if (e.name != "element") continue;
    const std::optional<std::string_view> identifier = e.attr("identifier");
    const std::optional<std::string_view> type = e.attr("type");
    if (!identifier || !type) continue;
    const std::string_view name = e.child_text("name");
    const std::optional<ImportedKind> kind = imported_element_kind(*type);
    if (!kind) {
      messages.push_back(std::string(*type) + " \"" + std::string(name) +
                         "\" overgeslagen (bestaat niet in ArchiMate 4)");
      continue;
    }
    const RecordId id = add_element(target, kind->kind, name);
    Element& element = target.elements.back();  // add_element appends
    element.documentation = std::string(e.child_text("documentation"));
    element.or_junction = kind->or_junction;
    if (const XmlNode* properties = e.child("properties")) {
      for (const XmlNode& p : properties->children) {
        if (p.name != "property") continue;
        const std::string_view definition = definition_name(p, definitions);
        const std::string_view value = p.child_text("value");
        if (definition == "kosten") element.cost = parse_amount(value);
        else if (definition == "eigenaar") element.owner = std::string(value);
        else if (definition == "kriticiteit") element.criticality = parse_criticality(value);
      }
    }
    lookups.record_ids.insert_or_assign(*identifier, id);
  }
}

std::optional<RecordId> looked_up(const XmlNode& node, std::string_view attribute, const AmeffLookups& lookups) {
  const std::optional<std::string_view> ref = node.attr(attribute);
  if (!ref) return std::nullopt;
  const auto it = lookups.record_ids.find(*ref);
  if (it == lookups.record_ids.end()) return std::nullopt;
  return it->second;
}

void read_relationships(const XmlNode& model, Model& target, const DefinitionNames& definitions,
                        AmeffLookups& lookups, std::vector<std::string>& messages) {
  const XmlNode* relationships = model.child("relationships");
  if (relationships == nullptr) return;
  target.relationships.reserve(relationships->children.size());
  for (const XmlNode& r : relationships->children) {
    if (r.name != "relationship" || r.attributes.empty()) continue;
    const std::optional<std::string_view> type = r.attr("type");
    const std::optional<RelationshipType::Kind> code = type ? relationship_kind_of_name(*type) : std::nullopt;
    if (!code) continue;
    RelationshipType kind(*code);
    if (*code == RelationshipType::Access) {
      AccessKind access = AccessKind::Access;
      const std::optional<std::string_view> word = r.attr("accessType");
      if (word == "Read") access = AccessKind::Read;
      else if (word == "Write") access = AccessKind::Write;
      else if (word == "ReadWrite") access = AccessKind::ReadWrite;
      kind = RelationshipType::access(access);
    } else if (*code == RelationshipType::Association) {
      kind = RelationshipType::association(r.attr("isDirected") == "true");
    }
    const std::optional<RecordId> source = looked_up(r, "source", lookups);
    const std::optional<RecordId> target_end = looked_up(r, "target", lookups);
    if (!source || !target_end) {
      messages.push_back(std::string(*type) + " overgeslagen: bron of doel ontbreekt");
      continue;
    }
    Result<RecordId> added = add_relationship(target, kind, *source, *target_end);
    if (!added) {
      messages.push_back("relatie overgeslagen: " + added.error());
      continue;
    }
    Relationship& relationship = target.relationships.back();  // add_relationship appends
    relationship.name = std::string(r.child_text("name"));
    if (const XmlNode* properties = r.child("properties")) {
      for (const XmlNode& p : properties->children) {
        if (p.name != "property" || definition_name(p, definitions) != "raci") continue;
        relationship.raci = parse_raci(p.child_text("value"));
        break;
      }
    }
    if (const std::optional<std::string_view> identifier = r.attr("identifier")) {
      lookups.record_ids.insert_or_assign(*identifier, *added);
    }
  }
}

}  // namespace

Result<ExchangeImport> read_ameff(std::string_view text) {
  Result<XmlTree> tree = read_xml_tree(text);
  if (!tree) return Error{tree.error()};
  const XmlNode& model = tree->root();
  if (model.name != "model") return Error{"dit is geen ArchiMate Exchange Format-bestand"};

  ExchangeImport result;
  if (tree->had_doctype()) {
    result.messages.emplace_back(
        "documenttypedeclaratie (DOCTYPE) overgeslagen: de entiteiten daarin zijn niet ingevuld en er is niets "
        "buiten het bestand gelezen");
  }
  Document& document = result.document;
  document.model = Model(std::string(model.child_text("name")));
  const DefinitionNames definitions = read_property_definitions(model);
  AmeffLookups lookups;
  read_elements(model, document.model, definitions, lookups, result.messages);
  read_relationships(model, document.model, definitions, lookups, result.messages);
  read_ameff_views(model, document, lookups, result.messages);
  read_ameff_organizations(model, document, lookups);
  normalize_document(document);
  return result;
}

}  // namespace korvane
