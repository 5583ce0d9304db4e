#include "paint/text_layout.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "text/unicode.hpp"

namespace korvane {

namespace {

// White space at which a line may break; the no-break spaces are not such places.
bool is_break_space(char32_t c) {
  if (c == U' ' || c == U'\t') return true;
  if (c < 0x80 || c == 0xA0 || c == 0x2007 || c == 0x202F) return false;
  return is_white_space(c);
}

std::uint32_t float_bits(float v) { return std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v); }

}  // namespace

std::size_t TextLayout::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string_view>{}(k.text);
  const std::uint64_t extra = (static_cast<std::uint64_t>(k.size_bits) << 32) ^ k.wrap_bits ^
                              (static_cast<std::uint64_t>(k.align) << 29);
  return h ^ (std::hash<std::uint64_t>{}(extra) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

TextLayout::TextLayout(std::shared_ptr<const FontMetrics> metrics, std::size_t capacity)
    : metrics_(std::move(metrics)), capacity_(std::max<std::size_t>(capacity, 1)) {}

TextLayout& TextLayout::shared() {
  static TextLayout layout(embedded_font_metrics());
  return layout;
}

void TextLayout::clear_cache() {
  current_.clear();
  previous_.clear();
}

float TextLayout::line_width(std::string_view text, float size) const {
  const float scale = size / metrics_->base_size();
  float width = 0.0f;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_codepoint(text, pos);
    if (c == U'\n' || c == U'\r') continue;
    width += metrics_->advance(c) * scale;
  }
  return width;
}

std::size_t TextLayout::fitting_prefix(std::string_view text, float size, float width) const {
  const float scale = size / metrics_->base_size();
  float sum = 0.0f;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const char32_t c = next_codepoint(text, next);
    if (c != U'\n' && c != U'\r') {
      sum += metrics_->advance(c) * scale;
      if (!(sum <= width)) return pos;
    }
    pos = next;
  }
  return pos;
}

std::string_view TextLayout::cut_to_width(std::string_view text, float size, float width, std::string& cut) const {
  if (fitting_prefix(text, size, width) == text.size()) return text;
  constexpr std::string_view kMark = "\u2026";
  const float room = width - line_width(kMark, size);
  if (!(room >= 0.0f)) return {};
  std::size_t end = fitting_prefix(text, size, room);
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  cut.assign(text.substr(0, end));
  cut += kMark;
  return cut;
}

std::shared_ptr<const TextBlock> TextLayout::lay_out(std::string_view text, float size, float wrap_width,
                                                     TextAlign align) {
  if (std::isnan(wrap_width)) wrap_width = kNoWrap;
  const Key probe{text, float_bits(size), float_bits(wrap_width), align};
  if (auto it = current_.find(probe); it != current_.end()) return it->second;
  std::shared_ptr<const TextBlock> block;
  if (auto it = previous_.find(probe); it != previous_.end()) {
    block = it->second;
  } else {
    block = build(text, size, wrap_width, align);
  }
  if (current_.size() >= capacity_) {
    previous_ = std::move(current_);
    current_.clear();
  }
  current_.emplace(Key{block->text, probe.size_bits, probe.wrap_bits, align}, block);
  return block;
}

namespace {

// What a line may fill of its wrap width and still have room to spare: no rounding of the
// widths at another size turns it into a break.
constexpr float kRoomToSpare = 1.0f - 1.0f / 1024.0f;

}  // namespace

