/*
 * Checks merge_elements, which folds element B into element A throughout a document, in two ways.
 * The fixture builds one small document in which the fields, relationships and two views each
 * bring out a rule of the merge, and its tests compare the outcome with values worked out by hand.
 * The random test gives the same generated document to merge_elements and to literal_merge, a slow
 * linear version of the same rules, and demands equal results. A change to the merge rules
 * therefore has to be made in literal_merge too.
 */
#include "model/merge.hpp"

#include <gtest/gtest.h>

#include "doc_helpers.hpp"
#include "model/normalize.hpp"
#include "random_document.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

using testing::connection;
using testing::element;
using testing::id;
using testing::node;
using testing::relationship;
using T = ElementType;
using R = RelationshipType;

// A absorbs B. Relationships in model order: A -> B Serving, B -> X Flow, A -> X Flow,
// B -> D Access (write), A -> D Access (read), B -> B Flow. View "zonder A" shows B and X, X
// nested in B through B -> X; view "beide" shows A, B, X and C (nested in B), with the two
// flows in the order B -> X, A -> X.
class Merge : public ::testing::Test {
 protected:
  void SetUp() override {
    Element ea = element(a, T::ApplicationComponent, "A");
    // The fields cover the separate outcomes: documentation is only blanks in A, so B's is taken;
    // criticality and owner are set in both, so A's stay; cost is set in B alone and moves over.
    // The or_junction flag and the columns are B's alone too, but do not move.
    ea.documentation = " \t ";
    ea.criticality = Criticality::High;
    ea.owner = "Eigenaar A";
    Element eb = element(b, T::ApplicationComponent, "B");
    eb.documentation = "  tekst van B ";
    eb.criticality = Criticality::Limited;
    eb.cost = 1200.5;
    eb.owner = "Eigenaar B";
    eb.or_junction = true;
    eb.columns = {Column{}};
    Element table = element(t, T::Artifact, "T");
    Column fk;
    fk.name = "b_id";
    // The reference sits in a third element, so the merge has to go through the columns of the
    // whole model and not just those of A and B.
    fk.references = b;
    table.columns = {fk};
    doc.model.elements = {ea, eb, element(x, T::ApplicationComponent, "X"), element(d, T::DataObject, "D"),
                          table, element(c, T::ApplicationComponent, "C")};
    // B -> X stands before A -> X on purpose: the one already at A must survive, not the one that
    // comes first in the list. The last entry, B -> C Composition, is what nests C in B in the
    // second view.
    doc.model.relationships = {
        relationship(a_b, R::Serving, a, b),
        relationship(b_x, R::Flow, b, x),
        relationship(a_x, R::Flow, a, x),
        relationship(b_d, R::access(AccessKind::Write), b, d),
        relationship(a_d, R::access(AccessKind::Read), a, d),
        relationship(b_b, R::Flow, b, b),
        relationship(b_c, R::Composition, b, c),
    };
    Diagram without_a;
    without_a.id = id(100);
    without_a.name = "zonder A";
    without_a.nodes = {node(b), node(x, b, b_x)};
    // A rectangle set by hand shows whether A takes over B's place in the view or gets a new one.
    without_a.nodes[0].rect = Rect{Point{200, 200}, Point{500, 400}};
    without_a.connections = {connection(b_x), connection(b_b)};
    Diagram both;
    both.id = id(101);
    both.name = "beide";
    both.nodes = {node(a), node(b), node(x), node(c, b, b_c)};
    both.nodes[3].rect = Rect{Point{30, 30}, Point{60, 60}};
    both.connections = {connection(b_x), connection(a_x), connection(a_b), connection(b_c)};
    doc.diagrams = {without_a, both};
  }

  Document doc;
  // Elements count from 1, relationships from 10 and views from 100, so no id names two records.
  // The tests use 50, 77 and 999 for ids that no element or view holds.
  RecordId a = id(1), b = id(2), x = id(3), d = id(4), t = id(5), c = id(6);
  RecordId a_b = id(10), b_x = id(11), a_x = id(12), b_d = id(13), a_d = id(14), b_b = id(15), b_c = id(16);
};

TEST_F(Merge, CompletesFieldsOfA) {
  merge_elements(doc, a, b);
  const Element* ea = doc.model.element(a);
  ASSERT_NE(ea, nullptr);
  EXPECT_EQ(ea->documentation, "  tekst van B ");  // A's held only blanks; B's taken untrimmed
  EXPECT_EQ(ea->criticality, Criticality::High);
  EXPECT_EQ(ea->cost, 1200.5);
  EXPECT_EQ(ea->owner, "Eigenaar A");
  EXPECT_EQ(ea->name, "A");
  EXPECT_EQ(ea->kind, T::ApplicationComponent);
  EXPECT_FALSE(ea->or_junction);
  EXPECT_TRUE(ea->columns.empty());
  EXPECT_EQ(doc.model.element(b), nullptr);
}

