// The option lists of the property blocks: entries, texts and orders as the user sees them,
// the candidate lists, and the element combo clicked in a headless frame.
#include "panels/option_lists.hpp"

#include "model/doc_helpers.hpp"
#include "panels/option_widgets.hpp"
#include "panels/pane_harness.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::node;

// Copies the labels into strings, so that a whole list can be compared with literals in one
// expectation and a failure prints both lists.
template <class T>
std::vector<std::string> labels_of(std::span<const Choice<T>> choices) {
  std::vector<std::string> out;
  for (const Choice<T>& c : choices) out.emplace_back(c.label);
  return out;
}
// Template deduction does not consider the conversion from vector to span, so lists returned as
// vectors need this overload, which names the span type itself. A temporary vector stays alive
// until the labels have been copied.
template <class T>
std::vector<std::string> labels_of(const std::vector<Choice<T>>& choices) {
  return labels_of(std::span<const Choice<T>>(choices));
}

TEST(OptionLists, MultiplicityListOrderDiffersFromTheShownTexts) {
  EXPECT_EQ(labels_of(multiplicity_options()),
            (std::vector<std::string>{"1 (precies één)", "0..1 (hooguit één)", "1..* (één of meer)",
                                      "0..* (nul of meer)"}));
  // Checks the values at the same positions as the labels above, so that a text paired with the
  // wrong value is noticed: position 2 must be both "1..* (één of meer)" and OneOrMany.
  const std::vector<Multiplicity> values{multiplicity_options()[0].value, multiplicity_options()[1].value,
                                         multiplicity_options()[2].value, multiplicity_options()[3].value};
  EXPECT_EQ(values, (std::vector<Multiplicity>{Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne,
                                               Multiplicity::OneOrMany, Multiplicity::ZeroOrMany}));
  // Shown texts follow the declaration order.
  EXPECT_EQ(multiplicity_long_text(Multiplicity::ZeroOrOne), "0..1 (hooguit één)");
  EXPECT_EQ(multiplicity_long_text(Multiplicity::ExactlyOne), "1 (precies één)");
  EXPECT_EQ(multiplicity_long_text(Multiplicity::ZeroOrMany), "0..* (nul of meer)");
  EXPECT_EQ(multiplicity_long_text(Multiplicity::OneOrMany), "1..* (één of meer)");
}

// The first argument goes to the left of the colon, and the explanation in brackets is dropped:
// ExactlyOne gives "1", not "1 (precies één)".
TEST(OptionLists, PairLabelJoinsTheShortTexts) {
  EXPECT_EQ(pair_label(Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany), "1 : 0..*");
  EXPECT_EQ(pair_label(Multiplicity::ZeroOrMany, Multiplicity::ZeroOrMany), "0..* : 0..*");
  EXPECT_EQ(pair_label(Multiplicity::ZeroOrOne, Multiplicity::OneOrMany), "0..1 : 1..*");
}

TEST(OptionLists, RadioRowsAndCriticality) {
  EXPECT_EQ(labels_of(routing_choices()), (std::vector<std::string>{"Standaard", "Metro", "Handmatig"}));
  // The label and the enumerator differ here: the entry shown as "Metro" stores Orthogonal.
  EXPECT_EQ(routing_choices()[1].value, Routing::Orthogonal);
  EXPECT_EQ(labels_of(access_kind_choices()), (std::vector<std::string>{"Access", "Read", "Write", "Read/write"}));
  EXPECT_EQ(access_kind_choices()[3].value, AccessKind::ReadWrite);
  EXPECT_EQ(labels_of(criticality_options()),
            (std::vector<std::string>{"onbekend", "geen", "beperkt", "gemiddeld", "hoog", "extreem"}));
  // "onbekend" carries an empty optional, whereas "geen" is the real value Criticality::None; the
  // two must not be merged.
  EXPECT_FALSE(criticality_options()[0].value);
  EXPECT_EQ(criticality_options()[1].value, Criticality::None);
  EXPECT_EQ(criticality_text(std::nullopt), "onbekend");
  EXPECT_EQ(criticality_text(Criticality::High), "hoog");
}

