/*
 * Builds documents in memory for tests that write them out as text and compare the result.
 * rich_document is deterministic: a running counter feeds fixed_id, so two calls give equal ids
 * and contents, and its later parts pick records by their index in the model. RandomDocuments
 * draws its values from one seeded generator, so a document depends on the seed and on the order
 * of the draws. Its make builds elements, relationships, folders, views and view references in
 * that order, because later steps take ids from earlier ones, and then runs the repair pass.
 * rich_document does not run that pass.
 */
#pragma once
// Documents for the format tests: one rich document that sets every field of every record at
// least once, and random documents of the kind the program holds (relationships allowed by the
// table, repaired by the repair pass).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/normalize.hpp"
#include "model/rules.hpp"

namespace korvane::testing {

// The first word grows with n, so different numbers give different words. rich_document counts up
// from 1, while the snapshot tests number the records they add from 100,000 and 200,000 to stay
// clear of it.
inline RecordId fixed_id(std::uint64_t n) { return RecordId::from_words(0x5151'0000'0000'0000ull + n, n * 7919); }

// An element type pair between which the kind is allowed (the first in catalogue order).
inline std::pair<ElementType, ElementType> pair_allowing(RelationshipType kind) {
  for (std::size_t s = 0; s < kElementTypeCount; ++s) {
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      if (is_allowed(kind, element_type_at(s), element_type_at(t))) return {element_type_at(s), element_type_at(t)};
    }
  }
  // Reached only when the table allows the kind for no pair at all, so this result does not mean
  // that the kind is allowed between junctions.
  return {ElementType::Junction, ElementType::Junction};
}

// Takes a corner and a size but stores two corners, so the far corner is a float sum: 20, 20, 200,
// 60 becomes (20, 20) to (220, 80).
inline Rect rect_of(float x, float y, float w, float h) { return Rect{Point{x, y}, Point{x + w, y + h}}; }

// Every field set somewhere, every enumeration value used, texts that need escapes.
inline Document rich_document() {
  Document doc;
  doc.model.name = "Rijk \"model\" \\ met\ttab, é en \xF0\x9F\x98\x80";
  std::uint64_t next = 1;

  const RelationshipType kinds[] = {
      RelationshipType::Composition,           RelationshipType::Aggregation,
      RelationshipType::Assignment,            RelationshipType::Realization,
      RelationshipType::Serving,               RelationshipType::access(AccessKind::Access),
      RelationshipType::access(AccessKind::Read), RelationshipType::access(AccessKind::Write),
      RelationshipType::access(AccessKind::ReadWrite), RelationshipType::Influence,
      RelationshipType::Triggering,            RelationshipType::Flow,
      RelationshipType::Specialization,        RelationshipType::association(false),
      RelationshipType::association(true),
  };
  // Each kind adds two elements and one relationship, so relationship i runs from element 2i to
  // element 2i + 1. The 15 kinds fill elements 0 to 29, and the views below count on this layout.
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    auto [source_type, target_type] = pair_allowing(kinds[i]);
    Element source;
    source.id = fixed_id(next++);
    source.kind = source_type;
    source.name = "bron " + std::to_string(i);
    Element target;
    target.id = fixed_id(next++);
    target.kind = target_type;
    target.name = "doel " + std::to_string(i);
    Relationship r;
    r.id = fixed_id(next++);
    r.kind = kinds[i];
    r.source = source.id;
    r.target = target.id;
    r.name = i % 2 ? "" : "relatie/" + std::to_string(i);
    if (i < kRaciCount) r.raci = static_cast<Raci>(i);
    // The two ends run in opposite directions, so i = 4 to 7 gives the pairs (0, 3), (1, 2), (2,
    // 1) and (3, 0), and each of the four values occurs at both ends.
    if (i >= 4 && i < 8) r.cardinality = Cardinality{static_cast<Multiplicity>(i - 4), static_cast<Multiplicity>(7 - i)};
    doc.model.elements.push_back(std::move(source));
    doc.model.elements.push_back(std::move(target));
    doc.model.relationships.push_back(std::move(r));
  }
  // One element of every type, with every optional field in its states.
  for (std::size_t t = 0; t < kElementTypeCount; ++t) {
    Element e;
    e.id = fixed_id(next++);
    e.kind = element_type_at(t);
    // The explicit length of 6 keeps the leading NUL and what follows it; built from the pointer
    // alone, the string would end at that NUL and be empty.
    e.name = "Element " + std::to_string(t) + (t == 3 ? std::string("\0nul\x01\x1f", 6) : "");
    e.documentation = t % 3 == 0 ? "Regel 1\nRegel 2\r\n\"geciteerd\" \b\f</script>" : "";
    // Types 5, 11, 17 and so on keep no criticality; the others cycle through the values, with the
    // second remainder keeping the cast inside the enumeration.
    if (t % 6 != 5) e.criticality = static_cast<Criticality>(t % 6 % kCriticalityCount);
    e.owner = t % 4 == 0 ? "Eigenaar " + std::to_string(t) : "";
    const double costs[] = {1500.0, 0.0, -0.0, 1250.75, 1e16, 2.5e-6, 0.1, 123456789012.345};
    // The cycles of 8 and 9 do not line up, so a cost is not tied to the unset state: type 8 has
    // no cost, while type 16 gets the same 1500.0 as type 0.
    if (t % 9 != 8) e.cost = costs[t % 8];
    e.or_junction = e.kind == ElementType::Junction;
    doc.model.elements.push_back(std::move(e));
  }
  // An ERD table with columns, one referring to another table.
  Element table;
  table.id = fixed_id(next++);
  table.kind = ElementType::Artifact;
  table.name = "klant";
  // Copied before the columns are set, so the second table has none. It needs its own id before
  // the columns below are built, since order_id refers to it.
  Element other_table = table;
  other_table.id = fixed_id(next++);
  other_table.name = "order";
  table.columns = {Column{"id", "INTEGER", true, true, true, std::nullopt},
                   Column{"naam", "", false, false, false, std::nullopt},
                   Column{"order_id", "VARCHAR(100)", false, true, false, other_table.id}};
  doc.model.elements.push_back(table);
  doc.model.elements.push_back(other_table);
  // Decision tables: one full, one empty, with every hit policy and aggregation somewhere.
  for (std::size_t h = 0; h < kHitPolicyCount; ++h) {
    Element decision;
    decision.id = fixed_id(next++);
    decision.kind = ElementType::Requirement;
    decision.name = "Besluit " + std::to_string(h);
    DecisionTable t;
    t.hit_policy = static_cast<HitPolicy>(h);
    t.aggregation = static_cast<Aggregation>(h % kAggregationCount);
    if (h % 2 == 0) {
      t.inputs = {Clause{"Leeftijd", "number", "18,65"}, Clause{"", "", ""}};
      t.outputs = {Clause{"Korting", "string", ""}};
      // The second rule has no input cells and two outputs, against two input clauses and one
      // output clause: a rule need not be as wide as its table.
      t.rules = {Rule{{"< 18", "-"}, {"\"ja\""}, "jong"}, Rule{{}, {"x", "y"}, ""}};
    }
    decision.decision_table = t;
    doc.model.elements.push_back(std::move(decision));
  }

  // Folders: a chain and a sibling.
  Folder top{fixed_id(next++), "Bovenste map", std::nullopt};
  Folder child{fixed_id(next++), "Kind \"map\"", top.id};
  Folder sibling{fixed_id(next++), "", std::nullopt};
  doc.folders = {top, child, sibling};

  // A view of every notation; the first holds nested nodes, shapes, connections and the rest.
  const Element& a = doc.model.elements[0];
  const Element& b = doc.model.elements[1];
  const Relationship& ab = doc.model.relationships[0];
  for (std::size_t n = 0; n < kNotationCount; ++n) {
    Diagram view;
    view.id = fixed_id(next++);
    view.name = "View " + std::to_string(n);
    view.notation = static_cast<Notation>(n);
    if (n == 1) view.folder = child.id;
    if (n == 2) view.folder = top.id;
    doc.diagrams.push_back(std::move(view));
  }
  // Taken only after the loop has added the last view, for the same reason. The indexes used below
  // need at least four notations.
  Diagram& first = doc.diagrams[0];
  first.nodes.push_back(Node{a.id, rect_of(131.0f, 49.0f, 140.4f, 60.6f), std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt});
  // Spans 141.25 to 241.25 by 59.5 to 89.5, which lies inside its parent's 131 to 271.4 by 49 to
  // 109.6.
  first.nodes.push_back(Node{b.id, rect_of(141.25f, 59.5f, 100.0f, 30.0f), a.id, ab.id, BpmnShape::Task,
                             DmnShape::Annotation});
  for (std::size_t s = 0; s < kBpmnShapeCount; ++s) {
    // Skips the 30 relationship ends, so shape s lands on the element made for type s.
    const Element& e = doc.model.elements[2 * std::size(kinds) + s];
    // The sizes are chosen at the edge of float precision: at x = -30 a width of 1e-7 is lost in
    // rounding and both sides are equal, while for s = 0 the left side is negative zero. The DMN
    // shape stops at its own count because there are further BPMN values to go through.
    first.nodes.push_back(Node{e.id, rect_of(-30.0f * static_cast<float>(s), 0.1f, 1e-7f, 3e9f), std::nullopt,
                               std::nullopt, static_cast<BpmnShape>(s),
                               s < kDmnShapeCount ? std::optional<DmnShape>(static_cast<DmnShape>(s)) : std::nullopt});
  }
  first.connections.push_back(Connection{ab.id, Routing::Manual, {Point{200.0f, 80.0f}, Point{-0.0f, 1.5e-7f}}});
  first.view_refs.push_back(ViewRef{doc.diagrams[3].id, rect_of(400.0f, 400.0f, 140.0f, 60.0f)});
  first.notes.push_back(Note{rect_of(20.0f, 20.0f, 200.0f, 60.0f), "Notitie\nmet \"regels\""});
  first.notes.push_back(Note{rect_of(0.0f, 0.0f, 0.0f, 0.0f), ""});
  // Relationship 1 joins elements 2 and 3, the two nodes placed next, and this connection covers
  // the case without bendpoints.
  doc.diagrams[1].connections.push_back(Connection{doc.model.relationships[1].id, Routing::Orthogonal, {}});
  doc.diagrams[1].nodes.push_back(Node{doc.model.elements[2].id, rect_of(0, 0, 140, 60), std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt});
  doc.diagrams[1].nodes.push_back(Node{doc.model.elements[3].id, rect_of(200, 0, 140, 60), std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt});
  return doc;
}

// ---- Random documents --------------------------------------------------------------------------

class RandomDocuments {
 public:
  // `moderate_geometry`: coordinates within a few thousand units, where the line file's grid
  // conversions are exact in float arithmetic.
  explicit RandomDocuments(std::uint64_t seed, bool moderate_geometry = false)
      : random_(seed), moderate_(moderate_geometry) {}

