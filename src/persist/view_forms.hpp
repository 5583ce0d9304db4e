#pragma once
// JSON forms of a view and of what it shows.
//
// Whole-document form: a view is one object in "diagrams", its items nested in it, geometry as
// exact 32-bit floats:
//   {"id":V,"name":"Standaardview","nodes":[{"element":E,"rect":{"min":{"x":140.0,"y":60.0},
//    "max":{"x":280.0,"y":120.0}},"parent":null,"nesting":null}],"connections":[...],
//    "view_refs":[...],"folder":null,"notation":"ArchiMate"}
// ("notes" only when the view has notes; "bpmn" and "dmn" of a node only when set). A coordinate
// that is not finite is written as null, and reading refuses it, as it refuses a number that is
// not finite as a 32-bit float (1e39).
//
// Line form: the integer geometry of the line file. `Bounds` is a rectangle with its position
// snapped to the 20-unit grid and its size rounded; a bendpoint is a pair [x,y] snapped likewise.
#include <cstdint>
#include <span>
#include <string_view>

#include "model/diagram.hpp"
#include "model/geometry.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Whole-document form ----------------------------------------------------------------------

void write_point_json(JsonWriter& writer, const Point& point);
void write_rect_json(JsonWriter& writer, const Rect& rect);
void write_node_json(JsonWriter& writer, const Node& node);
void write_connection_json(JsonWriter& writer, const Connection& connection);
void write_view_ref_json(JsonWriter& writer, const ViewRef& view_ref);
void write_note_json(JsonWriter& writer, const Note& note);
void write_diagram_json(JsonWriter& writer, const Diagram& diagram);
// The member "diagrams" with every view in order.
void write_diagrams_field(JsonWriter& writer, std::span<const Diagram> diagrams);

Status read_point(const JsonValue& value, Point& out);
Status read_rect(const JsonValue& value, Rect& out);
Status read_node(const JsonValue& value, Node& out);
Status read_connection(const JsonValue& value, Connection& out);
Status read_view_ref(const JsonValue& value, ViewRef& out);
Status read_note(const JsonValue& value, Note& out);
// A view with fresh, empty id caches; without "id" it has the nil id, without "name" the name
// "Standaardview".
Status read_diagram(const JsonValue& value, Diagram& out);

// ---- Line form --------------------------------------------------------------------------------

inline constexpr float kLineGrid = kFileGrid;

struct Bounds {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Position rounded to the grid, size rounded, halves away from zero, in 32-bit float; each
  // value saturated to 32 bits (NaN gives 0).
  static Bounds from_rect(const Rect& rect);
  // min = (x, y), max = min + (width, height), nothing checked.
  Rect to_rect() const;

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct LinePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const LinePoint&, const LinePoint&) = default;
};

LinePoint line_point_from_point(const Point& point);
Point point_from_line_point(const LinePoint& point);

// A float as a 32-bit integer: NaN gives 0, values beyond the range its nearest end.
std::int32_t saturate_to_i32(float value);

// The members "x", "y", "width", "height".
void write_bounds_members(JsonWriter& writer, const Bounds& bounds);
// "x", "y", "width" and "height" out of a line object, each a JSON integer in the 32-bit range
// (12.0 is refused); other members are left to the line's own reader. `expecting` names the line
// ("struct NodeLine") in the errors.
Status read_bounds(const JsonValue& object, std::string_view expecting, Bounds& out);

// [[200,80],[200,140]]
void write_line_points(JsonWriter& writer, std::span<const Point> points);
Status read_line_point(const JsonValue& value, LinePoint& out);

}  // namespace korvane
