/*
 * Checks the two cached matrices: one over the whole repository with a filter, one over the nodes
 * of a view. Each test builds a small document, calls update with the model and a filter or view,
 * and then reads rows, columns, cells and problems. The filter works in two ways: hiding actors or
 * roles changes the columns, and with them the problems, while search and only_filled narrow the
 * shown rows. The build counter shows when an update reuses the earlier table and when forget is
 * needed first.
 */
#include "notations/raci_matrix.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/doc_helpers.hpp"
#include "model/model_ops.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;
using Ids = std::vector<RecordId>;

// Actor Klant (1), role Adviseur (2), process "Offerte Maken" (4) with an A from the actor and
// an R from the role, function Beoordelen (5) with only an Assignment from the role, process
// Archiveren (6) with nothing, a business object (3).
Document matrix_document() {
  Document d;
  d.model.elements = {element(id(1), ElementType::BusinessActor, "Klant"),
                      element(id(2), ElementType::Role, "Adviseur"),
                      element(id(3), ElementType::BusinessObject, "Dossier"),
                      element(id(4), ElementType::Process, "Offerte Maken"),
                      element(id(5), ElementType::Function, "Beoordelen"),
                      element(id(6), ElementType::Process, "Archiveren")};
  // EXPECT is used because the fatal ASSERT macros need a function that returns void, and this one
  // returns the document.
  EXPECT_TRUE(set_raci(d, id(1), id(4), Raci::Accountable));
  EXPECT_TRUE(set_raci(d, id(2), id(4), Raci::Responsible));
  // This Assignment is added directly and gets no letter, so the cell of function 5 and role 2
  // reads as an implicit R.
  Relationship assignment = relationship(id(20), RelationshipType::Assignment, id(2), id(5));
  d.model.relationships.push_back(assignment);
  return d;
}

// The flags go in the order hide_actors, hide_roles, only_filled: with("", false, true, true)
// hides the roles and keeps the rows that are filled in the remaining columns.
RaciDialog with(std::string search, bool hide_actors = false, bool hide_roles = false, bool only_filled = false) {
  RaciDialog d;
  d.search = std::move(search);
  d.hide_actors = hide_actors;
  d.hide_roles = hide_roles;
  d.only_filled = only_filled;
  return d;
}

// Uses a new matrix for each call, so no case can profit from a table cached by an earlier one.
Ids shown(const Model& model, const RaciDialog& filter) {
  RaciWindowMatrix m;
  m.update(model, filter);
  return m.shown_row_ids();
}

TEST(RaciWindowMatrix, RowsAndColumnsOfTheRepository) {
  const Document d = matrix_document();
  RaciWindowMatrix m;
  m.update(d.model, {});
  // Processes then Functions, each by name; actors then roles.
  EXPECT_EQ(Ids(m.matrix().rows().begin(), m.matrix().rows().end()), (Ids{id(6), id(4), id(5)}));
  EXPECT_EQ(Ids(m.matrix().columns().begin(), m.matrix().columns().end()), (Ids{id(1), id(2)}));
  // Cells are addressed by position, row first: (1, 0) is Offerte Maken with Klant, (2, 1) is
  // Beoordelen with Adviseur.
  EXPECT_EQ(m.matrix().cell(1, 0), RaciCell::of(Raci::Accountable));
  EXPECT_EQ(m.matrix().cell(2, 1), RaciCell::implicit_responsible());
  EXPECT_EQ(m.matrix().problems(0), "geen A, geen R");
  EXPECT_EQ(m.matrix().problems(1), "");
}

TEST(RaciWindowMatrix, HiddenActorsNoLongerCount) {
  const Document d = matrix_document();
  RaciDialog filter;
  filter.hide_actors = true;
  RaciWindowMatrix m;
  m.update(d.model, filter);
  EXPECT_EQ(Ids(m.matrix().columns().begin(), m.matrix().columns().end()), Ids{id(2)});
  // The A of Offerte Maken belongs to the hidden actor, so the row that had no problems now lacks
  // an A. The CSV gets the same columns and must agree.
  EXPECT_EQ(m.matrix().problems(1), "geen A");
  EXPECT_EQ(raci_csv(d.model, m.shown_row_ids(), m.matrix().columns()),
            "Activiteit;Type;Adviseur;Opmerkingen\n"
            "Archiveren;Process;;geen A, geen R\n"
            "Offerte Maken;Process;R;geen A\n"
            "Beoordelen;Function;R;geen A\n");

  filter = {};
  filter.hide_roles = true;
  // The same matrix is updated without forget: a change in the hidden kinds must be noticed by
  // update itself.
  m.update(d.model, filter);
  EXPECT_EQ(Ids(m.matrix().columns().begin(), m.matrix().columns().end()), Ids{id(1)});
}