TextMeasure TextLayout::measure(std::string_view text, float size, float wrap_width, TextAlign align) {
  if (std::isnan(wrap_width)) wrap_width = kNoWrap;
  if (text.empty() || !(size > 0.0f) || !std::isfinite(size)) return {};
  // One line when it holds no line feed and its whole width fits: the breaking below compares
  // the sums from the line's start, none of which is more than the whole. Its width is that up
  // to its last character that is no white space, summed in the same order.
  const float scale = size / metrics_->base_size();
  float width = 0.0f;
  float content = 0.0f;
  bool one_line = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_codepoint(text, pos);
    if (c == U'\n') {
      one_line = false;
      break;
    }
    if (c == U'\r') continue;
    width += metrics_->advance(c) * scale;
    if (!is_break_space(c)) content = width;
  }
  if (one_line && width <= wrap_width) {
    return {true, Vec2{content, size}, !std::isfinite(wrap_width) || width <= wrap_width * kRoomToSpare};
  }
  const std::shared_ptr<const TextBlock> block = lay_out(text, size, wrap_width, align);
  TextMeasure m{!block->empty(), block->extent, true};
  if (!std::isfinite(wrap_width)) return m;
  const std::string_view s = block->text;
  for (const TextLine& line : block->lines) {
    // A line that ends where the text does not break (a wrap, or white space before a line
    // feed), or that fills its width, may break otherwise at another size.
    if ((line.end < s.size() && s[line.end] != '\n') || !(line.width <= wrap_width * kRoomToSpare)) {
      m.lines_scale = false;
      break;
    }
  }
  return m;
}

std::shared_ptr<const TextBlock> TextLayout::build(std::string_view text, float size, float wrap_width,
                                                   TextAlign align) const {
  auto block = std::make_shared<TextBlock>();
  block->text.assign(text);
  block->size = size;
  block->wrap_width = wrap_width;
  block->align = align;
  if (!(size > 0.0f) || !std::isfinite(size)) return block;

  const std::string_view s = block->text;
  const float scale = size / metrics_->base_size();
  const bool wraps = std::isfinite(wrap_width);
  const auto advance = [&](char32_t c) { return metrics_->advance(c) * scale; };
  // Widths are always summed from the start of a line, in character order, so that a
  // line's width is the very float the screen computes for it.
  const auto width_of = [&](std::size_t begin, std::size_t end) {
    float w = 0.0f;
    std::size_t p = begin;
    while (p < end) {
      const char32_t c = next_codepoint(s, p);
      if (c != U'\r') w += advance(c);
    }
    return w;
  };

  std::vector<TextLine>& lines = block->lines;
  float y = 0.0f;
  const auto emit = [&](std::size_t begin, std::size_t end, float width) {
    lines.push_back(TextLine{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), Vec2{0.0f, y}, width});
    y += size;
  };

  std::size_t pos = 0;
  for (;;) {
    std::size_t line_begin = pos;
    float width = 0.0f;
    std::size_t content_end = pos;  // end of the line's last character that is not white space
    float content_width = 0.0f;
    std::size_t word_begin = pos;  // where the line may break: the word after a space run
    std::size_t break_end = pos;   // ... ending the line before that run
    float break_width = 0.0f;
    bool has_break = false;
    bool in_space = false;
    bool line_feed = false;
    while (pos < s.size()) {
      const std::size_t at = pos;
      const char32_t c = next_codepoint(s, pos);
      if (c == U'\n') {
        line_feed = true;
        break;
      }
      if (c == U'\r') continue;
      const float a = advance(c);
      if (is_break_space(c)) {
        in_space = true;
        width += a;
        continue;
      }
      if (in_space) {
        in_space = false;
        if (content_end > line_begin) {
          has_break = true;
          word_begin = at;
          break_end = content_end;
          break_width = content_width;
        }
      }
      if (wraps) {
        while (width + a > wrap_width && at > line_begin) {
          if (has_break) {
            emit(line_begin, break_end, break_width);
            line_begin = word_begin;
            has_break = false;
            width = width_of(line_begin, at);
            content_end = at;
            content_width = width;
          } else {
            emit(line_begin, at, width);
            line_begin = at;
            width = 0.0f;
            content_end = at;
            content_width = 0.0f;
          }
        }
      }
      width += a;
      content_end = pos;
      content_width = width;
    }
    if (line_feed || line_begin < s.size()) {
      emit(line_begin, content_end, content_width);
    }
    if (!line_feed) break;
  }

  float widest = 0.0f;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);
  for (TextLine& line : lines) {
    if (align == TextAlign::Centre) line.offset.x = (widest - line.width) * 0.5f;
    if (align == TextAlign::Right) line.offset.x = widest - line.width;
  }
  block->extent = Vec2{widest, y};
  return block;
}

}  // namespace korvane
