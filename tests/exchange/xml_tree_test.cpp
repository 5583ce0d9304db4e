/*
 * Feeds small XML texts to read_xml_tree and xml_attr_f32, and larger or odd ones to read_ameff,
 * which reports what it skipped or changed in messages beside the document. The tests separate two
 * outcomes: input that is read with a loss, such as an unknown entity in text, and input that is
 * refused with an exact message. Those Dutch messages are compared in full, including line and
 * column, so a change of wording breaks them.
 */
#include "exchange/xml_tree.hpp"

#include <gtest/gtest.h>

#include <string>

#include "exchange/ameff_reader.hpp"

namespace korvane {
namespace {

// Prefixes are cut off, so a:model is found as "model" and xsi:type as "type", even though xsi is
// declared nowhere in this text.
TEST(XmlTree, LocalNamesAttributesAndText) {
  Result<XmlTree> tree = read_xml_tree(
      "<?xml version=\"1.0\"?><!-- c --><a:model xmlns:a=\"u\" xsi:type=\"T\" b='&lt;&#233;&#x41;'>"
      "x &amp; y<name> N </name><![CDATA[<raw>&amp;]]>&onbekend;z<name>tweede</name></a:model>");
  ASSERT_TRUE(tree) << tree.error();
  const XmlNode& root = tree->root();
  EXPECT_EQ(root.name, "model");
  EXPECT_EQ(root.attr("type"), "T");
  EXPECT_EQ(root.attr("b"), "<éA");
  EXPECT_EQ(root.attr("missing"), std::nullopt);
  // The text of the root is joined across its children: "x & y" before the first name, the CDATA
  // part with its &amp; left as written, then "z".
  EXPECT_EQ(root.text, "x & y<raw>&amp;z");  // an unknown entity in text is dropped
  // Of the two name children the first one counts, and " N " loses its outer spaces.
  EXPECT_EQ(root.child_text("name"), "N");
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[1].text, "tweede");
}

TEST(XmlTree, CoordinatesReadAsFiniteNumbers) {
  Result<XmlTree> tree = read_xml_tree(
      "<n a=\"12.5\" b=\" 7 \" c=\"+3\" d=\"abc\" e=\"NaN\" f=\"inf\" g=\"1e39\" h=\"-2000000\" i=\"\"/>");
  ASSERT_TRUE(tree);
  const XmlNode& n = tree->root();
  // Spaces round a number and a leading plus are accepted. Text that is no number, an empty value
  // and a missing attribute quietly give 0, without being marked as refused.
  const std::pair<const char*, float> usable[] = {{"a", 12.5f}, {"b", 7}, {"c", 3}, {"d", 0}, {"i", 0}, {"zz", 0}};
  for (const auto& [name, value] : usable) {
    bool refused = false;
    EXPECT_EQ(xml_attr_f32(n, name, &refused), value) << name;
    EXPECT_FALSE(refused) << name;
  }
  // These do read as numbers but cannot be used: not a number, infinite, beyond the range of a
  // float (1e39), or larger than a million either way (-2000000). They give 0 as well, so only the
  // flag tells them from a real 0.
  for (const char* name : {"e", "f", "g", "h"}) {
    bool refused = false;
    EXPECT_EQ(xml_attr_f32(n, name, &refused), 0.0f) << name;
    EXPECT_TRUE(refused) << name;
  }
}

// An unknown entity is an error inside an attribute, whereas in text it is dropped. A reference to
// a forbidden character is an error in both places.
TEST(XmlTree, FailuresHaveTheirMessages) {
  // Lines and columns count from 1. In <model><a></b></model> the closing tag starts at column 11
  // and column 13 is its name; in the attribute case column 13 is the b that follows the quote
  // without a space. The text with the NUL is given its length of 18, since a plain literal would
  // end at that character.
  const std::pair<std::string, std::string> cases[] = {
      {"", "leeg bestand"},
      {"  \n", "leeg bestand"},
      {"<?xml version=\"1.0\"?>\n<!-- alleen commentaar -->\n", "leeg bestand"},
      {"<model></model></x>", "ongeldige XML: te veel sluittags"},
      {"<model><a></b></model>", "ongeldige XML: een sluittag past niet bij zijn begintag, of een element is niet "
                                 "gesloten (regel 1, kolom 13)"},
      {"<model>\n<a>", "ongeldige XML: een sluittag past niet bij zijn begintag, of een element is niet gesloten "
                       "(regel 2, kolom 3)"},
      {"<model a=\"1\" a=\"2\"/>", "attribuut \"a\" staat twee keer in <model>"},
      {"<model a=\"&x;\"/>", "onbekende entiteit &x; in attribuut \"a\" van <model>"},
      {"<model a='1'b='2'/>", "fout in een attribuut (regel 1, kolom 13)"},
      {"<model>&#0;</model>", "ongeldige XML: tekenverwijzing &#0; naar een teken dat niet bestaat of niet in XML mag "
                              "in <model>"},
      {"<model>&#xD800;</model>", "ongeldige XML: tekenverwijzing &#xD800; naar een teken dat niet bestaat of niet in "
                                  "XML mag in <model>"},
      {"<model>&#x110000;</model>", "ongeldige XML: tekenverwijzing &#x110000; naar een teken dat niet bestaat of niet "
                                    "in XML mag in <model>"},
      {"<model a=\"&#0;\"/>", "tekenverwijzing &#0; naar een teken dat niet bestaat of niet in XML mag in attribuut "
                              "\"a\" van <model>"},
      {"<model>\n<name>a\xC3(</name></model>", "ongeldige XML: het bestand is geen geldige UTF-8-tekst (regel 2, "
                                                "kolom 8)"},
      {std::string("<model>a\0b</model>", 18), "ongeldige XML: het bestand bevat een NUL-teken (regel 1, kolom 9)"},
  };
  for (const auto& [text, message] : cases) {
    Result<XmlTree> tree = read_xml_tree(text);
    ASSERT_FALSE(tree) << text;
    EXPECT_EQ(tree.error(), message) << text;
  }
}

// ---- Hostile files: each ends at once with its documented outcome ----

TEST(XmlTreeHostile, BillionLaughsImportsWithoutExpansion) {
  // Each entity stands for ten of the one before it, down to "lol". Filled in, lol9 would be 10^9
  // copies of three letters, about 3 GB, from a text of well under a kilobyte.
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE model [\n<!ENTITY lol \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    text += "<!ENTITY lol" + std::to_string(i) + " \"";
    // The first entity refers to "lol", which has no number; the later ones refer to the number
    // below their own.
    for (int k = 0; k < 10; ++k) text += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    text += "\">\n";
  }
  text += "]>\n<model><name>Lach &lol9; mee</name></model>\n";
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_TRUE(imported) << imported.error();
  // The reference leaves nothing behind, so the spaces on both sides of it remain as two.
  EXPECT_EQ(imported->document.model.name, "Lach  mee");
  ASSERT_EQ(imported->messages.size(), 1u);
  EXPECT_EQ(imported->messages[0],
            "documenttypedeclaratie (DOCTYPE) overgeslagen: de entiteiten daarin zijn niet ingevuld en er is niets "
            "buiten het bestand gelezen");
}

TEST(XmlTreeHostile, ExternalEntityIsNeverFetched) {
  const std::string doctype =
      "<!DOCTYPE model [<!ENTITY xxe SYSTEM \"file:///etc/passwd\"><!ENTITY % p SYSTEM \"http://example.invalid/x\"> %p;]>";
  Result<ExchangeImport> in_text = read_ameff(doctype + "<model><name>&xxe;</name></model>");
  ASSERT_TRUE(in_text) << in_text.error();
  // The name is empty rather than holding a file's content; the entity counts as unknown because
  // its declaration is skipped with the rest of the DOCTYPE.
  EXPECT_EQ(in_text->document.model.name, "");
  Result<ExchangeImport> in_attribute =
      read_ameff(doctype + "<model><elements><element identifier=\"&xxe;\" xsi:type=\"Goal\"/></elements></model>");
  // In an attribute the same reference ends the import, so no element gets an identifier with a
  // piece missing.
  ASSERT_FALSE(in_attribute);
  EXPECT_EQ(in_attribute.error(), "onbekende entiteit &xxe; in attribuut \"identifier\" van <element>");
}

TEST(XmlTreeHostile, MillionDeepNestingIsRefused) {
  std::string text = "<model>";
  // The text comes to 7,000,015 bytes, so this one reservation holds it without growing on the
  // way.
  text.reserve(8'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "<a>";
  for (int i = 0; i < 1'000'000; ++i) text += "</a>";
  text += "</model>";
  Result<ExchangeImport> imported = read_ameff(text);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error(), "ongeldige XML: de elementen zijn dieper genest dan 256 niveaus");
  // Just within the cap is read.
  std::string fits = "<model>";
  // Runs 255 times, and with the model element around them that makes exactly 256 levels, the
  // deepest that is still read.
  for (int i = 1; i < 256; ++i) fits += "<a>";
  for (int i = 1; i < 256; ++i) fits += "</a>";
  fits += "</model>";
  EXPECT_TRUE(read_ameff(fits));
}

TEST(XmlTreeHostile, UnusableCoordinatesBecomeZeroWithAMessage) {
  Result<ExchangeImport> imported = read_ameff(
      "<model><elements><element identifier=\"e\" xsi:type=\"Goal\"><name>G</name></element></elements>"
      "<views><diagrams><view identifier=\"v\"><name>V</name>"
      "<node elementRef=\"e\" x=\"NaN\" y=\"5\" w=\"1e39\" h=\"-INF\"/></view></diagrams></views></model>");
  ASSERT_TRUE(imported) << imported.error();
  const Node& node = imported->document.diagrams.at(0).nodes.at(0);
  // Only y is usable. x becomes 0, and a width and height of 0 come out as 10 each, so the corners
  // are (0, 5) and (10, 15).
  EXPECT_EQ(node.rect, (Rect{{0, 5}, {10, 15}}));
  // The three bad values share one message that gives their count, instead of one message each.
  ASSERT_EQ(imported->messages.size(), 1u);
  EXPECT_EQ(imported->messages[0],
            "View v \"V\": 3 coördinaten waren geen bruikbaar getal (geen eindig getal of groter dan een miljoen) en "
            "zijn op 0 gezet");
}

}  // namespace
}  // namespace korvane
