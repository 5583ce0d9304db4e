#pragma once
// The ERD blocks of the properties, shown while the current view is an ERD view: for a table
// (an Artifact) its database and the column editor with "+ Kolom" and "SQL kopiëren"; for a
// database (a Data Object) its tables with "SQL kopiëren" and "SQL opslaan…"; and the three
// cardinality presets of an ERD relation. Fields and boxes edit the columns in place; the row
// buttons, the foreign-key choices and "+ Kolom" are carried out after the rows are drawn;
// the clipboard, the file and the selection are left to the caller (the output).
#include <optional>
#include <string>

#include "model/document.hpp"

namespace korvane {

struct ErdBlockOutput {
  bool copy_table_sql = false;     // "SQL kopiëren" of a table
  bool copy_database_sql = false;  // "SQL kopiëren" of a database
  bool save_database_sql = false;  // "SQL opslaan…"
  std::optional<RecordId> clicked_table;
  std::optional<std::string> status;  // a refused foreign-key relation
};

// The table block: the database it sits in, "Kolommen" with a framed group per column (name,
// type with its menu, PK / Verplicht / Uniek, "FK naar", ↑ ↓ Verwijderen), then "+ Kolom" and
// "SQL kopiëren". Widget ids lie under the table's id. `view` is the current view (for the
// nesting and the connections of new relations).
void erd_table_block(Document& document, Diagram* view, const RecordId& table, ErdBlockOutput& output);

// The database block: "Tabellen ({})", one clickable line per table, "SQL kopiëren" and
// "SQL opslaan…".
void erd_database_block(const Document& document, const RecordId& database, ErdBlockOutput& output);

// "1 : N", "1 : 1", "N : M": each sets both ends. True when one was clicked.
bool erd_relation_buttons(Cardinality& cardinality);

}  // namespace korvane
