/*
 * Checks the edits behind an entity diagram: drawing relations between tables, sizing nodes,
 * moving tables in and out of databases, showing existing links and editing columns. Each test
 * builds a small document with ErdDoc, in which the model holds elements and relationships and a
 * view holds nodes and connections that refer to them by id. A nested node names both its parent
 * and the relationship that nests it, so the nesting tests look at model and view together. Where
 * an edit should do nothing, a copy of the document taken beforehand is compared with the result.
 */
#include "notations/erd_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/normalize.hpp"
#include "notations/erd_fixture.hpp"

namespace korvane {
namespace {

using testing::col;
using testing::ErdDoc;
using testing::key;

// Dereferences the lookup without a check, so the id must exist in the model; for a relationship
// that may be gone the tests ask the model directly and compare with nullptr.
const Relationship& rel(const Document& doc, const RecordId& id) { return *doc.model.relationship(id); }

TEST(AddErdRelation, PresetsReuseAndEnds) {
  ErdDoc e;
  const RecordId klant = e.table("Klant");
  const RecordId order = e.table("Order");
  // The order of the arguments carries meaning: the first table is the "1" side and the second the
  // "many" side, as the cardinality below shows.
  const Result<RecordId> first = add_erd_relation(e.doc.model, ErdRelationKind::OneToMany, klant, order);
  ASSERT_TRUE(first.ok());
  const Relationship& r = rel(e.doc, *first);
  EXPECT_EQ(r.kind, RelationshipType::association(false));
  EXPECT_EQ(r.source, klant);
  EXPECT_EQ(r.target, order);
  EXPECT_EQ(r.cardinality, (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}));
  // Drawn again with another preset, either way round: the same relation, cardinality kept.
  const Result<RecordId> again = add_erd_relation(e.doc.model, ErdRelationKind::ManyToMany, order, klant);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *first);
  // The count guards against a second relationship being added next to the one that was returned.
  EXPECT_EQ(e.doc.model.relationships.size(), 1u);
  EXPECT_EQ(rel(e.doc, *first).cardinality, (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}));

  // A relation from Klant to Order without cardinality, drawn from Order: Order is the "1" side.
  ErdDoc f;
  const RecordId k = f.table("Klant");
  const RecordId o = f.table("Order");
  const RecordId existing = f.relate(RelationshipType::association(true), k, o);
  // The arguments run against the direction of the stored relation, whose source stays Klant.
  const Result<RecordId> reused = add_erd_relation(f.doc.model, ErdRelationKind::OneToMany, o, k);
  ASSERT_TRUE(reused.ok());
  EXPECT_EQ(*reused, existing);
  // The preset gives ExactlyOne to Order and ZeroOrMany to Klant. Because Klant is the source, the
  // pair is stored swapped: ZeroOrMany first, ExactlyOne second.
  EXPECT_EQ(rel(f.doc, existing).cardinality, (Cardinality{Multiplicity::ZeroOrMany, Multiplicity::ExactlyOne}));
  // Reuse fills in only the missing cardinality; the kind of the relation found is left as it was.
  EXPECT_EQ(rel(f.doc, existing).kind, RelationshipType::association(true));
}

TEST(AddErdRelation, RefusalsChangeNothing) {
  ErdDoc e;
  const RecordId table = e.table("t");
  const RecordId db = e.database("db");
  // Taken after the setup, so the comparison at the end sees nothing but what the refused calls
  // did.
  const Document before = e.doc;
  struct Case {
    RecordId first;
    RecordId second;
    const char* text;
  };
  // The unknown id and the database are each tried in both positions, since a check on one
  // argument alone would let the other through. The last row has a valid table twice and is
  // refused for being a relation to itself.
  const Case cases[] = {
      {table, RecordId::from_words(1, 1), "element bestaat niet"},
      {RecordId::from_words(1, 1), table, "element bestaat niet"},
      {table, db, "Een relatie in een ERD loopt van tabel naar tabel"},
      {db, table, "Een relatie in een ERD loopt van tabel naar tabel"},
      {table, table, "Een relatie naar dezelfde tabel leg je vast met een foreign key-kolom"},
  };
  for (const Case& c : cases) {
    const Result<RecordId> r = add_erd_relation(e.doc.model, ErdRelationKind::OneToOne, c.first, c.second);
    // Must stop here on success, because there is no error text to read from a result that holds
    // an id.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.text);
  }
  // One comparison after the loop is enough: a trace left by an earlier refusal would still be
  // there.
  EXPECT_EQ(e.doc, before);
}

