/*
 * Builds small model documents from seeded random draws and lists the inconsistencies a document
 * holds. document() first fixes how many elements, relationships, views and folders there are; the
 * id helpers read those counts, so a drawn reference can hit a record, miss it or repeat another.
 * The views come last, and their nodes may append further relationships to the model.
 * consistency_faults() is independent of the generator: it only reads a document and returns a
 * message per fault found, which joined() turns into text.
 */
#pragma once
// Random small documents with every kind of damage the repair pass mends, and the check of
// the consistency it promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "doc_helpers.hpp"
#include "model/document.hpp"
#include "model/types.hpp"

namespace korvane::testing {

// One engine feeds every draw, so a draw added, dropped or moved shifts the later ones, and a
// given seed then yields other documents.
class RandomDocuments {
 public:
  explicit RandomDocuments(std::uint64_t seed) : rng_(seed) {}

  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
  // True about once in the given number of calls: chance(4) holds when below(4) gives 0, one case
  // in four. An argument of 0 or 1 gives true each time.
  bool chance(std::size_t in) { return below(in) == 0; }

  // Ids are drawn from small numbered ranges so that references often hit and sometimes miss:
  // elements 1..., relationships 1000..., views 2000..., folders 3000....
  RecordId element_id() { return id(1 + below(elements_ + 2)); }
  // With 5 relationships in the model their ids are 1000 to 1004 and this draws 1000 to 1006, so
  // two of seven values miss.
  RecordId relationship_id() { return id(1000 + below(relationships_ + 2)); }
  RecordId view_id() { return id(2000 + below(views_ + 2)); }
  RecordId folder_id() { return id(3000 + below(folders_ + 2)); }

  RelationshipType kind() {
    // Few kinds, so that merges meet duplicates; Access and Association with their payloads.
    switch (below(6)) {
      case 0: return RelationshipType::Serving;
      case 1: return RelationshipType::Flow;
      case 2: return RelationshipType::access(below(2) == 0 ? AccessKind::Read : AccessKind::Write);
      case 3: return RelationshipType::association(below(2) == 0);
      case 4: return RelationshipType::Realization;
      default: return RelationshipType::Composition;
    }
  }

