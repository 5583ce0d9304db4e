#include "shell/view_tabs.hpp"

#include <imgui.h>

#include <algorithm>

#include "model/document_ops.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

namespace {

constexpr float kTabGap = 6.0f;

}  // namespace

std::vector<std::size_t> visible_tab_views(const Document& document, const std::vector<RecordId>& open_views,
                                           Notation palette_notation) {
  std::vector<std::size_t> shown;
  for (const RecordId& id : open_views) {
    const std::optional<std::size_t> index = view_position(document, id);
    if (index && document.diagrams[*index].notation == palette_notation) shown.push_back(*index);
  }
  return shown;
}

void open_view_tabs(const Document& document, std::size_t current_view, const std::vector<RecordId>& open_views,
                    Notation palette_notation, TabRequests& requests) {
  bool first = true;
  for (const std::size_t index : visible_tab_views(document, open_views, palette_notation)) {
    const Diagram& view = document.diagrams[index];
    const RecordId& id = view.id;

    if (!first) {
      ImGui::SameLine(0.0f, 0.0f);
      ImGui::Dummy(ImVec2(kTabGap, 0.0f));
      ImGui::SameLine(0.0f, 0.0f);
    }
    first = false;

    push_record_id(id);
    const bool current = index == current_view;
    const std::string_view name = label_text(view.name);
    const ImVec2 label = ImGui::CalcTextSize(name.data(), name.data() + name.size(), false);
    // A view without a name keeps a tab that can be clicked.
    const float width = label.x > 0.0f ? label.x : ImGui::GetFontSize();
    // "##tab" keeps the id independent of the (user-chosen) name, which may hold "##".
    ImGui::PushID("tab");
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##tab", current, ImGuiSelectableFlags_None, ImVec2(width, 0.0f)) && !current) {
      requests.open = index;
    }
    ImGui::GetWindowDrawList()->AddText(ImVec2(cursor.x, cursor.y), ImGui::GetColorU32(ImGuiCol_Text),
                                        name.data(), name.data() + name.size());
    ImGui::PopID();
    ImGui::SameLine();
    if (ImGui::SmallButton("\u00d7")) requests.close = id;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Sluiten");
    ImGui::PopID();
    ImGui::SameLine(0.0f, 0.0f);
  }
  ImGui::NewLine();
}

void close_view_tab(AppState& state, const RecordId& view) {
  std::erase(state.open_views, view);
  const Diagram* current = current_diagram(state);
  if (current == nullptr || current->id != view) return;
  if (std::optional<std::size_t> next = last_open_view_of(state, state.palette_notation)) activate_view(state, *next);
}

void apply_tab_requests(AppState& state, const TabRequests& requests) {
  if (requests.open) activate_view(state, *requests.open);
  if (requests.close) close_view_tab(state, *requests.close);
}

}  // namespace korvane
