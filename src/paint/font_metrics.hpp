#pragma once
// The measuring font of the text layout: advance widths of single characters at one base
// size; every other size is the same widths scaled linearly (as the UI toolkit scales its
// font, without kerning), so widths computed here equal the widths the screen shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

// Base size of the measuring font in pixels; equal to the UI font's base size, so that a
// width summed here is computed in the same float steps as the toolkit's own.
inline constexpr float kMeasureFontSize = 15.0f;

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // The size at which advance() is given.
  virtual float base_size() const = 0;
  // Horizontal advance of one character at base_size(); a character the font cannot show
  // advances as its replacement glyph does.
  virtual float advance(char32_t codepoint) const = 0;
  // Distance from the top of a line to its baseline at base_size(), as the toolkit places
  // the glyphs of a line (other sizes scale it linearly).
  virtual float ascent() const = 0;
  // The em size of the face at base_size(): the toolkit's sizes are pixel heights (ascent to
  // descent), so a text of size s has glyphs of an em of s * em_size() / base_size(), which is
  // the font size that SVG, CSS and PDF readers need to draw it as wide as it was measured.
  virtual float em_size() const { return base_size(); }
};

// The embedded DejaVu Sans, measured with stb_truetype over the glyph ranges the UI font
// loads. Characters outside those ranges or missing from the face advance as '?', and a
// tab as four spaces, exactly as drawn on screen.
class EmbeddedFontMetrics final : public FontMetrics {
 public:
  EmbeddedFontMetrics();
  float base_size() const override { return kMeasureFontSize; }
  float advance(char32_t codepoint) const override;
  float ascent() const override { return ascent_; }
  float em_size() const override { return em_size_; }

 private:
  std::vector<float> advances_;  // by codepoint; negative: not loaded
  float fallback_ = 0.0f;
  float ascent_ = 0.0f;
  float em_size_ = kMeasureFontSize;
};

// A deterministic measurer for tests: every character advances `em` times the size, a tab
// four times that; the baseline lies at 0.75 of the size; base size 1.
class FakeFontMetrics final : public FontMetrics {
 public:
  explicit FakeFontMetrics(float em = 0.5f) : em_(em) {}
  float base_size() const override { return 1.0f; }
  float advance(char32_t codepoint) const override { return codepoint == U'\t' ? 4.0f * em_ : em_; }
  float ascent() const override { return 0.75f; }

 private:
  float em_;
};

// The shared instance of the embedded face's metrics.
std::shared_ptr<const FontMetrics> embedded_font_metrics();

// Glyph ranges (first and last code point of each, in pairs) that the UI font loads; the measurer
// uses the same set, so a character the screen cannot show measures as the replacement.
std::span<const char32_t> ui_glyph_ranges();

// Decodes the character at `pos` and moves `pos` past it, the way the UI toolkit's text
// renderer reads UTF-8: a malformed sequence gives U+FFFD and consumes the bytes its lead
// byte announces (as far as present and not NUL); code points beyond U+FFFF also give
// U+FFFD, since the toolkit's characters are 16 bits wide.
char32_t next_codepoint(std::string_view text, std::size_t& pos);

}  // namespace korvane
