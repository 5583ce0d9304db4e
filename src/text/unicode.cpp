/*
 * Decodes, lower-cases, trims, splits and compares UTF-8 text with the help of ICU. Work by
 * character goes through next_code_point, which moves a byte index forward and gives U+FFFD for
 * ill-formed bytes. Lower-casing comes in two kinds: to_lower maps a whole string with ICU's
 * context rules, while the simple kind maps one code point at a time and folds final sigma. ASCII
 * takes shortcuts past ICU in both. The case map and the Latin table are built on first use and
 * shared from then on.
 */
#include "text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvane {

namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The local static is opened once, even when several threads arrive together, and closed at
// program exit. A failure aborts, so callers get no null to check for.
const UCaseMap* root_case_map() {
  static const std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* m = ucasemap_open("", 0, &status);
    if (U_FAILURE(status) || m == nullptr) {
      std::fputs("Korvane stopt: de Unicode-tabellen (ICU) zijn niet beschikbaar.\n", stderr);
      std::abort();
    }
    return std::unique_ptr<UCaseMap, CaseMapCloser>(m);
  }();
  return map.get();
}

bool is_white_space_ascii(unsigned char ch) {
  // The ASCII members of White_Space: TAB, LF, VT, FF, CR and SPACE.
  return ch == ' ' || (ch >= 0x09 && ch <= 0x0D);
}

// The code point ending just before byte `end`, moving `end` to its start.
char32_t previous_code_point(std::string_view text, std::size_t& end) {
  // Step back over at most three continuation bytes to a lead byte, then decode forward.
  std::size_t start = end - 1;
  // `end` must be at least 1, or end - 1 wraps around; trim sees to that by looping only while end
  // > begin. The limit of three keeps a long run of stray continuation bytes from being walked
  // again for each of them.
  std::size_t steps = 0;
  while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++steps;
  }
  // For "a€" and end 4 the walk stops at byte 1, decoding from there arrives at 4 again, and `end`
  // becomes 1.
  std::size_t i = start;
  char32_t c = next_code_point(text, i);
  if (i != end) {
    // The bytes before `end` are no complete sequence: take the last byte alone.
    start = end - 1;
    c = 0xFFFD;
  }
  end = start;
  return c;
}

}  // namespace

// `i` must be below text.size(), because U8_NEXT reads a byte before it checks the length. Each
// call moves `i` by at least one byte, also on ill-formed input, so loops over a text end. A real
// U+FFFD in the text can't be told from a decoding error by the result alone.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  auto pos = static_cast<std::int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(s, pos, length, c);
  i = static_cast<std::size_t>(pos);
  return c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c);
}

// Surrogates and values above U+10FFFF have no UTF-8 form, so U+FFFD is written for them. Each
// byte after the lead carries six bits: U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& ch : out) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
  }
  // The result can be longer than the text: "İ" grows from two bytes to three. When the spare
  // bytes don't suffice, ICU reports the length it needs and the second attempt uses that.
  std::string out(text.size() + 8, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        ucasemap_utf8ToLower(root_case_map(), out.data(), static_cast<std::int32_t>(out.size()), text.data(),
                             static_cast<std::int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(status)) break;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  // Not expected for texts below 2 GiB; fall back to character-wise lower-casing.
  out.clear();
  for (std::size_t i = 0; i < text.size();) append_utf8(out, to_lower_char(next_code_point(text, i)));
  return out;
}

