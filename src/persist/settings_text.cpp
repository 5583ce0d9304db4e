/*
 * Turns the settings into their notation text and back, and makes template coordinates usable.
 * Writing checks the dock layout, sends each field through one NotationWriter and asks for its
 * status at the end. Reading first parses the whole text into a tree of values, then fills a
 * Settings from it through tables that tie field names to members. The write and read functions of
 * a type must agree on those names, or stored text no longer reads back. Reading leaves odd
 * coordinates alone; make_template_coordinates_usable is a separate step after it.
 */
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "persist/dock_text.hpp"
#include "persist/enum_text.hpp"
#include "persist/notation_fields.hpp"
#include "persist/notation_value.hpp"
#include "persist/notation_writer.hpp"
#include "persist/settings.hpp"
#include "persist/utf8_check.hpp"

namespace korvane {

namespace {

// ---- Paths ------------------------------------------------------------------------------------

// The path as UTF-8 text, or nothing when it is not valid Unicode.
std::optional<std::string> path_text(const std::filesystem::path& path) {
  using Char = std::filesystem::path::value_type;
  // Where native paths are made of `char`, the bytes are taken without conversion and only
  // checked. Elsewhere the path has to be converted, and the standard library may throw on text it
  // cannot convert.
  if constexpr (std::is_same_v<Char, char>) {
    const std::string& native = path.native();
    if (!is_valid_utf8(native)) return std::nullopt;
    return native;
  } else {
    try {
      const std::u8string text = path.u8string();
      // u8string() holds char8_t, which does not convert to std::string, so the characters are
      // copied one by one.
      return std::string(text.begin(), text.end());
    } catch (...) {
      return std::nullopt;
    }
  }
}

// On failure `out` keeps its value, as it is assigned only after the text has been read.
Status read_path(const NotationValue& value, std::filesystem::path& out) {
  std::string text;
  if (Status status = read_notation_text(value, text); !status) return status;
  // Going through u8string makes the path read the bytes as UTF-8. A plain std::string would be
  // read in the platform's own narrow encoding, which can differ on Windows.
  out = std::filesystem::path(std::u8string(text.begin(), text.end()));
  return {};
}

// ---- Writing ----------------------------------------------------------------------------------

void write_point(NotationWriter& w, Point point) {
  // No type name is given, so a point starts with a bare "(".
  w.begin_record();
  w.field("x");
  w.f32(point.x);
  w.field("y");
  w.f32(point.y);
  w.end_record();
}

void write_element(NotationWriter& w, const TemplateElement& element) {
  w.begin_record();
  w.field("kind");
  write_settings_enum(w, element.kind);
  w.field("name");
  w.text(element.name);
  w.field("rect");
  w.begin_record();
  w.field("min");
  write_point(w, element.rect.min);
  w.field("max");
  write_point(w, element.rect.max);
  w.end_record();
  w.field("parent");
  // The test is for presence, not for the number: a parent of 0 is written as Some(0), and only a
  // missing one as None.
  if (element.parent) {
    w.begin_some();
    w.unsigned_integer(*element.parent);
    w.end_some();
  } else {
    w.none();
  }
  w.end_record();
}

// The field names here are the ones read_relationship looks for; a name changed on one side only
// makes stored templates unreadable.
void write_relationship(NotationWriter& w, const TemplateRelationship& relationship) {
  w.begin_record();
  w.field("kind");
  write_relationship_type_settings(w, relationship.kind);
  w.field("source");
  w.unsigned_integer(relationship.source);
  w.field("target");
  w.unsigned_integer(relationship.target);
  w.field("nesting");
  w.boolean(relationship.nesting);
  w.field("routing");
  write_settings_enum(w, relationship.routing);
  w.field("bendpoints");
  w.begin_list();
  // Without bendpoints the list is written as "[]", so the required field is still there when the
  // text is read.
  for (Point point : relationship.bendpoints) write_point(w, point);
  w.end_list();
  w.end_record();
}

void write_template(NotationWriter& w, const Template& item) {
  w.begin_record();
  w.field("name");
  w.text(item.name);
  w.field("description");
  w.text(item.description);
  w.field("elements");
  w.begin_list();
  for (const TemplateElement& element : item.elements) write_element(w, element);
  w.end_list();
  w.field("relationships");
  w.begin_list();
  for (const TemplateRelationship& relationship : item.relationships) write_relationship(w, relationship);
  w.end_list();
  w.end_record();
}

// ---- Reading ----------------------------------------------------------------------------------

Status read_point(const NotationValue& value, Point& out) {
  return read_notation_record(value, "Point", {
      required_field<read_notation_f32>("x", out.x),
      required_field<read_notation_f32>("y", out.y),
  });
}

Status read_rect(const NotationValue& value, Rect& out) {
  return read_notation_record(value, "Rect", {
      required_field<read_point>("min", out.min),
      required_field<read_point>("max", out.max),
  });
}

// This function and the next give each enumeration a reader of its own name and type, which the
// field helpers can take as a template argument.
Status read_element_type(const NotationValue& value, ElementType& out) { return read_settings_enum(value, out); }
Status read_routing(const NotationValue& value, Routing& out) { return read_settings_enum(value, out); }

// A text may lack `parent`, though write_element always writes it; the other three fields are
// required.
Status read_element(const NotationValue& value, TemplateElement& out) {
  return read_notation_record(value, "TemplateElement", {
      required_field<read_element_type>("kind", out.kind),
      required_field<read_notation_text>("name", out.name),
      required_field<read_rect>("rect", out.rect),
      optional_field<read_notation_option<read_notation_u64>>("parent", out.parent),
  });
}

Status read_relationship(const NotationValue& value, TemplateRelationship& out) {
  return read_notation_record(value, "TemplateRelationship", {
      required_field<read_relationship_type_settings>("kind", out.kind),
      required_field<read_notation_u64>("source", out.source),
      required_field<read_notation_u64>("target", out.target),
      required_field<read_notation_bool>("nesting", out.nesting),
      required_field<read_routing>("routing", out.routing),
      required_field<read_notation_list<read_point>>("bendpoints", out.bendpoints),
  });
}

// The list readers call read_element and read_relationship for the items, so a fault deep in one
// template comes back as the status of the whole record.
Status read_template(const NotationValue& value, Template& out) {
  return read_notation_record(value, "Template", {
      required_field<read_notation_text>("name", out.name),
      required_field<read_notation_text>("description", out.description),
      required_field<read_notation_list<read_element>>("elements", out.elements),
      required_field<read_notation_list<read_relationship>>("relationships", out.relationships),
  });
}

// Puts the same prefix before each refusal in either direction; a dock fault while writing reads
// "ongeldige instellingen: dockindeling: " and then its cause.
Error settings_error(std::string_view message) { return Error{"ongeldige instellingen: " + std::string(message)}; }

}  // namespace

Result<std::string> settings_to_text(const Settings& settings) {
  // Checked before anything is written, since the writer's own status knows only of nesting and
  // text faults.
  if (Status valid = settings.dock.validate(); !valid) return settings_error("dockindeling: " + valid.error());
  std::string out;
  NotationWriter w(out);
  w.begin_record();
  w.field("dock");
  write_dock_tree(w, settings.dock);
  w.field("show_type_names");
  w.boolean(settings.show_type_names);
  w.field("snap_to_grid");
  w.boolean(settings.snap_to_grid);
  w.field("default_routing");
  write_settings_enum(w, settings.default_routing);
  w.field("templates");
  w.begin_list();
  for (const Template& item : settings.templates) write_template(w, item);
  w.end_list();
  w.field("export_dir");
  // A folder that is not valid Unicode cannot be written; it is forgotten rather than costing
  // the user every other setting.
  std::optional<std::string> export_dir;
  // The local value stays empty both when no folder is set and when path_text gives nothing, so
  // both cases end as None.
  if (settings.export_dir) export_dir = path_text(*settings.export_dir);
  if (export_dir) {
    w.begin_some();
    w.text(*export_dir);
    w.end_some();
  } else {
    w.none();
  }
  w.end_record();
  if (Status status = w.status(); !status) return settings_error(status.error());
  return out;
}

Result<Settings> settings_from_text(std::string_view text) {
  auto parsed = parse_notation(text);
  if (!parsed) return settings_error(parsed.error());
  // The fields are read straight into this local record. When a later one fails, the half-filled
  // record is discarded with it, so the caller gets either everything or an error. If the text has
  // no `templates` or `export_dir`, their empty initial values remain.
  Settings settings;
  Status status = read_notation_record(*parsed, "Settings", {
      required_field<read_dock_tree>("dock", settings.dock),
      required_field<read_notation_bool>("show_type_names", settings.show_type_names),
      required_field<read_notation_bool>("snap_to_grid", settings.snap_to_grid),
      required_field<read_routing>("default_routing", settings.default_routing),
      optional_field<read_notation_list<read_template>>("templates", settings.templates),
      optional_field<read_notation_option<read_path>>("export_dir", settings.export_dir),
  });
  if (!status) return settings_error(status.error());
  return settings;
}

namespace {

// A coordinate that is no finite number or lies beyond kMaxTemplateCoordinate becomes 0; counted.
void make_usable(float& coordinate, std::size_t& count) {
  // The limit itself is still usable, on both sides of zero: 1000000 and -1000000 stay, 2000000
  // becomes 0. NaN and the infinities fail the first test.
  if (std::isfinite(coordinate) && std::fabs(coordinate) <= kMaxTemplateCoordinate) return;
  coordinate = 0.0f;
  ++count;
}

}  // namespace

// Changes the templates in place and counts coordinates, not points: a bendpoint (NaN, 40) becomes
// (0, 40) and counts once, while one rectangle can count four times. A second run finds nothing,
// as 0 is usable.
std::size_t make_template_coordinates_usable(std::vector<Template>& templates) {
  std::size_t count = 0;
  for (Template& item : templates) {
    for (TemplateElement& element : item.elements) {
      // Pointers to the corners let the loop change the rectangle itself; a list of Point values
      // would hold copies.
      for (Point* corner : {&element.rect.min, &element.rect.max}) {
        make_usable(corner->x, count);
        make_usable(corner->y, count);
      }
    }
    for (TemplateRelationship& relationship : item.relationships) {
      for (Point& point : relationship.bendpoints) {
        make_usable(point.x, count);
        make_usable(point.y, count);
      }
    }
  }
  return count;
}

// Noun and both verbs follow the count: 1 gives "coördinaat was" and "is", every other number, 0
// included, "coördinaten waren" and "zijn".
std::string unusable_template_coordinates_text(std::size_t count) {
  return "Sjablonen: " + std::to_string(count) + (count == 1 ? " coördinaat was" : " coördinaten waren") +
         " geen bruikbaar getal (geen eindig getal of groter dan een miljoen) en " + (count == 1 ? "is" : "zijn") +
         " op 0 gezet";
}

}  // namespace korvane