  // Each call goes on from where the generator stopped, so a second call gives another document.
  Document make() {
    Document doc;
    doc.model.name = text(12);
    const int elements = pick(0, 40);
    for (int i = 0; i < elements; ++i) doc.model.elements.push_back(element());
    if (!doc.model.elements.empty()) {
      const int relationships = pick(0, 60);
      // This is a number of attempts: a pair that allows no kind is skipped, so fewer
      // relationships may result. Source and target are drawn independently and can be the same
      // element.
      for (int i = 0; i < relationships; ++i) {
        const Element& s = any(doc.model.elements);
        const Element& t = any(doc.model.elements);
        const auto kinds = allowed_kinds(s.kind, t.kind);
        if (kinds.empty()) continue;
        Relationship r;
        r.id = id();
        r.kind = kinds[static_cast<std::size_t>(pick(0, static_cast<int>(kinds.size()) - 1))];
        if (r.kind == RelationshipType::Access) r.kind = RelationshipType::access(static_cast<AccessKind>(pick(0, 3)));
        if (r.kind == RelationshipType::Association) r.kind = RelationshipType::association(pick(0, 1) == 1);
        r.source = s.id;
        r.target = t.id;
        r.name = text(6);
        if (pick(0, 3) == 0) r.raci = static_cast<Raci>(pick(0, 3));
        if (pick(0, 3) == 0) r.cardinality = Cardinality{static_cast<Multiplicity>(pick(0, 3)),
                                                         static_cast<Multiplicity>(pick(0, 3))};
        doc.model.relationships.push_back(std::move(r));
      }
    }
    const int folders = pick(0, 8);
    for (int i = 0; i < folders; ++i) {
      Folder f{id(), text(8), std::nullopt};
      // A parent comes only from the folders already made, so these links cannot form a cycle. The
      // test on i also keeps pick from getting the empty range 0 to -1.
      if (i > 0 && pick(0, 2) > 0) f.parent = doc.folders[static_cast<std::size_t>(pick(0, i - 1))].id;
      if (pick(0, 10) == 0) f.parent = id();  // dangling: the repair pass clears it
      doc.folders.push_back(std::move(f));
    }
    const int views = pick(0, 5);
    for (int v = 0; v < views; ++v) doc.diagrams.push_back(view(doc));
    // References between views, once they all exist.
    for (Diagram& d : doc.diagrams) {
      const int refs = pick(0, 2);
      // The draw covers the whole list, so a view can refer to itself or to the same view twice.
      for (int i = 0; i < refs; ++i) d.view_refs.push_back(ViewRef{any(doc.diagrams).id, rect()});
    }
    // Must come last: the nil view ids and dangling folder parents made above are left in place
    // for it.
    normalize_document(doc);
    return doc;
  }