TEST(ErdRelationPresets, LabelsAndCardinalities) {
  EXPECT_EQ(erd_relation_kind_label(ErdRelationKind::OneToOne), "1 : 1");
  EXPECT_EQ(erd_relation_kind_label(ErdRelationKind::OneToMany), "1 : N");
  EXPECT_EQ(erd_relation_kind_label(ErdRelationKind::ManyToMany), "N : M");
  // Only the first side is mandatory in this preset; the second is ZeroOrOne.
  EXPECT_EQ(erd_relation_cardinality(ErdRelationKind::OneToOne),
            (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne}));
  EXPECT_EQ(erd_relation_cardinality(ErdRelationKind::ManyToMany),
            (Cardinality{Multiplicity::ZeroOrMany, Multiplicity::ZeroOrMany}));
}

// The expected heights follow from the column count: 51 for one column and 19 more for each
// further one. Widths are only raised to a minimum of 120, while heights are set outright.
TEST(FitErdNodes, TableSizes) {
  ErdDoc e;
  const RecordId none = e.table("leeg");
  const RecordId five = e.table("vijf", {key(), col("a", ""), col("b", ""), col("c", ""), col("d", "")});
  const RecordId wide = e.table("breed", {key()});
  const RecordId other = e.add(ElementType::BusinessObject, "geen tabel");
  e.show(none, Rect{{10, 20}, {110, 30}});
  e.show(five, Rect{{0, 0}, {300, 10}});
  e.show(wide, Rect{{-50, 5}, {250, 500}});
  e.show(other, Rect{{0, 0}, {50, 50}});
  EXPECT_TRUE(fit_erd_nodes(e.doc.model, e.view()));
  // The width goes from 100 to 120. A table without columns gets the height of one with a single
  // column, so 20 + 51 = 71.
  EXPECT_EQ(e.view().nodes[0].rect, (Rect{{10, 20}, {130, 71}}));
  // Five columns give 51 + 4 * 19 = 127; the width of 300 is above the minimum and stays.
  EXPECT_EQ(e.view().nodes[1].rect, (Rect{{0, 0}, {300, 127}}));
  // The height also shrinks, here from 495 to 51, with the top edge kept in place.
  EXPECT_EQ(e.view().nodes[2].rect, (Rect{{-50, 5}, {250, 56}}));
  // A node that shows another kind of element keeps its rectangle, even below the minimum width.
  EXPECT_EQ(e.view().nodes[3].rect, (Rect{{0, 0}, {50, 50}}));
}

TEST(FitErdNodes, DatabaseGrowsAroundItsTablesAndKeepsHeadroom) {
  ErdDoc e;
  const RecordId db = e.database("db");
  const RecordId a = e.table("a", {key()});
  const RecordId b = e.table("b", {key(), col("x", "")});
  e.show(db, Rect{{0, 0}, {420, 260}});
  e.show(a, Rect{{20, 15}, {220, 66}}, 0, db);
  // Drawn 100 high, but two columns need 51 + 19 = 70, so its bottom moves from 300 to 270.
  e.show(b, Rect{{300, 200}, {500, 300}}, 0, db);
  // The tables have to be sized before the box around them: the bottom of 280 comes from the
  // fitted 270 plus 10, where the drawn 300 would have given 310.
  EXPECT_TRUE(fit_erd_nodes(e.doc.model, e.view()));
  // b (70 high) sticks out to the right and below: the box grows to b + 10; its top rises to
  // 30 above a's top (-15), and on to the file's grid (-20), where the file keeps it.
  EXPECT_EQ(e.view().nodes[0].rect, (Rect{{0, -20}, {510, 280}}));
  EXPECT_EQ(e.view().nodes[2].rect, (Rect{{300, 200}, {500, 270}}));
}

