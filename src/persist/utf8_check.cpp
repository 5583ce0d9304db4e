#include "persist/utf8_check.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "persist/parallel_tasks.hpp"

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
  // for the place where it goes wrong. A large text is checked in parts side by side, cut after
  // a LF: that byte is no part of any longer sequence, so the text is valid exactly when every
  // part is, and the first invalid part holds the first invalid byte.
  constexpr std::size_t kPart = 16u << 20;
  if (text.size() < 2 * kPart || task_threads() == 1) {
    if (simdjson::validate_utf8(text.data(), text.size())) return std::string_view::npos;
    return scan_for_invalid_utf8(text);
  }
  std::vector<std::size_t> starts{0};
  for (std::size_t at = kPart; at < text.size(); at += kPart) {
    const std::size_t lf = text.find('\n', std::max(at, starts.back()));
    if (lf == std::string_view::npos) break;
    starts.push_back(lf + 1);
  }
  starts.push_back(text.size());
  std::vector<std::size_t> bad(starts.size() - 1, std::string_view::npos);
  run_tasks(bad.size(), [&](std::size_t i) {
    const std::string_view part = text.substr(starts[i], starts[i + 1] - starts[i]);
    if (simdjson::validate_utf8(part.data(), part.size())) return;
    const std::size_t offset = scan_for_invalid_utf8(part);
    if (offset != std::string_view::npos) bad[i] = starts[i] + offset;
  });
  for (const std::size_t offset : bad) {
    if (offset != std::string_view::npos) return offset;
  }
  return std::string_view::npos;
}

bool is_encoded_surrogate(std::string_view text, std::size_t offset) {
  if (offset + 3 > text.size()) return false;
  const auto b0 = static_cast<unsigned char>(text[offset]);
  const auto b1 = static_cast<unsigned char>(text[offset + 1]);
  const auto b2 = static_cast<unsigned char>(text[offset + 2]);
  return b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80;
}

}  // namespace korvane
