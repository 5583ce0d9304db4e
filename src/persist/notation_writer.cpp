/*
 * Appends values in the settings notation to the caller's string as they arrive, without building
 * a tree first. Each field name and value passes through separate(), which judges from the last
 * character written whether a comma is due, so callers never write commas. Faults do not stop the
 * writing: they set flags that stay set, and status() reports them, so the text counts only once
 * status() has been asked. write_notation_value walks a parsed value recursively and drives these
 * same methods.
 */
#include "persist/notation_writer.hpp"

#include <unicode/uchar.h>

#include <charconv>

#include "persist/float_text.hpp"
#include "persist/notation_value.hpp"
#include "persist/utf8_check.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Printable as the notation's writer sees it: every character but controls, format characters,
// surrogates, private use, unassigned code points and separators other than the space.
bool is_printable(UChar32 c) {
  if (c == ' ') return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return false;
    default: return true;
  }
}

void append_unicode_escape(std::string& out, char32_t c) {
  char buffer[16];
  // A 32-bit value has at most 8 hexadecimal digits, so the buffer always suffices and the result
  // needs no error check.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(c), 16);
  out.append("\\u{");
  out.append(buffer, result.ptr);
  out.push_back('}');
}

void append_escaped_char(std::string& out, char32_t c, std::string_view bytes) {
  switch (c) {
    case '\\': out.append("\\\\"); return;
    case '"': out.append("\\\""); return;
    case '\'': out.append("\\'"); return;
    case '\0': out.append("\\0"); return;
    case '\t': out.append("\\t"); return;
    case '\n': out.append("\\n"); return;
    case '\r': out.append("\\r"); return;
    default: break;
  }
  const auto code = static_cast<UChar32>(c);
  // Combining marks pass is_printable, hence the separate test: written bare, a mark would join
  // the character or quotation mark before it.
  if (u_hasBinaryProperty(code, UCHAR_GRAPHEME_EXTEND) || !is_printable(code)) {
    append_unicode_escape(out, c);
  } else {
    out.append(bytes);
  }
}

}  // namespace

// After "(a:1" a comma is due, after "(" or "a:" none. A bracket or colon inside a text cannot
// mislead this, because the closing quotation mark is then the last character.
void NotationWriter::separate() {
  // Whatever the string held before this writer was made is not a preceding value, so the first
  // token gets no comma.
  if (out_.size() == start_) return;
  const char last = out_.back();
  if (last != '(' && last != '[' && last != '{' && last != ':') out_.push_back(',');
}

void NotationWriter::open(std::string_view name, char bracket) {
  separate();
  // The flag outlives the matching close(), and the brackets are still written, so callers need
  // not stop halfway.
  if (++depth_ > kNotationMaxDepth) too_deep_ = true;
  out_.append(name);
  out_.push_back(bracket);
}

void NotationWriter::close(char bracket) {
  --depth_;
  out_.push_back(bracket);
}

void NotationWriter::field(std::string_view name) {
  separate();
  out_.append(name);
  out_.push_back(':');
}

void NotationWriter::word(std::string_view name) {
  separate();
  out_.append(name);
}

void NotationWriter::unsigned_integer(std::uint64_t value) {
  separate();
  // The largest 64-bit value, 18446744073709551615, has 20 digits.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void NotationWriter::f32(float value) {
  separate();
  append_positional_f32(out_, value);
}

void NotationWriter::raw_number(std::string_view number) {
  separate();
  out_.append(number);
}

void NotationWriter::text(std::string_view text) {
  separate();
  // The whole text is checked before its first character is written; an empty text takes its
  // place, so the record keeps its form while status() fails.
  if (!is_valid_utf8(text)) {
    bad_text_ = true;
    out_.append("\"\"");
    return;
  }
  out_.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Printable ASCII but the quotation mark, apostrophe and backslash goes as it is.
    if (lead >= 0x20 && lead < 0x7F && lead != '"' && lead != '\'' && lead != '\\') {
      out_.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // next_code_point moves `i` past the character, so the bytes from `start` to `i` are that
    // character alone.
    const std::size_t start = i;
    const char32_t c = next_code_point(text, i);
    append_escaped_char(out_, c, text.substr(start, i - start));
  }
  out_.push_back('"');
}

void NotationWriter::character(char32_t c) {
  separate();
  // Surrogates and values above 0x10FFFF have no UTF-8 form; a space stands in and status() fails.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    bad_text_ = true;
    out_.append("' '");
    return;
  }
  std::string bytes;
  append_utf8(bytes, c);
  out_.push_back('\'');
  append_escaped_char(out_, c, bytes);
  out_.push_back('\'');
}

Status NotationWriter::status() const {
  if (too_deep_) return Error{"te diep genest (meer dan " + std::to_string(kNotationMaxDepth) + " niveaus)"};
  if (bad_text_) return Error{"tekst is geen geldige Unicode"};
  return {};
}

void write_notation_value(NotationWriter& writer, const NotationValue& value) {
  switch (value.kind) {
    case NotationKind::Word: writer.word(value.text); return;
    case NotationKind::Number: writer.raw_number(value.text); return;
    case NotationKind::Text: writer.text(value.text); return;
    case NotationKind::Char: {
      std::size_t first_end = 0;
      // Only the first code point of the text is written; an empty text gives a space.
      writer.character(value.text.empty() ? U' ' : next_code_point(value.text, first_end));
      return;
    }
    case NotationKind::List:
      writer.begin_list();
      for (const NotationValue& item : value.items) write_notation_value(writer, item);
      writer.end_list();
      return;
    case NotationKind::Map:
      writer.begin_map();
      // Keys and values alternate in `items`: four items make the pairs 0-1 and 2-3. A last key
      // without a value is left out.
      for (std::size_t i = 0; i + 1 < value.items.size(); i += 2) {
        write_notation_value(writer, value.items[i]);
        writer.map_colon();
        write_notation_value(writer, value.items[i + 1]);
      }
      writer.end_map();
      return;
    case NotationKind::Record:
      writer.begin_record(value.text);
      // `names` and `items` run in parallel; the shorter of the two sets the number of fields.
      for (std::size_t i = 0; i < value.items.size() && i < value.names.size(); ++i) {
        writer.field(value.names[i]);
        write_notation_value(writer, value.items[i]);
      }
      writer.end_record();
      return;
    case NotationKind::Tuple:
      writer.begin_tuple(value.text);
      for (const NotationValue& item : value.items) write_notation_value(writer, item);
      writer.end_tuple();
      return;
  }
}

}  // namespace korvane