// The fit runs in every idle frame: on a view it has fitted it writes no node at all, also where
// a table holds another (sized, then grown around it again), so nothing downstream sees a
// change; and a chain of thousands of nested tables fits in one pass, not a walk per table.
TEST(FitErdNodes, AFittedViewIsLeftUntouched) {
  ErdDoc e;
  const RecordId db = e.database("db");
  e.show(db, Rect{{0, 0}, {420, 260}});
  std::optional<RecordId> outer = db;
  // Each table becomes the parent of the next one, which makes a single chain 3000 levels deep
  // under the database.
  for (int i = 0; i < 3000; ++i) {
    const RecordId table = e.table("t" + std::to_string(i), {key()});
    // All tables start with the same rectangle, so each one that holds another has to grow around
    // it.
    e.show(table, Rect{{20.0f, 40.0f}, {220.0f, 91.0f}}, 0, outer);
    outer = table;
  }
  // The innermost table ends at x = 220 and each of the 3000 levels around it, the database
  // included, adds 10, which makes 30220 at the outside.
  EXPECT_TRUE(fit_erd_nodes(e.doc.model, e.view()));
  // The outermost holds the innermost with a margin per level.
  EXPECT_EQ(e.view().nodes[0].rect.max.x, 220.0f + 10.0f * 3000);
  // The first read only brings the cursor up to date with the list. The read after the second fit
  // then reports what was written since, so it would also catch a node rewritten with equal
  // values, which comparing rectangles would miss.
  ListCursor cursor;
  (void)e.view().nodes.changes().read(cursor);
  EXPECT_FALSE(fit_erd_nodes(e.doc.model, e.view()));
  EXPECT_TRUE(e.view().nodes.changes().read(cursor).none());
}

TEST(FitErdNodes, IdempotentAlsoOnDamagedCoordinates) {
  ErdDoc e;
  const RecordId db = e.database("db");
  const RecordId inner = e.database("binnen");
  const RecordId a = e.table("a", {key()});
  const RecordId nan_table = e.table("nan", {key()});
  const RecordId huge = e.table("groot", {key()});
  // A NaN compares false with everything, and adding a small margin to the largest float does not
  // change it, so a fit that compares and grows could keep reporting changes on such values.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  e.show(db, Rect{{0, 0}, {420, 260}});
  e.show(inner, Rect{{10, 40}, {300, 200}}, 0, db);
  e.show(a, Rect{{20, 60}, {100, 70}}, 0, inner);
  e.show(nan_table, Rect{{nan, nan}, {nan, nan}}, 0, db);
  // The height of this node, big minus -big, overflows to infinity.
  e.show(huge, Rect{{big, -big}, {big, big}});
  // A cycle of parents in a damaged file.
  const RecordId c1 = e.table("c1", {key()});
  const RecordId c2 = e.table("c2", {key()});
  // Each of these two nodes names the other as its parent, so a walk up the parents finds no top;
  // the fit has to end anyway.
  e.show(c1, Rect{{0, 0}, {10, 10}}, 0, c2);
  e.show(c2, Rect{{5, 5}, {20, 20}}, 0, c1);
  // The return value is not checked here; what matters is that the passes after this one find
  // nothing left to do.
  fit_erd_nodes(e.doc.model, e.view());
  // A copy, so that it does not follow the view when the next passes write to it.
  const std::vector<Node> fitted = e.view().nodes;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(fit_erd_nodes(e.doc.model, e.view()));
    ASSERT_EQ(e.view().nodes.size(), fitted.size());
    for (std::size_t n = 0; n < fitted.size(); ++n) {
      const Rect& x = fitted[n].rect;
      const Rect& y = e.view().nodes[n].rect;
      for (const auto& [p, q] : {std::pair{x.min.x, y.min.x}, {x.min.y, y.min.y}, {x.max.x, y.max.x}, {x.max.y, y.max.y}}) {
        // NaN is unequal to itself, so two NaN coordinates have to be accepted as unchanged
        // separately.
        EXPECT_TRUE(p == q || (std::isnan(p) && std::isnan(q))) << n;
      }
    }
  }
  // Table a starts at 60, and 60 - 30 = 30 is moved up to the next multiple of 20.
  EXPECT_EQ(e.view().nodes[1].rect.min.y, 20.0f);  // 30 above table a, on the file's grid
  EXPECT_LE(e.view().nodes[0].rect.min.y, 0.0f);   // at least 30 above the inner database
}

