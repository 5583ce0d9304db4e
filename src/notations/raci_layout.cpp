/*
 * Turns the order of a RACI matrix into node rectangles and back. The view stores no separate
 * order: the axes are read from the node edges, changed as lists, and written back as grid
 * rectangles, which the next reading sorts into the same order. Placing an element is the central
 * step, and moving a heading, adding a new element and dropping several all end in it. The screen
 * geometry is computed apart from the nodes and serves to turn a pointer position into an axis
 * index.
 */
#include "notations/raci_layout.hpp"

#include <algorithm>
#include <compare>

#include "model/model_ops.hpp"
#include "model/ordering.hpp"

namespace korvane {

namespace {

struct AxisEntry {
  RecordId element;
  float edge = 0.0f;
};

// The total order matters because a plain less-than on NaN edges would break the ordering that the
// sort requires. Stability lets nodes with equal edges keep their incoming order.
void sort_by_edge(std::vector<AxisEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const AxisEntry& a, const AxisEntry& b) { return std::strong_order(a.edge, b.edge) < 0; });
}

std::vector<RecordId> ids_of(const std::vector<AxisEntry>& entries) {
  std::vector<RecordId> ids;
  ids.reserve(entries.size());
  for (const AxisEntry& e : entries) ids.push_back(e.element);
  return ids;
}

// Writes the layout rectangles of both axes into their nodes.
void lay_out(Diagram& view, const RaciAxes& axes) {
  for (std::size_t i = 0; i < axes.rows.size(); ++i) {
    if (Node* n = view.node_mut(axes.rows[i])) n->rect = raci_row_rect(i);
  }
  for (std::size_t j = 0; j < axes.columns.size(); ++j) {
    if (Node* n = view.node_mut(axes.columns[j])) n->rect = raci_column_rect(j);
  }
}

std::optional<std::size_t> position_in(const std::vector<RecordId>& list, const RecordId& id) {
  const auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return std::nullopt;
  return static_cast<std::size_t>(it - list.begin());
}

float centre_x(const Rect& r) { return r.min.x + (r.max.x - r.min.x) / 2.0f; }
float centre_y(const Rect& r) { return r.min.y + (r.max.y - r.min.y) / 2.0f; }

}  // namespace

bool is_raci_row_kind(ElementType kind) { return kind == ElementType::Process || kind == ElementType::Function; }

RaciAxes raci_axes(const Model& model, const Diagram& view) {
  std::vector<AxisEntry> rows;
  std::vector<AxisEntry> columns;
  IdSet seen;
  seen.reserve(view.nodes.size());
  for (const Node& n : view.nodes) {
    const Element* e = model.element(n.element);
    if (e == nullptr || !is_raci_kind(e->kind)) continue;
    // The first node of an element decides its edge; later nodes of the same element are passed
    // over, so an element cannot take two places on an axis.
    if (!seen.insert(n.element).second) continue;
    if (is_raci_row_kind(e->kind)) {
      rows.push_back({n.element, n.rect.min.y});
    } else {
      columns.push_back({n.element, n.rect.min.x});
    }
  }
  sort_by_edge(rows);
  sort_by_edge(columns);
  return RaciAxes{ids_of(rows), ids_of(columns)};
}

Rect raci_row_rect(std::size_t row) {
  // Row 2 has its top at 160 + 40 × 2 = 240 and its bottom at 268, which leaves 12 units before
  // row 3 at 280.
  const float top = kRaciFirstRowTop + kRaciRowPitch * static_cast<float>(row);
  return Rect{Point{0.0f, top}, Point{kRaciHeadingWidth, top + kRaciCellHeight}};
}

Rect raci_column_rect(std::size_t column) {
  // Columns touch each other: column 2 runs from 220 + 40 × 2 = 300 to 340, where column 3 begins.
  const float left = kRaciHeadingWidth + kRaciCellWidth * static_cast<float>(column);
  return Rect{Point{left, 0.0f}, Point{left + kRaciCellWidth, kRaciHeadingHeight}};
}

Status raci_place(const Model& model, Diagram& view, const RecordId& element, std::optional<std::size_t> index) {
  const Element* e = model.element(element);
  if (e == nullptr) return Error{"Dit element bestaat niet meer"};
  if (!is_raci_kind(e->kind)) {
    std::string text = "Een ";
    text += element_type_display_name(e->kind);
    text += " hoort niet in een RACI-matrix: alleen Processes en Functions (verticaal) en Business Actors en Roles "
            "(horizontaal)";
    return Error{std::move(text)};
  }

  // The order is read before a new node is added, so that node's provisional rectangle cannot
  // influence it. The axis below is a reference into these axes, so the edits to it are what the
  // final layout writes out.
  RaciAxes axes = raci_axes(model, view);
  std::vector<RecordId>& axis = is_raci_row_kind(e->kind) ? axes.rows : axes.columns;
  std::size_t at = 0;
  if (const auto old = position_in(axis, element)) {
    axis.erase(axis.begin() + static_cast<std::ptrdiff_t>(*old));
    if (index) {
      at = *index;
      // The index counts positions with the element still in its old place, so taking it out
      // shifts later positions down by one. Moving A in A B C to index 2 gives position 1 in B C,
      // and so B A C.
      if (*old < at) --at;
    } else {
      at = axis.size();
    }
  } else {
    Node n;
    n.element = element;
    // This rectangle is provisional: the layout at the end replaces it with the grid rectangle of
    // the chosen position.
    n.rect = Rect{Point{-70.0f, -30.0f}, Point{70.0f, 30.0f}};
    view.nodes.push_back(std::move(n));
    at = index.value_or(axis.size());
  }
  // An index past the end becomes an append, which also keeps the insertion iterator within the
  // list.
  at = std::min(at, axis.size());
  axis.insert(axis.begin() + static_cast<std::ptrdiff_t>(at), element);
  lay_out(view, axes);
  return {};
}

