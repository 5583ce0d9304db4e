#pragma once
// Creating and editing decision tables: new tables, columns and rules, the texts of the hit
// policies and aggregations, the input columns suggested by the requirements diagram, and the
// edits the decision-table window gathers while it draws and carries out afterwards.
//
// Rules loaded from a file may have fewer or more cells than the table has columns. Looking
// at such a table changes nothing: the window shows and evaluates a padded copy
// (padded_decision_table) and writes it back only when the user edits the table.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/records.hpp"

namespace korvane {

// ---- New tables, columns and rules ----

// Hit policy Unique, aggregation List, one output clause labelled with the decision's name,
// one input clause per name in order ("Invoer" when there is none), and one rule.
DecisionTable new_decision_table(std::string_view decision_name, std::span<const std::string> input_names);

// Appends an input clause with the label (empty type and allowed values) and a "-" cell to
// every rule.
void add_input_clause(DecisionTable& table, std::string label);
// Appends an output clause "Uitvoer" and an empty cell to every rule.
void add_output_clause(DecisionTable& table);
// Appends a rule with "-" per input clause, an empty text per output clause and an empty
// annotation.
void add_rule(DecisionTable& table);

// ---- Rules with too few or too many cells ----

// The rule's cells brought to the clause counts: missing input cells "-", missing output
// cells empty, surplus cells dropped from the end.
void pad_rule(const DecisionTable& table, Rule& rule);
// Some rule has not as many cells as the table has clauses.
bool has_ragged_rules(const DecisionTable& table);
// A copy with every rule padded, or none when no rule needs it.
std::optional<DecisionTable> padded_decision_table(const DecisionTable& table);

// ---- Texts ----

// The one-letter code of the policy: U, A, P, F, C, R, O.
std::string_view hit_policy_code(HitPolicy policy);
// The entry of the policy list, e.g. "Unique: hoogstens één regel past".
std::string_view hit_policy_choice(HitPolicy policy);
// "lijst", "+ (som)", "< (minimum)", "> (maximum)", "# (aantal)".
std::string_view aggregation_choice(Aggregation aggregation);

// The help line under the grid.
inline constexpr std::string_view kDecisionCellHelp =
    "Invoercellen zijn FEEL unary tests: - (alles), \"tekst\", 18, <18, >=65, [18..65], ]0..10[, \"a\",\"b\" of "
    "not(...)";
inline constexpr std::string_view kInputsFromDrdHint =
    "Een kolom voor elke input data en decision die via een information requirement binnenkomt";

// ---- Input columns from the requirements diagram ----

// Some suggested name differs, both trimmed, from every input clause's label.
bool can_add_suggested_inputs(const DecisionTable& table, std::span<const std::string> names);
// Adds an input clause for each suggested name, in order and as suggested, that does not
// match (trimmed) a label, counting the clauses added before it. The number added.
std::size_t add_suggested_inputs(DecisionTable& table, std::span<const std::string> names);

// ---- Edits gathered while the grid is drawn ----

struct PendingTableEdits {
  std::optional<std::size_t> delete_input;
  std::optional<std::size_t> delete_output;
  std::optional<std::size_t> delete_rule;
  std::optional<std::pair<std::size_t, std::size_t>> swap_rules;

  bool any() const { return delete_input || delete_output || delete_rule || swap_rules; }
  friend bool operator==(const PendingTableEdits&, const PendingTableEdits&) = default;
};

// Carries the edits out in this order: the input column (with the cell at that index of every
// rule that has one), the output column (only while there are two or more), the rule, the
// swap. Every index is checked against the lists as they are at that step; an edit outside
// them is skipped. Whether anything changed.
bool apply_pending_table_edits(DecisionTable& table, const PendingTableEdits& edits);

// ---- The try-out ----

// The try-out texts brought to the number of input clauses (new ones empty, surplus dropped
// from the end): the texts belong to positions, not to columns.
void fit_try_out_inputs(std::vector<std::string>& inputs, std::size_t input_clauses);

}  // namespace korvane
