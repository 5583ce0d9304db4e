/*
 * Turns elements, relationships, folders, the model and the document into JSON through a
 * JsonWriter, and reads them back from parsed JsonValues. One set of member writers serves two
 * shapes: the nested object of a whole-document text and the single line record, which differs
 * only by a leading "type" member. The readers have no such split: each names its fields as
 * required or optional and hands them to read_record. Document reading goes down through
 * read_model to read_element and read_relationship. A key renamed or added in a writer has to be
 * matched in its reader, or saved data no longer comes back.
 */
#include "persist/model_forms.hpp"

#include "persist/dmn_erd_forms.hpp"
#include "persist/enum_text.hpp"
#include "persist/id_text.hpp"
#include "persist/json_fields.hpp"
#include "persist/view_forms.hpp"

namespace korvane {

namespace {

// Writes the members without braces, so that the caller can put a tag in front. The keys from id
// to cost appear for every element, with null for an absent criticality or cost; the last three
// appear only when they hold something. A plain element thus gets seven keys, and read_element has
// to accept the others as missing.
void write_element_members(JsonWriter& writer, const Element& element) {
  put_id_field<"id">(writer, element.id);
  put_key<"kind">(writer);
  write_enum_json(writer, element.kind);
  put_key<"name">(writer);
  writer.string(element.name);
  put_key<"documentation">(writer);
  writer.string(element.documentation);
  put_key<"criticality">(writer);
  if (element.criticality) {
    write_enum_json(writer, *element.criticality);
  } else {
    writer.null();
  }
  put_key<"owner">(writer);
  writer.string(element.owner);
  put_key<"cost">(writer);
  // A cost that is not finite is written as null, just like no cost at all, so the text cannot
  // tell the two apart.
  if (element.cost) {
    writer.f64(*element.cost);  // null when not finite
  } else {
    writer.null();
  }
  // False is left out, and read_element then keeps the value that Element{} starts with.
  if (element.or_junction) {
    put_key<"or_junction">(writer);
    writer.boolean(true);
  }
  if (!element.columns.empty()) {
    put_key<"columns">(writer);
    writer.begin_array();
    for (const Column& column : element.columns) write_column_json(writer, column);
    writer.end_array();
  }
  if (element.decision_table) {
    put_key<"decision_table">(writer);
    write_decision_table_json(writer, *element.decision_table);
  }
}

// Unlike an element's criticality, an absent raci or cardinality leaves out the key instead of
// writing null. The reader takes both forms.
void write_relationship_members(JsonWriter& writer, const Relationship& relationship) {
  put_id_field<"id">(writer, relationship.id);
  put_key<"kind">(writer);
  write_relationship_type_json(writer, relationship.kind);
  put_id_field<"source">(writer, relationship.source);
  put_id_field<"target">(writer, relationship.target);
  put_key<"name">(writer);
  writer.string(relationship.name);
  if (relationship.raci) {
    put_key<"raci">(writer);
    write_enum_json(writer, *relationship.raci);
  }
  if (relationship.cardinality) {
    put_key<"cardinality">(writer);
    write_cardinality_json(writer, *relationship.cardinality);
  }
}

void write_folder_members(JsonWriter& writer, const Folder& folder) {
  put_id_field<"id">(writer, folder.id);
  put_key<"name">(writer);
  writer.string(folder.name);
  put_optional_id_field<"parent">(writer, folder.parent);
}

// Has to be called straight after begin_object and before the members, so that "type" is the first
// key of the line: {"type":"folder","id":...
void write_tag(JsonWriter& writer, std::string_view tag) {
  put_key<"type">(writer);
  writer.string(tag);
}

}  // namespace

// The untagged form, used for the items of the model's "elements" array.
void write_element_json(JsonWriter& writer, const Element& element) {
  writer.begin_object();
  write_element_members(writer, element);
  writer.end_object();
}

void write_relationship_json(JsonWriter& writer, const Relationship& relationship) {
  writer.begin_object();
  write_relationship_members(writer, relationship);
  writer.end_object();
}

void write_folder_json(JsonWriter& writer, const Folder& folder) {
  writer.begin_object();
  write_folder_members(writer, folder);
  writer.end_object();
}

// The same members as write_element_json after the tag, so a new element member added to
// write_element_members reaches both forms.
void write_element_line(JsonWriter& writer, const Element& element) {
  writer.begin_object();
  write_tag(writer, "element");
  write_element_members(writer, element);
  writer.end_object();
}

void write_relationship_line(JsonWriter& writer, const Relationship& relationship) {
  writer.begin_object();
  write_tag(writer, "relationship");
  write_relationship_members(writer, relationship);
  writer.end_object();
}

void write_folder_line(JsonWriter& writer, const Folder& folder) {
  writer.begin_object();
  write_tag(writer, "folder");
  write_folder_members(writer, folder);
  writer.end_object();
}

// Keeps elements and relationships in the order the model holds them; nothing is sorted here.
void write_model_json(JsonWriter& writer, const Model& model) {
  writer.begin_object();
  put_key<"name">(writer);
  writer.string(model.name);
  put_key<"elements">(writer);
  writer.begin_array();
  for (const Element& element : model.elements) write_element_json(writer, element);
  writer.end_array();
  put_key<"relationships">(writer);
  writer.begin_array();
  for (const Relationship& relationship : model.relationships) write_relationship_json(writer, relationship);
  writer.end_array();
  writer.end_object();
}

// Writes no braces: the caller must have an object open and close it afterwards, and can put
// members of its own beside these. "folders" is written even when the list is empty, although
// read_document also accepts a text without it.
void write_document_members(JsonWriter& writer, const Document& document) {
  put_key<"model">(writer);
  write_model_json(writer, document.model);
  write_diagrams_field(writer, document.diagrams);
  put_key<"folders">(writer);
  writer.begin_array();
  for (const Folder& folder : document.folders) write_folder_json(writer, folder);
  writer.end_array();
}

// Resets `out` first, so that an optional field missing from the text keeps its default and not a
// value left from an earlier read. The old content of `out` is therefore lost even when reading
// fails.
Status read_element(const JsonValue& value, Element& out) {
  static constexpr JsonRecord kRecord{"struct Element", 4};
  out = Element{};
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("id", out.id),
                         required_field<read_enum_json<ElementType>>("kind", out.kind),
                         required_field<read_json_text>("name", out.name),
                         required_field<read_json_text>("documentation", out.documentation),
                         optional_field<read_json_nullable<read_enum_json<Criticality>>>("criticality", out.criticality),
                         optional_field<read_json_text>("owner", out.owner),
                         optional_field<read_json_nullable<read_json_f64>>("cost", out.cost),
                         optional_field<read_json_bool>("or_junction", out.or_junction),
                         optional_field<read_json_array<read_column>>("columns", out.columns),
                         optional_field<read_json_nullable<read_decision_table>>("decision_table", out.decision_table),
                     });
}

