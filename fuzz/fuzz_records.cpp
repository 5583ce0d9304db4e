// The record readers on every value of an arbitrary JSON text: each must refuse or accept
// without crashing, and a record it accepts must be written and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persist/dmn_erd_forms.hpp"
#include "persist/enum_text.hpp"
#include "persist/id_text.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "persist/line_records.hpp"
#include "persist/model_forms.hpp"
#include "persist/view_forms.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

// Reads the value; when accepted, writes the record, reads that text and writes it again.
template <class T, auto Read, auto Write>
void round_trip(const JsonValue& value) {
  T record{};
  if (!Read(value, record).ok()) return;
  std::string first;
  JsonWriter writer(first);
  Write(writer, record);
  auto again = JsonDocument::parse(first);
  if (!again.ok()) __builtin_trap();
  T reread{};
  if (!Read(again->root(), reread).ok()) __builtin_trap();
  std::string second;
  JsonWriter rewriter(second);
  Write(rewriter, reread);
  if (first != second) __builtin_trap();
}

void write_kind(JsonWriter& w, const RelationshipType& t) { write_relationship_type_json(w, t); }
template <class E>
void write_enum(JsonWriter& w, const E& e) {
  write_enum_json(w, e);
}
void write_id(JsonWriter& w, const RecordId& id) { write_id_value(w, id); }

// Every reader on the value, then on the values inside it, at most `budget` values in all so that
// a large text does not slow the search down.
void exercise(const JsonValue& value, int depth, int& budget) {
  if (--budget < 0) return;
  round_trip<Element, read_element, write_element_json>(value);
  round_trip<Relationship, read_relationship, write_relationship_json>(value);
  round_trip<Folder, read_folder, write_folder_json>(value);
  round_trip<Model, read_model, write_model_json>(value);
  round_trip<Diagram, read_diagram, write_diagram_json>(value);
  round_trip<Node, read_node, write_node_json>(value);
  round_trip<Connection, read_connection, write_connection_json>(value);
  round_trip<ViewRef, read_view_ref, write_view_ref_json>(value);
  round_trip<Note, read_note, write_note_json>(value);
  round_trip<Rect, read_rect, write_rect_json>(value);
  round_trip<DecisionTable, read_decision_table, write_decision_table_json>(value);
  round_trip<Column, read_column, write_column_json>(value);
  round_trip<Cardinality, read_cardinality, write_cardinality_json>(value);
  round_trip<RelationshipType, read_relationship_type, write_kind>(value);
  round_trip<ElementType, read_enum_json<ElementType>, write_enum<ElementType>>(value);
  round_trip<BpmnShape, read_enum_json<BpmnShape>, write_enum<BpmnShape>>(value);
  round_trip<RecordId, read_model_id, write_id>(value);
  Line line;
  (void)read_line(value, line);
  Header header;
  (void)read_header(value, header);
  Bounds bounds;
  (void)read_bounds(value, "struct NodeLine", bounds);
  Document document;
  if (value.is_object()) (void)read_document(value, "struct ModelFile", document);
  (void)read_whole_document_value(value);

  if (depth > 8) return;  // the readers above walk the nesting themselves
  if (value.is_array()) {
    for (const JsonValue& item : value.items()) exercise(item, depth + 1, budget);
  } else if (value.is_object()) {
    for (const JsonMember& member : value.members()) exercise(member.value, depth + 1, budget);
  }
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonDocument doc;
  if (!doc.read(text).ok()) return 0;
  int budget = 200;
  exercise(doc.root(), 0, budget);
  return 0;
}
