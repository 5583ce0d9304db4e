#pragma once
// The checks of a decision table and its try-out: which rules match given input values, and
// what the table yields under its hit policy, with the texts the decision-table window shows.
// Both only read the table. A window that runs them every frame passes one UnaryTestCache
// (begin_frame once per frame), so each distinct cell text is parsed once.
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "notations/dmn_unary_tests.hpp"
#include "text/result.hpp"

namespace korvane {

// The problems of the table, in order: every input cell that does not parse, as
// "Regel {}, {}: {}" (rule number, the column's label or "?", the error), then under Unique
// every pair of rules with identical input cells, as "Regel {} en {} hebben dezelfde invoer;
// bij Unique mag maar één regel passen".
std::vector<std::string> decision_table_checks(const DecisionTable& table, UnaryTestCache& cache);
std::vector<std::string> decision_table_checks(const DecisionTable& table);

// What a try-out found: every matching rule in rule order, and the output texts to show.
struct TryOutOutcome {
  std::vector<std::size_t> matching;
  std::vector<std::string> outputs;

  friend bool operator==(const TryOutOutcome&, const TryOutOutcome&) = default;
};

// The table evaluated for the try-out texts (one per input clause, read with
// parse_feel_value; a missing one is null), or the first error reached: "Regel {}: {}", a
// Unique or Any conflict, or "\"{}\" is geen getal" from an aggregation. Output cells a rule
// lacks count as empty.
Result<TryOutOutcome> evaluate_decision_table(const DecisionTable& table, std::span<const std::string> inputs,
                                              UnaryTestCache& cache);
Result<TryOutOutcome> evaluate_decision_table(const DecisionTable& table, std::span<const std::string> inputs);

// The allowed values of the first output clause, split and unquoted; the first is the highest
// priority. Empty without output clauses. The views point into the table.
std::vector<std::string_view> output_allowed_values(const DecisionTable& table);

inline constexpr std::size_t kUnknownOutputPriority = std::numeric_limits<std::size_t>::max();
// The position of the rule's first output (unquoted) among the allowed values; rules without
// outputs or with a value not among them get kUnknownOutputPriority.
std::size_t output_priority(const DecisionTable& table, std::span<const std::string_view> allowed, std::size_t rule);
// The rule indexes stably sorted by output priority.
std::vector<std::size_t> order_by_output_priority(const DecisionTable& table, std::vector<std::size_t> rules);

// One line of the try-out's outcome as the window shows it.
struct TryOutLine {
  std::string text;
  bool error = false;  // drawn in the error colour

  friend bool operator==(const TryOutLine&, const TryOutLine&) = default;
};
// The error alone; or "Geen regel past."; or "Regel {} past." followed by "{}: {}" per output
// (the output clauses' labels when there are as many outputs as output clauses, otherwise one
// line "Uitkomst: {}" with the first output).
std::vector<TryOutLine> try_out_lines(const DecisionTable& table, const Result<TryOutOutcome>& outcome);

}  // namespace korvane
