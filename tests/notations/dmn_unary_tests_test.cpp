/*
 * Pins down a small language of table cells, where a cell such as "<18" or "not(1,2)" is parsed
 * into tests and matched against an input value. The bulk is two tables of cell, input and outcome
 * that go through run_cases, which parses the cell, reads the input with parse_feel_value and asks
 * unary_tests_match. The later tests take the stages apart: the parsed forms, the splitting on
 * commas, the reading and ordering of values, number output, and a cache that keeps parse results
 * from frame to frame. Error texts are compared in full, so a changed wording fails here too.
 */
#include "notations/dmn_unary_tests.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A cell against a try-out input (read as the try-out reads it): a match, no match, or the
// exact error text of the cell.
struct Case {
  const char* cell;
  const char* input;
  bool match;
  // When this is set the cell has to fail to parse, and input and match are not looked at; the N
  // in such rows is only a filler.
  const char* error = nullptr;
};

// Failures are reported without stopping, so one bad row does not hide the rows after it. The cell
// text goes into each message because all rows share the same source lines.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Result<UnaryTests> parsed = parse_unary_tests(c.cell);
    if (c.error != nullptr) {
      if (parsed.ok()) {
        ADD_FAILURE() << "cell [" << c.cell << "] parsed, expected: " << c.error;
      } else {
        EXPECT_EQ(parsed.error(), c.error) << "cell [" << c.cell << "]";
      }
      continue;
    }
    // A cell that should parse but does not has no value behind *parsed, so the row must be left
    // before the match below.
    if (!parsed.ok()) {
      ADD_FAILURE() << "cell [" << c.cell << "]: " << parsed.error();
      continue;
    }
    // The input is typed by its own spelling: 18 is read as a number and "18" with quotes as a
    // text, which is why quotes in the input column change the outcome.
    EXPECT_EQ(unary_tests_match(*parsed, parse_feel_value(c.input)), c.match)
        << "cell [" << c.cell << "] input [" << c.input << "]";
  }
}

constexpr bool Y = true;
constexpr bool N = false;

