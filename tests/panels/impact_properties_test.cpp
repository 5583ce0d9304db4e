// Impact properties: the owner list and its suggestions, the cost field's text as typed and as
// stored (also under a Dutch locale), and the criticality combo, drawn headlessly.
#include "panels/impact_properties.hpp"

#include <algorithm>
#include <clocale>
#include <locale>

#include "model/doc_helpers.hpp"
#include "panels/pane_harness.hpp"
#include "support/dutch_locale.hpp"
#include "text/money_text.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;

// Ids count up from 1 in list order, so elements[0] has id(1); the pane tests rely on this when
// they draw id(1) and then read elements[0]. The elements share the name "E" because only their
// owner differs.
Model owners_model(std::vector<std::string> owners) {
  Model model("M");
  std::uint64_t n = 1;
  for (std::string& owner : owners) {
    Element e = element(id(n++), ElementType::ApplicationComponent, "E");
    e.owner = std::move(owner);
    model.elements.push_back(std::move(e));
  }
  return model;
}

TEST(OwnerNames, TrimmedSortedAndEachExactTextOnce) {
  struct Case {
    std::vector<std::string> owners;
    std::vector<std::string> names;
  };
  // Blank owners give no name at all, and the order ignores case: by bytes "Finance" would come
  // before "beheer".
  const std::vector<Case> cases{
      {{" Jan", "Jan"}, {"Jan"}},
      {{"Jan", "jan"}, {"Jan", "jan"}},
      // An exact duplicate behind a name of other case is still one.
      {{"Jan", "jan", "Jan "}, {"Jan", "jan"}},
      {{"", "  ", "Finance", "beheer"}, {"beheer", "Finance"}},
  };
  for (const Case& c : cases) EXPECT_EQ(owner_names(owners_model(c.owners)), c.names);
}

TEST(OwnerSuggestions, ContainTheQueryButNotTheOwnerItself) {
  const std::vector<std::string> names{"fin", "Finance", "Financiën", "HR"};
  struct Case {
    std::string owner;
    std::vector<std::string> offered;
  };
  // The query is trimmed and matched without regard to case, but the owner itself is left out by
  // exact text. So " FIN " still offers "fin", whereas "fin" drops it. An empty query offers every
  // name, and "HR" matches nothing but itself, which leaves an empty list.
  const std::vector<Case> cases{
      {"", {"fin", "Finance", "Financiën", "HR"}},
      {"fin", {"Finance", "Financiën"}},
      {" FIN ", {"fin", "Finance", "Financiën"}},
      {"HR", {}},
      {"ë", {"Financiën"}},
  };
  for (const Case& c : cases) EXPECT_EQ(owner_suggestions(names, c.owner), c.offered) << c.owner;
}

// What the cost field stores for a typed text, and shows after leaving it.
void expect_cost_table() {
  struct Case {
    std::string typed;
    std::optional<double> stored;
    std::string shown_after;
  };
  // In "1.234,50" the dot groups thousands and the comma starts the decimals, while the lone dot
  // in "1.5" is read as a decimal point. Text that gives no amount, such as "1,234,567", stores no
  // cost and leaves the field blank afterwards. The shown form has a decimal comma, no grouping
  // and no trailing zeros.
  const std::vector<Case> cases{
      {"1.234,50", 1234.5, "1234,5"}, {"1.5", 1.5, "1,5"},   {"1,234,567", std::nullopt, ""},
      {"€ 12", 12.0, "12"},           {"1500", 1500.0, "1500"}, {"", std::nullopt, ""},
      {"-3,25", -3.25, "-3,25"},
  };
  for (const Case& c : cases) {
    CostEdit edit;
    // A fresh edit belongs to no element, so the first refresh must fill its text from this cost;
    // 99 is not the result of any case.
    std::optional<double> cost = 99.0;
    refresh_cost_edit(edit, id(1), cost);
    EXPECT_EQ(edit.text, "99");
    edit.text = c.typed;
    cost = parse_amount(edit.text);
    EXPECT_EQ(cost, c.stored) << c.typed;
    // Leaving the field: the next frame starts from the stored cost.
    edit.element.reset();
    // With the element unset, id(1) counts as newly shown and the text is rebuilt from the cost.
    // Were the edit still tied to id(1), the typed text would stay.
    refresh_cost_edit(edit, id(1), cost);
    EXPECT_EQ(edit.text, c.shown_after) << c.typed;
  }
}

TEST(CostField, TypedTextsAndTheirStoredForm) { expect_cost_table(); }

