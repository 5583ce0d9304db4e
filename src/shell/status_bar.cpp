#include "shell/status_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "canvas/tool_hint.hpp"
#include "shell/frame_panels.hpp"
#include "shell/item_log.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

namespace {

// The text's height wrapped at `width`.
float wrapped_height(std::string_view text, float width) {
  text = label_text(text);
  return ImGui::CalcTextSize(text.data(), text.data() + text.size(), false, std::max(width, 1.0f)).y;
}

float max_text_height() {
  const float line = ImGui::GetTextLineHeight();
  return line * static_cast<float>(kStatusBarMaxLines);
}

}  // namespace

StatusLine status_line(const CanvasState& canvas, bool raci_view_shown) {
  if (canvas.status) return {*canvas.status, true};
  if (raci_view_shown) return {std::string(kRaciHint), false};
  return {tool_hint(canvas), false};
}

float status_bar_height(const StatusLine& line) {
  const float width = ImGui::GetMainViewport()->WorkSize.x - 2.0f * FramePanels::bar_padding().x;
  const float text = std::clamp(wrapped_height(line.text, width), ImGui::GetTextLineHeight(), max_text_height());
  return text + 2.0f * FramePanels::bar_padding().y;
}

void status_bar(const StatusLine& line) {
  ImGui::PushTextWrapPos(0.0f);
  if (line.error) {
    coloured_label(line.text, error_text_colour());
  } else {
    text_label(line.text);
  }
  ImGui::PopTextWrapPos();
  log_last_item(line.text);
  // Taller than the bar may grow: the whole text while hovered.
  if (ImGui::IsItemHovered() && ImGui::GetItemRectSize().y > max_text_height() + 0.5f) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
    text_label(line.text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

}  // namespace korvane
