/*
 * Converts a view and what it shows to and from JSON. The writers nest from write_diagram_json
 * down to write_point_json, and the readers mirror that tree with field lists handed to
 * read_record, so a key has to change on both sides at once. The second half deals in whole
 * numbers: snap and saturate_to_i32 bring floats into the 32-bit range, and a rectangle that goes
 * through Bounds and back can come out moved and resized.
 */
#include "persist/view_forms.hpp"

#include <cmath>

#include "persist/enum_text.hpp"
#include "persist/dmn_erd_forms.hpp"
#include "persist/id_text.hpp"
#include "persist/json_fields.hpp"

namespace korvane {

// ---- Whole-document form ----------------------------------------------------------------------

void write_point_json(JsonWriter& writer, const Point& point) {
  writer.begin_object();
  put_key<"x">(writer);
  writer.f32(point.x);
  put_key<"y">(writer);
  writer.f32(point.y);
  writer.end_object();
}

void write_rect_json(JsonWriter& writer, const Rect& rect) {
  writer.begin_object();
  put_key<"min">(writer);
  write_point_json(writer, rect.min);
  put_key<"max">(writer);
  write_point_json(writer, rect.max);
  writer.end_object();
}

void write_node_json(JsonWriter& writer, const Node& node) {
  writer.begin_object();
  put_id_field<"element">(writer, node.element);
  put_key<"rect">(writer);
  write_rect_json(writer, node.rect);
  put_optional_id_field<"parent">(writer, node.parent);
  put_optional_id_field<"nesting">(writer, node.nesting);
  // An unset shape is left out rather than written as null; read_node takes both members as
  // optional, so the node reads back with the shape unset.
  if (node.bpmn) {
    put_key<"bpmn">(writer);
    write_enum_json(writer, *node.bpmn);
  }
  if (node.dmn) {
    put_key<"dmn">(writer);
    write_dmn_shape(writer, *node.dmn);
  }
  writer.end_object();
}

void write_connection_json(JsonWriter& writer, const Connection& connection) {
  writer.begin_object();
  put_id_field<"relationship">(writer, connection.relationship);
  put_key<"routing">(writer);
  write_enum_json(writer, connection.routing);
  // Written even without bendpoints, as an empty array, because read_connection requires the
  // member.
  put_key<"bendpoints">(writer);
  writer.begin_array();
  for (const Point& point : connection.bendpoints) write_point_json(writer, point);
  writer.end_array();
  writer.end_object();
}

void write_view_ref_json(JsonWriter& writer, const ViewRef& view_ref) {
  writer.begin_object();
  put_id_field<"view">(writer, view_ref.view);
  put_key<"rect">(writer);
  write_rect_json(writer, view_ref.rect);
  writer.end_object();
}

void write_note_json(JsonWriter& writer, const Note& note) {
  writer.begin_object();
  put_key<"rect">(writer);
  write_rect_json(writer, note.rect);
  put_key<"text">(writer);
  writer.string(note.text);
  writer.end_object();
}

void write_diagram_json(JsonWriter& writer, const Diagram& diagram) {
  writer.begin_object();
  put_id_field<"id">(writer, diagram.id);
  put_key<"name">(writer);
  writer.string(diagram.name);
  // "nodes" and "connections" are written even when empty, since read_diagram requires both. The
  // members after them are optional for the reader.
  put_key<"nodes">(writer);
  writer.begin_array();
  for (const Node& node : diagram.nodes) write_node_json(writer, node);
  writer.end_array();
  put_key<"connections">(writer);
  writer.begin_array();
  for (const Connection& connection : diagram.connections) write_connection_json(writer, connection);
  writer.end_array();
  put_key<"view_refs">(writer);
  writer.begin_array();
  for (const ViewRef& view_ref : diagram.view_refs) write_view_ref_json(writer, view_ref);
  writer.end_array();
  put_optional_id_field<"folder">(writer, diagram.folder);
  put_key<"notation">(writer);
  write_enum_json(writer, diagram.notation);
  // Leaving out an empty list loses nothing: read_diagram starts from a fresh Diagram, so a
  // missing member reads back as no notes.
  if (!diagram.notes.empty()) {
    put_key<"notes">(writer);
    writer.begin_array();
    for (const Note& note : diagram.notes) write_note_json(writer, note);
    writer.end_array();
  }
  writer.end_object();
}

// Writes a member, not a whole value, so the caller must have an object open in the writer.
void write_diagrams_field(JsonWriter& writer, std::span<const Diagram> diagrams) {
  put_key<"diagrams">(writer);
  writer.begin_array();
  for (const Diagram& diagram : diagrams) write_diagram_json(writer, diagram);
  writer.end_array();
}

Status read_point(const JsonValue& value, Point& out) {
  static constexpr JsonRecord kRecord{"struct Point", 2};
  return read_record(value, kRecord,
                     {
                         required_field<read_json_f32>("x", out.x),
                         required_field<read_json_f32>("y", out.y),
                     });
}

Status read_rect(const JsonValue& value, Rect& out) {
  static constexpr JsonRecord kRecord{"struct Rect", 2};
  return read_record(value, kRecord,
                     {
                         required_field<read_point>("min", out.min),
                         required_field<read_point>("max", out.max),
                     });
}

Status read_node(const JsonValue& value, Node& out) {
  static constexpr JsonRecord kRecord{"struct Node", 4};
  // An optional member that is missing leaves its target untouched. Without this reset a reused
  // `out` would keep the parent, nesting or shape of the node read into it before.
  out = Node{};
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("element", out.element),
                         required_field<read_rect>("rect", out.rect),
                         optional_field<read_json_nullable<read_model_id>>("parent", out.parent),
                         optional_field<read_json_nullable<read_model_id>>("nesting", out.nesting),
                         optional_field<read_json_nullable<read_enum_json<BpmnShape>>>("bpmn", out.bpmn),
                         optional_field<read_json_nullable<read_dmn_shape>>("dmn", out.dmn),
                     });
}

