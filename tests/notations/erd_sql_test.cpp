/*
 * Checks the generated SQL from small parts to whole texts: names, types and column flags, then
 * one CREATE TABLE, a database's section and the text of a view. Many expectations compare
 * complete strings, so indents, blank lines and the Dutch comment lines are part of what is fixed
 * here. The larger texts share some rules: a table is created once, referenced tables come before
 * those that name them where possible, and a foreign key that cannot be written leaves a comment
 * line. Several texts are also run in SQLite, which shows that they parse and not just that they
 * match.
 */
#include "notations/erd_sql.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notations/erd_fixture.hpp"
#include "notations/erd_sql_words.hpp"
#include "notations/sqlite_db.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

using testing::col;
using testing::ErdDoc;
using testing::fk;
using testing::key;
using testing::Sqlite;

TEST(ErdSql, KlantStatementIsByteExact) {
  ErdDoc e;
  // Needs its key column: without one, klant would get a comment line in place of the FOREIGN KEY.
  const RecordId adres = e.table("adres", {key()});
  // Covers each part of a column line in its fixed order: name, type, NOT NULL, UNIQUE. The empty
  // type of naam becomes TEXT, and id gets NOT NULL from its key flag alone.
  const RecordId klant = e.table("klant", {col("id", "INTEGER", true), col("naam", "", false, true),
                                          col("email", "VARCHAR(255)", false, false, true), fk("adres_id", adres)});
  EXPECT_EQ(create_table_sql(e.doc, klant),
            "CREATE TABLE klant (\n"
            "    id INTEGER NOT NULL,\n"
            "    naam TEXT NOT NULL,\n"
            "    email VARCHAR(255) UNIQUE,\n"
            "    adres_id INTEGER,\n"
            "    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (adres_id) REFERENCES adres (id)\n"
            ");\n");
  // No fixture element has this id, and an unknown table gives an empty text.
  EXPECT_EQ(create_table_sql(e.doc, RecordId::from_words(9, 9)), "");
}

