/*
 * Checks the rules that turn relationships into RACI letters and back. Reading goes from a person
 * or role to an activity: a lettered relationship decides the cell, and a bare Assignment is an
 * implicit R when there is none. The cell tests cover that reading, the click order and the table
 * built in one pass, and the row tests count A and R over given columns. The last tests cover
 * set_raci, which changes the relationships between one pair, takes the connections of removed
 * ones out of the diagrams, and leaves the document as it was when it refuses.
 */
#include "notations/raci_model.hpp"

#include <gtest/gtest.h>

#include <random>

#include "model/doc_helpers.hpp"
#include "model/model_ops.hpp"

namespace korvane {
namespace {

using testing::connection;
using testing::element;
using testing::id;
using testing::relationship;
using R = RelationshipType;

// Typed as optionals so that the case tables can hold them next to std::nullopt, which stands for
// no letter.
constexpr std::optional<Raci> kR = Raci::Responsible;
constexpr std::optional<Raci> kA = Raci::Accountable;
constexpr std::optional<Raci> kC = Raci::Consulted;
constexpr std::optional<Raci> kI = Raci::Informed;

// Overwrites the name as well: without a third argument the relationship ends up with an empty
// name.
Relationship with_letter(Relationship r, std::optional<Raci> letter, std::string name = "") {
  r.raci = letter;
  r.name = std::move(name);
  return r;
}

// An actor (1), a role (2), a business object (3), a process (4) and a function (5).
Document raci_document() {
  Document d;
  d.model.elements = {element(id(1), ElementType::BusinessActor, "Klant"),
                      element(id(2), ElementType::Role, "Adviseur"),
                      element(id(3), ElementType::BusinessObject, "Dossier"),
                      element(id(4), ElementType::Process, "Aanvragen"),
                      element(id(5), ElementType::Function, "Beoordelen")};
  // The one diagram is there to hold connections, which the transition test adds as
  // d.diagrams[0].connections.
  Diagram view("RACI");
  view.notation = Notation::Raci;
  d.diagrams.push_back(std::move(view));
  return d;
}

TEST(RaciCell, ReadsTheFirstLetterThenAnAssignment) {
  const RecordId who = id(1);
  const RecordId act = id(4);
  struct Case {
    const char* name;
    std::vector<Relationship> relationships;
    RaciCell expected;
  };
  const Case cases[] = {
      {"nothing", {}, RaciCell::empty()},
      {"serving only", {relationship(id(10), R::Serving, who, act)}, RaciCell::empty()},
      {"assignment", {relationship(id(10), R::Assignment, who, act)}, RaciCell::implicit_responsible()},
      {"letter wins over an earlier assignment",
       {relationship(id(10), R::Assignment, who, act), with_letter(relationship(id(11), R::association(true), who, act), kC)},
       RaciCell::of(Raci::Consulted)},
      {"first letter in list order",
       {with_letter(relationship(id(10), R::association(true), who, act), kI),
        with_letter(relationship(id(11), R::Assignment, who, act), kA)},
       RaciCell::of(Raci::Informed)},
      {"the other direction does not count",
       {with_letter(relationship(id(10), R::association(true), act, who), kA),
        relationship(id(11), R::Assignment, act, who)},
       RaciCell::empty()},
  };
  for (const Case& c : cases) EXPECT_EQ(raci_cell(c.relationships, who, act), c.expected) << c.name;
}

TEST(RaciCell, ClickStepsThroughTheLetters) {
  EXPECT_EQ(raci_click_step(RaciCell::empty()), kR);
  EXPECT_EQ(raci_click_step(RaciCell::implicit_responsible()), kR);
  EXPECT_EQ(raci_click_step(RaciCell::of(Raci::Responsible)), kA);
  EXPECT_EQ(raci_click_step(RaciCell::of(Raci::Accountable)), kC);
  EXPECT_EQ(raci_click_step(RaciCell::of(Raci::Consulted)), kI);
  EXPECT_EQ(raci_click_step(RaciCell::of(Raci::Informed)), std::nullopt);
}

// The table read in one pass gives what a scan per cell gives, also for ids listed twice and
// ids that name nothing.
TEST(RaciCellTable, AgreesWithTheScanPerCell) {
  // The fixed seed gives the same relationships on each run, so a failure can be repeated. The
  // values are reduced with % because the standard fixes the output of mt19937 but not that of its
  // distributions.
  std::mt19937 random(7);
  Model model;
  std::vector<RecordId> rows;
  std::vector<RecordId> columns;
  for (std::uint64_t i = 0; i < 8; ++i) rows.push_back(id(100 + i));
  for (std::uint64_t j = 0; j < 6; ++j) columns.push_back(id(200 + j));
  const RelationshipType kinds[] = {R::Assignment, R::association(true), R::Serving, R::Flow};
  // 300 relationships over 8 x 6 = 48 pairs is about six per pair, so several letters and
  // Assignments compete for one cell and the list order has to be respected.
  for (std::uint64_t k = 0; k < 300; ++k) {
    // About one in five runs from activity to person, a direction that must not fill a cell.
    const bool reversed = random() % 5 == 0;
    RecordId a = columns[random() % columns.size()];
    RecordId b = rows[random() % rows.size()];
    if (reversed) std::swap(a, b);
    Relationship r = relationship(id(1000 + k), kinds[random() % 4], a, b);
    // About a third get a letter. The cast relies on the four letters having the values 0 to 3.
    if (random() % 3 == 0) r.raci = static_cast<Raci>(random() % 4);
    model.relationships.push_back(r);
  }
  // The odd ids are added after the relationships are drawn, so id 999 occurs in none of them. Row
  // 2 comes back as row 8, and the copy put in front of the columns makes the former column 3
  // appear at both 0 and 4. A table that kept one position per id would leave one of the two
  // empty.
  rows.push_back(rows[2]);
  rows.push_back(id(999));
  columns.insert(columns.begin(), columns[3]);
  const RaciCellTable table(model, rows, columns);
  // The sizes are asserted, not just expected, because the loops below use these counts as indexes
  // into the table.
  ASSERT_EQ(table.row_count(), rows.size());
  ASSERT_EQ(table.column_count(), columns.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < columns.size(); ++j) {
      EXPECT_EQ(table.cell(i, j), raci_cell(model.relationships, columns[j], rows[i])) << i << "," << j;
    }
  }
}

TEST(RaciRowProblems, CountsAccountableThenResponsible) {
  const RecordId act = id(4);
  // The model in this test gets relationships and no elements, so the problems must follow from
  // the relationships and the column ids alone.
  const std::vector<RecordId> columns = {id(1), id(2), id(6)};
  struct Case {
    const char* name;
    std::vector<Relationship> relationships;
    std::vector<std::string> problems;
  };
  // The remark about A comes before the one about R. A second A is a problem, and an implicit R is
  // enough to meet the need for an R.
  const Case cases[] = {
      {"no letters", {}, {"geen A", "geen R"}},
      {"A and implicit R",
       {with_letter(relationship(id(10), R::association(true), id(1), act), kA),
        relationship(id(11), R::Assignment, id(2), act)},
       {}},
      {"two A and one R",
       {with_letter(relationship(id(10), R::Assignment, id(1), act), kA),
        with_letter(relationship(id(11), R::Assignment, id(2), act), kA),
        with_letter(relationship(id(12), R::association(true), id(6), act), kR)},
       {"meer dan één A"}},
      {"two A and no R",
       {with_letter(relationship(id(10), R::Assignment, id(1), act), kA),
        with_letter(relationship(id(11), R::Assignment, id(2), act), kA)},
       {"meer dan één A", "geen R"}},
      {"a letter of a column not shown does not count",
       {with_letter(relationship(id(10), R::Assignment, id(7), act), kA),
        with_letter(relationship(id(11), R::association(true), id(1), act), kC)},
       {"geen A", "geen R"}},
  };
  for (const Case& c : cases) {
    Model model;
    model.relationships = c.relationships;
    EXPECT_EQ(raci_row_problems(model, act, columns), c.problems) << c.name;
  }
  Model model;
  // Case 2 has an A for ids 1 and 2 and an R for id 6. The letters come back one per column, with
  // the double A kept, since that repetition is what the count needs.
  model.relationships = cases[2].relationships;
  EXPECT_EQ(raci_row_letters(model, act, columns),
            (std::vector<Raci>{Raci::Accountable, Raci::Accountable, Raci::Responsible}));
  EXPECT_EQ(join_raci_problems({"meer dan één A", "geen R"}), "meer dan één A, geen R");
}

// ---- set_raci ----

struct Between {
  // Leaves out the id, because a replaced relationship gets a new one that the table cannot know.
  // Whether the old one survived is checked separately through first_kept.
  RelationshipType kind;
  std::optional<Raci> raci;
  std::string name;

