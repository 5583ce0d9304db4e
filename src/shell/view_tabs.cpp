#include "shell/view_tabs.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <utility>

#include "model/document_ops.hpp"
#include "platform/button_rest.hpp"
#include "shell/item_log.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

namespace {

constexpr float kTabGap = 6.0f;

// Scrolls the strip so that the current view's tab, lying from `span.first` to `span.second`
// in the strip, is in sight: whenever another view became current, the strip changed width
// or the tabs' total width changed. In between the user may scroll the strip freely.
void keep_in_sight(const RecordId& current, std::pair<float, float> span, float tabs_width) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const float width = ImGui::GetWindowWidth();
  const ImGuiID view_key = ImGui::GetID("in-zicht-view");
  const ImGuiID width_key = ImGui::GetID("in-zicht-breedte");
  const ImGuiID tabs_key = ImGui::GetID("in-zicht-tabs");
  const int view = static_cast<int>(ImHashData(current.bytes.data(), current.bytes.size()));
  if (storage->GetInt(view_key, 0) == view && storage->GetFloat(width_key, -1.0f) == width &&
      storage->GetFloat(tabs_key, -1.0f) == tabs_width) {
    return;
  }
  storage->SetInt(view_key, view);
  storage->SetFloat(width_key, width);
  storage->SetFloat(tabs_key, tabs_width);
  const float scroll = ImGui::GetScrollX();
  if (span.first < scroll) {
    ImGui::SetScrollX(span.first);
  } else if (span.second > scroll + width) {
    ImGui::SetScrollX(span.second - width);
  }
}

}  // namespace

std::vector<std::size_t> visible_tab_views(const Document& document, const std::vector<RecordId>& open_views,
                                           Notation palette_notation, std::vector<std::size_t>* positions) {
  std::vector<std::size_t> own;
  std::vector<std::size_t>& hints = positions != nullptr ? *positions : own;
  hints.resize(open_views.size());
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < open_views.size(); ++k) {
    const std::optional<std::size_t> index = view_position(document, open_views[k], hints[k]);
    if (index && document.diagrams[*index].notation == palette_notation) shown.push_back(*index);
  }
  return shown;
}

void open_view_tabs(const Document& document, const std::optional<RecordId>& current_view,
                    const std::vector<RecordId>& open_views, Notation palette_notation, TabRequests& requests,
                    std::vector<std::size_t>* positions) {
  const std::vector<std::size_t> shown = visible_tab_views(document, open_views, palette_notation, positions);
  if (shown.empty()) {
    ImGui::NewLine();
    return;
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  const float close_width = ImGui::CalcTextSize("\u00d7").x + 2.0f * style.FramePadding.x;
  std::vector<float> label_widths;
  label_widths.reserve(shown.size());
  float strip_width = 0.0f;
  for (const std::size_t index : shown) {
    const LabelText capped_name = label_text(document.diagrams[index].name);
    const std::string_view name = capped_name.view();
    const float text = ImGui::CalcTextSize(name.data(), name.data() + name.size(), false).x;
    // A view without a name keeps a tab that can be clicked.
    label_widths.push_back(text > 0.0f ? text : ImGui::GetFontSize());
    strip_width += (strip_width > 0.0f ? kTabGap : 0.0f) + label_widths.back() + style.ItemSpacing.x + close_width;
  }
  // Tabs wider than the pane scroll sideways under a scroll bar of their own.
  const bool overflow = strip_width > ImGui::GetContentRegionAvail().x;
  const float height = ImGui::GetTextLineHeight() + (overflow ? style.ScrollbarSize : 0.0f);
  if (!ImGui::BeginChild("tabstrook", ImVec2(0.0f, height), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    ImGui::EndChild();
    return;
  }
  if (overflow && ImGui::IsWindowHovered() && ImGui::GetIO().MouseWheel != 0.0f) {
    ImGui::SetScrollX(ImGui::GetScrollX() - ImGui::GetIO().MouseWheel * 3.0f * ImGui::GetFontSize());
  }

  // Where the current view's tab lies in the strip, from its label to its "×".
  std::optional<std::pair<float, float>> current_span;
  // A "×" that closed a tab: the strip closes up, and the next tab's "×" may come to lie under
  // the pointer, where it rests.
  ButtonRest close_rest(ImGui::GetID("sluiten-rust"));
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const std::size_t index = shown[k];
    const Diagram& view = document.diagrams[index];
    const RecordId& id = view.id;

    if (k > 0) {
      ImGui::SameLine(0.0f, 0.0f);
      ImGui::Dummy(ImVec2(kTabGap, 0.0f));
      ImGui::SameLine(0.0f, 0.0f);
    }
    push_record_id(id);
    const bool current = current_view && id == *current_view;
    const LabelText capped_name = label_text(view.name);
    const std::string_view name = capped_name.view();
    const float start = ImGui::GetCursorPosX();
    // "##tab" keeps the id independent of the (user-chosen) name, which may hold "##".
    ImGui::PushID("tab");
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##tab", current, ImGuiSelectableFlags_None, ImVec2(label_widths[k], 0.0f)) && !current) {
      requests.open = index;
    }
    log_last_item(name, {}, true, current);
    ImGui::GetWindowDrawList()->AddText(ImVec2(cursor.x, cursor.y), ImGui::GetColorU32(ImGuiCol_Text),
                                        name.data(), name.data() + name.size());
    ImGui::PopID();
    ImGui::SameLine();
    const bool resting = close_rest.resting(ImVec2(close_width, ImGui::GetTextLineHeight()));
    if (resting) ImGui::BeginDisabled();
    if (ImGui::SmallButton("\u00d7")) {
      requests.close = id;
      close_rest.clicked();
    }
    if (resting) ImGui::EndDisabled();
    if (item_log_active()) log_last_item("\u00d7 " + std::string(name), {}, !resting);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Sluiten");
    if (current) {
      current_span = std::pair{start, ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetScrollX()};
    }
    ImGui::PopID();
    ImGui::SameLine(0.0f, 0.0f);
  }
  ImGui::NewLine();
  if (current_span) keep_in_sight(*current_view, *current_span, strip_width);
  ImGui::EndChild();
}

void close_view_tab(AppState& state, const RecordId& view) {
  std::erase(state.open_views, view);
  if (!state.current_view.is(view)) return;
  if (std::optional<std::size_t> next = last_open_view_of(state, state.palette_notation)) {
    activate_view(state, *next);
    return;
  }
  // No tab of the notation left: no view is current, and the canvas pane shows its hint.
  clear_current_view(state);
}

void apply_tab_requests(AppState& state, const TabRequests& requests) {
  if (requests.open) activate_view(state, *requests.open);
  if (requests.close) close_view_tab(state, *requests.close);
}

}  // namespace korvane
