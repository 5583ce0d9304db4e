/*
 * Turns the toolkit's state of the item just submitted into a RowResponse, and paints list rows,
 * drag labels, drag icons and tooltips. item_response must run right after the widget and
 * item_drag_source after that, because both ask about the toolkit's last item and the second adds
 * to the response of the first. The two share one flag per item, the held-back double click, kept
 * in the window's state storage so that it lasts from the second press to its release. Texts are
 * painted through label_text, which limits what a very long name can cost.
 */
#include "panels/widget_items.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

#include "panels/item_log.hpp"
#include "panels/widget_text.hpp"
#include "platform/fonts.hpp"

namespace korvane {

namespace {

// The state key of an item's held-back double click, in the item's window.
ImGuiID double_click_key(ImGuiID item) { return ImHashStr("dubbelklik", 0, item); }

void forget_double_click(ImGuiID item) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = double_click_key(item);
  // Reading an absent key adds no entry, so testing first keeps the storage from growing by one
  // entry for every row drawn.
  if (storage->GetBool(key)) storage->SetBool(key, false);
}

}  // namespace

// The flag is set at the second press, survives while the item stays active and is used up by the
// release. With the second press in frame 14 and its release in frame 16, it is set in 14, kept in
// 15 and reported and cleared in 16.
RowResponse item_response(bool pressed) {
  RowResponse response;
  response.hovered = ImGui::IsItemHovered();
  const ImGuiID id = ImGui::GetItemID();
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = double_click_key(id);
  // The second press of a double click makes the item active again.
  if (ImGui::IsItemActivated() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) storage->SetBool(key, true);
  if (pressed) {
    response.clicked = true;
    response.double_clicked = storage->GetBool(key);
    if (response.double_clicked) storage->SetBool(key, false);
  } else if (!ImGui::IsItemActive()) {
    // Released elsewhere, or the press went to another item.
    forget_double_click(id);
  }
  return response;
}

void item_drag_source(RowResponse& response, const char* type, const PayloadBytes& payload) {
  if (!ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoPreviewTooltip)) return;
  const ImGuiPayload* current = ImGui::GetDragDropPayload();
  // No payload, or one with frame count -1, means that nothing has been set for this drag yet, so
  // this is its first frame.
  const bool started = current == nullptr || current->DataFrameCount == -1;
  if (started) {
    const std::vector<std::uint8_t> bytes = payload ? payload() : std::vector<std::uint8_t>{};
    // The toolkit asserts that a size of zero comes with a null pointer. Such a drag still has its
    // type, but dragged_payload returns an empty span for it, as when nothing is dragged.
    ImGui::SetDragDropPayload(type, bytes.empty() ? nullptr : bytes.data(), bytes.size(), ImGuiCond_Always);
  } else {
    // The bytes were copied when the drag began; this keeps the payload alive.
    ImGui::SetDragDropPayload(type, nullptr, 0, ImGuiCond_Once);
  }
  ImGui::EndDragDropSource();
  response.dragged = true;
  response.drag_started = started;
  // One clearing lasts until the release, because item_response sets the flag only in the frame in
  // which the item becomes active.
  forget_double_click(ImGui::GetItemID());
}

// The span points into the toolkit's own payload buffer: copy whatever has to outlive the drag.
std::span<const std::uint8_t> dragged_payload(const char* type) {
  const ImGuiPayload* payload = ImGui::GetDragDropPayload();
  if (payload == nullptr || payload->DataFrameCount == -1 || !payload->IsDataType(type)) return {};
  return {static_cast<const std::uint8_t*>(payload->Data), static_cast<std::size_t>(payload->DataSize)};
}

