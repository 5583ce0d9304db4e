/*
 * Turns cell text into FeelValue values, orders two such values and writes numbers back as text.
 * Reading runs in layers: parse_feel_value trims and tries the number readers before the truth
 * words, read_number_with_comma turns commas into points, and read_decimal_number checks the
 * syntax itself before std::from_chars converts. Text that fits no earlier form ends up as a text
 * value, so reading a cell has no error path. The functions share no state and can be called in
 * any order.
 */
#include "notations/dmn_values.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "text/unicode.hpp"

namespace korvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `lower_word` must already be lower case: "INF" matches "inf", but
// nothing with a capital in `lower_word` could match.
bool equals_ascii_case_folded(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// The power of ten of the first nonzero digit of a well-formed decimal number without sign;
// enough to tell an overflow from an underflow.
long long leading_exponent(std::string_view number) {
  std::size_t i = 0;
  long long integer_digits = 0;
  long long first_nonzero = -1;
  long long exponent = 0;
  for (; i < number.size() && is_digit(number[i]); ++i, ++integer_digits) {
    // Leading zeros are counted as digits but not as the first nonzero one: "00120" has 5 integer
    // digits with the first nonzero at index 2, so the exponent is 5 - 1 - 2 = 2.
    if (first_nonzero < 0 && number[i] != '0') first_nonzero = integer_digits;
  }
  if (first_nonzero >= 0) exponent = integer_digits - 1 - first_nonzero;
  if (i < number.size() && number[i] == '.') {
    long long place = 0;
    for (++i; i < number.size() && is_digit(number[i]); ++i) {
      ++place;
      if (first_nonzero < 0 && number[i] != '0') {
        // Here the 0 only marks that a nonzero digit was found, so later digits leave the exponent
        // alone: "0.004" stays at -3.
        first_nonzero = 0;
        exponent = -place;
      }
    }
  }
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    long long value = 0;
    for (; i < number.size() && is_digit(number[i]); ++i) {
      // Further digits are dropped once the value reaches 10^9, which keeps it below 10^10 and
      // clear of overflow however long the exponent is.
      if (value < 1'000'000'000) value = value * 10 + (number[i] - '0');
    }
    exponent += negative ? -value : value;
  }
  return exponent;
}

// Digits with an optional point (at least one digit), then an optional exponent; the whole text.
bool is_plain_decimal(std::string_view s) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // "5." and ".5" pass, while "." and ".e5" stop here.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

FeelOrdering compare_feel_values(const FeelValue& a, const FeelValue& b) {
  // The kinds must match before the switch, because the getters use std::get, which throws on
  // another kind.
  if (a.kind() != b.kind()) return FeelOrdering::Unordered;
  switch (a.kind()) {
    case FeelValue::Kind::Null:
      return FeelOrdering::Equal;
    case FeelValue::Kind::Number: {
      const double x = a.as_number();
      const double y = b.as_number();
      if (x < y) return FeelOrdering::Less;
      if (x > y) return FeelOrdering::Greater;
      if (x == y) return FeelOrdering::Equal;
      // Reached only when at least one side is NaN, for which all three comparisons are false.
      return FeelOrdering::Unordered;
    }
    case FeelValue::Kind::Bool:
      if (a.as_bool() == b.as_bool()) return FeelOrdering::Equal;
      return a.as_bool() ? FeelOrdering::Greater : FeelOrdering::Less;
    case FeelValue::Kind::Text: {
      // std::string_view compares through char_traits<char>, i.e. as unsigned bytes.
      const int c = std::string_view(a.as_text()).compare(b.as_text());
      if (c < 0) return FeelOrdering::Less;
      if (c > 0) return FeelOrdering::Greater;
      return FeelOrdering::Equal;
    }
  }
  return FeelOrdering::Unordered;
}

std::optional<double> read_decimal_number(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  // The sign comes off first because std::from_chars refuses a leading plus and the helpers expect
  // unsigned text. One sign at most is removed, so "+-5" is no number.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (equals_ascii_case_folded(body, "inf") || equals_ascii_case_folded(body, "infinity")) {
    return negative ? -kInf : kInf;
  }
  if (equals_ascii_case_folded(body, "nan")) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return negative ? -nan : nan;
  }
  if (!is_plain_decimal(body)) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // On this error std::from_chars does not say which way the range was left. "1e400" has leading
  // exponent 400 and becomes infinity; "1e-400" has -400 and becomes zero.
  if (error == std::errc::result_out_of_range) {
    value = leading_exponent(body) > 0 ? kInf : 0.0;
  } else if (error != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> read_number_with_comma(std::string_view text) {
  const std::string_view trimmed = trim(text);
  if (trimmed.find(',') == std::string_view::npos) return read_decimal_number(trimmed);
  std::string copy(trimmed);
  // Commas are not treated as thousands separators: "1,2,3" becomes "1.2.3", which the syntax
  // check rejects.
  for (char& c : copy) {
    if (c == ',') c = '.';
  }
  return read_decimal_number(copy);
}

FeelValue parse_feel_value(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty() || t == "null") return FeelValue::null();
  // Quotes are still on at this point, so "5" in double quotes fails as a number and becomes the
  // text 5.
  if (const auto number = read_number_with_comma(t)) return FeelValue::number(*number);
  if (t == "ja" || t == "true" || t == "waar") return FeelValue::boolean(true);
  if (t == "nee" || t == "false" || t == "onwaar") return FeelValue::boolean(false);
  // The size check keeps a lone double quote from counting as both the opening and the closing
  // one.
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return FeelValue::text(std::string(t.substr(1, t.size() - 2)));
  return FeelValue::text(std::string(t));
}

// The result is a view, not a copy, so the characters behind `text` must outlive it.
std::string_view unquote_value(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
  return t;
}

std::string format_number_output(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The bound keeps the cast to long long in range and the digits well within the 24 characters.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    if (value == 0.0) return "0";  // also -0
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<long long>(value));
    return std::string(digits.data(), written.ptr);
  }
  // Shortest round-trip digits in positional form: at most 309 integer digits, or "0." with
  // 323 zeros and the digits of the smallest subnormal.
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return "NaN";
  return std::string(buffer.data(), end);
}

}  // namespace korvane
