#pragma once
// What the ERD blocks of the properties show and do, without the toolkit: the column types
// offered, the texts of the table list of a database, and the edits the column editor
// gathers while it draws and carries out afterwards. The tables a foreign key may point to are
// the Properties pane's table candidates (panels/option_lists.hpp).
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "notations/erd_edit.hpp"

namespace korvane {

// The types of the menu "▾" beside a column's type field.
inline constexpr std::array<std::string_view, 10> kErdColumnTypes = {
    "INTEGER", "BIGINT", "VARCHAR(100)", "VARCHAR(255)", "TEXT", "BOOLEAN", "DATE", "TIMESTAMP", "DECIMAL(10,2)", "UUID"};

// A line of a database's table list: "{} ({} kolommen)", a blank name shown as "(zonder naam)".
std::string erd_table_line(const Element& table);

// What the column editor gathered in one drawing of the block.
struct ErdColumnEdits {
  std::optional<std::pair<ColumnAction, std::size_t>> action;  // "↑", "↓", "Verwijderen"
  std::vector<RecordId> foreign_keys;  // tables a "FK naar" changed to, in this frame
  bool add_column = false;             // "+ Kolom"

  bool any() const { return action || !foreign_keys.empty() || add_column; }
};

// Carries the edits out on the table, in this order: the row action, the new column
// (new_erd_column), then for each foreign key to another table the one-to-many relation from
// that table to this one, with a connection in `view` when it shows both and not the relation.
// A reference to the table itself makes no relation. The last refusal of a relation, for the
// status message; the references stay as chosen.
std::optional<std::string> apply_erd_column_edits(Document& document, Diagram* view, const RecordId& table,
                                                  const ErdColumnEdits& edits);

// The three cardinality presets of an ERD relation's properties, in order: "1 : N", "1 : 1",
// "N : M".
inline constexpr std::array<ErdRelationKind, 3> kErdRelationButtons = {
    ErdRelationKind::OneToMany, ErdRelationKind::OneToOne, ErdRelationKind::ManyToMany};

}  // namespace korvane
