/*
 * Decodes a PNG held in memory in two libpng steps: the header gives the dimensions, then the
 * pixels go into a buffer sized from them.
 */
#include "platform/png_image.hpp"

#include <png.h>

#include <cstring>

namespace korvane {

std::optional<RgbaImage> decode_png_rgba(std::span<const std::uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return std::nullopt;
  }
  // Must be set before PNG_IMAGE_SIZE, which takes the 4 bytes per pixel from it.
  image.format = PNG_FORMAT_RGBA;
  // Refuse absurd sizes before allocating.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace korvane
