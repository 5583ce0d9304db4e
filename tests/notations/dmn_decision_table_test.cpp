/*
 * Checks how decision tables are validated, evaluated and shown as text in the try-out. Each test
 * builds a table in memory with the helpers rule and table; most run it through shown, which
 * evaluates the inputs and turns the outcome into lines, and compare the whole list of Dutch
 * texts. The same table is often reused under another hit policy, so that a different result comes
 * from that setting alone. Rule numbers in the texts count from 1, while the indexes passed to
 * output_priority count from 0.
 */
#include "notations/dmn_decision_table.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "support/dutch_locale.hpp"

namespace korvane {
namespace {

using Texts = std::vector<std::string>;

Rule rule(Texts inputs, Texts outputs) {
  Rule r;
  r.inputs = std::move(inputs);
  r.outputs = std::move(outputs);
  return r;
}

// Columns get a label and nothing else, except that the allowed values go to the first output
// column, the one the priority tests rank by. With no output labels the allowed text is dropped.
DecisionTable table(HitPolicy policy, const Texts& input_labels, const Texts& output_labels, std::vector<Rule> rules,
                    std::string allowed = "") {
  DecisionTable t;
  t.hit_policy = policy;
  for (const std::string& label : input_labels) t.inputs.push_back(Clause{label, "", ""});
  for (const std::string& label : output_labels) t.outputs.push_back(Clause{label, "", ""});
  if (!t.outputs.empty()) t.outputs.front().allowed = std::move(allowed);
  t.rules = std::move(rules);
  return t;
}

// The lines the window shows for the try-out.
Texts shown(const DecisionTable& t, const Texts& inputs) {
  Texts lines;
  for (const TryOutLine& line : try_out_lines(t, evaluate_decision_table(t, inputs))) lines.push_back(line.text);
  return lines;
}

TEST(DecisionTableChecks, CellErrorsThenUniqueDuplicates) {
  EXPECT_TRUE(decision_table_checks(table(HitPolicy::Unique, {"Leeftijd"}, {"Korting"}, {})).empty());

  // Rule 3 has a malformed range, and rule 6 has a third cell with no column, which is reported
  // under the label ?. Rules 1, 2 and 5 have equal cells and give the pairs 1-2, 1-5 and 2-5. Rule
  // 4 differs from them by one trailing space, which is enough for it not to count as a duplicate.
  const DecisionTable t = table(HitPolicy::Unique, {"Status", "Leeftijd"}, {"Korting"},
                                {rule({"-", "18"}, {"1"}), rule({"-", "18"}, {"2"}), rule({"\"a\"", "[5"}, {"3"}),
                                 rule({"-", "18 "}, {"4"}), rule({"-", "18"}, {"5"}), rule({"<", "1", "\"x"}, {"6"})});
  EXPECT_EQ(decision_table_checks(t),
            (Texts{"Regel 3, Leeftijd: \"[5\" is geen geldig bereik, zoals [1..10]",
                   "Regel 6, Status: waarde ontbreekt",
                   "Regel 6, ?: aanhalingsteken mist in \"x",
                   "Regel 1 en 2 hebben dezelfde invoer; bij Unique mag maar één regel passen",
                   "Regel 1 en 5 hebben dezelfde invoer; bij Unique mag maar één regel passen",
                   "Regel 2 en 5 hebben dezelfde invoer; bij Unique mag maar één regel passen"}));

  DecisionTable first = t;
  // The duplicate check belongs to Unique, so under First just the three cell errors remain.
  first.hit_policy = HitPolicy::First;
  EXPECT_EQ(decision_table_checks(first).size(), 3u);  // no duplicate messages
}

TEST(DecisionTableTryOut, ErrorsOnlyWhereTheyAreReached) {
  EXPECT_EQ(shown(table(HitPolicy::Unique, {"Leeftijd"}, {"Korting"}, {}), {"5"}), (Texts{"Geen regel past."}));

  const DecisionTable t = table(HitPolicy::First, {"Klant", "Leeftijd"}, {"Korting"},
                                {rule({"\"nee\"", "[5"}, {"1"}), rule({"-", "<18"}, {"2"}), rule({"\"ja\"", "[5"}, {"3"})});
  // Rule 1 stops at its first cell, so its malformed second cell is never read.
  EXPECT_EQ(shown(t, {"\"x\"", "10"}), (Texts{"Regel 2 past.", "Korting: 2"}));
  // Rule 1 fails on its first cell and rule 2 on 30 < 18, so rule 3 is the first to reach its
  // malformed range. The error takes the place of the result lines.
  EXPECT_EQ(shown(t, {"\"ja\"", "30"}), (Texts{"Regel 3: \"[5\" is geen geldig bereik, zoals [1..10]"}));
  const auto outcome = evaluate_decision_table(t, Texts{"\"nee\"", "30"});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Regel 1: \"[5\" is geen geldig bereik, zoals [1..10]");
  EXPECT_EQ(try_out_lines(t, outcome), (std::vector<TryOutLine>{{outcome.error(), true}}));
}

TEST(DecisionTableTryOut, MissingInputsAreNull) {
  // With no inputs given, A and B are both null. An empty cell passes like a dash, null and <=null
  // accept null, and not(5) holds because null is not 5. The cells 5 and >=0 do not pass.
  const DecisionTable t = table(HitPolicy::RuleOrder, {"A", "B"}, {"Uit"},
                                {rule({"-", ""}, {"leeg"}), rule({"null", "-"}, {"null"}), rule({"<=null", "-"}, {"ongelijk"}),
                                 rule({"not(5)", "-"}, {"niet5"}), rule({"5", "-"}, {"vijf"}), rule({">=0"}, {"getal"})});
  EXPECT_EQ(shown(t, {}), (Texts{"Regel 1, 2, 3, 4 past.", "Uit: [leeg, null, ongelijk, niet5]"}));
}

TEST(DecisionTableTryOut, UniqueAnyFirst) {
  const std::vector<Rule> rules = {rule({">10"}, {"a"}), rule({">0"}, {"5"}), rule({"<0"}, {"c"}), rule({">1"}, {"5"}),
                                   rule({">2"}, {"\"5\""})};
  EXPECT_EQ(shown(table(HitPolicy::Unique, {"X"}, {"Y"}, rules), {"-1"}), (Texts{"Regel 3 past.", "Y: c"}));
  // The input 1,5 is read as 1.5, so >0 and >1 pass while >10, >2 and <0 do not. Two passing rules
  // break Unique, even though both would give 5.
  EXPECT_EQ(shown(table(HitPolicy::Unique, {"X"}, {"Y"}, rules), {"1,5"}),
            (Texts{"Unique, maar er passen 2 regels: 2, 4"}));
  EXPECT_EQ(shown(table(HitPolicy::Any, {"X"}, {"Y"}, rules), {"1,5"}), (Texts{"Regel 2, 4 past.", "Y: 5"}));
  // 5 and a quoted 5 are different raw texts, though both show as 5.
  EXPECT_EQ(shown(table(HitPolicy::Any, {"X"}, {"Y"}, rules), {"3"}),
            (Texts{"Any, maar de passende regels 2, 4, 5 geven verschillende uitkomsten"}));
  // First still lists all passing rules, but takes the output from the lowest numbered one, rule
  // 2.
  EXPECT_EQ(shown(table(HitPolicy::First, {"X"}, {"Y"}, rules), {"3"}), (Texts{"Regel 2, 4, 5 past.", "Y: 5"}));
  EXPECT_EQ(shown(table(HitPolicy::First, {"X"}, {"Y"}, rules), {"-"}), (Texts{"Geen regel past."}));
}

TEST(DecisionTableTryOut, PriorityAndOutputOrder) {
  // Rule 2 carries spaces and quotes around hoog and must still match the allowed value. Rule 3
  // has a value outside the list and rule 5 has no output cell, so both rank as unknown. Rule 4
  // needs a negative input and drops out for 1.
  const std::vector<Rule> rules = {rule({"-"}, {"laag"}), rule({"-"}, {" \"hoog\" "}), rule({"-"}, {"onbekend"}),
                                   rule({"<0"}, {"midden"}), rule({"-"}, {})};
  const std::string allowed = "\"hoog\", midden,laag";
  DecisionTable t = table(HitPolicy::Priority, {"X"}, {"Risico"}, rules, allowed);
  EXPECT_EQ(shown(t, {"1"}), (Texts{"Regel 1, 2, 3, 5 past.", "Risico: hoog"}));
  t.hit_policy = HitPolicy::OutputOrder;
  // Ranks follow the allowed list: hoog is 0 and laag is 2, so rule 2 comes before rule 1. The two
  // unknown outputs go last in rule order, rule 5 as an empty text.
  EXPECT_EQ(shown(t, {"1"}), (Texts{"Regel 1, 2, 3, 5 past.", "Risico: [hoog, laag, onbekend, ]"}));
  const auto values = output_allowed_values(t);
  EXPECT_EQ(values, (std::vector<std::string_view>{"hoog", "midden", "laag"}));
  EXPECT_EQ(output_priority(t, values, 0), 2u);
  EXPECT_EQ(output_priority(t, values, 2), kUnknownOutputPriority);
  EXPECT_EQ(output_priority(t, values, 4), kUnknownOutputPriority);
  // Stable beyond the short lists: equal keys keep rule order.
  DecisionTable many = table(HitPolicy::OutputOrder, {}, {"R"}, {}, "a,b");
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < 30; ++i) {
    many.rules.push_back(rule({}, {i % 3 == 0 ? "b" : (i % 3 == 1 ? "a" : "z")}));
    indexes.push_back(i);
  }
  const std::vector<std::size_t> ordered = order_by_output_priority(many, indexes);
  std::vector<std::size_t> expected;
  // Expected are the a rules 1, 4 up to 28, then the b rules 0, 3 up to 27, then the unlisted z
  // rules 2, 5 up to 29.
  for (std::size_t k : {1u, 0u, 2u}) {
    for (std::size_t i = k; i < 30; i += 3) expected.push_back(i);
  }
  EXPECT_EQ(ordered, expected);
}

