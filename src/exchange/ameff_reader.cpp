#include "exchange/ameff_reader.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "exchange/ameff_import_steps.hpp"
#include "exchange/ameff_names.hpp"
#include "exchange/xml_tree.hpp"
#include "model/model_ops.hpp"
#include "model/rules.hpp"
#include "model/normalize.hpp"
#include "model/queries.hpp"
#include "text/money_text.hpp"
#include "text/unicode.hpp"

namespace korvane {

std::string described(std::string_view kind, std::string_view identifier, std::string_view name) {
  std::string text(kind);
  if (!identifier.empty()) {
    text += ' ';
    text += identifier;
  }
  if (!name.empty()) {
    text += " \"";
    text += name;
    text += '"';
  }
  return text;
}

std::string quoted_name(std::string_view name) {
  return trim(name).empty() ? std::string(shown_name(name)) : "\"" + std::string(name) + "\"";
}

std::string taken_identifier(std::string_view type, std::string_view identifier, std::string_view name,
                             std::string_view first_kind, std::string_view first_name) {
  return std::string(type) + " " + std::string(identifier) + " " + quoted_name(name) +
         " overgeslagen: de identificatie " + std::string(identifier) + " is al van " + std::string(first_kind) +
         " " + quoted_name(first_name);
}

void report_left_out(const AmeffTally& tally, std::vector<std::string>& messages) {
  struct Words {
    std::string_view one;
    std::string_view many;
  };
  static constexpr std::array<Words, kLeftOutKinds> kWords = {{
      {"element zonder identificatie of type", "elementen zonder identificatie of type"},
      {"relatie zonder bekend type", "relaties zonder bekend type"},
      {"eigenschap buiten kriticiteit, eigenaar, kosten en RACI",
       "eigenschappen buiten kriticiteit, eigenaar, kosten en RACI"},
      {"documentatietekst buiten die van de elementen", "documentatieteksten buiten die van de elementen"},
      {"viewpoint van een view", "viewpoints van views"},
      {"container zonder element (de inhoud wel)", "containers zonder element (de inhoud wel)"},
      {"knoop van een element dat niet is geïmporteerd", "knopen van een element dat niet is geïmporteerd"},
      {"knoop van een element dat de view al toont", "knopen van een element dat de view al toont"},
      {"eigen label van een knoop of verbinding", "eigen labels van knopen en verbindingen"},
      {"verwijzing naar een view vanaf een element of relatie", "verwijzingen naar een view vanaf een element of relatie"},
      {"stijl (kleur, lijn of lettertype)", "stijlen (kleuren, lijnen en lettertypen)"},
      {"verbinding zonder relatie", "verbindingen zonder relatie"},
      {"verbinding van een relatie die niet is geïmporteerd", "verbindingen van een relatie die niet is geïmporteerd"},
      {"map zonder views (van elementen of relaties)", "mappen zonder views (van elementen of relaties)"},
  }};
  for (std::size_t k = 0; k < kLeftOutKinds; ++k) {
    const std::size_t n = tally.counts[k];
    if (n == 0) continue;
    messages.push_back("niet overgenomen: " + std::to_string(n) + " " + std::string(n == 1 ? kWords[k].one : kWords[k].many));
  }
}

namespace {

// Identifier of a property definition -> its name, trimmed and lower-cased.
using DefinitionNames = IdentifierTable<std::string>;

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
  const std::string* name = names.find(*ref);
  return name == nullptr ? std::string_view{} : std::string_view(*name);
}

// Every property of a `properties` child counts as left out, and every documentation.
void count_unread(const XmlNode& record, AmeffTally& tally) {
  for (const XmlNode& c : record.children) {
    if (c.name == "documentation") {
      tally.add(LeftOut::Documentation);
    } else if (c.name == "properties") {
      for (const XmlNode& p : c.children) {
        if (p.name == "property") tally.add(LeftOut::Property);
      }
    }
  }
}

// The records of the model, made as add_element and add_relationship make them (a new random
// id, the rules checked) but gathered in plain lists that the model takes at once, as the file
// reader does: its id caches are then filled in one pass instead of growing record by record.
struct ModelLists {
  std::vector<Element> elements;
  std::vector<Relationship> relationships;
};

// The message of a record skipped because an imported element or relationship holds its
// identifier already.
std::string taken_by_record(std::string_view type, std::string_view identifier, std::string_view name,
                            const ImportedRecord& first, const ModelLists& lists) {
  const std::string_view first_name = first.element ? std::string_view(lists.elements[first.position].name)
                                                    : std::string_view(lists.relationships[first.position].name);
  return taken_identifier(type, identifier, name, first.element ? "element" : "relatie", first_name);
}

void read_elements(const XmlNode& model, ModelLists& target, const DefinitionNames& definitions,
                   AmeffLookups& lookups, AmeffTally& tally, std::vector<std::string>& messages) {
  const XmlNode* elements = model.child("elements");
  if (elements == nullptr) return;
  target.elements.reserve(elements->children.size());
  lookups.record_ids.reserve(elements->children.size());
  for (const XmlNode& e : elements->children) {
    if (e.name != "element") continue;
    const std::optional<std::string_view> identifier = e.attr("identifier");
    const std::optional<std::string_view> type = e.attr("type");
    if (!identifier || !type) {
      tally.add(LeftOut::ElementWithoutType);
      continue;
    }
    const std::string_view name = e.child_text("name");
    const std::optional<ImportedKind> kind = imported_element_kind(*type);
    if (!kind) {
      messages.push_back(described(*type, *identifier, name) + " overgeslagen (bestaat niet in ArchiMate 4)");
      continue;
    }
    // The first element of an identifier is the one its references mean.
    if (const ImportedRecord* first = lookups.record_ids.find(*identifier)) {
      messages.push_back(taken_by_record(*type, *identifier, name, *first, target));
      continue;
    }
    const auto position = static_cast<std::uint32_t>(target.elements.size());
    Element& element = target.elements.emplace_back();
    element.id = new_random_id();
    element.kind = kind->kind;
    element.name = std::string(name);
    const RecordId id = element.id;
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
        else tally.add(LeftOut::Property);
      }
    }
    lookups.record_ids.insert_or_assign(*identifier, ImportedRecord{id, position, true});
  }
}

