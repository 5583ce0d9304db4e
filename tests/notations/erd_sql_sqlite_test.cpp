// The DDL of ERD fixtures run in SQLite with foreign keys enforced: every statement is
// accepted, every table is created once, and each takes one row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "notations/erd_fixture.hpp"
#include "notations/erd_sql.hpp"
#include "notations/erd_sql_words.hpp"
#include "notations/sqlite_db.hpp"

namespace korvane {
namespace {

using testing::col;
using testing::ErdDoc;
using testing::fk;
using testing::key;
using testing::Sqlite;

// Every value is 1, so a foreign key column points at row 1 of its target, which is the row this
// function gives that table. With one row per table, UNIQUE and NOT NULL hold as well.
std::string insert_row(const Element& table) {
  std::string names;
  std::string values;
  for (const Column& c : table.columns) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += quote_sql_identifier(c.name);
    values += "1";
  }
  return "INSERT INTO " + quote_sql_identifier(table.name) + " (" + names + ") VALUES (" + values + ");";
}

// One row per table that has columns, in whatever order the foreign keys allow.
void insert_one_row_per_table(Sqlite& db, const Model& model) {
  std::vector<const Element*> pending;
  for (const Element& e : model.elements) {
    if (e.kind == ElementType::Artifact && !e.columns.empty()) pending.push_back(&e);
  }
  std::string last_error;
  // A table whose target has no row yet is refused and stays pending for the next round. If each
  // round places at least one table, as many rounds as there are tables are enough; the limit ends
  // the loop when none can be placed.
  for (std::size_t round = 0; round <= model.elements.size() && !pending.empty(); ++round) {
    erase_if(pending, [&](const Element* e) {
      last_error = db.run(insert_row(*e));
      return last_error.empty();
    });
  }
  // last_error is from the latest attempt, so it explains a table that is still pending.
  EXPECT_TRUE(pending.empty()) << pending.size() << " tabellen zonder rij: " << last_error;
}

TEST(ErdSqlInSqlite, FixtureViewRuns) {
  ErdDoc e;
  // The line break in the name would start a DROP TABLE statement if the header comment did not
  // keep it on one line.
  const RecordId shop = e.database("Winkel\nDROP TABLE adres;");
  const RecordId archive = e.database("Archief\r\n");
  const RecordId adres = e.table("adres", {key(), col("straat", "VARCHAR(100)", false, true)});
  const RecordId klant = e.table("klant", {key(), col("naam", ""), col("email", "VARCHAR(255)", false, false, true),
                                           fk("adres_id", adres)});
  const RecordId order = e.table("order", {key(), fk("klant_id", klant), col("select", "DECIMAL(10,2)"),
                                           col("user", "TEXT"), col("key", "TEXT", false, true, true)});
  // Two key columns make a composite key, and one of them is a reserved word.
  const RecordId pair = e.table("regel paar", {key("order"), key("nr"), col("\"x\"", "my \"type\"")});
  // Types that carry extra SQL have to end up as plain type names. The empty reference of baas is
  // replaced below, because the table's own id is not known until it has been added.
  const RecordId odd = e.table("2024_vreemd", {key(), col("a", "INTEGER; DROP TABLE klant"),
                                               col("b", "INTEGER PRIMARY KEY"), col("c", "TEXT -- rest"),
                                               col("d", "TEXT NULL"), col("e", "INT[]"), fk("paar", pair),
                                               fk("baas", RecordId{})});
  e.el(odd).columns.back().references = odd;
  const RecordId empty = e.table("leeg");
  const RecordId loose = e.table("Überblick", {key("sleutel"), fk("order_id", order), fk("leeg_id", empty)});
  const RecordId cycle_a = e.table("kip", {key()});
  const RecordId cycle_b = e.table("ei", {key(), fk("kip_id", cycle_a)});
  // kip and ei refer to each other, so the text can hold only one of the two foreign keys.
  e.el(cycle_a).columns.push_back(fk("ei_id", cycle_b));
  const RecordId later = e.table("aaa", {key(), fk("zzz_id", loose)});
  for (const RecordId& t : {adres, klant, order, pair, empty, cycle_a, cycle_b, later}) e.realize(t, shop);
  e.realize(odd, archive);
  e.realize(adres, archive);  // a second database: adres stays in Winkel
  for (const RecordId& n : {shop, archive, adres, klant, order, pair, odd, empty, loose}) e.show(n);

  const std::string sql = view_sql(e.doc, e.view());
  Sqlite db;
  ASSERT_EQ(db.run(sql), "") << sql;
  // Seven tables of Winkel, 2024_vreemd in Archief and the loose Überblick make 9; leeg has no
  // columns and is not created.
  EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), std::vector<std::string>{"9"});
  EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE name = 'adres'"), std::vector<std::string>{"1"});
  EXPECT_EQ(db.rows("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('klant')"),
            std::vector<std::string>{"adres|adres_id|id"});
  // Only baas is left: paar points at a composite key, which a single column cannot reference.
  EXPECT_EQ(db.rows("SELECT \"table\", \"from\" FROM pragma_foreign_key_list('2024_vreemd')"),
            std::vector<std::string>{"2024_vreemd|baas"});
  // The whole text is the declared type, and pk stays 0.
  EXPECT_EQ(db.rows("SELECT name, type, pk FROM pragma_table_info('2024_vreemd') WHERE name = 'b'"),
            std::vector<std::string>{"b|INTEGER PRIMARY KEY|0"});
  EXPECT_EQ(db.rows("SELECT group_concat(name) FROM pragma_table_info('regel paar') WHERE pk > 0"),
            std::vector<std::string>{"order,nr"});
  insert_one_row_per_table(db, e.doc.model);
  // Row 1 is the only one in adres, so 99 has no target; id 2 avoids a clash with the row already
  // in klant.
  EXPECT_NE(db.run("INSERT INTO klant (id, adres_id) VALUES (2, 99);"), "");  // the keys are enforced
  EXPECT_TRUE(db.rows("PRAGMA foreign_key_check").empty());

  // Each database's own text and each table's own statement run as well.
  for (const RecordId& database : {shop, archive}) {
    // A new database for each text, since adres is created in both.
    Sqlite alone;
    EXPECT_EQ(alone.run(database_sql(e.doc, database)), "") << database_sql(e.doc, database);
  }
  for (const Element& t : e.doc.model.elements) {
    // SQLite accepts a CREATE TABLE whose foreign key names a table that does not exist, and looks
    // for the target only when rows change. So each statement can run alone.
    Sqlite alone;
    EXPECT_EQ(alone.run(create_table_sql(e.doc, t.id)), "") << t.name;
  }
}

