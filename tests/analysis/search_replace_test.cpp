/*
 * Pins element search, the hits within a view and replacing in names, with small models built in
 * memory. A query string becomes a SearchState, which the functions under test take together with
 * a model, a view or a list of ids. Searching looks at name, documentation and type name, while
 * replacing touches the name alone, so an element can be a hit and still have nothing to replace.
 * The later tests change one model step by step, so the order of their statements matters.
 */
#include "analysis/search_replace.hpp"

#include <gtest/gtest.h>

#include "model_builder.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

// An absent replacement means plain search and a present one means replace mode, even when its
// text is empty. The current position keeps its default, so assigning a new query to a state also
// resets the position.
SearchState query(std::string text, std::optional<std::string> replace = std::nullopt,
                  ElementFilter filter = ElementFilter::all()) {
  SearchState state;
  state.query = std::move(text);
  state.replace = std::move(replace);
  state.filter = filter;
  return state;
}

// The kind is fixed to BusinessObject, so the words "business" and "object" hit through the type
// name whatever the name and documentation hold.
bool matches(const std::string& q, const std::string& name, const std::string& documentation = {}) {
  Element element;
  element.kind = ElementType::BusinessObject;
  element.name = name;
  element.documentation = documentation;
  return element_matches_search(query(q), element);
}

TEST(Search, MatchingWordsTypeAndDocumentation) {
  struct Case {
    std::string query, name, documentation;
    bool found;
  };
  // The query is split at blanks and line breaks, and each word must occur in some part. "order
  // business" fails on the name "x": the type gives "business", but nothing gives "order". "rb"
  // fails on "Order" although the name ends in r and the type starts with B, so the parts must not
  // be glued together without a separator. Lower-casing never turns one character into two, which
  // is why "strasse" misses "Straße".
  const Case cases[] = {
      {"klant order", "Order", "voor de klant", true},
      {"business object", "Order", "", true},  // the type's name
      {"ORDER  klant", "order", "Klant", true},
      {"order\nbusiness", "Order", "", true},
      {"rder\nbus", "Order", "", true},         // words apart, each in its own part
      {"order business", "x", "", false},
      {"r\nb", "xr", "", true},
      {"rb", "Order", "", false},               // never across two parts
      {"", "x", "", true},
      {"   ", "x", "", true},
      // Unicode case: one character for one character.
      {"istanbul", "İSTANBUL", "", true},
      {"İstanbul", "istanbul", "", true},
      {"straße", "STRAßE", "", true},
      {"strasse", "Straße", "", false},
      {"ẞ", "straße", "", true},
      {"οδος", "ΟΔΟΣ", "", true},                // final sigma typed, capital sigma stored
      {"οδοσ", "οδος", "", true},
      {"ΟΔΟΣ", "Οδός", "", false},              // accents still count
      {"école", "ÉCOLE", "", true},
  };
  // EXPECT lets the remaining cases run after a failure, and the printed query tells which row
  // failed.
  for (const Case& c : cases) EXPECT_EQ(matches(c.query, c.name, c.documentation), c.found) << c.query;
}

