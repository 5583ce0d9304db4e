/*
 * Parses the input cells of a decision table into unary tests and matches values against them. A
 * cell is first checked for the any-value forms and for a surrounding negation, then split at its
 * top-level commas, and each piece becomes an equality, a comparison or a range. Matching compares
 * the value with the parsed bounds and applies the negation once, over the whole list. The cache
 * keeps parse results by cell text and drops those that went unused during a frame, so its frames
 * must be started regularly for old entries to disappear.
 */
#include "notations/dmn_unary_tests.hpp"

#include <optional>
#include <utility>

#include "text/unicode.hpp"

namespace korvane {
namespace {

Error not_a_test(std::string_view cell) { return Error{"\"" + std::string(cell) + "\" is geen test"}; }

Error not_a_range(std::string_view piece) {
  return Error{"\"" + std::string(piece) + "\" is geen geldig bereik, zoals [1..10]"};
}

// The first non-white character at or after `from` is a comma, or there is none.
bool only_blanks_before_comma(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    const char32_t c = next_code_point(text, i);
    if (c == U',') return true;
    if (!is_white_space(c)) return false;
  }
  return true;
}

// The position of the first ".." outside double quotes, or npos.
std::size_t find_range_dots(std::string_view text) {
  bool quoted = false;
  // Written as i + 1 < size so that an empty text ends the loop at once; size - 1 would wrap
  // around to a huge number.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == '.' && text[i + 1] == '.') {
      return i;
    }
  }
  return std::string_view::npos;
}

// "not", optional white space, "(" ... ")" in any letter case: the inner text, if the cell is
// such a negation with something after the opening parenthesis.
std::optional<std::string_view> negation_inner(std::string_view cell) {
  // Five characters is the length of "not()", the shortest negation. That one yields an empty
  // inner text, which parse_unary_tests then rejects for having no pieces.
  if (cell.size() < 5) return std::nullopt;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (lower(cell[0]) != 'n' || lower(cell[1]) != 'o' || lower(cell[2]) != 't') return std::nullopt;
  std::size_t i = 3;
  while (i < cell.size()) {
    std::size_t next = i;
    // Decoding moves a copy of the index, so i still points at the first character that is not
    // white space when the loop stops.
    if (!is_white_space(next_code_point(cell, next))) break;
    i = next;
  }
  if (i >= cell.size() || cell[i] != '(') return std::nullopt;
  if (cell.back() != ')' || cell.size() - 1 <= i) return std::nullopt;
  // For "not(5)" the parenthesis is at 3 and the size is 6, so this takes one character from
  // position 4: "5".
  return cell.substr(i + 1, cell.size() - 1 - (i + 1));
}

// Equality is not covered here; the caller adds it for the inclusive operators. Any result other
// than Less or Greater gives false.
bool ordered_as(FeelOrdering got, TestOrdering wanted) {
  return (wanted == TestOrdering::Less && got == FeelOrdering::Less) ||
         (wanted == TestOrdering::Greater && got == FeelOrdering::Greater);
}

}  // namespace

