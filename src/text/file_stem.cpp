#include "text/file_stem.hpp"

#include <algorithm>
#include <array>

#include "text/unicode.hpp"

namespace korvane {

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_refused_in_file_names(char32_t c) {
  switch (c) {
    case U'/': case U'\\': case U'<': case U'>': case U':': case U'"': case U'|': case U'?': case U'*':
      return true;
    default:
      return is_control(c);
  }
}

// Dots and white space at both ends removed, until neither is left there.
std::string_view strip_ends(std::string_view text) {
  for (;;) {
    std::string_view before = text;
    text = trim(text);
    while (!text.empty() && text.front() == '.') text.remove_prefix(1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text == before) return text;
  }
}

constexpr std::array<std::string_view, 30> kDeviceNames = {
    "con",  "prn",  "aux",  "nul",  "com0", "com1", "com2",   "com3",    "com4",     "com5",
    "com6", "com7", "com8", "com9", "lpt0", "lpt1", "lpt2",   "lpt3",    "lpt4",     "lpt5",
    "lpt6", "lpt7", "lpt8", "lpt9", "com¹", "com²", "com³",   "lpt¹",    "lpt²",     "lpt³",
};

// The longest start of `text` of at most `limit` bytes that ends at a character boundary (the
// text is well-formed UTF-8 here: every ill-formed byte was replaced).
std::string_view cut_at_character(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool is_device_name(std::string_view stem) {
  // Windows takes "nul.txt" and "nul .txt" for the device as well.
  std::string_view base = trim(stem.substr(0, stem.find('.')));
  const std::string lower = to_lower(base);
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), lower) != kDeviceNames.end() || lower == "conin$" ||
         lower == "conout$";
}

}  // namespace

std::string safe_file_stem(std::string_view name, std::string_view fallback) {
  const std::string_view trimmed = trim(name);
  std::string replaced;
  replaced.reserve(trimmed.size());
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t start = i;
    const char32_t c = next_code_point(trimmed, i);
    if (is_refused_in_file_names(c)) replaced += '-';
    else if (c == U'\uFFFD') append_utf8(replaced, c);
    else replaced.append(trimmed.substr(start, i - start));
  }
  // A cut can leave white space or a dot at the end: both ends are stripped once more.
  std::string stem(strip_ends(cut_at_character(strip_ends(replaced), kMaxFileStemBytes)));
  if (stem.empty()) return std::string(fallback);
  if (is_device_name(stem)) return "_" + std::string(cut_at_character(stem, kMaxFileStemBytes - 1));
  return stem;
}

}  // namespace korvane
