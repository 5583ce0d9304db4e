/*
 * Checks how parsed JSON values become records, numbers and enum variants, down to the exact Dutch
 * error texts and their columns. Small helpers parse a text, hand the root to one reader and
 * return the value or the error as a Result. Sample goes through the record reader, read_one
 * through a scalar reader and policy_from through the enum reader. The tests compare the outcomes
 * with tables of accepted and refused inputs, and the last ones call the variant and description
 * functions directly on array items.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "persist/json_fields.hpp"

namespace korvane {
namespace {

// A record shaped like the model's: required and defaulted fields, a nullable one and a list.
struct Sample {
  std::string name;
  // The initial values in this struct are the defaults of absent members: a text without "count"
  // leaves 7 here.
  std::uint32_t count = 7;
  std::optional<float> scale;
  bool flag = false;
  std::vector<std::string> tags;
};

// The order of the field list is also the order of the array form, so moving an entry changes
// which array texts are accepted. The 1 in kSample is the smallest array length: [] is refused,
// while ["n"] is read and leaves the other four fields at their defaults.
Status read_sample(const JsonValue& value, Sample& out) {
  static constexpr JsonRecord kSample{"struct Sample", 1};
  // Starting from a fresh Sample keeps values of an earlier read out of the members that this text
  // leaves out.
  out = Sample{};
  return read_record(value, kSample, {
      required_field<read_json_text>("name", out.name),
      optional_field<read_json_u32>("count", out.count),
      optional_field<read_json_nullable<read_json_f32>>("scale", out.scale),
      optional_field<read_json_bool>("flag", out.flag),
      optional_field<read_json_array<read_json_text>>("tags", out.tags),
  });
}

// The "parse: " prefix keeps a syntax error from being mistaken for a record error when texts are
// compared. The document ends with this call, but Sample owns its strings and list, so the result
// outlives it.
Result<Sample> sample_from(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc.ok()) return Error{"parse: " + doc.error()};
  Sample sample;
  if (Status status = read_sample(doc->root(), sample); !status) return Error{status.error()};
  return sample;
}

// An unexpected success is reported here and gives an empty string, because error() may only be
// asked of a failed result. The comparison in the caller then fails as well.
std::string sample_error(std::string_view text) {
  auto result = sample_from(text);
  EXPECT_FALSE(result.ok()) << text;
  return result.ok() ? std::string() : result.error();
}

TEST(JsonRecordReader, ObjectInAnyOrderWithDefaults) {
  auto a = sample_from(R"({"tags":["x","y"],"scale":1.5,"name":"n","count":3,"flag":true})");
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(a->name, "n");
  EXPECT_EQ(a->count, 3u);
  EXPECT_EQ(a->scale, 1.5f);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->tags, (std::vector<std::string>{"x", "y"}));

  // The unknown member "other" is skipped together with its nested content. A null is accepted for
  // scale, which is read through read_json_nullable, and leaves the optional empty; the members
  // left out keep their defaults.
  auto b = sample_from(R"({"name":"n","other":{"deep":[1,{"x":null}]},"scale":null})");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b->count, 7u);
  EXPECT_FALSE(b->scale);
  EXPECT_FALSE(b->flag);
  EXPECT_TRUE(b->tags.empty());
}

TEST(JsonRecordReader, RefusalsNameTheRecord) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The column tells what is blamed: a missing field points at the start of the record, a repeated
  // one at its second key and a wrong type at the value itself. In {"name":"a","name":"a"} the
  // second key starts at column 13. Null does not count as absent, so a defaulted field such as
  // count refuses it.
  const Case cases[] = {
      {R"({"count":1})", "veld \"name\" ontbreekt in struct Sample (kolom 1)"},
      {R"({"name":"a","name":"a"})", "veld \"name\" komt twee keer voor in struct Sample (kolom 13)"},
      {R"({"name":null})", "ongeldig type: null, verwacht een tekst (kolom 9)"},
      {R"({"name":"a","count":null})", "ongeldig type: null, verwacht een geheel getal van 0 tot 4294967295 (kolom 21)"},
      {R"({"name":"a","flag":null})", "ongeldig type: null, verwacht true of false (kolom 20)"},
      {R"({"name":"a","tags":null})", "ongeldig type: null, verwacht een array (kolom 20)"},
      {R"({"name":"a","tags":["x",1]})", "ongeldig type: het getal 1, verwacht een tekst (kolom 25)"},
      {R"("text")", "ongeldig type: de tekst \"text\", verwacht struct Sample (kolom 1)"},
      {R"(12)", "ongeldig type: het getal 12, verwacht struct Sample (kolom 1)"},
      {R"(null)", "ongeldig type: null, verwacht struct Sample (kolom 1)"},
      {R"([])", "ongeldige lengte 0, verwacht struct Sample with 5 elements (kolom 1)"},
      {R"(["a",1,null,false,[],0])", "ongeldige lengte 6, verwacht struct Sample with 5 elements (kolom 1)"},
      // Members are read in text order: the bad count comes before the repeated name.
      {R"({"count":-1,"name":"a","name":"b"})",
       "ongeldige waarde: het getal -1, verwacht een geheel getal van 0 tot 4294967295 (kolom 10)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sample_error(c.text), c.error) << c.text;
  }
}

TEST(JsonRecordReader, ArrayFormInDeclaredOrder) {
  // One element meets the minimum of kSample, so only name is set and count stays 7. The longest
  // accepted form has five elements, one for each field.
  auto a = sample_from(R"(["n"])");
  ASSERT_TRUE(a.ok()) << a.error();
  EXPECT_EQ(a->name, "n");
  EXPECT_EQ(a->count, 7u);
  auto b = sample_from(R"(["n",2,null,true,["t"]])");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b->count, 2u);
  EXPECT_FALSE(b->scale);
  EXPECT_TRUE(b->flag);
  EXPECT_EQ(b->tags.size(), 1u);
  // The length is fine here, so the error comes from the element: the 1 stands at column 2, where
  // name is expected.
  EXPECT_EQ(sample_error(R"([1])"), "ongeldig type: het getal 1, verwacht een tekst (kolom 2)");
}

TEST(JsonRecordReader, RecordOptions) {
  auto doc = JsonDocument::parse(R"(["plessary",2])");
  ASSERT_TRUE(doc.ok());
  std::string format;
  std::uint32_t version = 0;
  // With the third value false the array form is refused as a wrong type, before its length or its
  // elements matter.
  static constexpr JsonRecord kNoArray{"struct NodeLine", 0, false};
  Status refused = read_record(doc->root(), kNoArray, {required_field<read_json_text>("format", format)});
  EXPECT_EQ(refused.error(), "ongeldig type: een array, verwacht struct NodeLine (kolom 1)");

  // Here the minimum is 2 and the fourth value is true, which turns an unknown member into an
  // error instead of skipping it.
  static constexpr JsonRecord kHeader{"struct Header", 2, true, true};
  // The lambda writes into format and version of the enclosing test, so the checks after a
  // successful call see what it read.
  auto read_header = [&](const JsonValue& value) {
    return read_record(value, kHeader, {
        required_field<read_json_text>("format", format),
        required_field<read_json_u32>("version", version),
    });
  };
  EXPECT_TRUE(read_header(doc->root()).ok());
  EXPECT_EQ(format, "plessary");
  EXPECT_EQ(version, 2u);

  // The error points at the unknown key, which starts at column 34, and lists the names that are
  // allowed.
  auto extra = JsonDocument::parse(R"({"format":"plessary","version":2,"x":1})");
  EXPECT_EQ(read_header(extra->root()).error(),
            "onbekend veld \"x\" in struct Header, verwacht \"format\" of \"version\" (kolom 34)");
  auto short_array = JsonDocument::parse(R"(["plessary"])");
  EXPECT_EQ(read_header(short_array->root()).error(),
            "ongeldige lengte 1, verwacht struct Header with 2 elements (kolom 1)");

  // A single element takes the singular form; the messages above, with 2 and 5, use the plural.
  EXPECT_EQ(json_array_expectation("struct variant Line::Model", 1), "struct variant Line::Model with 1 element");
}

// The reader is a template argument, so one helper serves each scalar type. A text that the parser
// refuses and a value that the reader refuses both end in an error, without a prefix to tell them
// apart.
template <class T, Status (*Read)(const JsonValue&, T&)>
Result<T> read_one(std::string_view number) {
  auto doc = JsonDocument::parse(number);
  if (!doc.ok()) return Error{doc.error()};
  T value{};
  if (Status status = Read(doc->root(), value); !status) return Error{status.error()};
  return value;
}

TEST(JsonScalarReaders, IntegersHaveExactRanges) {
  struct Case {
    const char* text;
    bool u64, u32, i32;
  };
  // The values sit on both sides of each limit: 2147483648 is one above the i32 maximum, so u64
  // and u32 still take it. Spelling counts as well as value: 1.0 and 1e3 are whole but refused,
  // and so is -0, which the parser classes as Float. Digits inside quotes are not converted.
  const Case cases[] = {
      {"0", true, true, true},
      {"2147483647", true, true, true},
      {"2147483648", true, true, false},
      {"-2147483648", false, false, true},
      {"-2147483649", false, false, false},
      {"4294967295", true, true, false},
      {"4294967296", true, false, false},
      {"18446744073709551615", true, false, false},
      {"18446744073709551616", false, false, false},
      {"-1", false, false, true},
      {"-0", false, false, false},
      {"1.0", false, false, false},
      {"1e3", false, false, false},
      {"12.0", false, false, false},
      {"\"12\"", false, false, false},
      {"true", false, false, false},
  };
  for (const Case& c : cases) {
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma in the template list.
    EXPECT_EQ((read_one<std::uint64_t, read_json_u64>(c.text).ok()), c.u64) << c.text;
    EXPECT_EQ((read_one<std::uint32_t, read_json_u32>(c.text).ok()), c.u32) << c.text;
    EXPECT_EQ((read_one<std::int32_t, read_json_i32>(c.text).ok()), c.i32) << c.text;
  }
  EXPECT_EQ(*(read_one<std::uint64_t, read_json_u64>("18446744073709551615")), 18446744073709551615ull);
  EXPECT_EQ(*(read_one<std::int32_t, read_json_i32>("-40")), -40);
  EXPECT_EQ((read_one<std::uint32_t, read_json_u32>("1.0").error()),
            "ongeldig type: het getal 1.0, verwacht een geheel getal van 0 tot 4294967295 (kolom 1)");
}

// Compares floats by representation, since 0.0f == -0.0f is true and would hide a lost sign.
std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST(JsonScalarReaders, FloatsToNearestFiniteValue) {
  EXPECT_EQ(*(read_one<float, read_json_f32>("0.1")), 0.1f);
  EXPECT_EQ(*(read_one<float, read_json_f32>("140")), 140.0f);
  EXPECT_EQ(*(read_one<float, read_json_f32>("-20")), -20.0f);
  EXPECT_EQ(*(read_one<float, read_json_f32>("1e3")), 1000.0f);
  // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one, 16777216.
  EXPECT_EQ(*(read_one<float, read_json_f32>("16777217")), 16777216.0f);
  EXPECT_EQ(*(read_one<float, read_json_f32>("18446744073709551616")), 18446744073709551616.0f);
  EXPECT_EQ(*(read_one<float, read_json_f32>("3.4028235e38")), std::numeric_limits<float>::max());
  EXPECT_EQ(bits(*(read_one<float, read_json_f32>("-0"))), bits(-0.0f));
  // Values too small for a float become zero and keep their sign; only overflow is an error.
  EXPECT_EQ(bits(*(read_one<float, read_json_f32>("1e-50"))), bits(0.0f));
  EXPECT_EQ(bits(*(read_one<float, read_json_f32>("-1e-50"))), bits(-0.0f));
  EXPECT_EQ(*(read_one<float, read_json_f32>("1e-45")), std::numeric_limits<float>::denorm_min());
  // 3.5e38 lies just above the largest float, about 3.4028235e38. All four fit in a double, so the
  // parser accepts them and it is the float reader that refuses.
  for (const char* overflow : {"1e39", "-1e39", "3.5e38", "1e308"}) {
    auto result = read_one<float, read_json_f32>(overflow);
    ASSERT_FALSE(result.ok()) << overflow;
    EXPECT_EQ(result.error(), std::string("ongeldige waarde: het getal ") + overflow +
                                  ", verwacht een getal dat als 32-bit kommagetal eindig is (kolom 1)");
  }
  EXPECT_FALSE((read_one<float, read_json_f32>("null").ok()));
  EXPECT_FALSE((read_one<float, read_json_f32>("\"1\"").ok()));

  EXPECT_EQ(*(read_one<double, read_json_f64>("1500")), 1500.0);
  EXPECT_EQ(*(read_one<double, read_json_f64>("-3")), -3.0);
  EXPECT_EQ(*(read_one<double, read_json_f64>("1e308")), 1e308);
  // Underflow to zero is accepted for doubles too, while 1.8e308 lies above the largest double and
  // fails.
  EXPECT_EQ(*(read_one<double, read_json_f64>("1e-400")), 0.0);
  EXPECT_FALSE((read_one<double, read_json_f64>("1.8e308").ok()));
}

// The names must stand in the order of the enumerators, because a name's index becomes the enum
// value: "Any" at index 1 gives Policy::Any.
constexpr std::array<std::string_view, 3> kPolicies{"Unique", "Any", "Priority"};
enum class Policy : std::uint8_t { Unique, Any, Priority };

Result<Policy> policy_from(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc.ok()) return Error{doc.error()};
  Policy policy{};
  if (Status status = read_json_enum(doc->root(), kPolicies, "enum HitPolicy", policy); !status) {
    return Error{status.error()};
  }
  return policy;
}

TEST(JsonVariants, UnitVariantForms) {
  // A variant without content may be a bare name or an object with that name as its one key,
  // holding null or an empty object.
  for (const char* accepted : {R"("Any")", R"({"Any":null})", R"({"Any":{}})"}) {
    auto result = policy_from(accepted);
    ASSERT_TRUE(result.ok()) << accepted << " " << result.error();
    EXPECT_EQ(*result, Policy::Any);
  }
  struct Case {
    const char* text;
    const char* error;
  };
  // Names must match exactly, including case and spaces. An unknown name is reported at the key,
  // column 2 in {"Other":1}, before its content is judged; with a known name the content is
  // blamed, as at column 8 in {"Any":1}.
  const Case refused[] = {
      {R"("any")", "onbekende variant \"any\", verwacht een van \"Unique\", \"Any\", \"Priority\" (kolom 1)"},
      {R"(" Any")", "onbekende variant \" Any\", verwacht een van \"Unique\", \"Any\", \"Priority\" (kolom 1)"},
      {R"({"Other":1})", "onbekende variant \"Other\", verwacht een van \"Unique\", \"Any\", \"Priority\" (kolom 2)"},
      {R"({"Any":1})", "ongeldig type: het getal 1, verwacht null of een leeg object (kolom 8)"},
      {R"({"Any":[]})", "ongeldig type: een lege array, verwacht null of een leeg object (kolom 8)"},
      {R"({"Any":null,"Unique":null})", "ongeldig type: een object met 2 leden, verwacht enum HitPolicy (kolom 1)"},
      {R"({})", "ongeldig type: een leeg object, verwacht enum HitPolicy (kolom 1)"},
      {R"([])", "ongeldig type: een lege array, verwacht enum HitPolicy (kolom 1)"},
      {R"(1)", "ongeldig type: het getal 1, verwacht enum HitPolicy (kolom 1)"},
      {R"(null)", "ongeldig type: null, verwacht enum HitPolicy (kolom 1)"},
  };
  for (const Case& c : refused) {
    auto result = policy_from(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST(JsonVariants, PayloadAndTagForms) {
  auto doc = JsonDocument::parse(R"([{"Priority":{"directed":true}},"Unique",5])");
  ASSERT_TRUE(doc.ok());
  const auto items = doc->root().items();
  // The same variant is filled twice on purpose: the second read must replace the payload pointer
  // of the first with null.
  JsonVariant variant;
  ASSERT_TRUE(read_json_variant(items[0], kPolicies, "enum X", variant).ok());
  EXPECT_EQ(variant.index, 2u);
  ASSERT_NE(variant.payload, nullptr);
  EXPECT_TRUE(variant.payload->is_object());
  ASSERT_TRUE(read_json_variant(items[1], kPolicies, "enum X", variant).ok());
  EXPECT_EQ(variant.index, 0u);
  EXPECT_EQ(variant.payload, nullptr);

  // Starting at 9, outside the three names, shows that the 0 checked below was really written.
  std::size_t tag = 9;
  EXPECT_TRUE(read_json_variant_name(items[1], kPolicies, "variant identifier", tag).ok());
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(read_json_variant_name(items[2], kPolicies, "variant identifier", tag).error(),
            "ongeldig type: het getal 5, verwacht variant identifier (kolom 42)");
  // This reader takes a bare name only, so the object form that read_json_variant accepted above
  // is refused.
  EXPECT_FALSE(read_json_variant_name(items[0], kPolicies, "variant identifier", tag).ok());
}

TEST(JsonErrors, DescriptionsAreShortAndSafe) {
  auto doc = JsonDocument::parse(R"(["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","a\"b\nc"])");
  ASSERT_TRUE(doc.ok());
  // A long text is cut and closed with an ellipsis, which keeps error messages short.
  EXPECT_EQ(describe_json_value(doc->root().items()[0]),
            "de tekst \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\"");
  // The parser has decoded the quote and the newline, and the description escapes them again so
  // that the message stays on one line.
  EXPECT_EQ(describe_json_value(doc->root().items()[1]), "de tekst \"a\\\"b\\nc\"");
}

}  // namespace
}  // namespace korvane
