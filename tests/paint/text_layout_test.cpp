#include "paint/text_layout.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Every character is half the size wide: at size 10 a character is 5 wide.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};

  std::vector<std::string> lines(std::string_view text, float wrap, float size = 10.0f) {
    auto block = layout.lay_out(text, size, wrap);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < block->lines.size(); ++i) out.emplace_back(block->line_text(i));
    return out;
  }
};

using Lines = std::vector<std::string>;

TEST_F(TextLayoutTest, BreakingRules) {
  struct Case {
    const char* text;
    float wrap;
    Lines expected;
  };
  const Case cases[] = {
      {"Klant", kNoWrap, {"Klant"}},
      {"Klant order", 55.0f, {"Klant order"}},         // 11 characters, 55 wide: fits exactly
      {"Klant order", 54.9f, {"Klant", "order"}},      // the space belongs to neither line
      {"Klant   order  x", 39.0f, {"Klant", "order", "x"}},  // runs of spaces vanish at a break
      {"a b c d", 15.0f, {"a b", "c d"}},
      {"Klantorderbeheer", 30.0f, {"Klanto", "rderbe", "heer"}},  // a long word breaks inside
      {"ab cdefghij", 20.0f, {"ab", "cdef", "ghij"}},
      {"abc", 1.0f, {"a", "b", "c"}},                  // at least one character per line
      {"regel een\nregel twee", kNoWrap, {"regel een", "regel twee"}},
      {"a\n\nb", kNoWrap, {"a", "", "b"}},
      {"a\n", kNoWrap, {"a"}},                        // no empty last line
      {"\n", kNoWrap, {""}},
      {"", kNoWrap, {}},
      {"a\r\nb", kNoWrap, {"a", "b"}},
      {"  ingesprongen", kNoWrap, {"  ingesprongen"}},  // leading spaces stay
      {"eind  ", kNoWrap, {"eind"}},                     // trailing spaces are dropped
      {"a\xC2\xA0" "b c", 15.0f, {"a\xC2\xA0" "b", "c"}},  // no break at a no-break space
      {"één twee", 20.0f, {"één", "twee"}},            // breaks between characters, not bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(c.text, c.wrap), c.expected) << '"' << c.text << "\" at " << c.wrap;
  }
}

TEST_F(TextLayoutTest, LinesAreStackedAndAligned) {
  auto left = layout.lay_out("aaaa bb", 10.0f, 24.0f, TextAlign::Left);
  ASSERT_EQ(left->lines.size(), 2u);
  EXPECT_EQ(left->extent, (Vec2{20.0f, 20.0f}));
  EXPECT_EQ(left->lines[0].width, 20.0f);
  EXPECT_EQ(left->lines[1].width, 10.0f);
  EXPECT_EQ(left->lines[1].offset, (Vec2{0.0f, 10.0f}));

  auto centre = layout.lay_out("aaaa bb", 10.0f, 24.0f, TextAlign::Centre);
  EXPECT_EQ(centre->lines[0].offset.x, 0.0f);
  EXPECT_EQ(centre->lines[1].offset.x, 5.0f);
  auto right = layout.lay_out("aaaa bb", 10.0f, 24.0f, TextAlign::Right);
  EXPECT_EQ(right->lines[1].offset.x, 10.0f);
}

TEST_F(TextLayoutTest, OddSizesAndWidths) {
  EXPECT_TRUE(layout.lay_out("tekst", 0.0f)->empty());
  EXPECT_TRUE(layout.lay_out("tekst", -3.0f)->empty());
  EXPECT_TRUE(layout.lay_out("tekst", std::nanf(""))->empty());
  EXPECT_EQ(lines("een twee", std::nanf("")), (Lines{"een twee"}));  // not a number: no wrapping
  EXPECT_EQ(lines("een twee", -5.0f), (Lines{"e", "e", "n", "t", "w", "e", "e"}));
}

TEST_F(TextLayoutTest, RemembersLayoutsPerTextSizeWidthAndAlignment) {
  auto a = layout.lay_out("Klant", 13.0f, 100.0f);
  EXPECT_EQ(layout.lay_out("Klant", 13.0f, 100.0f), a);
  EXPECT_NE(layout.lay_out("Klant", 13.5f, 100.0f), a);
  EXPECT_NE(layout.lay_out("Klant", 13.0f, 90.0f), a);
  EXPECT_NE(layout.lay_out("Klant", 13.0f, 100.0f, TextAlign::Centre), a);
  EXPECT_EQ(layout.cached(), 4u);
  // The cached block owns its text: the caller's buffer may go away.
  std::string name = "Tijdelijk";
  auto b = layout.lay_out(name, 10.0f);
  name.assign("Overschreven");
  EXPECT_EQ(layout.lay_out("Tijdelijk", 10.0f), b);
  EXPECT_EQ(b->line_text(0), "Tijdelijk");
}

