// The Properties pane's kept lists follow any random sequence of changes to what the model gives
// when the lists are made anew, and a rename costs no list made whole.
#include "panels/properties_lists.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/model_ops.hpp"

namespace korvane {
namespace {

// Compares the lists that PropertiesLists keeps between calls with lists built afresh from the
// same model, for which sorted_of_kind is the reference. One test changes the model directly at
// random and compares after every step; the other counts builds() to show which changes are cheap.
std::vector<Candidate> sorted_of_kind(const Model& model, ElementType kind) {
  std::vector<Candidate> list = elements_of_kind(model, kind);
  sort_candidates(list);
  return list;
}

TEST(PropertiesLists, FollowRandomChangesAsIfMadeAnew) {
  const ElementType kinds[] = {ElementType::BusinessActor, ElementType::Role, ElementType::Artifact};
  // Nine names for thirty elements force duplicates, and pairs that differ only in case or a
  // leading space strain the ordering.
  const char* names[] = {"Klant", "klant", "Order", "", " Zee", "zee", "Ärger", "äRGER", "b"};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    const auto pick = [&](auto& list) -> decltype(auto) { return list[random() % std::size(list)]; };
    Model model;
    for (int i = 0; i < 30; ++i) add_element(model, pick(kinds), pick(names));
    PropertiesLists lists;
    for (int step = 0; step < 150; ++step) {
      // This reference holds only until an element is added or erased, so no case uses it after
      // that. Erasing stops at two elements, which keeps the modulo away from zero.
      Element& e = model.elements[random() % model.elements.size()];
      switch (random() % 6) {
        case 0: e.name = pick(names); break;
        case 1: e.kind = pick(kinds); break;
        case 2: e.owner = pick(names); break;
        case 3: add_element(model, pick(kinds), pick(names)); break;
        case 4: if (model.elements.size() > 2) model.elements.erase(model.elements.begin()); break;
        default: std::swap(model.elements[0], model.elements[random() % model.elements.size()]); break;
      }
      // Three of every four steps change the model without a new epoch, so the lists must also
      // notice changes within one.
      if (step % 4 == 0) begin_change_epoch();
      ASSERT_EQ(lists.owners(model).names, owner_names(model)) << "seed " << seed << " step " << step;
      for (const ElementType kind : kinds) {
        const std::span<const Candidate> kept = lists.candidates(model, kind);
        ASSERT_EQ(std::vector<Candidate>(kept.begin(), kept.end()), sorted_of_kind(model, kind))
            << "seed " << seed << " step " << step;
      }
    }
  }
}

TEST(PropertiesLists, ARenameMovesOneCandidate) {
  Model model;
  for (int i = 0; i < 500; ++i) {
    add_element(model, ElementType::Role, "Rol " + std::to_string(i));
    model.elements.back().owner = "Team " + std::to_string(i % 7);
  }
  PropertiesLists lists;
  (void)lists.owners(model);
  (void)lists.candidates(model, ElementType::Role);
  // Read after both lists were asked for once, so their first builds do not count.
  const std::size_t builds = lists.builds();
  model.elements[250].name = "Aa";
  // 251 % 7 is 6, so this element leaves "Team 6" for "Team 3". Others still use both, and seven
  // owners remain.
  model.elements[251].owner = "Team 3";
  EXPECT_EQ(lists.candidates(model, ElementType::Role).front().name, "Aa");
  EXPECT_EQ(lists.owners(model).names.size(), 7u);
  EXPECT_EQ(lists.builds(), builds) << "nothing made whole";
  // An eighth name, sorted last because letters follow digits.
  model.elements[252].owner = "Team nieuw";
  EXPECT_EQ(lists.owners(model).names.back(), "Team nieuw");
  EXPECT_EQ(lists.builds(), builds + 1) << "a new owner sorts the owners, nothing else";
}

}  // namespace
}  // namespace korvane