// The four elements are added in the order in which the results below list them: matches come back
// in model order.
TEST(Search, FilterActivityAndMatchingElements) {
  ModelBuilder b;
  const RecordId actor = b.element("Klant", ElementType::BusinessActor);
  const RecordId role = b.element("Klantrol", ElementType::Role);
  const RecordId junction = b.element("", ElementType::Junction);
  const RecordId other = b.element("Leverancier", ElementType::BusinessActor);

  EXPECT_FALSE(search_is_active(query("  ")));
  // A filter alone makes the search active, even with an empty query.
  EXPECT_TRUE(search_is_active(query("", std::nullopt, ElementFilter::of_kind(ElementType::BusinessActor))));
  EXPECT_TRUE(search_is_active(query("k")));

  // "Klantrol" is found as well, since a word may match in the middle of a longer one.
  EXPECT_EQ(matching_elements(query("klant"), b.model), (std::vector<RecordId>{actor, role}));
  EXPECT_EQ(matching_elements(query(" ", std::nullopt, ElementFilter::of_kind(ElementType::BusinessActor)), b.model),
            (std::vector<RecordId>{actor, other}));
  // The category filter reaches the junction, although the filter list below offers no Junction
  // type of its own.
  EXPECT_EQ(matching_elements(query("", std::nullopt, ElementFilter::category(Layer::Common)), b.model),
            (std::vector<RecordId>{role, junction}));

  // The filter list: "Alle typen", seven categories, 42 types (no Junction).
  const auto options = element_type_filter_options();
  // Fifty entries: the one for all types, then each category followed by its own types.
  ASSERT_EQ(options.size(), 1u + 7u + 42u);
  EXPECT_EQ(options[0].first, "Alle typen");
  EXPECT_EQ(options[1].first, "Strategy");
  EXPECT_EQ(options[2].first, "    Resource");
  EXPECT_EQ(options.back().first, "    Plateau");
  std::size_t types = 0;
  for (const auto& [label, filter] : options) {
    // The choice is a variant, so the entries for all types and for categories are passed over
    // here.
    if (std::holds_alternative<ElementFilter::Kind>(filter.choice)) {
      ++types;
      // The four blanks are indentation added by the list. The label function gives the bare name.
      EXPECT_EQ("    " + element_type_filter_label(filter), label);
      EXPECT_NE(std::get<ElementFilter::Kind>(filter.choice).kind, ElementType::Junction);
    }
  }
  // Without this count the loop would also pass if no entry held a kind at all.
  EXPECT_EQ(types, 42u);
  EXPECT_EQ(element_type_filter_label(ElementFilter::all()), "Alle typen");
  EXPECT_EQ(element_type_filter_label(ElementFilter::category(Layer::ImplementationMigration)),
            "Implementation & Migration");
}

TEST(Search, ReplacingNames) {
  struct Case {
    std::string name, query, replacement, result;
  };
  // Hits are found without regard to case and replaced by the text exactly as typed. "XaByAB"
  // lower-cased is "xabyab", with "ab" at 1 and 4, which gives X, ab, y, ab. In "aaa" the needle
  // "aa" takes the first two letters and the last one stays, giving "ba".
  const Case cases[] = {
      {"XaByAB", "AB", "ab", "Xabyab"},
      {"Sales", "s", "ss", "ssaless"},
      {"aaa", "aa", "b", "ba"},          // left to right, no overlap
      {"aa", "a", "aa", "aaaa"},         // the replacement is not searched again
      {"Order", "  rd ", "-", "O-er"},   // trimmed
      {"Klant order", "t o", "T_O", "KlanT_Order"},  // blanks inside belong to the needle
      {"İstanbul", "i", "I", "Istanbul"},            // shown as a hit, so replaced
      {"STRAßE", "ß", "ss", "STRAssE"},
      {"ΟΔΟΣ", "ος", "ΟΣ", "ΟΔΟΣ"},
      {"ΟΔΟΣ ΟΣΑ", "ος", "x", "ΟΔx xΑ"},
      {"Ünïcode", "ÜNÏ", "uni", "unicode"},
  };
  for (const Case& c : cases) {
    ModelBuilder b;
    const RecordId id = b.element(c.name);
    const SearchState search = query(c.query, c.replacement);
    // The result counts changed names, not hits: "XaByAB" has two hits and counts as one.
    const std::size_t changed = replace_in_names(search, b.model, std::vector<RecordId>{id});
    EXPECT_EQ(b.model.element(id)->name, c.result) << c.name;
    // A hit replaced by the same text is no change. "ΟΔΟΣ" with "ος" replaced by "ΟΣ" ends as it
    // began and must count 0.
    EXPECT_EQ(changed, c.result == c.name ? 0u : 1u) << c.name;
  }
}

