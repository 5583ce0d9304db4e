/*
 * Converts between a model file's JSON lines and the records the rest of the program uses. For
 * reading, read_line finds the tag, turns it into a number and switches to the reader that fills
 * the matching alternative of Line. For writing, a serialize_line overload appends one tagged
 * object and an LF to the caller's string, so the order of calls is the order of lines. Reading
 * reports bad input through Status, while an exception during writing ends the process. The
 * functions keep no state between calls.
 */
#include "persist/line_records.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "persist/enum_text.hpp"
#include "persist/dmn_erd_forms.hpp"
#include "persist/id_text.hpp"
#include "persist/json_fields.hpp"
#include "persist/model_forms.hpp"

namespace korvane {

namespace {

// A tag's position is the case number in read_line and must match the order of Line's
// alternatives, because LineFileReader::take switches on the variant's index: "relationship" is 4
// in all three places.
constexpr std::array<std::string_view, 9> kTags = {"model", "folder",     "view",     "element", "relationship",
                                                   "node",  "connection", "view_ref", "note"};
constexpr std::string_view kLineExpecting = "internally tagged enum Line";

Status read_model_line(const JsonValue& value, ModelLine& out) {
  static constexpr JsonRecord kRecord{"struct variant Line::Model", 1};
  return read_record(value, kRecord, {required_field<read_json_text>("name", out.name)});
}

Status read_view_line(const JsonValue& value, ViewLine& out) {
  static constexpr JsonRecord kRecord{"struct ViewLine", 4};
  // The folder is an optional field because serialize_line leaves the key out for a view that has
  // none.
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("id", out.id),
                         required_field<read_json_text>("name", out.name),
                         optional_field<read_json_nullable<read_folder_id>>("folder", out.folder),
                         required_field<read_enum_json<Notation>>("notation", out.notation),
                     });
}

Status read_node_line(const JsonValue& value, NodeLine& out) {
  static constexpr JsonRecord kRecord{"struct NodeLine", 0, false};
  // The bounds are members of the line object itself, not a nested object, so the line is read in
  // two steps: the named members here, then read_bounds on the same value. An error among the
  // named members is returned before the bounds are looked at.
  if (Status status = read_record(value, kRecord,
                                  {
                                      required_field<read_model_id>("view", out.view),
                                      required_field<read_model_id>("element", out.element),
                                      optional_field<read_json_nullable<read_model_id>>("parent", out.parent),
                                      optional_field<read_json_nullable<read_model_id>>("nesting", out.nesting),
                                      optional_field<read_json_nullable<read_enum_json<BpmnShape>>>("bpmn", out.bpmn),
                                      optional_field<read_json_nullable<read_dmn_shape>>("dmn", out.dmn),
                                  });
      !status) {
    return status;
  }
  return read_bounds(value, kRecord.expecting, out.bounds);
}

Status read_connection_line(const JsonValue& value, ConnectionLine& out) {
  static constexpr JsonRecord kRecord{"struct ConnectionLine", 3};
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("view", out.view),
                         required_field<read_model_id>("relationship", out.relationship),
                         required_field<read_enum_json<Routing>>("routing", out.routing),
                         optional_field<read_json_array<read_line_point>>("bendpoints", out.bendpoints),
                     });
}

Status read_view_ref_line(const JsonValue& value, ViewRefLine& out) {
  static constexpr JsonRecord kRecord{"struct ViewRefLine", 0, false};
  if (Status status = read_record(value, kRecord,
                                  {
                                      required_field<read_model_id>("view", out.view),
                                      required_field<read_model_id>("target", out.target),
                                  });
      !status) {
    return status;
  }
  return read_bounds(value, kRecord.expecting, out.bounds);
}

Status read_note_line(const JsonValue& value, NoteLine& out) {
  static constexpr JsonRecord kRecord{"struct NoteLine", 0, false};
  if (Status status = read_record(value, kRecord,
                                  {
                                      required_field<read_model_id>("view", out.view),
                                      required_field<read_json_text>("text", out.text),
                                  });
      !status) {
    return status;
  }
  return read_bounds(value, kRecord.expecting, out.bounds);
}

