#pragma once
// Positions in a parsed text and the quoting of names, for the error messages of the JSON layer
// and the settings notation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// "(kolom 17)" for line 0 (a text of one line), otherwise "(regel 3, kolom 17)".
std::string text_position(std::uint32_t line, std::uint32_t column);

// A text in double quotes for a message: quote, backslash and control characters escaped, cut
// after 40 bytes with an ellipsis.
std::string quoted_for_message(std::string_view text);
// "\"a\"", "\"a\" of \"b\"", "een van \"a\", \"b\", \"c\"" (quoted as above).
std::string listed_names(std::span<const std::string_view> names);

// The line starts of a text, for turning byte offsets into line and column.
class LineTable {
 public:
  void build(const char* text, std::size_t size);
  bool single_line() const { return starts_.empty(); }
  // Offsets of the first byte of every line after the first.
  const std::vector<std::uint32_t>& starts() const { return starts_; }
  // Line (0 for a single-line text, otherwise 1-based) and 1-based byte column of an offset.
  std::pair<std::uint32_t, std::uint32_t> locate(std::size_t offset) const;

 private:
  std::vector<std::uint32_t> starts_;
};

}  // namespace korvane
