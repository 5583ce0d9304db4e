#include "exchange/xml_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(XmlText, EscapesMarkupInOrderAndKeepsApostrophes) {
  EXPECT_EQ(escape_xml(R"(a & <b> "c" 'd')"), "a &amp; &lt;b&gt; &quot;c&quot; 'd'");
  EXPECT_EQ(escape_xml("&amp;"), "&amp;amp;");
  EXPECT_EQ(escape_xml("Één € 日本 😀"), "Één € 日本 😀");
}

TEST(XmlText, DropsCharactersXmlForbids) {
  const std::string text = std::string("a\0b", 3) + "\x01\x08\x0B\x0C\x0E\x1F" + "\t\n\r" +
                           "\xEF\xBF\xBE" + "\xEF\xBF\xBF" + "\xEF\xBF\xBD" + "\xED\xA0\x80" +
                           "\xFF" + "z";
  // Tab, line feed and carriage return stay, so does a real U+FFFD; U+FFFE, U+FFFF, an encoded
  // surrogate and a stray byte go.
  EXPECT_EQ(drop_xml_forbidden(text), "ab\t\n\r\xEF\xBF\xBDz");
  EXPECT_EQ(escape_xml(text), "ab\t\n\r\xEF\xBF\xBDz");
  EXPECT_EQ(drop_xml_forbidden("<&>"), "<&>");
}

TEST(XmlText, CharacterClasses) {
  EXPECT_TRUE(is_xml_char(0x9));
  EXPECT_FALSE(is_xml_char(0x0));
  EXPECT_FALSE(is_xml_char(0xD800));
  EXPECT_TRUE(is_xml_char(0xE000));
  EXPECT_FALSE(is_xml_char(0xFFFE));
  EXPECT_TRUE(is_xml_char(0x10FFFF));
  EXPECT_FALSE(is_xml_char(0x110000));
}

}  // namespace
}  // namespace korvane
