/*
 * Tests the text that the JSON writer produces, from single floats and strings to whole documents.
 * The float helpers each append to an empty string, while JsonWriter appends to a string that the
 * caller owns and places the commas itself. Two tests close the circle with the parser: one reads
 * back a large output, the other writes parsed values out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "persist/float_text.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"

namespace korvane {
namespace {

std::string f32_text(float value) {
  std::string out;
  append_json_f32(out, value);
  return out;
}

std::string f64_text(double value) {
  std::string out;
  append_json_f64(out, value);
  return out;
}

TEST(JsonFloatText, ThirtyTwoBitLayout) {
  struct Case {
    float value;
    const char* text;
  };
  // The digits are the shortest that read back as the same float, so 0.1f gives 0.1. Whole numbers
  // keep ".0", which marks them as floats. Plain notation runs from 1e-6 up to just below 1e13 in
  // this table; outside it an exponent is used, with a sign also when positive. Infinity and NaN
  // become null, which read_json_f32 refuses unless it is wrapped as nullable.
  const Case cases[] = {
      {140.0f, "140.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-20.0f, "-20.0"},
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {220.5f, "220.5"},
      {271.4f, "271.4"},
      {1e13f, "1e+13"},
      {9999999e6f, "9999999000000.0"},
      {1.5e-7f, "1.5e-7"},
      {1e-6f, "0.000001"},
      {1.25e-6f, "0.00000125"},
      {16777216.0f, "16777216.0"},
      {3e9f, "3000000000.0"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {-1.17549435e-38f, "-1.1754944e-38"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(f32_text(c.value), c.text) << c.text;
}

TEST(JsonFloatText, SixtyFourBitLayout) {
  struct Case {
    double value;
    const char* text;
  };
  // Doubles switch at other points: 1e-5 is still plain and 2.5e-6 is not, while at the top the
  // change comes at 1e16.
  const Case cases[] = {
      {1500.0, "1500.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1e16, "1e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {1234e10, "12340000000000.0"},
      {2.5e-6, "2.5e-6"},
      {1e-5, "0.00001"},
      {123.456, "123.456"},
      {0.1, "0.1"},
      {1e300, "1e+300"},
      {-1.5e300, "-1.5e+300"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(f64_text(c.value), c.text) << c.text;
}

TEST(JsonWriter, CompactWithCommasInPlace) {
  // Text already in the string must stay in front, since the writer only appends.
  std::string out = "prefix\n";
  JsonWriter w(out);
  w.begin_object();
  w.key("type");
  w.string("view");
  w.key("list");
  w.begin_array();
  w.u64(1);
  w.i64(-2);
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  w.null();
  w.boolean(true);
  w.boolean(false);
  w.f32(1.0f);
  w.f64(2.5);
  // The text goes out unchanged, but still gets its comma like any other element.
  w.raw("1e3");
  w.end_array();
  w.key("empty");
  w.string("");
  w.end_object();
  EXPECT_EQ(out, "prefix\n{\"type\":\"view\",\"list\":[1,-2,{},[],null,true,false,1.0,2.5,1e3],\"empty\":\"\"}");
}

// Growing past the large-buffer size keeps what was written before and after.
TEST(JsonWriter, LargeOutputGrowsIntact) {
  std::string out = "kop\n";
  JsonWriter w(out);
  // The reservation is far below the final size of more than 10 MB, so the string has to grow many
  // times while writing.
  w.reserve(100);
  w.begin_array();
  const std::string item(100, 'x');
  for (int i = 0; i < 100'000; ++i) w.string(item + std::to_string(i));
  w.end_array();
  ASSERT_EQ(out.compare(0, 6, "kop\n[\""), 0);
  EXPECT_EQ(out.back(), ']');
  // Skips the four bytes of "kop\n", which are not part of the JSON text.
  auto doc = JsonDocument::parse(std::string_view(out).substr(4));
  ASSERT_TRUE(doc.ok()) << doc.error();
  ASSERT_EQ(doc->root().size(), 100'000u);
  EXPECT_EQ(doc->root().items()[99'999].string(), item + "99999");
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
  std::string out;
  append_json_string(out, std::string("\"\\/\b\f\n\r\t\x01\x1f\x7f \xc3\xa9\xe2\x82\xac", 17));
  EXPECT_EQ(out, "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xc3\xa9\xe2\x82\xac\"");
  out.clear();
  append_json_string(out, std::string_view("a\0b", 3));
  EXPECT_EQ(out, "\"a\\u0000b\"");
}

// The word-at-a-time scan against a byte-by-byte one, escapes at every alignment.
TEST(JsonWriter, EscapingMatchesByteByByteReference) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', '"', '\\', '\n', '\x01', '\x1f', ' ', '\x7f', '\xc3', '\xa9', '}', 'Z'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Lengths run from 0 to 69, which includes the empty text, texts shorter than a word and texts
    // of several words.
    const int length = static_cast<int>(random() % 70);
    for (int i = 0; i < length; ++i) {
      // Mostly plain letters so that whole words pass the fast path.
      text.push_back(random() % 4 ? 'x' : alphabet[random() % sizeof alphabet]);
    }
    std::string expected = "\"";
    for (unsigned char c : text) {
      // This reference knows only the special characters of the alphabet above; another control
      // character or quote added there needs its own case here. The bytes 0xc3 and 0xa9 may appear
      // apart and must still be copied unchanged.
      switch (c) {
        case '"': expected += "\\\""; break;
        case '\\': expected += "\\\\"; break;
        case '\n': expected += "\\n"; break;
        case 0x01: expected += "\\u0001"; break;
        case 0x1f: expected += "\\u001f"; break;
        default: expected.push_back(static_cast<char>(c));
      }
    }
    expected += "\"";
    std::string out;
    append_json_string(out, text);
    ASSERT_EQ(out, expected);
  }
}

TEST(JsonWriter, WritesParsedValuesBack) {
  const char* texts[] = {
      R"({"b":[1,-0,1.0,1e3,18446744073709551616],"a":{"x":null,"x":true},"s":"\u00e9\n\"/"})",
      R"([])",
      R"("\u0000")",
  };
  const char* expected[] = {
      "{\"b\":[1,-0,1.0,1e3,18446744073709551616],\"a\":{\"x\":null,\"x\":true},\"s\":\"\xc3\xa9\\n\\\"/\"}",
      "[]",
      "\"\\u0000\"",
  };
  for (int i = 0; i < 3; ++i) {
    auto doc = JsonDocument::parse(texts[i]);
    ASSERT_TRUE(doc.ok()) << doc.error();
    std::string out;
    JsonWriter w(out);
    write_json_value(w, doc->root());
    EXPECT_EQ(out, expected[i]);
  }
}

}  // namespace
}  // namespace korvane
