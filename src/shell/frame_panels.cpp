/*
 * Hands out the main viewport's work area by shrinking one free rectangle: a top or bottom bar
 * takes its strip off the matching edge, and the central panel fills what remains. The order of
 * calls therefore is the layout, and the central panel has to come last because it takes nothing
 * off the rectangle. The rectangle is read from the viewport in the constructor only, so an object
 * holds the layout of one frame.
 */
#include "shell/frame_panels.hpp"

#include <algorithm>

namespace korvane {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

}  // namespace

FramePanels::FramePanels() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  free_min_ = viewport->WorkPos;
  free_max_ = ImVec2(viewport->WorkPos.x + viewport->WorkSize.x, viewport->WorkPos.y + viewport->WorkSize.y);
}

ImVec2 FramePanels::bar_padding() { return ImVec2(8.0f, 4.0f); }

float FramePanels::menu_bar_height() { return ImGui::GetFrameHeight(); }

float FramePanels::button_row_height() { return ImGui::GetFrameHeight() + 2.0f * bar_padding().y; }

bool FramePanels::begin_top(const char* id, float height, ImGuiWindowFlags flags) {
  // Clamped, so that a bar never passes the other edge of the free rectangle: with 20 units left,
  // a bar of 30 gets 20 and the next one gets a height of 0.
  const float bottom = std::min(free_max_.y, free_min_.y + height);
  const ImVec2 min = free_min_;
  const ImVec2 max(free_max_.x, bottom);
  free_min_.y = bottom;
  return begin(id, min, max, flags, bar_padding());
}

bool FramePanels::begin_bottom(const char* id, float height, ImGuiWindowFlags flags) {
  const float top = std::max(free_min_.y, free_max_.y - height);
  const ImVec2 min(free_min_.x, top);
  const ImVec2 max = free_max_;
  free_max_.y = top;
  return begin(id, min, max, flags, bar_padding());
}

bool FramePanels::begin_central(const char* id, ImGuiWindowFlags flags) {
  return begin(id, free_min_, free_max_, flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse,
               ImVec2(4.0f, 4.0f));
}

bool FramePanels::begin(const char* id, ImVec2 min, ImVec2 max, ImGuiWindowFlags flags, ImVec2 padding) {
  ImGui::SetNextWindowPos(min);
  ImGui::SetNextWindowSize(ImVec2(std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y)));
  // A bar is lower than the toolkit's smallest window.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const bool open = ImGui::Begin(id, nullptr, kPanelFlags | flags);
  // Begin has taken over the four style values by now, so popping them here keeps them from the
  // widgets and windows drawn inside the panel.
  ImGui::PopStyleVar(4);
  return open;
}

void FramePanels::end() { ImGui::End(); }

}  // namespace korvane
