#include "model/normalize.hpp"

#include <gtest/gtest.h>

#include "doc_helpers.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/merge.hpp"
#include "model/model_ops.hpp"
#include "random_document.hpp"

namespace korvane {
namespace {

using testing::connection;
using testing::element;
using testing::folder;
using testing::id;
using testing::node;
using testing::relationship;
using T = ElementType;
using R = RelationshipType;

Diagram view_with_id(RecordId view_id, std::string name) {
  Diagram v;
  v.id = view_id;
  v.name = std::move(name);
  return v;
}

TEST(Normalize, FirstHolderOfAViewIdKeepsIt) {
  Document doc;
  doc.diagrams = {view_with_id(id(1), "a"), view_with_id(id(1), "b"), view_with_id(RecordId{}, "c")};
  normalize_document(doc);
  EXPECT_EQ(doc.diagrams[0].id, id(1));
  EXPECT_NE(doc.diagrams[1].id, id(1));
  EXPECT_FALSE(doc.diagrams[1].id.is_nil());
  EXPECT_FALSE(doc.diagrams[2].id.is_nil());
  EXPECT_NE(doc.diagrams[1].id, doc.diagrams[2].id);
  EXPECT_NE(doc.diagrams[2].id, id(1));
}

TEST(Normalize, FoldersAndViewReferences) {
  Document doc;
  doc.folders = {folder(id(10), "A", id(11)), folder(id(11), "B", id(10)), folder(id(12), "S", id(12)),
                 folder(id(13), "D", id(99))};
  Diagram v = view_with_id(id(1), "v");
  v.folder = id(98);
  v.view_refs = {ViewRef{id(77), Rect{}}, ViewRef{id(1), Rect{}}, ViewRef{id(2), Rect{}}};
  Diagram w = view_with_id(id(2), "w");
  w.folder = id(11);
  doc.diagrams = {v, w};
  normalize_document(doc);
  EXPECT_FALSE(doc.folders[0].parent);        // first member of the cycle
  EXPECT_EQ(doc.folders[1].parent, id(10));   // stays below it
  EXPECT_FALSE(doc.folders[2].parent);        // its own parent
  EXPECT_FALSE(doc.folders[3].parent);        // parent names no folder
  EXPECT_FALSE(doc.diagrams[0].folder);
  EXPECT_EQ(doc.diagrams[1].folder, id(11));
  ASSERT_EQ(doc.diagrams[0].view_refs.size(), 2u);  // a reference to itself stays
  EXPECT_EQ(doc.diagrams[0].view_refs[0].view, id(1));
  EXPECT_EQ(doc.diagrams[0].view_refs[1].view, id(2));

  doc.folders.clear();
  normalize_document(doc);
  EXPECT_FALSE(doc.diagrams[1].folder);
}

// A view drawing the table `klant` inside database DB1 (nodes DB1, klant, DB2 in that order, or
// klant first), with or without a nesting, over the model's relationships; what the repair pass
// leaves of klant's node.
struct NestingCase {
  const char* name;
  Notation notation;
  std::vector<Relationship> relationships;  // ids 10, 11, 12 ... in model order
  std::optional<RecordId> nesting;          // klant's nesting in the file
  bool klant_first;
  std::optional<RecordId> parent_after, nesting_after;
  std::vector<RecordId> order_after;  // the elements of the nodes, in list order
};

// In an ERD view a table drawn inside a database stands for a Realization from the table to the
// database: a file that nests it without one, or through another relationship, opens with the
// first such Realization the model holds as its nesting, and without one with the table out of
// the database in its place, listed after it so that it is still painted above it. Other
// notations keep a nesting without a relationship.
TEST(Normalize, AnErdNestingStandsForTheRealizationFromTheTable) {
  const RecordId klant = id(1), db1 = id(2), db2 = id(3);
  const auto realization = [&](std::uint64_t n, RecordId target) {
    return relationship(id(n), R::Realization, klant, target);
  };
  const std::vector<RecordId> as_written{db1, klant, db2};
  const NestingCase cases[] = {
      {"the first Realization to DB1 taken", Notation::Erd,
       {realization(10, db2), realization(11, db1), realization(12, db1)}, std::nullopt, false, db1, id(11), as_written},
      {"none to DB1: out in place", Notation::Erd, {realization(10, db2)}, std::nullopt, false, std::nullopt,
       std::nullopt, as_written},
      {"none, listed before DB1: out and after it", Notation::Erd, {realization(10, db2)}, std::nullopt, true,
       std::nullopt, std::nullopt, {db1, klant, db2}},
      {"nested through the Realization to DB2", Notation::Erd, {realization(10, db2), realization(11, db1)}, id(10),
       true, db1, id(11), {klant, db1, db2}},
      {"nested through an Association", Notation::Erd,
       {relationship(id(10), R::association(false), klant, db1)}, id(10), false, std::nullopt, std::nullopt, as_written},
      {"nested through a Realization the other way", Notation::Erd, {relationship(id(10), R::Realization, db1, klant)},
       id(10), true, std::nullopt, std::nullopt, {db1, klant, db2}},
      {"an ArchiMate view keeps a nesting without relationship", Notation::ArchiMate, {realization(10, db2)},
       std::nullopt, true, db1, std::nullopt, {klant, db1, db2}},
      {"so does a BPMN view", Notation::Bpmn, {realization(10, db2)}, std::nullopt, true, db1, std::nullopt,
       {klant, db1, db2}},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.model.elements = {element(klant, T::Artifact, "klant"), element(db1, T::DataObject, "DB1"),
                          element(db2, T::DataObject, "DB2")};
    doc.model.relationships = c.relationships;
    Diagram v = view_with_id(id(100), "ERD");
    v.notation = c.notation;
    Node table = node(klant, db1, c.nesting);
    table.rect = Rect{Point{40, 60}, Point{220, 111}};
    v.nodes = {node(db1), node(db2)};
    v.nodes.insert(std::as_const(v.nodes).cbegin() + (c.klant_first ? 0 : 1), table);
    doc.diagrams = {v};
    normalize_document(doc);
    const Diagram& repaired = doc.diagrams[0];
    const Node* after = repaired.node(klant);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->parent, c.parent_after);
    EXPECT_EQ(after->nesting, c.nesting_after);
    EXPECT_EQ(after->rect, table.rect);
    EXPECT_EQ(repaired.node_elements(), c.order_after);
    EXPECT_EQ(doc.model.relationships.items(), c.relationships) << "the model is not touched";
    Document literal = doc;
    testing::literal_normalize(literal);
    EXPECT_EQ(literal, doc) << "a second pass changes nothing";
  }
}

// E (shown in two views) holds C through a composition E -> C; a table column references E.
class RemoveElement : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.model.elements = {element(e, T::ApplicationComponent, "E"), element(c, T::ApplicationComponent, "C"),
                          element(t, T::Artifact, "T"), element(x, T::ApplicationComponent, "X")};
    Column col;
    col.name = "e_id";
    col.references = e;
    doc.model.elements[2].columns = {col, Column{}};
    doc.model.relationships = {relationship(comp, R::Composition, e, c), relationship(flow, R::Flow, c, x),
                               relationship(serve, R::Serving, x, e)};
    Diagram one = view_with_id(id(100), "een");
    one.nodes = {node(e), node(c, e, comp), node(x)};
    one.nodes[1].rect = Rect{Point{10, 10}, Point{50, 50}};
    one.connections = {connection(comp), connection(flow), connection(serve)};
    Diagram two = view_with_id(id(101), "twee");
    two.nodes = {node(x), node(e)};
    two.connections = {connection(serve)};
    doc.diagrams = {one, two};
  }
  Document doc;
  RecordId e = id(1), c = id(2), t = id(3), x = id(4);
  RecordId comp = id(10), flow = id(11), serve = id(12);
};

