#pragma once
// UTF-8 checks shared by the JSON layer and the settings notation.
#include <cstddef>
#include <string_view>

namespace korvane {

// Offset of the first byte at which `text` stops being valid UTF-8, or std::string_view::npos.
// Overlong forms, surrogates (U+D800 to U+DFFF) and values above U+10FFFF are invalid.
std::size_t invalid_utf8_offset(std::string_view text);

inline bool is_valid_utf8(std::string_view text) {
  return invalid_utf8_offset(text) == std::string_view::npos;
}

// True when the invalid sequence at `offset` encodes a surrogate code point (ED A0..BF ..),
// which is what a lone \uD800-\uDFFF escape decodes to.
bool is_encoded_surrogate(std::string_view text, std::size_t offset);

}  // namespace korvane
