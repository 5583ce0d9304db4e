/*
 * Answers questions about a model by looking records up or walking its relationships in model
 * order, and changes nothing. Where several relationships could answer, as in
 * table_outside_databases and raci_between, their order in the model decides, so reordering them
 * can change a result. Lookups that find no record lead to false, an empty optional or a skipped
 * id.
 */
#include "model/queries.hpp"

#include <algorithm>

#include "text/unicode.hpp"

namespace korvane {

std::string_view shown_name(std::string_view name) {
  // Trimming serves only the test: " Ab " comes back with its spaces. The result is a view of the
  // caller's text or of a literal, so the caller's text must outlive it.
  return trim(name).empty() ? std::string_view("(zonder naam)") : name;
}

bool element_is_kind(const Model& model, ElementType kind, const RecordId& element) {
  const Element* e = model.element(element);
  return e != nullptr && e->kind == kind;
}

bool is_database(const Model& model, const RecordId& element) {
  return element_is_kind(model, ElementType::DataObject, element);
}

bool is_table(const Element& element) { return element.kind == ElementType::Artifact; }

bool realizes_container(const Relationship& relationship, const RecordId& table, const RecordId& container) {
  return relationship.kind == RelationshipType::Realization && relationship.source == table &&
         relationship.target == container;
}

bool table_outside_databases(const Model& model, std::span<const RecordId> databases, const RecordId& table) {
  if (databases.empty()) return true;
  for (const Relationship& r : model.relationships) {
    if (r.source != table || !(r.kind == RelationshipType::Realization) || !is_database(model, r.target)) continue;
    // The first database settles it: a table that realises A and then B is outside the list {B},
    // because the loop never gets to B.
    return std::find(databases.begin(), databases.end(), r.target) == databases.end();
  }
  return true;
}

bool element_passes_filter(const std::optional<IdSet>& ids, const Element& element) {
  // No set and an empty set are opposites: without a set everything passes, with an empty one
  // nothing does.
  return !ids || ids->contains(element.id);
}

bool relationship_passes_filter(const std::optional<IdSet>& ids, const Relationship& relationship) {
  return !ids || ids->contains(relationship.id);
}

bool touches_element(const RecordId& element, const Relationship& relationship) {
  return relationship.source == element || relationship.target == element;
}

bool filter_by_actor_switches(const Model& model, bool first_switch, bool second_switch, const RecordId& element) {
  if (element_is_kind(model, ElementType::BusinessActor, element)) return !first_switch;
  return !second_switch;
}

std::vector<RecordId> elements_matching_search(const Model& model, const SearchState& search,
                                               std::span<const RecordId> elements) {
  // The query is split once here, not again for each element.
  const std::vector<std::string> pieces = search_pieces(search.query);
  std::vector<RecordId> out;
  for (const RecordId& id : elements) {
    const Element* e = model.element(id);
    if (e != nullptr && element_matches_pieces(search.filter, pieces, *e)) out.push_back(id);
  }
  return out;
}

std::optional<Raci> raci_between(const Model& model, const RecordId& process, const RecordId& actor) {
  bool assigned = false;
  for (const Relationship& r : model.relationships) {
    if (r.source != actor || r.target != process) continue;
    // A set role wins at once, even after an Assignment without one. That is why an Assignment is
    // only remembered and Responsible waits until the loop has ended.
    if (r.raci) return r.raci;
    if (r.kind == RelationshipType::Assignment) assigned = true;
  }
  if (assigned) return Raci::Responsible;
  return std::nullopt;
}

bool takes_part_in_raci(const Relationship& relationship) {
  // A relationship that fails this test cannot affect the result of raci_between.
  return relationship.raci.has_value() || relationship.kind == RelationshipType::Assignment;
}

std::optional<Element> element_copy(const Model& model, const RecordId& element) {
  // The caller gets its own value, not the pointer that the lookup returns.
  if (const Element* e = model.element(element)) return *e;
  return std::nullopt;
}

std::optional<Relationship> relationship_copy(const Model& model, const RecordId& relationship) {
  if (const Relationship* r = model.relationship(relationship)) return *r;
  return std::nullopt;
}

}  // namespace korvane
