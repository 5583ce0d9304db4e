#pragma once
// Editing an ERD: relations between tables (undirected Associations with a cardinality),
// tables in databases (a Realization from the Artifact to the Data Object, shown by nesting
// the table's node in the database's node), the links a placed element brings along, table
// boxes sized to their columns, and the columns a new table and the column editor start with.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "model/document.hpp"
#include "notations/nesting_keep.hpp"
#include "notations/notation_kinds.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Relation presets ----
// "1 : 1", "1 : N", "N : M".
std::string_view erd_relation_kind_label(ErdRelationKind kind);
// The multiplicities of the preset: `source` for the first table's end (where the relation
// starts), `target` for the second's. One-to-one ExactlyOne / ZeroOrOne, one-to-many
// ExactlyOne / ZeroOrMany, many-to-many ZeroOrMany / ZeroOrMany. Also what the three preset
// buttons of a relation's properties set.
Cardinality erd_relation_cardinality(ErdRelationKind kind);

// The relation between two tables: the first Association from `first` to `second` (any
// direction flag), else from `second` to `first`, else a new undirected one from `first` to
// `second`. A relation without cardinality gets the preset's, each table's multiplicity on its
// own end; an existing cardinality stays. Refused, changing nothing: "element bestaat niet",
// "Een relatie in een ERD loopt van tabel naar tabel" (an end is no Artifact), "Een relatie
// naar dezelfde tabel leg je vast met een foreign key-kolom".
Result<RecordId> add_erd_relation(Model& model, ErdRelationKind kind, const RecordId& first, const RecordId& second);

// ---- Tables in databases ----
// The table's node of view `view` was nested in `container` (or taken out of every node):
// the database is `container` when that is a Data Object the view shows, or the database
// that holds `container` when that is a table nested in another node. The table leaves its
// former database (its nesting relationship's connection goes, and the relationship is
// deleted unless `keep` keeps it) and enters the new one through the first Realization from
// the table to it, or a new one, with a connection of that routing when the view has none.
// Nothing happens when the view has no node of the table, when the table already sits in
// that database, or when there is no database and the table sits in none. A Realization that
// the rules would refuse is refused before anything changes.
Status set_table_database(Document& document, std::size_t view, const RecordId& table,
                          std::optional<RecordId> container, Routing routing, const NestingKeep& keep);

// ---- Placing and sizing ----
// Gives view connections (Orthogonal, no bendpoints) to the element's relations with tables
// (Associations between two Artifacts) and realizations of databases (an Artifact to a Data
// Object) whose other end the view shows, unless the view shows them already.
void show_erd_links(const Model& model, Diagram& view, const RecordId& element);

// Table box metrics: a header, one row per column (at least one), a smallest width, and the
// room a database keeps above its highest table.
inline constexpr float kErdHeaderHeight = 32.0f;
inline constexpr float kErdRowHeight = 19.0f;
inline constexpr float kErdMinTableWidth = 120.0f;
inline constexpr float kErdDatabaseHeadroom = 30.0f;
// The room the fit keeps around a node nested in another (as children_bounds and
// grow_parents_to_fit do).
inline constexpr float kErdFitMargin = 10.0f;

// Sizes every table node to its columns (height 32 + 19 per column, at least one row; width
// at least 120), grows its enclosing nodes around it (margin 10), and raises the top of every
// database with nested nodes to 30 above the highest of them when it is lower.
// The model file rounds every node's top-left onto a grid of 20 and its size to whole units
// (as_filed), each node by itself, so a margin of 10 on screen can come back from the file as
// none. The fit therefore makes every node holding others hold them with the margin and the
// headroom also as the file gives all of them back, and where it must grow a node to do so it
// grows only the sides that fall short, a left or top edge onto the file's grid at or beyond
// what is asked, a size to whole units: what the fit changed, the file keeps exactly, and a
// view it has fitted, saved and read back is fitted as it comes back. So the margin and the
// headroom are at least 10 and 30, on the left and top up to a grid step more.
// A view it has fitted stays as it is: a second run changes nothing. Gives whether anything
// changed.
bool fit_erd_nodes(const Model& model, Diagram& view);

// For a view just read from a file, before fit_erd_nodes. A file written since the fit holds
// tables as the file gives them back needs nothing here: its view comes back fitted. An older
// file holds every position on the grid and every size as it was, so it may have moved a
// database (or any node that holds tables) off the tables it was fitted around, by up to
// `rounding` each way. Such a node that fit_erd_nodes would grow on screen, but that holds its
// nodes once moved back by at most `rounding`, is moved back alone, its size kept; inner ones
// first. The fit then grows it no more than the file's grid asks. Gives whether anything moved.
bool move_erd_containers_back(const Model& model, Diagram& view, float rounding);

// ---- Columns ----
// The first column of a new table: "id", INTEGER, primary key, not null.
Column default_key_column();
// The column "+ Kolom" appends: default_key_column for a table without columns, otherwise
// "kolom{n}" of type VARCHAR(100) without flags, n the number of columns plus one, or the
// next number above it when a column already has that name (trimmed, in any ASCII letter
// case, as SQL would see it).
Column new_erd_column(std::span<const Column> columns);

// A pending row action of the column editor.
enum class ColumnAction : std::uint8_t { MoveUp, MoveDown, Delete };
// Moves the column at `index` up or down by one, or deletes it; gives false and changes
// nothing when the index or the move leaves the list.
bool apply_column_action(std::vector<Column>& columns, ColumnAction action, std::size_t index);

// A column of `table` was given a foreign key to `referenced`: the one-to-many relation from
// the referenced table to this one (add_erd_relation), with an Orthogonal connection in
// `view` when the view shows both tables and not the relation yet. A reference to the table
// itself makes no relation. Gives add_erd_relation's refusal.
Status connect_foreign_key(Model& model, Diagram* view, const RecordId& table, const RecordId& referenced);

}  // namespace korvane