// measure gives the extent of lay_out's block, also where it makes no block (one line), and
// tells lines that keep at another size from those that may break otherwise; with the embedded
// face, random texts of words, blanks, line feeds and no-break spaces at random sizes and widths.
TEST(TextMeasure, IsTheExtentOfTheBlockAndTellsWhetherItsLinesScale) {
  TextLayout layout(embedded_font_metrics());
  std::mt19937 random(661);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const pieces[] = {"a", "Wm", "iii", " ", "  ", "\n", "\u00a0", "\r", "\u00e9t\u00e9", "\t"};
  const TextAlign aligns[] = {TextAlign::Left, TextAlign::Centre, TextAlign::Right};
  int one_line = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int k = below(40); k-- > 0;) text += pieces[below(static_cast<int>(std::size(pieces)))];
    const float size = std::uniform_real_distribution<float>(1.0f, 40.0f)(random);
    const float wrap = below(5) == 0 ? kNoWrap : std::uniform_real_distribution<float>(0.5f, 400.0f)(random);
    const TextAlign align = aligns[below(3)];
    const TextMeasure m = layout.measure(text, size, wrap, align);
    const std::shared_ptr<const TextBlock> block = layout.lay_out(text, size, wrap, align);
    ASSERT_EQ(m.lines, !block->empty()) << text;
    if (!m.lines) continue;
    ASSERT_EQ(m.extent, block->extent) << text << " at " << size << " wrapped at " << wrap;
    if (block->lines.size() == 1) ++one_line;
    if (!m.lines_scale) continue;
    // Then the same lines at other sizes, the wrap width scaled alike.
    for (const float factor : {0.2f, 0.37f, 1.9f, 4.0f}) {
      const std::shared_ptr<const TextBlock> other = layout.lay_out(text, size * factor, wrap * factor, align);
      ASSERT_EQ(other->lines.size(), block->lines.size()) << text << " at " << size << " wrapped at " << wrap;
      for (std::size_t i = 0; i < other->lines.size(); ++i) {
        EXPECT_EQ(other->lines[i].begin, block->lines[i].begin);
        EXPECT_EQ(other->lines[i].end, block->lines[i].end);
      }
    }
  }
  EXPECT_GT(one_line, 300);
}

TEST(TextLayoutCache, KeepsTheTextsInUseWhenFull) {
  TextLayout layout(std::make_shared<FakeFontMetrics>(), 4);
  auto kept = layout.lay_out("in gebruik", 10.0f);
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 3; ++i) layout.lay_out("nieuw " + std::to_string(round * 3 + i), 10.0f);
    EXPECT_EQ(layout.lay_out("in gebruik", 10.0f), kept) << round;
  }
  EXPECT_LE(layout.cached(), 8u);
}

TEST(EmbeddedFontMetrics, MeasuresTheFaceScaledLinearly) {
  TextLayout& layout = TextLayout::shared();
  const float w = layout.line_width("W", 15.0f);
  const float i = layout.line_width("i", 15.0f);
  EXPECT_GT(w, i);
  EXPECT_GT(i, 0.0f);
  EXPECT_NEAR(layout.line_width("Klant", 30.0f), 2.0f * layout.line_width("Klant", 15.0f), 1e-4f);
  EXPECT_FLOAT_EQ(layout.line_width("\t", 15.0f), 4.0f * layout.line_width(" ", 15.0f));
  // Not among the loaded glyphs (Cyrillic) or beyond 16 bits (an emoji): the '?' glyph.
  const float question = layout.line_width("?", 15.0f);
  EXPECT_FLOAT_EQ(layout.line_width("Ж", 15.0f), question);
  EXPECT_FLOAT_EQ(layout.line_width("\xF0\x9F\x98\x80", 15.0f), question);
  EXPECT_GT(layout.line_width("€", 15.0f), 0.0f);
  EXPECT_NE(layout.line_width("€", 15.0f), question);
}

TEST(NextCodepoint, ReadsUtf8AsTheScreenDoes) {
  struct Case {
    std::string bytes;
    char32_t expected;
    std::size_t consumed;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'é', 2},
      {"\xE2\x82\xAC", U'€', 3},
      {"\xF0\x9F\x98\x80", 0xFFFD, 4},  // beyond 16 bits
      {"\x80" "A", 0xFFFD, 1},          // a stray continuation byte
      {"\xE2\x82", 0xFFFD, 2},          // cut off at the end
      {"\xE2\x41\x42", 0xFFFD, 3},      // a broken sequence swallows what its lead announced
      {"\xC0\x80", 0xFFFD, 2},          // overlong
      {"\xED\xA0\x80", 0xFFFD, 3},      // surrogate half
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(next_codepoint(c.bytes, pos), c.expected) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(pos, c.consumed) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace korvane