TEST_F(RemoveElement, Cascades) {
  remove_element(doc, e);
  ASSERT_EQ(doc.model.elements.size(), 3u);
  EXPECT_EQ(doc.model.element(e), nullptr);
  EXPECT_FALSE(doc.model.elements[1].columns[0].references);
  ASSERT_EQ(doc.model.relationships.size(), 1u);
  EXPECT_EQ(doc.model.relationships[0].id, flow);
  const Diagram& one = doc.diagrams[0];
  ASSERT_EQ(one.nodes.size(), 2u);
  EXPECT_EQ(one.nodes[0].element, c);
  EXPECT_FALSE(one.nodes[0].parent);
  EXPECT_FALSE(one.nodes[0].nesting);
  EXPECT_EQ(one.nodes[0].rect, (Rect{Point{10, 10}, Point{50, 50}}));  // stays in place
  ASSERT_EQ(one.connections.size(), 1u);
  EXPECT_EQ(one.connections[0].relationship, flow);
  const Diagram& two = doc.diagrams[1];
  ASSERT_EQ(two.nodes.size(), 1u);
  EXPECT_TRUE(two.connections.empty());
  EXPECT_TRUE(testing::consistency_faults(doc).empty());
}

TEST_F(RemoveElement, UnknownIdStillRepairs) {
  doc.diagrams[1].connections.push_back(connection(id(55)));
  remove_element(doc, id(99));
  EXPECT_EQ(doc.model.elements.size(), 4u);
  EXPECT_EQ(doc.diagrams[1].connections.size(), 1u);
}