Status read_connection(const JsonValue& value, Connection& out) {
  static constexpr JsonRecord kRecord{"struct Connection", 3};
  // Emptied first so that no bendpoint `out` held before can end up in the new list. The other two
  // members are required, so a successful read replaces them and they need no reset.
  out.bendpoints.clear();
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("relationship", out.relationship),
                         required_field<read_enum_json<Routing>>("routing", out.routing),
                         required_field<read_json_array<read_point>>("bendpoints", out.bendpoints),
                     });
}

Status read_view_ref(const JsonValue& value, ViewRef& out) {
  static constexpr JsonRecord kRecord{"struct ViewRef", 2};
  // No reset of `out` is needed here, as both members are required. An optional member added later
  // would need one, as in read_node.
  return read_record(value, kRecord,
                     {
                         required_field<read_view_id>("view", out.view),
                         required_field<read_rect>("rect", out.rect),
                     });
}

Status read_note(const JsonValue& value, Note& out) {
  static constexpr JsonRecord kRecord{"struct Note", 2};
  return read_record(value, kRecord,
                     {
                         required_field<read_rect>("rect", out.rect),
                         required_field<read_json_text>("text", out.text),
                     });
}

Status read_diagram(const JsonValue& value, Diagram& out) {
  static constexpr JsonRecord kRecord{"struct Diagram", 4};
  out = Diagram{};
  // Must come after the reset, which would wipe it, and before read_record, which replaces it when
  // the text has a "name". It is the name that remains when the member is missing.
  out.name = "Standaardview";
  return read_record(value, kRecord,
                     {
                         optional_field<read_view_id>("id", out.id),
                         optional_field<read_json_text>("name", out.name),
                         required_field<read_json_records<read_node>>("nodes", out.nodes),
                         required_field<read_json_records<read_connection>>("connections", out.connections),
                         optional_field<read_json_records<read_view_ref>>("view_refs", out.view_refs),
                         optional_field<read_json_nullable<read_folder_id>>("folder", out.folder),
                         optional_field<read_enum_json<Notation>>("notation", out.notation),
                         optional_field<read_json_records<read_note>>("notes", out.notes),
                     });
}

// ---- Line form --------------------------------------------------------------------------------

