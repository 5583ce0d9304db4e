#pragma once
// JSON forms of the structured data that DMN and ERD keep inside model records: decision tables
// with their clauses and rules, table columns, relationship cardinalities, and the four
// enumerations of these notations. The same forms serve the line file and the whole-document
// text; none of these records carries a "type" member.
//
//   {"hit_policy":"Unique","aggregation":"List","inputs":[{"label":"Leeftijd","type_ref":"number",
//    "allowed":""}],"outputs":[...],"rules":[{"inputs":["< 18"],"outputs":["\"nee\""],"annotation":""}]}
//   {"name":"id","data_type":"INTEGER","primary_key":true,"not_null":true,"unique":false}
//   {"source":"ExactlyOne","target":"ZeroOrMany"}
//
// The readers take the object form in any member order, or the positional array form (Clause 1
// to 3 values, Rule 2 or 3, Column 2 to 6, Cardinality 2, DecisionTable 5). They check forms
// only: a rule's cells are not compared with the clauses, a column's reference is not looked up.
#include "model/records.hpp"
#include "persist/enum_text.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "text/result.hpp"

namespace korvane {

void write_decision_table_json(JsonWriter& writer, const DecisionTable& table);
void write_clause_json(JsonWriter& writer, const Clause& clause);
void write_rule_json(JsonWriter& writer, const Rule& rule);
// "references" only when the column refers to a table, as its last member.
void write_column_json(JsonWriter& writer, const Column& column);
void write_cardinality_json(JsonWriter& writer, const Cardinality& cardinality);

inline void write_hit_policy(JsonWriter& writer, HitPolicy value) { write_enum_json(writer, value); }
inline void write_aggregation(JsonWriter& writer, Aggregation value) { write_enum_json(writer, value); }
inline void write_dmn_shape(JsonWriter& writer, DmnShape value) { write_enum_json(writer, value); }
inline void write_multiplicity(JsonWriter& writer, Multiplicity value) { write_enum_json(writer, value); }

Status read_decision_table(const JsonValue& value, DecisionTable& out);
Status read_clause(const JsonValue& value, Clause& out);
Status read_rule(const JsonValue& value, Rule& out);
Status read_column(const JsonValue& value, Column& out);
Status read_cardinality(const JsonValue& value, Cardinality& out);

inline Status read_hit_policy(const JsonValue& value, HitPolicy& out) { return read_enum_json(value, out); }
inline Status read_aggregation(const JsonValue& value, Aggregation& out) { return read_enum_json(value, out); }
inline Status read_dmn_shape(const JsonValue& value, DmnShape& out) { return read_enum_json(value, out); }
inline Status read_multiplicity(const JsonValue& value, Multiplicity& out) { return read_enum_json(value, out); }

}  // namespace korvane
