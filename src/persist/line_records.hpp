#pragma once
// The records of the model file's lines. After the header line {"format":"plessary","version":2}
// every line is one compact JSON object tagged by "type":
//   {"type":"model","name":"Nieuwe repository"}
//   {"type":"folder",...} {"type":"element",...} {"type":"relationship",...}   (model_forms.hpp)
//   {"type":"view","id":V,"name":"Standaardview","folder":F,"notation":"ArchiMate"}
//   {"type":"node","view":V,"element":E,"x":140,"y":40,"width":140,"height":61,"parent":P,...}
//   {"type":"connection","view":V,"relationship":R,"routing":"Straight","bendpoints":[[200,80]]}
//   {"type":"view_ref","view":V,"target":W,"x":0,"y":0,"width":140,"height":60}
//   {"type":"note","view":V,"x":0,"y":0,"width":200,"height":60,"text":"..."}
// Members the tables mark as optional are written only when set. On reading, "type" may stand
// anywhere; a line may also be an array led by its tag (not node, view-reference and note lines).
// In the line file a view's id and every reference to a view take the numbered prefix "model".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/document.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "persist/view_forms.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Records as read ------------------------------------------------------------------------

struct Header {
  std::string format;
  std::uint32_t version = 0;
};

struct ModelLine {
  std::string name;
};

struct ViewLine {
  RecordId id;
  std::string name;
  std::optional<RecordId> folder;
  Notation notation = Notation::ArchiMate;
};

struct NodeLine {
  RecordId view;
  RecordId element;
  Bounds bounds;
  std::optional<RecordId> parent;
  std::optional<RecordId> nesting;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
};

struct ConnectionLine {
  RecordId view;
  RecordId relationship;
  Routing routing = Routing::Straight;
  std::vector<LinePoint> bendpoints;
};

struct ViewRefLine {
  RecordId view;
  RecordId target;
  Bounds bounds;
};

struct NoteLine {
  RecordId view;
  Bounds bounds;
  std::string text;
};

// One line after the header, in the order of the tags: model, folder, view, element,
// relationship, node, connection, view_ref, note.
using Line = std::variant<ModelLine, Folder, ViewLine, Element, Relationship, NodeLine, ConnectionLine,
                          ViewRefLine, NoteLine>;

// The strict header: exactly "format" and "version", or the array [format, version].
Status read_header(const JsonValue& value, Header& out);
// One line record, tag taken out.
Status read_line(const JsonValue& value, Line& out);

// ---- Records as written: references into the document --------------------------------------

struct ModelLineRef {
  std::string_view name;
};
struct ViewLineRef {
  const Diagram& view;
};
struct NodeLineRef {
  const RecordId& view;
  const Node& node;
};
struct ConnectionLineRef {
  const RecordId& view;
  const Connection& connection;
};
struct ViewRefLineRef {
  const RecordId& view;
  const ViewRef& view_ref;
};
struct NoteLineRef {
  const RecordId& view;
  const Note& note;
};

// {"format":"plessary","version":2} and LF.
void serialize_header(std::string& out);
// The record as one compact JSON object and LF, geometry converted to the line form.
void serialize_line(std::string& out, ModelLineRef line);
void serialize_line(std::string& out, const Folder& folder);
void serialize_line(std::string& out, ViewLineRef line);
void serialize_line(std::string& out, const Element& element);
void serialize_line(std::string& out, const Relationship& relationship);
void serialize_line(std::string& out, NodeLineRef line);
void serialize_line(std::string& out, ConnectionLineRef line);
void serialize_line(std::string& out, ViewRefLineRef line);
void serialize_line(std::string& out, NoteLineRef line);

}  // namespace korvane