  Document document() {
    // At least two elements exist, so id(1 + below(elements_)) further down names a real one.
    elements_ = 2 + below(7);
    relationships_ = below(14);
    views_ = 1 + below(4);
    folders_ = below(6);
    Document doc;
    for (std::size_t i = 0; i < elements_; ++i) {
      // The extra third of Artifacts feeds the ERD checks, which take that kind for a table; a
      // uniform pick alone would seldom give one.
      const ElementType kind = chance(3) ? ElementType::Artifact : static_cast<ElementType>(below(kElementTypeCount));
      Element e = element(id(1 + i), kind, "e" + std::to_string(i));
      if (chance(3)) {
        Column c;
        c.name = "fk";
        c.references = element_id();
        e.columns.push_back(c);
      }
      if (chance(3)) e.documentation = chance(2) ? "  " : "doc" + std::to_string(i);
      if (chance(3)) e.criticality = static_cast<Criticality>(below(kCriticalityCount));
      if (chance(3)) e.cost = static_cast<double>(below(1000));
      doc.model.elements.push_back(e);
    }
    for (std::size_t i = 0; i < relationships_; ++i) {
      // An end can miss only through element_id(). With 2 elements that is one draw in eight, of
      // which 2 values in 4 miss, so about 1 end in 16 dangles.
      const RecordId s = chance(8) ? element_id() : id(1 + below(elements_));
      const RecordId t = chance(8) ? element_id() : id(1 + below(elements_));
      doc.model.relationships.push_back(relationship(id(1000 + i), kind(), s, t));
    }
    for (std::size_t i = 0; i < folders_; ++i) {
      // A drawn id may equal another folder's, and a drawn parent may be missing, the folder
      // itself or one that leads back to it.
      doc.folders.push_back(folder(chance(6) ? folder_id() : id(3000 + i), "f" + std::to_string(i),
                                   chance(2) ? std::optional<RecordId>(folder_id()) : std::nullopt));
    }
    for (std::size_t v = 0; v < views_; ++v) {
      Diagram view;
      // One view in six gives up its regular id: half of these become nil, the others take a drawn
      // id that may equal another view's.
      view.id = chance(6) ? (chance(2) ? RecordId{} : view_id()) : id(2000 + v);
      view.name = "v" + std::to_string(v);
      if (chance(3)) view.notation = Notation::Erd;
      if (chance(2)) view.folder = folder_id();
      const std::size_t node_count = below(elements_ + 2);
      for (std::size_t k = 0; k < node_count; ++k) {
        const RecordId e = element_id();
        bool shown = false;
        for (const Node& n : view.nodes) shown = shown || n.element == e;
        if (shown && !chance(4)) continue;  // now and then a damaged view shows one twice
        Node n = node(e);
        if (chance(2)) n.parent = element_id();
        // A parent through an element shown twice, as in a view of X, Y in X, and X again in Y.
        if (!view.nodes.empty() && chance(3)) n.parent = view.nodes[below(view.nodes.size())].element;
        if (chance(2)) n.nesting = relationship_id();
        // A table in a node of an ERD view, drawn there with or without its nesting, and the
        // model holding a Realization from it to that node or not, once or twice.
        if (view.notation == Notation::Erd && chance(2)) {
          n.parent = view.nodes.empty() || chance(2) ? element_id() : view.nodes[below(view.nodes.size())].element;
          // Drops the nesting drawn above, so a parent without any nesting can occur here.
          n.nesting.reset();
          for (std::size_t times = below(3); times > 0; --times) {
            // Takes the next free id and widens the range of relationship_id() in one step: from a
            // count of 5 the new record is 1005 and the count becomes 6. Without the increment two
            // records would share an id.
            const RecordId r = id(1000 + relationships_++);
            doc.model.relationships.push_back(relationship(r, RelationshipType::Realization, e, *n.parent));
            if (chance(2)) n.nesting = r;
          }
          if (chance(4)) n.nesting = relationship_id();
        }
        view.nodes.push_back(n);
      }
      // Read after the nodes are made, so the relationships added for them count too. Draws may
      // repeat, and their ends need not be shown in this view.
      const std::size_t connection_count = below(relationships_ + 2);
      for (std::size_t k = 0; k < connection_count; ++k) view.connections.push_back(connection(relationship_id()));
      const std::size_t ref_count = below(3);
      for (std::size_t k = 0; k < ref_count; ++k) view.view_refs.push_back(ViewRef{view_id(), Rect{}});
      doc.diagrams.push_back(view);
    }
    return doc;
  }