// Pairs a record type with its reader. The emplace builds a new record even when out already holds
// that type, so a Line reused for many lines carries no parent or bendpoints over from an earlier
// one. After a failed read, out may hold a half-filled record and must not be used.
template <class Record, auto Read>
Status read_into(const JsonValue& value, Line& out) {
  Record& record = out.emplace<Record>();
  return Read(value, record);
}

// The serialize functions return void and cannot report a failure; returning normally would leave
// a broken line in the caller's text, so the process ends instead.
[[noreturn]] void stop_line() {
  std::fputs("een regel is altijd naar JSON om te zetten\n", stderr);
  std::abort();
}

// Writes one line with `write`, then LF.
template <class Write>
void line(std::string& out, std::string_view tag, Write&& write) {
  try {
    JsonWriter writer(out);
    writer.begin_object();
    // The tag goes first because count_tag in the file reader looks for lines starting with
    // {"type":"node" and the like to size its lists beforehand. Another order would still be read,
    // but would lose that.
    put_key<"type">(writer);
    writer.string(tag);
    write(writer);
    writer.end_object();
    // Bypasses the writer, so the object's text must already be in out once end_object returns.
    out.push_back('\n');
  } catch (const std::exception&) {
    // Running out of memory while out grows also ends here, since std::bad_alloc is a
    // std::exception.
    stop_line();
  }
}

// Adds only the LF: the callback must write the whole object, its braces and "type" included.
template <class Write>
void record_line(std::string& out, Write&& write) {
  try {
    JsonWriter writer(out);
    write(writer);
    out.push_back('\n');
  } catch (const std::exception&) {
    stop_line();
  }
}

}  // namespace

// Checks the shape only; the caller compares format and version afterwards. A failure is not
// final, since parse_model_text then reads the text as one whole document. Were extra members
// accepted, a document on a single line would pass for a header without lines.
Status read_header(const JsonValue& value, Header& out) {
  static constexpr JsonRecord kRecord{"struct Header", 2, true, true};
  return read_record(value, kRecord,
                     {
                         required_field<read_json_text>("format", out.format),
                         required_field<read_json_u32>("version", out.version),
                     });
}

Status read_line(const JsonValue& value, Line& out) {
  std::size_t tag = 0;
  JsonValue rest;
  if (value.is_object()) {
    const JsonMember* tag_member = nullptr;
    // The loop runs on after finding the tag so that a second "type" is refused rather than
    // ignored.
    for (const JsonMember& member : value.members()) {
      if (member.key.string() != "type") continue;
      if (tag_member != nullptr) return json_duplicate_field(member.key, kLineExpecting);
      tag_member = &member;
    }
    if (tag_member == nullptr) return json_missing_field(value, "type", kLineExpecting);
    if (Status status = read_json_variant_name(tag_member->value, kTags, "variant identifier", tag); !status) {
      return status;
    }
    rest = value;  // the record readers skip "type" as a key they do not know
  } else if (value.is_array()) {
    // Must come before items()[0], which needs at least one item.
    if (value.size() == 0) return json_invalid_length(value, 0, kLineExpecting);
    if (Status status = read_json_variant_name(value.items()[0], kTags, "variant identifier", tag); !status) {
      return status;
    }
    // Without its tag the array's positions match the record's fields: ["model","A"] gives tag 0
    // and leaves ["A"].
    rest = value.items_after(1);
  } else {
    return json_invalid_type(value, kLineExpecting);
  }
  // Until here out is untouched. The default stands for tag 8, "note"; a tag added to kTags needs
  // its own case, or it would be read as a note.
  switch (tag) {
    case 0: return read_into<ModelLine, read_model_line>(rest, out);
    case 1: return read_into<Folder, read_folder>(rest, out);
    case 2: return read_into<ViewLine, read_view_line>(rest, out);
    case 3: return read_into<Element, read_element>(rest, out);
    case 4: return read_into<Relationship, read_relationship>(rest, out);
    case 5: return read_into<NodeLine, read_node_line>(rest, out);
    case 6: return read_into<ConnectionLine, read_connection_line>(rest, out);
    case 7: return read_into<ViewRefLine, read_view_ref_line>(rest, out);
    default: return read_into<NoteLine, read_note_line>(rest, out);
  }
}

