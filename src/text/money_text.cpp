#include "text/money_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace korvane {

namespace {

// The amount in whole cents, rounded half away from zero, clamped to the 64-bit range.
std::int64_t cents_of(double amount) {
  if (std::isnan(amount)) return 0;
  const double cents = std::round(amount * 100.0);
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  if (cents >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (cents < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(cents);
}

void append_grouped(std::string& out, std::uint64_t whole) {
  const std::string digits = std::to_string(whole);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
}

}  // namespace

std::string format_cost(double amount) {
  const std::int64_t cents = cents_of(amount);
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude =
      cents < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string text = "€ ";
  if (cents < 0) text.push_back('-');
  append_grouped(text, magnitude / 100);
  const std::uint64_t rest = magnitude % 100;
  if (rest != 0) {
    text.push_back(',');
    text.push_back(static_cast<char>('0' + rest / 10));
    text.push_back(static_cast<char>('0' + rest % 10));
  }
  return text;
}

std::string cost_decimal_text(double amount) {
  // The shortest round-trip form in fixed notation needs at most 310 digits before the point
  // plus the fraction of the smallest values; 1100 bytes hold every double.
  char buffer[1100];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
  std::string text(buffer, written.ec == std::errc{} ? written.ptr : buffer);
  for (char& ch : text) {
    if (ch == '.') ch = ',';
  }
  return text;
}

std::optional<double> parse_amount(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool comma = false;
  for (const char ch : text) {
    if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == ',') kept.push_back(ch);
    if (ch == ',') comma = true;
  }
  if (comma) {
    std::string swapped;
    swapped.reserve(kept.size());
    for (const char ch : kept) {
      if (ch == '.') continue;
      swapped.push_back(ch == ',' ? '.' : ch);
    }
    kept = std::move(swapped);
  }

  // An optional minus sign, digits, at most one point, and at least one digit.
  std::size_t i = 0;
  const bool negative = !kept.empty() && kept[0] == '-';
  if (negative) ++i;
  bool point = false;
  bool digits = false;
  bool whole_part = false;  // a digit other than 0 before the point
  for (std::size_t j = i; j < kept.size(); ++j) {
    const char ch = kept[j];
    if (ch == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (ch >= '0' && ch <= '9') {
      digits = true;
      if (!point && ch != '0') whole_part = true;
    } else {
      return std::nullopt;  // a second minus sign
    }
  }
  if (!digits) return std::nullopt;

  double value = 0.0;
  const char* first = kept.data() + i;
  const char* last = kept.data() + kept.size();
  const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::fixed);
  if (read.ec == std::errc::result_out_of_range) {
    // At least 1 and out of range: too large. Below 1: too small, which reads as zero.
    if (whole_part) return std::nullopt;
    value = 0.0;
  } else if (read.ec != std::errc{} || read.ptr != last) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace korvane