// The comma has two roles. Outside an interval it separates tests, so the cell 1,5 matches 1 and 5
// but not the input 1,5, which reads as 1.5. Inside an interval it is a decimal mark, so
// [1,5..2,5] runs from 1.5 to 2.5 and leaves out 1,4.
TEST(UnaryTests, CellLanguageTable) {
  // Values of different kinds give no match instead of an error: <18 is false for "abc" and for an
  // empty input. Negation turns that outcome around, so not(<18) matches an empty input and not(1)
  // matches NaN. An interval with its ends reversed, such as [10..1], parses and matches nothing.
  run_cases({
      // Any value: empty, blank, dash, dash with blanks; also a missing input and NaN.
      {"", "5", Y},
      {"   ", "", Y},
      {"-", "tekst", Y},
      {" - ", "", Y},
      {"-", "nan", Y},
      {"\t-\u00a0", "ja", Y},
      {"--", "--", Y},
      {"--", "x", N},
      // A dash inside not(...) or a list is the one-dash text.
      {"not(-)", "-", N},
      {"not(-)", "x", Y},
      {"-,a", "-", Y},
      {"not()", "", N, "\"not()\" is geen test"},
      {"not( )", "", N, "\"not( )\" is geen test"},
      {" , ", "", N, "\",\" is geen test"},
      {"not(", "not(", Y},
      {"not(x", "not(x", Y},
      // Numbers, texts and truth values.
      {"18", "18", Y},
      {"18", "18,0", Y},
      {"18", "18.0", Y},
      {"18", "\"18\"", N},
      {"\"18\"", "\"18\"", Y},
      {"\"18\"", "18", N},
      {"ja", "ja", Y},
      {"ja", "true", Y},
      {"waar", "ja", Y},
      {"onwaar", "nee", Y},
      {"Ja", "ja", N},
      {"Ja", "Ja", Y},
      {"TRUE", "TRUE", Y},
      {"null", "", Y},
      {"null", "0", N},
      {"NULL", "", N},
      {"NULL", "NULL", Y},
      {"1,5", "1,5", N},
      {"1,5", "1", Y},
      {"1,5", "5", Y},
      {"=5", "5", Y},
      {"= 5", "6", N},
      {"=", "", N, "waarde ontbreekt"},
      // Comparisons.
      {"<18", "17.99", Y},
      {"<18", "18", N},
      {"<=18", "18", Y},
      {">= 65", "65", Y},
      {"> 65", "65", N},
      {"<", "5", N, "waarde ontbreekt"},
      {">=", "5", N, "waarde ontbreekt"},
      {"<18", "\"abc\"", N},
      {"<18", "", N},
      {"<b", "B", Y},
      {"<b", "a", Y},
      {"<b", "b", N},
      {"<b", "ba", N},
      {"<\"é\"", "z", Y},
      {"<= null", "", Y},
      {">= null", "", Y},
      {"< null", "", N},
      {"< \"abc", "", N, "aanhalingsteken mist in \"abc"},
      // Intervals.
      {"[18..65]", "18", Y},
      {"[18..65]", "65", Y},
      {"]18..65[", "18", N},
      {"]18..65[", "65", N},
      {"]18..65[", "40", Y},
      {"(18..65)", "18", N},
      {"[18..65)", "18", Y},
      {"[18..65)", "65", N},
      {"[1..10[", "10", N},
      {"]1..10]", "1", N},
      {"(1..10]", "10", Y},
      {"[ 1 .. 10 ]", "1", Y},
      {"[1,5..2,5]", "2", Y},
      {"[1,5..2,5]", "1,5", Y},
      {"[1,5..2,5]", "1,4", N},
      {"[10..1]", "5", N},
      {"[1..\"z\"]", "5", N},
      {"[\"a\"..\"c\"]", "b", Y},
      {"[\"a\"..\"c\"]", "d", N},
      {"[18..65]", "", N},
      {"1..5", "3", N, "\"1..5\" is geen geldig bereik, zoals [1..10]"},
      {"[1..5", "3", N, "\"[1..5\" is geen geldig bereik, zoals [1..10]"},
      {"[", "", N, "\"[\" is geen geldig bereik, zoals [1..10]"},
      {"]", "", N, "\"]\" is geen geldig bereik, zoals [1..10]"},
      {"(1;5)", "", N, "\"(1;5)\" is geen geldig bereik, zoals [1..10]"},
      {"[..5]", "3", N, "waarde ontbreekt"},
      {"[1..]", "3", N, "waarde ontbreekt"},
      {"[\"a..5]", "3", N, "\"[\"a..5]\" is geen geldig bereik, zoals [1..10]"},
      {"[1..\"5]", "3", N, "aanhalingsteken mist in \"5"},
      // Lists and negation.
      {"\"a\",\"b\"", "a", Y},
      {"\"a\",\"b\"", "b", Y},
      {"\"a\",\"b\"", "c", N},
      {"\"a,b\"", "\"a,b\"", Y},
      {"\"a,b\"", "a", N},
      {"\"abc", "abc", N, "aanhalingsteken mist in \"abc"},
      {"abc\"", "abc", N, "aanhalingsteken mist in abc\""},
      {"\"", "", N, "aanhalingsteken mist in \""},
      {"5, \"x", "5", N, "aanhalingsteken mist in \"x"},
      {"not(\"a\",\"b\")", "a", N},
      {"not(\"a\",\"b\")", "b", N},
      {"not(\"a\",\"b\")", "c", Y},
      {"not(\"a\",\"b\")", "5", Y},
      {"not(\"a\",\"b\")", "", Y},
      {"not(<18)", "", Y},
      {"not(1..5)", "", N, "\"1..5\" is geen geldig bereik, zoals [1..10]"},
      // Infinities and NaN.
      {"[0..inf]", "1e300", Y},
      {"<inf", "inf", N},
      {"<=inf", "Infinity", Y},
      {">-inf", "-1e308", Y},
      {"[-inf..0]", "-inf", Y},
      {"nan", "nan", N},
      {"<nan", "1", N},
      {"[0..nan]", "1", N},
      {">=0", "nan", N},
      {"not(1)", "nan", Y},
      {"not(nan)", "nan", Y},
      // Mended: a quoted text with ".." is a text; a decimal comma inside an interval that
      // opens with "]" or closes with "["; "not" in any letter case, a blank before "(".
      {"\"a..b\"", "\"a..b\"", Y},
      {"\"a..b\"", "a", N},
      {"\"1..5\",\"x\"", "x", Y},
      {"[\"a..b\"..\"c\"]", "b", Y},
      {"]1,5..2,5[", "2", Y},
      {"]1,5..2,5[", "1,5", N},
      {"]1,5..2,5[", "2,5", N},
      {"[1,5..2,5[", "2,5", N},
      {"[1,5..2,5[, 7", "7", Y},
      {"]1,5..2,5], 0", "2,5", Y},
      {"not (1)", "1", N},
      {"not (1)", "2", Y},
      {"Not(1)", "1", N},
      {"NOT ( 1 )", "2", Y},
      {"nothing(1)", "nothing(1)", Y},
      // A "[" closes only an interval that its piece opened; a lone "]" is a piece of its own.
      {"x(a[, b", "b", N},
      {"x(a[, b", "x(a[, b", Y},
      {"a[, b", "b", N},
      {"(1..10[, 20", "20", Y},
      {"(1..10[, 20", "10", N},
      {"], 5", "5", N, "\"]\" is geen geldig bereik, zoals [1..10]"},
      {"5, ]", "5", N, "\"]\" is geen geldig bereik, zoals [1..10]"},
      {"] ,[1..2]", "1", N, "\"]\" is geen geldig bereik, zoals [1..10]"},
      {"not(], 5)", "5", N, "\"]\" is geen geldig bereik, zoals [1..10]"},
      {"[1..2[ x, 3", "3", N, "\"[1..2[ x, 3\" is geen geldig bereik, zoals [1..10]"},
  });
}