  // Both ends are included, and lo must not exceed hi, which the distribution requires.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  RecordId id() {
    RecordId r;
    for (auto& b : r.bytes) b = static_cast<std::uint8_t>(random_());
    return r;
  }

  // Printable ASCII, escapes, controls, NUL and multi-byte characters, all valid UTF-8.
  std::string text(int max_length) {
    static const char* const kPieces[] = {"a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\r", "\b", "\f",
                                          "", "\x01", "\x1f", "\x7f", "é", "€", "\xF0\x9F\x98\x80",
                                          "ß", "\xE2\x80\xA8", "{", "}", ":", ","};
    // Counts pieces, not bytes: one piece can take four bytes in UTF-8, so text(4) may return up
    // to 16 bytes, or nothing at all.
    const int length = pick(0, max_length);
    std::string out;
    for (int i = 0; i < length; ++i) {
      const std::size_t p = static_cast<std::size_t>(pick(0, static_cast<int>(std::size(kPieces)) - 1));
      // Slot 11 is where NUL is drawn. Appending a C string stops at its first NUL, so the
      // character has to be pushed by itself. Adding a piece before this slot moves the index.
      if (p == 11) {
        out.push_back('\0');
      } else {
        out += kPieces[p];
      }
    }
    return out;
  }

  // Finite floats of every sort: integral, fractions, negative zero, tiny, huge, subnormal.
  float coordinate() {
    // Gives -5000 to 5000 in steps of 0.125, which float holds exactly. It also uses fewer draws
    // than the switch, so one seed yields different documents in the two modes.
    if (moderate_) return static_cast<float>(pick(-40000, 40000)) / 8.0f;
    switch (pick(0, 7)) {
      case 0: return static_cast<float>(pick(-2000, 2000));
      case 1: return static_cast<float>(pick(-200000, 200000)) / 8.0f;
      case 2: return -0.0f;
      case 3: return std::uniform_real_distribution<float>(-1e7f, 1e7f)(random_);
      // At most 1e33, well below the float limit of about 3.4e38, so the product stays finite.
      case 4: return static_cast<float>(pick(1, 1000)) * 1e30f;
      case 5: return std::numeric_limits<float>::denorm_min() * static_cast<float>(pick(1, 1000));
      case 6: {
        std::uint32_t bits = 0;
        // An exponent with all eight bits set means infinity or NaN, so such patterns are drawn
        // again; other bit patterns, subnormals included, pass.
        do {
          bits = static_cast<std::uint32_t>(random_());
        } while (((bits >> 23) & 0xFF) == 0xFF);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
      }
      default: return 0.1f * static_cast<float>(pick(-100, 100));
    }
  }

