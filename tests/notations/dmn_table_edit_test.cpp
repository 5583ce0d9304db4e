/*
 * Checks the edits on a decision table: making a new one, adding columns and rules, padding uneven
 * rules and carrying out pending deletions and swaps. Most tests guard one rule, that each rule
 * should have one cell per column, so an edit of a column must change the rules along with it.
 * Cells are named after their place, such as b2 for column B of rule 2, so that a result shows
 * which cell moved or went. Indexes are zero-based.
 */
#include "notations/dmn_table_edit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Texts = std::vector<std::string>;

Texts labels(const std::vector<Clause>& clauses) {
  Texts out;
  for (const Clause& c : clauses) out.push_back(c.label);
  return out;
}

// Three input columns A, B, C; two outputs X, Y; rules 1 and 2 with cells a1.. and x1...
DecisionTable three_by_two() {
  DecisionTable t;
  t.inputs = {Clause{"A", "", ""}, Clause{"B", "", ""}, Clause{"C", "", ""}};
  t.outputs = {Clause{"X", "", ""}, Clause{"Y", "", ""}};
  t.rules = {Rule{{"a1", "b1", "c1"}, {"x1", "y1"}, "een"}, Rule{{"a2", "b2", "c2"}, {"x2", "y2"}, "twee"}};
  return t;
}

// Sets one edit and leaves the others unset, as do the three helpers below.
PendingTableEdits del_input(std::size_t i) {
  PendingTableEdits e;
  e.delete_input = i;
  return e;
}
PendingTableEdits del_output(std::size_t i) {
  PendingTableEdits e;
  e.delete_output = i;
  return e;
}
PendingTableEdits del_rule(std::size_t i) {
  PendingTableEdits e;
  e.delete_rule = i;
  return e;
}
PendingTableEdits swap(std::size_t a, std::size_t b) {
  PendingTableEdits e;
  e.swap_rules = std::pair<std::size_t, std::size_t>(a, b);
  return e;
}

TEST(NewDecisionTable, WithoutFeedingElements) {
  const DecisionTable t = new_decision_table("Korting", {});
  EXPECT_EQ(t.hit_policy, HitPolicy::Unique);
  EXPECT_EQ(t.aggregation, Aggregation::List);
  EXPECT_EQ(labels(t.inputs), Texts{"Invoer"});
  EXPECT_EQ(labels(t.outputs), Texts{"Korting"});
  ASSERT_EQ(t.rules.size(), 1u);
  // The first rule matches everything: its input cells are dashes and its output cells are empty.
  EXPECT_EQ(t.rules[0].inputs, Texts{"-"});
  EXPECT_EQ(t.rules[0].outputs, Texts{""});
  EXPECT_EQ(t.rules[0].annotation, "");
  EXPECT_TRUE(t.inputs[0].type_ref.empty() && t.inputs[0].allowed.empty());
}

TEST(NewDecisionTable, OneInputPerNameInOrder) {
  const Texts names = {"Leeftijd", "Klant"};
  const DecisionTable t = new_decision_table("Risico", names);
  EXPECT_EQ(labels(t.inputs), names);
  EXPECT_EQ(t.rules.at(0).inputs, (Texts{"-", "-"}));
}

TEST(TableColumns, AddingKeepsEveryRuleInStep) {
  DecisionTable t = three_by_two();
  // Rules that already exist get a dash in the new input column and an empty text in the new
  // output column, the same fill a new rule starts with.
  add_input_clause(t, "Invoer");
  add_output_clause(t);
  add_rule(t);
  EXPECT_EQ(labels(t.inputs), (Texts{"A", "B", "C", "Invoer"}));
  EXPECT_EQ(labels(t.outputs), (Texts{"X", "Y", "Uitvoer"}));
  EXPECT_EQ(t.rules[0].inputs, (Texts{"a1", "b1", "c1", "-"}));
  EXPECT_EQ(t.rules[1].outputs, (Texts{"x2", "y2", ""}));
  EXPECT_EQ(t.rules[2].inputs, (Texts{"-", "-", "-", "-"}));
  EXPECT_EQ(t.rules[2].outputs, (Texts{"", "", ""}));
}