TEST_F(Merge, RelationshipsAreReEndedOrRemoved) {
  merge_elements(doc, a, b);
  std::vector<RecordId> left;
  for (const Relationship& r : doc.model.relationships) left.push_back(r.id);
  // A -> B and B -> B become self-loops; B -> X duplicates A -> X; the write access differs
  // from the read access and stays, now from A.
  EXPECT_EQ(left, (std::vector<RecordId>{a_x, b_d, a_d, b_c}));
  EXPECT_EQ(doc.model.relationship(b_d)->source, a);
  EXPECT_EQ(doc.model.relationship(b_c)->source, a);
  EXPECT_EQ(doc.model.relationship(a_x)->source, a);
}

// B's node is renamed rather than replaced, so it keeps its index and rectangle, and X, whose
// parent was B, must name A as its parent from then on.
TEST_F(Merge, ViewWithoutAShowsAAtBsPlace) {
  merge_elements(doc, a, b);
  const Diagram& v = doc.diagrams[0];
  ASSERT_EQ(v.nodes.size(), 2u);
  EXPECT_EQ(v.nodes[0].element, a);
  EXPECT_EQ(v.nodes[0].rect, (Rect{Point{200, 200}, Point{500, 400}}));
  EXPECT_EQ(v.nodes[1].parent, a);
  EXPECT_EQ(v.nodes[1].nesting, a_x);  // nested through the relationship that stayed
  ASSERT_EQ(v.connections.size(), 1u);
  EXPECT_EQ(v.connections[0].relationship, a_x);  // the self-loop's connection is gone
}

TEST_F(Merge, ViewWithBothDropsBsNode) {
  merge_elements(doc, a, b);
  const Diagram& v = doc.diagrams[1];
  std::vector<RecordId> shown;
  for (const Node& n : v.nodes) shown.push_back(n.element);
  EXPECT_EQ(shown, (std::vector<RecordId>{a, x, c}));
  // B's child stays where it was, at the top level.
  EXPECT_FALSE(v.nodes[2].parent);
  EXPECT_FALSE(v.nodes[2].nesting);
  EXPECT_EQ(v.nodes[2].rect, (Rect{Point{30, 30}, Point{60, 60}}));
  // From b_x, a_x, a_b, b_c the list goes to a_x, b_c. The connection a_b goes with its self-loop,
  // while b_c keeps its id because that relationship only got another source.
  std::vector<RecordId> lines;
  for (const Connection& cn : v.connections) lines.push_back(cn.relationship);
  // B -> X pointed at A -> X, then only the first connection of A -> X kept (at B -> X's place).
  EXPECT_EQ(lines, (std::vector<RecordId>{a_x, b_c}));
}

TEST_F(Merge, ColumnReferencesFollowToA) {
  merge_elements(doc, a, b);
  EXPECT_EQ(doc.model.element(t)->columns[0].references, a);
}

// Both calls must return before any step runs. With A equal to B, the step that removes B would
// otherwise delete A itself.
TEST_F(Merge, SameElementOrMissingA) {
  const Document before = doc;
  merge_elements(doc, a, a);
  EXPECT_EQ(doc, before);
  doc.diagrams[0].view_refs.push_back(ViewRef{id(999), Rect{}});  // only a repair would drop it
  const Document damaged = doc;
  merge_elements(doc, id(77), b);
  EXPECT_EQ(doc, damaged);
}

// A has to exist, but B need not: only completing A's fields needs B's record. Nodes that name the
// missing id still move to A, and the closing repair still runs, as the dropped view reference
// shows.
TEST_F(Merge, MissingBStillRepointsNodesAndRepairs) {
  const RecordId gone = id(50);
  doc.diagrams[0].nodes.push_back(node(gone));
  doc.diagrams[0].view_refs.push_back(ViewRef{id(999), Rect{}});
  Diagram only;
  only.id = id(102);
  only.nodes = {node(gone)};
  doc.diagrams.push_back(only);
  merge_elements(doc, a, gone);
  EXPECT_EQ(doc.diagrams[2].nodes[0].element, a);
  EXPECT_TRUE(doc.diagrams[0].view_refs.empty());
  EXPECT_EQ(doc.model.element(a)->documentation, " \t ");  // nothing to take from
}

