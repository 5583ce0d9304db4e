// The checks plus one try-out of a decision table of 200 rules with 8 inputs and 3 outputs,
// as the decision-table window runs them every frame: with the window's cell cache kept
// between frames, and with a fresh cache (the first frame, every cell parsed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "decision_tables.hpp"
#include "model/records.hpp"
#include "notations/dmn_decision_table.hpp"
#include "notations/dmn_unary_tests.hpp"

namespace korvane {
namespace {

// Rule 43 (index 42) is the one rule that matches; the rules of its customer group are read
// up to their fifth cell, the others up to their third.
const std::vector<std::string> kInputs = {"17", "35", "\"klant0\"", "70", "\"vrij\"", "ja", "", "2,5"};

void BM_DecisionTableCheck(benchmark::State& state) {
  const DecisionTable table = bench::make_decision_table();
  UnaryTestCache cache;  // kept by the window between frames
  std::size_t messages = 0;
  std::size_t matching = 0;
  for (auto _ : state) {
    cache.begin_frame();
    const std::vector<std::string> checks = decision_table_checks(table, cache);
    const Result<TryOutOutcome> outcome = evaluate_decision_table(table, kInputs, cache);
    messages = checks.size();
    matching = outcome ? outcome->matching.size() : 0;
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["matching"] = static_cast<double>(matching);
  state.counters["cells"] = static_cast<double>(cache.size());
}
BENCHMARK(BM_DecisionTableCheck)->Unit(benchmark::kMicrosecond);

void BM_DecisionTableCheckColdCache(benchmark::State& state) {
  const DecisionTable table = bench::make_decision_table();
  for (auto _ : state) {
    UnaryTestCache cache;
    const std::vector<std::string> checks = decision_table_checks(table, cache);
    const Result<TryOutOutcome> outcome = evaluate_decision_table(table, kInputs, cache);
    benchmark::DoNotOptimize(checks);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DecisionTableCheckColdCache)->Unit(benchmark::kMicrosecond);

// One long cell full of brackets, as a pasted text may be: splitting it reads each character a
// bounded number of times, whatever the brackets.
void BM_LongBracketedCell(benchmark::State& state) {
  std::string cell = "x";
  for (int i = 0; i < 20000; ++i) cell += i % 2 == 0 ? "] [" : " (a[ ";
  for (auto _ : state) {
    const Result<UnaryTests> parsed = parse_unary_tests(cell);
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["bytes"] = static_cast<double>(cell.size());
}
BENCHMARK(BM_LongBracketedCell)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