TEST(SetTableDatabase, NestReuseAndMove) {
  ErdDoc e;
  const RecordId x = e.database("X");
  const RecordId y = e.database("Y");
  const RecordId t = e.table("t", {key()});
  // This realization exists in the model before any nesting and has no connection in the view yet.
  const RecordId existing = e.realize(t, y);
  e.show(x);
  e.show(y);
  e.show(t);
  const NestingKeep keep{};

  // The arguments after the document are the index of the view, the table, the database to put it
  // in, and the routing for a connection that has to be added.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, x, Routing::Orthogonal, keep).ok());
  const Node* node = e.view().node(t);
  // Parent and nesting are set as a pair: the node that holds the table, and the relationship that
  // accounts for it.
  ASSERT_TRUE(node->parent && node->nesting);
  EXPECT_EQ(*node->parent, x);
  // Copied as a value, because the next move changes the node it is read from.
  const RecordId to_x = *node->nesting;
  EXPECT_EQ(rel(e.doc, to_x).kind, RelationshipType::Realization);
  EXPECT_EQ(rel(e.doc, to_x).target, x);
  ASSERT_NE(e.view().connection(to_x), nullptr);
  EXPECT_EQ(e.view().connection(to_x)->routing, Routing::Orthogonal);

  // Into Y, whose realization existed: reused, with only the missing connection added; the
  // realization to X, which nothing else uses, goes.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, y, Routing::Orthogonal, keep).ok());
  // The old realization has to leave both the model and the view; a connection left behind would
  // refer to a relationship that is gone.
  EXPECT_EQ(e.doc.model.relationship(to_x), nullptr);
  EXPECT_EQ(e.view().connection(to_x), nullptr);
  EXPECT_EQ(e.view().node(t)->nesting, existing);
  EXPECT_EQ(e.view().node(t)->parent, y);
  EXPECT_NE(e.view().connection(existing), nullptr);
  // Only the realization to Y is left, so moving there did not create a second one beside it.
  EXPECT_EQ(e.doc.model.relationships.size(), 1u);

  // The same database again: nothing happens.
  const Document before = e.doc;
  // Passes another routing on purpose: the connection that is already there must not be rerouted
  // by a move that changes nothing.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, y, Routing::Straight, keep).ok());
  EXPECT_EQ(e.doc, before);

  // Out of Y: the realization existed before the nesting, but nothing else uses it: it goes
  // like one the nesting made.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, std::nullopt, Routing::Orthogonal, keep).ok());
  EXPECT_FALSE(e.view().node(t)->parent);
  EXPECT_FALSE(e.view().node(t)->nesting);
  EXPECT_EQ(e.doc.model.relationship(existing), nullptr);
  EXPECT_EQ(e.view().connection(existing), nullptr);
}

