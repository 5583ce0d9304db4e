#include "platform/ui_style.hpp"

#include <imgui.h>

namespace korvane {

void apply_ui_style(ImGuiStyle& style) {
  ImGui::StyleColorsLight(&style);
  // The light colours leave popups a little see-through.
  style.Colors[ImGuiCol_PopupBg].w = 1.0f;
}

}  // namespace korvane