 private:
  std::mt19937_64 rng_;
  std::size_t elements_ = 0;
  std::size_t relationships_ = 0;
  std::size_t views_ = 0;
  std::size_t folders_ = 0;
};

// The consistency the repair pass promises, as a list of the faults found.
inline std::vector<std::string> consistency_faults(const Document& doc) {
  std::vector<std::string> faults;
  std::vector<RecordId> view_ids;
  for (const Diagram& v : doc.diagrams) {
    if (v.id.is_nil()) faults.push_back("view " + v.name + " has a nil id");
    if (std::find(view_ids.begin(), view_ids.end(), v.id) != view_ids.end()) faults.push_back("view id twice");
    // Gathered over all views before a reference is checked, since a view may refer to one further
    // on.
    view_ids.push_back(v.id);
  }
  // Bounds a walk that runs into a cycle not holding its starting folder. With A in B, B in C and
  // C in B, the walk from A stops after 4 steps without a fault, and those from B and C report the
  // cycle.
  const std::size_t limit = doc.folders.size() + 1;
  for (const Folder& f : doc.folders) {
    if (!f.parent) continue;
    if (literal_find(doc.folders, *f.parent) == nullptr) faults.push_back("folder " + f.name + " has a dangling parent");
    RecordId current = *f.parent;
    bool ended = false;
    for (std::size_t step = 0; step < limit && !ended; ++step) {
      if (current == f.id) {
        faults.push_back("folder " + f.name + " is its own ancestor");
        break;
      }
      const Folder* up = literal_find(doc.folders, current);
      if (up == nullptr || !up->parent) ended = true;
      else current = *up->parent;
    }
  }
  const auto element_exists = [&](const RecordId& e) {
    return std::any_of(doc.model.elements.begin(), doc.model.elements.end(), [&](const Element& x) { return x.id == e; });
  };
  const auto find_relationship = [&](const RecordId& r) -> const Relationship* {
    for (const Relationship& x : doc.model.relationships) {
      if (x.id == r) return &x;
    }
    return nullptr;
  };
  for (const Diagram& v : doc.diagrams) {
    if (v.folder && literal_find(doc.folders, *v.folder) == nullptr) faults.push_back("view " + v.name + " in no folder");
    for (const ViewRef& ref : v.view_refs) {
      if (std::find(view_ids.begin(), view_ids.end(), ref.view) == view_ids.end()) faults.push_back("dangling view ref");
    }
    const auto shown = [&](const RecordId& e) {
      return std::any_of(v.nodes.begin(), v.nodes.end(), [&](const Node& n) { return n.element == e; });
    };
    for (std::size_t i = 0; i < v.nodes.size(); ++i) {
      // Compares each pair once, so an element on three nodes gives three faults.
      for (std::size_t k = 0; k < i; ++k) {
        if (v.nodes[k].element == v.nodes[i].element) faults.push_back("element shown twice in " + v.name);
      }
    }
    for (std::size_t i = 0; i < v.connections.size(); ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        if (v.connections[k].relationship == v.connections[i].relationship) {
          faults.push_back("relationship shown twice in " + v.name);
        }
      }
    }
    for (const Node& n : v.nodes) {
      // A walk up the parents through the view's own lookup ends.
      if (v.nesting_depth(n.element) >= v.nodes.size()) faults.push_back("walk up meets a cycle in " + v.name);
      // A walk up the parents (each found as its element's first node) never comes back.
      const Node* up = &n;
      // The walk compares addresses, so n must stay a reference into v.nodes. The step bound ends
      // a walk caught in a cycle elsewhere; a parent that is not shown ends it too and is reported
      // below.
      for (std::size_t step = 0; up != nullptr && up->parent && step <= v.nodes.size(); ++step) {
        const auto found = std::find_if(v.nodes.begin(), v.nodes.end(), [&](const Node& x) { return x.element == *up->parent; });
        up = found == v.nodes.end() ? nullptr : &*found;
        if (up == &n) {
          faults.push_back("node nested in itself in " + v.name);
          break;
        }
      }
      if (!element_exists(n.element)) faults.push_back("node of a missing element in " + v.name);
      if (n.parent && !shown(*n.parent)) faults.push_back("parent not shown in " + v.name);
      const auto table = [&](const RecordId& e) {
        return std::any_of(doc.model.elements.begin(), doc.model.elements.end(),
                           [&](const Element& x) { return x.id == e && x.kind == ElementType::Artifact; });
      };
      // The nested element must be a table and its parent must not be one. A missing element
      // counts as no table.
      if (v.notation == Notation::Erd && n.parent && (!table(n.element) || table(*n.parent))) {
        faults.push_back("ERD nesting other than a table in a node that is no table in " + v.name);
      }
      if (v.notation == Notation::Erd && n.parent) {
        const Relationship* r = n.nesting ? find_relationship(*n.nesting) : nullptr;
        // Direction counts: for table 3 in node 5 a Realization from 3 to 5 passes and one from 5
        // to 3 fails. An unset or dangling nesting leaves r null.
        if (r == nullptr || !(r->kind == RelationshipType::Realization) || r->source != n.element ||
            r->target != *n.parent) {
          faults.push_back("ERD nesting without the Realization from the table to its container in " + v.name);
        }
      }
      if (n.nesting && find_relationship(*n.nesting) == nullptr) faults.push_back("missing nesting in " + v.name);
    }
    for (const Connection& c : v.connections) {
      const Relationship* r = find_relationship(c.relationship);
      if (r == nullptr) faults.push_back("connection of a missing relationship in " + v.name);
      else if (!shown(r->source) || !shown(r->target)) faults.push_back("connection end not shown in " + v.name);
    }
  }
  return faults;
}

// Ends each message with a newline; an empty list gives an empty string.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

}  // namespace korvane::testing
