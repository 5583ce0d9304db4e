/*
 * Draws text through the window's draw list, over an item that takes the clicks, and measures it
 * from the same pointer range.
 */
#include "platform/text_items.hpp"

namespace korvane {

bool text_selectable(std::string_view text, bool selected, ImGuiSelectableFlags flags, ImVec2 size) {
  // Taken first, because submitting the selectable moves the cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::Selectable("##tekst", selected, flags, size);
  const ImGuiCol colour = (flags & ImGuiSelectableFlags_Disabled) != 0 ? ImGuiCol_TextDisabled : ImGuiCol_Text;
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(colour), text.data(), text.data() + text.size());
  return clicked;
}

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

}  // namespace korvane