TEST(CostField, SameUnderADutchLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(testing::set_dutch_locale(), nullptr) << "the Dutch locale of the build is missing";
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  // The C++ global locale is separate from the C locale set above, so it is switched as well;
  // streams and other C++ formatting take theirs from it. The call returns the previous one for
  // restoring.
  const std::locale global = std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
  expect_cost_table();
  // Setting a named C++ locale also sets the C locale, so the C locale is restored last.
  std::locale::global(global);
  std::setlocale(LC_ALL, before.c_str());
}

// The stored 12.0 would be written as "12", so refreshing the same element on every frame must not
// rewrite "12,", or the comma would vanish under the user's hands. Another id replaces both the
// text and the element, and no cost gives an empty text.
TEST(CostField, AnotherElementStartsAfresh) {
  CostEdit edit{id(1), "12,"};
  refresh_cost_edit(edit, id(1), 12.0);
  EXPECT_EQ(edit.text, "12,");  // still typing
  refresh_cost_edit(edit, id(2), std::nullopt);
  EXPECT_EQ(edit, (CostEdit{id(2), ""}));
}

// Draws the block for the first element, whose owner is "fin". The model, the cost edit and the
// inherited criticality live in the fixture and are read again on each frame, so a test can change
// them between frames and see the result in the next one.
class ImpactBlockPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    model = owners_model({"fin", "Finance", "Financiën", "HR"});
    body = [this] {
      // Made anew in every frame, as the pane does without kept lists.
      const OwnerList owners(owner_names(model));
      ImpactBlock block{cost_edit, owners, inherited, false};
      impact_properties(model, id(1), block);
      if (block.impact_requested) ++impact_requests;
    };
  }
  Model model;
  CostEdit cost_edit;
  std::optional<InheritedCriticality> inherited;
  int impact_requests = 0;
};

TEST_F(ImpactBlockPane, CriticalityOwnerCostAndTheButton) {
  frames(2);
  EXPECT_EQ(find("Kriticiteit")->detail, "onbekend");
  click("Kriticiteit");
  frames(2);
  click("hoog");
  EXPECT_EQ(model.elements[0].criticality, Criticality::High);
  frames(1);
  click("Kriticiteit");
  frames(2);
  click("onbekend");
  // Choosing "onbekend" empties the optional; it is not a criticality value of its own.
  EXPECT_FALSE(model.elements[0].criticality);

  // Owner fin: Finance and Financiën are offered, fin itself not.
  click("▾");
  frames(2);
  EXPECT_NE(find("Finance"), nullptr);
  EXPECT_EQ(find("fin"), nullptr);
  click("Financiën");
  EXPECT_EQ(model.elements[0].owner, "Financiën");

  click("Kosten");
  ui.type_text("1.234,50");
  frames(1);
  // The cost is stored while typing, but the field keeps the typed text as long as it is being
  // edited.
  EXPECT_EQ(model.elements[0].cost, 1234.5);
  EXPECT_EQ(find("Kosten")->detail, "1.234,50");
  // Clicking the button also takes the focus from the cost field, so the frame after it shows the
  // stored form "1234,5".
  click("Impactanalyse…");
  EXPECT_EQ(impact_requests, 1);
  frames(1);
  EXPECT_EQ(find("Kosten")->detail, "1234,5");
}

TEST_F(ImpactBlockPane, TheInheritedNoteSitsBetweenTheGridAndTheButton) {
  frames(2);
  for (const ShownItem& item : log) EXPECT_EQ(item.label.find("geërfd"), std::string::npos) << item.label;
  inherited = InheritedCriticality{Criticality::Extreme, {id(1), id(2)}};
  frames(1);
  const std::vector<std::string> shown = labels();
  // Gives the position of a label in drawing order. A label that is not drawn gives the size of
  // the list, so the note's presence is asserted before positions are compared.
  const auto at = [&](const std::string& label) { return std::find(shown.begin(), shown.end(), label) - shown.begin(); };
  ASSERT_NE(find("⚠ geërfd: extreem"), nullptr);
  EXPECT_LT(at("Kosten"), at("⚠ geërfd: extreem"));
  EXPECT_LT(at("⚠ geërfd: extreem"), at("Impactanalyse…"));
}

// The sole owner "HR" is the element's own, so there is nothing to suggest and the arrow that
// opens the menu is not drawn. Replacing the model before the first frame is enough, since the
// owner list is rebuilt from it in each frame.
TEST_F(ImpactBlockPane, NoMenuWhenTheOnlyOwnerIsTheElementsOwn) {
  model = owners_model({"HR"});
  frames(2);
  EXPECT_EQ(find("▾"), nullptr);
}

}  // namespace
}  // namespace korvane