// Dropping onto a table stands for dropping into whatever holds that table: the database around
// it, or nothing when it lies loose.
TEST(SetTableDatabase, DropOntoATable) {
  ErdDoc e;
  const RecordId y = e.database("Y");
  const RecordId in_y = e.table("in_y", {key()});
  const RecordId loose = e.table("los", {key()});
  const RecordId t = e.table("t", {key()});
  const RecordId r = e.realize(in_y, y);
  e.show(y);
  e.show(in_y, Rect{{0, 0}, {200, 51}}, 0, y, r);
  e.show(loose);
  e.show(t);
  // The target is a table inside Y, so t ends up next to it in Y and not inside the table.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, in_y, Routing::Orthogonal, {}).ok());
  EXPECT_EQ(e.view().node(t)->parent, y);
  // This target has no parent, so the drop takes t out of Y again.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, loose, Routing::Orthogonal, {}).ok());
  EXPECT_FALSE(e.view().node(t)->parent);
  EXPECT_EQ(e.doc.model.relationships.size(), 1u);  // the realization to Y, used by nothing else, went

  // A table the view does not show, a database the view does not show, a view index past
  // the end: nothing happens.
  const RecordId hidden_db = e.database("verborgen");
  const Document before = e.doc;
  // These calls report success although they do nothing, so a caller cannot read from ok() that
  // the table has moved.
  EXPECT_TRUE(set_table_database(e.doc, 0, RecordId::from_words(3, 3), y, Routing::Orthogonal, {}).ok());
  EXPECT_TRUE(set_table_database(e.doc, 0, t, hidden_db, Routing::Orthogonal, {}).ok());
  EXPECT_TRUE(set_table_database(e.doc, 5, t, y, Routing::Orthogonal, {}).ok());
  EXPECT_EQ(e.doc, before);
}

TEST(SetTableDatabase, ANodeNestedThroughTheRealizationItNeedsKeepsIt) {
  ErdDoc e;
  const RecordId x = e.database("X");
  const RecordId y = e.database("Y");
  const RecordId t = e.table("t", {key()});
  const RecordId to_y = e.realize(t, y);
  e.show(x);
  e.show(y);
  e.show(t, Rect{{0, 0}, {200, 51}}, 0, x, to_y);  // damaged: parent X, nesting the realization to Y
  // The relationship of the old nesting is also the one the new nesting needs. Cleaning up the old
  // one without seeing this would leave the node pointing at a deleted relationship.
  ASSERT_TRUE(set_table_database(e.doc, 0, t, y, Routing::Orthogonal, {}).ok());
  EXPECT_EQ(e.view().node(t)->parent, y);
  EXPECT_EQ(e.view().node(t)->nesting, to_y);
  // Still one: the realization was neither removed nor made a second time.
  EXPECT_EQ(e.doc.model.relationships.size(), 1u);
}

