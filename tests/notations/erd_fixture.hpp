/*
 * Builds the model side of a test in a few calls: free functions make column values, and ErdDoc
 * collects elements, relationships and diagrams in one Document. These three draw their ids from
 * one counter, so the order of the calls decides each id and the same calls give the same ids on
 * every run. Tests pass the returned ids back in to link tables, to place nodes or to reach an
 * element and change it.
 */
#pragma once
// Small ERD documents with fixed ids: tables with columns, databases, realizations and views.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/model_ops.hpp"

namespace korvane::testing {

inline Column col(std::string name, std::string type, bool pk = false, bool not_null = false, bool unique = false,
                  std::optional<RecordId> references = std::nullopt) {
  Column c;
  c.name = std::move(name);
  c.data_type = std::move(type);
  c.primary_key = pk;
  c.not_null = not_null;
  c.unique = unique;
  c.references = references;
  return c;
}

// Leaves not_null false, so a NOT NULL on such a column in the SQL follows from the primary key
// flag.
inline Column key(std::string name = "id") { return col(std::move(name), "INTEGER", true); }
// Sets the reference on the column only: no relationship is added and the target is not looked up,
// so tests can point it at an id that no element has.
inline Column fk(std::string name, RecordId target) { return col(std::move(name), "INTEGER", false, false, false, target); }

// A document whose elements get ids in the order they are added.
struct ErdDoc {
  Document doc;
  std::uint64_t next = 1;

  RecordId fresh() { return RecordId::from_words(0x15e, next++); }

  RecordId add(ElementType kind, std::string name, std::vector<Column> columns = {}) {
    Element e;
    e.id = fresh();
    e.kind = kind;
    e.name = std::move(name);
    e.columns = std::move(columns);
    doc.model.elements.push_back(std::move(e));
    return doc.model.elements.back().id;
  }
  RecordId table(std::string name, std::vector<Column> columns = {}) {
    return add(ElementType::Artifact, std::move(name), std::move(columns));
  }
  RecordId database(std::string name) { return add(ElementType::DataObject, std::move(name)); }
  // The id must belong to an element. Take the reference again after adding elements, since growth
  // may move them.
  Element& el(const RecordId& id) { return *doc.model.element_mut(id); }

  // Neither the ends nor duplicates are checked: relating the same pair twice stores two
  // relationships with different ids.
  RecordId relate(RelationshipType kind, const RecordId& source, const RecordId& target) {
    Relationship r;
    r.id = fresh();
    r.kind = kind;
    r.source = source;
    r.target = target;
    doc.model.relationships.push_back(r);
    return r.id;
  }
  RecordId realize(const RecordId& table_id, const RecordId& database_id) {
    return relate(RelationshipType::Realization, table_id, database_id);
  }

  // The first call for an index creates the diagrams up to it and uses one id for each, so
  // elements added later get higher ids.
  Diagram& view(std::size_t i = 0) {
    while (doc.diagrams.size() <= i) {
      Diagram d;
      d.id = fresh();
      d.notation = Notation::Erd;
      doc.diagrams.push_back(std::move(d));
    }
    return doc.diagrams[i];
  }
  // Showing an element twice gives two nodes; the reference is good until the next node is added
  // to that view.
  Node& show(const RecordId& element, Rect rect = Rect{Point{0, 0}, Point{200, 51}}, std::size_t v = 0,
             std::optional<RecordId> parent = std::nullopt, std::optional<RecordId> nesting = std::nullopt) {
    Node n;
    n.element = element;
    n.rect = rect;
    n.parent = parent;
    n.nesting = nesting;
    view(v).nodes.push_back(n);
    return view(v).nodes.back();
  }
};

}  // namespace korvane::testing
