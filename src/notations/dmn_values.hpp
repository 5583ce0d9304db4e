#pragma once
// The values of the decision-table cell language: null, numbers, truth values and texts, how
// they are read from text (a decimal comma counts as the decimal point), compared and written.
// Reading and writing never depend on the process locale.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace korvane {

// One value. Kinds in this order: null, number (64-bit float), truth value, text. Values of
// different kinds are never equal and never ordered against each other.
class FeelValue {
 public:
  enum class Kind : unsigned char { Null, Number, Bool, Text };

  FeelValue() = default;  // null
  static FeelValue null() { return {}; }
  static FeelValue number(double value) { return FeelValue(Data(std::in_place_index<1>, value)); }
  static FeelValue boolean(bool value) { return FeelValue(Data(std::in_place_index<2>, value)); }
  static FeelValue text(std::string value) { return FeelValue(Data(std::in_place_index<3>, std::move(value))); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  // The payload of the kind; only meaningful for that kind.
  double as_number() const { return std::get<1>(data_); }
  bool as_bool() const { return std::get<2>(data_); }
  const std::string& as_text() const { return std::get<3>(data_); }

  // Same kind and same payload (a NaN equals a NaN here; matching uses compare_feel_values).
  friend bool operator==(const FeelValue&, const FeelValue&) = default;

 private:
  using Data = std::variant<std::monostate, double, bool, std::string>;
  explicit FeelValue(Data data) : data_(std::move(data)) {}
  Data data_;
};

enum class FeelOrdering : unsigned char { Less, Equal, Greater, Unordered };

// Two values of one kind: null equals null; numbers by IEEE comparison (NaN unordered); false
// before true; texts bytewise over their UTF-8 bytes, a proper prefix first. Values of
// different kinds are unordered.
FeelOrdering compare_feel_values(const FeelValue& a, const FeelValue& b);

// The decimal number syntax, read exactly as written (no trimming, no comma replacement): an
// optional sign, digits with an optional point (at least one digit), an optional exponent
// (e or E, optional sign, digits), or inf, infinity, nan in any letter case with an optional
// sign. Gives the nearest 64-bit value (overflow gives an infinity, underflow a zero).
std::optional<double> read_decimal_number(std::string_view text);

// A trimmed text read as a number after every comma became a point ("1,5" is 1.5, "1,000"
// is 1), without the null and truth words.
std::optional<double> read_number_with_comma(std::string_view text);

// Any text to a value; never fails. Trimmed; empty or "null" is null; a number (commas as
// points); "ja", "true", "waar" and "nee", "false", "onwaar" (exactly) are truth values;
// anything else is a text, without one pair of surrounding double quotes.
FeelValue parse_feel_value(std::string_view text);

// Trimmed, without one pair of surrounding double quotes; inner white space stays.
std::string_view unquote_value(std::string_view text);

// A number as an output of the table: a whole number below 10^15 in magnitude without a point
// (-0 becomes 0); otherwise the shortest text that reads back to the same number, never with
// an exponent; "inf", "-inf" and "NaN" for the special values.
std::string format_number_output(double value);

}  // namespace korvane
