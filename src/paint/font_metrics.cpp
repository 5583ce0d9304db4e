#include "paint/font_metrics.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "resources/embedded.hpp"

namespace korvane {

namespace {

// The ranges of the UI font (Latin with its extensions, punctuation, euro, arrows, minus,
// technical symbols, geometric shapes, check marks). Kept equal to the UI font's list; a
// UI test compares the widths of both.
constexpr std::array<char32_t, 17> kGlyphRanges = {
    0x0020, 0x024F, 0x2010, 0x205E, 0x20AC, 0x20AC, 0x2190, 0x21FF, 0x2212,
    0x2212, 0x2300, 0x23FF, 0x25A0, 0x25FF, 0x2713, 0x2718, 0,
};

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::span<const char32_t> ui_glyph_ranges() { return {kGlyphRanges.data(), kGlyphRanges.size() - 1}; }

EmbeddedFontMetrics::EmbeddedFontMetrics() {
  auto ttf = resources::dejavu_sans_ttf();
  stbtt_fontinfo info{};
  const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) return;
  // The toolkit scales design units by the pixel-height scale of its base size and keeps
  // the float product as the glyph's advance.
  const float scale = stbtt_ScaleForPixelHeight(&info, kMeasureFontSize);
  // Design units per em times that scale.
  em_size_ = scale / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
  // The toolkit rounds the scaled ascent up to whole pixels and puts the baseline there.
  int unscaled_ascent = 0, unscaled_descent = 0, line_gap = 0;
  stbtt_GetFontVMetrics(&info, &unscaled_ascent, &unscaled_descent, &line_gap);
  ascent_ = std::round(std::floor(static_cast<float>(unscaled_ascent) * scale + (unscaled_ascent > 0 ? 1.0f : -1.0f)));
  char32_t highest = 0;
  for (std::size_t i = 0; kGlyphRanges[i] != 0; i += 2) highest = std::max(highest, kGlyphRanges[i + 1]);
  advances_.assign(static_cast<std::size_t>(highest) + 1, -1.0f);
  for (std::size_t i = 0; kGlyphRanges[i] != 0; i += 2) {
    for (char32_t cp = kGlyphRanges[i]; cp <= kGlyphRanges[i + 1]; ++cp) {
      const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
      if (glyph == 0) continue;
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
      advances_[cp] = scale * static_cast<float>(advance);
    }
  }
  // The replacement glyph: U+FFFD when loaded, else '?', else the space.
  for (char32_t cp : {kReplacement, char32_t{'?'}, char32_t{' '}}) {
    if (cp < advances_.size() && advances_[cp] >= 0.0f) {
      fallback_ = advances_[cp];
      break;
    }
  }
  // A tab is the space's glyph four times as wide.
  if (advances_[' '] >= 0.0f) advances_['\t'] = advances_[' '] * 4.0f;
}

float EmbeddedFontMetrics::advance(char32_t codepoint) const {
  if (codepoint < advances_.size() && advances_[codepoint] >= 0.0f) return advances_[codepoint];
  return fallback_;
}

std::shared_ptr<const FontMetrics> embedded_font_metrics() {
  static const std::shared_ptr<const FontMetrics> metrics = std::make_shared<EmbeddedFontMetrics>();
  return metrics;
}

char32_t next_codepoint(std::string_view text, std::size_t& pos) {
  static constexpr std::uint8_t kLengths[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 3, 3, 4, 0};
  static constexpr std::uint32_t kMasks[5] = {0x00, 0x7f, 0x1f, 0x0f, 0x07};
  static constexpr std::uint32_t kMins[5] = {0x400000, 0, 0x80, 0x800, 0x10000};
  static constexpr int kShiftChar[5] = {0, 18, 12, 6, 0};
  static constexpr int kShiftError[5] = {0, 6, 4, 2, 0};
  if (pos >= text.size()) return 0;
  const auto byte = [&](std::size_t k) -> std::uint32_t {
    return pos + k < text.size() ? static_cast<unsigned char>(text[pos + k]) : 0u;
  };
  const std::uint32_t s0 = byte(0);
  if (s0 < 0x80) {
    ++pos;
    return s0;
  }
  const std::uint32_t s1 = byte(1), s2 = byte(2), s3 = byte(3);
  const int len = kLengths[s0 >> 3];
  int wanted = len + (len == 0 ? 1 : 0);
  std::uint32_t c = (s0 & kMasks[len]) << 18;
  c |= (s1 & 0x3f) << 12;
  c |= (s2 & 0x3f) << 6;
  c |= (s3 & 0x3f);
  c >>= kShiftChar[len];
  std::uint32_t e = static_cast<std::uint32_t>(c < kMins[len]) << 6;
  e |= static_cast<std::uint32_t>((c >> 11) == 0x1b) << 7;  // surrogate half
  e |= static_cast<std::uint32_t>(c > 0xFFFF) << 8;         // beyond 16-bit characters
  e |= (s1 & 0xc0) >> 2;
  e |= (s2 & 0xc0) >> 4;
  e |= s3 >> 6;
  e ^= 0x2a;  // tail bytes must start with binary 10
  e >>= kShiftError[len];
  if (e != 0) {
    const int present = (s0 != 0) + (s1 != 0) + (s2 != 0) + (s3 != 0);
    wanted = std::min(wanted, present);
    c = kReplacement;
  }
  pos += static_cast<std::size_t>(std::max(wanted, 1));
  return c;
}

}  // namespace korvane