TEST(SetTableDatabase, KeepRule) {
  // Each case nests t in X through a realization made by the nesting, then takes it out.
  enum class Use { None, KeepList, OtherViewConnection, OtherViewNesting, Name, Raci, Cardinality };
  // A way in which the realization is used besides the nesting, and whether it should survive the
  // table being taken out.
  struct Case {
    Use use;
    bool kept;
  };
  const Case cases[] = {{Use::None, false},
                        {Use::KeepList, true},
                        {Use::OtherViewConnection, true},
                        {Use::OtherViewNesting, true},
                        {Use::Name, true},
                        {Use::Raci, true},
                        {Use::Cardinality, true}};
  // A new document for each case, so that a use set up in one cannot keep the realization alive in
  // the next.
  for (const Case& c : cases) {
    ErdDoc e;
    const RecordId x = e.database("X");
    const RecordId t = e.table("t", {key()});
    e.show(x);
    e.show(t);
    // Both elements are shown in a second view as well, so the cases about another view have nodes
    // there to nest and connect.
    e.show(x, Rect{{0, 0}, {420, 260}}, 1);
    e.show(t, Rect{{0, 0}, {200, 51}}, 1);
    ASSERT_TRUE(set_table_database(e.doc, 0, t, x, Routing::Orthogonal, {}).ok());
    const RecordId r = *e.view().node(t)->nesting;
    std::vector<RecordId> keep_list;
    switch (c.use) {
      case Use::None:
        break;
      case Use::KeepList:
        keep_list.push_back(r);
        break;
      case Use::OtherViewConnection:
        e.view(1).ensure_connection(r, Routing::Straight);
        break;
      case Use::OtherViewNesting:
        e.view(1).node_mut(t)->parent = x;
        e.view(1).node_mut(t)->nesting = r;
        break;
      case Use::Name:
        // A name, like the role and the cardinality in the cases below, is information on the
        // relationship itself that would be lost with it.
        e.doc.model.relationship_mut(r)->name = "hoort bij";
        break;
      case Use::Raci:
        e.doc.model.relationship_mut(r)->raci = Raci::Consulted;
        break;
      case Use::Cardinality:
        // Even a default cardinality counts: what matters is that one is set, not its value.
        e.doc.model.relationship_mut(r)->cardinality = Cardinality{};
        break;
    }
    ASSERT_TRUE(set_table_database(e.doc, 0, t, std::nullopt, Routing::Orthogonal, {keep_list}).ok());
    EXPECT_EQ(e.doc.model.relationship(r) != nullptr, c.kept) << static_cast<int>(c.use);
    // Holds for all cases: the connection leaves the view the table was taken out of, also when
    // the relationship stays in the model.
    EXPECT_EQ(e.view().connection(r), nullptr);
    EXPECT_FALSE(e.view().node(t)->nesting);
  }
}

// Only two of the six relationships on a qualify: an association with another table and the
// realization to its database, both with the other end in the view. The others fall out because
// the table is not shown, the other end is a process, or a flow is no association.
TEST(ShowErdLinks, TableRelationsAndMemberships) {
  ErdDoc e;
  const RecordId db = e.database("db");
  const RecordId a = e.table("a");
  const RecordId b = e.table("b");
  const RecordId hidden = e.table("verborgen");
  const RecordId process = e.add(ElementType::Process, "p");
  // Runs from b to a, so relations that arrive at the table have to be found as well as those that
  // leave it.
  const RecordId relation = e.relate(RelationshipType::association(false), b, a);
  const RecordId membership = e.realize(a, db);
  const RecordId to_hidden = e.relate(RelationshipType::association(false), a, hidden);
  const RecordId serving = e.relate(RelationshipType::Serving, a, process);
  const RecordId to_process = e.relate(RelationshipType::association(false), a, process);
  const RecordId flow = e.relate(RelationshipType::Flow, a, b);
  e.show(db);
  e.show(b);
  e.show(process);
  e.show(a);
  show_erd_links(e.doc.model, e.view(), a);
  EXPECT_EQ(e.view().connection_relationships(), (std::vector<RecordId>{relation, membership}));
  EXPECT_EQ(e.view().connections[0].routing, Routing::Orthogonal);
  // A second call must add nothing, since both links already have a connection.
  show_erd_links(e.doc.model, e.view(), a);
  EXPECT_EQ(e.view().connections.size(), 2u);
  (void)to_hidden;
  (void)serving;
  (void)to_process;
  (void)flow;
}