// Splits at commas outside quotes and brackets, trims the pieces and drops blank ones. The
// function call in "a(1,2),3" stays whole, giving "a(1,2)" and "3". The pieces are views into the
// given text, which must outlive them.
std::vector<std::string_view> split_value_list(std::string_view text) {
  std::vector<std::string_view> pieces;
  auto add = [&](std::string_view piece) {
    const std::string_view t = trim(piece);
    if (!t.empty()) pieces.push_back(t);
  };
  bool quoted = false;
  // Signed, because a stray closing bracket takes it below zero. Commas still split at a negative
  // depth, so "1), 2" gives two pieces.
  long long depth = 0;
  // The depth inside the interval that the current piece opened with its first character, while
  // that interval is open: only such an interval may close with "[" ("[1..10[", "]0..10[").
  bool interval = false;
  long long interval_depth = 0;
  const auto open_interval = [&] {
    interval = true;
    interval_depth = depth;
  };
  std::size_t start = 0;
  // The piece holds only white space up to `blank_to`, or something else (`content`); both grow
  // as the walk goes, so the whole walk reads every character a bounded number of times.
  std::size_t blank_to = 0;
  bool content = false;
  const auto at_piece_start = [&](std::size_t i) {
    while (!content && blank_to < i) {
      std::size_t next = blank_to;
      if (is_white_space(next_code_point(text, next))) {
        blank_to = next;
      } else {
        content = true;
      }
    }
    return !content;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c != '(' && c != ')' && c != '[' && c != ']' && c != ',') continue;
    const bool piece_start = at_piece_start(i);
    if (c == '(') {
      ++depth;
      if (piece_start) open_interval();
    } else if (c == ')') {
      --depth;
    } else if (c == '[') {
      // In "[1..10[,5" the first bracket raises the depth to 1 and opens the interval. The second
      // finds the same depth with a comma right after it, so it closes the interval and the comma
      // splits at depth 0. Read as another opening, it would swallow the rest of the list.
      if (interval && depth == interval_depth && only_blanks_before_comma(text, i + 1)) {
        --depth;
      } else {
        ++depth;
        if (piece_start) open_interval();
      }
    } else if (c == ']') {
      // Opens an interval ("]0..10[") at the start of a piece, unless nothing follows it there:
      // a lone "]" is a piece of its own.
      if (piece_start && !only_blanks_before_comma(text, i + 1)) {
        ++depth;
        open_interval();
      } else {
        --depth;
      }
    } else if (c == ',' && depth <= 0) {
      add(text.substr(start, i - start));
      // The blank scan restarts together with the piece. Otherwise a bracket at the start of the
      // next piece would not be recognised as opening an interval.
      start = blank_to = i + 1;
      content = false;
      interval = false;
    }
    // Once the depth falls below the level at which the interval opened, it is closed, and a later
    // "[" in the same piece counts as an opening bracket again.
    if (interval && depth < interval_depth) interval = false;
  }
  add(text.substr(start));
  return pieces;
}

Result<FeelValue> parse_test_value(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return Error{"waarde ontbreekt"};
  const bool opens = t.front() == '"';
  const bool closes = t.back() == '"';
  // A lone quote needs its own test, because it is both the first and the last character and would
  // pass as a properly quoted text.
  if (t == "\"" || opens != closes) return Error{"aanhalingsteken mist in " + std::string(t)};
  return parse_feel_value(t);
}

Result<UnaryTest> parse_unary_test(std::string_view piece) {
  const std::string_view t = trim(piece);
  struct Operator {
    std::string_view text;
    TestOrdering ordering;
    bool inclusive;
  };
  // The two-character operators must come first: "<=5" also starts with "<", which would leave
  // "=5" to be parsed as the value.
  static constexpr Operator kOperators[] = {
      {"<=", TestOrdering::Less, true},
      {">=", TestOrdering::Greater, true},
      {"<", TestOrdering::Less, false},
      {">", TestOrdering::Greater, false},
  };
  for (const Operator& op : kOperators) {
    if (!t.starts_with(op.text)) continue;
    Result<FeelValue> value = parse_test_value(t.substr(op.text.size()));
    if (!value) return Error{value.error()};
    return UnaryTest{UnaryTest::Compare{std::move(value).value(), op.ordering, op.inclusive}};
  }
  if (t.starts_with('=')) {
    Result<FeelValue> value = parse_test_value(t.substr(1));
    if (!value) return Error{value.error()};
    return UnaryTest{UnaryTest::Equal{std::move(value).value()}};
  }
  if (!t.empty() && (t.front() == '(' || t.front() == '[' || t.front() == ']')) {
    const char last = t.back();
    // The size test keeps a lone bracket out, as it would be its own closing bracket and size - 2
    // would wrap around.
    if (t.size() > 1 && (last == ')' || last == '[' || last == ']')) {
      const std::string_view inner = t.substr(1, t.size() - 2);
      const std::size_t dots = find_range_dots(inner);
      if (dots != std::string_view::npos) {
        Result<FeelValue> low = parse_test_value(inner.substr(0, dots));
        if (!low) return Error{low.error()};
        Result<FeelValue> high = parse_test_value(inner.substr(dots + 2));
        if (!high) return Error{high.error()};
        // Only square brackets facing inward include their bound: "[18..65]" includes both 18 and
        // 65, "]0..10[" neither, and "(1..5]" only 5.
        return UnaryTest{UnaryTest::Range{std::move(low).value(), std::move(high).value(), t.front() == '[', last == ']'}};
      }
    }
    return not_a_range(t);
  }
  // ".." inside a quoted text is part of the text.
  if (find_range_dots(t) != std::string_view::npos) return not_a_range(t);
  Result<FeelValue> value = parse_test_value(t);
  if (!value) return Error{value.error()};
  return UnaryTest{UnaryTest::Equal{std::move(value).value()}};
}

