#pragma once
// For tests: the widgets the panes, menus and windows drew, with their screen rectangles, so a
// test can find a button or menu row by its label, read its state and click it. Nothing is
// recorded while no log is set.
#include <imgui.h>

#include <cfloat>

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct ShownItem {
  std::string label;
  std::string detail;  // e.g. the shortcut text of a menu row; empty without one
  bool enabled = true;
  bool ticked = false;  // a ticked checkbox, the selected radio item
  ImVec2 min, max;
  ImGuiID window = 0;  // the toolkit's id of the root window it was drawn in (a pane, a menu, a dialog)
  // The part of the screen its window showed when it was drawn (the window's clip rectangle): of
  // a widget scrolled out of its pane only what lies inside it can be clicked.
  ImVec2 clip_min{-FLT_MAX, -FLT_MAX}, clip_max{FLT_MAX, FLT_MAX};
};

// While set, every item logged below is appended to `*log` (null: stop).
void set_item_log(std::vector<ShownItem>* log);

// Whether a log is set (so that a label made only for the log need not be made).
bool item_log_active();

// Appends the last drawn item (ImGui's last item rectangle) under `label` while a log is set.
void log_last_item(std::string_view label, std::string_view detail = {}, bool enabled = true, bool ticked = false);
// Appends an item with the given rectangle.
void log_item(std::string_view label, ImVec2 min, ImVec2 max, std::string_view detail = {}, bool enabled = true,
              bool ticked = false);

}  // namespace korvane
