#include "platform/layout_settling.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace korvane {

bool layout_settling() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const ImGuiWindow* window : g.Windows) {
    if (!window->Active) continue;
    if (window->Appearing || window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
        window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0) {
      return true;
    }
  }
  return false;
}

}  // namespace korvane