char32_t to_lower_char(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

// Final sigma (U+03C2) becomes the ordinary one (U+03C3), so a word matches wherever its sigma
// stood.
char32_t to_lower_simple_char(char32_t c) {
  const char32_t lower = to_lower_char(c);
  return lower == U'\u03C2' ? U'\u03C3' : lower;
}

namespace {

// `to_lower_simple_char` of U+0080 to U+027F, the characters of two-byte sequences led by
// 0xC2 to 0xC9.
const std::array<char32_t, 0x200>& latin_lower() {
  // Index 0 stands for U+0080: "É" (U+00C9) is at 0x49 and gives U+00E9.
  static const std::array<char32_t, 0x200> table = [] {
    std::array<char32_t, 0x200> t{};
    for (char32_t c = 0; c < 0x200; ++c) t[c] = to_lower_simple_char(c + 0x80);
    return t;
  }();
  return table;
}

}  // namespace

// Each round copies the ASCII run at `i`, if any, and then handles one character after it. `text`
// must not point into `out`, whose buffer can move as it grows.
void append_lower_simple(std::string& out, std::string_view text) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A run of ASCII, most of every text: found and lower-cased eight bytes at a time. With no
    // byte above 0x7F, adding 0x3F sets a byte's top bit from 'A' on and adding 0x25 from past
    // 'Z' on, without a carry into the next byte; the capitals get 0x20 added.
    const char* const data = text.data();
    std::size_t end = i;
    bool found = false;
    for (std::uint64_t word = 0; end + 8 <= text.size(); end += 8) {
      std::memcpy(&word, data + end, 8);
      if (const std::uint64_t high = word & kHigh; high != 0) {
        // The first byte in memory is the lowest of the word on a little-endian machine and the
        // highest on a big-endian one. With the third byte as the first non-ASCII one, countr_zero
        // gives 23, and 23 / 8 moves `end` by 2.
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
        end += static_cast<std::size_t>(bit / 8);
        found = true;
        break;
      }
    }
    while (!found && end < text.size() && static_cast<unsigned char>(data[end]) < 0x80) ++end;
    if (end > i) {
      const std::size_t at = out.size();
      out.append(text.substr(i, end - i));
      char* p = out.data() + at;
      char* const last = out.data() + out.size();
      for (std::uint64_t word = 0; last - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        // 'A' (0x41) gives 0x80 and 0x66, so its top bit stays set; shifted right by two that is
        // 0x20, which makes 0x61. '[' (0x5B) gives 0x80 in the second sum and drops out.
        const std::uint64_t capitals = (word + 0x3F3F3F3F3F3F3F3Full) & ~(word + 0x2525252525252525ull) & kHigh;
        word |= capitals >> 2;
        std::memcpy(p, &word, 8);
      }
      for (; p != last; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        *p = static_cast<char>(static_cast<unsigned>(ch - 'A') < 26u ? ch + ('a' - 'A') : ch);
      }
      i = end;
      if (i == text.size()) break;
    }
    const std::size_t start = i;
    char32_t c = 0;
    char32_t lower = 0;
    const auto lead = static_cast<unsigned char>(data[i]);
    // A lead byte at the very end gets trail 0, which fails the continuation test and leaves it to
    // the general decoder.
    const auto trail = i + 1 < text.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
    if (lead >= 0xC2 && lead <= 0xC9 && (trail & 0xC0) == 0x80) {
      // A two-byte character of the Latin blocks (accents, ß, €'s neighbours): from a table.
      c = static_cast<char32_t>((lead & 0x1F) << 6 | (trail & 0x3F));
      // The accepted lead bytes give U+0080 to U+027F, so the index stays within 0 to 0x1FF.
      lower = latin_lower()[c - 0x80];
      i += 2;
    } else {
      c = next_code_point(text, i);
      lower = to_lower_simple_char(c);
    }
    // Keep the bytes of a character that lower-casing leaves alone (ill-formed ones included).
    if (lower == c) {
      out.append(text.substr(start, i - start));
    } else {
      append_utf8(out, lower);
    }
  }
}

std::string to_lower_simple(std::string_view text) {
  std::string out;
  append_lower_simple(out, text);
  return out;
}

bool is_white_space(char32_t c) {
  if (c < 0x80) return is_white_space_ascii(static_cast<unsigned char>(c));
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

// The result is a view into the caller's text and lives no longer than that. The backward loop
// stops at `begin`, so white space alone gives an empty view.
std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end;
    if (!is_white_space(previous_code_point(text, start))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// The pieces are views into `text`. Blanks in a row or at either end give no empty pieces: " a  b
// " gives "a" and "b".
std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t i = 0;
  std::size_t piece_start = 0;
  bool in_piece = false;
  while (i < text.size()) {
    const std::size_t at = i;
    const bool blank = is_white_space(next_code_point(text, i));
    if (blank && in_piece) {
      pieces.push_back(text.substr(piece_start, at - piece_start));
      in_piece = false;
    } else if (!blank && !in_piece) {
      piece_start = at;
      in_piece = true;
    }
  }
  if (in_piece) pieces.push_back(text.substr(piece_start));
  return pieces;
}

// Byte order in UTF-8 is code point order, not alphabetical order: "é" comes after "z". Texts that
// differ only in case are equivalent, so neither is less.
bool less_lower_cased(std::string_view a, std::string_view b) {
  const std::string la = to_lower(a);
  const std::string lb = to_lower(b);
  return la < lb;  // std::string compares as unsigned bytes
}

// Compares in step without building strings and stops at the first difference. Without context
// rules it can differ from less_lower_cased: "ΑΣ" is greater than "ας" here, while to_lower makes
// them equal.
std::weak_ordering compare_lower_cased_chars(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = to_lower_char(next_code_point(a, i));
    const char32_t cb = to_lower_char(next_code_point(b, j));
    if (ca != cb) return ca < cb ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  // When one text is the start of the other, the longer one is greater.
  if (i < a.size()) return std::weak_ordering::greater;
  if (j < b.size()) return std::weak_ordering::less;
  return std::weak_ordering::equivalent;
}

}  // namespace korvane
