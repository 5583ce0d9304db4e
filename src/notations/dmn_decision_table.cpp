/*
 * Checks a decision table for problems and evaluates it for a set of try-out inputs. Both read the
 * rules' input cells through a UnaryTestCache; the overloads without one make a cache that lasts
 * for that single call. Evaluation runs in three steps: collect the matching rules, narrow them by
 * hit policy, then render the outputs as one aggregate, one rule's cells or a bracketed list per
 * output clause. The first error ends the evaluation and travels in the Result, which
 * try_out_lines turns into display text together with the successful outcomes.
 */
#include "notations/dmn_decision_table.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "text/unicode.hpp"

namespace korvane {
namespace {

std::string number_text(std::size_t n) { return std::to_string(n); }

// Equal input cells give equal hashes, but different cells may collide, so a caller must still
// compare the cells themselves. The mixing depends on cell order, and the seed is the number of
// cells.
std::size_t input_cells_hash(const Rule& rule) {
  std::size_t h = rule.inputs.size();
  for (const std::string& cell : rule.inputs) {
    h ^= std::hash<std::string_view>{}(cell) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  return h;
}

// The rule's output cell at that position; a cell the rule lacks is empty.
std::string_view output_cell(const Rule& rule, std::size_t position) {
  return position < rule.outputs.size() ? std::string_view(rule.outputs[position]) : std::string_view();
}

// The rule's output cells brought to the number of output clauses where it has fewer.
std::size_t padded_output_count(const DecisionTable& table, const Rule& rule) {
  return std::max(rule.outputs.size(), table.outputs.size());
}

// Missing cells count as empty: with two output clauses, a rule holding only "x" equals one
// holding "x" and an empty cell. The texts are compared unquoted by nobody, so a quoted and an
// unquoted spelling of one value differ.
bool same_raw_outputs(const DecisionTable& table, const Rule& a, const Rule& b) {
  const std::size_t n = padded_output_count(table, a);
  if (n != padded_output_count(table, b)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (output_cell(a, i) != output_cell(b, i)) return false;
  }
  return true;
}

std::vector<std::string> rule_outputs(const DecisionTable& table, const Rule& rule) {
  const std::size_t n = padded_output_count(table, rule);
  std::vector<std::string> outputs;
  outputs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) outputs.emplace_back(unquote_value(output_cell(rule, i)));
  return outputs;
}

// Sum, Min or Max over the first outputs of the chosen rules.
Result<std::string> aggregate_numbers(const DecisionTable& table, std::span<const std::size_t> chosen) {
  // Negative zero is the neutral start for addition: a lone -0 keeps its sign, which a start at +0
  // would lose.
  double sum = -0.0;
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  bool any = false;
  for (const std::size_t r : chosen) {
    const Rule& rule = table.rules[r];
    // A rule without output cells is skipped rather than refused, and does not count towards
    // `any`.
    if (rule.outputs.empty()) continue;
    const std::string_view output = unquote_value(rule.outputs.front());
    const std::optional<double> number = read_number_with_comma(output);
    if (!number) return Error{"\"" + std::string(output) + "\" is geen getal"};
    any = true;
    sum += *number;
    // A NaN carries through into the sum, but is kept out of the minimum and maximum.
    if (!std::isnan(*number)) {
      min = std::min(min, *number);
      max = std::max(max, *number);
    }
  }
  // Reached when no rule was chosen or none of them has an output cell; it also keeps the starting
  // infinities from being shown as a result.
  if (!any) return std::string("null");
  switch (table.aggregation) {
    case Aggregation::Sum: return format_number_output(sum);
    case Aggregation::Min: return format_number_output(min);
    case Aggregation::Max: return format_number_output(max);
    // The caller deals with Count and List itself, so neither normally arrives here.
    default: return std::string("null");
  }
}

}  // namespace

std::vector<std::string> decision_table_checks(const DecisionTable& table, UnaryTestCache& cache) {
  std::vector<std::string> messages;
  for (std::size_t r = 0; r < table.rules.size(); ++r) {
    const Rule& rule = table.rules[r];
    for (std::size_t i = 0; i < rule.inputs.size(); ++i) {
      const Result<UnaryTests>& parsed = cache.parse(rule.inputs[i]);
      if (parsed) continue;
      // A rule may hold more input cells than the table has input clauses; such a cell has no
      // label to show.
      const std::string_view label = i < table.inputs.size() ? std::string_view(table.inputs[i].label) : "?";
      messages.push_back("Regel " + number_text(r + 1) + ", " + std::string(label) + ": " + parsed.error());
    }
  }
  if (table.hit_policy != HitPolicy::Unique) return messages;
  // Rules grouped by a hash of their input cells, so that only rules of one group are compared.
  std::unordered_map<std::size_t, std::vector<std::size_t>> groups;
  // Kept per rule so that the second pass finds each group without hashing the cells again.
  std::vector<std::size_t> hashes(table.rules.size());
  for (std::size_t r = 0; r < table.rules.size(); ++r) {
    hashes[r] = input_cells_hash(table.rules[r]);
    groups[hashes[r]].push_back(r);
  }
  for (std::size_t a = 0; a < table.rules.size(); ++a) {
    // Positions within a group ascend, so three identical rules are reported as 1 and 2, 1 and 3,
    // 2 and 3. Skipping b <= a leaves out the rule itself and pairs already reported.
    for (const std::size_t b : groups[hashes[a]]) {
      // This compares the cell texts, which also sorts out hash collisions; cells that mean the
      // same but are written differently are not reported.
      if (b <= a || table.rules[a].inputs != table.rules[b].inputs) continue;
      messages.push_back("Regel " + number_text(a + 1) + " en " + number_text(b + 1) +
                         " hebben dezelfde invoer; bij Unique mag maar één regel passen");
    }
  }
  return messages;
}

std::vector<std::string> decision_table_checks(const DecisionTable& table) {
  UnaryTestCache cache;
  return decision_table_checks(table, cache);
}

std::vector<std::string_view> output_allowed_values(const DecisionTable& table) {
  std::vector<std::string_view> values;
  if (table.outputs.empty()) return values;
  for (const std::string_view piece : split_value_list(table.outputs.front().allowed)) {
    values.push_back(unquote_value(piece));
  }
  return values;
}

// A lower number is a higher priority, and the unknown value is the largest possible, so those
// rules sort last. With allowed values A, B, C, a first output of B gives 1. A value listed twice
// counts at its first position.
std::size_t output_priority(const DecisionTable& table, std::span<const std::string_view> allowed, std::size_t rule) {
  if (rule >= table.rules.size() || table.rules[rule].outputs.empty()) return kUnknownOutputPriority;
  const std::string_view value = unquote_value(table.rules[rule].outputs.front());
  const auto found = std::find(allowed.begin(), allowed.end(), value);
  return found == allowed.end() ? kUnknownOutputPriority : static_cast<std::size_t>(found - allowed.begin());
}

std::vector<std::size_t> order_by_output_priority(const DecisionTable& table, std::vector<std::size_t> rules) {
  if (rules.size() < 2) return rules;
  const std::vector<std::string_view> allowed = output_allowed_values(table);
  std::vector<std::pair<std::size_t, std::size_t>> keyed;
  keyed.reserve(rules.size());
  // Each priority is worked out once, before sorting, instead of at every comparison. Rules 0, 1,
  // 2 with priorities 2, 0, 2 come out as 1, 0, 2: the stable sort leaves ties in the order they
  // came in.
  for (const std::size_t r : rules) keyed.emplace_back(output_priority(table, allowed, r), r);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) rules[i] = keyed[i].second;
  return rules;
}

