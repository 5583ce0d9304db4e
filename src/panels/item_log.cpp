/*
 * Holds one shared pointer to a caller's list and, while it is set, appends a record for each
 * logged widget; log_last_item takes the rectangle from ImGui and hands over to log_item.
 */
#include "panels/item_log.hpp"

#include <imgui_internal.h>

namespace korvane {

namespace {

// Not owned: the list must stay alive until another one or null is set.
std::vector<ShownItem>* g_log = nullptr;

}  // namespace

void set_item_log(std::vector<ShownItem>* log) { g_log = log; }

bool item_log_active() { return g_log != nullptr; }

// Call it straight after the widget, since the next item replaces the rectangle read here.
void log_last_item(std::string_view label, std::string_view detail, bool enabled, bool ticked) {
  if (g_log != nullptr) log_item(label, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), detail, enabled, ticked);
}

void log_item(std::string_view label, ImVec2 min, ImVec2 max, std::string_view detail, bool enabled, bool ticked) {
  if (g_log == nullptr) return;
  const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
  ShownItem item{std::string(label), std::string(detail), enabled, ticked, min, max};
  if (window != nullptr) {
    // An item in a child window is filed under the root window, while the clip rectangle remains
    // that of the child.
    item.window = window->RootWindow != nullptr ? window->RootWindow->ID : window->ID;
    item.clip_min = window->ClipRect.Min;
    item.clip_max = window->ClipRect.Max;
  }
  g_log->push_back(std::move(item));
}

}  // namespace korvane
