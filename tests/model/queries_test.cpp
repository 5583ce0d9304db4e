/*
 * Checks the read-only questions asked of a model: search matching, tables and their databases,
 * RACI roles, filters and lookups by id. The search test builds a single element of its own, while
 * the others share a fixture model with eight elements and four Realizations. That model holds one
 * relationship whose target does not exist, and many checks also ask for id 99, which no element
 * or relationship has, to fix what an unknown id yields. The order of the relationships is part of
 * the test data, because the first matching one decides some answers.
 */
#include "model/queries.hpp"

#include <gtest/gtest.h>

#include "doc_helpers.hpp"
#include "model/search_filter.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;
using T = ElementType;
using R = RelationshipType;

TEST(Search, QueryAndFilterTable) {
  Element klant = element(id(1), T::BusinessActor, "Klant");
  klant.documentation = "Registreert zich bij de ÉCOLE";
  // The filter and the query must both accept the element: an empty query still fails under the
  // Application category, and "klant" fails under the Role filter. Every piece of a query has to
  // be found, so "klant bestaat" fails on its second piece.
  struct Case {
    ElementFilter filter;
    const char* query;
    bool matches;
  };
  const Case cases[] = {
      {ElementFilter::all(), "", true},
      {ElementFilter::all(), " \t\n", true},
      {ElementFilter::all(), "kla", true},
      {ElementFilter::all(), "KLANT", true},
      {ElementFilter::all(), "business actor", true},  // the type's display name
      {ElementFilter::all(), "klant école", true},     // pieces from name and documentation
      {ElementFilter::all(), "klant\u00a0registreert", true},  // a no-break space splits too
      {ElementFilter::all(), "klant bestaat", false},
      {ElementFilter::all(), "klant business", true},
      {ElementFilter::all(), "tbusiness", false},  // the parts are kept apart by line breaks
      {ElementFilter::category(Layer::Business), "", true},
      {ElementFilter::category(Layer::Application), "", false},
      {ElementFilter::of_kind(T::BusinessActor), "klant", true},
      {ElementFilter::of_kind(T::Role), "klant", false},
  };
  for (const Case& c : cases) {
    SearchState state;
    state.filter = c.filter;
    state.query = c.query;
    EXPECT_EQ(element_matches_search(state, klant), c.matches) << c.query;
  }
}

class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    model.elements = {element(p, T::Process, "P"),       element(actor, T::BusinessActor, "A"),
                      element(role, T::Role, "R"),         element(table, T::Artifact, "T"),
                      element(d1, T::DataObject, "D1"),    element(d2, T::DataObject, "D2"),
                      element(other, T::Node, "N"),        element(lone, T::Artifact, "L")};
    // The table realizes a Node first, then D1, then D2. This order makes D1 its first database,
    // and FiltersAndCopies takes the entry at position 1 as the one from the table to D1.
    model.relationships = {
        relationship(id(20), R::Realization, table, other),  // not a database: passed over
        relationship(id(21), R::Realization, table, d1),
        relationship(id(22), R::Realization, table, d2),
        relationship(id(23), R::Realization, lone, id(99)),  // a target that does not exist
    };
  }
  Model model;
  RecordId p = id(1), actor = id(2), role = id(3), table = id(4), d1 = id(5), d2 = id(6), other = id(7),
           lone = id(8);
};

TEST_F(Queries, TablesAndDatabases) {
  const std::vector<RecordId> none;
  const std::vector<RecordId> only_d1{d1};
  const std::vector<RecordId> only_d2{d2};
  // A table is outside unless its first database is among the ids given, so an empty list leaves
  // every table outside.
  EXPECT_TRUE(table_outside_databases(model, none, table));
  EXPECT_TRUE(table_outside_databases(model, only_d2, table));  // only the first database counts
  EXPECT_FALSE(table_outside_databases(model, only_d1, table));
  // The only target of this table is missing from the model, so it has no database at all and
  // counts as outside whatever the list holds.
  EXPECT_TRUE(table_outside_databases(model, only_d1, lone));
  EXPECT_TRUE(is_database(model, d1));
  EXPECT_FALSE(is_database(model, table));
  EXPECT_FALSE(is_database(model, id(99)));
  EXPECT_TRUE(is_table(*model.element(table)));
  EXPECT_FALSE(is_table(*model.element(d1)));
  EXPECT_TRUE(element_is_kind(model, T::Node, other));
  // An unknown id is of no kind: the answer is false, even for the kind that the line above finds
  // for an existing element.
  EXPECT_FALSE(element_is_kind(model, T::Node, id(99)));
}