// Lower-casing can change the number of bytes: the Kelvin sign takes three in UTF-8 and its lower
// case k takes one. A position found in the lower-cased name is therefore no position in the name
// itself, and these names would expose code that mixes the two.
TEST(Search, EveryShownHitCanBeReplaced) {
  // Wherever the lower-cased needle occurs in the lower-cased name, replacing finds it.
  const std::string names[] = {"İİ", "ΣΣ σς", "ǅemal", "ΑΣ", "K\u212A", "ﬀ", "Ω\u2126", "I\u0307"};
  const std::string needles[] = {"i", "σ", "ǆ", "ασ", "k", "ﬀ", "ω", "i\u0307", "\u0307"};
  for (const std::string& name : names) {
    for (const std::string& needle : needles) {
      const bool shown = to_lower_simple(name).find(to_lower_simple(needle)) != std::string::npos;
      // The needle is passed already lower-cased. The "#" occurs in none of the names or needles,
      // so each replaced hit shows as a difference.
      const std::string after = replaced_name(name, to_lower_simple(needle), "#");
      // Equality checks both directions: a shown hit must be replaced, and a name without one must
      // stay as it was.
      EXPECT_EQ(shown, after != name) << name << " / " << needle;
      if (shown) {
        // One pass must take all hits, and the "#" left between the remaining pieces keeps them
        // from joining into a new one.
        EXPECT_EQ(to_lower_simple(after).find(to_lower_simple(needle)), std::string::npos);
      }
    }
  }
}

// Each call gets the same three ids, so the counts show which of them the search state lets
// through.
TEST(Search, ReplaceNeedsReplaceModeAMatchAndTheNameToChange) {
  ModelBuilder b;
  const RecordId order = b.element("Order", ElementType::BusinessObject);
  // With this text the words "klant" and "order" both match this element, one in the documentation
  // and one in the name. Replacing takes the whole trimmed query as one needle, which the name
  // lacks.
  b.at(order).documentation = "voor de klant";
  const RecordId klant = b.element("Klant", ElementType::BusinessActor);
  // An id without an element may stand in the list and is skipped.
  const RecordId gone = b.missing();
  const std::vector<RecordId> all{order, klant, gone};
  // The needle "klant order" is not in the name.
  EXPECT_EQ(replace_in_names(query("klant order", "x"), b.model, all), 0u);
  EXPECT_EQ(b.model.element(order)->name, "Order");
  // Plain search mode replaces nothing.
  EXPECT_EQ(replace_in_names(query("klant"), b.model, all), 0u);
  // A blank query trims to an empty needle, which must not match between all the characters.
  EXPECT_EQ(replace_in_names(query("   ", "x"), b.model, all), 0u);
  // Elements that do not pass the filter are skipped.
  EXPECT_EQ(replace_in_names(query("klant", "Cliënt", ElementFilter::of_kind(ElementType::Role)), b.model, all), 0u);
  // Both elements match "klant", but "Order" only through its documentation, so one name changes.
  EXPECT_EQ(replace_in_names(query("klant", "Cliënt"), b.model, all), 1u);
  EXPECT_EQ(b.model.element(klant)->name, "Cliënt");
  // A match through the type only changes nothing and says so.
  EXPECT_EQ(replace_all_message(replace_in_names(query("business", "x"), b.model, all)),
            "De zoektekst staat in geen enkele naam");
  EXPECT_EQ(replace_all_message(1), "1 naam gewijzigd");
  EXPECT_EQ(replace_all_message(3), "3 namen gewijzigd");
}

