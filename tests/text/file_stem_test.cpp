#include "text/file_stem.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(FileStem, NamesMadeSafeForEverySystem) {
  struct Case {
    std::string name;
    std::string stem;
  };
  const Case cases[] = {
      {"Proces", "Proces"},
      {"A/B: C?", "A-B- C-"},
      {" ...", "view"},
      {"", "view"},
      {". . .", "view"},
      {"Ωmega – plan", "Ωmega – plan"},
      {"a\\b|c*d\"e<f>g", "a-b-c-d-e-f-g"},
      {"regel\neen\ttwee", "regel-een-twee"},
      {std::string("nul\0byte", 8), "nul-byte"},
      {"c1\xC2\x85x", "c1-x"},         // U+0085, a C1 control
      {"kapot \xFF teken", "kapot \xEF\xBF\xBD teken"},  // ill-formed UTF-8 becomes U+FFFD
      {"Proces.", "Proces"},
      {"Proces .", "Proces"},
      {" . Proces . . ", "Proces"},
      {"..", "view"},
      {"../../etc", "-..-etc"},
      // Names Windows keeps for its devices, also before an extension.
      {"NUL", "_NUL"},
      {"con", "_con"},
      {"Aux", "_Aux"},
      {"PRN.", "_PRN"},
      {"com1", "_com1"},
      {"LPT9", "_LPT9"},
      {"nul.txt", "_nul.txt"},
      {"con .png", "_con .png"},
      {"COM\u00b2", "_COM\u00b2"},
      {"com10", "com10"},
      {"Console", "Console"},
      {"Con Edison", "Con Edison"},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_file_stem(c.name), c.stem) << c.name;
  EXPECT_EQ(safe_file_stem(" ...", "Naamloos"), "Naamloos");
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Long names are cut to kMaxFileStemBytes at a character boundary, and what the cut leaves at the
// end is stripped as at the start.
TEST(FileStem, LongNamesAreCutAtACharacter) {
  struct Case {
    std::string name;
    std::string stem;
  };
  const Case cases[] = {
      {repeated("a", 300), repeated("a", 200)},
      {repeated("a", 200), repeated("a", 200)},
      {repeated("\xC3\xA9", 150), repeated("\xC3\xA9", 100)},              // é: two bytes
      {repeated("\xE2\x82\xAC", 100), repeated("\xE2\x82\xAC", 66)},      // €: three bytes
      {repeated("\xF0\x9D\x84\x9E", 80), repeated("\xF0\x9D\x84\x9E", 50)},  // 𝄞: four bytes
      {repeated("a", 199) + "\xC3\xA9" + "b", repeated("a", 199)},          // é would end past 200
      {repeated("a", 198) + " .b", repeated("a", 198)},                     // the cut leaves " ."
      {repeated("/", 300), repeated("-", 200)},
      {"  " + repeated("b", 250) + "  ", repeated("b", 200)},               // trimmed before the cut
      {"nul." + repeated("x", 300), "_nul." + repeated("x", 195)},          // the "_" counts too
  };
  for (const Case& c : cases) {
    const std::string stem = safe_file_stem(c.name);
    EXPECT_EQ(stem, c.stem) << c.name.size() << " bytes: " << c.name.substr(0, 12);
    EXPECT_LE(stem.size(), kMaxFileStemBytes);
  }
}

}  // namespace
}  // namespace korvane
