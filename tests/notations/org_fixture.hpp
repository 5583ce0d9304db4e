#pragma once
// A document with one organigram view, built unit by unit with fixed ids.
#include <cstdint>
#include <string>

#include "model/doc_helpers.hpp"
#include "model/document.hpp"

namespace korvane::org_test {

class OrgFixture {
 public:
  OrgFixture() {
    Diagram view("Organigram");
    view.notation = Notation::Organigram;
    document.diagrams.push_back(std::move(view));
  }

  Diagram& view() { return document.diagrams.front(); }
  Model& model() { return document.model; }

  // A unit with its node at (x, y) of the given size.
  RecordId unit(ElementType kind, float x, float y, float width, float height) {
    const RecordId e = testing::id(next_++);
    document.model.element_index.insert(e, document.model.elements.size());
    document.model.elements.push_back(testing::element(e, kind, "eenheid"));
    Node n = testing::node(e);
    n.rect = Rect{Point{x, y}, Point{x + width, y + height}};
    view().node_index.insert(e, view().nodes.size());
    view().nodes.push_back(n);
    return e;
  }
  RecordId department(float x = 0, float y = 0, float width = 160, float height = 60) {
    return unit(ElementType::BusinessActor, x, y, width, height);
  }
  RecordId function(float x = 0, float y = 0, float width = 140, float height = 40) {
    return unit(ElementType::Role, x, y, width, height);
  }

  // A relationship in the model only.
  RecordId relationship(RelationshipType kind, const RecordId& source, const RecordId& target) {
    const RecordId r = testing::id(next_++);
    document.model.relationship_index.insert(r, document.model.relationships.size());
    document.model.relationships.push_back(testing::relationship(r, kind, source, target));
    return r;
  }
  // An organigram link drawn in the view: Composition to a department, Assignment to a function.
  RecordId link(const RecordId& parent, const RecordId& child) {
    const Element* c = document.model.element(child);
    const RelationshipType kind =
        c != nullptr && c->kind == ElementType::Role ? RelationshipType::Assignment : RelationshipType::Composition;
    const RecordId r = relationship(kind, parent, child);
    view().connections.push_back(testing::connection(r));
    return r;
  }

  Rect rect(const RecordId& e) { return view().node(e)->rect; }
  Point at(const RecordId& e) { return rect(e).min; }

  Document document;

 private:
  std::uint64_t next_ = 1;
};

}  // namespace korvane::org_test
