/*
 * Adds, changes, checks and searches the elements and relationships of a model. Adding a
 * relationship and changing its kind both pass through relationship_refusal before anything is
 * written, while set_element_kind tries the new kind against the relationships the element already
 * has. The bulk check applies the same rule to a range of relationships, but reads element kinds
 * from an ElementTypes hash table built beforehand. The lookups by two ends share one scan,
 * first_between, and differ only in how they match the kind.
 */
#include "model/model_ops.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "model/rules.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

Element new_element(ElementType kind, std::string name) {
  Element e;
  e.id = new_random_id();
  e.kind = kind;
  e.name = std::move(name);
  return e;
}

RecordId append_element(Model& model, ElementType kind, std::string name) {
  Element e = new_element(kind, std::move(name));
  // The id is copied out before the element is moved into the list. The index takes the list's
  // size as the position, so its insert has to come before the push_back.
  const RecordId id = e.id;
  model.element_index.insert(id, model.elements.size());
  model.elements.push_back(std::move(e));
  return id;
}

// The kinds' numbers agree; the payload is not compared.
bool same_kind_number(RelationshipType a, RelationshipType b) { return a.code == b.code; }

template <class Match>
std::optional<RecordId> first_between(const Model& model, const RecordId& source, const RecordId& target,
                                      Match match) {
  // Where a damaged file holds an id twice, a record that its id names comes first: the id of
  // another record of that id names that other record wherever it is looked up.
  std::optional<RecordId> shadowed;
  for (const Relationship& r : model.relationships) {
    if (r.source != source || r.target != target || !match(r.kind)) continue;
    // Comparing addresses tells whether looking the id up leads back to this very record. A match
    // that fails this is remembered only as a fallback, and the walk goes on.
    if (model.relationship(r.id) == &r) return r.id;
    if (!shadowed) shadowed = r.id;
  }
  return shadowed;
}

// Folds only the ASCII letters A to Z; other bytes must be identical. The size check comes first
// so that b[i] stays in range.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

RecordId add_element(Model& model, ElementType kind, std::string&& name) {
  return append_element(model, kind, std::move(name));
}

RecordId add_element(Model& model, ElementType kind, std::string_view name) {
  return append_element(model, kind, std::string(name));
}

// A string literal converts equally well to std::string and to std::string_view, so without this
// overload such a call would be ambiguous. A null pointer gives an empty name.
RecordId add_element(Model& model, ElementType kind, const char* name) {
  return append_element(model, kind, std::string(name != nullptr ? name : ""));
}

// No value means the relationship may exist. The source is looked up first, so when both ends are
// missing the error names the source.
std::optional<RelationshipError> relationship_refusal(const Model& model, RelationshipType kind,
                                                      const RecordId& source, const RecordId& target) {
  const Element* s = model.element(source);
  if (s == nullptr) return RelationshipError{RelationshipError::ElementMissing{source}};
  const Element* t = model.element(target);
  if (t == nullptr) return RelationshipError{RelationshipError::ElementMissing{target}};
  if (!is_allowed(kind, s->kind, t->kind)) {
    return RelationshipError{RelationshipError::NotAllowed{s->kind, t->kind, kind}};
  }
  return std::nullopt;
}

// A refusal returns before the model is touched. An equal relationship that already exists is no
// ground for refusal; find_duplicate_relationship answers that question separately.
Result<RecordId> add_relationship(Model& model, RelationshipType kind, const RecordId& source,
                                  const RecordId& target) {
  if (auto refusal = relationship_refusal(model, kind, source, target)) return Error{refusal->text()};
  Relationship r;
  r.id = new_random_id();
  r.kind = kind;
  r.source = source;
  r.target = target;
  const RecordId id = r.id;
  model.relationship_index.insert(id, model.relationships.size());
  model.relationships.push_back(std::move(r));
  return id;
}

Status set_relationship_kind(Model& model, const RecordId& relationship, RelationshipType kind) {
  // The record is read through the const lookup, and the writable one is asked for only once the
  // new kind has passed the check against both ends.
  const Relationship* r = model.relationship(relationship);
  if (r == nullptr) return Error{RelationshipError{RelationshipError::ElementMissing{relationship}}.text()};
  if (auto refusal = relationship_refusal(model, kind, r->source, r->target)) return Error{refusal->text()};
  model.relationship_mut(relationship)->kind = kind;
  return {};
}