std::optional<ImportedRecord> looked_up(const XmlNode& node, std::string_view attribute, const AmeffLookups& lookups) {
  const std::optional<std::string_view> ref = node.attr(attribute);
  if (!ref) return std::nullopt;
  const ImportedRecord* record = lookups.record_ids.find(*ref);
  if (record == nullptr) return std::nullopt;
  return *record;
}

// The identifiers of a relationship's ends that name no imported element, for its message.
std::string missing_ends(const XmlNode& r, const std::optional<ImportedRecord>& source,
                         const std::optional<ImportedRecord>& target) {
  std::string ends;
  auto add = [&](std::string_view word, std::string_view attribute, bool found) {
    if (found) return;
    if (!ends.empty()) ends += ", ";
    const std::optional<std::string_view> identifier = r.attr(attribute);
    if (identifier) {
      ends += std::string(word) + " " + std::string(*identifier);
    } else {
      ends += "geen " + std::string(word);
    }
  };
  add("bron", "source", source.has_value());
  add("doel", "target", target.has_value());
  return ends;
}

// The ends of a relationship between two elements, by the elements' names and the file's
// identifiers, for its message: " van {source} ({identifier}) naar {target} ({identifier})".
std::string ends_by_name(const XmlNode& r, const Element& source, const Element& target) {
  auto named = [&r](const Element& element, const char* attribute) {
    return quoted_name(element.name) + " (" + std::string(r.attr(attribute).value_or(std::string_view{})) + ")";
  };
  return " van " + named(source, "source") + " naar " + named(target, "target");
}

