#pragma once
// Shortest round-trip text of floating-point numbers, in the layouts our text formats use.
// All functions append to `out` and are locale-independent.
#include <string>
#include <string_view>

namespace korvane {

// JSON number of a 32-bit float: the shortest digits that read back to the same float; plain
// notation for zero and magnitudes from 1e-6 (inclusive) to 1e13 (exclusive), otherwise an
// exponent with an explicit sign ("1e+13", "1.5e-7"); an integral plain value keeps ".0".
// A value that is not finite is written as null.
void append_json_f32(std::string& out, float value);

// The same for a 64-bit float, with plain notation from 1e-5 (inclusive) to 1e16 (exclusive).
void append_json_f64(std::string& out, double value);

// Positional form of a 32-bit float for the settings notation: never an exponent (1e20 is a 1,
// twenty zeros and ".0"), ".0" on integral values, "inf", "-inf", "NaN" and "-NaN".
void append_positional_f32(std::string& out, float value);

// The power of ten of the first nonzero digit of a decimal number as written ("-0.0012e5" gives
// 2, a sign allowed), clamped; enough to tell an overflow from an underflow when std::from_chars
// finds the number out of range.
long long decimal_exponent(std::string_view number);

}  // namespace korvane