// Cases where the cell language is plain FEEL: the results are FEEL's.
TEST(UnaryTests, AgreesWithFeelUnaryTests) {
  // A minus sign directly before digits belongs to the number, so "-5" tests for minus five while
  // "-" alone accepts any value. In a list one matching test is enough: 25 passes <10, >20 through
  // its second test, and 15 passes neither, so the negated list accepts it.
  run_cases({
      {"<10", "5", Y},        {"<10", "10", N},        {"<=10", "10", Y},       {">10", "11", Y},
      {">10", "10", N},       {">=10", "10", Y},       {">=10", "9.999", N},    {"< -5", "-6", Y},
      {"[1..10]", "1", Y},    {"[1..10]", "10", Y},    {"[1..10]", "0", N},     {"[1..10]", "11", N},
      {"(1..10)", "1", N},    {"(1..10)", "5", Y},     {"(1..10)", "10", N},    {"]1..10]", "10", Y},
      {"[1..10[", "1", Y},    {"[1..10)", "10", N},    {"(1..10]", "1", N},     {"[-10..-5]", "-7", Y},
      {"1,2,3", "2", Y},      {"1,2,3", "4", N},       {"not(1,2,3)", "4", Y},  {"not(1,2,3)", "2", N},
      {"\"a\"", "a", Y},      {"\"a\"", "b", N},       {"not(\"a\")", "b", Y},  {"not(\"a\")", "a", N},
      {"-", "5", Y},          {"-", "a", Y},           {"-", "", Y},            {"-5", "-5", Y},
      {".5", "0.5", Y},       {"0.5", ".5", Y},        {"10", "10.0", Y},       {"-0", "0", Y},
      {"1.0", "1", Y},        {"true", "true", Y},     {"false", "true", N},    {"null", "", Y},
      {"[1..2],[5..6]", "5.5", Y}, {"[1..2],[5..6]", "3", N}, {"not([1..5])", "6", Y}, {"not([1..5])", "3", N},
      {"<10, >20", "15", N},  {"<10, >20", "25", Y},   {"not(<10, >20)", "15", Y}, {">= 1.5", "1.5", Y},
      {"<\"m\"", "a", Y},     {"<\"m\"", "z", N},      {"[\"a\"..\"c\"]", "c", Y}, {"(\"a\"..\"c\")", "a", N},
      {"\"a\",\"b\"", "b", Y}, {"5", "\"5\"", N},      {"\"5\"", "5", N},       {"<=5", "\"3\"", N},
  });
}

// Looks at the parsed structure itself, since a wrong flag or bound could still give the right
// match for a particular input.
TEST(UnaryTests, ParsedForms) {
  const Result<UnaryTests> cell = parse_unary_tests("not(<=1, [2..3[, \"x\")");
  ASSERT_TRUE(cell.ok());
  EXPECT_TRUE(cell->negated);
  ASSERT_EQ(cell->tests.size(), 3u);
  // The flag after the ordering adds equality: <= is stored as Less with true.
  EXPECT_EQ(cell->tests[0], (UnaryTest{UnaryTest::Compare{FeelValue::number(1), TestOrdering::Less, true}}));
  // The two flags tell whether the lower and upper end belong to the range. In [2..3[ the closing
  // "[" leaves out 3, hence true and then false.
  EXPECT_EQ(cell->tests[1],
            (UnaryTest{UnaryTest::Range{FeelValue::number(2), FeelValue::number(3), true, false}}));
  EXPECT_EQ(cell->tests[2], (UnaryTest{UnaryTest::Equal{FeelValue::text("x")}}));
  // A cell for any value is stored as an empty list of tests, so matching has to treat an empty
  // list as a match and not as "no test passed".
  EXPECT_TRUE(parse_unary_tests(" - ")->tests.empty());
  // Only the first failing piece is reported.
  EXPECT_EQ(parse_unary_tests("<, [").error(), "waarde ontbreekt");
}