// Each relationship of the element is tried with the new kind before anything is written, so a
// refusal leaves the model as it was. Where the other end does not exist there is no kind to check
// against, and the relationship is passed over.
Status set_element_kind(Model& model, const RecordId& element, ElementType kind) {
  for (const Relationship& r : model.relationships) {
    const bool is_source = r.source == element;
    const bool is_target = r.target == element;
    if (!is_source && !is_target) continue;
    // Both sides start as the new kind and only the side held by another element is replaced. A
    // relationship from the element to itself is therefore judged with the new kind at both ends.
    ElementType source_type = kind;
    ElementType target_type = kind;
    if (!is_source) {
      const Element* other = model.element(r.source);
      if (other == nullptr) continue;
      source_type = other->kind;
    }
    if (!is_target) {
      const Element* other = model.element(r.target);
      if (other == nullptr) continue;
      target_type = other->kind;
    }
    if (!is_allowed(r.kind, source_type, target_type)) {
      std::string text = "Kan geen ";
      text += element_type_name(kind);
      text += " worden: de ";
      text += relationship_type_name(r.kind);
      text += "-relatie mag dan niet meer";
      return Error{std::move(text)};
    }
  }
  // Reached only when no relationship stands in the way. An id without an element writes nothing
  // and still returns success.
  if (Element* e = model.element_mut(element)) e->kind = kind;
  return {};
}

void remove_relationship(Model& model, const RecordId& relationship) {
  // Where the id cache knows that no id is held twice, the one record goes without a walk over
  // the list; otherwise every record with the id (a damaged file can hold one twice).
  if (model.relationship_index.holds_each_once(model.relationships)) {
    // An id that has no position leaves the list as it is, without an error.
    if (const std::optional<std::size_t> at = model.relationship_index.position(model.relationships, relationship)) {
      model.relationships.erase(std::as_const(model.relationships).cbegin() + static_cast<std::ptrdiff_t>(*at));
    }
    return;
  }
  erase_if(model.relationships, [&](const Relationship& r) { return r.id == relationship; });
}

void remove_relationships_of(Model& model, const RecordId& element) {
  erase_if(model.relationships,
                [&](const Relationship& r) { return r.source == element || r.target == element; });
}

// The table has at least twice as many slots as there are elements, so a probe always meets an
// unused slot and ends. The size is a power of two so that the mask can stand in for a modulo: 20
// elements grow it from 16 through 32 to 64, with mask 63.
ElementTypes::ElementTypes(const std::vector<Element>& elements) {
  std::size_t size = 16;
  while (size < elements.size() * 2) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  for (const Element& e : elements) {
    Slot& slot = slots_[slot_of(e.id)];
    // For a repeated id slot_of returns the slot already in use, so the first element with that id
    // decides the kind.
    if (!slot.used) slot = Slot{e.id, e.kind, true};
  }
}

const ElementType* ElementTypes::type(const RecordId& id) const { return type_from(first_slot(id), id); }

// The prefetch is only a hint to the processor; a caller gains from it by doing other work before
// it passes the slot to type_from.
std::size_t ElementTypes::first_slot(const RecordId& id) const {
  const std::size_t i = RecordIdHash{}(id) & mask_;
  __builtin_prefetch(&slots_[i]);
  return i;
}

// `first` must come from first_slot for the same id, since a probe started elsewhere can stop at
// an unused slot and miss the entry. The pointer leads into the table and is good only as long as
// this object lives.
const ElementType* ElementTypes::type_from(std::size_t first, const RecordId& id) const {
  const Slot& slot = slots_[slot_of(id, first)];
  return slot.used ? &slot.kind : nullptr;
}

std::size_t ElementTypes::slot_of(const RecordId& id) const { return slot_of(id, RecordIdHash{}(id) & mask_); }

// Linear probing: the walk stops at the id's own slot or at the first unused one, which is where
// the constructor stores a new id. The mask wraps it around, so with mask 15 slot 15 is followed
// by slot 0.
std::size_t ElementTypes::slot_of(const RecordId& id, std::size_t first) const {
  std::size_t i = first;
  while (slots_[i].used && !(slots_[i].id == id)) i = (i + 1) & mask_;
  return i;
}

// The same refusals, in the same order, as relationship_refusal for each relationship in turn.
std::optional<RelationshipError> first_relationship_error(const Model& model) {
  // Returning here spares building the table for a model without relationships.
  if (model.relationships.empty()) return std::nullopt;
  return first_relationship_error(model, ElementTypes(model.elements), 0, model.relationships.size());
}

// Checks the relationships from `from` up to but not including `to`, which is cut to the list's
// size. The error is the first within that range, so a caller that splits the list has to prefer
// the error of the lowest range. `types` must have been built from the model's present elements,
// as it does not follow later changes.
std::optional<RelationshipError> first_relationship_error(const Model& model, const ElementTypes& types,
                                                          std::size_t from, std::size_t to) {
  const RecordList<Relationship>& relationships = model.relationships;
  to = std::min(to, relationships.size());
  // The slots of the ends of the relationships a few places ahead are fetched meanwhile: in the
  // table of a large model they lie far apart.
  constexpr std::size_t kAhead = 8;
  std::array<std::pair<std::size_t, std::size_t>, kAhead> ends{};
  const auto fetch = [&](std::size_t i) {
    ends[i % kAhead] = {types.first_slot(relationships[i].source), types.first_slot(relationships[i].target)};
  };
  // Fills the ring for the first relationships, up to eight, as the main loop only fetches for
  // those eight places further on.
  for (std::size_t i = from; i < to && i < from + kAhead; ++i) fetch(i);
  for (std::size_t i = from; i < to; ++i) {
    const Relationship& r = relationships[i];
    // The pair is copied out before the fetch below, which writes to the same place in the ring:
    // at i = 3, the slots of relationship 11 replace those of relationship 3.
    const auto [source_slot, target_slot] = ends[i % kAhead];
    if (i + kAhead < to) fetch(i + kAhead);
    const ElementType* s = types.type_from(source_slot, r.source);
    if (s == nullptr) return RelationshipError{RelationshipError::ElementMissing{r.source}};
    const ElementType* t = types.type_from(target_slot, r.target);
    if (t == nullptr) return RelationshipError{RelationshipError::ElementMissing{r.target}};
    if (!is_allowed(r.kind, *s, *t)) return RelationshipError{RelationshipError::NotAllowed{*s, *t, r.kind}};
  }
  return std::nullopt;
}