  std::optional<double> cost() {
    switch (pick(0, 6)) {
      case 0: return std::nullopt;
      case 1: return static_cast<double>(pick(0, 100000));
      case 2: return -0.0;
      case 3: return std::uniform_real_distribution<double>(-1e9, 1e9)(random_);
      case 4: return std::numeric_limits<double>::denorm_min() * pick(1, 9);
      case 5: {
        std::uint64_t bits = 0;
        // The same filter for double, whose exponent has eleven bits.
        do {
          bits = random_();
        } while (((bits >> 52) & 0x7FF) == 0x7FF);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
      }
      default: return 1e300;
    }
  }

  // The corners are drawn independently, so max may lie below min. Braces fix the order of the
  // four draws from left to right, which parentheses would not.
  Rect rect() { return Rect{Point{coordinate(), coordinate()}, Point{coordinate(), coordinate()}}; }

 private:
  // The list must not be empty, or pick gets the range 0 to -1; callers test for that first. The
  // result refers into the list, so callers copy the id out of it.
  template <class T>
  const T& any(const RecordList<T>& list) {
    return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
  }

  Element element() {
    Element e;
    e.id = id();
    e.kind = element_type_at(static_cast<std::size_t>(pick(0, kElementTypeCount - 1)));
    e.name = text(10);
    e.documentation = text(30);
    if (pick(0, 2) > 0) e.criticality = static_cast<Criticality>(pick(0, 4));
    e.owner = pick(0, 1) ? text(5) : "";
    e.cost = cost();
    // Drawn without regard to the kind, so elements that are not junctions can carry the flag too.
    // Columns and decision tables are likewise given to elements of any type.
    e.or_junction = pick(0, 3) == 0;
    const int columns = pick(0, 2) == 0 ? pick(1, 3) : 0;
    for (int i = 0; i < columns; ++i) {
      Column c{text(5), text(5), pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1, std::nullopt};
      // A freshly drawn id, not one taken from the document's elements.
      if (pick(0, 1)) c.references = id();
      e.columns.push_back(std::move(c));
    }
    if (pick(0, 4) == 0) {
      DecisionTable t;
      // The bounds here and in the other enumeration draws are literals, so a value added to an
      // enumeration is not drawn until its bound is raised.
      t.hit_policy = static_cast<HitPolicy>(pick(0, 6));
      t.aggregation = static_cast<Aggregation>(pick(0, 4));
      // The count is drawn once, in the loop's initialiser; a pick in the condition would draw a
      // new limit on each pass.
      for (int i = pick(0, 2); i > 0; --i) t.inputs.push_back(Clause{text(4), text(4), text(4)});
      for (int i = pick(0, 2); i > 0; --i) t.outputs.push_back(Clause{text(4), text(4), text(4)});
      for (int i = pick(0, 3); i > 0; --i) {
        Rule r;
        for (int j = pick(0, 2); j > 0; --j) r.inputs.push_back(text(4));
        for (int j = pick(0, 2); j > 0; --j) r.outputs.push_back(text(4));
        r.annotation = text(4);
        t.rules.push_back(std::move(r));
      }
      e.decision_table = std::move(t);
    }
    return e;
  }

