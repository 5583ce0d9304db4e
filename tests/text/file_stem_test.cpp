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

}  // namespace
}  // namespace korvane
