#pragma once
// Text written into XML documents (SVG, HTML, BPMN 2.0 XML, the exchange format). Every model
// text goes through one of these, so a file stays well-formed whatever a name holds.
#include <string>
#include <string_view>

namespace korvane {

// Whether XML 1.0 allows the code point as a character of a document: tab, line feed, carriage
// return, U+0020-U+D7FF, U+E000-U+FFFD and U+10000-U+10FFFF.
bool is_xml_char(char32_t c);

// The text without the characters XML does not allow (U+0000-U+0008, U+000B, U+000C,
// U+000E-U+001F, U+FFFE, U+FFFF, lone surrogates); an ill-formed UTF-8 sequence is dropped
// too. For text handed to an XML writer that escapes markup itself.
std::string drop_xml_forbidden(std::string_view text);

// "&" as "&amp;", "<" as "&lt;", ">" as "&gt;" and a double quote as "&quot;"; an apostrophe
// and every other allowed character stay; characters XML does not allow are dropped. Serves
// as element content and as a double-quoted attribute value.
std::string escape_xml(std::string_view text);

// escape_xml with each carriage return as the character reference "&#13;": element content
// that reads back with its carriage returns, which a reader's line-end handling would
// otherwise turn into line feeds.
std::string escape_xml_content(std::string_view text);

}  // namespace korvane
