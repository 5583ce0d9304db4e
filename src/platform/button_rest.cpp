#include "platform/button_rest.hpp"

#include <imgui_internal.h>

namespace korvane {

ButtonRest::ButtonRest(ImGuiID key)
    : storage_(ImGui::GetStateStorage()),
      frame_key_(key),
      spot_key_(ImHashStr("plek", 0, key)),
      frame_(ImGui::GetFrameCount()),
      after_click_(storage_->GetInt(frame_key_, -2) >= frame_ - 1) {}

bool ButtonRest::resting(ImVec2 size) {
  if (!after_click_) return false;
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  const float spot = storage_->GetFloat(spot_key_, 0.0f);
  if (spot < min.x || spot > max.x) return false;
  // As the toolkit will take the button's hover: its window holds the pointer, and the pointer
  // lies in the part of the button in sight.
  if (!ImGui::IsWindowHovered() || !ImGui::IsMouseHoveringRect(min, max)) return false;
  storage_->SetInt(frame_key_, frame_);
  return true;
}

void ButtonRest::clicked() {
  storage_->SetInt(frame_key_, frame_);
  storage_->SetFloat(spot_key_, ImGui::GetIO().MousePos.x);
}

}  // namespace korvane