std::int32_t saturate_to_i32(float value) {
  // NaN and values out of range must be caught before the cast, which is undefined for them. NaN
  // has to be tested by itself, because both comparisons below are false for it.
  if (std::isnan(value)) return 0;
  // A 32-bit float cannot hold 2147483647; the nearest value is 2147483648, already one too many,
  // hence >= here. The lower end, -2147483648, is exact as a float and fits the integer, hence the
  // strict < in the next test.
  if (value >= 2147483648.0f) return 2147483647;
  if (value < -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

namespace {

// The grid comes first and the integer range second, so a coordinate far outside the range ends at
// the limit of the integer, which need not be a multiple of the grid.
std::int32_t snap(float coordinate) {
  return saturate_to_i32(on_file_grid(coordinate));
}

}  // namespace

Bounds Bounds::from_rect(const Rect& rect) {
  // The size comes from the corners before snapping, which keeps the width and height to within
  // rounding but lets the far corner shift. With x from 31 to 90.4 the position snaps to 40 and
  // the width 59.4 becomes 59, so to_rect puts the right edge at 99. A max below min gives a
  // negative size, which is kept.
  const float w = rect.max.x - rect.min.x;
  const float h = rect.max.y - rect.min.y;
  return Bounds{snap(rect.min.x), snap(rect.min.y), saturate_to_i32(std::round(w)), saturate_to_i32(std::round(h))};
}

Rect Bounds::to_rect() const {
  // Converted before adding, so that x + width cannot overflow a 32-bit integer. Floats hold whole
  // numbers exactly up to 16777216; beyond that the result may be rounded.
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return Rect{Point{fx, fy}, Point{fx + static_cast<float>(width), fy + static_cast<float>(height)}};
}

// Uses the same snap as the position in Bounds::from_rect, so a bendpoint with the same
// coordinates as the top-left corner of a rectangle still coincides with it afterwards.
LinePoint line_point_from_point(const Point& point) { return LinePoint{snap(point.x), snap(point.y)}; }

Point point_from_line_point(const LinePoint& point) {
  return Point{static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Expects an object already open in the writer and leaves it open, so that a line can put its own
// members beside these four.
void write_bounds_members(JsonWriter& writer, const Bounds& bounds) {
  put_key<"x">(writer);
  writer.i64(bounds.x);
  put_key<"y">(writer);
  writer.i64(bounds.y);
  put_key<"width">(writer);
  writer.i64(bounds.width);
  put_key<"height">(writer);
  writer.i64(bounds.height);
}

Status read_bounds(const JsonValue& object, std::string_view expecting, Bounds& out) {
  // Built on each call because the name in it comes from the caller. The false lets members that
  // are not in the list below pass instead of being refused.
  const JsonRecord record{expecting, 4, false};
  return read_record(object, record,
                     {
                         required_field<read_json_i32>("x", out.x),
                         required_field<read_json_i32>("y", out.y),
                         required_field<read_json_i32>("width", out.width),
                         required_field<read_json_i32>("height", out.height),
                     });
}

void write_line_points(JsonWriter& writer, std::span<const Point> points) {
  writer.begin_array();
  for (const Point& point : points) {
    // Snapping happens while writing and the points themselves stay as they are: (201, 83) is
    // written as [200,80]. Without points the result is an empty array.
    const LinePoint p = line_point_from_point(point);
    writer.begin_array();
    writer.i64(p.x);
    writer.i64(p.y);
    writer.end_array();
  }
  writer.end_array();
}

Status read_line_point(const JsonValue& value, LinePoint& out) {
  static constexpr std::string_view kExpecting = "een paar [x,y] van gehele getallen";
  if (!value.is_array()) return json_invalid_type(value, kExpecting);
  // The length must be checked before items() is indexed below. Three numbers are refused just as
  // one is, so nothing extra is silently dropped.
  if (value.size() != 2) return json_invalid_length(value, value.size(), kExpecting);
  // When the second number is refused, out.x has already been changed, so `out` may be used only
  // after success.
  if (Status status = read_json_i32(value.items()[0], out.x); !status) return status;
  return read_json_i32(value.items()[1], out.y);
}

}  // namespace korvane
