#pragma once
// PNG decoding into straight RGBA pixels (libpng).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom
};

// Decodes PNG bytes; nullopt when the bytes are not a readable PNG.
std::optional<RgbaImage> decode_png_rgba(std::span<const std::uint8_t> bytes);

}  // namespace korvane
