#include "platform/icon_widgets.hpp"

#include <imgui.h>

#include "paint/display_list.hpp"
#include "paint/element_icons.hpp"
#include "paint/symbols.hpp"
#include "platform/paint_replay.hpp"

namespace korvane {

Rgba current_text_colour() {
  const ImU32 c = ImGui::GetColorU32(ImGuiCol_Text);
  return {static_cast<std::uint8_t>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<std::uint8_t>((c >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<std::uint8_t>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<std::uint8_t>((c >> IM_COL32_A_SHIFT) & 0xFF)};
}

void paint_icon(const IconPaint& paint, const ScreenRect& rect, Rgba colour, ImDrawList* target) {
  if (!paint) return;
  // One list for every icon of the frame: the UI runs on one thread, and an icon is replayed
  // at once, so the list only keeps its storage between calls.
  static DisplayList list;
  list.clear();
  Painter painter(list);
  paint(painter, rect, colour);
  replay_display_list(list, target != nullptr ? *target : *ImGui::GetWindowDrawList(), *ImGui::GetFont());
}

void icon_widget(const IconPaint& paint) {
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(kIconWidgetSize, kIconWidgetSize));
  if (!paint || !ImGui::IsItemVisible()) return;
  const ScreenRect cell{{pos.x, pos.y}, {pos.x + kIconWidgetSize, pos.y + kIconWidgetSize}};
  paint_icon(paint, cell.shrunk(1.0f), current_text_colour());
}

void element_icon_widget(ElementType kind) {
  icon_widget([kind](Painter& painter, const ScreenRect& rect, Rgba colour) {
    paint_element_icon(painter, kind, rect, colour);
  });
}

void view_icon_widget() { icon_widget(&paint_view_icon); }

}  // namespace korvane
