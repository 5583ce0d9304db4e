#include "persist/utf8_check.hpp"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace korvane {

namespace {

// Where a text stops being valid UTF-8, byte by byte.
std::size_t scan_for_invalid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // ASCII runs eight bytes at a time.
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= size) break;
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > size) return i;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t invalid_utf8_offset(std::string_view text) {
  // Most texts are valid: simdjson says so at memory speed; only a text it refuses is scanned
  // for the place where it goes wrong.
  if (simdjson::validate_utf8(text.data(), text.size())) return std::string_view::npos;
  return scan_for_invalid_utf8(text);
}

bool is_encoded_surrogate(std::string_view text, std::size_t offset) {
  if (offset + 3 > text.size()) return false;
  const auto b0 = static_cast<unsigned char>(text[offset]);
  const auto b1 = static_cast<unsigned char>(text[offset + 1]);
  const auto b2 = static_cast<unsigned char>(text[offset + 2]);
  return b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80;
}

}  // namespace korvane