// Source and target are read only as ids; whether elements with those ids exist is not checked
// here.
Status read_relationship(const JsonValue& value, Relationship& out) {
  static constexpr JsonRecord kRecord{"struct Relationship", 5};
  out = Relationship{};
  return read_record(value, kRecord,
                     {
                         required_field<read_model_id>("id", out.id),
                         required_field<read_relationship_type>("kind", out.kind),
                         required_field<read_model_id>("source", out.source),
                         required_field<read_model_id>("target", out.target),
                         required_field<read_json_text>("name", out.name),
                         optional_field<read_json_nullable<read_enum_json<Raci>>>("raci", out.raci),
                         optional_field<read_json_nullable<read_cardinality>>("cardinality", out.cardinality),
                     });
}

// A missing parent leaves the default of Folder{}, and null is accepted too. That the parent is an
// existing folder is not checked here.
Status read_folder(const JsonValue& value, Folder& out) {
  static constexpr JsonRecord kRecord{"struct Folder", 2};
  out = Folder{};
  return read_record(value, kRecord,
                     {
                         required_field<read_folder_id>("id", out.id),
                         required_field<read_json_text>("name", out.name),
                         optional_field<read_json_nullable<read_folder_id>>("parent", out.parent),
                     });
}

// Reads into locals and assigns `out` only at the end, so a failure in any element or relationship
// leaves the caller's model as it was.
Status read_model(const JsonValue& value, Model& out) {
  static constexpr JsonRecord kRecord{"struct Model", 3};
  std::string name;
  std::vector<Element> elements;
  std::vector<Relationship> relationships;
  if (Status status = read_record(value, kRecord,
                                  {
                                      required_field<read_json_text>("name", name),
                                      required_field<read_json_array<read_element>>("elements", elements),
                                      required_field<read_json_array<read_relationship>>("relationships",
                                                                                         relationships),
                                  });
      !status) {
    return status;
  }
  // The model is built from its finished lists in one step through from_parts, and the lists are
  // moved because the locals are not needed again.
  out = Model::from_parts(std::move(name), std::move(elements), std::move(relationships));
  return {};
}

// Counterpart of write_document_members. `expecting` is the caller's name for the record, which is
// why the record is built on each call and is not a static constant as in the other readers. `out`
// changes only after everything has been read.
Status read_document(const JsonValue& object, std::string_view expecting, Document& out) {
  const JsonRecord record{expecting, 0, false};
  Model model;
  std::vector<Diagram> diagrams;
  std::vector<Folder> folders;
  if (Status status = read_record(object, record,
                                  {
                                      required_field<read_model>("model", model),
                                      required_field<read_json_array<read_diagram>>("diagrams", diagrams),
                                      optional_field<read_json_array<read_folder>>("folders", folders),
                                  });
      !status) {
    return status;
  }
  out.model = std::move(model);
  out.diagrams = std::move(diagrams);
  // Without "folders" in the text the local list is still empty, so this clears any folders `out`
  // held before.
  out.folders = std::move(folders);
  return {};
}

}  // namespace korvane
