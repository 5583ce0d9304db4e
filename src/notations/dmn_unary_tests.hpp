#pragma once
// The language of the input cells of a decision table: unary tests in the style of FEEL.
//
//   -  (or an empty cell)   any value
//   18   "tekst"   ja   null  equal to that value
//   <18  <=18  >18  >=65     comparisons
//   [18..65]  ]0..10[  (0..10)  [1..10)   intervals, each end closed or open
//   "a","b"                  a list: any of its tests
//   not(...)                 none of the tests inside
//
// A decimal comma works inside an interval ([1,5..2,5]); elsewhere the comma separates tests.
// Errors are Dutch texts: "\"{}\" is geen test", "\"{}\" is geen geldig bereik, zoals
// [1..10]", "waarde ontbreekt", "aanhalingsteken mist in {}".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "notations/dmn_values.hpp"
#include "text/result.hpp"

namespace korvane {

enum class TestOrdering : unsigned char { Less, Greater };

struct UnaryTest {
  // The value must equal `value`.
  struct Equal {
    FeelValue value;
    friend bool operator==(const Equal&, const Equal&) = default;
  };
  // <, <=, >, >=.
  struct Compare {
    FeelValue value;
    TestOrdering ordering = TestOrdering::Less;
    bool inclusive = false;
    friend bool operator==(const Compare&, const Compare&) = default;
  };
  // A bracketed interval.
  struct Range {
    FeelValue low;
    FeelValue high;
    bool low_inclusive = false;
    bool high_inclusive = false;
    friend bool operator==(const Range&, const Range&) = default;
  };

  std::variant<Equal, Compare, Range> test;

  friend bool operator==(const UnaryTest&, const UnaryTest&) = default;
};

// A parsed input cell. No tests: any value matches, whatever `negated` says.
struct UnaryTests {
  std::vector<UnaryTest> tests;
  bool negated = false;

  friend bool operator==(const UnaryTests&, const UnaryTests&) = default;
};

// An input cell to its tests, or the error text of its first failing piece.
Result<UnaryTests> parse_unary_tests(std::string_view cell);

// The top-level comma-separated pieces, trimmed, empty ones dropped. Commas inside double
// quotes or inside brackets do not split; an interval that opens with "]" or closes with "["
// counts as bracketed too, where the piece begins with the interval: a "[" closes only what
// the piece opened first ("x(a[, b" stays one piece), and a "]" with nothing after it in its
// piece is a piece of its own ("], 5" is "]" and "5"). The pieces point into `text`.
std::vector<std::string_view> split_value_list(std::string_view text);

// One piece to one test.
Result<UnaryTest> parse_unary_test(std::string_view piece);

// The value text inside a test: "waarde ontbreekt" when blank, "aanhalingsteken mist in {}"
// with one double quote at only one end, otherwise parse_feel_value.
Result<FeelValue> parse_test_value(std::string_view text);

bool unary_test_matches(const UnaryTest& test, const FeelValue& value);
bool unary_tests_match(const UnaryTests& cell, const FeelValue& value);

// 0-based rule indexes as their 1-based numbers joined with ", " ("1, 3, 4").
std::string join_rule_numbers(std::span<const std::size_t> rules);

// Parsed cells by cell text, so that a table read many times (every frame of its window, the
// checks and the try-out of one frame) parses each distinct text once. Results stay valid
// until the next begin_frame; begin_frame forgets the texts not asked for since the one
// before, so edited cells do not pile up.
class UnaryTestCache {
 public:
  const Result<UnaryTests>& parse(std::string_view cell);
  void begin_frame();
  std::size_t size() const { return entries_.size(); }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  struct Entry {
    Result<UnaryTests> parsed;
    std::uint64_t used = 0;  // the frame that last asked for it
  };
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace korvane
