// Where a text stops being valid UTF-8: small texts byte by byte, and texts of tens of
// megabytes, which are checked in parts side by side.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "persist/utf8_check.hpp"

namespace korvane {
namespace {

TEST(Utf8Check, FirstInvalidByte) {
  struct Case {
    std::string_view text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"", std::string_view::npos},
      {"gewoon \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", std::string_view::npos},
      {"ab\xC0\xAF", 2},               // overlong
      {"a\xE0\x80\xAF", 1},            // overlong three-byte form
      {"x\xED\xA0\x80", 1},            // surrogate
      {"\xF4\x90\x80\x80", 0},         // above U+10FFFF
      {"abc\xE2\x82", 3},              // cut short at the end
      {"a\xC3\xA9\xFF\xC3\xA9", 3},    // no lead byte
      {"a\x80", 1},                    // a continuation byte alone
  };
  for (const Case& c : cases) EXPECT_EQ(invalid_utf8_offset(c.text), c.offset) << c.text;
}

TEST(Utf8Check, LargeTextsGiveTheFirstInvalidByteOfAllParts) {
  // Lines of multibyte letters, so the parts are cut between lines and sequences of every
  // length stand at the places where they are cut.
  std::string text;
  const std::string line = "{\"naam\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 regel\"}\n";
  while (text.size() < (40u << 20)) text += line;
  EXPECT_EQ(invalid_utf8_offset(text), std::string_view::npos);
  // Line starts (an ASCII brace each) in the first part, at and after the first cut, and last.
  const std::size_t lines = text.size() / line.size();
  const std::size_t cut = (16u << 20) / line.size();
  for (const std::size_t n : {std::size_t{3}, cut, cut + 1, cut * 2 + 1, lines - 1}) {
    const std::size_t at = n * line.size();
    std::string broken = text;
    broken[at] = '\xFF';
    if (at + 20 < text.size()) broken[text.size() - 20] = '\xFF';  // a later one does not count
    EXPECT_EQ(invalid_utf8_offset(broken), at);
  }
}

}  // namespace
}  // namespace korvane
