#include "canvas/context_menus.hpp"

#include <imgui.h>

#include <type_traits>
#include <vector>

#include "canvas/element_menu.hpp"

namespace korvane {

namespace {

constexpr const char* kMenuId = "canvas-menu";

// Where `item` stands in `items`: at `index` when it is still there, else the nearest equal
// item below that place (items before it went), else the nearest above it.
template <class List, class Item>
std::optional<std::size_t> place_of(const List& items, const Item& item, std::size_t index) {
  if (items.empty()) return std::nullopt;
  const std::size_t start = index < items.size() ? index : items.size() - 1;
  for (std::size_t i = start + 1; i-- > 0;) {
    if (items[i] == item) return i;
  }
  for (std::size_t i = start + 1; i < items.size(); ++i) {
    if (items[i] == item) return i;
  }
  return std::nullopt;
}

// Closes the toolkit's menu window when it is still open without an item.
void close_menu_popup() {
  if (!ImGui::IsPopupOpen(kMenuId)) return;
  if (ImGui::BeginPopup(kMenuId)) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

}  // namespace

std::optional<std::size_t> canvas_menu_place(const Diagram& view, const CanvasMenu& menu) {
  if (!(menu.view == view.id)) return std::nullopt;
  return std::visit(
      [&](const auto& item) -> std::optional<std::size_t> {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, RecordId>) {
          return view.has_node(item) ? std::optional<std::size_t>(0) : std::nullopt;
        } else if constexpr (std::is_same_v<T, ViewRef>) {
          return place_of(view.view_refs, item, menu.index);
        } else {
          return place_of(view.notes, item, menu.index);
        }
      },
      menu.item);
}

std::optional<CanvasMenu> canvas_menu_of(const Diagram& view, const HitKey& key) {
  switch (key.kind) {
    case HitKind::Node:
      return CanvasMenu{view.id, key.id, 0};
    case HitKind::ViewRef:
      if (key.index < view.view_refs.size()) return CanvasMenu{view.id, view.view_refs[key.index], key.index};
      return std::nullopt;
    case HitKind::Note:
      if (key.index < view.notes.size()) return CanvasMenu{view.id, view.notes[key.index], key.index};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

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
  if (!state.context_menu) {
    close_menu_popup();  // its item was forgotten with the document it belonged to
    return;
  }
  const Diagram& view = frame.view();
  const std::optional<std::size_t> place = canvas_menu_place(view, *state.context_menu);
  if (!place) {
    // The item went away while its menu was open: the menu closes without being drawn.
    state.context_menu.reset();
    close_menu_popup();
    return;
  }
  state.context_menu->index = *place;
  if (!ImGui::BeginPopup(kMenuId)) {
    state.context_menu.reset();  // closed by the toolkit: a click elsewhere, Escape, a chosen item
    return;
  }
  const CanvasMenu menu = *state.context_menu;
  if (const auto* element = std::get_if<RecordId>(&menu.item)) {
    element_impact_menu(state.impact_request, *element);
  } else if (const auto* reference = std::get_if<ViewRef>(&menu.item)) {
    view_reference_menu(state, reference->view, frame.view_names(), *place, report.remove_view_ref);
  } else {
    note_context_menu(*place, report.remove_note);
  }
  ImGui::EndPopup();
}

void open_canvas_context_menu(CanvasState& state, CanvasFrame& frame, const InteractionReport& report) {
  if (!report.context_item) return;
  std::optional<CanvasMenu> menu = canvas_menu_of(frame.view(), *report.context_item);
  if (!menu) return;
  state.context_menu = std::move(menu);
  ImGui::OpenPopup(kMenuId);
}

}  // namespace korvane