Result<TryOutOutcome> evaluate_decision_table(const DecisionTable& table, std::span<const std::string> inputs,
                                              UnaryTestCache& cache) {
  std::vector<FeelValue> values;
  values.reserve(inputs.size());
  // The inputs are parsed once up front, since every rule is tested against the same values.
  for (const std::string& input : inputs) values.push_back(parse_feel_value(input));
  const FeelValue missing;

  TryOutOutcome outcome;
  for (std::size_t r = 0; r < table.rules.size(); ++r) {
    const Rule& rule = table.rules[r];
    bool matches = true;
    // Stops at the first cell that does not match, so a faulty cell further on in that rule raises
    // no error here, whereas decision_table_checks reports it. A rule without input cells matches
    // any input.
    for (std::size_t i = 0; i < rule.inputs.size() && matches; ++i) {
      const Result<UnaryTests>& parsed = cache.parse(rule.inputs[i]);
      if (!parsed) return Error{"Regel " + number_text(r + 1) + ": " + parsed.error()};
      matches = unary_tests_match(*parsed, i < values.size() ? values[i] : missing);
    }
    if (matches) outcome.matching.push_back(r);
  }

  // The outcome keeps all matching rules; only `chosen` is narrowed by the hit policy.
  const std::vector<std::size_t>& matching = outcome.matching;
  std::vector<std::size_t> chosen;
  switch (table.hit_policy) {
    case HitPolicy::Unique:
      if (matching.size() > 1) {
        return Error{"Unique, maar er passen " + number_text(matching.size()) + " regels: " + join_rule_numbers(matching)};
      }
      if (!matching.empty()) chosen.push_back(matching.front());
      break;
    case HitPolicy::Any:
      // Comparing neighbours is enough, because equality of outputs carries over from one pair to
      // the next.
      for (std::size_t k = 1; k < matching.size(); ++k) {
        if (!same_raw_outputs(table, table.rules[matching[k - 1]], table.rules[matching[k]])) {
          return Error{"Any, maar de passende regels " + join_rule_numbers(matching) + " geven verschillende uitkomsten"};
        }
      }
      if (!matching.empty()) chosen.push_back(matching.front());
      break;
    case HitPolicy::Priority:
      if (!matching.empty()) chosen.push_back(order_by_output_priority(table, matching).front());
      break;
    case HitPolicy::First:
      // Matches were collected in rule order, so the front is the lowest-numbered one.
      if (!matching.empty()) chosen.push_back(matching.front());
      break;
    case HitPolicy::OutputOrder:
      chosen = order_by_output_priority(table, matching);
      break;
    case HitPolicy::Collect:
    case HitPolicy::RuleOrder:
      chosen = matching;
      break;
  }

  // The aggregation counts under Collect only; Collect with List goes on to the general rendering
  // below, just like RuleOrder.
  if (table.hit_policy == HitPolicy::Collect && table.aggregation != Aggregation::List) {
    if (table.aggregation == Aggregation::Count) {
      // Counts the matching rules, whether or not their outputs repeat; no match gives a count of
      // zero.
      outcome.outputs.push_back(format_number_output(static_cast<double>(chosen.size())));
    } else {
      Result<std::string> value = aggregate_numbers(table, chosen);
      if (!value) return Error{value.error()};
      outcome.outputs.push_back(std::move(value).value());
    }
    return outcome;
  }
  // A single chosen rule is shown without brackets, also under policies that can yield several.
  if (chosen.size() == 1) {
    outcome.outputs = rule_outputs(table, table.rules[chosen.front()]);
  } else if (chosen.size() > 1) {
    // Rules with outputs (A, 1) and (B, 2) give two texts, "[A, B]" and "[1, 2]". With no rule
    // chosen, the outputs stay empty.
    for (std::size_t position = 0; position < table.outputs.size(); ++position) {
      std::string list = "[";
      for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (k > 0) list += ", ";
        list += unquote_value(output_cell(table.rules[chosen[k]], position));
      }
      list += "]";
      outcome.outputs.push_back(std::move(list));
    }
  }
  return outcome;
}

Result<TryOutOutcome> evaluate_decision_table(const DecisionTable& table, std::span<const std::string> inputs) {
  UnaryTestCache cache;
  return evaluate_decision_table(table, inputs, cache);
}

std::vector<TryOutLine> try_out_lines(const DecisionTable& table, const Result<TryOutOutcome>& outcome) {
  if (!outcome) return {TryOutLine{outcome.error(), true}};
  if (outcome->matching.empty()) return {TryOutLine{"Geen regel past.", false}};
  std::vector<TryOutLine> lines;
  lines.push_back(TryOutLine{"Regel " + join_rule_numbers(outcome->matching) + " past.", false});
  const std::vector<std::string>& outputs = outcome->outputs;
  // An aggregate is one text, so it gets the clause's label in a table with one output clause and
  // the general "Uitkomst" in a table with two.
  if (outputs.size() == table.outputs.size()) {
    for (std::size_t i = 0; i < outputs.size(); ++i) lines.push_back(TryOutLine{table.outputs[i].label + ": " + outputs[i], false});
  } else if (!outputs.empty()) {
    lines.push_back(TryOutLine{"Uitkomst: " + outputs.front(), false});
  }
  return lines;
}

}  // namespace korvane
