/*
 * Pins down, in two tables of cases, how a model name becomes a file stem and how a path divides
 * into stem and extension; a failing row is reported with its input and the rest still run.
 */
#include "shell/file_names.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(FileNames, ModelNameMadeSafeAsFileStem) {
  struct Case {
    std::string name;
    std::string stem;
  };
  // Whitespace and dots at the ends go rather than turn into dashes: "../../etc/passwd" loses its
  // leading dots and each slash becomes one dash, giving "-..-etc-passwd". Device names match in
  // any case, up to the first dot, so "aux.model" gets an underscore but "com10" doesn't. The
  // explicit length 8 keeps the text after the embedded NUL.
  const Case cases[] = {
      {"Nieuwe repository", "Nieuwe repository"},
      {"Ωmega – plan", "Ωmega – plan"},
      {"Afdeling/Team", "Afdeling-Team"},
      {"a\\b", "a-b"},
      {"../../etc/passwd", "-..-etc-passwd"},
      {"C:\\Windows", "C--Windows"},
      {"wat? <ja> | \"nee\" *", "wat- -ja- - -nee- -"},
      {"plan\tB", "plan-B"},
      {"regel\neen", "regel-een"},
      {std::string("nul\0byte", 8), "nul-byte"},
      {"del\x7f", "del-"},
      {"c1\xC2\x85x", "c1-x"},  // U+0085, a C1 control
      {"  ruimte  ", "ruimte"},
      {"\n plan \t", "plan"},
      {"naam.", "naam"},
      {"..verborgen", "verborgen"},
      {" . punt . ", "punt"},
      {".", "Naamloos"},
      {"..", "Naamloos"},
      {"", "Naamloos"},
      {"   ", "Naamloos"},
      {"\u00a0\u2003", "Naamloos"},
      {"CON", "_CON"},
      {"con", "_con"},
      {"Nul", "_Nul"},
      {"com1", "_com1"},
      {"LPT9", "_LPT9"},
      {"COM\u00b9", "_COM\u00b9"},
      {"aux.model", "_aux.model"},
      {"prn .x", "_prn .x"},
      {"conout$", "_conout$"},
      {"com10", "com10"},
      {"console", "console"},
      {"connect", "connect"},
      {"Con Edison", "Con Edison"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(safe_file_stem_of_name(c.name), c.stem) << c.name;
  }
}

TEST(FileNames, ExtensionAndStem) {
  struct Case {
    const char* path;
    bool extension;
    std::optional<std::string> stem;
  };
  // A leading dot starts no extension, a trailing one does, and dots in folder names don't count.
  // Bytes that aren't UTF-8 give no stem, yet the extension is still seen.
  const Case cases[] = {
      {"/tmp/plan", false, "plan"},
      {"/tmp/plan.txt", true, "plan"},
      {"/tmp/plan.plessdoc", true, "plan"},
      {"/tmp/.plessdoc", false, ".plessdoc"},
      {"/tmp/a.b.c", true, "a.b"},
      {"/tmp/eind.", true, "eind"},
      {"/tmp/map.d/plan", false, "plan"},
      {"/tmp/\xff\xfe.plessdoc", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has_file_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(file_stem_text(c.path), c.stem) << c.path;
  }
}

}  // namespace
}  // namespace korvane