TEST_F(Queries, Raci) {
  struct Case {
    const char* name;
    std::vector<Relationship> relationships;
    std::optional<Raci> expected;
  };
  // Both associations carry an explicit role but run in opposite directions. Only the one from the
  // party to the activity may count.
  Relationship informed = relationship(id(31), R::association(true), actor, p);
  informed.raci = Raci::Informed;
  Relationship backwards = relationship(id(32), R::association(true), p, actor);
  backwards.raci = Raci::Consulted;
  const Relationship assignment = relationship(id(30), R::Assignment, actor, p);
  // In the first row the assignment is listed before the association, so taking the first
  // relationship found would wrongly give Responsible. The third row has both kinds of
  // relationship running from the activity to the actor, and neither gives a role.
  const Case cases[] = {
      {"explicit role wins", {assignment, informed}, Raci::Informed},
      {"assignment alone", {assignment}, Raci::Responsible},
      {"other direction", {backwards, relationship(id(33), R::Assignment, p, actor)}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each row replaces the relationships, so it works on a copy and leaves the fixture's model as
    // SetUp built it.
    Model m = model;
    m.relationships = c.relationships;
    EXPECT_EQ(raci_between(m, p, actor), c.expected) << c.name;
  }
  EXPECT_TRUE(takes_part_in_raci(assignment));
  EXPECT_TRUE(takes_part_in_raci(informed));
  EXPECT_FALSE(takes_part_in_raci(relationship(id(34), R::Serving, actor, p)));
}

TEST_F(Queries, FiltersAndCopies) {
  const Element& e = *model.element(actor);
  // No filter and an empty filter are opposites: nullopt lets everything through, while an empty
  // set lets nothing through. Mixing them up would show all records where none were selected.
  EXPECT_TRUE(element_passes_filter(std::nullopt, e));
  EXPECT_FALSE(element_passes_filter(IdSet{}, e));
  EXPECT_TRUE(element_passes_filter(IdSet{actor}, e));
  const Relationship& r = model.relationships[1];
  EXPECT_TRUE(relationship_passes_filter(std::nullopt, r));
  EXPECT_FALSE(relationship_passes_filter(IdSet{}, r));
  EXPECT_TRUE(relationship_passes_filter(IdSet{r.id}, r));
  // Either end of the relationship counts, source or target. D2 is realized by the same table, but
  // through another relationship.
  EXPECT_TRUE(touches_element(table, r));
  EXPECT_TRUE(touches_element(d1, r));
  EXPECT_FALSE(touches_element(d2, r));

  // The first switch drops business actors and the second keeps only them, so with both on nothing
  // passes. An unknown id is treated like an element that is not a business actor: it passes under
  // the first switch and fails under the second.
  struct Switches {
    bool first, second;
    bool actor_passes, role_passes, missing_passes;
  };
  for (const Switches& s : {Switches{false, false, true, true, true}, Switches{true, false, false, true, true},
                            Switches{false, true, true, false, false}, Switches{true, true, false, false, false}}) {
    EXPECT_EQ(filter_by_actor_switches(model, s.first, s.second, actor), s.actor_passes);
    EXPECT_EQ(filter_by_actor_switches(model, s.first, s.second, role), s.role_passes);
    EXPECT_EQ(filter_by_actor_switches(model, s.first, s.second, id(99)), s.missing_passes);
  }

  // The result is dereferenced unchecked, which is valid only because the role is in the model; an
  // unknown id gives an empty result.
  EXPECT_EQ(element_copy(model, role)->name, "R");
  EXPECT_FALSE(element_copy(model, id(99)));
  EXPECT_EQ(relationship_copy(model, id(22))->target, d2);
  EXPECT_FALSE(relationship_copy(model, id(99)));

  SearchState search;
  search.query = "d";
  // The answer follows the order of the ids asked for, not that of the model, so D2 stays ahead of
  // D1. The unknown id is skipped, and the actor drops out because it does not match "d".
  const std::vector<RecordId> asked{d2, id(99), actor, d1};
  EXPECT_EQ(elements_matching_search(model, search, asked), (std::vector<RecordId>{d2, d1}));
}

}  // namespace
}  // namespace korvane
