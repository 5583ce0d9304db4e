/*
 * Checks that enumerations and relationship types survive being written and read back, both as
 * JSON and in the settings notation. Small helpers parse a text, hand it to the reader under test
 * and fold a parse failure and a read failure into one Result; their counterparts write a value
 * into a string. On top of these stand round trips over whole enumerations, tables of accepted and
 * refused texts, and checks on the wording of errors. Plain enumerations go through templates
 * driven by their name table, while RelationshipType has helpers of its own because it carries a
 * payload beside its code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/enum_text.hpp"
#include "persist/notation_value.hpp"

namespace korvane {
namespace {

// A text that is not JSON gives an error starting with "parse: ", a refusal by the reader gives
// the reader's own message, so the output of a failed expectation shows which stage refused.
template <class E>
Result<E> enum_from_json(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc.ok()) return Error{"parse: " + doc.error()};
  // Starts at the zero enumerator, but that value is returned only after the reader reports
  // success, so it can't pass for something that was read.
  E value{};
  if (Status status = read_enum_json(doc->root(), value); !status) return Error{status.error()};
  return value;
}

// Same two stages as enum_from_json, with the reader that also fills in the payload of Access and
// Association.
Result<RelationshipType> kind_from_json(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc.ok()) return Error{"parse: " + doc.error()};
  RelationshipType value;
  if (Status status = read_relationship_type(doc->root(), value); !status) return Error{status.error()};
  return value;
}

// The writer puts its text straight into `out`, so the string must be declared before it, and no
// closing call is needed before returning.
std::string kind_to_json(RelationshipType type) {
  std::string out;
  JsonWriter writer(out);
  write_relationship_type_json(writer, type);
  return out;
}

// Settings counterpart of enum_from_json: the notation is parsed to a value first, and the reader
// sees only that value. Spaces around a word are therefore gone before the enumeration is looked
// up.
template <class E>
Result<E> enum_from_settings(std::string_view text) {
  auto value = parse_notation(text);
  if (!value.ok()) return Error{"parse: " + value.error()};
  E out{};
  if (Status status = read_settings_enum(*value, out); !status) return Error{status.error()};
  return out;
}

Result<RelationshipType> kind_from_settings(std::string_view text) {
  auto value = parse_notation(text);
  if (!value.ok()) return Error{"parse: " + value.error()};
  RelationshipType out;
  if (Status status = read_relationship_type_settings(*value, out); !status) return Error{status.error()};
  return out;
}

std::string kind_to_settings(RelationshipType type) {
  std::string out;
  NotationWriter writer(out);
  write_relationship_type_settings(writer, type);
  return out;
}

// Lists the relationship types with each payload they can carry: one entry per AccessKind for
// Access, an undirected and a directed one for Association, and a single entry for the other
// kinds. With the eleven kinds and four access kinds named in the error messages below, that is 9
// + 4 + 2 = 15 values.
std::vector<RelationshipType> every_relationship_type() {
  std::vector<RelationshipType> all;
  for (std::size_t k = 0; k < RelationshipType::kCount; ++k) {
    // Relies on the kinds being numbered from 0 to kCount - 1 without gaps; the same holds for
    // AccessKind below. A new kind with a payload needs its own branch here, or it is built from
    // its bare kind.
    const auto kind = static_cast<RelationshipType::Kind>(k);
    if (kind == RelationshipType::Access) {
      for (std::size_t a = 0; a < kAccessKindCount; ++a) all.push_back(RelationshipType::access(static_cast<AccessKind>(a)));
    } else if (kind == RelationshipType::Association) {
      all.push_back(RelationshipType::association(false));
      all.push_back(RelationshipType::association(true));
    } else {
      all.emplace_back(kind);
    }
  }
  return all;
}

// Walks the name table by index and casts the index to the enumerator, so enumerators must count
// up from 0 in the order of the table. The expected text comes from that same table, which means
// two swapped names would still pass here; NameTablesFollowTheDeclarationOrder catches those by
// naming enumerators outright.
template <class E>
void expect_round_trip_of_every_value() {
  for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
    const auto value = static_cast<E>(i);
    std::string json;
    JsonWriter writer(json);
    write_enum_json(writer, value);
    // JSON puts the name in quotes, the settings text further down has it bare: "Straight" against
    // Straight.
    EXPECT_EQ(json, "\"" + std::string(EnumNames<E>::names[i]) + "\"");
    auto back = enum_from_json<E>(json);
    // Stops before an error result is dereferenced. A failed ASSERT leaves only this function, so
    // the remaining values of E are skipped while the calling test goes on with its next
    // enumeration.
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, value);

    std::string settings;
    NotationWriter notation(settings);
    write_settings_enum(notation, value);
    EXPECT_EQ(settings, EnumNames<E>::names[i]);
    auto again = enum_from_settings<E>(settings);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, value);

    // Looks the name up without any text format around it, so a failure here points at the names
    // and not at a parser.
    auto named = variant_from_name<E>(EnumNames<E>::names[i]);
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(*named, value);
    EXPECT_EQ(variant_name(value), EnumNames<E>::names[i]);
  }
}

// An enumeration is covered only when it has a line here. RelationshipType is missing because its
// payload needs the separate test below.
TEST(EnumText, EveryValueRoundTripsInBothTexts) {
  expect_round_trip_of_every_value<ElementType>();
  expect_round_trip_of_every_value<AccessKind>();
  expect_round_trip_of_every_value<BpmnShape>();
  expect_round_trip_of_every_value<Routing>();
  expect_round_trip_of_every_value<Notation>();
  expect_round_trip_of_every_value<Criticality>();
  expect_round_trip_of_every_value<Raci>();
  expect_round_trip_of_every_value<HitPolicy>();
  expect_round_trip_of_every_value<Aggregation>();
  expect_round_trip_of_every_value<DmnShape>();
  expect_round_trip_of_every_value<Multiplicity>();
  expect_round_trip_of_every_value<Pane>();
}

// Ties single enumerators to literal names, at the start, middle and end of the tables, which the
// round trip can't do since it takes its expectations from the tables themselves.
TEST(EnumText, NameTablesFollowTheDeclarationOrder) {
  EXPECT_EQ(variant_name(ElementType::Resource), "Resource");
  EXPECT_EQ(variant_name(ElementType::BusinessActor), "BusinessActor");
  EXPECT_EQ(variant_name(ElementType::Junction), "Junction");
  EXPECT_EQ(variant_name(BpmnShape::DataObject), "DataObject");
  EXPECT_EQ(variant_name(BpmnShape::Annotation), "Annotation");
  EXPECT_EQ(variant_name(DmnShape::Annotation), "Annotation");
  EXPECT_EQ(variant_name(Notation::Raci), "Raci");
  // The name covers the kind alone: the Write payload leaves no trace in it.
  EXPECT_EQ(variant_name(RelationshipType::access(AccessKind::Write)), "Access");
  // Routing has three names, so 9 lies past the end of its table; the lookup must give an empty
  // name and not read beyond it.
  EXPECT_EQ(variant_name(static_cast<Routing>(9)), "");
  for (Pane pane : kAllPanes) EXPECT_EQ(variant_name(pane), pane_name(pane));
}

// Code and payload are compared apart, so a payload lost on the way shows up even when the kind is
// right, as with a directed Association coming back undirected.
TEST(EnumText, RelationshipTypesRoundTripWithTheirPayload) {
  for (RelationshipType type : every_relationship_type()) {
    const std::string json = kind_to_json(type);
    auto back = kind_from_json(json);
    ASSERT_TRUE(back.ok()) << json << ": " << back.error();
    EXPECT_EQ(back->code, type.code) << json;
    EXPECT_EQ(back->payload, type.payload) << json;

    const std::string settings = kind_to_settings(type);
    auto again = kind_from_settings(settings);
    ASSERT_TRUE(again.ok()) << settings << ": " << again.error();
    EXPECT_EQ(again->code, type.code) << settings;
    EXPECT_EQ(again->payload, type.payload) << settings;
  }
  // The loop would accept any form that reader and writer agree on, so the exact texts are pinned
  // here. Changing one of them changes what is written to files.
  EXPECT_EQ(kind_to_json(RelationshipType::Serving), R"("Serving")");
  // The access kind that is itself called Access is still written out in full, because the bare
  // word "Access" is refused on reading for want of a payload.
  EXPECT_EQ(kind_to_json(RelationshipType::access(AccessKind::Access)), R"({"Access":"Access"})");
  EXPECT_EQ(kind_to_json(RelationshipType::access(AccessKind::ReadWrite)), R"({"Access":"ReadWrite"})");
  EXPECT_EQ(kind_to_json(RelationshipType::association(true)), R"({"Association":{"directed":true}})");
  EXPECT_EQ(kind_to_settings(RelationshipType::Serving), "Serving");
  EXPECT_EQ(kind_to_settings(RelationshipType::access(AccessKind::Access)), "Access(Access)");
  EXPECT_EQ(kind_to_settings(RelationshipType::access(AccessKind::Read)), "Access(Read)");
  EXPECT_EQ(kind_to_settings(RelationshipType::association(false)), "Association(directed:false)");
}

// Shows that reading is wider than writing: several spellings are accepted, and `written` holds
// the one form they come back as. {"Access":{"Write":null}} for example is written again as
// {"Access":"Write"}.
TEST(EnumText, RelationshipTypeJsonForms) {
  struct Case {
    const char* json;
    bool accepted;
    RelationshipType type;
    const char* written;  // when accepted
  };
  // Kinds without payload may have null or {} as their value. Association takes an object, where
  // unknown members are skipped and a "directed" inside such a member doesn't count, or an array
  // of exactly one boolean. Refused are a missing or doubled payload, a repeated "directed", two
  // kinds in one object, and names that differ in case or spacing. Refused rows leave the type at
  // {} since it is not looked at.
  const Case cases[] = {
      {R"({"Access":"Access"})", true, RelationshipType::access(AccessKind::Access), R"({"Access":"Access"})"},
      {R"({"Access":{"Write":null}})", true, RelationshipType::access(AccessKind::Write), R"({"Access":"Write"})"},
      {R"({"Access":{"Write":{}}})", true, RelationshipType::access(AccessKind::Write), R"({"Access":"Write"})"},
      {R"({"Association":{"directed":false,"note":1}})", true, RelationshipType::association(false),
       R"({"Association":{"directed":false}})"},
      {R"({"Association":{"note":{"directed":1},"directed":true}})", true, RelationshipType::association(true),
       R"({"Association":{"directed":true}})"},
      {R"({"Association":[true]})", true, RelationshipType::association(true), R"({"Association":{"directed":true}})"},
      {R"({"Serving":null})", true, RelationshipType::Serving, R"("Serving")"},
      {R"({"Serving":{}})", true, RelationshipType::Serving, R"("Serving")"},
      {R"("Composition")", true, RelationshipType::Composition, R"("Composition")"},
      {R"("Access")", false, {}, ""},
      {R"({"Access":null})", false, {}, ""},
      {R"({"Access":{}})", false, {}, ""},
      {R"({"Access":"write"})", false, {}, ""},
      {R"({"Access":["Write"]})", false, {}, ""},
      {R"({"Access":3})", false, {}, ""},
      {R"({"Access":{"Write":null,"Read":null}})", false, {}, ""},
      {R"("Association")", false, {}, ""},
      {R"({"Association":{}})", false, {}, ""},
      {R"({"Association":[]})", false, {}, ""},
      {R"({"Association":[true,false]})", false, {}, ""},
      {R"({"Association":{"directed":null}})", false, {}, ""},
      {R"({"Association":{"directed":true,"directed":true}})", false, {}, ""},
      {R"({"Association":null})", false, {}, ""},
      {R"({"Association":"directed"})", false, {}, ""},
      {R"({"Association":true})", false, {}, ""},
      {R"({"Serving":0})", false, {}, ""},
      {R"({"Serving":[]})", false, {}, ""},
      {R"({"Serving":null,"Flow":null})", false, {}, ""},
      {R"({})", false, {}, ""},
      {R"([])", false, {}, ""},
      {R"(4)", false, {}, ""},
      {R"(null)", false, {}, ""},
      {R"("serving")", false, {}, ""},
      {R"(" Serving")", false, {}, ""},
  };
  for (const Case& c : cases) {
    auto read = kind_from_json(c.json);
    // The error is asked for only when the read failed; a successful result has none to show.
    EXPECT_EQ(read.ok(), c.accepted) << c.json << (read.ok() ? "" : ": " + read.error());
    // Both conditions are needed: when a text is accepted against expectation, the line above has
    // already failed and the row has no real type to compare with.
    if (read.ok() && c.accepted) {
      EXPECT_EQ(read->code, c.type.code) << c.json;
      EXPECT_EQ(read->payload, c.type.payload) << c.json;
      EXPECT_EQ(kind_to_json(*read), c.written);
    }
  }
}

// Searches for parts of the message, so the words around them may change. The names and their
// order may not: they must appear as one unbroken list.
TEST(EnumText, RelationshipTypeErrorsSayWhatWasExpected) {
  auto unknown = kind_from_json(R"("Uses")");
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error().find("\"Uses\""), std::string::npos) << unknown.error();
  EXPECT_NE(unknown.error().find("\"Composition\", \"Aggregation\", \"Assignment\", \"Realization\", \"Serving\", "
                                 "\"Access\", \"Influence\", \"Triggering\", \"Flow\", \"Specialization\", "
                                 "\"Association\""),
            std::string::npos)
      << unknown.error();

  auto access = kind_from_json(R"({"Access":"write"})");
  ASSERT_FALSE(access.ok());
  EXPECT_NE(access.error().find("\"Access\", \"Read\", \"Write\", \"ReadWrite\""), std::string::npos)
      << access.error();

  // An empty array is reported by the number of elements it should have had, not as a missing
  // field.
  auto empty = kind_from_json(R"({"Association":[]})");
  ASSERT_FALSE(empty.ok());
  EXPECT_NE(empty.error().find("struct variant RelationshipType::Association with 1 element"), std::string::npos)
      << empty.error();

  // A missing "directed" and a repeated one must both name the field in their message.
  for (const char* text : {R"({"Association":{"note":1}})", R"({"Association":{"directed":true,"directed":false}})"}) {
    auto missing = kind_from_json(text);
    ASSERT_FALSE(missing.ok()) << text;
    EXPECT_NE(missing.error().find("\"directed\""), std::string::npos) << missing.error();
  }
}

// Forms for an enumeration without payloads. {"Task":{"x":1}} is refused although Association
// skips unknown members, because here the object has to be empty.
TEST(EnumText, UnitEnumerationJsonForms) {
  struct Case {
    const char* json;
    bool accepted;
  };
  // Every accepted row spells Task, so the table needs no column for the expected value.
  const Case cases[] = {
      {R"("Task")", true},           {R"({"Task":null})", true},        {R"({"Task":{}})", true},
      {R"({"Task":1})", false},      {R"({"Task":[]})", false},         {R"({"Task":null,"Lane":null})", false},
      {R"({})", false},              {R"([])", false},                  {R"(2)", false},
      {R"(null)", false},            {R"(true)", false},                {R"("task")", false},
      {R"("Task ")", false},         {R"({"Task":{"x":1}})", false},    {R"(["Task"])", false},
  };
  for (const Case& c : cases) {
    auto read = enum_from_json<BpmnShape>(c.json);
    EXPECT_EQ(read.ok(), c.accepted) << c.json << (read.ok() ? "" : ": " + read.error());
    if (read.ok()) {
      EXPECT_EQ(*read, BpmnShape::Task);
    }
  }
}

// The list mixes near misses in case and spacing with names that the enumeration doesn't have,
// such as BusinessRole, and a plain number.
TEST(EnumText, ElementTypeAcceptsOnlyItsExactNames) {
  for (const char* text : {R"("task")", R"("BusinessActor ")", R"("Business Actor")", R"("BusinessRole")",
                           R"("ApplicationService")", R"(13)", R"("businessactor")"}) {
    auto read = enum_from_json<ElementType>(text);
    ASSERT_FALSE(read.ok()) << text;
    // The number 13 only has to be refused; the list of names is expected just for texts, which
    // start with a quote.
    if (text[0] == '"') {  // the names in code order
      EXPECT_NE(read.error().find("\"Resource\", \"Capability\""), std::string::npos) << read.error();
      EXPECT_NE(read.error().find("\"Plateau\", \"Junction\""), std::string::npos) << read.error();
    }
  }
  auto actor = enum_from_json<ElementType>(R"("BusinessActor")");
  ASSERT_TRUE(actor.ok());
  EXPECT_EQ(*actor, ElementType::BusinessActor);
}

// A word is looked up only in the enumeration being read: "Raci" is a Notation but not a Raci
// value, and "Responsible" is no Notation.
TEST(EnumText, NamesShapedAlikeStayInTheirOwnEnumeration) {
  EXPECT_FALSE(enum_from_json<Raci>(R"("Raci")").ok());
  EXPECT_FALSE(enum_from_json<Notation>(R"("Responsible")").ok());
  EXPECT_TRUE(enum_from_json<Notation>(R"("Raci")").ok());
  // "None" is an ordinary name in Criticality and must not be confused with JSON null, which is
  // refused below.
  auto none = enum_from_json<Criticality>(R"("None")");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, Criticality::None);
  EXPECT_FALSE(enum_from_json<Criticality>("null").ok());
  EXPECT_TRUE(enum_from_json<DmnShape>(R"("Annotation")").ok());
  EXPECT_FALSE(enum_from_json<HitPolicy>(R"("unique")").ok());
}

TEST(EnumText, VariantFromNameQuotesTheTextAndListsTheNames) {
  auto routing = variant_from_name<Routing>("Metro");
  ASSERT_FALSE(routing.ok());
  // Compares the whole message, so any change to its wording or to the names of Routing has to be
  // made here too.
  EXPECT_EQ(routing.error(), R"(onbekende variant "Metro" van Routing, verwacht een van "Straight", "Orthogonal", "Manual")");
  // Looking up a Kind needs no payload, unlike reading a full RelationshipType.
  EXPECT_EQ(*variant_from_name<RelationshipType::Kind>("Flow"), RelationshipType::Flow);
}

// The settings counterpart of RelationshipTypeJsonForms, again with the one form in which an
// accepted text is written back.
TEST(EnumText, SettingsRelationshipTypeForms) {
  struct Case {
    const char* text;
    bool accepted;
    RelationshipType type;
    const char* written;
  };
  // Spaces and a trailing comma are accepted but not written back, and an extra named field is
  // dropped. Unlike in JSON, where [true] will do, Association must name its field, so
  // Association(true) is refused. A quoted word is a string and not a name, and 1 does not stand
  // for true.
  const Case cases[] = {
      {"Access( Read , )", true, RelationshipType::access(AccessKind::Read), "Access(Read)"},
      {"Access(Access)", true, RelationshipType::access(AccessKind::Access), "Access(Access)"},
      {"Association(extra:1,directed:true)", true, RelationshipType::association(true), "Association(directed:true)"},
      {"Association( directed : false , )", true, RelationshipType::association(false), "Association(directed:false)"},
      {"Serving", true, RelationshipType::Serving, "Serving"},
      {"Access", false, {}, ""},
      {"Access()", false, {}, ""},
      {"Access(Read,Write)", false, {}, ""},
      {"Access(read)", false, {}, ""},
      {"Access(\"Read\")", false, {}, ""},
      {"Association", false, {}, ""},
      {"Association()", false, {}, ""},
      {"Association(directed:true,directed:false)", false, {}, ""},
      {"Association(true)", false, {}, ""},
      {"Association(directed:1)", false, {}, ""},
      {"Serving(x:1)", false, {}, ""},
      {"\"Serving\"", false, {}, ""},
      {"4", false, {}, ""},
      {"Uses", false, {}, ""},
  };
  for (const Case& c : cases) {
    auto read = kind_from_settings(c.text);
    EXPECT_EQ(read.ok(), c.accepted) << c.text << (read.ok() ? "" : ": " + read.error());
    if (read.ok() && c.accepted) {
      EXPECT_EQ(read->code, c.type.code) << c.text;
      EXPECT_EQ(read->payload, c.type.payload) << c.text;
      EXPECT_EQ(kind_to_settings(*read), c.written);
    }
  }
}

// A quoted name, a number and a name in the wrong case are each refused, even where the number
// would be a valid index: 0 doesn't mean Straight.
TEST(EnumText, SettingsEnumerationsAreBareWords) {
  EXPECT_FALSE(enum_from_settings<Routing>("\"Straight\"").ok());
  EXPECT_FALSE(enum_from_settings<Routing>("0").ok());
  EXPECT_FALSE(enum_from_settings<Routing>("straight").ok());
  auto unknown = enum_from_settings<ElementType>("BusinessRole");
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error().find("ElementType"), std::string::npos) << unknown.error();
  EXPECT_NE(unknown.error().find("\"Resource\""), std::string::npos) << unknown.error();
  // Spaces outside the word belong to the notation and are dropped. In JSON the space in "Task "
  // is part of the string, so there it makes the name unknown.
  EXPECT_EQ(*enum_from_settings<Routing>(" Manual "), Routing::Manual);
  EXPECT_EQ(*enum_from_settings<Pane>("Relations"), Pane::Relations);
}

}  // namespace
}  // namespace korvane