  Diagram view(const Document& doc) {
    Diagram d;
    d.id = pick(0, 20) == 0 ? RecordId{} : id();  // a nil id: the repair pass gives a new one
    d.name = text(8);
    d.notation = static_cast<Notation>(pick(0, 5));
    if (!doc.folders.empty() && pick(0, 1)) d.folder = any(doc.folders).id;
    const auto& elements = doc.model.elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      // About one element in three gets a node, and none gets two in the same view.
      if (pick(0, 2) != 0) continue;
      Node n;
      n.element = elements[i].id;
      n.rect = rect();
      // Only nodes already in the view can be parents, so nesting has no cycles. The nesting
      // relationship is any one of the model and need not join the two elements.
      if (!d.nodes.empty() && pick(0, 2) == 0) n.parent = any(d.nodes).element;
      if (n.parent && pick(0, 1) && !doc.model.relationships.empty()) n.nesting = any(doc.model.relationships).id;
      if (pick(0, 3) == 0) n.bpmn = static_cast<BpmnShape>(pick(0, 19));
      if (pick(0, 3) == 0) n.dmn = static_cast<DmnShape>(pick(0, 6));
      d.nodes.push_back(std::move(n));
    }
    for (const Relationship& r : doc.model.relationships) {
      // About half of the relationships get a connection, whether or not their ends have nodes in
      // this view.
      if (pick(0, 1)) continue;
      Connection c;
      c.relationship = r.id;
      c.routing = static_cast<Routing>(pick(0, 2));
      for (int i = pick(0, 3); i > 0; --i) c.bendpoints.push_back(Point{coordinate(), coordinate()});
      d.connections.push_back(std::move(c));
    }
    for (int i = pick(0, 2); i > 0; --i) d.notes.push_back(Note{rect(), text(20)});
    return d;
  }

  // Shared by all the methods above: adding, removing or reordering a single draw changes
  // everything that a seed produces after it.
  std::mt19937_64 random_;
  bool moderate_ = false;
};

}  // namespace korvane::testing
