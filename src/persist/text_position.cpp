/*
 * Turns byte offsets into line and column for error messages, and quotes names for use in them.
 * LineTable::build records where the lines after the first begin, and locate searches that list,
 * so build must have run on the same text first. The line number 0 that locate gives for a text
 * without line breaks makes text_position leave the line out.
 */
#include "persist/text_position.hpp"

#include <algorithm>
#include <cstring>

namespace korvane {

// A text inside double quotes for an error message: quote, backslash and control characters
// escaped, cut after 40 bytes (on a character boundary) with an ellipsis.
std::string quoted_for_message(std::string_view text) {
  constexpr std::size_t kLimit = 40;
  std::string out = "\"";
  std::size_t end = text.size();
  bool cut = false;
  if (end > kLimit) {
    // text[end] is the first byte left out. While that is a continuation byte (10xxxxxx) the cut
    // would split a character, so it moves back: a two-byte character at bytes 39 and 40 gives a
    // cut at 39.
    end = kLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut = true;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      // Two hex digits are enough below 0x20: byte 0x1B gives 1 and b.
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (cut) out.append("…");
  out.push_back('"');
  return out;
}

// "\"a\"", "\"a\" of \"b\"", "een van \"a\", \"b\", \"c\"".
std::string listed_names(std::span<const std::string_view> names) {
  if (names.empty()) return "niets (er zijn geen namen)";
  if (names.size() == 1) return quoted_for_message(names[0]);
  if (names.size() == 2) return quoted_for_message(names[0]) + " of " + quoted_for_message(names[1]);
  std::string out = "een van ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append(quoted_for_message(names[i]));
  }
  return out;
}

std::string text_position(std::uint32_t line, std::uint32_t column) {
  std::string text = "(";
  if (line > 0) {
    text += "regel ";
    text += std::to_string(line);
    text += ", ";
  }
  text += "kolom ";
  text += std::to_string(column);
  text += ")";
  return text;
}

void LineTable::build(const char* text, std::size_t size) {
  starts_.clear();
  const char* p = text;
  const char* const end = text + size;
  while (p < end) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (!found) break;
    p = static_cast<const char*>(found) + 1;
    // A LF as the last byte adds a start equal to the size, so such a text does not count as a
    // single line.
    starts_.push_back(static_cast<std::uint32_t>(p - text));
  }
}

std::pair<std::uint32_t, std::uint32_t> LineTable::locate(std::size_t offset) const {
  const auto at = static_cast<std::uint32_t>(offset);
  if (starts_.empty()) return {0, at + 1};
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), at);
  const auto before = static_cast<std::uint32_t>(it - starts_.begin());  // line breaks before
  const std::uint32_t start = before == 0 ? 0 : starts_[before - 1];
  return {before + 1, at - start + 1};
}

}  // namespace korvane
