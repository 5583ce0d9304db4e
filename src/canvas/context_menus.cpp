#include "canvas/context_menus.hpp"

#include <imgui.h>

#include "canvas/element_menu.hpp"

namespace korvane {

namespace {

constexpr const char* kMenuId = "canvas-menu";

}  // namespace

void note_context_menu(std::size_t index, std::optional<std::size_t>& removal) {
  if (ImGui::MenuItem("Uit deze view verwijderen")) removal = index;
}

void view_reference_menu(CanvasState& state, const RecordId& view, std::span<const ViewName> view_names,
                         std::size_t index, std::optional<std::size_t>& removal) {
  if (ImGui::MenuItem("Openen")) state.open_view_request = view;
  if (ImGui::MenuItem("Naam wijzigen (F2)")) {
    for (const ViewName& name : view_names) {
      if (name.first == view) {
        state.view_rename = ViewRename{name.second, view, 0};
        break;
      }
    }
  }
  if (ImGui::MenuItem("Uit deze view verwijderen")) removal = index;
}

void show_canvas_context_menu(CanvasState& state, CanvasFrame& frame, InteractionReport& report) {
  if (!state.context_menu) return;
  const HitKey key = *state.context_menu;
  const Diagram& view = frame.view();
  const bool exists = (key.kind == HitKind::Node && view.has_node(key.id)) ||
                      (key.kind == HitKind::ViewRef && key.index < view.view_refs.size()) ||
                      (key.kind == HitKind::Note && key.index < view.notes.size());
  if (!exists) {
    // The item went away while its menu was open: the menu closes without being drawn.
    state.context_menu.reset();
    if (ImGui::BeginPopup(kMenuId)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    return;
  }
  if (!ImGui::BeginPopup(kMenuId)) {
    state.context_menu.reset();  // closed by the toolkit: a click elsewhere, Escape, a chosen item
    return;
  }
  switch (key.kind) {
    case HitKind::Node:
      element_impact_menu(state.impact_request, key.id);
      break;
    case HitKind::ViewRef:
      view_reference_menu(state, view.view_refs[key.index].view, frame.view_names(), key.index,
                          report.remove_view_ref);
      break;
    case HitKind::Note:
      note_context_menu(key.index, report.remove_note);
      break;
    default:
      break;
  }
  ImGui::EndPopup();
}

void open_canvas_context_menu(CanvasState& state, const InteractionReport& report) {
  if (!report.context_item) return;
  const HitKind kind = report.context_item->kind;
  if (kind != HitKind::Node && kind != HitKind::ViewRef && kind != HitKind::Note) return;
  state.context_menu = report.context_item;
  ImGui::OpenPopup(kMenuId);
}

}  // namespace korvane
