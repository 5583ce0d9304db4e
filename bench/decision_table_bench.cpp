// The checks plus one try-out of a decision table of 200 rules with 8 inputs and 3 outputs,
// as the decision-table window runs them every frame: with the window's cell cache kept
// between frames, and with a fresh cache (the first frame, every cell parsed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/records.hpp"
#include "notations/dmn_decision_table.hpp"

namespace korvane {
namespace {

DecisionTable make_table() {
  DecisionTable table;
  table.hit_policy = HitPolicy::Unique;
  for (int i = 0; i < 8; ++i) table.inputs.push_back(Clause{"Invoer " + std::to_string(i + 1), "", ""});
  table.outputs.push_back(Clause{"Risico", "", "hoog, midden, laag"});
  table.outputs.push_back(Clause{"Korting", "", ""});
  table.outputs.push_back(Clause{"Reden", "", ""});
  for (int r = 0; r < 200; ++r) {
    Rule rule;
    const std::string n = std::to_string(r);
    rule.inputs = {
        r % 4 == 0 ? "-" : "<" + std::to_string(18 + r % 50),
        "[" + std::to_string(r % 30) + ".." + std::to_string(r % 30 + 40) + "]",
        "\"klant" + std::to_string(r % 7) + "\", \"partner\"",
        r % 3 == 0 ? ">= 65" : "]0.." + std::to_string(100 + r) + "[",
        r == 42 ? "not(\"geblokkeerd\", \"" + n + "\")" : "\"v" + n + "\"",
        r % 5 == 0 ? "ja" : "-",
        r % 2 == 0 ? "-" : std::to_string(r % 10),
        "[1,5.." + std::to_string(r + 2) + ",5]",
    };
    rule.outputs = {r % 3 == 0 ? "hoog" : (r % 3 == 1 ? "\"midden\"" : "laag"), std::to_string(r % 25), "regel " + n};
    table.rules.push_back(std::move(rule));
  }
  return table;
}

// Rule 43 (index 42) is the one rule that matches; the rules of its customer group are read
// up to their fifth cell, the others up to their third.
const std::vector<std::string> kInputs = {"17", "35", "\"klant0\"", "70", "\"vrij\"", "ja", "", "2,5"};

void BM_DecisionTableCheck(benchmark::State& state) {
  const DecisionTable table = make_table();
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
  const DecisionTable table = make_table();
  for (auto _ : state) {
    UnaryTestCache cache;
    const std::vector<std::string> checks = decision_table_checks(table, cache);
    const Result<TryOutOutcome> outcome = evaluate_decision_table(table, kInputs, cache);
    benchmark::DoNotOptimize(checks);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DecisionTableCheckColdCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
