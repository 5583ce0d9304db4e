/*
 * Pins the exact text that raci_csv returns. The tests build a Model in memory, pass activity rows
 * and who columns as id lists, and compare the whole string: a header, one semicolon-separated
 * line per activity and a last field with the row's problems. They share no state.
 */
#include <gtest/gtest.h>

#include "model/doc_helpers.hpp"
#include "notations/raci_model.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;
using R = RelationshipType;

Relationship lettered(std::uint64_t n, RelationshipType kind, RecordId who, RecordId activity, Raci letter) {
  Relationship r = relationship(id(n), kind, who, activity);
  r.raci = letter;
  return r;
}

TEST(RaciCsv, GoldenMatrix) {
  Model model;
  model.elements = {
      element(id(1), ElementType::BusinessActor, "Klant; zakelijk"),
      element(id(2), ElementType::Role, "Adviseur"),
      element(id(3), ElementType::Process, "Aanvraag \"snel\""),
      element(id(4), ElementType::Function, "Beoordelen, toetsen"),
      element(id(5), ElementType::Process, "=SUM(A1)"),
      element(id(6), ElementType::Process, "Regel 1\nRegel 2"),
      element(id(7), ElementType::Process, "Met\rterugloop"),
  };
  // Relationship 11 has no letter, so the R of Adviseur in the first row comes from the bare
  // Assignment. Process 7 has no relationship and shows empty cells.
  model.relationships = {
      lettered(10, R::Assignment, id(1), id(3), Raci::Accountable),
      relationship(id(11), R::Assignment, id(2), id(3)),
      lettered(12, R::association(true), id(2), id(4), Raci::Informed),
      lettered(13, R::Assignment, id(1), id(5), Raci::Accountable),
      lettered(14, R::Assignment, id(2), id(5), Raci::Accountable),
      lettered(15, R::association(true), id(2), id(6), Raci::Consulted),
  };
  // Ids 90 and 91 name no element. The row then has an empty name and type and the column an empty
  // heading, but both keep their place, so the fields still line up with the header.
  const std::vector<RecordId> rows = {id(3), id(4), id(5), id(6), id(7), id(90)};
  const std::vector<RecordId> columns = {id(1), id(2), id(91)};
  const std::string expected =
      "Activiteit;Type;\"Klant; zakelijk\";Adviseur;;Opmerkingen\n"
      "\"Aanvraag \"\"snel\"\"\";Process;A;R;;\n"
      "Beoordelen, toetsen;Function;;I;;geen A, geen R\n"
      "'=SUM(A1);Process;A;A;;meer dan één A, geen R\n"
      "\"Regel 1\nRegel 2\";Process;;C;;geen A, geen R\n"
      "\"Met\rterugloop\";Process;;;;geen A, geen R\n"
      ";;;;;geen A, geen R\n";
  EXPECT_EQ(raci_csv(model, rows, columns), expected);
}

// The field rules the matrix relies on, as the shared helper applies them.
TEST(RaciCsv, EscapingTable) {
  struct Case {
    const char* name;
    std::string expected;
  };
  // The apostrophe is added inside the quotes: =a;b becomes "'=a;b". A comma alone causes no
  // quoting, since the separator is a semicolon.
  const Case cases[] = {
      {"Gewoon", "Gewoon"},
      {"a,b", "a,b"},
      {"a;b", "\"a;b\""},
      {"zeg \"ja\"", "\"zeg \"\"ja\"\"\""},
      {"twee\nregels", "\"twee\nregels\""},
      {"cr\rhier", "\"cr\rhier\""},
      {"=1+1", "'=1+1"},
      {"+31", "'+31"},
      {"-5", "'-5"},
      {"@naam", "'@naam"},
      {"\tinspringen", "'\tinspringen"},
      {"=a;b", "\"'=a;b\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Model model;
    model.elements = {element(id(1), ElementType::Process, c.name)};
    const std::vector<RecordId> rows = {id(1)};
    EXPECT_EQ(raci_csv(model, rows, {}), "Activiteit;Type;Opmerkingen\n" + c.expected + ";Process;geen A, geen R\n")
        << c.name;
  }
}

TEST(RaciCsv, EmptyMatrices) {
  Model model;
  model.elements = {element(id(1), ElementType::Role, "Rol")};
  const std::vector<RecordId> columns = {id(1)};
  // The headings come from the column list, so they stay when there are no rows.
  EXPECT_EQ(raci_csv(model, {}, columns), "Activiteit;Type;Rol;Opmerkingen\n");
  EXPECT_EQ(raci_csv(model, {}, {}), "Activiteit;Type;Opmerkingen\n");
}

}  // namespace
}  // namespace korvane
