#pragma once
// ERD shapes: a table (an Artifact node) with its name band and one row per column, a
// database (a Data Object node) with its cylinder, and the two palette symbols.
#include <span>
#include <string_view>

#include "model/records.hpp"
#include "model/types.hpp"
#include "paint/painter.hpp"

namespace korvane {

// A node of an ERD view: a Data Object gives the database box, any other kind the table box
// with one row per column (`columns` is ignored for a database). Sizes follow the zoom so
// the rows fit the node size the ERD tools give a table. Everything it draws lies within the
// rectangle: the texts of the rows, and the lines under the names of key columns, are clipped
// to it (1 inside its edge).
void paint_erd_table(Painter& painter, ElementType kind, std::string_view name, std::span<const Column> columns,
                     const ScreenRect& rect, float zoom, bool selected);

// The outline of a database cylinder across the full rectangle, in dark grey; a width of 0
// or less draws nothing.
void paint_erd_database(Painter& painter, const ScreenRect& rect, float stroke_width);

// Palette symbol of the table tool (`table`) or the database tool.
void paint_erd_symbol(Painter& painter, bool table, const ScreenRect& rect);

// The key marker of a column: "PK FK", "PK", "FK", "U" or empty.
std::string_view erd_key_marker(const Column& column);

}  // namespace korvane
