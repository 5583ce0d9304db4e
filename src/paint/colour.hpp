#pragma once
// Colours of the display list: straight (not premultiplied) RGBA, 8 bits per channel.
#include <cmath>
#include <cstdint>

namespace korvane {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr bool transparent() const { return a == 0; }
  // Fully transparent black (all four channels 0): the "no colour" of the icon painters.
  constexpr bool is_zero() const { return r == 0 && g == 0 && b == 0 && a == 0; }

  // The colour with its alpha multiplied by the factor (clamped to 0..1), rounded.
  Rgba with_opacity(float factor) const {
    if (factor >= 1.0f) return *this;
    if (!(factor > 0.0f)) return {r, g, b, 0};
    return {r, g, b, static_cast<std::uint8_t>(std::lround(static_cast<float>(a) * factor))};
  }

  friend constexpr bool operator==(Rgba, Rgba) = default;
};

inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kTransparent{0, 0, 0, 0};

}  // namespace korvane
