#include "shell/status_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "canvas/tool_hint.hpp"
#include "shell/frame_panels.hpp"
#include "shell/item_log.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

float text_width(std::string_view text) {
  return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The end of the line that starts at `begin` as the toolkit wraps it at `width`: before the
// paragraph's line feed at the latest, and at least one character on.
std::size_t wrapped_line_end(std::string_view text, std::size_t begin, float width) {
  std::size_t paragraph = text.find('\n', begin);
  if (paragraph == std::string_view::npos) paragraph = text.size();
  const ImFont* font = ImGui::GetFont();
  const float scale = ImGui::GetFontSize() / font->FontSize;
  const char* start = text.data() + begin;
  const char* end = font->CalcWordWrapPositionA(scale, start, text.data() + paragraph, width);
  std::size_t at = begin + static_cast<std::size_t>(end - start);
  if (at == begin && at < paragraph) {  // not even one character fits: take one whole
    ++at;
    while (at < paragraph && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

// Where the line after the one that ended at `end` starts: past the blanks the wrap left and
// past a line feed that ended the paragraph.
std::size_t next_line_start(std::string_view text, std::size_t end) {
  while (end < text.size() && is_blank(text[end])) ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  return end;
}

// As much of `line` as fits in `width` together with "…", cut at a character and without the
// blanks before the cut.
std::string with_ellipsis(std::string_view line, float width) {
  const float room = std::max(width - text_width(kEllipsis), 0.0f);
  const char* stop = line.data();
  ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), room, 0.0f, line.data(), line.data() + line.size(), &stop);
  std::size_t end = static_cast<std::size_t>(stop - line.data());
  while (end > 0 && is_blank(line[end - 1])) --end;
  return std::string(line.substr(0, end)) + std::string(kEllipsis);
}

}  // namespace

StatusLine status_line(const CanvasState& canvas, bool raci_view_shown) {
  if (canvas.status) return {*canvas.status, true};
  if (raci_view_shown) return {std::string(kRaciHint), false};
  return {tool_hint(canvas), false};
}

FittedStatus fit_status_text(std::string_view whole, float width) {
  const LabelText capped = label_text(whole);
  const std::string_view text = capped.view();
  width = std::max(width, 1.0f);
  FittedStatus fitted;
  std::size_t begin = 0;
  for (int line = 0; line < kStatusBarLines && begin < text.size(); ++line) {
    const std::size_t end = wrapped_line_end(text, begin, width);
    const std::size_t next = next_line_start(text, end);
    if (line > 0) fitted.text += '\n';
    if (line + 1 == kStatusBarLines && next < text.size()) {
      // The last line the bar has room for, with more to come: as much of the rest of its
      // paragraph as fits before "…".
      std::size_t paragraph = text.find('\n', begin);
      if (paragraph == std::string_view::npos) paragraph = text.size();
      fitted.text += with_ellipsis(text.substr(begin, paragraph - begin), width);
      fitted.cut = true;
      return fitted;
    }
    fitted.text += text.substr(begin, end - begin);
    begin = next;
  }
  return fitted;
}

float status_bar_height() {
  return static_cast<float>(kStatusBarLines) * ImGui::GetTextLineHeight() + 2.0f * FramePanels::bar_padding().y;
}

void status_bar(const StatusLine& line) {
  const FittedStatus fitted = fit_status_text(line.text, ImGui::GetContentRegionAvail().x);
  if (line.error) {
    coloured_label(fitted.text, error_text_colour());
  } else {
    text_label(fitted.text);
  }
  log_last_item(line.text);
  if (fitted.cut && ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
    text_label(line.text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

}  // namespace korvane