TEST(RaggedRules, PaddedCopyLeavesTheTableAlone) {
  DecisionTable t = three_by_two();
  // No copy is returned when all rules already fit the columns.
  EXPECT_FALSE(padded_decision_table(t).has_value());
  t.rules[0].inputs = {"a1"};                   // too few
  t.rules[1].outputs = {"x2", "y2", "z2"};      // too many
  const DecisionTable before = t;
  const std::optional<DecisionTable> padded = padded_decision_table(t);
  ASSERT_TRUE(padded.has_value());
  EXPECT_EQ(t, before);
  EXPECT_EQ(padded->rules[0].inputs, (Texts{"a1", "-", "-"}));
  EXPECT_EQ(padded->rules[0].outputs, (Texts{"x1", "y1"}));
  // Extra cells are cut from the end, whereas the short rule above was filled up with dashes.
  EXPECT_EQ(padded->rules[1].outputs, (Texts{"x2", "y2"}));
  EXPECT_FALSE(has_ragged_rules(*padded));
}

TEST(SuggestedInputs, AddsOnlyNamesNotYetLabelsThenDisables) {
  DecisionTable t = new_decision_table("Korting", {});
  t.inputs[0].label = " Klant ";
  const Texts names = {"Klant", "Aanvraag", "Aanvraag"};
  EXPECT_TRUE(can_add_suggested_inputs(t, names));
  // Klant equals the existing label once that is trimmed, and Aanvraag is named twice but added
  // once, which makes 1.
  EXPECT_EQ(add_suggested_inputs(t, names), 1u);
  EXPECT_EQ(labels(t.inputs), (Texts{" Klant ", "Aanvraag"}));
  EXPECT_FALSE(can_add_suggested_inputs(t, names));
  EXPECT_FALSE(can_add_suggested_inputs(t, {}));
  // Trimmed before comparing, added as suggested.
  const Texts padded = {"  Bedrag"};
  EXPECT_EQ(add_suggested_inputs(t, padded), 1u);
  EXPECT_EQ(t.inputs.back().label, "  Bedrag");
  EXPECT_FALSE(can_add_suggested_inputs(t, Texts{"Bedrag"}));
}