TEST_F(RemoveElement, RemovingANestingRelationshipUnnestsInPlace) {
  remove_relationship_and_normalize(doc, comp);
  const Diagram& one = doc.diagrams[0];
  ASSERT_EQ(one.nodes.size(), 3u);
  EXPECT_FALSE(one.nodes[1].parent);
  EXPECT_FALSE(one.nodes[1].nesting);
  EXPECT_EQ(one.nodes[1].rect, (Rect{Point{10, 10}, Point{50, 50}}));
  EXPECT_EQ(one.connections.size(), 2u);
  EXPECT_EQ(doc.model.relationships.size(), 2u);
}

TEST_F(RemoveElement, RemoveDiagram) {
  doc.diagrams[0].view_refs = {ViewRef{id(101), Rect{}}};
  doc.diagrams[0].folder = id(500);  // dangling: only a repair clears it
  remove_diagram(doc, 2);
  EXPECT_EQ(doc.diagrams.size(), 2u);
  EXPECT_EQ(doc.diagrams[0].folder, id(500));
  remove_diagram(doc, 1);
  ASSERT_EQ(doc.diagrams.size(), 1u);
  EXPECT_TRUE(doc.diagrams[0].view_refs.empty());
  EXPECT_FALSE(doc.diagrams[0].folder);
  remove_diagram(doc, 0);
  EXPECT_TRUE(doc.diagrams.empty());
}

// How many removals of case 3 below met a sound document, over the whole test.
int sound_removals = 0;

// Applies one random change: an operation of the model, or damage of the kind a file can hold.
void random_change(testing::RandomDocuments& gen, Document& doc, bool& repaired) {
  repaired = false;
  auto any_view = [&]() -> Diagram* {
    return doc.diagrams.empty() ? nullptr : &doc.diagrams[gen.below(doc.diagrams.size())];
  };
  switch (gen.below(14)) {
    case 0: remove_element(doc, gen.element_id()); repaired = true; break;
    case 1: {
      // Nothing happens, not even the repair, when A is B or A does not exist.
      const RecordId a = gen.element_id();
      const RecordId b = gen.element_id();
      repaired = a != b && doc.model.element(a) != nullptr;
      merge_elements(doc, a, b);
      break;
    }
    case 2: remove_relationship(doc.model, gen.relationship_id()); break;
    case 3: {
      // The removal repairs only the views that showed the relationship, which is the whole
      // pass's result when the document was sound before: then the two must agree. A document
      // the other changes left unsound keeps the faults of the views it did not touch.
      const bool sound = testing::consistency_faults(doc).empty();
      const RecordId removed = gen.relationship_id();
      Document whole = doc;
      remove_relationship_and_normalize(doc, removed);
      if (sound) {
        remove_relationship(whole.model, removed);
        normalize_document(whole);
        EXPECT_EQ(doc, whole);
        ++sound_removals;
      }
      repaired = sound;
      break;
    }
    case 4: {
      const std::size_t position = gen.below(doc.diagrams.size() + 1);
      repaired = position < doc.diagrams.size();  // past the end: not even the repair
      remove_diagram(doc, position);
      break;
    }
    case 5: remove_folder(doc, gen.folder_id()); break;
    case 6:
      (void)move_folder(doc, gen.folder_id(), gen.chance(3) ? std::nullopt : std::optional(gen.folder_id()));
      break;
    case 7:
      if (!doc.folders.empty()) doc.folders[gen.below(doc.folders.size())].parent = gen.folder_id();
      break;
    case 8:
      if (Diagram* v = any_view()) v->id = gen.chance(2) ? RecordId{} : gen.view_id();
      break;
    case 9:
      if (Diagram* v = any_view(); v && !v->nodes.empty()) {
        Node& n = v->nodes[gen.below(v->nodes.size())];
        n.parent = gen.element_id();
        if (gen.chance(2)) n.nesting = gen.relationship_id();
      }
      break;
    case 10:
      if (Diagram* v = any_view()) {
        const RecordId e = gen.element_id();
        if (!v->has_node(e)) {
          v->add_node(e, Point{0, 0});
          v->connect_relationships_of(doc.model, e, Routing::Orthogonal);
        } else if (gen.chance(2)) {
          // Damage: the element shown again, nested in a node of the view.
          Node again = node(e, v->nodes[gen.below(v->nodes.size())].element);
          v->nodes.push_back(again);
        }
      }
      break;
    case 11:
      if (Diagram* v = any_view()) v->connections.push_back(connection(gen.relationship_id()));
      break;
    case 12:
      if (Diagram* v = any_view()) v->view_refs.push_back(ViewRef{gen.view_id(), Rect{}});
      break;
    default: {
      const RecordId f = add_folder(doc, "n", gen.chance(2) ? std::optional(gen.folder_id()) : std::nullopt);
      if (Diagram* v = any_view()) v->folder = f;
      break;
    }
  }
}