Status check_relationships(const Model& model) {
  if (auto error = first_relationship_error(model)) return Error{error->text()};
  return {};
}

std::optional<Criticality> parse_criticality(std::string_view text) {
  // Only the input is trimmed and lower-cased; the names are compared as criticality_name gives
  // them.
  const std::string word = to_lower(trim(text));
  for (std::size_t i = 0; i < kCriticalityCount; ++i) {
    const auto c = static_cast<Criticality>(i);
    if (word == criticality_name(c)) return c;
  }
  return std::nullopt;
}

std::optional<Raci> parse_raci(std::string_view text) {
  const std::string_view word = trim(text);
  // The index of a word is cast straight to Raci, so this order must match the enum's. The four
  // initials differ, so one letter is enough: both "a" and "Accountable" give index 1.
  static constexpr std::string_view kWords[] = {"responsible", "accountable", "consulted", "informed"};
  for (std::size_t i = 0; i < kRaciCount; ++i) {
    const std::string_view letter = kWords[i].substr(0, 1);
    if (ascii_iequals(word, letter) || ascii_iequals(word, kWords[i])) return static_cast<Raci>(i);
  }
  return std::nullopt;
}

std::optional<RecordId> find_relationship(const Model& model, RelationshipType kind, const RecordId& source,
                                          const RecordId& target) {
  return first_between(model, source, target, [&](RelationshipType k) { return same_kind_number(k, kind); });
}

std::optional<RecordId> find_realization(const Model& model, const RecordId& source, const RecordId& target) {
  return find_relationship(model, RelationshipType::Realization, source, target);
}

std::optional<RecordId> find_association(const Model& model, const RecordId& source, const RecordId& target) {
  return find_relationship(model, RelationshipType::Association, source, target);
}

// The access kind plays no part, because find_relationship compares only the kind's number.
std::optional<RecordId> find_access(const Model& model, const RecordId& source, const RecordId& target) {
  return find_relationship(model, RelationshipType::Access, source, target);
}

// Matches with the kind's own equality, where find_relationship looks at the number alone.
std::optional<RecordId> find_duplicate_relationship(const Model& model, RelationshipType kind,
                                                    const RecordId& source, const RecordId& target) {
  return first_between(model, source, target, [&](RelationshipType k) { return k == kind; });
}

std::optional<RecordId> find_nesting_relationship(const Model& model, const RecordId& source,
                                                  const RecordId& target) {
  return first_between(model, source, target, [](RelationshipType k) { return is_nesting_kind(k); });
}

// A relationship must pass both tests, so having the requested kind is not enough when
// is_nesting_kind rejects it.
std::optional<RecordId> find_nesting_relationship_of_kind(const Model& model, const RecordId& source,
                                                          const RecordId& target, RelationshipType kind) {
  return first_between(model, source, target,
                       [&](RelationshipType k) { return is_nesting_kind(k) && same_kind_number(k, kind); });
}

// The ids are copies in model order, so a caller can remove relationships while walking the
// result. A relationship from the element to itself is listed once.
std::vector<RecordId> relationship_ids_of(const Model& model, const RecordId& element) {
  std::vector<RecordId> ids;
  for (const Relationship& r : model.relationships) {
    if (r.source == element || r.target == element) ids.push_back(r.id);
  }
  return ids;
}

// `element` must be one of the two ends: when it is not the source, it is taken to be the target
// unchecked. A relationship from an element to itself counts as outgoing, and a missing other end
// gives no entry.
std::optional<RelationEntry> relation_entry(const Model& model, const RecordId& element,
                                            const Relationship& relationship) {
  const bool outgoing = relationship.source == element;
  const Element* other = model.element(outgoing ? relationship.target : relationship.source);
  if (other == nullptr) return std::nullopt;
  RelationEntry entry;
  entry.outgoing = outgoing;
  entry.kind = relationship.kind;
  entry.other_kind = other->kind;
  entry.relationship = relationship.id;
  entry.other_name = other->name;
  return entry;
}

// The pointer leads to the name inside the model, so it should not be kept across changes to the
// elements.
const std::string* element_name(const Model& model, const RecordId& element) {
  const Element* e = model.element(element);
  return e != nullptr ? &e->name : nullptr;
}

}  // namespace korvane
