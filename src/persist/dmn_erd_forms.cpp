/*
 * Writes decision tables, columns and cardinalities as JSON objects and reads them back through
 * field lists handed to read_record. The writers go from outside in: a table writes its clauses
 * and rules, and a rule writes its cells as plain text. The readers follow the same nesting, with
 * read_clause and read_rule run for the elements of a table's arrays. Keys are written in the
 * order in which the readers list their fields, which is also the order that counts in the
 * positional array form.
 */
#include "persist/dmn_erd_forms.hpp"

#include "persist/id_text.hpp"
#include "persist/json_fields.hpp"

namespace korvane {

namespace {

// An empty vector still gives an empty array, so a required list keeps both its key and a value to
// read back.
void write_text_list(JsonWriter& writer, const std::vector<std::string>& texts) {
  writer.begin_array();
  for (const std::string& text : texts) writer.string(text);
  writer.end_array();
}

void write_clause_list(JsonWriter& writer, const std::vector<Clause>& clauses) {
  writer.begin_array();
  for (const Clause& clause : clauses) write_clause_json(writer, clause);
  writer.end_array();
}

}  // namespace

// A key is followed by exactly one value, and a nested array or object is closed before the next
// key is put.
void write_decision_table_json(JsonWriter& writer, const DecisionTable& table) {
  writer.begin_object();
  put_key<"hit_policy">(writer);
  write_hit_policy(writer, table.hit_policy);
  put_key<"aggregation">(writer);
  write_aggregation(writer, table.aggregation);
  put_key<"inputs">(writer);
  write_clause_list(writer, table.inputs);
  put_key<"outputs">(writer);
  write_clause_list(writer, table.outputs);
  put_key<"rules">(writer);
  writer.begin_array();
  for (const Rule& rule : table.rules) write_rule_json(writer, rule);
  writer.end_array();
  writer.end_object();
}

void write_clause_json(JsonWriter& writer, const Clause& clause) {
  writer.begin_object();
  put_key<"label">(writer);
  writer.string(clause.label);
  put_key<"type_ref">(writer);
  writer.string(clause.type_ref);
  put_key<"allowed">(writer);
  writer.string(clause.allowed);
  writer.end_object();
}

void write_rule_json(JsonWriter& writer, const Rule& rule) {
  writer.begin_object();
  put_key<"inputs">(writer);
  write_text_list(writer, rule.inputs);
  put_key<"outputs">(writer);
  write_text_list(writer, rule.outputs);
  put_key<"annotation">(writer);
  writer.string(rule.annotation);
  writer.end_object();
}

void write_column_json(JsonWriter& writer, const Column& column) {
  writer.begin_object();
  put_key<"name">(writer);
  writer.string(column.name);
  put_key<"data_type">(writer);
  writer.string(column.data_type);
  put_key<"primary_key">(writer);
  // The three flags are written even when false, although the reader takes them as optional.
  writer.boolean(column.primary_key);
  put_key<"not_null">(writer);
  writer.boolean(column.not_null);
  put_key<"unique">(writer);
  writer.boolean(column.unique);
  // Without a reference the key is left out instead of written as null. read_column takes both
  // forms, and an absent key leaves the default that its reset put there.
  if (column.references) put_id_field<"references">(writer, *column.references);
  writer.end_object();
}

void write_cardinality_json(JsonWriter& writer, const Cardinality& cardinality) {
  writer.begin_object();
  put_key<"source">(writer);
  write_multiplicity(writer, cardinality.source);
  put_key<"target">(writer);
  write_multiplicity(writer, cardinality.target);
  writer.end_object();
}

Status read_decision_table(const JsonValue& value, DecisionTable& out) {
  // The number is the least count of values in the positional form. Aggregation may be missing
  // from an object, but in an array it stands second, before three required values, so all five
  // must be given.
  static constexpr JsonRecord kRecord{"struct DecisionTable", 5};
  // Clearing first gives a member missing from the text its default, not what the caller's object
  // held before. It also means that a failed read does not preserve the old value.
  out = DecisionTable{};
  return read_record(value, kRecord,
                     {
                         required_field<read_hit_policy>("hit_policy", out.hit_policy),
                         optional_field<read_aggregation>("aggregation", out.aggregation),
                         required_field<read_json_array<read_clause>>("inputs", out.inputs),
                         required_field<read_json_array<read_clause>>("outputs", out.outputs),
                         required_field<read_json_array<read_rule>>("rules", out.rules),
                     });
}

Status read_clause(const JsonValue& value, Clause& out) {
  // One value is enough in the positional form, because both optional texts come after the label.
  static constexpr JsonRecord kRecord{"struct Clause", 1};
  out = Clause{};
  return read_record(value, kRecord,
                     {
                         required_field<read_json_text>("label", out.label),
                         optional_field<read_json_text>("type_ref", out.type_ref),
                         optional_field<read_json_text>("allowed", out.allowed),
                     });
}

Status read_rule(const JsonValue& value, Rule& out) {
  // An array of two values holds the input and output cells; the annotation comes last and then
  // keeps its default.
  static constexpr JsonRecord kRecord{"struct Rule", 2};
  out = Rule{};
  return read_record(value, kRecord,
                     {
                         required_field<read_json_array<read_json_text>>("inputs", out.inputs),
                         required_field<read_json_array<read_json_text>>("outputs", out.outputs),
                         optional_field<read_json_text>("annotation", out.annotation),
                     });
}

Status read_column(const JsonValue& value, Column& out) {
  // Array values are matched by place, so a later one needs those before it: three values reach
  // primary_key, and unique takes five.
  static constexpr JsonRecord kRecord{"struct Column", 2};
  out = Column{};
  return read_record(value, kRecord,
                     {
                         required_field<read_json_text>("name", out.name),
                         required_field<read_json_text>("data_type", out.data_type),
                         optional_field<read_json_bool>("primary_key", out.primary_key),
                         optional_field<read_json_bool>("not_null", out.not_null),
                         optional_field<read_json_bool>("unique", out.unique),
                         optional_field<read_json_nullable<read_model_id>>("references", out.references),
                     });
}

Status read_cardinality(const JsonValue& value, Cardinality& out) {
  static constexpr JsonRecord kRecord{"struct Cardinality", 2};
  out = Cardinality{};
  return read_record(value, kRecord,
                     {
                         required_field<read_multiplicity>("source", out.source),
                         required_field<read_multiplicity>("target", out.target),
                     });
}

}  // namespace korvane
