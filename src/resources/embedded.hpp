#pragma once
// Files built into the program: the UI font in three styles and the window icon.
#include <cstdint>
#include <span>

namespace korvane::resources {

// DejaVu Sans, the one face of the user interface and of every drawing.
std::span<const std::uint8_t> dejavu_sans_ttf();
// Its bold and oblique styles, for strong and italic texts of the user interface only.
std::span<const std::uint8_t> dejavu_sans_bold_ttf();
std::span<const std::uint8_t> dejavu_sans_oblique_ttf();
// The window icon, windows/icoon.png (PNG bytes).
std::span<const std::uint8_t> window_icon_png();

}  // namespace korvane::resources
