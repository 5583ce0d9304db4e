/*
 * Tests the JSON parser itself: the tree it builds, the texts it refuses and the positions it
 * reports. Two helpers carry most tests: parse_ok returns the document and parse_error the
 * message, and each records a failure when the outcome is the opposite. The tests move from
 * values, numbers and strings to nesting limits, trailing text and syntax errors. The last ones
 * cover the life of a document: reuse, moves, a buffer kept per thread, and arrays too large for
 * one block of memory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "persist/hostile_inputs.hpp"
#include "persist/json_value.hpp"

namespace korvane {
namespace {

// EXPECT is used because an ASSERT macro cannot return from a function that yields a value. After
// a failure the caller gets a default document and the test goes on.
JsonDocument parse_ok(std::string_view text) {
  auto parsed = JsonDocument::parse(text);
  EXPECT_TRUE(parsed.ok()) << text << " -> " << (parsed.ok() ? "" : parsed.error());
  return parsed.ok() ? std::move(parsed.value()) : JsonDocument();
}

// The result is empty when the text unexpectedly parses, so searches and comparisons in the caller
// fail too.
std::string parse_error(std::string_view text) {
  auto parsed = JsonDocument::parse(text);
  EXPECT_FALSE(parsed.ok()) << text;
  return parsed.ok() ? std::string() : parsed.error();
}

TEST(JsonReader, KeepsMemberOrderAndDuplicates) {
  // The parser does not merge or refuse repeated keys; that is left to the layer above, and the
  // record reader relies on it to report a field given twice.
  const JsonDocument doc = parse_ok(R"({"b":1,"a":2,"b":3})");
  const auto members = doc.root().members();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key.string(), "b");
  EXPECT_EQ(members[1].key.string(), "a");
  EXPECT_EQ(members[2].key.string(), "b");
  EXPECT_EQ(members[2].value.number_text(), "3");
}

TEST(JsonReader, NumbersKeepTheirTextAndKind) {
  struct Case {
    const char* text;
    JsonNumberKind kind;
  };
  // An integer is Unsigned when it fits in 64 bits without a sign and Negative when it fits in a
  // signed 64-bit value; beyond that it becomes Float. So 18446744073709551615 is Unsigned and one
  // more is Float. A fraction or exponent also makes it Float, and so does -0, whose sign an
  // integer would lose.
  const Case cases[] = {
      {"1", JsonNumberKind::Unsigned},
      {"0", JsonNumberKind::Unsigned},
      {"1.0", JsonNumberKind::Float},
      {"1e3", JsonNumberKind::Float},
      {"1E3", JsonNumberKind::Float},
      {"-0", JsonNumberKind::Float},
      {"-1", JsonNumberKind::Negative},
      {"18446744073709551615", JsonNumberKind::Unsigned},
      {"18446744073709551616", JsonNumberKind::Float},
      {"99999999999999999999", JsonNumberKind::Float},
      {"123456789012345678901", JsonNumberKind::Float},
      {"-9223372036854775808", JsonNumberKind::Negative},
      {"-9223372036854775809", JsonNumberKind::Float},
  };
  for (const Case& c : cases) {
    const JsonDocument doc = parse_ok(std::string("[") + c.text + "]");
    const JsonValue& number = doc.root().items()[0];
    ASSERT_TRUE(number.is_number()) << c.text;
    // The source text is kept as written, so "1E3" stays "1E3" and long numbers lose no digits.
    EXPECT_EQ(number.number_text(), c.text);
    EXPECT_EQ(number.number_kind(), c.kind) << c.text;
  }
  const JsonDocument text = parse_ok(R"(["17"])");
  EXPECT_TRUE(text.root().items()[0].is_string());
  EXPECT_EQ(text.root().items()[0].string(), "17");
}

TEST(JsonReader, ScalarsAtTheTop) {
  EXPECT_TRUE(parse_ok("null").root().is_null());
  EXPECT_TRUE(parse_ok(" true ").root().boolean());
  EXPECT_FALSE(parse_ok("false").root().boolean());
  EXPECT_EQ(parse_ok("-12.5e3").root().number_text(), "-12.5e3");
  EXPECT_EQ(parse_ok("\"x\"").root().string(), "x");
}

TEST(JsonReader, DecodesEscapesAndKeepsEmbeddedNul) {
  const JsonDocument doc = parse_ok(R"(["a\u0000b","\"\\\/\b\f\n\r\t","\u00e9\u20ac","\ud83d\ude00","é"])");
  const auto items = doc.root().items();
  // The length 3 is given because a view built from the bare literal would stop at the NUL.
  EXPECT_EQ(items[0].string(), std::string_view("a\0b", 3));
  EXPECT_EQ(items[1].string(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(items[2].string(), "\xc3\xa9\xe2\x82\xac");
  // The two escapes form one surrogate pair: 0x10000 + (0x3D << 10) + 0x200 is U+1F600, stored as
  // four UTF-8 bytes.
  EXPECT_EQ(items[3].string(), "\xf0\x9f\x98\x80");
  EXPECT_EQ(items[4].string(), "\xc3\xa9");
}

TEST(JsonReader, RefusesLoneSurrogatesAndInvalidUtf8) {
  // Covers a high half alone, a low half alone, a high half before an ordinary character, a low
  // half after text, one in a key, and two high halves in a row.
  const char* surrogates[] = {R"(["\ud800"])", R"(["\udc00"])", R"(["\ud800\u0041"])", R"(["x\udfff"])",
                              R"({"\udc00":1})", R"(["\ud800\ud800"])"};
  for (const char* text : surrogates) {
    EXPECT_NE(parse_error(text).find("surrogaat"), std::string::npos) << text;
  }
  // In order: a byte that UTF-8 does not use, a sequence cut short, an overlong form of "/", a
  // code point above U+10FFFF, and a bad byte in a key.
  const char* invalid[] = {"[\"\xff\"]", "[\"\xc3\"]", "[\"\xc0\xaf\"]", "[\"\xf4\x90\x80\x80\"]", "{\"\xfe\":1}"};
  for (const char* text : invalid) {
    EXPECT_NE(parse_error(text).find("UTF-8"), std::string::npos) << text;
  }
  // Raw bytes of a surrogate are a lone surrogate too.
  EXPECT_NE(parse_error("[\"\xed\xa0\x80\"]").find("surrogaat"), std::string::npos);
}

using hostile::nested;

// The limit itself is accepted and one level more is refused, for arrays and objects alike. The
// parse_ok results are dropped because the helper does the check.
TEST(JsonReader, NestingCapOf128) {
  parse_ok(nested(kJsonMaxDepth, "[", "]"));
  parse_ok(nested(kJsonMaxDepth, "{\"a\":", "}"));
  EXPECT_NE(parse_error(nested(kJsonMaxDepth + 1, "[", "]")).find("te diep genest"), std::string::npos);
  EXPECT_NE(parse_error(nested(kJsonMaxDepth + 1, "{\"a\":", "}")).find("te diep genest"), std::string::npos);
}

TEST(JsonReader, MillionDeepInputIsRefused) {
  const auto start = std::chrono::steady_clock::now();
  // The third opener mixes both kinds and adds two levels per repetition. Nothing is closed, yet
  // the error must be about depth and not about the end of the text, so the reader has to stop at
  // the cap.
  for (const char* open : {"[", "{\"a\":", "[{\"b\":"}) {
    const std::string text = hostile::repeated(open, hostile::kDeepNesting);
    EXPECT_NE(parse_error(text).find("te diep genest"), std::string::npos);
  }
  // Only a hang or a quadratic walk is caught here; bench/hostile_input_bench.cpp measures it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(JsonReader, TrailingText) {
  EXPECT_EQ(parse_error("{} x"), "tekst na de JSON-waarde (kolom 4)");
  EXPECT_EQ(parse_error("{}{}"), "tekst na de JSON-waarde (kolom 3)");
  // The explicit length keeps the NUL in the text; after a complete value it counts as trailing
  // text like any other character.
  EXPECT_EQ(parse_error(std::string_view("{}\0", 3)), "tekst na de JSON-waarde (kolom 3)");
  EXPECT_EQ(parse_error("1 2"), "tekst na de JSON-waarde (kolom 3)");
  EXPECT_EQ(parse_error("{}\n\n x"), "tekst na de JSON-waarde (regel 3, kolom 2)");
  parse_ok(" \t\r\n{} \t\r\n");

  // The first value alone is read before the rest is looked at.
  JsonDocument doc;
  // The second object is broken, but read_first_value stops after the first, so the root can be
  // used. check_end must come after it and reports column 9, where the second object starts.
  ASSERT_TRUE(doc.read_first_value(R"({"a":1} {"b")").ok());
  EXPECT_EQ(doc.root().members()[0].key.string(), "a");
  const Status end = doc.check_end();
  ASSERT_FALSE(end.ok());
  EXPECT_EQ(end.error(), "tekst na de JSON-waarde (kolom 9)");
}

TEST(JsonReader, SyntaxErrorsAreDescribedWithPosition) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Errors at the end of the text point one past the last character, so "{" gives column 2. A
  // misspelt literal is reported at the first character that does not fit: column 5 in [nul]. In
  // [01] the 0 is a complete number, so the 1 is seen as a missing comma. 1e400 does not fit in a
  // double and is blamed at its first digit. A byte order mark and comments are not skipped.
  const Case cases[] = {
      {"", "geen JSON-waarde: de tekst is leeg (kolom 1)"},
      {"   ", "geen JSON-waarde: de tekst is leeg (kolom 4)"},
      {"\xef\xbb\xbf{}", "ongeldige JSON-waarde (kolom 1)"},
      {"{", "onverwacht einde van de tekst (kolom 2)"},
      {"[1,]", "ongeldige JSON-waarde (kolom 4)"},
      {"{\"a\" 1}", "\":\" verwacht na de sleutel (kolom 6)"},
      {"{\"a\":1 \"b\":2}", "\",\" of \"}\" verwacht (kolom 8)"},
      {"{1:2}", "sleutel verwacht (een tekst tussen aanhalingstekens) (kolom 2)"},
      {"[1 2]", "\",\" of \"]\" verwacht (kolom 4)"},
      {"[nul]", "ongeldige JSON-waarde (kolom 5)"},
      {"[01]", "\",\" of \"]\" verwacht (kolom 3)"},
      {"[1.]", "cijfer verwacht na de decimale punt (kolom 4)"},
      {"[1e]", "cijfer verwacht in de exponent (kolom 4)"},
      {"[1e400]", "getal te groot (kolom 2)"},
      {"[\"a\\x\"]", "ongeldige escape in tekst (kolom 4)"},
      {"[\"a\\u12G4\"]", "ongeldige \\u-escape in tekst (kolom 4)"},
      {"[\"a\nb\"]", "stuurteken zonder escape in tekst (regel 1, kolom 4)"},
      {"[\"abc", "onverwacht einde van de tekst (kolom 6)"},
      {std::string("[1,\0 2]", 7), "ongeldig NUL-teken (kolom 4)"},
      {"[1,\n  nul]", "ongeldige JSON-waarde (regel 2, kolom 6)"},
      {"NaN", "ongeldige JSON-waarde (kolom 1)"},
      {"// c\n1", "ongeldige JSON-waarde (regel 1, kolom 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_error(c.text), c.error) << c.text;
  }
}

TEST(JsonReader, ValuePositions) {
  const JsonDocument single = parse_ok(R"({"a":[10,"x",null,{}]})");
  const JsonValue& array = single.root().members()[0].value;
  EXPECT_EQ(single.root().line(), 0u);
  EXPECT_EQ(single.root().column(), 1u);
  EXPECT_EQ(single.root().members()[0].key.column(), 2u);
  EXPECT_EQ(array.column(), 6u);
  EXPECT_EQ(array.items()[0].column(), 7u);
  EXPECT_EQ(array.items()[1].column(), 10u);
  EXPECT_EQ(array.items()[2].column(), 14u);
  EXPECT_EQ(array.items()[3].column(), 19u);

  const JsonDocument multi = parse_ok("{\n  \"a\": [1,\n    true],\n  \"b\": \"\\n\\n\"\n}\n");
  const JsonValue& root = multi.root();
  EXPECT_EQ(root.line(), 1u);
  EXPECT_EQ(root.members()[0].key.line(), 2u);
  EXPECT_EQ(root.members()[0].key.column(), 3u);
  const JsonValue& items = root.members()[0].value;
  // The position is that of the value's first character: "true" follows four spaces on the third
  // line.
  EXPECT_EQ(items.items()[1].line(), 3u);
  EXPECT_EQ(items.items()[1].column(), 5u);
  EXPECT_EQ(root.members()[1].value.line(), 4u);
  EXPECT_EQ(root.members()[1].value.string(), "\n\n");
}

TEST(JsonReader, DocumentIsReusableAndMovable) {
  JsonDocument doc;
  ASSERT_TRUE(doc.read(R"({"name":"eerste"})").ok());
  EXPECT_EQ(doc.root().members()[0].value.string(), "eerste");
  ASSERT_TRUE(doc.read(R"(["tweede",[1,2,3]])").ok());
  EXPECT_EQ(doc.root().items()[0].string(), "tweede");
  EXPECT_EQ(doc.root().items()[1].size(), 3u);
  // A failed read must not leave the previous tree behind: the root becomes null.
  EXPECT_FALSE(doc.read("[").ok());
  EXPECT_TRUE(doc.root().is_null());

  auto parsed = JsonDocument::parse(R"(["kort"])");
  ASSERT_TRUE(parsed.ok());
  JsonDocument moved = std::move(parsed.value());
  JsonDocument again;
  // Covers move construction and move assignment in turn; the string must still be readable
  // through the last owner.
  again = std::move(moved);
  EXPECT_EQ(again.root().items()[0].string(), "kort");
}

// A thread keeps the buffer of the last document it gave up for the next one. A document
// that outlives the thread's holder of that buffer (a static, or a thread_local made before
// the holder) is given up after the holder is gone and must not touch it.
TEST(JsonReader, ADocumentOutlivingTheThreadsKeptBufferLeavesItAlone) {
  bool read = false;
  // A separate thread makes the thread_local destructors run inside this test. They run in reverse
  // order of construction, and join() guarantees that they are done and that read is written
  // before it is checked.
  std::thread([&read] {
    struct Late {
      std::optional<JsonDocument> doc;
    };
    thread_local Late late;  // made before the holder, so destroyed after it
    // Filled only after late exists, so that the first use of the buffer holder comes later than
    // the construction of late.
    late.doc.emplace();
    read = late.doc->read("[1,2,3]").ok();
    JsonDocument kept;  // given up first: its buffer is the kept one at thread exit
    (void)kept.read(R"({"a":[4,5]})");
  }).join();
  EXPECT_TRUE(read);
}

TEST(JsonReader, LargeArraysSpanArenaChunks) {
  // Builds 200,000 objects of two members each; the checks on one in the middle and on the last
  // show that growth does not lose or shift items.
  std::string text = "[";
  for (int i = 0; i < 200'000; ++i) {
    if (i) text += ',';
    text += "{\"i\":" + std::to_string(i) + ",\"s\":\"v" + std::to_string(i) + "\"}";
  }
  text += "]";
  const JsonDocument doc = parse_ok(text);
  const auto items = doc.root().items();
  ASSERT_EQ(items.size(), 200'000u);
  EXPECT_EQ(items[123'456].members()[0].value.number_text(), "123456");
  EXPECT_EQ(items[199'999].members()[1].value.string(), "v199999");
}

TEST(JsonReader, ItemsAfterDropsTheLeadingTag) {
  const JsonDocument doc = parse_ok(R"(["model","X",3])");
  // The result is an array value of its own without the first element; the root still has all
  // three.
  const JsonValue rest = doc.root().items_after(1);
  ASSERT_TRUE(rest.is_array());
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest.items()[0].string(), "X");
  // Skipping more elements than there are gives an empty array, not an error.
  EXPECT_EQ(doc.root().items_after(5).size(), 0u);
}

}  // namespace
}  // namespace korvane