void read_relationships(const XmlNode& model, ModelLists& target, const DefinitionNames& definitions,
                        AmeffLookups& lookups, AmeffTally& tally, std::vector<std::string>& messages) {
  const XmlNode* relationships = model.child("relationships");
  if (relationships == nullptr) return;
  target.relationships.reserve(relationships->children.size());
  lookups.record_ids.reserve(lookups.record_ids.size() + relationships->children.size());
  for (const XmlNode& r : relationships->children) {
    if (r.name != "relationship") continue;
    const std::optional<std::string_view> type = r.attr("type");
    const std::optional<RelationshipType::Kind> code = type ? relationship_kind_of_name(*type) : std::nullopt;
    if (r.attributes.empty() || !code) {
      tally.add(LeftOut::RelationshipWithoutType);
      continue;
    }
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
    const std::string_view identifier = r.attr("identifier").value_or(std::string_view{});
    const std::string_view name = r.child_text("name");
    // An identifier that an imported element or relationship holds already stays theirs.
    if (const ImportedRecord* first = r.attr("identifier") ? lookups.record_ids.find(identifier) : nullptr) {
      messages.push_back(taken_by_record(*type, identifier, name, *first, target));
      continue;
    }
    const std::optional<ImportedRecord> source = looked_up(r, "source", lookups);
    const std::optional<ImportedRecord> target_end = looked_up(r, "target", lookups);
    if (!source || !target_end) {
      messages.push_back(described(*type, identifier, name) + " overgeslagen: bron of doel ontbreekt (" +
                         missing_ends(r, source, target_end) + ")");
      continue;
    }
    // An end whose identifier names a relationship (one an element shares, or a relationship
    // to a relationship) is no element: said with the file's identifier.
    std::optional<std::string> refusal;
    for (const auto& [attribute, end] : {std::pair{"source", &*source}, std::pair{"target", &*target_end}}) {
      if (!refusal && !end->element) {
        const std::string file_id(*r.attr(attribute));
        refusal = "element " + file_id + " bestaat niet (" + file_id + " is de identificatie van een relatie)";
      }
    }
    // Refused by the rules: the ends are named, since the file's identifiers seldom tell the
    // user which elements they are, and identified, since names may be blank or shared.
    std::string ends;
    if (!refusal) {
      const Element& from = target.elements[source->position];
      const Element& to = target.elements[target_end->position];
      if (!is_allowed(kind, from.kind, to.kind)) {
        refusal = RelationshipError{RelationshipError::NotAllowed{from.kind, to.kind, kind}}.text();
        ends = ends_by_name(r, from, to);
      }
    }
    if (refusal) {
      messages.push_back(described("relatie", identifier, name) + ends + " overgeslagen: " + *refusal);
      continue;
    }
    Relationship& relationship = target.relationships.emplace_back();
    relationship.id = new_random_id();
    relationship.kind = kind;
    relationship.source = source->id;
    relationship.target = target_end->id;
    relationship.name = std::string(name);
    // The RACI letter: the first property named raci of the first `properties`.
    const XmlNode* first_properties = r.child("properties");
    bool raci_read = false;
    for (const XmlNode& c : r.children) {
      if (c.name == "documentation") {
        tally.add(LeftOut::Documentation);
        continue;
      }
      if (c.name != "properties") continue;
      for (const XmlNode& p : c.children) {
        if (p.name != "property") continue;
        if (!raci_read && &c == first_properties && definition_name(p, definitions) == "raci") {
          relationship.raci = parse_raci(p.child_text("value"));
          raci_read = true;
        } else {
          tally.add(LeftOut::Property);
        }
      }
    }
    const auto position = static_cast<std::uint32_t>(target.relationships.size() - 1);
    lookups.relationship_ends.emplace_back(source->position, target_end->position);
    if (r.attr("identifier")) {
      lookups.record_ids.insert_or_assign(identifier, ImportedRecord{relationship.id, position, false});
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
  const DefinitionNames definitions = read_property_definitions(model);
  AmeffLookups lookups;
  AmeffTally tally;
  count_unread(model, tally);
  ModelLists lists;
  read_elements(model, lists, definitions, lookups, tally, result.messages);
  read_relationships(model, lists, definitions, lookups, tally, result.messages);
  document.model = Model::from_parts(std::string(model.child_text("name")), std::move(lists.elements),
                                     std::move(lists.relationships));
  read_ameff_views(model, document, lookups, tally, result.messages);
  read_ameff_organizations(model, document, lookups, tally);
  normalize_document(document);
  report_left_out(tally, result.messages);
  return result;
}

}  // namespace korvane
