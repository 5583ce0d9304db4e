/*
 * Gives the fonts and the icon as views of bytes linked into the program, so nothing is copied and
 * a span stays valid for the whole run.
 */
#include "resources/embedded.hpp"

extern "C" {
// C linkage keeps these names unmangled for the linker. An end symbol lies one past its resource's
// last byte, so end minus begin is the span's length.
extern const std::uint8_t korvane_res_font_begin[];
extern const std::uint8_t korvane_res_font_end[];
extern const std::uint8_t korvane_res_font_bold_begin[];
extern const std::uint8_t korvane_res_font_bold_end[];
extern const std::uint8_t korvane_res_font_italic_begin[];
extern const std::uint8_t korvane_res_font_italic_end[];
extern const std::uint8_t korvane_res_icon_begin[];
extern const std::uint8_t korvane_res_icon_end[];
}

namespace korvane::resources {

std::span<const std::uint8_t> dejavu_sans_ttf() {
  return {korvane_res_font_begin, korvane_res_font_end};
}

std::span<const std::uint8_t> dejavu_sans_bold_ttf() {
  return {korvane_res_font_bold_begin, korvane_res_font_bold_end};
}

std::span<const std::uint8_t> dejavu_sans_oblique_ttf() {
  return {korvane_res_font_italic_begin, korvane_res_font_italic_end};
}

std::span<const std::uint8_t> window_icon_png() {
  return {korvane_res_icon_begin, korvane_res_icon_end};
}

}  // namespace korvane::resources
