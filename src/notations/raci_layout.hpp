#pragma once
// The layout of a RACI view: its Process and Function nodes are the rows, its Business Actor
// and Role nodes the columns, and their rectangles follow a fixed grid, so that the order of
// the rows and columns is the order of the rectangles. Here: reading the two axes, putting an
// element into the matrix or taking it out, and the drop positions of the RACI grid.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/diagram.hpp"
#include "model/geometry.hpp"
#include "model/records.hpp"
#include "text/result.hpp"

namespace korvane {

// The grid, in model units for the nodes and in screen points for the grid widget.
inline constexpr float kRaciHeadingWidth = 220.0f;   // the column of row headings
inline constexpr float kRaciHeadingHeight = 150.0f;  // the row of column headings
inline constexpr float kRaciCellWidth = 40.0f;
inline constexpr float kRaciCellHeight = 28.0f;
// The rows' nodes lie where the model file keeps them, their top edges on its grid: the first
// below the column headings, then a whole number of grid steps apart (each as high as a cell).
// The columns' nodes lie on the grid as they are.
inline constexpr float kRaciFirstRowTop = 160.0f;
inline constexpr float kRaciRowPitch = 40.0f;
static_assert(kRaciFirstRowTop >= kRaciHeadingHeight && kRaciRowPitch >= kRaciCellHeight);

struct RaciAxes {
  std::vector<RecordId> rows;     // Process and Function nodes, by the top edge of their rectangle
  std::vector<RecordId> columns;  // Role and Business Actor nodes, by the left edge

  friend bool operator==(const RaciAxes&, const RaciAxes&) = default;
};

// A Process or Function: an activity, on the rows axis.
bool is_raci_row_kind(ElementType kind);

// The axes from the view's nodes. Coordinates are ordered by the total order of floats (a NaN
// from a file sorts after every number); equal edges keep the order of the node list. An
// element with several nodes is listed once; nodes of other kinds or of missing elements
// belong to neither axis.
RaciAxes raci_axes(const Model& model, const Diagram& view);

// The layout rectangle of row i, kRaciHeadingWidth × kRaciCellHeight from (0, kRaciFirstRowTop +
// kRaciRowPitch × i), and of column j.
Rect raci_row_rect(std::size_t row);
Rect raci_column_rect(std::size_t column);

// Puts the element into its axis at the index (at the end without one), as a new node or by
// moving its node, then writes the layout rectangle of every row and column into its node.
// Refusals change nothing: "Dit element bestaat niet meer", or "Een {} hoort niet in een
// RACI-matrix: alleen Processes en Functions (verticaal) en Business Actors en Roles
// (horizontaal)" with the English type name.
Status raci_place(const Model& model, Diagram& view, const RecordId& element, std::optional<std::size_t> index);

// Removes every node of the element from the view and lays both axes out again; the element
// and its relationships stay. An element without a node in the view changes nothing.
void raci_remove(const Model& model, Diagram& view, const RecordId& element);

// Moves a dragged heading onto another one of the same axis: the dragged element takes the
// target's place, the target shifting towards the dragged element's old place. Headings of
// different axes give "Een activiteit blijft in de linkerkolom, een actor of rol in de bovenste
// rij" and change nothing; a heading dropped on itself changes nothing.
Status raci_move_heading(const Model& model, Diagram& view, const RecordId& dragged, const RecordId& target);

// Adds an element of the kind named by its English type name ("Process", "Business Actor")
// to the repository and places it in the view at the index. A refusal of the placing is
// returned; the element then stays in the repository without a node.
Result<RecordId> raci_add_new_element(Model& model, Diagram& view, ElementType kind,
                                      std::optional<std::size_t> index);

// Where the grid's headings and drop zones lie on the screen, for a grid whose top-left corner
// is `origin`. Each drop zone includes the free slot after the last heading.
struct RaciGridGeometry {
  Rect rows_zone;
  Rect columns_zone;
  std::vector<Rect> row_headings;
  std::vector<Rect> column_headings;

  friend bool operator==(const RaciGridGeometry&, const RaciGridGeometry&) = default;
};
RaciGridGeometry raci_grid_geometry(Point origin, std::size_t rows, std::size_t columns);

// The index on the kind's axis for a drop at the pointer: for a Process or Function the
// pointer must lie in the rows zone (borders included) and the index counts the row headings
// whose vertical centre lies above it; for other kinds the columns zone and the column
// headings whose horizontal centre lies left of it. None outside the zone.
std::optional<std::size_t> raci_drop_index(const RaciGridGeometry& geometry, Point pointer, ElementType kind);

// What a drop of repository elements onto the grid did.
struct RaciDrop {
  std::vector<RecordId> placed;      // in drop order
  std::optional<std::string> error;  // the last refusal, for the status message
};
// Places each element in order at the drop index of its kind, the elements of this drop that
// went onto the same axis before it counted in (so several land consecutively); refusals are
// skipped and the last one reported.
RaciDrop raci_drop_elements(const Model& model, Diagram& view, const RaciGridGeometry& geometry, Point pointer,
                            std::span<const RecordId> elements);

}  // namespace korvane
