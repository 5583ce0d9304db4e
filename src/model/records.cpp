/*
 * Builds a model from ready lists and finds its records by id. A lookup asks the id cache for a
 * position and returns a pointer into the list, or null when there is none. Adding or removing
 * records can leave that pointer dangling, so it is for use at once.
 */
#include "model/records.hpp"

#include <string>

namespace korvane {

Model Model::from_parts(std::string name, std::vector<Element> elements, std::vector<Relationship> relationships) {
  Model model(std::move(name));
  model.elements = std::move(elements);
  model.relationships = std::move(relationships);
  return model;
}

const Element* Model::element(const RecordId& id) const {
  const auto p = element_index.position(elements, id);
  return p ? &elements[*p] : nullptr;
}

// Indexing the non-const list notes the record here, at the lookup, not when the caller writes.
// Look it up again for a write in a later epoch, or readers of the changes may miss it.
Element* Model::element_mut(const RecordId& id) {
  const auto p = element_index.position(elements, id);
  return p ? &elements[*p] : nullptr;
}

const Relationship* Model::relationship(const RecordId& id) const {
  const auto p = relationship_index.position(relationships, id);
  return p ? &relationships[*p] : nullptr;
}

Relationship* Model::relationship_mut(const RecordId& id) {
  const auto p = relationship_index.position(relationships, id);
  return p ? &relationships[*p] : nullptr;
}

// The ids are copied out, so the pair outlives changes to the list.
std::optional<std::pair<RecordId, RecordId>> Model::relationship_ends(const RecordId& id) const {
  const Relationship* r = relationship(id);
  if (r == nullptr) return std::nullopt;
  return std::make_pair(r->source, r->target);
}

std::string RelationshipError::text() const {
  if (const auto* missing = std::get_if<ElementMissing>(&error)) {
    return "element " + missing->id.to_text() + " bestaat niet";
  }
  const auto& refused = std::get<NotAllowed>(error);
  std::string out;
  out += relationship_type_name(refused.kind);
  out += " van ";
  out += element_type_name(refused.source);
  out += " naar ";
  out += element_type_name(refused.target);
  out += " is niet toegestaan";
  return out;
}

}  // namespace korvane