TEST(ErdColumns, DefaultAndNewColumns) {
  const Column id = default_key_column();
  EXPECT_EQ(id, col("id", "INTEGER", true, true, false));
  // The first column of a table without columns is the key column; numbered names come after that.
  EXPECT_EQ(new_erd_column({}), id);
  std::vector<Column> columns = {id};
  // The number starts at the count of columns plus one: with one column present the first
  // candidate is kolom2.
  EXPECT_EQ(new_erd_column(columns), col("kolom2", "VARCHAR(100)"));
  columns.push_back(new_erd_column(columns));
  EXPECT_EQ(new_erd_column(columns).name, "kolom3");
  columns.push_back(col(" KOLOM3 ", "TEXT"));
  columns.push_back(col("kolom5", "TEXT"));
  EXPECT_EQ(new_erd_column(columns).name, "kolom6");  // kolom5 is taken, kolom6 is free
  // With two columns the first candidate is kolom3, which is taken, so the search goes on to
  // kolom4.
  columns = {col("kolom2", ""), col("kolom3", "")};
  EXPECT_EQ(new_erd_column(columns).name, "kolom4");
}

TEST(ErdColumns, RowActions) {
  const std::vector<Column> start = {col("a", ""), col("b", ""), col("c", "")};
  // The order field spells the one-letter column names in their expected sequence after the
  // action.
  struct Case {
    ColumnAction action;
    std::size_t index;
    bool done;
    const char* order;
  };
  // Moving the first row up, the last row down, or acting on an index past the end returns false
  // and leaves the order alone. Index 3 is the first one past the end of three columns.
  const Case cases[] = {
      {ColumnAction::MoveUp, 0, false, "abc"},  {ColumnAction::MoveUp, 1, true, "bac"},
      {ColumnAction::MoveDown, 2, false, "abc"}, {ColumnAction::MoveDown, 1, true, "acb"},
      {ColumnAction::Delete, 2, true, "ab"},     {ColumnAction::Delete, 3, false, "abc"},
      {ColumnAction::MoveUp, 9, false, "abc"},
  };
  for (const Case& c : cases) {
    std::vector<Column> columns = start;
    EXPECT_EQ(apply_column_action(columns, c.action, c.index), c.done);
    std::string order;
    for (const Column& column : columns) order += column.name;
    EXPECT_EQ(order, c.order);
  }
  std::vector<Column> one = {col("a", "")};
  // The last remaining column may be deleted too, which leaves a table without columns.
  EXPECT_TRUE(apply_column_action(one, ColumnAction::Delete, 0));
  EXPECT_TRUE(one.empty());
}

// The table that holds the foreign key is passed first and the table it refers to second. The
// relation made from them runs the other way, from the referred table as the "1" side to the
// holder as the "many" side.
TEST(ErdColumns, ForeignKeyMakesTheRelationOnce) {
  ErdDoc e;
  const RecordId klant = e.table("Klant", {key()});
  const RecordId order = e.table("Order", {key()});
  e.show(klant);
  e.show(order);
  ASSERT_TRUE(connect_foreign_key(e.doc.model, &e.view(), order, klant).ok());
  ASSERT_EQ(e.doc.model.relationships.size(), 1u);
  const Relationship& r = e.doc.model.relationships[0];
  EXPECT_EQ(r.source, klant);
  EXPECT_EQ(r.target, order);
  EXPECT_EQ(r.cardinality, (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}));
  ASSERT_EQ(e.view().connections.size(), 1u);
  EXPECT_EQ(e.view().connections[0].routing, Routing::Orthogonal);
  ASSERT_TRUE(connect_foreign_key(e.doc.model, &e.view(), order, klant).ok());
  // A foreign key to its own table succeeds without making a relation, whereas add_erd_relation
  // refuses a table paired with itself.
  ASSERT_TRUE(connect_foreign_key(e.doc.model, &e.view(), order, order).ok());
  EXPECT_EQ(e.doc.model.relationships.size(), 1u);
  EXPECT_EQ(e.view().connections.size(), 1u);
  const RecordId db = e.database("db");
  // The view is passed as a pointer and is null here; a database as target is refused with the
  // same text as in add_erd_relation.
  EXPECT_EQ(connect_foreign_key(e.doc.model, nullptr, order, db).error(),
            "Een relatie in een ERD loopt van tabel naar tabel");
}

}  // namespace
}  // namespace korvane
