/*
 * Pins down how names compare and in which order element lists come out. Two of the comparisons
 * answer "does a come before b" and can drive a sort directly; the third gives a three-way result
 * that falls back on the bytes. The first two tests run tables of pairs in both directions, so an
 * order that contradicts itself fails as well. The fixture's tests share one small model whose
 * elements are deliberately out of order, and some of them pick elements by position in that list.
 */
#include "model/ordering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "doc_helpers.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using T = ElementType;

// The two flags are the answers for (a, b) and (b, a). Both false means the names are equivalent,
// as for "Alpha" and "alpha"; both true could never be a valid sort order.
struct FoldedCase {
  const char* a;
  const char* b;
  bool a_first;
  bool b_first;
};

TEST(Ordering, CaseFolded) {
  const FoldedCase cases[] = {
      {"apple", "Banana", true, false},
      {"alpha", "Zeta", true, false},
      {"ab", "abc", true, false},
      {"Alpha", "alpha", false, false},
      {"ecole", "École", true, false},   // é (C3 A9) after e
      {"Été", "ÉTÉ", false, false},
      {"zurich", "Zürich", true, false},
      {"strasse", "Straße", true, false},  // lower-cased, not case-folded: ß stays
      // İ lower-cases in full to i and a combining dot above, which sorts after "s".
      {"istanbul", "İstanbul", true, false},
      // The whole text is lower-cased: a final capital sigma becomes ς (CF 82), before σ.
      {"ΟΔΟΣ", "οδοσ", true, false},
      {"ΟΔΟΣ", "οδος", false, false},
      {"", "a", true, false},
  };
  for (const FoldedCase& c : cases) {
    EXPECT_EQ(cmp_case_folded(c.a, c.b), c.a_first) << c.a << " / " << c.b;
    EXPECT_EQ(cmp_case_folded(c.b, c.a), c.b_first) << c.b << " / " << c.a;
  }
  // Equivalent names must keep their input order, which only a stable sort guarantees: Alpha,
  // alpha, ALPHA stay in that sequence, and beta stays ahead of Beta.
  std::vector<std::string> names = {"beta", "Alpha", "alpha", "ALPHA", "Beta"};
  std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    return cmp_case_folded(x, y);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "ALPHA", "beta", "Beta"}));
}

// Unlike the folded comparison, a difference in case alone is not a tie here, so the table expects
// 0 only for identical texts.
struct InsensitiveCase {
  const char* a;
  const char* b;
  int expected;  // -1 before, 0 equal, 1 after
};

