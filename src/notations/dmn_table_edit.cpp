/*
 * Builds and edits decision tables while keeping the cells of each rule in step with the input and
 * output columns. Cells belong to columns by position alone, so adding or deleting a column also
 * touches the rules. Rules with a different number of cells can be detected and padded, either in
 * place or in a copy. The edits gathered while the grid is drawn are applied together afterwards,
 * and the remaining functions supply display texts and suggested columns.
 */
#include "notations/dmn_table_edit.hpp"

#include <algorithm>
#include <utility>

#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr std::string_view kAnyValue = "-";

// Inputs and outputs are compared separately, so a missing input cell is not hidden by a surplus
// output cell.
bool rule_is_ragged(const DecisionTable& table, const Rule& rule) {
  return rule.inputs.size() != table.inputs.size() || rule.outputs.size() != table.outputs.size();
}

// Only surrounding white space is ignored; a difference in letter case makes two names distinct.
bool matches_a_label(const DecisionTable& table, std::string_view name) {
  const std::string_view wanted = trim(name);
  return std::any_of(table.inputs.begin(), table.inputs.end(),
                     [&](const Clause& clause) { return trim(clause.label) == wanted; });
}

}  // namespace

// The rule comes last because add_rule takes its cell counts from the clauses present at that
// moment. Two input names give one rule with the input cells "-" and "-" and one empty output
// cell.
DecisionTable new_decision_table(std::string_view decision_name, std::span<const std::string> input_names) {
  DecisionTable table;
  table.hit_policy = HitPolicy::Unique;
  table.aggregation = Aggregation::List;
  table.outputs.push_back(Clause{std::string(decision_name), {}, {}});
  if (input_names.empty()) {
    add_input_clause(table, "Invoer");
  } else {
    for (const std::string& name : input_names) add_input_clause(table, name);
  }
  add_rule(table);
  return table;
}

// The new cell goes to the end of each rule's own list, so it lines up with the new column only if
// the rule had one cell per column before. With three columns and a rule of two cells, it would
// land under the third column instead of the new fourth; pad such rules first.
void add_input_clause(DecisionTable& table, std::string label) {
  table.inputs.push_back(Clause{std::move(label), {}, {}});
  for (Rule& rule : table.rules) rule.inputs.emplace_back(kAnyValue);
}

void add_output_clause(DecisionTable& table) {
  table.outputs.push_back(Clause{"Uitvoer", {}, {}});
  for (Rule& rule : table.rules) rule.outputs.emplace_back();
}

void add_rule(DecisionTable& table) {
  Rule rule;
  rule.inputs.assign(table.inputs.size(), std::string(kAnyValue));
  rule.outputs.assign(table.outputs.size(), std::string());
  table.rules.push_back(std::move(rule));
}

void pad_rule(const DecisionTable& table, Rule& rule) {
  rule.inputs.resize(table.inputs.size(), std::string(kAnyValue));
  rule.outputs.resize(table.outputs.size());
}

bool has_ragged_rules(const DecisionTable& table) {
  return std::any_of(table.rules.begin(), table.rules.end(),
                     [&](const Rule& rule) { return rule_is_ragged(table, rule); });
}

std::optional<DecisionTable> padded_decision_table(const DecisionTable& table) {
  if (!has_ragged_rules(table)) return std::nullopt;
  DecisionTable padded = table;
  // Passing the table and one of its own rules together is fine, because pad_rule reads only the
  // clause counts and resizes only the cells.
  for (Rule& rule : padded.rules) pad_rule(padded, rule);
  return padded;
}

std::string_view hit_policy_code(HitPolicy policy) {
  switch (policy) {
    case HitPolicy::Unique: return "U";
    case HitPolicy::Any: return "A";
    case HitPolicy::Priority: return "P";
    case HitPolicy::First: return "F";
    case HitPolicy::Collect: return "C";
    case HitPolicy::RuleOrder: return "R";
    case HitPolicy::OutputOrder: return "O";
  }
  return "U";
}