TEST(ErdSqlInSqlite, EveryKeywordAsNameAndTypeWord) {
  // The words come from the SQLite library in use, so a release with new keywords makes this test
  // fail until the reserved words include them.
  const int count = sqlite3_keyword_count();
  ASSERT_GT(count, 100);
  for (int i = 0; i < count; ++i) {
    const char* word = nullptr;
    int length = 0;
    ASSERT_EQ(sqlite3_keyword_name(i, &word, &length), SQLITE_OK);
    // The keyword is not zero-terminated, so its length has to be passed.
    const std::string keyword(word, static_cast<std::size_t>(length));
    EXPECT_TRUE(is_sql_reserved_word(keyword)) << keyword;

    ErdDoc e;
    // Puts the word in every position: table name, column name, whole type, after another type
    // word and before a length. The first column is the key, hence the NOT NULL expected for it
    // alone.
    const RecordId t = e.table(keyword, {col(keyword, keyword, true), col("c", "INTEGER " + keyword),
                                         col("d", keyword + "(10)")});
    const std::string sql = create_table_sql(e.doc, t);
    Sqlite db;
    ASSERT_EQ(db.run(sql), "") << sql;
    // The type words stayed types: no column gained a key, a NOT NULL or a default.
    EXPECT_EQ(db.rows("SELECT name, \"notnull\", pk, dflt_value FROM pragma_table_info('" + keyword + "')"),
              (std::vector<std::string>{keyword + "|1|1|NULL", "c|0|0|NULL", "d|0|0|NULL"}))
        << sql;
  }
}

}  // namespace
}  // namespace korvane