void raci_remove(const Model& model, Diagram& view, const RecordId& element) {
  if (!view.has_node(element)) return;
  view.remove_node(element);
  // The axes are read again after the removal, so the remaining headings close the gap while
  // keeping their order.
  lay_out(view, raci_axes(model, view));
}

Status raci_move_heading(const Model& model, Diagram& view, const RecordId& dragged, const RecordId& target) {
  if (dragged == target) return {};
  const RaciAxes axes = raci_axes(model, view);
  for (const std::vector<RecordId>* axis : {&axes.rows, &axes.columns}) {
    const auto from = position_in(*axis, dragged);
    const auto to = position_in(*axis, target);
    // Moving forward asks for the position after the target, because placing subtracts one once
    // the dragged element is taken out. In A B C D, dragging A onto C passes 3 and gives B C A D;
    // dragging D onto B passes 1 and gives A D B C.
    if (from && to) return raci_place(model, view, dragged, *from < *to ? *to + 1 : *to);
  }
  return Error{"Een activiteit blijft in de linkerkolom, een actor of rol in de bovenste rij"};
}

Result<RecordId> raci_add_new_element(Model& model, Diagram& view, ElementType kind,
                                      std::optional<std::size_t> index) {
  const RecordId id = add_element(model, kind, element_type_display_name(kind));
  if (Status placed = raci_place(model, view, id, index); !placed) return Error{placed.error()};
  return id;
}

RaciGridGeometry raci_grid_geometry(Point origin, std::size_t rows, std::size_t columns) {
  const float left = origin.x;
  const float top = origin.y;
  const float body_top = top + kRaciHeadingHeight;
  const float body_left = left + kRaciHeadingWidth;
  RaciGridGeometry g;
  // The extra slot makes room for a drop after the last heading. With origin (0, 0) and three rows
  // the zone runs from 150 to 150 + 28 × 4 = 262, while the last heading ends at 234. Screen rows
  // are a cell height apart, unlike the wider pitch of the nodes.
  g.rows_zone = Rect{Point{left, body_top},
                     Point{body_left, body_top + kRaciCellHeight * static_cast<float>(rows + 1)}};
  g.columns_zone = Rect{Point{body_left, top},
                        Point{body_left + kRaciCellWidth * static_cast<float>(columns + 1), body_top}};
  g.row_headings.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    const float y = body_top + kRaciCellHeight * static_cast<float>(i);
    g.row_headings.push_back(Rect{Point{left, y}, Point{body_left, y + kRaciCellHeight}});
  }
  g.column_headings.reserve(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    const float x = body_left + kRaciCellWidth * static_cast<float>(j);
    g.column_headings.push_back(Rect{Point{x, top}, Point{x + kRaciCellWidth, body_top}});
  }
  return g;
}

std::optional<std::size_t> raci_drop_index(const RaciGridGeometry& geometry, Point pointer, ElementType kind) {
  std::size_t count = 0;
  if (is_raci_row_kind(kind)) {
    if (!geometry.rows_zone.contains(pointer)) return std::nullopt;
    // Headings with centres at 164 and 192 and a pointer at 170 give index 1. A pointer exactly on
    // a centre falls before that heading, and one in the free slot counts them all.
    for (const Rect& h : geometry.row_headings) count += centre_y(h) < pointer.y ? 1 : 0;
  } else {
    if (!geometry.columns_zone.contains(pointer)) return std::nullopt;
    for (const Rect& h : geometry.column_headings) count += centre_x(h) < pointer.x ? 1 : 0;
  }
  return count;
}

RaciDrop raci_drop_elements(const Model& model, Diagram& view, const RaciGridGeometry& geometry, Point pointer,
                            std::span<const RecordId> elements) {
  RaciDrop drop;
  std::size_t placed_rows = 0;
  std::size_t placed_columns = 0;
  for (const RecordId& id : elements) {
    const Element* e = model.element(id);
    std::optional<std::size_t> index;
    bool row = false;
    if (e != nullptr) {
      row = is_raci_row_kind(e->kind);
      if (const auto base = raci_drop_index(geometry, pointer, e->kind)) {
        // The geometry still describes the grid before the drop, so the offset makes up for rows
        // or columns already placed. Dropping new rows X and Y at index 1 of A B uses 1 and then
        // 2, giving A X Y B. Without a drop index the element goes to the end of its axis.
        index = *base + (row ? placed_rows : placed_columns);
      }
    }
    if (Status placed = raci_place(model, view, id, index); !placed) {
      drop.error = placed.error();
      continue;
    }
    // Counting only successful placings keeps a refused element from leaving a gap in the
    // positions of those after it.
    ++(row ? placed_rows : placed_columns);
    drop.placed.push_back(id);
  }
  return drop;
}

}  // namespace korvane
