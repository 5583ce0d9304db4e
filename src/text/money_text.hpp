#pragma once
// Euro amounts as text: the money text the impact features show and write, the plain decimal
// form of a cost in a CSV column, and the reading of an amount typed or imported in Dutch or
// English notation.
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The money text of a yearly amount in euros: rounded to whole cents (halves away from zero;
// a value beyond the range of 64-bit cents is clamped to it, not-a-number counts as 0), the
// euros grouped by three with full stops, and the cents after a comma unless they are 0:
// 1500 gives "€ 1.500", 1234.5 "€ 1.234,50", -0.5 "€ -0,50", -0.001 "€ 0".
std::string format_cost(double amount);

// The amount in the shortest decimal notation that reads back as the same 64-bit float,
// without exponent or thousands separators, with a decimal comma: 1500 "1500", 1234.5
// "1234,5", 0.1 "0,1".
std::string cost_decimal_text(double amount);

// Reads an amount text: every character but the digits, the comma, the minus sign and the
// point is dropped; when a comma is left, the points are removed and the commas become the
// decimal point; what remains must be an optional minus sign, digits and at most one point
// (which may stand first or last). "€ 1.234,56" gives 1234.56, "1.500" 1.5, "12 345" 12345.
// Nothing for a text that holds no such number, and for a number too large for a 64-bit
// float (a value too small for one reads as zero).
std::optional<double> parse_amount(std::string_view text);

}  // namespace korvane
