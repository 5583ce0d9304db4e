#pragma once
// Inside the dock widget: the state of one showing, shared by its source files.
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dock_widget.hpp"

namespace korvane::dock_detail {

inline ImRect to_imrect(const DockRect& r) { return ImRect(r.min, r.max); }

// A change of the tree's shape, carried out after the whole dock has been drawn.
struct Action {
  enum class Kind { Activate, Close, Move } kind = Kind::Activate;
  Pane pane = Pane::Repository;
  DockDrop drop;
};

struct FloatingInfo {
  std::size_t surface = 0;
  ImGuiWindow* window = nullptr;
  DockRect rect;
};

class Showing {
 public:
  Showing(DockTree& tree, DockViewer& viewer, const DockAreaOptions& options);
  DockFrame run();

 private:
  void draw_surface(std::size_t surface, const DockRect& area);
  void draw_separator(std::size_t surface, std::size_t node, const DockRect& node_rect, const DockRect& first,
                      const DockRect& second, DockAxis axis);
  void draw_leaf(std::size_t surface, std::size_t node, const DockRect& rect);
  void draw_floating(std::size_t surface);

  // dock_tab_bar.cpp
  void draw_tab_bar(const DockLeafInfo& leaf, const std::vector<Pane>& tabs, std::size_t active, bool focused,
                    ImGuiWindow* content_window);
  void tab_context_menu(Pane pane, const DockLeafInfo& leaf, bool alone_in_window);
  bool bar_button(ImGuiID id, const DockRect& rect, bool cross);
  void keep_dragged_alive(const std::vector<Pane>& tabs);
  std::vector<Pane> surface_panes(std::size_t surface) const;

  // Dragging a tab onto a target.
  std::optional<DockDrop> drop_target(ImVec2 pointer, DockRect& preview) const;
  std::optional<DockDrop> leaf_drop(const DockLeafInfo& leaf, ImVec2 pointer, DockRect& preview) const;
  DockWindowRect floating_rect_at(ImVec2 pointer) const;
  void finish_drag();
  void paint_drag(const DockRect& preview);
  void apply();

  ImGuiID content_id(Pane pane);
  ImGuiID scoped_id(const char* what, std::size_t a, std::size_t b) const;

  DockTree& tree_;
  DockViewer& viewer_;
  const DockAreaOptions& options_;
  DockStyle style_;
  DockFrame info_;
  ImGuiID scope_ = 0;
  ImGuiWindow* host_ = nullptr;

  std::optional<Pane> dragged_;            // the tab that is ImGui's active item
  std::optional<DockTabLocation> source_;  // where it is
  bool drag_moved_ = false;                // beyond the drag threshold since the press
  std::optional<DockRect> source_bar_;     // the tab bar it sits in, once drawn
  DockRect source_rect_;                   // the group it sits in
  std::vector<Action> actions_;
  std::vector<FloatingInfo> floating_;
};

}  // namespace korvane::dock_detail
