/*
 * Checks how record ids are read from JSON and written back. A whole number becomes an id worked
 * out from the number and the prefix of its field, while a string has to be a UUID in one of four
 * spellings. Tests of JSON values go through id_from_json, tests of UUID spellings call
 * parse_id_text directly. Refusals come in two sorts, a malformed UUID and a value of the wrong
 * type, and the tests keep their messages apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "persist/id_text.hpp"

namespace korvane {
namespace {

// The prefix decides which id a number becomes, so 1 read as a model id differs from 1 read as a
// view id.
Result<RecordId> id_from_json(std::string_view json, std::string_view prefix = kModelIdPrefix) {
  auto doc = JsonDocument::parse(json);
  if (!doc.ok()) return Error{"parse: " + doc.error()};
  RecordId id;
  if (Status status = read_id(doc->root(), prefix, id); !status) return Error{status.error()};
  return id;
}

// These texts are fixed: if the derivation changed, numbers in existing files would lead to other
// ids.
TEST(IdText, NumberedIdsMatchTheFormatsTestVectors) {
  EXPECT_EQ(make_numbered_id("model", 1).to_text(), "1f92085a-f2de-5a48-b20e-f52e8f07e4db");
  EXPECT_EQ(make_numbered_id("view", 1).to_text(), "cd1294dd-0143-5432-921b-3f3528b2e85e");
  EXPECT_EQ(make_numbered_id("map", 1).to_text(), "5d4c64d7-6e01-54b7-b237-462d66297c6b");
  EXPECT_EQ(make_numbered_id("model", 0).to_text(), "3647fe92-7fd1-5b6a-83c8-28722d8656cf");
  EXPECT_EQ(id_from_number("model", 1), make_numbered_id("model", 1));
  const RecordId id = make_numbered_id("view-zonder-nummer", 2);
  // The upper four bits of byte 6 hold the UUID version and the top two bits of byte 8 the
  // variant. In the first id above these bytes are 5a and b2: 5a >> 4 is 5, and b2 & C0 is 80.
  EXPECT_EQ(id.bytes[6] >> 4, 5);
  EXPECT_EQ(id.bytes[8] & 0xC0, 0x80);
}

TEST(IdText, NumbersReadUnderTheFieldsPrefix) {
  EXPECT_EQ(*id_from_json("1", kModelIdPrefix), make_numbered_id("model", 1));
  EXPECT_EQ(*id_from_json("1", kViewIdPrefix), make_numbered_id("view", 1));
  EXPECT_EQ(*id_from_json("1", kFolderIdPrefix), make_numbered_id("map", 1));
  EXPECT_EQ(*id_from_json("\"1f92085a-f2de-5a48-b20e-f52e8f07e4db\""), *id_from_json("1"));
  // This is 2^64 - 1. Read by way of a double it would round up to 2^64, so the digits must be
  // taken as an integer.
  auto largest = id_from_json("18446744073709551615");
  ASSERT_TRUE(largest.ok()) << largest.error();
  EXPECT_EQ(*largest, make_numbered_id("model", 18446744073709551615ull));
}

// The forms are hyphenated, bare digits, in braces and with urn:uuid: in front; case matters in
// neither the digits nor that prefix. Written back, the id is hyphenated and in lower case.
TEST(IdText, TheFourTextFormsGiveOneId) {
  const RecordId expected = *parse_id_text("1f92085a-f2de-5a48-b20e-f52e8f07e4db");
  for (const char* text : {"1f92085a-f2de-5a48-b20e-f52e8f07e4db", "1F92085A-F2DE-5A48-B20E-F52E8F07E4DB",
                           "1f92085af2de5a48b20ef52e8f07e4db", "{1f92085a-f2de-5a48-b20e-f52e8f07e4db}",
                           "urn:uuid:1f92085a-f2de-5a48-b20e-f52e8f07e4db", "URN:UUID:1F92085A-f2de-5a48-b20e-f52e8f07e4db",
                           "UrN:uUiD:1f92085a-f2de-5a48-b20e-f52e8f07e4db"}) {
    auto id = parse_id_text(text);
    ASSERT_TRUE(id.ok()) << text << ": " << id.error();
    EXPECT_EQ(*id, expected) << text;
  }
  std::string out;
  JsonWriter writer(out);
  write_id_value(writer, expected);
  EXPECT_EQ(out, "\"1f92085a-f2de-5a48-b20e-f52e8f07e4db\"");
  EXPECT_EQ(*parse_id_text("00000000-0000-0000-0000-000000000000"), RecordId{});
}

// Some of these have a believable length: the one with a leading space counts 32 characters, like
// the form without hyphens. Braces are accepted only around the hyphenated form.
TEST(IdText, MalformedTextIsRefusedWithADescription) {
  for (const char* text : {"", "17", "1f92085a-f2de-5a48-b20e-f52e8f07e4d", "1f92085a-f2de-5a48-b20e-f52e8f07e4dbb",
                           "1f92085af-2de-5a48-b20e-f52e8f07e4db", "1f92085a-f2de-5a48-b20e-f52e8f07e4dg",
                           "1f92085a_f2de_5a48_b20e_f52e8f07e4db", "(1f92085a-f2de-5a48-b20e-f52e8f07e4db)",
                           "urn:uuix:1f92085a-f2de-5a48-b20e-f52e8f07e4db", "{1f92085af2de5a48b20ef52e8f07e4db}",
                           " 1f92085af2de5a48b20ef52e8f07e4d", "1f92085a-f2de-5a48-b20e-f52e8f07e4d\xc3\xa9"}) {
    auto id = parse_id_text(text);
    EXPECT_FALSE(id.ok()) << text;
    if (!id.ok()) {
      EXPECT_EQ(id.error().rfind("ongeldige UUID: ", 0), 0u) << id.error();
    }
  }
}

// 1.0, 1e3 and -0 are whole in value but not written as plain digits, so they are refused, as is
// 2^64, one past the largest number.
TEST(IdText, OtherValuesAreRefusedAsTheWrongType) {
  for (const char* json : {"false", "true", "-1", "1.0", "1e3", "-0", "18446744073709551616", "null", "[]", "{}"}) {
    auto id = id_from_json(json);
    ASSERT_FALSE(id.ok()) << json;
    EXPECT_NE(id.error().find("ongeldig type"), std::string::npos) << id.error();
    EXPECT_NE(id.error().find("verwacht een UUID of een nummer"), std::string::npos) << id.error();
  }
  // In quotes 17 is a text and is judged as a UUID, not as a number.
  auto text = id_from_json("\"17\"");
  ASSERT_FALSE(text.ok());
  EXPECT_NE(text.error().find("ongeldige UUID"), std::string::npos) << text.error();
}

// An absent id is written as null, an id of zero bytes as its full text, so the two stay distinct.
TEST(IdText, OptionalIdFields) {
  std::string out;
  JsonWriter writer(out);
  writer.begin_object();
  write_id_field(writer, "id", make_numbered_id("map", 2));
  write_optional_id_field(writer, "parent", std::nullopt);
  write_optional_id_field(writer, "folder", RecordId{});
  writer.end_object();
  EXPECT_EQ(out, R"({"id":")" + make_numbered_id("map", 2).to_text() +
                     R"(","parent":null,"folder":"00000000-0000-0000-0000-000000000000"})");
}

}  // namespace
}  // namespace korvane