TEST(PendingTableEdits, CarriedOutInOrderAndBoundsChecked) {
  struct Case {
    const char* name;
    PendingTableEdits edits;
    bool changed;
    Texts inputs;        // labels after
    Texts outputs;       // labels after
    Texts first_cells;   // inputs of the first rule after
    Texts annotations;   // of the rules after
  };
  // Input B, output X and rule een go, which leaves a2 and c2 as the cells of the first rule.
  // Checking the swap against the table at the start would have found it valid.
  PendingTableEdits all;
  all.delete_input = 1;
  all.delete_output = 0;
  all.delete_rule = 0;
  all.swap_rules = std::pair<std::size_t, std::size_t>(0, 1);  // only one rule left: skipped
  const Case cases[] = {
      {"nothing", {}, false, {"A", "B", "C"}, {"X", "Y"}, {"a1", "b1", "c1"}, {"een", "twee"}},
      {"input column 2 of 3", del_input(1), true, {"A", "C"}, {"X", "Y"}, {"a1", "c1"}, {"een", "twee"}},
      {"input past the end", del_input(3), false, {"A", "B", "C"}, {"X", "Y"}, {"a1", "b1", "c1"}, {"een", "twee"}},
      {"output column", del_output(1), true, {"A", "B", "C"}, {"X"}, {"a1", "b1", "c1"}, {"een", "twee"}},
      {"rule", del_rule(0), true, {"A", "B", "C"}, {"X", "Y"}, {"a2", "b2", "c2"}, {"twee"}},
      {"rule past the end", del_rule(2), false, {"A", "B", "C"}, {"X", "Y"}, {"a1", "b1", "c1"}, {"een", "twee"}},
      {"swap", swap(0, 1), true, {"A", "B", "C"}, {"X", "Y"},
       {"a2", "b2", "c2"}, {"twee", "een"}},
      {"swap past the end", swap(1, 2), false, {"A", "B", "C"},
       {"X", "Y"}, {"a1", "b1", "c1"}, {"een", "twee"}},
      {"all four, each checked at its step", all, true, {"A", "C"}, {"Y"}, {"a2", "c2"}, {"twee"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh table, because the edits change it in place.
    DecisionTable t = three_by_two();
    EXPECT_EQ(apply_pending_table_edits(t, c.edits), c.changed) << c.name;
    EXPECT_EQ(labels(t.inputs), c.inputs) << c.name;
    EXPECT_EQ(labels(t.outputs), c.outputs) << c.name;
    // Stops here on an empty table, as the next line reads rule 0.
    ASSERT_FALSE(t.rules.empty()) << c.name;
    EXPECT_EQ(t.rules[0].inputs, c.first_cells) << c.name;
    Texts notes;
    for (const Rule& r : t.rules) notes.push_back(r.annotation);
    EXPECT_EQ(notes, c.annotations) << c.name;
  }
}

TEST(PendingTableEdits, TheLastOutputColumnStaysAndShortRulesKeepTheirCells) {
  DecisionTable t = three_by_two();
  t.outputs.pop_back();
  // Keeps the rules in step with the single column left, so that the refusal below is due to it
  // being the last.
  for (Rule& r : t.rules) r.outputs.pop_back();
  EXPECT_FALSE(apply_pending_table_edits(t, del_output(0)));
  EXPECT_EQ(labels(t.outputs), Texts{"X"});

  // A rule with fewer cells than columns loses only a cell it has.
  DecisionTable ragged = three_by_two();
  ragged.rules[1].inputs = {"a2"};
  // Column C goes: the first rule loses c1, while the second has no third cell and keeps a2.
  EXPECT_TRUE(apply_pending_table_edits(ragged, del_input(2)));
  EXPECT_EQ(ragged.rules[0].inputs, (Texts{"a1", "b1"}));
  EXPECT_EQ(ragged.rules[1].inputs, Texts{"a2"});
}

TEST(TryOutInputs, BelongToPositions) {
  Texts texts = {"1", "2", "3"};
  // The function gets just the texts and a count, so it cuts at the end: the values 1 and 2 stay
  // at their positions, whichever column was deleted.
  fit_try_out_inputs(texts, 2);  // the first of three columns deleted
  EXPECT_EQ(texts, (Texts{"1", "2"}));
  fit_try_out_inputs(texts, 4);
  EXPECT_EQ(texts, (Texts{"1", "2", "", ""}));
}

TEST(DecisionTableTexts, CodesAndChoices) {
  const HitPolicy policies[] = {HitPolicy::Unique, HitPolicy::Any,       HitPolicy::Priority,   HitPolicy::First,
                                HitPolicy::Collect, HitPolicy::RuleOrder, HitPolicy::OutputOrder};
  std::string codes;
  // The codes are joined in the order of the array, so one comparison covers all seven; Collect
  // gives C and OutputOrder gives O.
  for (const HitPolicy p : policies) codes += hit_policy_code(p);
  EXPECT_EQ(codes, "UAPFCRO");
  EXPECT_EQ(hit_policy_choice(HitPolicy::Unique), "Unique: hoogstens één regel past");
  EXPECT_EQ(hit_policy_choice(HitPolicy::OutputOrder), "Output order: alle, op prioriteit");
  EXPECT_EQ(aggregation_choice(Aggregation::Count), "# (aantal)");
  EXPECT_EQ(aggregation_choice(Aggregation::Sum), "+ (som)");
}

}  // namespace
}  // namespace korvane
