#pragma once
// Line breaking and measuring of label texts. A text is broken into lines once, here, from
// one measuring font scaled linearly; every consumer (the screen replay, the SVG writer)
// then draws each line as it is, without wrapping of its own.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paint/font_metrics.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// Wrap width of a text that only breaks at its own line feeds.
inline constexpr float kNoWrap = std::numeric_limits<float>::infinity();

// Horizontal placement of each line within the block.
enum class TextAlign : std::uint8_t { Left, Centre, Right };

// One line of a laid-out block: bytes [begin, end) of the block's text, the line's top-left
// corner relative to the block's and its width.
struct TextLine {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  Vec2 offset;
  float width = 0.0f;
};

// A laid-out text: its lines at one size. The block is `size` high per line and as wide as
// its widest line; lines hold no line feeds and no spaces at a wrap point.
struct TextBlock {
  std::string text;
  float size = 0.0f;
  float wrap_width = kNoWrap;
  TextAlign align = TextAlign::Left;
  std::vector<TextLine> lines;
  Vec2 extent;  // width and height of the whole block

  std::string_view line_text(std::size_t i) const {
    return std::string_view(text).substr(lines[i].begin, lines[i].end - lines[i].begin);
  }
  bool empty() const { return lines.empty(); }
};

// What TextLayout::measure tells of a text's block.
struct TextMeasure {
  bool lines = false;  // the block has lines (not so for an empty text or a size that is no size)
  Vec2 extent;         // the block's extent
  // Whether the block breaks only at the text's own line feeds, each line with room to spare
  // in the wrap width (or the text is not wrapped): laid out at another size with the wrap
  // width scaled alike, it has the same lines, its extent scaled alike.
  bool lines_scale = true;
};

// Lays out texts and remembers the result per (text, size, wrap width, alignment), so a
// view's labels are broken once and then reused frame after frame; the memory keeps the
// texts used most recently (two generations of at most `capacity` entries each).
//
// Breaking rules: a line feed always ends a line ('\r' is ignored); a line breaks at the
// last run of white space that lets it fit within the wrap width, the white space itself
// belonging to no line; a word longer than the width is broken between characters, with
// at least one character per line. A text ending in a line feed has no empty last line.
class TextLayout {
 public:
  explicit TextLayout(std::shared_ptr<const FontMetrics> metrics, std::size_t capacity = 8192);
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The layout of the program: the embedded DejaVu Sans.
  static TextLayout& shared();

  // The block of `text` at `size`, broken at `wrap_width` (kNoWrap: only at line feeds).
  // A size that is not a positive number gives an empty block; a wrap width that is not a
  // number does not wrap.
  std::shared_ptr<const TextBlock> lay_out(std::string_view text, float size, float wrap_width = kNoWrap,
                                           TextAlign align = TextAlign::Left);

  // The extent of lay_out's block and more about its lines, for measuring many texts: a text
  // that lays out as one line is measured without making (or keeping) its block.
  TextMeasure measure(std::string_view text, float size, float wrap_width = kNoWrap,
                      TextAlign align = TextAlign::Left);

  // Width of `text` as one line at `size`, summed character by character as the screen
  // does (line feeds count as nothing here).
  float line_width(std::string_view text, float size) const;
  // The bytes of the longest start of `text` (whole characters) that, measured as line_width
  // measures it, is at most `width` wide at `size`.
  std::size_t fitting_prefix(std::string_view text, float size, float width) const;
  // `text` when it is at most `width` wide at `size`; otherwise as much of its start as fits
  // together with "…" (the blanks before the cut left out), made in `cut`, or nothing when not
  // even "…" fits. A text that fits is given back as it is, without a copy.
  std::string_view cut_to_width(std::string_view text, float size, float width, std::string& cut) const;

  const FontMetrics& metrics() const { return *metrics_; }
  // The same metrics, for another layout that measures as this one does (on another thread).
  const std::shared_ptr<const FontMetrics>& shared_metrics() const { return metrics_; }
  std::size_t cached() const { return current_.size() + previous_.size(); }
  void clear_cache();

 private:
  // The key's text views the cached block's own copy, which the entry keeps alive.
  struct Key {
    std::string_view text;
    std::uint32_t size_bits;
    std::uint32_t wrap_bits;
    TextAlign align;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  using Cache = std::unordered_map<Key, std::shared_ptr<const TextBlock>, KeyHash>;

  std::shared_ptr<const TextBlock> build(std::string_view text, float size, float wrap_width, TextAlign align) const;

  std::shared_ptr<const FontMetrics> metrics_;
  std::size_t capacity_;
  Cache current_;
  Cache previous_;
};

}  // namespace korvane