// The pieces are string_views that own no characters, so whoever keeps them must keep the split
// text alive as well.
TEST(UnaryTests, SplitValueList) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split_value_list(""), Pieces{});
  EXPECT_EQ(split_value_list("  "), Pieces{});
  // Empty pieces are dropped, here between two commas and in the next check after a trailing one.
  EXPECT_EQ(split_value_list("a,,b"), (Pieces{"a", "b"}));
  EXPECT_EQ(split_value_list(" a , b ,"), (Pieces{"a", "b"}));
  EXPECT_EQ(split_value_list("\"a,b\", c"), (Pieces{"\"a,b\"", "c"}));
  EXPECT_EQ(split_value_list("[1,5..2]"), (Pieces{"[1,5..2]"}));
  EXPECT_EQ(split_value_list("(1,2),3"), (Pieces{"(1,2)", "3"}));
  // A bracket inside quotes must not count towards the depth; otherwise the comma after it would
  // seem to be inside brackets and x would not become its own piece.
  EXPECT_EQ(split_value_list("\"(\",x"), (Pieces{"\"(\"", "x"}));
  // A stray closer lowers the depth below zero; commas split there, and an opener only
  // brings the depth back to zero.
  EXPECT_EQ(split_value_list("a),b,(c,d)"), (Pieces{"a)", "b", "(c", "d)"}));
  // Here "]" opens and "[" closes. The comma between the intervals splits, while the one in 2,5 is
  // still inside the second interval and stays.
  EXPECT_EQ(split_value_list("]0..1[,]2,5..3]"), (Pieces{"]0..1[", "]2,5..3]"}));
  // This "[" does not close anything, because the piece did not start as an interval. The bracket
  // after x is still open at the comma, so the text stays whole.
  EXPECT_EQ(split_value_list("x(a[, b"), (Pieces{"x(a[, b"}));
  EXPECT_EQ(split_value_list("], 5"), (Pieces{"]", "5"}));
  // The stray ")" puts the depth off by one, yet the "[" still closes the interval that "("
  // opened, so 5 is split off.
  EXPECT_EQ(split_value_list("a),(1..2[, 5"), (Pieces{"a)", "(1..2[", "5"}));
  EXPECT_EQ(split_value_list("hoog, \"midden\" ,laag"), (Pieces{"hoog", "\"midden\"", "laag"}));
}

