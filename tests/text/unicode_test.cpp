#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(Unicode, LowerCasesWholeTexts) {
  EXPECT_EQ(to_lower("Hello World"), "hello world");
  EXPECT_EQ(to_lower("ÉCOLE Ærø ΣΟΦΙΑ"), "école ærø σοφια");
  // Full lower-casing: capital I with dot becomes i + combining dot (longer than the input).
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");
  // Final sigma in context.
  EXPECT_EQ(to_lower("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(to_lower(""), "");
  EXPECT_EQ(to_lower("ijsland IJSLAND"), "ijsland ijsland");
}

TEST(Unicode, LowerCasesSingleCharacters) {
  EXPECT_EQ(to_lower_char(U'A'), U'a');
  EXPECT_EQ(to_lower_char(U'É'), U'é');
  EXPECT_EQ(to_lower_char(U'Σ'), U'σ');
  EXPECT_EQ(to_lower_char(U'\u0130'), U'i');  // simple mapping: one code point
  EXPECT_EQ(to_lower_char(U'1'), U'1');
}

TEST(Unicode, WhiteSpaceIsTheUnicodeSet) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00a0', U'\u1680', U'\u2003',
                     U'\u2028', U'\u2029', U'\u202f', U'\u205f', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'a', U'\u200b', U'\ufeff', U'_', U'\0'}) {
    EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(Unicode, Trim) {
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("\u00a0\u2003Hoog\u3000\n"), "Hoog");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("é"), "é");
  // Ill-formed bytes are not white space and stay.
  EXPECT_EQ(trim(" \xff "), "\xff");
  EXPECT_EQ(trim(" a\xc3"), "a\xc3");
}

TEST(Unicode, SplitAtWhiteSpace) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(split_white_space("  aa\u00a0bb \t cc  "), (V{"aa", "bb", "cc"}));
  EXPECT_EQ(split_white_space("één"), (V{"één"}));
  EXPECT_TRUE(split_white_space(" \u2003 ").empty());
  EXPECT_TRUE(split_white_space("").empty());
}

TEST(Unicode, LowerCasedOrdering) {
  EXPECT_TRUE(less_lower_cased("apple", "Banana"));
  EXPECT_FALSE(less_lower_cased("Zeta", "alpha"));
  EXPECT_TRUE(less_lower_cased("ab", "abc"));
  EXPECT_FALSE(less_lower_cased("Alpha", "alpha"));
  EXPECT_FALSE(less_lower_cased("alpha", "Alpha"));
  // Bytes compare unsigned: é (0xC3 ...) after z.
  EXPECT_TRUE(less_lower_cased("z", "É"));

  EXPECT_EQ(compare_lower_cased_chars("Alpha", "beta"), std::weak_ordering::less);
  EXPECT_EQ(compare_lower_cased_chars("Actor", "actor"), std::weak_ordering::equivalent);
  EXPECT_EQ(compare_lower_cased_chars("actor", "actors"), std::weak_ordering::less);
  EXPECT_EQ(compare_lower_cased_chars("Ésprit", "esprit"), std::weak_ordering::greater);
}

TEST(Unicode, DecodesAndEncodes) {
  std::string out;
  for (char32_t c : {U'a', U'é', U'€', U'😀'}) append_utf8(out, c);
  EXPECT_EQ(out, "aé€😀");
  std::size_t i = 0;
  EXPECT_EQ(next_code_point(out, i), U'a');
  EXPECT_EQ(next_code_point(out, i), U'é');
  EXPECT_EQ(next_code_point(out, i), U'€');
  EXPECT_EQ(next_code_point(out, i), U'😀');
  EXPECT_EQ(i, out.size());
  const std::string bad = "\xe2\x82";
  i = 0;
  EXPECT_EQ(next_code_point(bad, i), U'\ufffd');
  EXPECT_GT(i, 0u);
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// One character for one character, so that the search can replace wherever it matched.
TEST(Unicode, LowerCasingCharacterByCharacter) {
  struct Case {
    std::string text, lowered;
  };
  const Case cases[] = {
      {"ABC xyz", "abc xyz"},
      {"İstanbul", "istanbul"},   // not "i̇stanbul" as full lower-casing gives
      {"STRAẞE", "straße"},
      {"Straße", "straße"},        // ß stays one character
      {"ΟΔΟΣ", "οδοσ"},
      {"οδος", "οδοσ"},            // the final sigma is a sigma
      {"ǅ", "ǆ"},
      {"ÉCOLE", "école"},
      {"\xff" "A", "\xff" "a"},   // ill-formed bytes kept as they are
  };
  for (const Case& c : cases) EXPECT_EQ(to_lower_simple(c.text), c.lowered) << c.text;
  EXPECT_EQ(to_lower_simple_char(U'Σ'), U'σ');
  // The two-byte characters taken from a table agree with the character-wise lower-casing, also
  // between ASCII and at the end of the text.
  for (char32_t c = 0x80; c < 0x800; ++c) {
    std::string text = "A";
    append_utf8(text, c);
    std::string expected = "a";
    append_utf8(expected, to_lower_simple_char(c));
    EXPECT_EQ(to_lower_simple(text), expected) << static_cast<unsigned>(c);
    EXPECT_EQ(to_lower_simple(text + "Z"), expected + "z") << static_cast<unsigned>(c);
  }
  EXPECT_EQ(to_lower_simple("\xc3"), "\xc3");   // a lead byte without its trail byte
  EXPECT_EQ(to_lower_simple("\xc3" "A"), "\xc3" "a");
  EXPECT_EQ(to_lower_simple_char(U'ς'), U'σ');
  // Long ASCII runs are lower-cased a word at a time: every ASCII byte at every place of a run,
  // with a non-ASCII character before or after it.
  for (int byte = 0; byte < 0x80; ++byte) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'Q');
      text[at] = static_cast<char>(byte);
      std::string expected(19, 'q');
      expected[at] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      EXPECT_EQ(to_lower_simple(text), expected) << byte << " at " << at;
      EXPECT_EQ(to_lower_simple("É" + text + "É"), "é" + expected + "é") << byte << " at " << at;
    }
  }
}

}  // namespace
}  // namespace korvane
