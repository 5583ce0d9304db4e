/*
 * Measures buttons, works out which rows of a scrolled grid are in sight and paints row stripes,
 * with positions local to the window. Scroll, height and position come from the current ImGui
 * window, so these helpers must be called while that window is being drawn.
 */
#include "panels/notation_widgets.hpp"

#include <algorithm>
#include <cmath>

namespace korvane {

float button_width(std::string_view label) {
  // The final true leaves out the part after "##", which a button does not show either.
  return ImGui::CalcTextSize(label.data(), label.data() + label.size(), true).x +
         2.0f * ImGui::GetStyle().FramePadding.x;
}

VisibleRows visible_rows(std::size_t row_count, float top, float row_height) {
  if (row_count == 0 || row_height <= 0.0f) return {};
  const float scroll = ImGui::GetScrollY();
  const float height = ImGui::GetWindowHeight();
  const float from = scroll - top;
  const float to = scroll + height - top;
  const auto clamp_row = [&](float rows) {
    // Also catches NaN, and keeps a negative float from being cast to an unsigned type, which is
    // undefined.
    if (!(rows > 0.0f)) return std::size_t{0};
    return std::min(row_count, static_cast<std::size_t>(rows));
  };
  VisibleRows rows;
  rows.first = clamp_row(std::floor(from / row_height));
  // One row is added as a margin. With top 30, rows of 20, scroll 100 and height 200, the visible
  // span is 70 to 270: first is floor(3.5) = 3 and end is ceil(13.5) + 1 = 15, so rows 3 to 14 are
  // drawn.
  rows.end = std::max(rows.first, clamp_row(std::ceil(to / row_height) + 1.0f));
  return rows;
}

void paint_row_stripe(std::size_t row, float left, float right, float top, float height) {
  if (row % 2 == 0) return;
  const ImVec2 window = ImGui::GetWindowPos();
  const ImVec2 scroll(ImGui::GetScrollX(), ImGui::GetScrollY());
  // From window-local to screen: add the window's position and take off the scroll.
  const ImVec2 min(window.x - scroll.x + left, window.y - scroll.y + top);
  const ImVec2 max(window.x - scroll.x + right, min.y + height);
  ImGui::GetWindowDrawList()->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_TableRowBgAlt));
}

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

}  // namespace korvane
