/*
 * Draws the shell's short texts with ImGui. The labels pass a begin and an end pointer, so a view
 * into a longer text works and a percent sign prints as it is. The weak, centred and coloured ones
 * all end in text_label.
 */
#include "shell/ui_text.hpp"

#include <algorithm>

namespace korvane {

void text_label(std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); }

void coloured_label(std::string_view text, const ImVec4& colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  text_label(text);
  ImGui::PopStyleColor();
}

void weak_label(std::string_view text) { coloured_label(text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled)); }

void strong_label(std::string_view text) {
  // The font has one weight: strong text is the text colour at full brightness, drawn twice
  // one pixel apart so it reads heavier.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  text_label(text);
  ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + 1.0f, at.y), ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                      text.data() + text.size());
}

ImVec4 error_text_colour() {
  const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  // The channels sum to between 0 and 3, and 1.5 is the middle: 0.1 each gives 0.3 and the light
  // red, 0.9 each gives 2.7 and the deep red.
  const bool dark = background.x + background.y + background.z < 1.5f;
  return dark ? ImVec4(1.0f, 0.42f, 0.42f, 1.0f) : ImVec4(0.75f, 0.1f, 0.1f, 1.0f);
}

void centred_weak_label(std::string_view text) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  const ImVec2 cursor = ImGui::GetCursorPos();
  // A text wider or higher than the room starts at the cursor instead of before it.
  ImGui::SetCursorPos(ImVec2(cursor.x + std::max(0.0f, (avail.x - size.x) * 0.5f),
                             cursor.y + std::max(0.0f, (avail.y - size.y) * 0.5f)));
  weak_label(text);
}

void push_record_id(const RecordId& id) {
  const char* bytes = reinterpret_cast<const char*>(id.bytes.data());
  ImGui::PushID(bytes, bytes + id.bytes.size());
}

}  // namespace korvane
