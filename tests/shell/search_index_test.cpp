// The search index matches as element_matches_pieces does, for any query, after any change of
// the elements; a query that asks at least what the last one asked looks only at its matches.
#include "shell/search_index.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/search_filter.hpp"

namespace korvane {
namespace {

// The reference answer: a linear scan that keeps no state between calls. It lists positions in
// model.elements in ascending order, so comparing with it checks the order of the index's result
// as well as its content.
std::vector<std::uint32_t> plain_matches(const Model& model, const ElementFilter& filter,
                                         const std::vector<std::string>& words) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < model.elements.size(); ++i) {
    if (element_matches_pieces(filter, words, model.elements[i])) out.push_back(i);
  }
  return out;
}

// Texts of a few letters, capitals, accents, Greek sigmas, blanks of several kinds and a byte
// that is no UTF-8, so that words occur inside, across and beside the texts' tokens.
std::string random_text(std::mt19937& random, std::size_t length) {
  static const char* pieces[] = {"a", "b", "ab", "B", "é", "É", "Σ", "ς", " ", "\t", "\n", "\u00A0", "\u2003",
                                 "-", ".", "\xff", "klant", "Order"};
  // The length counts pieces, not bytes: one piece may be a single blank or the whole of "klant",
  // and a length of 0 gives an empty text.
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
  return text;
}

TEST(SearchIndex, MatchesAsTheElementTestAfterRandomChangesAndQueries) {
  const ElementFilter filters[] = {ElementFilter::all(), ElementFilter::category(Layer::Business),
                                   ElementFilter::of_kind(ElementType::BusinessActor)};
  const ElementType kinds[] = {ElementType::BusinessActor, ElementType::Role, ElementType::Process,
                               ElementType::Goal};
  // Fixed seeds make a run repeatable, so the seed and step in a failure message lead back to the
  // same model and query.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    Model model;
    for (int i = 0; i < 60; ++i) {
      Element e;
      e.id = RecordId::from_words(seed, static_cast<std::uint64_t>(i) + 1);
      e.kind = kinds[random() % std::size(kinds)];
      e.name = random_text(random, random() % 5);
      e.documentation = random_text(random, random() % 12);
      model.elements.push_back(e);
    }
    // One index serves all 120 steps of a seed, so whatever it keeps from earlier queries has to
    // survive the changes made in between.
    SearchIndex index;
    std::string query;
    for (int step = 0; step < 120; ++step) {
      switch (random() % 8) {
        case 0: model.elements[random() % model.elements.size()].name = random_text(random, random() % 5); break;
        case 1: model.elements[random() % model.elements.size()].kind = kinds[random() % std::size(kinds)]; break;
        // An insertion before an existing element shifts the position of each later one. Ids from
        // 1000 up cannot collide with the initial 1 to 60.
        case 2: {
          Element e;
          e.id = RecordId::from_words(seed, 1000 + static_cast<std::uint64_t>(step));
          e.documentation = random_text(random, 6);
          model.elements.insert(model.elements.begin() + static_cast<std::ptrdiff_t>(random() % model.elements.size()), e);
          break;
        }
        // The last element is never erased, because the other cases take a remainder by the
        // element count and need it to be nonzero.
        case 3: if (model.elements.size() > 1) model.elements.erase(model.elements.begin()); break;
        case 4: query += random_text(random, 1); break;  // a query that asks more
        // This drops one byte, not one character, so a query ending in "é" is left with half of a
        // UTF-8 sequence.
        case 5: if (!query.empty()) query.pop_back(); break;
        default: query = random_text(random, random() % 4); break;
      }
      if (step % 9 == 0) begin_change_epoch();
      // The filter holds for 20 steps and then moves on, so queries can build on each other under
      // one filter. Seed 1 starts with the Business category, takes BusinessActor from step 20 and
      // all elements from step 40.
      const ElementFilter& filter = filters[(seed + static_cast<unsigned>(step) / 20) % std::size(filters)];
      const std::vector<std::string> words = search_pieces(query);
      ASSERT_EQ(index.matches(model, filter, words), plain_matches(model, filter, words))
          << "seed " << seed << " step " << step << " query \"" << query << '"';
    }
  }
}

TEST(SearchIndex, ANewQueryTakesNothingApartAgainAndALongerOneLooksAtTheEarlierMatches) {
  Model model;
  for (int i = 0; i < 1000; ++i) {
    Element e;
    e.id = RecordId::from_words(7, static_cast<std::uint64_t>(i) + 1);
    e.kind = i % 2 == 0 ? ElementType::Process : ElementType::Goal;
    e.name = "Element " + std::to_string(i);
    // Per ten elements, one Process has "proces van de klant", one Goal has "proces" and eight
    // have "levering".
    e.documentation = i % 10 == 0 ? "proces van de klant" : i % 10 == 1 ? "proces" : "levering";
    model.elements.push_back(e);
  }
  SearchIndex index;
  const ElementFilter all = ElementFilter::all();
  // 500 elements match by their kind, Process, and 100 Goals by their documentation, which makes
  // 600.
  EXPECT_EQ(index.matches(model, all, search_pieces("proces")).size(), 600u);  // every Process among them
  EXPECT_EQ(index.tokenized(), 1000u);
  // "process" contains "proces", so its matches must lie within the previous 600. The Goals drop
  // out because their text lacks the second "s".
  EXPECT_EQ(index.matches(model, all, search_pieces("process")).size(), 500u);
  EXPECT_EQ(index.last_tested(), 600u) << "only the matches of \"proces\"";
  EXPECT_EQ(index.matches(model, all, search_pieces("process klant")).size(), 100u);
  EXPECT_EQ(index.last_tested(), 500u);
  // "levering" does not narrow "process klant", so the earlier matches are of no use and all 1000
  // elements are tested.
  EXPECT_EQ(index.matches(model, all, search_pieces("levering")).size(), 800u);
  EXPECT_EQ(index.last_tested(), 1000u);
  EXPECT_EQ(index.tokenized(), 1000u) << "no query takes an element apart again";

  // Element 1 was a Goal with "proces". It now adds one match to the 800 for "levering" and one to
  // the 100 for "klant", and two queries after the change still cost a single extra tokenization.
  model.elements[1].documentation = "levering aan de klant";
  EXPECT_EQ(index.matches(model, all, search_pieces("levering")).size(), 801u);
  EXPECT_EQ(index.matches(model, all, search_pieces("klant")).size(), 101u);
  EXPECT_EQ(index.tokenized(), 1001u) << "only the changed element";
}

}  // namespace
}  // namespace korvane
