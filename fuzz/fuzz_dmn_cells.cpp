// The decision-table cell language on arbitrary bytes (cells come from model files): parsing a
// cell, reading a value and matching must neither crash nor hang, a cell parses the same twice,
// and a whole table made of the pieces checks and evaluates without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "notations/dmn_decision_table.hpp"
#include "notations/dmn_unary_tests.hpp"

namespace korvane {
namespace {

void run(std::string_view data) {
  // Pieces separated by a NUL byte: cells, then try-out inputs at the odd positions.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || data[i] == '\0') {
      pieces.emplace_back(data.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Result<UnaryTests> parsed = parse_unary_tests(pieces[i]);
    const Result<UnaryTests> again = parse_unary_tests(pieces[i]);
    // Same outcome (test values are not compared: a NaN equals no value, not even itself).
    if (parsed.ok() != again.ok()) __builtin_trap();
    if (!parsed.ok() && parsed.error() != again.error()) __builtin_trap();
    if (parsed.ok() && (parsed->tests.size() != again->tests.size() || parsed->negated != again->negated)) {
      __builtin_trap();
    }
    const FeelValue value = parse_feel_value(pieces[(i + 1) % pieces.size()]);
    if (parsed.ok()) (void)unary_tests_match(*parsed, value);
    (void)split_value_list(pieces[i]);
  }
  DecisionTable table;
  table.hit_policy = static_cast<HitPolicy>(data.empty() ? 0 : static_cast<unsigned char>(data[0]) % kHitPolicyCount);
  table.aggregation = static_cast<Aggregation>(data.size() % kAggregationCount);
  table.inputs.resize(2);
  table.outputs.resize(2);
  table.outputs[0].allowed = pieces.front();
  for (std::size_t i = 0; i + 2 < pieces.size(); i += 3) {
    table.rules.push_back(Rule{{pieces[i], pieces[i + 1]}, {pieces[i + 2]}, ""});
  }
  UnaryTestCache cache;
  (void)decision_table_checks(table, cache);
  const Result<TryOutOutcome> outcome = evaluate_decision_table(table, pieces, cache);
  (void)try_out_lines(table, outcome);
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
