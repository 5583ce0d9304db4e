/*
 * Applies column edits to a table in a document and checks the columns, relationships and
 * connections that result. One test runs without a view and covers adding, moving and deleting;
 * the other passes a view, because choosing a foreign key there also makes a relation and draws
 * it. The steps within a test build on each other, so reordering them changes the expected values
 * further down.
 */
#include "notations/erd_properties.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notations/erd_fixture.hpp"
#include "notations/erd_sql.hpp"

namespace korvane {
namespace {

using testing::col;
using testing::ErdDoc;
using testing::key;

std::vector<std::string> names(const std::vector<Column>& columns) {
  std::vector<std::string> out;
  for (const Column& c : columns) out.push_back(c.name);
  return out;
}

TEST(ErdColumnEdits, NewColumnsMovesAndDeletes) {
  ErdDoc d;
  const RecordId t = d.table("Klant");
  // Looks the element up again on each call, so it reads the columns as the latest edit left them.
  const auto columns = [&] { return names(d.el(t).columns); };
  ErdColumnEdits add;
  add.add_column = true;
  apply_erd_column_edits(d.doc, nullptr, t, add);
  ASSERT_EQ(d.el(t).columns.size(), 1u);
  // The first column of an empty table becomes the key, with both the primary key and NOT NULL
  // flags set; later ones are plain text columns.
  EXPECT_EQ(d.el(t).columns[0], (col("id", "INTEGER", true, true)));
  apply_erd_column_edits(d.doc, nullptr, t, add);
  // One column exists, so the number is 2. After the rename below, kolom2 is free again but is not
  // used: with two columns the search starts at 3, finds KOLOM3 and ends at kolom4.
  EXPECT_EQ(d.el(t).columns[1], (col("kolom2", "VARCHAR(100)")));
  // The first free name: kolom3 is taken (in another case), so the next is kolom4.
  d.el(t).columns[1].name = "KOLOM3";
  apply_erd_column_edits(d.doc, nullptr, t, add);
  EXPECT_EQ(columns(), (std::vector<std::string>{"id", "KOLOM3", "kolom4"}));

  struct Case {
    ColumnAction action;
    std::size_t index;
    std::vector<std::string> after;
  };
  // Each case starts from the columns the previous one left. A move past either end and a delete
  // at index 5 of a two-column table change nothing.
  const Case cases[] = {
      {ColumnAction::MoveUp, 1, {"KOLOM3", "id", "kolom4"}},
      {ColumnAction::MoveUp, 0, {"KOLOM3", "id", "kolom4"}},    // the first cannot go up
      {ColumnAction::MoveDown, 2, {"KOLOM3", "id", "kolom4"}},  // the last cannot go down
      {ColumnAction::MoveDown, 0, {"id", "KOLOM3", "kolom4"}},
      {ColumnAction::Delete, 1, {"id", "kolom4"}},
      {ColumnAction::Delete, 5, {"id", "kolom4"}},
  };
  for (const Case& c : cases) {
    ErdColumnEdits edits;
    edits.action = std::pair(c.action, c.index);
    apply_erd_column_edits(d.doc, nullptr, t, edits);
    EXPECT_EQ(columns(), c.after) << static_cast<int>(c.action) << " " << c.index;
  }
  // The only column deleted: the SQL has no column lines.
  ErdColumnEdits clear;
  // Index 0 is deleted twice: the first call removes id, the second kolom4, which has moved up to
  // index 0.
  clear.action = std::pair(ColumnAction::Delete, 0);
  apply_erd_column_edits(d.doc, nullptr, t, clear);
  apply_erd_column_edits(d.doc, nullptr, t, clear);
  EXPECT_TRUE(d.el(t).columns.empty());
  EXPECT_EQ(create_table_sql(d.doc, t).find("kolom4"), std::string::npos);
}

TEST(ErdColumnEdits, ForeignKeyMakesOneRelationAndNoneToItself) {
  ErdDoc d;
  const RecordId klant = d.table("Klant", {key()});
  const RecordId order = d.table("Order", {key(), col("klant_id", "INTEGER")});
  d.show(klant);
  d.show(order, Rect{Point{300, 0}, Point{500, 51}});
  // The reference stays good through the test, since only elements are added after this and no
  // diagrams.
  Diagram& view = d.view();

  // The column gets its reference here; the edits below only name the target for which a relation
  // is wanted.
  d.el(order).columns[1].references = klant;
  ErdColumnEdits chosen;
  chosen.foreign_keys = {klant};
  EXPECT_FALSE(apply_erd_column_edits(d.doc, &view, order, chosen).has_value());
  ASSERT_EQ(d.doc.model.relationships.size(), 1u);
  const Relationship& r = d.doc.model.relationships[0];
  // The relation runs from the referenced table to the one holding the key: one klant has zero or
  // many orders.
  EXPECT_EQ(r.source, klant);
  EXPECT_EQ(r.target, order);
  EXPECT_EQ(r.cardinality, (Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany}));
  ASSERT_EQ(view.connections.size(), 1u);
  EXPECT_EQ(view.connections[0].routing, Routing::Orthogonal);

  // The same table again reuses the relation; the table itself makes none.
  apply_erd_column_edits(d.doc, &view, order, chosen);
  ErdColumnEdits self;
  self.foreign_keys = {order};
  EXPECT_FALSE(apply_erd_column_edits(d.doc, &view, order, self).has_value());
  EXPECT_EQ(d.doc.model.relationships.size(), 1u);
  EXPECT_EQ(view.connections.size(), 1u);

  // A refusal is reported; the reference stays.
  const RecordId database = d.database("Archief");
  // A database is a DataObject, not an Artifact, so no relation to it is allowed. The edit reports
  // this but does not undo the reference already set on the column.
  d.el(order).columns[1].references = database;
  ErdColumnEdits refused;
  refused.foreign_keys = {database};
  const std::optional<std::string> message = apply_erd_column_edits(d.doc, &view, order, refused);
  EXPECT_EQ(message, "Een relatie in een ERD loopt van tabel naar tabel");
  EXPECT_EQ(d.el(order).columns[1].references, database);
}

TEST(ErdTableLine, NameAndColumnCount) {
  ErdDoc d;
  const RecordId t = d.table("Klant", {key(), col("naam", "TEXT")});
  EXPECT_EQ(erd_table_line(d.el(t)), "Klant (2 kolommen)");
}

}  // namespace
}  // namespace korvane