TEST(ErdSql, Identifiers) {
  struct Case {
    std::string name;
    std::string sql;
  };
  // After trimming, a name stays bare when it consists of ASCII letters, digits and underscores,
  // does not start with a digit and is not reserved. Anything else is quoted with inner quotes
  // doubled, so zeg "hoi" ends in three quotes: two for the inner one and one that closes. The
  // reserved check ignores case, but the name keeps its own capitals.
  const Case cases[] = {
      {"klant", "klant"},
      {"  klant\t\n", "klant"},
      {"_tmp1", "_tmp1"},
      {"2024_orders", "\"2024_orders\""},
      {"mijn tabel", "\"mijn tabel\""},
      {"order-regel", "\"order-regel\""},
      {"zeg \"hoi\"", "\"zeg \"\"hoi\"\"\""},
      {"", "\"\""},
      {"   ", "\"\""},
      {"Überblick", "\"Überblick\""},
      {"order", "\"order\""},
      {"Order", "\"Order\""},
      {"user", "\"user\""},
      {"key", "\"key\""},           // a keyword of SQLite
      {"left", "\"left\""},         // reserved in PostgreSQL, may name a function
      {"value", "\"value\""},       // reserved in standard SQL
      {"naam", "naam"},
      {"x; DROP TABLE y; --", "\"x; DROP TABLE y; --\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_sql_identifier(c.name), c.sql) << c.name;
  // The length of 3 keeps the zero byte in the string. It is dropped from the output, yet the name
  // is still quoted, though a plain ab would not need it.
  EXPECT_EQ(quote_sql_identifier(std::string("a\0b", 3)), "\"ab\"");
  EXPECT_TRUE(is_sql_reserved_word("select"));
  EXPECT_TRUE(is_sql_reserved_word("CURRENT_TIMESTAMP"));
  EXPECT_FALSE(is_sql_reserved_word("klant"));
  EXPECT_FALSE(is_sql_reserved_word(""));
}

// Every type as the text writes it, and run in SQLite: the column keeps the type as the user
// wrote it and gains no constraint.
TEST(ErdSql, ColumnTypes) {
  struct Case {
    std::string type;
    std::string sql;
  };
  // A type stays bare when it is made of plain words, with one or two numbers in parentheses or
  // with array bounds. Any other text is quoted as a whole, so SQLite reads it as a single type
  // name and no part of it can act as a constraint or a new statement. Only the outer spaces are
  // trimmed: DECIMAL( 10 , 2 ) keeps its inner ones.
  const Case cases[] = {
      {"", "TEXT"},
      {"   ", "TEXT"},
      {" varchar(10) ", "varchar(10)"},
      {"DECIMAL(10,2)", "DECIMAL(10,2)"},
      {"DECIMAL( 10 , 2 )", "DECIMAL( 10 , 2 )"},
      {"VARCHAR (20)", "VARCHAR (20)"},
      {"double precision", "double precision"},
      {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE"},
      {"int8", "int8"},
      {"UUID", "UUID"},
      {"INTEGER; DROP TABLE klant", "\"INTEGER; DROP TABLE klant\""},
      {"TEXT -- rest", "\"TEXT -- rest\""},
      {"INTEGER PRIMARY KEY", "\"INTEGER PRIMARY KEY\""},
      {"INTEGER NOT NULL DEFAULT 0", "\"INTEGER NOT NULL DEFAULT 0\""},
      {"TEXT null", "\"TEXT null\""},
      {"INTEGER REFERENCES x", "\"INTEGER REFERENCES x\""},
      {"my \"type\"", "\"my \"\"type\"\"\""},
      {"VARCHAR(10", "\"VARCHAR(10\""},
      {"VARCHAR(10))", "\"VARCHAR(10))\""},
      {"DECIMAL(10,2,3)", "\"DECIMAL(10,2,3)\""},
      {"VARCHAR()", "\"VARCHAR()\""},
      {"9INT", "\"9INT\""},
      {"(10)", "\"(10)\""},
      {"tekst\nregel", "\"tekst\nregel\""},
      {"geheel getal", "geheel getal"},
      {"getal€", "\"getal€\""},
      // Array bounds after the words and a negative scale, as PostgreSQL takes them.
      {"INT[]", "INT[]"},
      {"text[]", "text[]"},
      {"int[3]", "int[3]"},
      {"double precision[]", "double precision[]"},
      {"int[][]", "int[][]"},
      {"int [ 3 ] [4]", "int [ 3 ] [4]"},
      {"int ARRAY[3]", "int ARRAY[3]"},
      {"numeric(10,-2)", "numeric(10,-2)"},
      {"numeric(10, - 2)", "numeric(10, - 2)"},
      // An unclosed "[" would begin a bracketed name in SQLite; bounds that are no number, a
      // sign PostgreSQL does not take, and bounds after "(n)", which SQLite does not take.
      {"int[", "\"int[\""},
      {"int[3", "\"int[3\""},
      {"int[]]", "\"int[]]\""},
      {"int]", "\"int]\""},
      {"int[a]", "\"int[a]\""},
      {"int[-1]", "\"int[-1]\""},
      {"int[] NOT NULL", "\"int[] NOT NULL\""},
      {"int[]x", "\"int[]x\""},
      {"numeric(10,+2)", "\"numeric(10,+2)\""},
      {"numeric(-10,2)", "\"numeric(-10,2)\""},
      {"numeric(10,-)", "\"numeric(10,-)\""},
      {"varchar(10)[]", "\"varchar(10)[]\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(column_sql_type(col("c", c.type)), c.sql) << c.type;
    // A new database for each case, because each one creates a table called t.
    Sqlite db;
    ASSERT_EQ(db.run("CREATE TABLE t (c " + column_sql_type(col("c", c.type)) + ");"), "") << c.type;
    // SQLite reports the type without the surrounding quotes, so even a quoted type must equal the
    // trimmed input. An empty input is reported as TEXT.
    const std::string_view declared = trim(c.type);
    EXPECT_EQ(db.rows("SELECT type, \"notnull\", pk, dflt_value FROM pragma_table_info('t')"),
              std::vector<std::string>{std::string(declared.empty() ? "TEXT" : declared) + "|0|0|NULL"})
        << c.type;
  }
  // The types the column editor offers stay bare.
  for (const char* type : {"INTEGER", "BIGINT", "VARCHAR(100)", "VARCHAR(255)", "TEXT", "BOOLEAN", "DATE", "TIMESTAMP",
                           "DECIMAL(10,2)", "UUID"}) {
    EXPECT_EQ(column_sql_type(col("c", type)), type);
  }
}

TEST(ErdSql, ColumnFlagsAndKeys) {
  // a is a key and unique: the key already makes it unique, so UNIQUE is not written. d is a key
  // and also marked not_null, and gets NOT NULL once.
  const std::vector<Column> columns = {col("a", "INTEGER", true, false, true), col("b", "TEXT", false, false, true),
                                       col("c", "TEXT", false, true, true), col("d", "TEXT", true, true, false)};
  // The lines carry their indent but no comma, so whoever joins them has to add the separators.
  EXPECT_EQ(column_definitions(columns),
            (std::vector<std::string>{"    a INTEGER NOT NULL", "    b TEXT UNIQUE", "    c TEXT NOT NULL UNIQUE",
                                      "    d TEXT NOT NULL"}));
  // The names follow the order of the columns, which is also the order inside PRIMARY KEY (a, d).
  EXPECT_EQ(primary_key_names(columns), (std::vector<std::string>{"a", "d"}));
}

TEST(ErdSql, CompositeKeysAndForeignKeysThatCannotBeWritten) {
  ErdDoc e;
  // Each target stands for one outcome: two key columns, no key, a key on an element that is not a
  // table, and an id without an element.
  const RecordId pair = e.table("paar", {key("a"), key("b")});
  const RecordId bare = e.table("los", {col("x", "TEXT")});
  const RecordId note = e.add(ElementType::BusinessObject, "notitie", {key("nr")});
  const RecordId gone = RecordId::from_words(77, 77);
  // The reference of self is filled in on the next line, once the table has an id. In the expected
  // text the comment lines follow the last constraint, which has no comma after it; a comma there
  // would leave the statement unfinished, since the comments add nothing to the list.
  const RecordId t = e.table("t", {key(), fk("p", pair), fk("l", bare), fk("n", note), fk("g", gone), fk("self", RecordId{})});
  e.el(t).columns.back().references = t;
  EXPECT_EQ(create_table_sql(e.doc, pair),
            "CREATE TABLE paar (\n    a INTEGER NOT NULL,\n    b INTEGER NOT NULL,\n    PRIMARY KEY (a, b)\n);\n");
  // A single column cannot reference a composite key or a table without one, nor a table that
  // is gone: each such key is a comment line. The key of any element counts, and the table may
  // reference itself.
  EXPECT_EQ(create_table_sql(e.doc, t),
            "CREATE TABLE t (\n"
            "    id INTEGER NOT NULL,\n"
            "    p INTEGER,\n"
            "    l INTEGER,\n"
            "    n INTEGER,\n"
            "    g INTEGER,\n"
            "    self INTEGER,\n"
            "    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (n) REFERENCES notitie (nr),\n"
            "    FOREIGN KEY (self) REFERENCES t (id)\n"
            "    -- Kolom p: geen FOREIGN KEY naar paar, die heeft een samengestelde primaire sleutel\n"
            "    -- Kolom l: geen FOREIGN KEY naar los, die heeft geen primaire sleutel\n"
            "    -- Kolom g: geen FOREIGN KEY, de tabel waarnaar zij verwijst bestaat niet\n"
            ");\n");
  EXPECT_EQ(referenced_primary_keys(e.doc.model, pair), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(referenced_primary_keys(e.doc.model, gone).empty());
}

TEST(ErdSql, TableWithoutColumnsGivesACommentNotABrokenStatement) {
  ErdDoc e;
  // Written as it is, the name would end the comment at its line break and leave DROP TABLE x as
  // SQL. The \r\n becomes one space.
  const RecordId t = e.table("leeg\r\nDROP TABLE x");
  EXPECT_EQ(create_table_sql(e.doc, t), "-- Tabel leeg DROP TABLE x: geen kolommen\n");
}

TEST(ErdSql, CommentText) {
  // Besides \n and \r, the Unicode line and paragraph separators, next line, vertical tab and form
  // feed also become a space. \r\n counts as one break, so b and c are one space apart.
  EXPECT_EQ(sql_comment_text("a\nb\r\nc\rd\u2028e\u2029f\u0085g\vh\fi"), "a b c d e f g h i");
  // A zero byte is removed without leaving a space.
  EXPECT_EQ(sql_comment_text(std::string("x\0y", 3)), "xy");
  // Spaces at the ends are kept; trimming is not done here.
  EXPECT_EQ(sql_comment_text("  gewoon  "), "  gewoon  ");
}

TEST(ErdSql, DatabaseSectionOrdersTablesByLowerCasedName) {
  ErdDoc e;
  const RecordId db = e.database("Winkel");
  // Added in reverse order, with capitals mixed in. A plain byte comparison would give Adres,
  // Order, klant, because capitals sort before small letters; lower-casing gives Adres, klant,
  // Order.
  const RecordId order = e.table("Order", {key()});
  const RecordId klant = e.table("klant", {key()});
  const RecordId adres = e.table("Adres", {key()});
  // Realises the database too, but is not an Artifact and so is not one of its tables.
  const RecordId other = e.add(ElementType::BusinessObject, "geen tabel");
  e.realize(order, db);
  e.realize(klant, db);
  e.realize(adres, db);
  e.realize(klant, db);  // twice: once in the text
  e.realize(other, db);
  EXPECT_EQ(database_tables(e.doc.model, db), (std::vector<RecordId>{adres, klant, order}));
  // Each statement starts with a blank line, and the names keep their capitals; Order is quoted
  // because it is reserved.
  EXPECT_EQ(database_sql(e.doc, db),
            "-- Database: Winkel\n"
            "\nCREATE TABLE Adres (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\nCREATE TABLE klant (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\nCREATE TABLE \"Order\" (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n");
}

TEST(ErdSql, DatabaseHeaderKeepsTheNameOnItsLine) {
  ErdDoc e;
  const RecordId unnamed = e.database("");
  const RecordId broken = e.database("  Klanten\nDROP TABLE x; ");
  // An unnamed database still has a header, with the space after the colon.
  EXPECT_EQ(database_sql(e.doc, unnamed), "-- Database: \n");
  // The name is not trimmed: its two leading spaces follow the header's own one, which makes
  // three, and the trailing space stays.
  EXPECT_EQ(database_sql(e.doc, broken), "-- Database:   Klanten DROP TABLE x; \n");
  // An unknown database has no header either.
  EXPECT_EQ(database_sql(e.doc, RecordId::from_words(5, 5)), "");
}

TEST(ErdSql, ReferencedTablesComeFirstAndForwardKeysAreLeftOut) {
  ErdDoc e;
  const RecordId db = e.database("db");
  const RecordId klant = e.table("klant", {key()});
  const RecordId bestelling = e.table("bestelling", {key(), fk("klant_id", klant)});
  // a and b reference each other: the one written first cannot name the other.
  const RecordId a = e.table("a", {key()});
  const RecordId b = e.table("b", {key(), fk("a_id", a)});
  // Added afterwards, because the id of b exists only once b has been added.
  e.el(a).columns.push_back(fk("b_id", b));
  for (const RecordId& t : {klant, bestelling, a, b}) e.realize(t, db);
  // By name the order starts with a, but a needs b, so b is written first. b refers back to a,
  // which cannot come earlier as well, so its key becomes a comment and a keeps its own.
  // bestelling is next by name and needs klant, so klant goes before it.
  EXPECT_EQ(database_sql(e.doc, db),
            "-- Database: db\n"
            "\nCREATE TABLE b (\n    id INTEGER NOT NULL,\n    a_id INTEGER,\n    PRIMARY KEY (id)\n"
            "    -- Kolom a_id: geen FOREIGN KEY naar a, die verwijst in een kring terug naar deze tabel\n);\n"
            "\nCREATE TABLE a (\n    id INTEGER NOT NULL,\n    b_id INTEGER,\n    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (b_id) REFERENCES b (id)\n);\n"
            "\nCREATE TABLE klant (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\nCREATE TABLE bestelling (\n    id INTEGER NOT NULL,\n    klant_id INTEGER,\n    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (klant_id) REFERENCES klant (id)\n);\n");
}

// Every foreign key the text leaves out is a comment line naming the column and the reason.
TEST(ErdSql, ForeignKeysLeftOutOfAViewLeaveACommentLine) {
  ErdDoc e;
  const RecordId shop = e.database("Winkel");
  const RecordId other = e.database("Elders");
  // Realises only Elders, which the view does not show, so this table is not in the text at all.
  const RecordId elsewhere = e.table("elders", {key()});
  const RecordId loose = e.table("los", {key(), fk("elders_id", elsewhere)});
  const RecordId empty = e.table("leeg");
  // Has one column for each reason. leeg is not in the text either, but the missing primary key is
  // the reason given. The last name has quotes and a line break, so it must be quoted and kept on
  // one line inside the comment.
  const RecordId order = e.table("bestelling", {key(), fk("los_id", loose), fk("leeg_id", empty),
                                                fk("weg_id", RecordId::from_words(66, 66)), fk("naam \"x\"\nDROP", loose)});
  // bestelling has no node of its own; it comes in through its database. Tables without a shown
  // database follow the database sections, so los is created after it.
  e.realize(order, shop);
  e.realize(elsewhere, other);
  e.show(shop);
  e.show(loose);
  const std::string text = view_sql(e.doc, e.view());
  // Only the presence of each line is checked, not the order between them.
  for (const char* line : {
           "    -- Kolom los_id: geen FOREIGN KEY naar los, die wordt pas later in deze tekst aangemaakt\n",
           "    -- Kolom leeg_id: geen FOREIGN KEY naar leeg, die heeft geen primaire sleutel\n",
           "    -- Kolom weg_id: geen FOREIGN KEY, de tabel waarnaar zij verwijst bestaat niet\n",
           "    -- Kolom \"naam \"\"x\"\" DROP\": geen FOREIGN KEY naar los, die wordt pas later in deze tekst aangemaakt\n",
           "    -- Kolom elders_id: geen FOREIGN KEY naar elders, die staat niet in deze tekst\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // The opening parenthesis limits the search to real constraints: in the comment lines FOREIGN
  // KEY is followed by naar or a comma.
  EXPECT_EQ(text.find("FOREIGN KEY ("), std::string::npos) << text;
  Sqlite db;
  // Also shows that the column name with quotes and a line break is valid in its own definition.
  EXPECT_EQ(db.run(text), "") << text;
}

TEST(ErdSql, ViewText) {
  ErdDoc e;
  const RecordId shop = e.database("Winkel");
  const RecordId archive = e.database("Archief");
  const RecordId klant = e.table("klant", {key()});
  // Not shown as a node, yet expected in the text, because a database's section holds all of its
  // tables.
  const RecordId hidden = e.table("verborgen", {key()});
  // Realises only Archief. While that database is not shown, this table counts as one without a
  // database.
  const RecordId oud = e.table("oud", {key(), fk("klant_id", klant)});
  const RecordId both = e.table("dubbel", {key()});
  const RecordId loose = e.table("los", {key(), fk("oud_id", oud)});
  e.realize(klant, shop);
  e.realize(hidden, shop);
  e.realize(oud, archive);
  e.realize(both, shop);
  e.realize(both, shop);
  e.realize(both, archive);
  e.show(shop);
  e.show(klant);
  e.show(oud);
  e.show(both);
  e.show(loose);
  e.show(klant);  // a repeated node writes nothing twice
  EXPECT_EQ(view_databases(e.doc.model, e.view()), (std::vector<RecordId>{shop}));
  // dubbel is missing here because one of its databases, Winkel, is shown.
  EXPECT_EQ(tables_without_database(e.doc.model, e.view()), (std::vector<RecordId>{oud, loose}));
  const std::string text = view_sql(e.doc, e.view());
  // oud can refer to klant across the sections, because klant was created higher up in the same
  // text; los can name oud for the same reason.
  EXPECT_EQ(text,
            "-- Database: Winkel\n"
            "\nCREATE TABLE dubbel (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\nCREATE TABLE klant (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\nCREATE TABLE verborgen (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
            "\n-- Tabellen zonder database in deze view\n"
            "\nCREATE TABLE oud (\n    id INTEGER NOT NULL,\n    klant_id INTEGER,\n    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (klant_id) REFERENCES klant (id)\n);\n"
            "\nCREATE TABLE los (\n    id INTEGER NOT NULL,\n    oud_id INTEGER,\n    PRIMARY KEY (id),\n"
            "    FOREIGN KEY (oud_id) REFERENCES oud (id)\n);\n");

  // With both databases shown, "dubbel" is created once, in Winkel, the first section that
  // holds it; Archief names it in a comment line in its place.
  e.show(archive);
  const std::string both_shown = view_sql(e.doc, e.view());
  // Equal first and last positions mean one occurrence, or none. The next check rules out none, as
  // npos is not less than any position.
  EXPECT_EQ(both_shown.find("CREATE TABLE dubbel"), both_shown.rfind("CREATE TABLE dubbel"));
  EXPECT_LT(both_shown.find("CREATE TABLE dubbel"), both_shown.find("-- Database: Archief"));
  EXPECT_NE(both_shown.find("-- Database: Archief\n"
                            "\n-- Tabel dubbel: al aangemaakt bij database Winkel\n"
                            "\nCREATE TABLE oud ("),
            std::string::npos)
      << both_shown;
  // A second CREATE TABLE for dubbel would make this run fail.
  Sqlite db;
  EXPECT_EQ(db.run(both_shown), "") << both_shown;
  // A database's own text holds every table that realises it.
  EXPECT_EQ(database_sql(e.doc, archive), "-- Database: Archief\n"
                                          "\nCREATE TABLE dubbel (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n"
                                          "\nCREATE TABLE oud (\n    id INTEGER NOT NULL,\n    klant_id INTEGER,\n"
                                          "    PRIMARY KEY (id)\n"
                                          "    -- Kolom klant_id: geen FOREIGN KEY naar klant, die staat niet in deze tekst\n"
                                          ");\n");

  // The view exists but has no nodes, and then even the headers are left out.
  ErdDoc empty;
  EXPECT_EQ(view_sql(empty.doc, empty.view()), "");
}

// A table that realises database A and then B is one of B's tables: B's text creates it, and a
// view of B alone too, though A comes first for the table.
TEST(ErdSql, ATableOfTwoDatabasesIsInTheTextOfEach) {
  ErdDoc e;
  const RecordId a = e.database("A");
  const RecordId b = e.database("B");
  const RecordId klant = e.table("klant", {key()});
  const RecordId bestelling = e.table("bestelling", {key(), fk("klant_id", klant)});
  e.realize(klant, a);
  e.realize(klant, b);
  e.realize(bestelling, b);
  // This list is in order of name only; the text below puts klant first because bestelling refers
  // to it.
  EXPECT_EQ(database_tables(e.doc.model, b), (std::vector<RecordId>{bestelling, klant}));
  const std::string klant_sql = "\nCREATE TABLE klant (\n    id INTEGER NOT NULL,\n    PRIMARY KEY (id)\n);\n";
  EXPECT_EQ(database_sql(e.doc, b), "-- Database: B\n" + klant_sql +
                                        "\nCREATE TABLE bestelling (\n    id INTEGER NOT NULL,\n    klant_id INTEGER,\n"
                                        "    PRIMARY KEY (id),\n    FOREIGN KEY (klant_id) REFERENCES klant (id)\n);\n");
  // A has only klant, and its statement is the same text as under B.
  EXPECT_EQ(database_sql(e.doc, a), "-- Database: A\n" + klant_sql);
  // Only the database gets a node. Its tables need none for the view to have SQL, and with nothing
  // loose the view's text equals the database's own.
  e.show(b);
  EXPECT_TRUE(view_sql_has_tables(e.doc.model, e.view()));
  EXPECT_EQ(view_sql(e.doc, e.view()), database_sql(e.doc, b));

  // B shown before A: created under B; A's section names it, and the foreign key to it stands.
  e.show(a);
  // The sections follow the order of the nodes, not of the elements: A was added to the model
  // first but shown last. klant is therefore created under B, and A only names it.
  EXPECT_EQ(view_sql(e.doc, e.view()), database_sql(e.doc, b) +
                                           "\n-- Database: A\n"
                                           "\n-- Tabel klant: al aangemaakt bij database B\n");
  Sqlite db;
  EXPECT_EQ(db.run(view_sql(e.doc, e.view())), "");
}

// A table shown beside one of its databases is that database's table, though another database
// comes first for it: it is not one of the view's tables without a database.
TEST(ErdSql, AShownTableOfAShownDatabaseIsNotWithoutDatabase) {
  ErdDoc e;
  const RecordId a = e.database("A");
  const RecordId b = e.database("B");
  const RecordId t = e.table("t", {key()});
  // A comes first in the relationships but is never shown, so going by a table's first database
  // alone would wrongly list t as loose.
  e.realize(t, a);
  e.realize(t, b);
  e.show(b);
  e.show(t);
  EXPECT_EQ(tables_without_database(e.doc.model, e.view()), std::vector<RecordId>{});
  // The node of t adds nothing, since the section of B already holds the table.
  EXPECT_EQ(view_sql(e.doc, e.view()), database_sql(e.doc, b));
  Sqlite db;
  EXPECT_EQ(db.run(view_sql(e.doc, e.view())), "");
}

// A table without columns in two shown databases: its comment once, under the first, and the
// second names it as the tables with columns are named.
TEST(ErdSql, ATableWithoutColumnsOfTwoShownDatabasesIsWrittenOnce) {
  ErdDoc e;
  const RecordId a = e.database("A");
  const RecordId b = e.database("B");
  const RecordId leeg = e.table("leeg");
  e.realize(leeg, a);
  e.realize(leeg, b);
  e.show(a);
  e.show(b);
  // The table's own node must not lead to a third mention among the tables without a database.
  e.show(leeg);
  const std::string text = view_sql(e.doc, e.view());
  // The first section gives the reason why there is no statement; the second uses the same wording
  // as for a table that was really created.
  EXPECT_EQ(text,
            "-- Database: A\n"
            "\n-- Tabel leeg: geen kolommen\n"
            "\n-- Database: B\n"
            "\n-- Tabel leeg: al aangemaakt bij database A\n");
  Sqlite db;
  // The text holds nothing but comments, and SQLite accepts that without an error.
  EXPECT_EQ(db.run(text), "");
}

}  // namespace
}  // namespace korvane