TEST(Ordering, CaseInsensitive) {
  const InsensitiveCase cases[] = {
      {"Alpha", "beta", -1},
      {"Actor", "actor", -1},  // equal when folded: the bytes decide
      {"actor", "actors", -1},
      {"actor", "actor", 0},
      {"b", "A", 1},
      {"Énergie", "energie", 1},  // é (E9) after e
      {"éa", "Éb", -1},
      {"Zeta", "Ωmega", -1},
      // Characters are lower-cased one by one: İ becomes i, then the bytes decide.
      {"istanbul", "İstanbul", -1},
      {"İ", "i", 1},
      // ...and Σ becomes σ (3C3), after the final ς (3C2).
      {"ΟΔΟΣ", "οδος", 1},
      {"ΟΔΟΣ", "οδοσ", -1},
      {"", "", 0},
      {"", "a", -1},
  };
  for (const InsensitiveCase& c : cases) {
    const auto sign = [](std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
    EXPECT_EQ(sign(cmp_case_insensitive(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign, so each row also checks its mirror image: -1 for
    // "Alpha" and "beta" becomes 1 for "beta" and "Alpha".
    EXPECT_EQ(sign(cmp_case_insensitive(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

TEST(Ordering, PrefixFirst) {
  // Names starting with the prefix, whatever their case, come first and are ordered among
  // themselves, then the rest. "Aproduct" contains "pro" but does not start with it, so it stays
  // in the second group, after "Approval".
  std::vector<std::string> names = {"Approval", "Product", "process", "Aproduct"};
  std::stable_sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    return cmp_prefix_first("pro", x, y);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"process", "Product", "Approval", "Aproduct"}));
  // Every name starts with the empty prefix, so plain name order remains and "b" does not precede
  // "A". In the next check the prefix match outweighs the name order, in which "École" would
  // follow "aa".
  EXPECT_FALSE(cmp_prefix_first("", "b", "A"));
  EXPECT_TRUE(cmp_prefix_first("é", "École", "aa"));
}

class ElementLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position matters as well as the content: Filters reads entries 0, 4 and 5 as Zending,
    // Behandelaar and Klant. Inserting or moving an element here changes what that test checks.
    model.elements = {element(id(9), T::Process, "Zending"), element(id(3), T::Function, "Aanvraag"),
                      element(id(7), T::Process, "beoordelen"), element(id(5), T::Process, "Beoordelen"),
                      element(id(4), T::Role, "Behandelaar"), element(id(6), T::BusinessActor, "Klant"),
                      element(id(8), T::Collaboration, "Team"), element(id(2), T::BusinessActor, "afdeling")};
  }
  Model model;
};

TEST_F(ElementLists, SortedByKindPositionNameAndId) {
  // The position of a kind in the list passed in outranks the name: Aanvraag (3) is a Function and
  // comes last, although its name sorts before all the Processes.
  static constexpr std::array kinds{T::Process, T::Function};
  // Same lower-cased name: the id decides (5 before 7).
  EXPECT_EQ(sorted_elements(model, kinds), (std::vector<RecordId>{id(5), id(7), id(9), id(3)}));
  EXPECT_EQ(raci_activity_elements(model), (std::vector<RecordId>{id(5), id(7), id(9), id(3)}));
  // Business actors precede roles, so Klant (6) comes before Behandelaar (4). The Collaboration
  // (8) is left out.
  EXPECT_EQ(raci_party_elements(model), (std::vector<RecordId>{id(2), id(6), id(4)}));
  static constexpr std::array none{T::Goal, T::Plateau};
  EXPECT_TRUE(sorted_elements(model, none).empty());
  // A long list takes the same order.
  Model big;
  // Ids run down from 1000 to 941 while the kinds alternate, and the names differ only in case.
  // Within a kind the id alone must therefore decide, and the input order is the reverse of the
  // expected one.
  for (int i = 0; i < 60; ++i) {
    big.elements.push_back(element(id(static_cast<std::uint64_t>(1000 - i)), i % 2 ? T::Process : T::Function,
                                   i % 3 ? "Naam" : "naam"));
  }
  const auto sorted = sorted_elements(big, kinds);
  ASSERT_EQ(sorted.size(), 60u);
  // The 30 Processes fill positions 0 to 29 with rising ids, from 941 up to 999; the Functions
  // start at position 30.
  for (std::size_t i = 1; i < 30; ++i) EXPECT_LT(sorted[i - 1], sorted[i]);
  EXPECT_EQ(big.element(sorted[29])->kind, T::Process);
  EXPECT_EQ(big.element(sorted[30])->kind, T::Function);
}

TEST_F(ElementLists, Filters) {
  // Goes through every kind, so one added to the enumeration later is expected not to be a RACI
  // kind until it is named here.
  for (std::size_t i = 0; i < kElementTypeCount; ++i) {
    const auto kind = static_cast<T>(i);
    const bool raci = kind == T::Process || kind == T::Function || kind == T::Role || kind == T::BusinessActor;
    EXPECT_EQ(is_raci_kind(kind), raci) << element_type_name(kind);
  }
  const Element& actor = model.elements[5];
  EXPECT_TRUE(is_of_kind(T::BusinessActor, actor));
  EXPECT_FALSE(is_of_kind(T::Role, actor));
  // Two conditions must hold: the element is a business actor and its id differs from the one
  // given. Klant fails against its own id, and the Role fails on its kind even though the ids
  // differ.
  EXPECT_FALSE(is_other_business_actor(actor.id, actor));
  EXPECT_TRUE(is_other_business_actor(id(2), actor));
  EXPECT_FALSE(is_other_business_actor(id(2), model.elements[4]));  // a Role
  for (const Element& e : model.elements) EXPECT_TRUE(passes_search(std::nullopt, e));
  SearchState search;
  search.query = "klant";
  EXPECT_TRUE(passes_search(search, actor));
  EXPECT_FALSE(passes_search(search, model.elements[0]));
}

}  // namespace
}  // namespace korvane
