#pragma once
// One field of the semicolon-separated CSV files the program writes (RACI matrix, impact
// report), safe to open in a spreadsheet.
#include <string>
#include <string_view>

namespace korvane {

// The text as one CSV field. A text that starts with "=", "+", "-", "@", a tab or a carriage
// return gets a leading apostrophe, so no spreadsheet reads it as a formula. A text that then
// holds a semicolon, a double quote, a line feed or a carriage return is enclosed in double
// quotes with every double quote doubled; any other text is written unchanged.
std::string csv_field(std::string_view text);

}  // namespace korvane
