/*
 * Builds one CSV field in two steps: the apostrophe goes in first, and the search for characters
 * that need quoting then runs over the result.
 */
#include "text/csv_text.hpp"

namespace korvane {

std::string csv_field(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 3);
  if (!text.empty()) {
    switch (text.front()) {
      case '=': case '+': case '-': case '@': case '\t': case '\r': field.push_back('\''); break;
      default: break;
    }
  }
  field.append(text);
  // A leading carriage return passes both steps.
  if (field.find_first_of(";\"\n\r") == std::string::npos) return field;
  std::string quoted;
  quoted.reserve(field.size() + 4);
  quoted.push_back('"');
  for (const char c : field) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace korvane
