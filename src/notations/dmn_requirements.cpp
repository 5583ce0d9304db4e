/*
 * Translates between the requirements drawn in a DMN view and the ArchiMate relationships that
 * store them. One table picks a relationship type and direction from the requirement kind and the
 * two element types; the mapping, the yes-or-no check and the adding of a requirement all go
 * through it, so they share the same type rules. The way back is a separate pattern test, which
 * decides which existing relationships get a connection when an element appears in a view.
 * Collecting a decision's input names reads the model's relationships directly, with its own
 * direction rules.
 */
#include "notations/dmn_requirements.hpp"

#include <algorithm>

#include "model/model_ops.hpp"
#include "model/rules.hpp"

namespace korvane {
namespace {

bool is_decision_type(ElementType t) { return t == ElementType::Process || t == ElementType::Function; }
bool is_data_type(ElementType t) { return t == ElementType::BusinessObject || t == ElementType::DataObject; }
bool is_knowledge_source_type(ElementType t) { return t == ElementType::Principle || t == ElementType::Requirement; }

// Looks at the element types only; whether ArchiMate permits the result is tested afterwards in
// requirement_mapping. For example, an information requirement from a BusinessObject to a Process
// gives a reading Access with reversed set, so it is stored from the Process to the
// BusinessObject.
std::optional<RequirementMapping> table_mapping(RequirementKind kind, ElementType s, ElementType t) {
  switch (kind) {
    case RequirementKind::InformationRequirement:
      if (!is_decision_type(t)) return std::nullopt;
      if (is_decision_type(s)) return RequirementMapping{RelationshipType::Flow, false};
      if (is_data_type(s)) return RequirementMapping{RelationshipType::access(AccessKind::Read), true};
      return std::nullopt;
    case RequirementKind::KnowledgeRequirement:
      // A Function is also a decision type, so between two Functions the requested kind decides:
      // Flow for an information requirement, Serving for a knowledge requirement.
      if ((s == ElementType::Function || s == ElementType::Service) && is_decision_type(t)) {
        return RequirementMapping{RelationshipType::Serving, false};
      }
      return std::nullopt;
    case RequirementKind::AuthorityRequirement:
      if (!is_knowledge_source_type(s)) return std::nullopt;
      // Must be tested before the general case below, otherwise a requirement between two
      // knowledge sources would become a reversed Realization instead of an Influence.
      if (is_knowledge_source_type(t)) return RequirementMapping{RelationshipType::Influence, false};
      return RequirementMapping{RelationshipType::Realization, true};
    case RequirementKind::Association:
      return RequirementMapping{RelationshipType::association(false), false};
  }
  return std::nullopt;
}

std::string_view rule_text(RequirementKind kind) {
  switch (kind) {
    case RequirementKind::InformationRequirement:
      return "Een information requirement loopt van input data of een decision naar een decision";
    case RequirementKind::KnowledgeRequirement:
      return "Een knowledge requirement loopt van een kennismodel of decision service naar een decision of kennismodel";
    case RequirementKind::AuthorityRequirement:
      return "Een authority requirement loopt vanuit een knowledge source (naar een decision, kennismodel, input data of "
             "bron)";
    case RequirementKind::Association:
      // No rule text is needed here, because table_mapping gives an association a mapping for
      // every pair of types.
      break;
  }
  return "";
}

// Whether the relationship, seen from its ends' types, is one a requirement is stored as.
bool is_requirement_pattern(const Relationship& r, ElementType s, ElementType t) {
  switch (r.kind.code) {
    case RelationshipType::Access:
      // An Access that only writes is left out, because the decision then produces the data rather
      // than reading it. An Access without a stated direction does count.
      return is_decision_type(s) && r.kind.access_kind() != AccessKind::Write && is_data_type(t);
    case RelationshipType::Flow:
      return is_decision_type(s) && is_decision_type(t);
    case RelationshipType::Serving:
      // Wider than table_mapping: the source type is not looked at, so a Serving from any element
      // to a decision type counts, not just one from a Function or Service.
      return is_decision_type(t);
    case RelationshipType::Influence:
      return is_knowledge_source_type(s) && is_knowledge_source_type(t);
    case RelationshipType::Realization:
      return is_knowledge_source_type(t);
    case RelationshipType::Association:
      return true;
    default:
      return false;
  }
}

bool is_input_type(ElementType t) { return is_decision_type(t) || is_data_type(t); }

}  // namespace

std::string_view requirement_kind_name(RequirementKind kind) {
  switch (kind) {
    case RequirementKind::InformationRequirement: return "Information requirement";
    case RequirementKind::KnowledgeRequirement: return "Knowledge requirement";
    case RequirementKind::AuthorityRequirement: return "Authority requirement";
    case RequirementKind::Association: return "Associatie";
  }
  return "";
}

// Applies two gates in order: the DMN rule for the requirement kind, then the ArchiMate table for
// the relationship it maps to. Each has its own error text, so the user can tell a wrongly drawn
// requirement from a forbidden relationship.
Result<RequirementMapping> requirement_mapping(RequirementKind kind, ElementType source, ElementType target) {
  const std::optional<RequirementMapping> mapping = table_mapping(kind, source, target);
  if (!mapping) return Error{std::string(rule_text(kind))};
  // The ends are swapped before the ArchiMate check, because the table has to be asked about the
  // direction in which the relationship is stored, not the one in which it was drawn.
  const ElementType from = mapping->reversed ? target : source;
  const ElementType to = mapping->reversed ? source : target;
  if (!is_allowed(mapping->kind, from, to)) {
    return Error{std::string(requirement_kind_name(kind)) + ": een " + std::string(relationship_type_name(mapping->kind)) +
                 " van " + std::string(element_type_display_name(from)) + " naar " +
                 std::string(element_type_display_name(to)) + " mag niet in ArchiMate"};
  }
  return *mapping;
}

// Covers the type rules only. add_requirement can still fail after a true answer, when an element
// is missing or the model refuses the relationship.
bool allows_requirement(RequirementKind kind, ElementType source, ElementType target) {
  return requirement_mapping(kind, source, target).ok();
}

Result<RecordId> add_requirement(Model& model, RequirementKind kind, const RecordId& source, const RecordId& target) {
  const Element* s = model.element(source);
  const Element* t = model.element(target);
  if (s == nullptr || t == nullptr) return Error{"element bestaat niet"};
  Result<RequirementMapping> mapping = requirement_mapping(kind, s->kind, t->kind);
  if (!mapping) return Error{mapping.error()};
  const RecordId& from = mapping->reversed ? target : source;
  const RecordId& to = mapping->reversed ? source : target;
  // Drawing the same requirement twice therefore returns the same id and does not create a second
  // relationship.
  if (const std::optional<RecordId> existing = find_relationship(model, mapping->kind, from, to)) {
    Relationship* r = model.relationship_mut(*existing);
    if (r != nullptr && r->kind == RelationshipType::Access) {
      const AccessKind access = r->kind.access_kind();
      // The access kind is widened and never narrowed: an unspecified Access becomes Read, and
      // Write becomes ReadWrite so that the writing is not lost. Read and ReadWrite stay as they
      // are.
      if (access == AccessKind::Access) r->kind = RelationshipType::access(AccessKind::Read);
      if (access == AccessKind::Write) r->kind = RelationshipType::access(AccessKind::ReadWrite);
    }
    return *existing;
  }
  Result<RecordId> added = add_relationship(model, mapping->kind, from, to);
  if (!added) return Error{std::string(requirement_kind_name(kind)) + ": " + added.error()};
  return added;
}

// Walks all relationships of the model and keeps those that touch the element, have both ends in
// the model and the other end in the view, and match a requirement pattern.
void connect_dmn_requirements(const Model& model, Diagram& view, const RecordId& element, Routing routing) {
  // Appending connections leaves the node list alone, so the node pointers stay valid.
  const Node* own = view.node(element);
  if (own == nullptr) return;
  for (const Relationship& r : model.relationships) {
    if (r.source != element && r.target != element) continue;
    const Element* s = model.element(r.source);
    const Element* t = model.element(r.target);
    if (s == nullptr || t == nullptr) continue;
    const RecordId& other = r.source == element ? r.target : r.source;
    const Node* other_node = view.node(other);
    if (other_node == nullptr || !is_requirement_pattern(r, s->kind, t->kind)) continue;
    // A relationship that already stands for the nesting of one of the two nodes is shown by the
    // containment, so a line for it would show it twice.
    if (own->nesting == r.id || other_node->nesting == r.id) continue;
    if (view.connection(r.id) != nullptr) continue;
    view.ensure_connection(r.id, routing);
  }
}

// Duplicates are judged by name and not by id, so two different elements with the same name yield
// one entry, at the position of the first.
std::vector<std::string> decision_input_names(const Document& document, const RecordId& decision) {
  const Model& model = document.model;
  std::vector<std::string> names;
  for (const Relationship& r : model.relationships) {
    // The feeding end depends on the type: an Access is stored from decision to data, so its
    // target feeds the decision, while a Flow runs into the decision, so its source does. It stays
    // null for every other relationship.
    const RecordId* feeder = nullptr;
    if (r.kind == RelationshipType::Access && r.source == decision && r.kind.access_kind() != AccessKind::Write) {
      feeder = &r.target;
    } else if (r.kind == RelationshipType::Flow && r.target == decision) {
      feeder = &r.source;
    }
    if (feeder == nullptr) continue;
    const Element* e = model.element(*feeder);
    if (e == nullptr || !is_input_type(e->kind)) continue;
    if (std::find(names.begin(), names.end(), e->name) == names.end()) names.push_back(e->name);
  }
  return names;
}

}  // namespace korvane
