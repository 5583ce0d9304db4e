#pragma once
// Operations on the elements and relationships of a model. Every refusal is decided before
// anything changes: a refused operation leaves the model exactly as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Elements ----
// Appends an element with a new random id, that kind and name, and defaults elsewhere.
RecordId add_element(Model& model, ElementType kind, std::string&& name);
RecordId add_element(Model& model, ElementType kind, std::string_view name);
RecordId add_element(Model& model, ElementType kind, const char* name);
// Changes the element's type unless one of its relationships would no longer be allowed:
// "Kan geen {} worden: de {}-relatie mag dan niet meer". An unknown id changes nothing.
Status set_element_kind(Model& model, const RecordId& element, ElementType kind);

// ---- Relationships ----
// Why a relationship of `kind` from `source` to `target` would be refused, if it would.
std::optional<RelationshipError> relationship_refusal(const Model& model, RelationshipType kind,
                                                      const RecordId& source, const RecordId& target);
// The new relationship's id, or the RelationshipError's text.
Result<RecordId> add_relationship(Model& model, RelationshipType kind, const RecordId& source,
                                  const RecordId& target);
// Same checks as add_relationship against the relationship's ends.
Status set_relationship_kind(Model& model, const RecordId& relationship, RelationshipType kind);
// Removes every relationship with that id; views are not touched.
void remove_relationship(Model& model, const RecordId& relationship);
// Removes every relationship whose source or target is the element.
void remove_relationships_of(Model& model, const RecordId& element);

// ---- Checks and parsing ----
// The first relationship with a missing end or a kind the table refuses, if any.
std::optional<RelationshipError> first_relationship_error(const Model& model);
// The type of each element by id, made once for passes over many relationships (a freshly read
// model has no cache yet): open addressing in one array, only read once made, so several
// threads may ask at once. With ids given twice, the first element with the id counts.
class ElementTypes {
 public:
  explicit ElementTypes(const std::vector<Element>& elements);
  const ElementType* type(const RecordId& id) const;
  // type() in two steps, for many ids: the slot where the search for the id begins, whose
  // memory is fetched meanwhile, and then the search from there.
  std::size_t first_slot(const RecordId& id) const;
  const ElementType* type_from(std::size_t first, const RecordId& id) const;

 private:
  struct Slot {
    RecordId id;
    ElementType kind = ElementType::Resource;
    bool used = false;
  };
  // The slot that holds the id, or the empty one where it would go (searched from `first`).
  std::size_t slot_of(const RecordId& id) const;
  std::size_t slot_of(const RecordId& id, std::size_t first) const;

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};
// first_relationship_error for the relationships at positions [from, to), with the element
// types made already: the first error of the model is that of the first of its parts that has one.
std::optional<RelationshipError> first_relationship_error(const Model& model, const ElementTypes& types,
                                                          std::size_t from, std::size_t to);
// The same as a Status carrying the error's text.
Status check_relationships(const Model& model);
// "geen", "beperkt", "gemiddeld", "hoog", "extreem" after trimming and lower-casing.
std::optional<Criticality> parse_criticality(std::string_view text);
// r, a, c, i or responsible, accountable, consulted, informed (ASCII case ignored), trimmed.
std::optional<Raci> parse_raci(std::string_view text);

// ---- Finders (first match in list order; source and target are not interchangeable) ----
// Same kind number, payload not compared.
std::optional<RecordId> find_relationship(const Model& model, RelationshipType kind,
                                          const RecordId& source, const RecordId& target);
std::optional<RecordId> find_realization(const Model& model, const RecordId& source, const RecordId& target);
std::optional<RecordId> find_association(const Model& model, const RecordId& source, const RecordId& target);
std::optional<RecordId> find_access(const Model& model, const RecordId& source, const RecordId& target);
// Same kind; for Access and Association also the same payload.
std::optional<RecordId> find_duplicate_relationship(const Model& model, RelationshipType kind,
                                                    const RecordId& source, const RecordId& target);
// Any nesting kind.
std::optional<RecordId> find_nesting_relationship(const Model& model, const RecordId& source,
                                                  const RecordId& target);
// A nesting kind with the given kind number; a non-nesting kind never matches.
std::optional<RecordId> find_nesting_relationship_of_kind(const Model& model, const RecordId& source,
                                                          const RecordId& target, RelationshipType kind);

// ---- Queries ----
// Ids of the relationships with the element at either end, in list order (a self-relationship once).
std::vector<RecordId> relationship_ids_of(const Model& model, const RecordId& element);

// One row of the relations panel, seen from one element.
struct RelationEntry {
  bool outgoing = false;  // the relationship's source is the element (also for a self-relationship)
  RelationshipType kind;
  ElementType other_kind = ElementType::Resource;
  RecordId relationship;
  std::string other_name;

  friend bool operator==(const RelationEntry&, const RelationEntry&) = default;
};
// None when the other end's element does not exist.
std::optional<RelationEntry> relation_entry(const Model& model, const RecordId& element,
                                            const Relationship& relationship);
// The element's name, or none.
const std::string* element_name(const Model& model, const RecordId& element);

}  // namespace korvane