TEST(FeelValues, Reading) {
  EXPECT_EQ(parse_feel_value(""), FeelValue::null());
  EXPECT_EQ(parse_feel_value(" null "), FeelValue::null());
  // Only the lower-case word stands for null; with another letter case it is an ordinary text.
  EXPECT_EQ(parse_feel_value("Null"), FeelValue::text("Null"));
  EXPECT_EQ(parse_feel_value("1,5"), FeelValue::number(1.5));
  // The comma is a decimal mark and not a thousands separator, so this is one and not a thousand.
  EXPECT_EQ(parse_feel_value("1,000"), FeelValue::number(1.0));
  EXPECT_EQ(parse_feel_value("+2e3"), FeelValue::number(2000));
  EXPECT_EQ(parse_feel_value("5."), FeelValue::number(5));
  // A number too large for a double becomes infinity and stays a number; it does not turn into a
  // text.
  EXPECT_EQ(parse_feel_value("1e400"), FeelValue::number(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(parse_feel_value("-1e-400"), FeelValue::number(-0.0));
  // Minus zero equals zero in floating point, so the kept sign of an underflowing negative number
  // shows only through signbit.
  EXPECT_TRUE(std::signbit(parse_feel_value("-1e-400").as_number()));
  EXPECT_EQ(parse_feel_value("-Infinity"), FeelValue::number(-std::numeric_limits<double>::infinity()));
  // NaN is unequal to itself, so it needs isnan instead of a comparison with an expected value.
  EXPECT_TRUE(std::isnan(parse_feel_value("NaN").as_number()));
  // Not numbers: blanks and separators inside, hex, a bare exponent, a NaN payload.
  for (const char* text : {"1 000", "1.000.000", "0x10", "1e", "e5", ".", "-", "nan(1)", "infinit", "12abc"}) {
    EXPECT_EQ(parse_feel_value(text).kind(), FeelValue::Kind::Text) << text;
  }
  EXPECT_EQ(parse_feel_value("\"5\""), FeelValue::text("5"));
  // One quote cannot both open and close a text, so it stays as the character itself.
  EXPECT_EQ(parse_feel_value("\""), FeelValue::text("\""));
  // A quoted empty text is a text, unlike an empty input, which reads as null.
  EXPECT_EQ(parse_feel_value("\"\""), FeelValue::text(""));
  EXPECT_EQ(parse_feel_value(" onwaar "), FeelValue::boolean(false));
  // Blanks around the quotes go, blanks between them are part of the text.
  EXPECT_EQ(unquote_value("  \" a b \" "), " a b ");
  EXPECT_EQ(unquote_value("\"x"), "\"x");
}

TEST(FeelValues, Comparing) {
  EXPECT_EQ(compare_feel_values(FeelValue::null(), FeelValue::null()), FeelOrdering::Equal);
  EXPECT_EQ(compare_feel_values(FeelValue::boolean(false), FeelValue::boolean(true)), FeelOrdering::Less);
  // Texts are ordered by character code and not by alphabet, so capitals come before small
  // letters.
  EXPECT_EQ(compare_feel_values(FeelValue::text("B"), FeelValue::text("a")), FeelOrdering::Less);
  EXPECT_EQ(compare_feel_values(FeelValue::text("ab"), FeelValue::text("a")), FeelOrdering::Greater);
  // In UTF-8 this letter starts with byte 0xC3, above the 0x7A of z. Comparing the bytes as signed
  // values would turn the order around.
  EXPECT_EQ(compare_feel_values(FeelValue::text("é"), FeelValue::text("z")), FeelOrdering::Greater);
  EXPECT_EQ(compare_feel_values(FeelValue::number(-0.0), FeelValue::number(0.0)), FeelOrdering::Equal);
  // NaN has no order even against itself, which is why the cell nan does not match the input nan.
  EXPECT_EQ(compare_feel_values(FeelValue::number(NAN), FeelValue::number(NAN)), FeelOrdering::Unordered);
  EXPECT_EQ(compare_feel_values(FeelValue::number(1), FeelValue::text("1")), FeelOrdering::Unordered);
}

TEST(FeelValues, NumberOutput) {
  EXPECT_EQ(format_number_output(3), "3");
  EXPECT_EQ(format_number_output(-0.0), "0");
  EXPECT_EQ(format_number_output(3.5), "3.5");
  // All digits needed to read back the same double are written, without rounding to a neater 0.3.
  EXPECT_EQ(format_number_output(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(format_number_output(1e15), "1000000000000000");
  EXPECT_EQ(format_number_output(-999999999999999.0), "-999999999999999");
  EXPECT_EQ(format_number_output(1e-7), "0.0000001");
  EXPECT_EQ(format_number_output(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(format_number_output(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(format_number_output(-std::numeric_limits<double>::quiet_NaN()), "NaN");
  // Large numbers are written out without an exponent: a one and 300 more digits make 301
  // characters.
  EXPECT_EQ(format_number_output(1e300).size(), 301u);
}

TEST(UnaryTests, RuleNumbers) {
  EXPECT_EQ(join_rule_numbers(std::vector<std::size_t>{}), "");
  // Rules are indexed from zero but shown counting from one, so 0, 2, 3 becomes 1, 3, 4.
  EXPECT_EQ(join_rule_numbers(std::vector<std::size_t>{0, 2, 3}), "1, 3, 4");
}

TEST(UnaryTestCache, ParsesEachTextOnceAndForgetsUnusedTexts) {
  UnaryTestCache cache;
  const Result<UnaryTests>& first = cache.parse("<18");
  // Equal addresses show that the second call hands out the stored result and does not parse
  // again.
  EXPECT_EQ(&cache.parse("<18"), &first);
  // A failed parse is stored like a good one, so it counts in the size below.
  EXPECT_EQ(cache.parse("[5").error(), "\"[5\" is geen geldig bereik, zoals [1..10]");
  EXPECT_EQ(cache.size(), 2u);
  cache.begin_frame();
  EXPECT_EQ(cache.size(), 2u);  // both were used in the frame that ended
  // This call marks the text as used in the new frame; without it the next begin_frame would drop
  // this entry too.
  EXPECT_TRUE(cache.parse("<18").ok());
  cache.begin_frame();
  EXPECT_EQ(cache.size(), 1u);  // "[5" was not asked for since
  EXPECT_EQ(*cache.parse("<18"), *parse_unary_tests("<18"));
}

}  // namespace
}  // namespace korvane
