#include "exchange/xml_text.hpp"

#include <cstddef>

#include "text/unicode.hpp"

namespace korvane {

bool is_xml_char(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c <= 0xD7FF) return true;
  if (c < 0xE000) return false;  // surrogates
  if (c <= 0xFFFD) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

namespace {

// The text with each printable ASCII character passed through `emit` and every other allowed
// character copied; forbidden characters and ill-formed sequences vanish.
template <class Emit>
std::string filtered(std::string_view text, Emit emit) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80) {
      emit(out, text[i]);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = next_code_point(text, i);
    // next_code_point gives U+FFFD for an ill-formed sequence; a real U+FFFD is three bytes
    // EF BF BD.
    const bool ill_formed = c == 0xFFFD && text.substr(start, i - start) != "\xEF\xBF\xBD";
    if (!ill_formed && is_xml_char(c)) out.append(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::string drop_xml_forbidden(std::string_view text) {
  return filtered(text, [](std::string& out, char c) { out.push_back(c); });
}

std::string escape_xml(std::string_view text) {
  return filtered(text, [](std::string& out, char c) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  });
}

std::string escape_xml_content(std::string_view text) {
  std::string escaped = escape_xml(text);
  if (escaped.find('\r') == std::string::npos) return escaped;
  std::string out;
  out.reserve(escaped.size() + 16);
  for (char c : escaped) {
    if (c == '\r') out += "&#13;";
    else out.push_back(c);
  }
  return out;
}

}  // namespace korvane
