/*
 * Turns floating-point numbers into text with the fewest digits that still read back as the same
 * value, and finds the power of ten of a number that is already text. The JSON functions share one
 * path: non-finite values become null, small whole numbers take a shortcut, and the rest are split
 * into digits and a decimal point position, which decides between plain and exponent form. The
 * positional function uses the same steps but never an exponent.
 */
#include "persist/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace korvane {

namespace {

// Shortest decimal digits of a finite value: value = 0.d1d2...dn x 10^point (sign aside).
struct Digits {
  char digits[24];
  int count = 0;
  // 12.5 is held as digits 125 with point 2, and 0.00125 as the same digits with point -2.
  int point = 0;
  bool negative = false;
};

// The value must be finite, since the parsing below expects digits and an exponent. It stays in
// its own type F because a float widened to double would need more digits: 0.1f would become
// 0.10000000149011612.
template <class F>
Digits shortest_digits(F value) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* p = buffer;
  const char* const end = result.ptr;
  Digits d;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  // d[.ddd]e(+|-)xx
  d.digits[d.count++] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e') d.digits[d.count++] = *p++;
  }
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  ++p;
  int exponent = 0;
  while (p < end) exponent = exponent * 10 + (*p++ - '0');
  if (negative_exponent) exponent = -exponent;
  // Scientific form has one digit before the point and Digits has none, hence the one extra:
  // 1.25e+01 gives point 2.
  d.point = exponent + 1;
  return d;
}

void append_plain(std::string& out, const Digits& d) {
  if (d.negative) out.push_back('-');
  // The digits end at or before the point, so zeros fill the gap: digits 12 with point 4 give
  // 1200.0.
  if (d.point >= d.count) {
    out.append(d.digits, static_cast<std::size_t>(d.count));
    out.append(static_cast<std::size_t>(d.point - d.count), '0');
    out.append(".0");
  } else if (d.point > 0) {
    out.append(d.digits, static_cast<std::size_t>(d.point));
    out.push_back('.');
    out.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
  } else {
    out.append("0.");
    out.append(static_cast<std::size_t>(-d.point), '0');
    out.append(d.digits, static_cast<std::size_t>(d.count));
  }
}

void append_exponent(std::string& out, const Digits& d) {
  if (d.negative) out.push_back('-');
  out.push_back(d.digits[0]);
  if (d.count > 1) {
    out.push_back('.');
    out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  const int exponent = d.point - 1;
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  char buffer[8];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, exponent < 0 ? -exponent : exponent);
  out.append(buffer, result.ptr);
}

// An integral value below 2^mantissa_bits: its shortest digits are its integer digits, so the
// integer text plus ".0" is the answer without the general digit search.
template <class F>
bool append_small_integral(std::string& out, F value, F limit) {
  // Written as a negated comparison so that NaN is turned away too. The limit also keeps the cast
  // to an unsigned integer below in range.
  if (!(std::fabs(value) < limit) || value != std::trunc(value)) return false;
  // The sign bit, unlike a comparison with zero, keeps negative zero apart: it becomes -0.0.
  if (std::signbit(value)) out.push_back('-');
  char buffer[24];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(std::fabs(value)));
  out.append(buffer, result.ptr);
  out.append(".0");
  return true;
}

template <class F>
void append_json_float(std::string& out, F value, F integral_limit, int lowest_plain_point, int highest_plain_point) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  // Gives the same text as the plain form only while every whole number below the limit has at
  // most highest_plain_point digits.
  if (append_small_integral(out, value, integral_limit)) return;
  const Digits d = shortest_digits(value);
  if (d.point > lowest_plain_point && d.point <= highest_plain_point) {
    append_plain(out, d);
  } else {
    append_exponent(out, d);
  }
}

}  // namespace

void append_json_f32(std::string& out, float value) {
  // Plain from 1e-6 up to but not including 1e13: 1e12 has point 13 and stays plain, 1.5e-7 has
  // point -6 and becomes 1.5e-7.
  append_json_float(out, value, 16777216.0f, -6, 13);
}

void append_json_f64(std::string& out, double value) {
  append_json_float(out, value, 9007199254740992.0, -5, 16);
}

void append_positional_f32(std::string& out, float value) {
  if (std::isnan(value)) {
    out.append(std::signbit(value) ? "-NaN" : "NaN");
    return;
  }
  if (std::isinf(value)) {
    out.append(value < 0 ? "-inf" : "inf");
    return;
  }
  if (append_small_integral(out, value, 16777216.0f)) return;
  append_plain(out, shortest_digits(value));
}

// The exponent the number would have with one nonzero digit before the point, found without
// converting it: 1234 gives 3, 12.5e3 gives 1 + 3 = 4. The text is not validated; scanning stops
// at the first character that does not fit, and an empty text gives 0.
long long decimal_exponent(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long integer_digits = 0;
  long long first_nonzero = -1;  // position among the integer digits
  long long exponent = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++integer_digits) {
    if (first_nonzero < 0 && text[i] != '0') first_nonzero = integer_digits;
  }
  if (first_nonzero >= 0) exponent = integer_digits - 1 - first_nonzero;
  if (i < text.size() && text[i] == '.') {
    long long place = 0;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      ++place;
      if (first_nonzero < 0 && text[i] != '0') {
        // Only marks that a nonzero digit was found, so later ones are passed over; in 0.0012 the
        // 1 is at place 3, giving -3.
        first_nonzero = 0;
        exponent = -place;
      }
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Further digits are still consumed but no longer counted, so a very long exponent cannot
      // overflow.
      if (value < 1'000'000'000) value = value * 10 + (text[i] - '0');
    }
    exponent += negative ? -value : value;
  }
  return exponent;
}

}  // namespace korvane