// An empty cell and "-" give an empty test list, which unary_tests_match accepts for every value.
// The first piece that fails to parse makes the whole cell an error.
Result<UnaryTests> parse_unary_tests(std::string_view cell) {
  const std::string_view trimmed = trim(cell);
  UnaryTests parsed;
  if (trimmed.empty() || trimmed == "-") return parsed;
  std::string_view list = trimmed;
  if (const auto inner = negation_inner(trimmed)) {
    list = *inner;
    parsed.negated = true;
  }
  const std::vector<std::string_view> pieces = split_value_list(list);
  // A cell such as "," or "not()" has no pieces. Without this error its empty list would match
  // every value.
  if (pieces.empty()) return not_a_test(trimmed);
  parsed.tests.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    Result<UnaryTest> test = parse_unary_test(piece);
    if (!test) return Error{test.error()};
    parsed.tests.push_back(std::move(test).value());
  }
  return parsed;
}

// The tested value is always the first operand, so Less means that it lies below the bound. For
// 18, "<18" compares as Equal and fails, while "<=18" passes through the inclusive flag.
bool unary_test_matches(const UnaryTest& test, const FeelValue& value) {
  if (const auto* equal = std::get_if<UnaryTest::Equal>(&test.test)) {
    return compare_feel_values(value, equal->value) == FeelOrdering::Equal;
  }
  if (const auto* compare = std::get_if<UnaryTest::Compare>(&test.test)) {
    const FeelOrdering got = compare_feel_values(value, compare->value);
    return ordered_as(got, compare->ordering) || (got == FeelOrdering::Equal && compare->inclusive);
  }
  const auto& range = std::get<UnaryTest::Range>(test.test);
  const FeelOrdering against_low = compare_feel_values(value, range.low);
  const bool low_ok = against_low == FeelOrdering::Greater || (against_low == FeelOrdering::Equal && range.low_inclusive);
  if (!low_ok) return false;
  const FeelOrdering against_high = compare_feel_values(value, range.high);
  return against_high == FeelOrdering::Less || (against_high == FeelOrdering::Equal && range.high_inclusive);
}

bool unary_tests_match(const UnaryTests& cell, const FeelValue& value) {
  // Returns before the negation is looked at, so an empty list matches whatever the flag says.
  if (cell.tests.empty()) return true;
  bool any = false;
  for (const UnaryTest& test : cell.tests) {
    if (unary_test_matches(test, value)) {
      any = true;
      break;
    }
  }
  // True when exactly one of the two holds. With not("a","b"), the value "a" gives true and true,
  // so no match, while "c" gives false and true, so a match.
  return any != cell.negated;
}

std::string join_rule_numbers(std::span<const std::size_t> rules) {
  std::string text;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (i > 0) text += ", ";
    // Rule indices count from zero and are shown from one: 0 and 2 become "1, 3".
    text += std::to_string(rules[i] + 1);
  }
  return text;
}

// Failed parses are cached as well, so a faulty cell is not parsed again each time. The returned
// reference points into the entry and must not be held across a later begin_frame, which may erase
// it.
const Result<UnaryTests>& UnaryTestCache::parse(std::string_view cell) {
  auto found = entries_.find(cell);
  if (found == entries_.end()) {
    found = entries_.emplace(std::string(cell), Entry{parse_unary_tests(cell), frame_}).first;
  }
  found->second.used = frame_;
  return found->second.parsed;
}

void UnaryTestCache::begin_frame() {
  // Must run before the frame number goes up, since otherwise every entry would look unused and
  // the cache would be emptied. An entry last used in frame 4 survives the step to frame 5 and is
  // erased at the next step if frame 5 did not ask for it.
  erase_if(entries_, [&](const auto& entry) { return entry.second.used != frame_; });
  ++frame_;
}

}  // namespace korvane