void paint_drag_label(std::string_view whole) {
  if (!ImGui::IsMousePosValid()) return;
  constexpr float kSize = 13.0f;
  constexpr float kMargin = 4.0f;
  ImDrawList* layer = ImGui::GetForegroundDrawList();
  ImFont* font = ui_face(UiFace::Regular);
  const ImVec2 mouse = ImGui::GetMousePos();
  const ImVec2 at(mouse.x + 12.0f, mouse.y + 8.0f);
  // `text` may point into `capped`, which therefore has to live until the last draw call.
  const LabelText capped = label_text(whole);
  const std::string_view text = capped.view();
  const ImVec2 size = font->CalcTextSizeA(kSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  const ImVec2 box_min(at.x - kMargin, at.y - kMargin);
  const ImVec2 box_max(at.x + size.x + kMargin, at.y + size.y + kMargin);
  layer->AddRectFilled(box_min, box_max, ImGui::GetColorU32(ImGuiCol_PopupBg), kMargin);
  layer->AddRect(box_min, box_max, ImGui::GetColorU32(ImGuiCol_Border), kMargin);
  layer->AddText(font, kSize, at, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
}

void paint_drag_icon(const IconPaint& icon) {
  if (!ImGui::IsMousePosValid()) return;
  const ImVec2 mouse = ImGui::GetMousePos();
  const Vec2 at{mouse.x + 8.0f, mouse.y + 8.0f};
  paint_icon(icon, ScreenRect{at, at + Vec2{28.0f, 28.0f}}, current_text_colour(), ImGui::GetForegroundDrawList());
}

// The selectable has a hidden label and takes the row's full width; icons and text are then
// painted over it through the draw list, so they neither move the cursor nor become the last item.
// A caller can thus pass the response straight on to item_drag_source.
RowResponse list_row(std::span<const RowIcon> icons, std::string_view text, bool selected, RowText style) {
  const float height = ImGui::GetFrameHeight();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool pressed = ImGui::Selectable("##rij", selected, ImGuiSelectableFlags_None, ImVec2(0.0f, height));
  const RowResponse response = item_response(pressed);
  // Logged before the visibility test, so that a row scrolled out of sight is in the log too.
  if (item_log_active()) log_last_item(text, {}, true, selected);
  if (!ImGui::IsItemVisible()) return response;

  const ImVec2 item_max = ImGui::GetItemRectMax();
  const float gap = ImGui::GetStyle().ItemInnerSpacing.x;
  const Rgba icon_colour = current_text_colour();
  float x = at.x;
  for (const RowIcon& icon : icons) {
    const float top = at.y + (height - kIconWidgetSize) * 0.5f;
    const ScreenRect slot{{x, top}, {x + icon.width, top + kIconWidgetSize}};
    paint_icon(icon.paint, slot.shrunk(1.0f), icon_colour);
    // Slots run from left to right: with a gap of 4, an icon of width 16 puts the next icon, or
    // the text, 20 further on.
    x += icon.width + gap;
  }
  const bool weak = style == RowText::WeakItalic;
  ImFont* font = weak ? ui_face(UiFace::Italic) : ImGui::GetFont();
  const float font_size = ImGui::GetFontSize();
  const ImU32 colour = weak ? ImGui::ColorConvertFloat4ToU32(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled))
                            : ImGui::GetColorU32(ImGuiCol_Text);
  // A long name is cut off at the row's right edge instead of running on past it.
  const ImVec4 clip(x, at.y, item_max.x, at.y + height);
  const LabelText capped = label_text(text);
  const std::string_view shown = capped.view();
  ImGui::GetWindowDrawList()->AddText(font, font_size, ImVec2(x, at.y + (height - font_size) * 0.5f), colour,
                                      shown.data(), shown.data() + shown.size(), 0.0f, &clip);
  return response;
}

ImU32 selection_stroke_colour() {
  const ImVec4 blue = ImGui::GetStyleColorVec4(ImGuiCol_NavHighlight);
  const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  // The sum of three channels from 0 to 1 is below 1.5 when their mean is below one half: 0.1 each
  // gives 0.3, dark; 0.9 each gives 2.7, light, and the blue is scaled by 0.62.
  const bool dark = background.x + background.y + background.z < 1.5f;
  const float k = dark ? 1.0f : 0.62f;
  return ImGui::ColorConvertFloat4ToU32(ImVec4(blue.x * k, blue.y * k, blue.z * k, 1.0f));
}

// The toolkit's shift constants follow the channel order it was built with, so this holds for
// either packing.
Rgba rgba_of(ImU32 c) {
  return {static_cast<std::uint8_t>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<std::uint8_t>((c >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<std::uint8_t>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<std::uint8_t>((c >> IM_COL32_A_SHIFT) & 0xFF)};
}

bool tooltip_wanted() { return ImGui::IsItemHovered() && !GImGui->DragDropActive; }

void item_tooltip(std::string_view text) {
  if (!tooltip_wanted()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
  const LabelText capped = label_text(text);
  const std::string_view shown = capped.view();
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::PopTextWrapPos();
  // Has to come before EndTooltip, while the text is still the last item. The log gets the whole
  // text, not the capped one.
  if (item_log_active()) log_last_item(text, "tooltip");
  ImGui::EndTooltip();
}

}  // namespace korvane