TEST(OptionLists, BpmnShapesStandingForTheSameType) {
  struct Case {
    BpmnShape shape;
    std::vector<std::string> labels;
  };
  // Each list includes the shape asked for, in a fixed order that does not depend on it: EndEvent
  // still gets "Start event" first. A shape without alternatives, such as DataStore, lists just
  // itself, and Annotation gets no options at all.
  const std::vector<Case> cases{
      {BpmnShape::ExclusiveGateway,
       {"Exclusive gateway (XOR)", "Parallel gateway (AND)", "Inclusive gateway (OR)"}},
      {BpmnShape::DataObject, {"Data object", "Message"}},
      {BpmnShape::DataStore, {"Data store"}},
      {BpmnShape::Task,
       {"Task", "User task", "Manual task", "Service task", "Script task", "Sub-process", "Call activity"}},
      {BpmnShape::EndEvent, {"Start event", "Intermediate event", "End event"}},
      {BpmnShape::Annotation, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(labels_of(bpmn_shape_options(c.shape)), c.labels);
}

TEST(OptionLists, KindListsAndNestingKinds) {
  const std::array kinds{ElementType::Requirement, ElementType::Principle};
  // The options keep the order of the kinds passed in.
  EXPECT_EQ(labels_of(element_kind_options(kinds)), (std::vector<std::string>{"Requirement", "Principle"}));
  // A Grouping puts Aggregation first; each kind carries the payload nesting_kinds gives it.
  const auto grouping = relationship_kind_options(ElementType::Grouping, ElementType::BusinessObject);
  ASSERT_FALSE(grouping.empty());
  EXPECT_EQ(grouping[0].label, "Aggregation");
  const auto access = relationship_kind_options(ElementType::ApplicationComponent, ElementType::DataObject);
  // The position of Access in the list is left open, so the loop searches for it. Without the
  // flag, a list that lacks Access would pass unnoticed.
  bool found_access = false;
  for (const auto& choice : access) {
    if (choice.value == RelationshipType::Access) {
      found_access = true;
      EXPECT_EQ(choice.label, "Access");
    }
  }
  EXPECT_TRUE(found_access);
}

TEST(OptionLists, CandidateLists) {
  Model model("M");
  model.elements = {
      element(id(1), ElementType::BusinessActor, "beta"),   element(id(2), ElementType::Role, "Rol"),
      element(id(3), ElementType::BusinessActor, "Alpha"),  element(id(4), ElementType::Artifact, "T"),
      element(id(5), ElementType::BusinessActor, "Zelf"),   element(id(6), ElementType::BusinessActor, "BETA"),
  };
  Diagram view("Org");
  // Of these six nodes, id(5) is the edited unit, id(2) is a role and id(99) has no element, which
  // leaves 1, 3 and 6. The order differs from that of the elements, so the test can tell which of
  // the two the candidates follow.
  view.nodes = {node(id(5)), node(id(1)), node(id(2)), node(id(99)), node(id(3)), node(id(6))};
  std::vector<Candidate> parents = org_parent_candidates(model, view, id(5));
  // Node order, without the edited unit, roles or missing elements.
  ASSERT_EQ(parents.size(), 3u);
  EXPECT_EQ(parents[0].id, id(1));
  EXPECT_EQ(parents[1].id, id(3));
  sort_candidates(parents);
  // Case-folded, stable: "beta" stays before "BETA".
  std::vector<RecordId> order;
  for (const Candidate& c : parents) order.push_back(c.id);
  // By bytes "BETA" would come before "beta"; folded they are equal, so the earlier node id(1)
  // keeps its place ahead of id(6).
  EXPECT_EQ(order, (std::vector<RecordId>{id(3), id(1), id(6)}));

  // Tables come from the whole model, not from a view: id(4) has no node in the diagram above.
  EXPECT_EQ(table_candidates(model), (std::vector<Candidate>{{id(4), "T"}}));
  EXPECT_EQ(elements_of_kind(model, ElementType::Role), (std::vector<Candidate>{{id(2), "Rol"}}));
  // Even without candidates the list holds "(geen)" with an empty value, so a reference can still
  // be cleared.
  const std::vector<ElementOption> none = optional_element_options({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].label, "(geen)");
  EXPECT_FALSE(none[0].value);
}

// The foreign-key choice of the ERD column editor: every Artifact, databases left out, by
// case-folded name in a stable sort; the shown text of a missing or unset reference.
TEST(OptionLists, TableCandidatesSortedCaseFoldedAndStably) {
  Model model;
  model.elements = {
      element(id(1), ElementType::Artifact, "order"),
      element(id(2), ElementType::Artifact, "Klant"),
      element(id(3), ElementType::DataObject, "Archief"),
      element(id(4), ElementType::Artifact, "Order"),
  };
  // "Archief" would sort first, but it is a DataObject and so never becomes a candidate.
  std::vector<Candidate> tables = table_candidates(model);
  sort_candidates(tables);
  // "order" precedes "Order" because the two are equal when folded and id(1) comes first in the
  // model; sorting by bytes would swap them.
  EXPECT_EQ(tables, (std::vector<Candidate>{{id(2), "Klant"}, {id(1), "order"}, {id(4), "Order"}}));
  EXPECT_EQ(element_choice_text(tables, id(2)), "Klant");
  EXPECT_EQ(element_choice_text(tables, std::nullopt), "(geen)");
  // An id that matches no candidate reads the same as an unset reference, so the text alone does
  // not tell the two apart.
  EXPECT_EQ(element_choice_text(tables, RecordId::from_words(9, 9)), "(geen)");
}

// Draws one combo over a fixed candidate list and counts the frames in which it reports a choice.
// The chosen id lives in the fixture, so a test can read what the combo wrote or set it directly.
class ElementCombo : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    body = [this] {
      // ImGui hides the part from "##" on and uses it only for the widget's identity, so the tests
      // look for "Kies".
      if (element_choice_combo("Kies##kies", candidates, chosen)) ++clicks;
    };
  }
  // Names that would go wrong if passed on as they are: ImGui would cut a label at "##", and a
  // format string would take "%" for a conversion. Both must appear literally in the list.
  std::vector<Candidate> candidates{{id(1), "Een##twee"}, {id(2), "100%"}};
  std::optional<RecordId> chosen;
  int clicks = 0;
};

TEST_F(ElementCombo, ShowsTheChoiceAndSetsTheCopy) {
  frames(2);
  const ShownItem* combo = find("Kies");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->detail, "(geen)");
  click("Kies");
  // A popup settles its size and place in its first frames.
  frames(2);
  // The open list: "(geen)" ticked, then the names as they are.
  ASSERT_NE(find("(geen)"), nullptr);
  EXPECT_TRUE(find("(geen)")->ticked);
  ASSERT_NE(find("Een##twee"), nullptr);
  click("100%");
  // The combo is drawn in several frames but reports a choice only once, for the click on the
  // entry; opening the list does not count.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(chosen, id(2));
  frames(1);
  EXPECT_EQ(find("Kies")->detail, "100%");
  // A chosen id that is no candidate shows "(geen)".
  chosen = id(7);
  frames(1);
  EXPECT_EQ(find("Kies")->detail, "(geen)");
}

}  // namespace
}  // namespace korvane
