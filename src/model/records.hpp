#pragma once
// The model's records: elements, relationships and the model that holds both lists with their
// id caches, plus the ERD and DMN parts an element or relationship may carry.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/index.hpp"
#include "model/record_list.hpp"
#include "model/relationship_ends.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"

namespace korvane {

// One column of an ERD table (an Artifact element).
struct Column {
  std::string name;
  std::string data_type;  // "INTEGER", "VARCHAR(100)", or empty
  bool primary_key = false;
  bool not_null = false;
  bool unique = false;
  std::optional<RecordId> references;  // the table element a foreign key points to

  friend bool operator==(const Column&, const Column&) = default;
};

// One input or output column of a decision table.
struct Clause {
  std::string label;
  std::string type_ref;
  std::string allowed;  // comma-separated allowed values

  friend bool operator==(const Clause&, const Clause&) = default;
};

// One row of a decision table: one cell per input clause, one value per output clause.
struct Rule {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::string annotation;

  friend bool operator==(const Rule&, const Rule&) = default;
};

// The DMN decision table of a decision element.
struct DecisionTable {
  HitPolicy hit_policy = HitPolicy::Unique;
  Aggregation aggregation = Aggregation::List;  // used with Collect, kept whatever the policy
  std::vector<Clause> inputs;
  std::vector<Clause> outputs;
  std::vector<Rule> rules;

  friend bool operator==(const DecisionTable&, const DecisionTable&) = default;
};

// The ERD multiplicities at the two ends of a relationship.
struct Cardinality {
  Multiplicity source = Multiplicity::ZeroOrOne;
  Multiplicity target = Multiplicity::ZeroOrOne;

  friend bool operator==(const Cardinality&, const Cardinality&) = default;
};

struct Element {
  RecordId id;
  ElementType kind = ElementType::Resource;
  std::string name;
  std::string documentation;
  std::optional<Criticality> criticality;  // unset differs from Criticality::None
  std::string owner;
  std::optional<double> cost;  // yearly amount in euros
  bool or_junction = false;    // a Junction is an Or-junction when set
  std::vector<Column> columns;
  std::optional<DecisionTable> decision_table;

  friend bool operator==(const Element&, const Element&) = default;
};

struct Relationship {
  RecordId id;
  RelationshipType kind;
  RecordId source;  // element ids; an element may be joined to itself
  RecordId target;
  std::string name;
  std::optional<Raci> raci;
  std::optional<Cardinality> cardinality;

  friend bool operator==(const Relationship&, const Relationship&) = default;
};

// Keys of the id caches.
inline const RecordId& record_key(const Element& e) { return e.id; }
inline const RecordId& record_key(const Relationship& r) { return r.id; }

// Name, elements and relationships, each list in insertion order with its cache beside it.
struct Model {
  std::string name;
  RecordList<Element> elements;
  RecordList<Relationship> relationships;
  IdIndex element_index;
  IdIndex relationship_index;
  RelationshipEnds end_index;

  Model() = default;
  explicit Model(std::string model_name) : name(std::move(model_name)) {}
  // The lists as they are, with fresh empty caches (used by the file reader).
  static Model from_parts(std::string name, std::vector<Element> elements,
                          std::vector<Relationship> relationships);

  const Element* element(const RecordId& id) const;
  Element* element_mut(const RecordId& id);
  const Relationship* relationship(const RecordId& id) const;
  Relationship* relationship_mut(const RecordId& id);
  std::optional<std::pair<RecordId, RecordId>> relationship_ends(const RecordId& id) const;
  // The positions, ascending, of the relationships that have the element as an end.
  std::vector<std::uint32_t> relationships_of(const RecordId& element) const {
    return end_index.of(*this, element);
  }

  // Caches play no part.
  friend bool operator==(const Model&, const Model&) = default;
};

// A refused relationship operation.
struct RelationshipError {
  struct ElementMissing {
    RecordId id;
    friend bool operator==(const ElementMissing&, const ElementMissing&) = default;
  };
  struct NotAllowed {
    ElementType source;
    ElementType target;
    RelationshipType kind;
    friend bool operator==(const NotAllowed&, const NotAllowed&) = default;
  };
  std::variant<ElementMissing, NotAllowed> error;

  // "element {} bestaat niet" or "{} van {} naar {} is niet toegestaan".
  std::string text() const;

  friend bool operator==(const RelationshipError&, const RelationshipError&) = default;
};

}  // namespace korvane
