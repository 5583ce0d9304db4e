#pragma once
// The main window's panels, laid out anew each frame in the main viewport's work area: top
// panels from the top down, bottom panels from the bottom up, then the central panel in what
// is left. Each panel is a toolkit window without decoration, fixed in place, behind every
// floating and modal window.
//
//   FramePanels panels;
//   if (panels.begin_top("menubalk", panels.menu_bar_height(), ImGuiWindowFlags_MenuBar)) {...}
//   panels.end();  // always, like ImGui::End
#include <imgui.h>

namespace korvane {

class FramePanels {
 public:
  FramePanels();

  // Starts a panel along the top, below the top panels before it. Returns whether its body
  // is to be drawn; end() follows either way.
  bool begin_top(const char* id, float height, ImGuiWindowFlags flags = 0);
  // Starts a panel along the bottom, above the bottom panels before it.
  bool begin_bottom(const char* id, float height, ImGuiWindowFlags flags = 0);
  // Starts the central panel in the space the other panels left.
  bool begin_central(const char* id, ImGuiWindowFlags flags = 0);
  void end();

  // The height of a menu-bar panel (the window is all menu bar), and of a panel holding one
  // row of buttons with the panel padding above and below.
  static float menu_bar_height();
  static float button_row_height();
  // The padding inside a bar panel.
  static ImVec2 bar_padding();

 private:
  bool begin(const char* id, ImVec2 min, ImVec2 max, ImGuiWindowFlags flags, ImVec2 padding);

  ImVec2 free_min_;
  ImVec2 free_max_;
};

}  // namespace korvane
