#pragma once
// The dock widget: shows a `DockTree` with Dear ImGui. Every leaf is a tab bar over a child
// region with the active tab's content; separators between the parts of a split are dragged to
// change its fraction; a tab is dragged within its bar to reorder it, onto another group (its tab
// bar or its middle) to join it, onto a group's side to split it, or into the open to float it in
// a window of its own. Floating surfaces are ImGui windows.
//
// The widget keeps no state of its own between frames: the layout is the tree, a tab drag is
// ImGui's active item (the tab's id), and the rest is recomputed from the pointer every frame.
// Structural changes (close, move, activate) are applied after the whole dock has been drawn, so
// the tree never changes shape while the viewer's callbacks run.
#include <imgui.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "persist/dock_tree.hpp"

namespace korvane {

// A screen rectangle; `contains` is inclusive and false for a coordinate that is not a number.
struct DockRect {
  ImVec2 min{0.0f, 0.0f};
  ImVec2 max{0.0f, 0.0f};
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 center() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
  bool contains(ImVec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // True when the rectangle is at least one unit wide and high (and not NaN).
  bool usable() const { return width() >= 1.0f && height() >= 1.0f; }
};

// Sizes and colours of the dock, derived from an ImGui style.
struct DockStyle {
  float separator_width = 4.0f;
  float tab_bar_height = 21.0f;
  float tab_spacing = 4.0f;
  float min_node_size = 42.0f;        // a separator drag keeps both parts at least this big
  ImVec2 floating_min_size{220.0f, 160.0f};
  ImVec2 floating_max_size{520.0f, 420.0f};
  ImU32 separator = 0;
  ImU32 separator_hovered = 0;
  ImU32 separator_active = 0;
  ImU32 preview_fill = 0;
  ImU32 preview_outline = 0;

  // From the given style and font size (the current ones when called without arguments; needs a
  // current ImGui context).
  static DockStyle from(const ImGuiStyle& style, float font_size);
  static DockStyle current();
};

// The switches of one dock area.
struct DockAreaOptions {
  std::string id = "dock";                    // id scope of the area's widgets and floating windows
  std::optional<DockStyle> style;             // none: derived from the current ImGui style
  bool show_add_buttons = false;              // "+" after each tab bar, opening `DockViewer::add_popup`
  bool show_close_all_buttons = false;        // "×" at the right end of each tab bar
  bool show_collapse_buttons = false;         // the collapse arrow of floating windows
  bool tab_close_buttons = true;              // a close button on each tab (shown while hovered)
  bool tab_context_menus = true;              // right click on a tab
  bool draggable_tabs = true;
  std::array<bool, 4> allowed_splits = {true, true, true, true};  // by `SplitDirection`
};

struct DockScrollBars {
  bool horizontal = true;
  bool vertical = true;
};

// What the pointer did with one tab in this frame.
struct DockTabResponse {
  bool hovered = false;
  bool pressed = false;            // the primary button went down on it
  bool held = false;               // the primary button is down on it: pressed there, and through a drag
  bool dragged = false;            // held and moved beyond the drag threshold
  bool double_clicked = false;
  bool secondary_clicked = false;  // right button released over it
  DockRect rect;
};

// The program's side of the dock: what each tab is called and shows.
class DockViewer {
 public:
  virtual ~DockViewer() = default;
  virtual std::string title(Pane pane) = 0;
  // The widget id of the tab; must be the same every frame and differ between panes.
  virtual ImGuiID id(Pane pane) = 0;
  // Draws the tab's content into the current (child) window. Must not change the dock tree.
  virtual void content(Pane pane) = 0;
  virtual DockScrollBars scroll_bars(Pane) { return {}; }
  // Called every frame for every tab shown.
  virtual void on_tab_button(Pane, const DockTabResponse&) {}
  virtual bool closeable(Pane) { return true; }
  // Asked when the user closes the tab; true removes it.
  virtual bool on_close(Pane) { return true; }
  // Whether the widget previews where the dragged tab would land with the pointer there; the
  // drop itself happens either way. Lets the program show its own feedback instead.
  virtual bool shows_drop_preview(Pane /*dragged*/, ImVec2 /*pointer*/) { return true; }
  // Extra entries at the end of a tab's context menu.
  virtual void context_menu(Pane) {}
  // The popup of the add button of the tab group at surface/node.
  virtual void add_popup(std::size_t /*surface*/, std::size_t /*node*/) {}
};

// What one showing laid out, for the caller and for tests.
struct DockLeafInfo {
  std::size_t surface = 0;
  std::size_t node = 0;
  DockRect rect;     // the whole group
  DockRect tab_bar;  // its tab bar
  DockRect body;     // the content region below it
};
struct DockTabInfo {
  Pane pane = Pane::Repository;
  std::size_t surface = 0;
  std::size_t node = 0;
  std::size_t index = 0;
  DockRect rect;
  DockRect close_button;  // empty when the tab has none
  bool active = false;
};
struct DockSeparatorInfo {
  std::size_t surface = 0;
  std::size_t node = 0;
  DockAxis axis = DockAxis::Horizontal;
  DockRect rect;
};
struct DockFrame {
  DockRect area;  // the main surface's rectangle
  std::vector<DockLeafInfo> leaves;
  std::vector<DockTabInfo> tabs;
  std::vector<DockSeparatorInfo> separators;
  std::optional<Pane> dragged;  // the tab held this frame
  std::optional<DockDrop> drop;  // where releasing it now would put it (dock drags only)
  const DockTabInfo* tab(Pane pane) const;
  const DockLeafInfo* leaf(std::size_t surface, std::size_t node) const;
};

// The rectangle of every node of a surface laid out in `area` (indexed like the nodes; empty
// slots get an empty rectangle). Split sizes are whole units; a fraction that is not a number
// counts as one half, one outside 0..1 is clamped.
std::vector<DockRect> layout_dock_surface(const DockSurface& surface, const DockRect& area, float separator_width);

// Shows the tree in the rest of the current window's content region (main surface) and in
// floating windows (the other surfaces). Call once per frame inside a window.
DockFrame show_dock(DockTree& tree, DockViewer& viewer, const DockAreaOptions& options = {});

}  // namespace korvane