  friend bool operator==(const Between&, const Between&) = default;
};

// GoogleTest prints a value through this operator when a comparison fails. A missing letter shows
// as '-', and a directed Association is marked to tell it from an undirected one.
std::ostream& operator<<(std::ostream& os, const Between& b) {
  return os << relationship_type_name(b.kind) << (b.kind == R::Association && b.kind.directed() ? "(gericht)" : "")
            << " raci=" << (b.raci ? raci_letter(*b.raci) : '-') << " \"" << b.name << "\"";
}

// The relationships who -> activity, in model order.
std::vector<Between> between(const Model& model, const RecordId& who, const RecordId& activity) {
  std::vector<Between> out;
  for (const Relationship& r : model.relationships) {
    // Compares the direction too, so that the same function can also read the opposite
    // relationships with the arguments swapped.
    if (r.source == who && r.target == activity) out.push_back({r.kind, r.raci, r.name});
  }
  return out;
}

TEST(SetRaci, TransitionTable) {
  struct Case {
    const char* name;
    RecordId who;
    std::vector<Between> before;
    std::optional<Raci> letter;
    std::vector<Between> after;
    bool first_kept;  // the first relationship before is still there (same id)
  };
  const RecordId actor = id(1);
  const RecordId object = id(3);
  const Between assignment{R::Assignment, std::nullopt, ""};
  const Case cases[] = {
      {"empty to R: an Assignment", actor, {}, kR, {{R::Assignment, kR, "Responsible"}}, false},
      {"empty to A: an Assignment", actor, {}, kA, {{R::Assignment, kA, "Accountable"}}, false},
      {"empty to C: a directed Association", actor, {}, kC, {{R::association(true), kC, "Consulted"}}, false},
      {"R where the table has no Assignment: a directed Association", object, {}, kR,
       {{R::association(true), kR, "Responsible"}}, false},
      {"implicit R to R keeps the Assignment", actor, {assignment}, kR, {{R::Assignment, kR, "Responsible"}}, true},
      {"implicit R to C replaces the Assignment", actor, {assignment}, kC,
       {{R::association(true), kC, "Consulted"}}, false},
      {"R to A on the same Assignment", actor, {{R::Assignment, kR, "Responsible"}}, kA,
       {{R::Assignment, kA, "Accountable"}}, true},
      {"A to C replaces the Assignment", actor, {{R::Assignment, kA, "Accountable"}}, kC,
       {{R::association(true), kC, "Consulted"}}, false},
      {"C to I keeps the Association", actor, {{R::association(true), kC, "Consulted"}}, kI,
       {{R::association(true), kI, "Informed"}}, true},
      {"I to R replaces the Association", actor, {{R::association(true), kI, "Informed"}}, kR,
       {{R::Assignment, kR, "Responsible"}}, false},
      {"a name that is a letter follows the letter", actor, {{R::association(true), kC, "a"}}, kI,
       {{R::association(true), kI, "Informed"}}, true},
      {"an English word in capitals follows too", actor, {{R::Assignment, kA, "ACCOUNTABLE"}}, kR,
       {{R::Assignment, kR, "Responsible"}}, true},
      {"the user's name stays", actor, {{R::association(true), kC, "Meelezen"}}, kI,
       {{R::association(true), kI, "Meelezen"}}, true},
      {"the same letter removes the second Assignment", actor, {{R::Assignment, kR, "Responsible"}, assignment}, kR,
       {{R::Assignment, kR, "Responsible"}}, true},
      {"an undirected Association does not carry C", actor, {{R::association(false), kC, "Consulted"}}, kC,
       {{R::association(true), kC, "Consulted"}}, false},
      {"clearing removes letters and Assignments", actor,
       {{R::Assignment, kR, "Responsible"}, assignment, {R::association(true), kI, "Informed"}}, std::nullopt, {},
       false},
      {"clearing an implicit R", actor, {assignment}, std::nullopt, {}, false},
      {"clearing keeps what carries no letter", actor, {{R::Serving, std::nullopt, "x"}}, std::nullopt,
       {{R::Serving, std::nullopt, "x"}}, true},
      {"a letter on a Serving is a candidate too", actor, {{R::Serving, kC, "Consulted"}}, kC,
       {{R::association(true), kC, "Consulted"}}, false},
  };
  const RecordId act = id(4);
  for (const Case& c : cases) {
    Document d = raci_document();
    // Numbering starts at 10, so id 10 is the first relationship of a case that has any. The check
    // on first_kept below depends on this.
    std::uint64_t n = 10;
    for (const Between& b : c.before) {
      Relationship r = relationship(id(n++), b.kind, c.who, act);
      r.raci = b.raci;
      r.name = b.name;
      d.model.relationships.push_back(r);
      // Each relationship gets a connection in the diagram, so that a removal which forgets the
      // diagram leaves a connection pointing to nothing and fails the last check.
      d.diagrams[0].connections.push_back(connection(r.id));
    }
    // A relationship the other way round is never touched.
    d.model.relationships.push_back(with_letter(relationship(id(99), R::Flow, act, c.who), kA));
    ASSERT_TRUE(set_raci(d, c.who, act, c.letter).ok()) << c.name;
    EXPECT_EQ(between(d.model, c.who, act), c.after) << c.name;
    // Tells a changed relationship from a replaced one. R to A keeps id 10; A to C removes it and
    // adds another, though both end with one relationship.
    EXPECT_EQ(d.model.relationship(id(10)) != nullptr, c.first_kept && !c.before.empty()) << c.name;
    EXPECT_EQ(between(d.model, act, c.who), (std::vector<Between>{{R::Flow, kA, ""}})) << c.name;
    // Connections of removed relationships went with them.
    for (const Connection& con : d.diagrams[0].connections) {
      EXPECT_NE(d.model.relationship(con.relationship), nullptr) << c.name;
    }
  }
}

TEST(SetRaci, RefusalChangesNothing) {
  Document d = raci_document();
  // A dangling Assignment to an activity that no longer exists.
  d.model.relationships.push_back(with_letter(relationship(id(10), R::Assignment, id(1), id(50)), kR));
  const Document before = d;
  // Asks for C where an R on an Assignment exists, which would mean removing the old carrier and
  // adding a new one. The addition is refused because activity 50 does not exist, and the
  // comparison of the whole document shows that the old carrier was not removed first.
  const Status s = set_raci(d, id(1), id(50), kC);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "element " + id(50).to_text() + " bestaat niet");
  EXPECT_EQ(d, before);
  // Clearing needs no addition and removes the dangling carrier.
  EXPECT_TRUE(set_raci(d, id(1), id(50), std::nullopt).ok());
  EXPECT_TRUE(d.model.relationships.empty());
}

}  // namespace
}  // namespace korvane