std::string_view hit_policy_choice(HitPolicy policy) {
  switch (policy) {
    case HitPolicy::Unique: return "Unique: hoogstens één regel past";
    case HitPolicy::Any: return "Any: passende regels geven dezelfde uitkomst";
    case HitPolicy::Priority: return "Priority: de uitkomst met de hoogste prioriteit";
    case HitPolicy::First: return "First: de eerste passende regel";
    case HitPolicy::Collect: return "Collect: alle passende regels";
    case HitPolicy::RuleOrder: return "Rule order: alle, in volgorde van de regels";
    case HitPolicy::OutputOrder: return "Output order: alle, op prioriteit";
  }
  return {};
}

std::string_view aggregation_choice(Aggregation aggregation) {
  switch (aggregation) {
    case Aggregation::List: return "lijst";
    case Aggregation::Sum: return "+ (som)";
    case Aggregation::Min: return "< (minimum)";
    case Aggregation::Max: return "> (maximum)";
    case Aggregation::Count: return "# (aantal)";
  }
  return {};
}

// Uses the same label test as add_suggested_inputs, so it is true exactly when that call would add
// at least one column.
bool can_add_suggested_inputs(const DecisionTable& table, std::span<const std::string> names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return !matches_a_label(table, name); });
}

std::size_t add_suggested_inputs(DecisionTable& table, std::span<const std::string> names) {
  std::size_t added = 0;
  for (const std::string& name : names) {
    // The test runs against the growing table, so a name repeated in the list is added once: "A"
    // followed by " A " gives one column, labelled "A".
    if (matches_a_label(table, name)) continue;
    add_input_clause(table, name);
    ++added;
  }
  return added;
}

// The indices are not adjusted for earlier steps, so a swap refers to the rules as they are after
// a deletion. With three rules, deleting rule 0 and swapping 1 and 2 leaves two rules; index 2 is
// then out of range and the swap is skipped.
bool apply_pending_table_edits(DecisionTable& table, const PendingTableEdits& edits) {
  bool changed = false;
  if (edits.delete_input && *edits.delete_input < table.inputs.size()) {
    const std::size_t at = *edits.delete_input;
    table.inputs.erase(table.inputs.begin() + static_cast<std::ptrdiff_t>(at));
    for (Rule& rule : table.rules) {
      // A rule with too few cells may have none at this index and is then left alone.
      if (at < rule.inputs.size()) rule.inputs.erase(rule.inputs.begin() + static_cast<std::ptrdiff_t>(at));
    }
    changed = true;
  }
  // The last output column cannot be deleted, so this step never leaves a table without outputs.
  if (edits.delete_output && *edits.delete_output < table.outputs.size() && table.outputs.size() >= 2) {
    const std::size_t at = *edits.delete_output;
    table.outputs.erase(table.outputs.begin() + static_cast<std::ptrdiff_t>(at));
    for (Rule& rule : table.rules) {
      if (at < rule.outputs.size()) rule.outputs.erase(rule.outputs.begin() + static_cast<std::ptrdiff_t>(at));
    }
    changed = true;
  }
  if (edits.delete_rule && *edits.delete_rule < table.rules.size()) {
    table.rules.erase(table.rules.begin() + static_cast<std::ptrdiff_t>(*edits.delete_rule));
    changed = true;
  }
  if (edits.swap_rules) {
    const auto [a, b] = *edits.swap_rules;
    // Swapping a rule with itself is skipped, so that it is not reported as a change.
    if (a < table.rules.size() && b < table.rules.size() && a != b) {
      std::swap(table.rules[a], table.rules[b]);
      changed = true;
    }
  }
  return changed;
}

void fit_try_out_inputs(std::vector<std::string>& inputs, std::size_t input_clauses) {
  // After the first of three columns is deleted, the first two texts remain and the third is
  // dropped, whichever column was removed.
  inputs.resize(input_clauses);
}

}  // namespace korvane