TEST(DecisionTableTryOut, CollectAggregations) {
  // Each output text becomes a rule of its own that passes on any input, with one output cell even
  // when two labels are given.
  auto collect = [](Aggregation aggregation, Texts outputs, Texts labels = {"Bedrag"}) {
    std::vector<Rule> rules;
    for (std::string& o : outputs) rules.push_back(rule({"-"}, {o}));
    DecisionTable t = table(HitPolicy::Collect, {"X"}, labels, std::move(rules));
    t.aggregation = aggregation;
    return t;
  };
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"1,5", "2"}), {""}), (Texts{"Regel 1, 2 past.", "Bedrag: 3.5"}));
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"1", "\"2\""}), {""}), (Texts{"Regel 1, 2 past.", "Bedrag: 3"}));
  // Summing stops at the first text that is not a number: x is not reported, and the error
  // replaces the line with the passing rules.
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"1", "\"veel\"", "x"}), {""}), (Texts{"\"veel\" is geen getal"}));
  // The sum is shown with enough digits to read back the same double, so the rounding of 0.1 + 0.2
  // stays visible.
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"0.1", "0.2"}), {""}),
            (Texts{"Regel 1, 2 past.", "Bedrag: 0.30000000000000004"}));
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"1", "nan"}), {""}), (Texts{"Regel 1, 2 past.", "Bedrag: NaN"}));
  EXPECT_EQ(shown(collect(Aggregation::Count, {"a", "b", "c"}), {""}), (Texts{"Regel 1, 2, 3 past.", "Bedrag: 3"}));
  // Sum lets nan through to the result, whereas Max passes over it and keeps 5.
  EXPECT_EQ(shown(collect(Aggregation::Max, {"5", "nan"}), {""}), (Texts{"Regel 1, 2 past.", "Bedrag: 5"}));
  EXPECT_EQ(shown(collect(Aggregation::Min, {"5", "-2,25", "1e20"}), {""}),
            (Texts{"Regel 1, 2, 3 past.", "Bedrag: -2.25"}));
  EXPECT_EQ(shown(collect(Aggregation::Max, {"1e20"}), {""}), (Texts{"Regel 1 past.", "Bedrag: 100000000000000000000"}));
  EXPECT_EQ(shown(collect(Aggregation::List, {"ja", "nee"}, {"Akkoord"}), {""}),
            (Texts{"Regel 1, 2 past.", "Akkoord: [ja, nee]"}));
  // Two output columns folded into one value: shown under "Uitkomst".
  EXPECT_EQ(shown(collect(Aggregation::Sum, {"4", "5"}, {"Bedrag", "Valuta"}), {""}),
            (Texts{"Regel 1, 2 past.", "Uitkomst: 9"}));
  // No rule with an output: the value null; no matching rule at all: nothing matched.
  DecisionTable bare = collect(Aggregation::Sum, {});
  bare.rules.push_back(rule({"-"}, {}));
  // The rule passes but has no cell to add, so Sum gives null rather than 0.
  EXPECT_EQ(evaluate_decision_table(bare, Texts{})->outputs, (Texts{"null"}));
  bare.rules.front().inputs = {"1"};
  EXPECT_EQ(shown(bare, {"2"}), (Texts{"Geen regel past."}));
  DecisionTable count = collect(Aggregation::Count, {});
  EXPECT_EQ(evaluate_decision_table(count, Texts{})->outputs, (Texts{"0"}));
}