TEST(RaciWindowMatrix, SearchAndOnlyFilled) {
  const Document d = matrix_document();
  struct Case {
    const char* name;
    RaciDialog filter;
    Ids rows;
  };
  const Case cases[] = {
      {"all", {}, {id(6), id(4), id(5)}},
      {"capitals find lower case", with("OFFERTE"), {id(4)}},
      {"trimmed", with("  maken "), {id(4)}},
      {"blanks keep all", with("   "), {id(6), id(4), id(5)}},
      {"nothing found", with("xyz"), {}},
      // An Assignment without letter counts as filled.
      {"only filled", with("", false, false, true), {id(4), id(5)}},
      // Only the shown columns count: without the role, the function is empty.
      {"only filled over the shown columns", with("", false, true, true), {id(4)}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(d.model, c.filter), c.rows) << c.name;
  // The free functions of the frame loop give the same.
  const Ids rows = {id(6), id(4), id(5)};
  // With the role as the only column, Archiveren drops out, Offerte Maken stays through its R and
  // Beoordelen through its implicit R.
  const Ids columns = {id(2)};
  EXPECT_EQ(filter_named_elements(rows, d.model, "", true, columns), (Ids{id(4), id(5)}));
  EXPECT_EQ(filter_by_kind_visibility(Ids{id(1), id(2)}, d.model, false, true), Ids{id(1)});
}

TEST(RaciWindowMatrix, CsvOfAnEmptySelectionKeepsTheHeader) {
  const Document d = matrix_document();
  RaciWindowMatrix m;
  m.update(d.model, with("xyz"));
  const std::string csv = raci_csv(d.model, m.shown_row_ids(), m.matrix().columns());
  EXPECT_EQ(csv, "Activiteit;Type;Klant;Adviseur;Opmerkingen\n");
}

TEST(RaciWindowMatrix, MadeAnewOnlyWhenTheModelMayHaveChanged) {
  Document d = matrix_document();
  RaciWindowMatrix m;
  m.update(d.model, {});
  m.update(d.model, with("a"));
  EXPECT_EQ(m.builds(), 1u);  // only the rows filtered anew
  // A letter changed on the relationship that carries it: the counts stay, so the owner forgets.
  ASSERT_TRUE(set_raci(d, id(1), id(4), Raci::Consulted));
  // Going from A to C swaps the Assignment for a directed Association: one relationship goes and
  // one comes, so the count is the same as before. Without forget the update could keep the old A.
  m.forget();
  m.update(d.model, {});
  EXPECT_EQ(m.builds(), 2u);
  EXPECT_EQ(m.matrix().cell(1, 0), RaciCell::of(Raci::Consulted));
  // A new element is seen without forgetting.
  add_element(d.model, ElementType::Role, "Jurist");
  m.update(d.model, {});
  EXPECT_EQ(m.matrix().columns().size(), 3u);
}

TEST(RaciViewMatrix, FollowsTheViewsNodes) {
  Document d = matrix_document();
  Diagram view("RACI");
  view.notation = Notation::Raci;
  ASSERT_TRUE(raci_place(d.model, view, id(4), std::nullopt));
  ASSERT_TRUE(raci_place(d.model, view, id(1), std::nullopt));
  RaciViewMatrix m;
  m.update(d.model, view);
  EXPECT_EQ(m.axes().rows, Ids{id(4)});
  EXPECT_EQ(m.matrix().cell(0, 0), RaciCell::of(Raci::Accountable));
  // The R on this activity belongs to role 2, which is not yet placed in the view, so it does not
  // count.
  EXPECT_EQ(m.matrix().problems(0), "geen R");
  ASSERT_TRUE(raci_place(d.model, view, id(2), std::nullopt));
  m.update(d.model, view);
  EXPECT_EQ(m.axes().columns, (Ids{id(1), id(2)}));
  EXPECT_EQ(m.matrix().problems(0), "");
  // Two updates, two builds: placing role 2 between them changes the axes, which the second update
  // sees without forget.
  EXPECT_EQ(m.builds(), 2u);
}

}  // namespace
}  // namespace korvane
