/*
 * Arranges the panes in the dock tree and lets a pane be dragged by its tab to an edge of the dock
 * area. In each frame show_dock_area draws the tree through the PaneViewer, whose tab callback
 * notes the held pane in PaneDrag; update_pane_drag then follows the pointer and, on release,
 * docks the pane at the edge last noted. Showing, hiding and bringing forward a pane change the
 * same tree without a drag, and fall back on dock_pane_at_edge when there is no better place.
 */
#include "shell/dock_layout.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "persist/dock_closed.hpp"

namespace korvane {

namespace {

// Both fractions measure the left or upper part, whichever side the new pane is on. At the right,
// 0.8 leaves a pane the remaining 20%, and 0.3 gives the Canvas 70%, as 0.7 does at the left.
struct EdgeDock {
  SplitDirection direction;
  float fraction;         // share of the left or upper part for any pane but the Canvas
  float canvas_fraction;  // the same for the Canvas
};

EdgeDock edge_dock(DockEdge edge) {
  switch (edge) {
    case DockEdge::Left: return {SplitDirection::Left, 0.2f, 0.7f};
    case DockEdge::Right: return {SplitDirection::Right, 0.8f, 0.3f};
    case DockEdge::Top: return {SplitDirection::Above, 0.25f, 0.7f};
    case DockEdge::Bottom: break;
  }
  return {SplitDirection::Below, 0.75f, 0.3f};
}

// Shows a pane below (Views) or right of (Relations) its partner's group when the partner is on
// the main surface; otherwise docks it at `fallback`.
void show_next_to_partner(DockTree& dock, Pane pane, Pane partner, SplitDirection direction, float fraction,
                          DockEdge fallback) {
  std::optional<DockTabLocation> at = dock.find_tab(partner);
  // A split that gives no result ends at the fallback edge too, so the pane is docked either way.
  if (at && at->surface == 0 && dock.split(0, at->node, direction, fraction, {pane})) return;
  dock_pane_at_edge(dock, pane, fallback);
}

// Cuts the fraction off, so callers that want rounding add 0.5 first; the clamp keeps the cast
// within a byte.
std::uint8_t channel(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

// Each split divides what the one before it left: Repository and Views take 18% of the width,
// Tools a fifth of the other 82% (16.4%), and the Canvas column keeps 65.6%. The Canvas's node is
// taken anew from `old_node` after a split of it, since the next split must name the node where it
// stands then.
DockTree default_dock_layout() {
  DockTree dock = DockTree::make(Pane::Canvas);
  std::size_t canvas = 0;
  const DockSplitResult repository = dock.split(0, canvas, SplitDirection::Left, 0.18f, {Pane::Repository}).value();
  canvas = repository.old_node;
  dock.split(0, repository.new_node, SplitDirection::Below, 0.6f, {Pane::Views}).value();
  canvas = dock.split(0, canvas, SplitDirection::Right, 0.8f, {Pane::Tools}).value().old_node;
  const DockSplitResult properties = dock.split(0, canvas, SplitDirection::Below, 0.72f, {Pane::Properties}).value();
  dock.split(0, properties.new_node, SplitDirection::Right, 0.55f, {Pane::Relations}).value();
  return dock;
}

bool find_pane(const DockTree& dock, Pane pane) { return dock.find_tab(pane).has_value(); }

// A pane that already has a tab stays as it is when shown, even behind another tab;
// bring_pane_forward is the one that activates it. The places in the switch serve only a pane that
// reopen_tab could not put back.
void set_pane_visible(DockTree& dock, Pane pane, bool visible) {
  if (std::optional<DockTabLocation> at = dock.find_tab(pane)) {
    if (!visible) dock.remove_tab(*at);
    return;
  }
  if (!visible) return;
  if (dock.reopen_tab(pane)) return;  // where it was when it closed
  switch (pane) {
    case Pane::Repository: dock_pane_at_edge(dock, pane, DockEdge::Left); break;
    case Pane::Properties: dock_pane_at_edge(dock, pane, DockEdge::Bottom); break;
    case Pane::Canvas:
    case Pane::Tools: dock_pane_at_edge(dock, pane, DockEdge::Right); break;
    case Pane::Views:
      show_next_to_partner(dock, pane, Pane::Repository, SplitDirection::Below, 0.6f, DockEdge::Left);
      break;
    case Pane::Relations:
      show_next_to_partner(dock, pane, Pane::Properties, SplitDirection::Right, 0.55f, DockEdge::Bottom);
      break;
  }
}

PaneShown pane_shown(const DockTree& dock, Pane pane) {
  const std::optional<DockTabLocation> at = dock.find_tab(pane);
  if (!at) return PaneShown::Closed;
  const DockLeaf* leaf = dock.leaf(at->surface, at->node);
  return leaf != nullptr && leaf->active == at->tab ? PaneShown::Shown : PaneShown::Behind;
}

void bring_pane_forward(DockTree& dock, Pane pane) {
  if (const std::optional<DockTabLocation> at = dock.find_tab(pane)) {
    dock.set_active_tab(*at);
    return;
  }
  set_pane_visible(dock, pane, true);
}

// The old tab goes first, so that the pane is never in the tree twice. That removal can empty the
// main surface, which is why emptiness is tested after it; a split needs a node to divide.
// Splitting node 0, the root, gives the pane the whole length of the edge.
void dock_pane_at_edge(DockTree& dock, Pane pane, DockEdge edge) {
  if (std::optional<DockTabLocation> at = dock.find_tab(pane)) dock.remove_tab(*at);
  if (dock.surfaces.empty() || dock.main_surface().empty()) {
    // The floating windows go with the old value; the closed panes keep their places.
    std::vector<DockClosedPane> closed = std::move(dock.closed);
    dock = DockTree::make(pane);
    dock.closed = std::move(closed);
    // The pane is shown now, so its remembered place as a closed pane must not come back with the
    // restored list.
    forget_closed_place(dock, pane);
    return;
  }
  const EdgeDock how = edge_dock(edge);
  dock.split(0, 0, how.direction, pane == Pane::Canvas ? how.canvas_fraction : how.fraction, {pane});
}

std::optional<DockEdge> dock_edge_at(const DockRect& rect, ImVec2 point) {
  if (!rect.contains(point)) return std::nullopt;
  // The order must match the numeric values of DockEdge, because the index found is cast to it.
  const float distance[4] = {point.x - rect.min.x, rect.max.x - point.x, point.y - rect.min.y, rect.max.y - point.y};
  int best = -1;
  for (int i = 0; i < 4; ++i) {
    // The strict comparison lets the earlier edge win a tie: a point equally far from left and top
    // gives Left.
    if (distance[i] < kDockEdgeZone && (best < 0 || distance[i] < distance[best])) best = i;
  }
  if (best < 0) return std::nullopt;
  return static_cast<DockEdge>(best);
}

// Scales colour and alpha together in premultiplied bytes, then divides the alpha out again. An
// opaque channel of 0.5 at factor 0.6: 128 becomes 77, alpha 255 becomes 153, and 77 × 255 / 153
// gives 128 again, now at alpha 153.
ImU32 premultiplied_times(const ImVec4& straight, float factor) {
  const float alpha = std::clamp(straight.w, 0.0f, 1.0f);
  const auto premultiplied = [&](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * alpha * 255.0f); };
  const float scaled[4] = {
      static_cast<float>(channel(premultiplied(straight.x) * factor + 0.5f)),
      static_cast<float>(channel(premultiplied(straight.y) * factor + 0.5f)),
      static_cast<float>(channel(premultiplied(straight.z) * factor + 0.5f)),
      static_cast<float>(channel(std::round(alpha * 255.0f) * factor + 0.5f)),
  };
  // Returns before the division by alpha below.
  if (scaled[3] <= 0.0f) return 0;
  // Back to straight colour for ImGui.
  const auto straight_channel = [&](float c) {
    return static_cast<ImU32>(std::min(255.0f, std::round(c * 255.0f / scaled[3])));
  };
  return IM_COL32(straight_channel(scaled[0]), straight_channel(scaled[1]), straight_channel(scaled[2]),
                  static_cast<ImU32>(scaled[3]));
}

void paint_dock_edge_zones(const DockRect& rect, std::optional<DockEdge> hovered) {
  if (!rect.usable()) return;
  ImGui::SetNextWindowPos(rect.min);
  ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // NoInputs lets the pointer reach the panes beneath, so that the drag goes on under this window.
  ImGui::Begin("dock-randen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  ImGui::PopStyleVar(2);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::PushClipRect(rect.min, rect.max, false);
  ImDrawList* draw = ImGui::GetWindowDrawList();

  // The style's strong selection colour; the zones are shades of it.
  const ImVec4 base = ImGui::GetStyle().Colors[ImGuiCol_HeaderActive];
  // One depth for all edges: an area of 1200 by 800 gives previews 200 deep. It only hints at the
  // side; the share the pane gets comes from edge_dock.
  const float depth = 0.25f * std::min(rect.width(), rect.height());
  for (int i = 0; i < 4; ++i) {
    const auto edge = static_cast<DockEdge>(i);
    DockRect band = rect, preview = rect;
    switch (edge) {
      case DockEdge::Left:
        band.max.x = rect.min.x + kDockEdgeZone;
        preview.max.x = rect.min.x + depth;
        break;
      case DockEdge::Right:
        band.min.x = rect.max.x - kDockEdgeZone;
        preview.min.x = rect.max.x - depth;
        break;
      case DockEdge::Top:
        band.max.y = rect.min.y + kDockEdgeZone;
        preview.max.y = rect.min.y + depth;
        break;
      case DockEdge::Bottom:
        band.min.y = rect.max.y - kDockEdgeZone;
        preview.min.y = rect.max.y - depth;
        break;
    }
    // An empty `hovered` equals no edge, so all four bands are then drawn faint.
    const bool is_hovered = hovered == edge;
    draw->AddRectFilled(band.min, band.max, premultiplied_times(base, is_hovered ? 0.6f : 0.25f), 4.0f);
    if (is_hovered) {
      draw->AddRectFilled(preview.min, preview.max, premultiplied_times(base, 0.2f), 4.0f);
      draw->AddRect(ImVec2(preview.min.x + 1.0f, preview.min.y + 1.0f), ImVec2(preview.max.x - 1.0f, preview.max.y - 1.0f),
                    premultiplied_times(base, 1.0f), 4.0f, 0, 2.0f);
    }
  }
  ImGui::PopClipRect();
  ImGui::End();
}

// Hashed from the enum value and a fixed seed, so the id depends neither on the title nor on
// ImGui's id stack; renumbering Pane changes the ids.
ImGuiID pane_id(Pane pane) {
  const auto value = static_cast<std::uint8_t>(pane);
  return ImHashData(&value, sizeof value, ImHashStr("paneel"));
}

bool update_pane_drag(DockTree& dock, PaneDrag& drag, const DockRect& area, const PointerState& pointer) {
  if (!drag.dragged_pane) return false;
  bool moved = false;
  if (pointer.position && pointer.press_origin) {
    const float dx = pointer.position->x - pointer.press_origin->x;
    const float dy = pointer.position->y - pointer.press_origin->y;
    moved = std::sqrt(dx * dx + dy * dy) > kPaneDragStart;
  }
  if (pointer.primary_down) {
    if (!moved) return false;  // too close to the press: nothing shown, the last edge kept
    // `moved` is true only when the pointer has a position, so the dereference holds.
    drag.drop_edge = dock_edge_at(area, *pointer.position);
    return true;
  }
  const std::optional<DockEdge> edge = drag.drop_edge;
  const Pane pane = *drag.dragged_pane;
  // Edge and pane are copied out before this reset, which ends the drag whether or not an edge was
  // hit.
  drag = PaneDrag{};
  if (edge) dock_pane_at_edge(dock, pane, *edge);
  return false;
}

DockAreaOptions dock_area_options() {
  DockAreaOptions options;
  options.show_add_buttons = false;
  options.show_close_all_buttons = false;
  options.show_collapse_buttons = false;
  options.tab_close_buttons = true;
  options.tab_context_menus = true;
  options.draggable_tabs = true;
  options.allowed_splits = {true, true, true, true};
  return options;
}

PaneViewer::PaneViewer(PaneDrag& drag, Content content) : drag_(drag), content_(std::move(content)) {}

std::string PaneViewer::title(Pane pane) { return pane_title(pane); }

ImGuiID PaneViewer::id(Pane pane) { return pane_id(pane); }

void PaneViewer::content(Pane pane) {
  if (content_) content_(pane);
}

DockScrollBars PaneViewer::scroll_bars(Pane) { return DockScrollBars{false, false}; }

void PaneViewer::on_tab_button(Pane pane, const DockTabResponse& response) {
  // A mere click sets this too; the distance test in update_pane_drag tells it from a drag.
  if (response.held) drag_.dragged_pane = pane;
}

// Over an edge zone the dock's own preview gives way to the edge bands, so that one target shows
// at a time.
bool PaneViewer::shows_drop_preview(Pane, ImVec2 pointer) { return !(area_ && dock_edge_at(*area_, pointer)); }

DockFrame show_dock_area(DockTree& dock, PaneDrag& drag, PaneViewer& viewer) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const DockRect area{origin, ImVec2(origin.x + std::max(0.0f, avail.x), origin.y + std::max(0.0f, avail.y))};
  // Must come before show_dock, which asks the viewer about drop previews measured against this
  // area.
  viewer.set_area(area);

  DockFrame frame = show_dock(dock, viewer, dock_area_options());

  const ImGuiIO& io = ImGui::GetIO();
  PointerState pointer;
  if (ImGui::IsMousePosValid(&io.MousePos)) pointer.position = io.MousePos;
  if (ImGui::IsMousePosValid(&io.MouseClickedPos[0])) pointer.press_origin = io.MouseClickedPos[0];
  pointer.primary_down = io.MouseDown[0];
  // Runs after show_dock, in which the viewer notes the held tab. A pane docked here is therefore
  // drawn in its new place from the next frame on.
  if (update_pane_drag(dock, drag, area, pointer)) paint_dock_edge_zones(area, drag.drop_edge);
  return frame;
}

}  // namespace korvane