// The literal must agree with kModelFileFormat and not exceed kModelFileVersion, or
// check_format_and_version refuses the files written here.
void serialize_header(std::string& out) { out.append("{\"format\":\"plessary\",\"version\":2}\n"); }

void serialize_line(std::string& out, ModelLineRef model) {
  line(out, "model", [&](JsonWriter& w) {
    put_key<"name">(w);
    w.string(model.name);
  });
}

void serialize_line(std::string& out, const Folder& folder) {
  record_line(out, [&](JsonWriter& w) { write_folder_line(w, folder); });
}

// Writes the view's own members only. Its nodes, connections, references and notes are separate
// lines that name its id, by which attach_contents finds the view again.
void serialize_line(std::string& out, ViewLineRef view) {
  line(out, "view", [&](JsonWriter& w) {
    put_id_field<"id">(w, view.view.id);
    put_key<"name">(w);
    w.string(view.view.name);
    if (view.view.folder) put_id_field<"folder">(w, *view.view.folder);
    put_key<"notation">(w);
    write_enum_json(w, view.view.notation);
  });
}

void serialize_line(std::string& out, const Element& element) {
  record_line(out, [&](JsonWriter& w) { write_element_line(w, element); });
}

void serialize_line(std::string& out, const Relationship& relationship) {
  record_line(out, [&](JsonWriter& w) { write_relationship_line(w, relationship); });
}

void serialize_line(std::string& out, NodeLineRef node) {
  line(out, "node", [&](JsonWriter& w) {
    put_id_field<"view">(w, node.view);
    put_id_field<"element">(w, node.node.element);
    // Reading reverses this with Bounds::to_rect, so the two conversions have to stay a pair.
    write_bounds_members(w, Bounds::from_rect(node.node.rect));
    if (node.node.parent) put_id_field<"parent">(w, *node.node.parent);
    if (node.node.nesting) put_id_field<"nesting">(w, *node.node.nesting);
    if (node.node.bpmn) {
      put_key<"bpmn">(w);
      write_enum_json(w, *node.node.bpmn);
    }
    if (node.node.dmn) {
      put_key<"dmn">(w);
      write_dmn_shape(w, *node.node.dmn);
    }
  });
}

void serialize_line(std::string& out, ConnectionLineRef connection) {
  line(out, "connection", [&](JsonWriter& w) {
    put_id_field<"view">(w, connection.view);
    put_id_field<"relationship">(w, connection.connection.relationship);
    put_key<"routing">(w);
    write_enum_json(w, connection.connection.routing);
    // An empty list leaves no key, and reading such a line gives an empty list again.
    if (!connection.connection.bendpoints.empty()) {
      put_key<"bendpoints">(w);
      write_line_points(w, connection.connection.bendpoints);
    }
  });
}

void serialize_line(std::string& out, ViewRefLineRef view_ref) {
  line(out, "view_ref", [&](JsonWriter& w) {
    put_id_field<"view">(w, view_ref.view);
    // Two different views are named here: the outer one holds the reference, the inner one is what
    // it points to.
    put_id_field<"target">(w, view_ref.view_ref.view);
    write_bounds_members(w, Bounds::from_rect(view_ref.view_ref.rect));
  });
}

void serialize_line(std::string& out, NoteLineRef note) {
  line(out, "note", [&](JsonWriter& w) {
    put_id_field<"view">(w, note.view);
    write_bounds_members(w, Bounds::from_rect(note.note.rect));
    put_key<"text">(w);
    w.string(note.note.text);
  });
}

}  // namespace korvane