// The outcome's step tells the caller how far to move on in the hits, which it collects anew after
// the replacement.
TEST(Search, ReplaceCurrentHitStepsOnOrStays) {
  ModelBuilder b;
  const RecordId a = b.element("Order A");
  const RecordId c = b.element("Order C");
  const RecordId d = b.element("Order D");
  const std::vector<RecordId> hits{a, c, d};
  // The new name no longer matches: step 0 (the same position now holds the next hit).
  SearchState search = query("order", "Bestelling");
  // Position 1 is the second hit, "Order C".
  search.current = 1;
  std::optional<ReplaceCurrentOutcome> outcome = replace_current_hit(search, b.model, hits);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->changed, 1u);
  EXPECT_EQ(outcome->step, 0);
  EXPECT_FALSE(outcome->status);
  EXPECT_EQ(b.model.element(c)->name, "Bestelling C");
  // Still matching: on by one. Past the end: the last hit.
  search = query("order", "order order");
  search.current = 9;
  outcome = replace_current_hit(search, b.model, hits);
  // The new name still holds "order", so staying here would replace the same hit again on the next
  // call.
  EXPECT_EQ(outcome->step, 1);
  EXPECT_EQ(b.model.element(d)->name, "order order D");
  // The text in the type or documentation only: the message, and on.
  search = query("application", "x");
  outcome = replace_current_hit(search, b.model, hits);
  // No name holds "application". The elements have the builder's default type,
  // ApplicationComponent, and are hits through that.
  EXPECT_EQ(outcome->changed, 0u);
  EXPECT_EQ(outcome->status, "De zoektekst staat niet in deze naam");
  EXPECT_EQ(outcome->step, 1);
  // Without hits there is no outcome at all, not one with zero changes.
  EXPECT_FALSE(replace_current_hit(search, b.model, {}));
}

TEST(Search, HitsStepsAndCounter) {
  ModelBuilder b;
  const RecordId outer = b.element("Klant groep", ElementType::Grouping);
  const RecordId inner = b.element("Klant", ElementType::BusinessActor);
  const RecordId other = b.element("Leverancier", ElementType::BusinessActor);
  // It matches "klant" but gets no node, so it must stay out of the hits of the view.
  const RecordId hidden = b.element("Klant zonder view", ElementType::BusinessActor);
  (void)hidden;
  Diagram view("V");
  view.add_node(inner, Point{0, 0});
  view.add_node(other, Point{0, 0});
  view.add_node(outer, Point{0, 0});
  // Node 0 is the inner element, added before its container. The hits below must still put the
  // container first, so they cannot simply follow the order of the nodes.
  view.nodes[0].parent = outer;
  // A node whose element is missing gives no hit.
  view.add_node(b.missing(), Point{0, 0});
  // Paint order: the container first.
  EXPECT_EQ(search_hits(view, b.model, query("klant")), (std::vector<RecordId>{outer, inner}));
  // An inactive search has no hits, although a blank query matches every text.
  EXPECT_TRUE(search_hits(view, b.model, query(" ")).empty());

  // The arguments are the current position, the step and the number of hits. The result wraps at
  // both ends: 0 - 1 gives 2 of three.
  EXPECT_EQ(stepped_hit(0, -1, 3), 2u);
  EXPECT_EQ(stepped_hit(2, 1, 3), 0u);
  EXPECT_EQ(stepped_hit(1, 0, 3), 1u);
  // A position left over from a longer list is wrapped too: 7 modulo 3 is 1.
  EXPECT_EQ(stepped_hit(7, 0, 3), 1u);
  // In C++ -7 % 3 is -1, so a negative remainder needs the count added to it: -1 + 3 = 2.
  EXPECT_EQ(stepped_hit(0, -7, 3), 2u);

  EXPECT_EQ(search_counter_text(0, 0, 4), "niets in deze view · 4 in het model");
  EXPECT_EQ(search_counter_text(1, 3, 4), "2 van 3 in deze view · 4 in het model");
  // The counter holds a position past the end at the last hit, where stepped_hit wraps it: 8 with
  // three hits reads as the third.
  EXPECT_EQ(search_counter_text(8, 3, 4), "3 van 3 in deze view · 4 in het model");
  EXPECT_EQ(search_counter_text_none_shown(0, 4), "niets in deze view · 4 in het model");
  EXPECT_EQ(search_counter_text_none_shown(3, 4), "3 in deze view · 4 in het model");
}

}  // namespace
}  // namespace korvane