// The merge as written: every search linear, every removal at once, the pairs applied one by
// one; a column reference to B follows to A.
void literal_merge(Document& doc, const RecordId& a, const RecordId& b) {
  if (a == b) return;
  auto& elements = doc.model.elements;
  auto& rels = doc.model.relationships;
  const auto find_element = [&](const RecordId& e) {
    return std::find_if(elements.begin(), elements.end(), [&](const Element& x) { return x.id == e; });
  };
  const auto ia = find_element(a);
  if (ia == elements.end()) return;
  if (const auto ib = find_element(b); ib != elements.end()) {
    if (trim(ia->documentation).empty()) ia->documentation = ib->documentation;
    if (trim(ia->owner).empty()) ia->owner = ib->owner;
    if (!ia->criticality) ia->criticality = ib->criticality;
    if (!ia->cost) ia->cost = ib->cost;
  }
  // The ids are collected first because the loop below erases from the list it would otherwise be
  // walking. Each id is then searched afresh, as an erase shifts the positions behind it.
  std::vector<RecordId> of_b;
  for (const Relationship& r : rels) {
    if (r.source == b || r.target == b) of_b.push_back(r.id);
  }
  std::vector<std::pair<RecordId, RecordId>> pairs;
  for (const RecordId& rid : of_b) {
    const auto pos = std::find_if(rels.begin(), rels.end(), [&](const Relationship& r) { return r.id == rid; });
    const RecordId s = pos->source == b ? a : pos->source;
    const RecordId t = pos->target == b ? a : pos->target;
    // A -> B, B -> A and B -> B all end up as A -> A and go. An A -> A that existed before has no
    // end at B, is not in of_b and stays.
    if (s == t) {
      rels.erase(pos);
      continue;
    }
    // The search sees the relationships already re-ended in earlier turns. With two B -> X Flows
    // and no A -> X, the first becomes A -> X and the second is then its duplicate.
    const auto dup = std::find_if(rels.begin(), rels.end(), [&](const Relationship& r) {
      return r.id != rid && r.kind == pos->kind && r.source == s && r.target == t;
    });
    if (dup != rels.end()) {
      // The pair is stored before the erase, which invalidates dup when it lies behind pos.
      pairs.emplace_back(rid, dup->id);
      rels.erase(pos);
      continue;
    }
    pos->source = s;
    pos->target = t;
  }
  for (Diagram& v : doc.diagrams) {
    const auto shows = [&](const RecordId& e) {
      return std::any_of(v.nodes.begin(), v.nodes.end(), [&](const Node& n) { return n.element == e; });
    };
    if (shows(b)) {
      if (shows(a)) {
        erase_if(v.nodes, [&](const Node& n) { return n.element == b; });
        for (Node& n : v.nodes) {
          if (n.parent == b) {
            n.parent.reset();
            n.nesting.reset();
          }
        }
      } else {
        for (Node& n : v.nodes) {
          if (n.element == b) n.element = a;
          if (n.parent == b) n.parent = a;
        }
      }
    }
    // With unique ids the order of the pairs does not matter: a kept relationship has no end at B,
    // so it is not removed in a later turn.
    for (const auto& [removed, kept] : pairs) {
      for (Node& n : v.nodes) {
        if (n.nesting == removed) n.nesting = kept;
      }
      for (Connection& cn : v.connections) {
        if (cn.relationship == removed) cn.relationship = kept;
      }
    }
    // This runs after the pairs are applied, since only then do two connections name the same
    // relationship. The predicate remembers what it has seen, so going front to back it keeps the
    // first.
    std::vector<RecordId> seen;
    erase_if(v.connections, [&](const Connection& cn) {
      if (std::find(seen.begin(), seen.end(), cn.relationship) != seen.end()) return true;
      seen.push_back(cn.relationship);
      return false;
    });
  }
  erase_if(elements, [&](const Element& e) { return e.id == b; });
  for (Element& e : elements) {
    for (Column& col : e.columns) {
      if (col.references == b) col.references = a;
    }
  }
  // With unique ids the loop above leaves nothing to remove here. When an id is held twice, its
  // search can find the first record both times and leave the second with an end at B.
  erase_if(rels, [&](const Relationship& r) { return r.source == b || r.target == b; });
  // The steps above leave the connections of removed self-loops in the views; dropping them is
  // left to this repair.
  normalize_document(doc);
}

TEST(MergeRandom, EqualsTheMergeAsWritten) {
  testing::RandomDocuments gen(23);
  for (int round = 0; round < 5000; ++round) {
    Document doc = gen.document();
    normalize_document(doc);
    const RecordId a = gen.element_id();
    const RecordId b = gen.chance(4) ? gen.element_id() : doc.model.elements[gen.below(doc.model.elements.size())].id;
    Document literal = doc;
    merge_elements(doc, a, b);
    literal_merge(literal, a, b);
    ASSERT_EQ(doc.diagrams.size(), literal.diagrams.size());
    // View ids are copied across first, so the comparison covers all but those. The sizes are
    // asserted before this because the loop indexes both lists.
    for (std::size_t i = 0; i < doc.diagrams.size(); ++i) literal.diagrams[i].id = doc.diagrams[i].id;
    ASSERT_EQ(doc, literal) << "round " << round;
    // Equality alone would pass if both versions broke the document in the same way, so the result
    // is also checked by itself.
    ASSERT_EQ(testing::consistency_faults(doc), std::vector<std::string>{}) << "round " << round;
  }
}

}  // namespace
}  // namespace korvane
