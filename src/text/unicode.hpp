#pragma once
// Unicode helpers on UTF-8 text: lower-casing (whole texts and single characters), the
// White_Space set, trimming and splitting by it, and comparisons of lower-cased names.
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The code point starting at byte `i`, advancing `i` past it. An ill-formed sequence gives
// U+FFFD and advances past the bytes that belong to it (at least one).
char32_t next_code_point(std::string_view text, std::size_t& i);

// Full Unicode lower-casing of the whole text (language-neutral), e.g. "ÉCOLE" -> "école".
std::string to_lower(std::string_view text);
// Simple lower-casing of one character (one code point to one code point).
char32_t to_lower_char(char32_t c);
// The text lower-cased one character at a time: each character becomes exactly one character,
// its simple lower case, and the final sigma "ς" becomes "σ" like every other sigma. So "İ"
// gives "i" and "ΟΔΟΣ" and "οδος" both give "οδοσ". Since the characters correspond one to
// one, a piece found in the lower-cased text always starts and ends at characters of the
// original: the search matches and replaces with this one function.
std::string to_lower_simple(std::string_view text);
// Appends `to_lower_simple` of the text.
void append_lower_simple(std::string& out, std::string_view text);
// One character of `to_lower_simple`.
char32_t to_lower_simple_char(char32_t c);
// Membership of the Unicode White_Space property (blank, tab, line breaks, U+00A0, U+2003, ...).
bool is_white_space(char32_t c);

// The text without White_Space characters at both ends.
std::string_view trim(std::string_view text);
// The pieces between runs of White_Space, without empty pieces.
std::vector<std::string_view> split_white_space(std::string_view text);

// Both texts lower-cased in full and compared byte by byte (a prefix first): true when `a`
// sorts before `b`. Texts equal after lower-casing are not ordered.
bool less_lower_cased(std::string_view a, std::string_view b);
// Character by character after lower-casing each character, compared by code point; the text
// that runs out first comes first. No tie-break on the unfolded texts.
std::weak_ordering compare_lower_cased_chars(std::string_view a, std::string_view b);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t c);

}  // namespace korvane
