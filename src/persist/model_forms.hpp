#pragma once
// JSON forms of the model side of a document: elements, relationships, folders, the model and
// the document's three members.
//
// Each of element, relationship and folder has a plain form (inside the whole-document text) and
// a line form (a line of the model file) that differs only by a leading "type" member:
//   {"id":I,"kind":"Goal","name":"Groei","documentation":"","criticality":null,"owner":"","cost":null}
//   {"type":"element","id":I,"kind":"Goal",...}
//   {"id":R,"kind":{"Access":"Read"},"source":A,"target":B,"name":""}
//   {"id":F,"name":"Map","parent":null}
// One reader per record takes both: the line reader hands over the line without its tag (or the
// tag is skipped as a key the record does not know). Records may also be JSON arrays of their
// field values: Element 4 to 10, Relationship 5 to 7, Folder 2 or 3, Model exactly 3.
// The readers check forms only; references, the relationship table and unique ids are checked
// after the whole text has been read.
#include "model/document.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "text/result.hpp"

namespace korvane {

void write_element_json(JsonWriter& writer, const Element& element);
void write_relationship_json(JsonWriter& writer, const Relationship& relationship);
void write_folder_json(JsonWriter& writer, const Folder& folder);
void write_element_line(JsonWriter& writer, const Element& element);
void write_relationship_line(JsonWriter& writer, const Relationship& relationship);
void write_folder_line(JsonWriter& writer, const Folder& folder);
void write_model_json(JsonWriter& writer, const Model& model);
// "model", "diagrams" and "folders", as members of an object the caller has opened.
void write_document_members(JsonWriter& writer, const Document& document);

Status read_element(const JsonValue& value, Element& out);
Status read_relationship(const JsonValue& value, Relationship& out);
Status read_folder(const JsonValue& value, Folder& out);
// With fresh, empty id caches.
Status read_model(const JsonValue& value, Model& out);
// "model" and "diagrams" (required) and "folders" out of the members of the whole-document
// object; every other member is left to that object's reader. `expecting` names the enclosing
// record in the errors.
Status read_document(const JsonValue& object, std::string_view expecting, Document& out);

}  // namespace korvane
