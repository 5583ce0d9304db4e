#pragma once
// The dock of the main window: its default layout, showing and hiding panes, docking a pane at an
// edge of the whole dock by dragging its tab onto an edge zone, and the viewer through which the
// dock widget asks for a pane's title, id and content.
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "persist/dock_tree.hpp"
#include "persist/pane.hpp"  // Pane, pane_title
#include "platform/dock_widget.hpp"

namespace korvane {

// An edge of the whole dock, in the order of the dock's split directions.
enum class DockEdge : std::uint8_t { Left, Right, Top, Bottom };

// Depth of an edge zone, and how far the pointer must travel from the press before zones show.
inline constexpr float kDockEdgeZone = 32.0f;
inline constexpr float kPaneDragStart = 10.0f;

// A pane's tab being dragged, kept between frames.
struct PaneDrag {
  std::optional<Pane> dragged_pane;    // the pane whose tab the pointer is pressing
  std::optional<DockEdge> drop_edge;   // the edge zone under the pointer during that drag
  bool operator==(const PaneDrag&) const = default;
};

// Repository over Views on the left (18 %), Canvas over Properties | Relations in the middle,
// Tools on the right (20 % of the rest).
DockTree default_dock_layout();

// True when the pane's tab is anywhere in the dock (any surface, any group).
bool find_pane(const DockTree& dock, Pane pane);

// Shows or hides one pane (the "Venster" menu's checkboxes). Hiding removes its tab; showing an
// absent pane puts it back where it was when it closed (DockTree::reopen_tab), and one without
// such a place at its usual place: Views below Repository and Relations right of Properties when
// their partner is on the main surface, otherwise at an edge.
void set_pane_visible(DockTree& dock, Pane pane, bool visible);

// How a pane is on screen: its tab the one its group shows (also in a floating window), behind
// another tab of its group, or not in the dock at all.
enum class PaneShown : std::uint8_t { Shown, Behind, Closed };
PaneShown pane_shown(const DockTree& dock, Pane pane);

// Brings the pane to the screen: a tab behind another of its group becomes the one its group
// shows; an absent pane is shown again as set_pane_visible shows it. Nothing changes for a
// pane already shown.
void bring_pane_forward(DockTree& dock, Pane pane);

// Moves the pane (or adds it when absent) to the given edge of the whole main surface: the Canvas
// takes 70 % of the dock, any other pane 20 % of the width or 25 % of the height.
void dock_pane_at_edge(DockTree& dock, Pane pane, DockEdge edge);

// The edge whose zone (32 units deep, bounds inclusive) holds the point; the nearest edge wins,
// on equal distances the first of Left, Right, Top, Bottom. Nothing outside the rectangle.
std::optional<DockEdge> dock_edge_at(const DockRect& rect, ImVec2 point);

// The colour C times f: each premultiplied channel of C times f, plus 0.5, clamped to 0..255 and
// truncated; returned as ImGui's straight colour.
ImU32 premultiplied_times(const ImVec4& straight, float factor);

// Paints the four edge zones of the rectangle, and the preview of the hovered one, on a layer of
// their own ("dock-randen") in front of every window.
void paint_dock_edge_zones(const DockRect& rect, std::optional<DockEdge> hovered);

// The widget id of a pane's tab: made from "paneel" and the pane value.
ImGuiID pane_id(Pane pane);

// The pointer as the pane drag reads it; a position may be unknown.
struct PointerState {
  std::optional<ImVec2> position;
  std::optional<ImVec2> press_origin;
  bool primary_down = false;
};

// One frame of a pane drag, after the dock widget has shown the dock: follows the pointer while the
// button is held and docks the pane at the last edge zone on release. Returns true when the edge
// zones are to be painted this frame (with `drag.drop_edge` hovered).
bool update_pane_drag(DockTree& dock, PaneDrag& drag, const DockRect& area, const PointerState& pointer);

// The dock widget's switches for the main window's dock.
DockAreaOptions dock_area_options();

// The program's answers to the dock widget. The content of a pane is drawn by `content` (none
// draws the pane empty); the pane contents come from the pane dispatch.
class PaneViewer : public DockViewer {
 public:
  using Content = std::function<void(Pane)>;
  explicit PaneViewer(PaneDrag& drag, Content content = {});

  std::string title(Pane pane) override;
  ImGuiID id(Pane pane) override;
  void content(Pane pane) override;
  // Panes bring their own scroll areas where they need one.
  DockScrollBars scroll_bars(Pane pane) override;
  // A pointer held on a tab marks its pane as dragged.
  void on_tab_button(Pane pane, const DockTabResponse& response) override;
  // Over an edge zone of the dock area the edge wins, so the widget shows no preview there.
  bool shows_drop_preview(Pane pane, ImVec2 pointer) override;

  // The rectangle of the dock area in this frame (set by `show_dock_area`).
  void set_area(const DockRect& area) { area_ = area; }

 private:
  PaneDrag& drag_;
  std::optional<DockRect> area_;
  Content content_;
};

// The body of the central panel: shows the dock in the rest of the current window and handles
// docking a dragged tab at an edge of the whole dock. Returns what the widget laid out.
DockFrame show_dock_area(DockTree& dock, PaneDrag& drag, PaneViewer& viewer);

}  // namespace korvane