// A rule with fewer output cells than the table has output columns reads its missing cells as
// empty, under every way of showing outputs.
TEST(DecisionTableTryOut, ShortOutputListsCountAsEmptyCells) {
  DecisionTable t = table(HitPolicy::First, {"X"}, {"Korting", "Reden"}, {rule({"-"}, {"10"}), rule({"-"}, {})});
  EXPECT_EQ(shown(t, {""}), (Texts{"Regel 1, 2 past.", "Korting: 10", "Reden: "}));
  t.hit_policy = HitPolicy::RuleOrder;
  EXPECT_EQ(shown(t, {""}), (Texts{"Regel 1, 2 past.", "Korting: [10, ]", "Reden: [, ]"}));
  t.hit_policy = HitPolicy::Any;
  t.rules = {rule({"-"}, {"10"}), rule({"-"}, {"10", ""})};
  EXPECT_EQ(shown(t, {""}), (Texts{"Regel 1, 2 past.", "Korting: 10", "Reden: "}));
  t.hit_policy = HitPolicy::Priority;
  t.rules = {rule({"-"}, {})};
  EXPECT_EQ(shown(t, {""}), (Texts{"Regel 1 past.", "Korting: ", "Reden: "}));
}

TEST(DecisionTableTryOut, CacheGivesTheSameResults) {
  const DecisionTable t = table(HitPolicy::Unique, {"A"}, {"B"},
                                {rule({"<5"}, {"x"}), rule({"[5..9]"}, {"y"}), rule({"<5"}, {"z"}), rule({"]"}, {"w"})});
  UnaryTestCache cache;
  for (int frame = 0; frame < 3; ++frame) {
    cache.begin_frame();
    EXPECT_EQ(decision_table_checks(t, cache), decision_table_checks(t));
    const auto cached = evaluate_decision_table(t, Texts{"7"}, cache);
    EXPECT_EQ(try_out_lines(t, cached), try_out_lines(t, evaluate_decision_table(t, Texts{"7"})));
  }
  // Four cells hold three distinct texts, as <5 occurs twice; the malformed ] takes an entry too.
  // Three frames with the same table add no more.
  EXPECT_EQ(cache.size(), 3u);
}

// Number reading and writing take no notice of the process locale.
TEST(DecisionTableTryOut, SameUnderADutchLocale) {
  const char* dutch = testing::set_dutch_locale();
  ASSERT_NE(dutch, nullptr) << "the Dutch locale of the build is missing";
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  const std::locale before = std::locale::global(std::locale(dutch));
  DecisionTable t = table(HitPolicy::Collect, {"Bedrag"}, {"Totaal"},
                          {rule({"[1.5..2,5]"}, {"1.25"}), rule({">=1.5"}, {"0,5"}), rule({"-"}, {"1000000.5"})});
  t.aggregation = Aggregation::Sum;
  const Texts lines = shown(t, {"1.5"});
  // Both the C++ and the C locale are put back before the comparison, so later tests do not run
  // with Dutch settings.
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
  // 1.25 + 0.5 + 1000000.5 is 1000002.25: point and comma are both read as decimal marks, and the
  // result has a point and no grouping.
  EXPECT_EQ(lines, (Texts{"Regel 1, 2, 3 past.", "Totaal: 1000002.25"}));
}

}  // namespace
}  // namespace korvane