// After any sequence of changes the repair pass leaves a consistent document, a second pass
// changes nothing, and the pass gives what the step-by-step pass gives.
TEST(Normalize, RandomChangesThenRepair) {
  testing::RandomDocuments gen(11);
  sound_removals = 0;
  for (int round = 0; round < 3000; ++round) {
    Document doc = gen.document();
    const std::size_t changes = gen.below(8);
    for (std::size_t k = 0; k < changes; ++k) {
      bool repaired = false;
      random_change(gen, doc, repaired);
      if (repaired) {
        ASSERT_EQ(testing::consistency_faults(doc), std::vector<std::string>{}) << "round " << round;
      }
    }
    Document literal = doc;
    const Document before = doc;
    // The check of a view's contents, asked with the model's caches up to date, tells exactly
    // which views the pass changes.
    if (!doc.model.elements.empty()) (void)doc.model.element(doc.model.elements.back().id);
    if (!doc.model.relationships.empty()) (void)doc.model.relationship(doc.model.relationships.back().id);
    std::vector<bool> sound;
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) sound.push_back(view_contents_sound(doc, v));
    normalize_document(doc);
    for (std::size_t v = 0; v < doc.diagrams.size(); ++v) {
      const Diagram& was = before.diagrams[v];
      const Diagram& is = doc.diagrams[v];
      ASSERT_EQ(sound[v], is.nodes == was.nodes && is.connections == was.connections)
          << "round " << round << " view " << v;
    }
    ASSERT_EQ(testing::consistency_faults(doc), std::vector<std::string>{}) << "round " << round;
    testing::literal_normalize(literal);
    ASSERT_EQ(doc.diagrams.size(), literal.diagrams.size());
    for (std::size_t i = 0; i < doc.diagrams.size(); ++i) {
      // New ids are random: the same views get one, and then compare alike.
      ASSERT_EQ(doc.diagrams[i].id == before.diagrams[i].id, literal.diagrams[i].id == before.diagrams[i].id);
      literal.diagrams[i].id = doc.diagrams[i].id;
    }
    ASSERT_EQ(doc, literal) << "round " << round;
    // The caches the pass leaves behind find every record.
    for (const Element& e : doc.model.elements) ASSERT_EQ(doc.model.element(e.id)->id, e.id);
    for (const Relationship& r : doc.model.relationships) ASSERT_EQ(doc.model.relationship(r.id)->id, r.id);
    ASSERT_EQ(doc.model.relationship(id(999)), nullptr);
    const Document once = doc;
    normalize_document(doc);
    ASSERT_EQ(doc, once) << "round " << round;
  }
  EXPECT_GT(sound_removals, 50) << "the removals compared with the whole pass";
}

}  // namespace
}  // namespace korvane
