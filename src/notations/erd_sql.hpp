#pragma once
// SQL DDL of an ERD: the CREATE TABLE statement of a table (an Artifact and its columns), the
// section of a database (a Data Object and the tables that realise it) and the text of a
// whole ERD view. Plain SQL that runs in SQLite and PostgreSQL alike: names that are not
// plain identifiers or are reserved words are quoted, odd column types are quoted, comment
// texts stay on their line. Nothing here changes the model.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"

namespace korvane {

// ---- Words and names ----
// A table or column name as SQL: trimmed of white space; bare when it is made of ASCII
// letters, digits and "_", does not begin with a digit and is no reserved word; otherwise in
// double quotes with every double quote doubled (an empty name becomes ""). NUL characters,
// which no SQL text can carry, are left out.
std::string quote_sql_identifier(std::string_view name);
// The text of a "--" comment: every line break (CR LF, CR, LF, NEL, U+2028, U+2029, vertical
// tab, form feed) becomes one blank, NUL characters are left out, so the comment ends where
// its line does.
std::string sql_comment_text(std::string_view text);
// The column's type: its data_type trimmed, "TEXT" when empty. A type that is not plain
// (words of ASCII letters, digits and "_" that begin with a letter or "_", separated by
// blanks, optionally ending in "(n)" or "(n,m)" with m perhaps negative, or in array bounds
// "[]" or "[n]" as often as wanted, and no word that would end the type, such as NULL,
// DEFAULT or REFERENCES) is written as a quoted identifier.
std::string column_sql_type(const Column& column);

// ---- Parts of a statement ----
// One line per column: four blanks, the quoted name, a blank, the type, " NOT NULL" for a key
// column or a not_null one, " UNIQUE" for a unique column that is not a key.
std::vector<std::string> column_definitions(std::span<const Column> columns);
// The quoted names of the key columns, in column order.
std::vector<std::string> primary_key_names(std::span<const Column> columns);
// The quoted names of the key columns of the element, in column order; empty for an id that
// names no element.
std::vector<std::string> referenced_primary_keys(const Model& model, const RecordId& table);

// ---- Tables and databases ----
// The table's database: the target of its first Realization in model order that leads to an
// existing Data Object.
std::optional<RecordId> table_database(const Model& model, const RecordId& table);
// The existing Artifacts that are the source of a Realization to the database, ordered by
// their lower-cased name, then by id bytes, each once.
std::vector<RecordId> database_tables(const Model& model, const RecordId& database);
// The existing Data Objects among the view's nodes, in node order, each once.
std::vector<RecordId> view_databases(const Model& model, const Diagram& view);
// The existing Artifacts among the view's nodes, in node order and each once, that realise
// none of view_databases (whose sections therefore do not write them).
std::vector<RecordId> tables_without_database(const Model& model, const Diagram& view);

// ---- Texts ----
// "CREATE TABLE {} (\n{}\n);\n": the column lines, the PRIMARY KEY line and one FOREIGN KEY
// line per referencing column, joined by ",\n". A foreign key names the referenced table with
// its key column, and is left out when that table has no key or a composite one (no single
// column can reference those) or no longer exists; each foreign key left out gets a comment
// line "    -- Kolom {}: geen FOREIGN KEY..." with the reason, after the other lines. A table
// without columns, which SQL cannot create, gives the comment line "-- Tabel {}: geen
// kolommen\n". Empty text for an id that names no element.
std::string create_table_sql(const Document& document, const RecordId& table);
// "-- Database: {}\n" with the database's name, then for each of its tables (database_tables:
// every table that realises it) a line feed and the table's statement; a table comes after the
// tables of the section it references, and a foreign key to a table that this text does not
// create before it (a cycle, a table of another database) is left out with its comment line.
std::string database_sql(const Document& document, const RecordId& database);
// The sections of the view's databases, then "-- Tabellen zonder database in deze view\n"
// with the view's tables that realise none of the databases it shows, joined by "\n". Every
// table is written once (created, or its comment line when it has no columns), in the first
// section that holds it; a later section holds in its place the line
// "-- Tabel {}: al aangemaakt bij database {}" with the table's and that database's names.
// Foreign keys only to tables created before them in this text, the others left out with
// their comment lines. Empty text for a view without tables and databases.
std::string view_sql(const Document& document, const Diagram& view);
// The text of view_sql holds a table: a table without a database in the view, or a database
// of the view that a table realises.
bool view_sql_has_tables(const Model& model, const Diagram& view);

}  // namespace korvane
