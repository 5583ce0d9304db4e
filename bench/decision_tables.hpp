/*
 * Derives every cell from the rule's index with remainders of different periods, so neighbouring
 * rules differ while each run gets the same table. Each rule has its cells in the order of the
 * clauses added before it.
 */
#pragma once
// The decision table of the benchmarks: 200 rules with 8 inputs and 3 outputs, of every kind
// of unary test.
#include <string>

#include "model/records.hpp"

namespace korvane::bench {

inline DecisionTable make_decision_table() {
  DecisionTable table;
  table.hit_policy = HitPolicy::Unique;
  for (int i = 0; i < 8; ++i) table.inputs.push_back(Clause{"Invoer " + std::to_string(i + 1), "", ""});
  table.outputs.push_back(Clause{"Risico", "", "hoog, midden, laag"});
  table.outputs.push_back(Clause{"Korting", "", ""});
  table.outputs.push_back(Clause{"Reden", "", ""});
  for (int r = 0; r < 200; ++r) {
    Rule rule;
    const std::string n = std::to_string(r);
    // Rule index 42 reads "<60", "[12..52]", "klant0" or "partner", ">= 65", the only not(...)
    // cell, "-", "-" and "[1,5..44,5]", where the comma inside a number is the decimal sign.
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

}  // namespace korvane::bench
