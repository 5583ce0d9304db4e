/*
 * Lays out a dock tree as nested rectangles, draws its groups and separators, and turns tab drags
 * into changes to that tree. `show_dock` builds a fresh `Showing` for each call, and `run` drives
 * it: find the dragged tab, draw the main surface, draw the floating ones, work out the drop,
 * apply. Drawing fills `info_` and `floating_`, which the drop search then reads, so drawing has
 * to come first. Separator fractions and floating window rectangles are written to the tree while
 * drawing. Moves, activations and closes wait in `actions_` until `apply`.
 */
#include "platform/dock_widget.hpp"

#include <algorithm>
#include <cmath>

#include "platform/dock_widget_internal.hpp"

namespace korvane {

using dock_detail::Action;
using dock_detail::Showing;
using dock_detail::to_imrect;

namespace {

// Beyond this share of a group's width or height from every side lies its middle, where a dropped
// tab joins the group; nearer to a side it splits the group there.
constexpr float kSideZone = 0.3f;

float sane_fraction(float fraction) {
  // `std::clamp` would pass NaN through unchanged, so it is caught first. Infinities take this
  // path too and give one half rather than 0 or 1.
  if (!std::isfinite(fraction)) return 0.5f;
  return std::clamp(fraction, 0.0f, 1.0f);
}

// Scales the alpha the theme already has instead of replacing it: a colour with alpha 0.5 and a
// factor of 0.45 ends at 0.225.
ImU32 with_alpha(ImVec4 colour, float alpha_factor) {
  colour.w *= alpha_factor;
  return ImGui::ColorConvertFloat4ToU32(colour);
}

}  // namespace

DockStyle DockStyle::from(const ImGuiStyle& style, float font_size) {
  // The floating window size limits are not derived from the style and keep the defaults of the
  // struct.
  DockStyle dock;
  dock.tab_bar_height = std::round(font_size + style.FramePadding.y * 2.0f);
  // With an item spacing of 8 the separator is 4 wide; with a spacing of 2 the half would be 1,
  // and the lower bound makes it 2.
  dock.separator_width = std::max(2.0f, std::round(style.ItemSpacing.x * 0.5f));
  dock.tab_spacing = style.ItemInnerSpacing.x;
  dock.min_node_size = dock.tab_bar_height * 2.0f;
  const ImVec4* colours = style.Colors;
  dock.separator = with_alpha(colours[ImGuiCol_Separator], 0.45f);
  dock.separator_hovered = ImGui::ColorConvertFloat4ToU32(colours[ImGuiCol_SeparatorHovered]);
  dock.separator_active = ImGui::ColorConvertFloat4ToU32(colours[ImGuiCol_SeparatorActive]);
  dock.preview_fill = with_alpha(colours[ImGuiCol_HeaderActive], 0.25f);
  dock.preview_outline = ImGui::ColorConvertFloat4ToU32(colours[ImGuiCol_HeaderActive]);
  return dock;
}

DockStyle DockStyle::current() { return from(ImGui::GetStyle(), ImGui::GetFontSize()); }

// Linear search over the tabs recorded in this frame. The result points into `tabs`, so it lasts
// only as long as the frame and that vector stay unchanged; null means the pane was not recorded.
const DockTabInfo* DockFrame::tab(Pane pane) const {
  for (const DockTabInfo& t : tabs) {
    if (t.pane == pane) return &t;
  }
  return nullptr;
}

const DockLeafInfo* DockFrame::leaf(std::size_t surface, std::size_t node) const {
  for (const DockLeafInfo& l : leaves) {
    if (l.surface == surface && l.node == node) return &l;
  }
  return nullptr;
}

std::vector<DockRect> layout_dock_surface(const DockSurface& surface, const DockRect& area, float separator_width) {
  const auto& nodes = surface.nodes;
  std::vector<DockRect> rects(nodes.size());
  if (nodes.empty()) return rects;
  rects[0] = area;
  // One forward pass is enough as long as children have higher indices than their split:
  // `rects[i]` must be final before it is divided. Slots that no split reaches keep the empty
  // default rectangle.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto* split = std::get_if<DockSplit>(&nodes[i]);
    // A split whose second child would lie past the end of the array is not divided, which keeps
    // both writes below within `rects`.
    if (!split || dock_second_child(i) >= nodes.size()) continue;
    const DockRect r = rects[i];
    const bool horizontal = split->axis == DockAxis::Horizontal;
    const float total = std::max(0.0f, horizontal ? r.width() : r.height());
    // The gap can't exceed the space there is, so `room` never goes negative. A node 3 wide with a
    // separator of 4 gets a gap of 3 and no room.
    const float gap = std::min(std::max(0.0f, separator_width), total);
    const float room = total - gap;
    // For a node from 0 to 804 with a separator of 4 and a fraction of 0.25, `room` is 800 and the
    // first part takes 200. The parts then span 0 to 200 and 204 to 804.
    const float first_size = std::round(room * sane_fraction(split->fraction));
    DockRect first = r, second = r;
    if (horizontal) {
      first.max.x = r.min.x + first_size;
      second.min.x = first.max.x + gap;
      // Rounding can push the start of the second part past the end of the node. The part then
      // becomes empty instead of inverted.
      second.max.x = std::max(second.min.x, r.max.x);
    } else {
      first.max.y = r.min.y + first_size;
      second.min.y = first.max.y + gap;
      second.max.y = std::max(second.min.y, r.max.y);
    }
    rects[dock_first_child(i)] = first;
    rects[dock_second_child(i)] = second;
  }
  return rects;
}

DockFrame show_dock(DockTree& tree, DockViewer& viewer, const DockAreaOptions& options) {
  return Showing(tree, viewer, options).run();
}

namespace dock_detail {

// The argument of `value_or` is evaluated even when the options carry a style, so a current ImGui
// context is needed in either case.
Showing::Showing(DockTree& tree, DockViewer& viewer, const DockAreaOptions& options)
    : tree_(tree), viewer_(viewer), options_(options), style_(options.style.value_or(DockStyle::current())) {}

// Chains the hashes: the dock's scope seeds the hash of the word, which seeds the hash of the
// pair. `scope_` must be set before the first call, which `run` does ahead of drawing.
ImGuiID Showing::scoped_id(const char* what, std::size_t a, std::size_t b) const {
  const std::size_t key[2] = {a, b};
  return ImHashData(key, sizeof key, ImHashStr(what, 0, scope_));
}

// Depends on the pane alone and not on its surface or node. Seeding with the tab's id keeps the
// content region's id apart from that of the tab itself.
ImGuiID Showing::content_id(Pane pane) { return ImHashStr("inhoud", 0, viewer_.id(pane)); }

DockFrame Showing::run() {
  ImGuiContext& g = *GImGui;
  host_ = ImGui::GetCurrentWindow();
  // Surface 0 is the main one, and the later steps count on it being there, even for an empty
  // tree.
  if (tree_.surfaces.empty()) tree_.surfaces.emplace_back();
  scope_ = ImHashStr(options_.id.c_str(), 0, host_->ID);

  for (Pane pane : tree_.panes()) {
    // ImGui uses 0 for no active item, so the first test stops a pane from matching when nothing
    // is held.
    if (g.ActiveId != 0 && viewer_.id(pane) == g.ActiveId) {
      dragged_ = pane;
      source_ = tree_.find_tab(pane);
    }
  }
  const float threshold = g.IO.MouseDragThreshold;
  // ImGui stores the square of the largest distance since the press, so a threshold of 6 is
  // compared as 36. Because it is the largest distance, a drag that returns to where it began
  // still counts as one.
  drag_moved_ = dragged_ && g.IO.MouseDragMaxDistanceSqr[0] >= threshold * threshold;

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  info_.area = DockRect{origin, ImVec2(origin.x + std::max(0.0f, avail.x), origin.y + std::max(0.0f, avail.y))};
  if (!host_->SkipItems) {
    draw_surface(0, info_.area);
    // Drawing the parts moves the cursor around. Putting it back and submitting one dummy of the
    // full size makes the host window account for the dock as a single item.
    ImGui::SetCursorScreenPos(origin);
    if (info_.area.usable()) ImGui::Dummy(ImVec2(info_.area.width(), info_.area.height()));
  }
  const std::size_t surfaces = tree_.surfaces.size();
  for (std::size_t s = 1; s < surfaces; ++s) draw_floating(s);

  // Runs after all surfaces are drawn because the drop search needs their leaves, tabs and window
  // rectangles.
  finish_drag();
  apply();
  // Moves the result out, so a `Showing` is good for a single run.
  return std::move(info_);
}

void Showing::draw_surface(std::size_t surface, const DockRect& area) {
  if (surface >= tree_.surfaces.size()) return;
  // Works on a copy, because a separator drag writes its fraction into the tree during this loop.
  // The rectangles are computed before that, so the new fraction shows from the next frame on.
  const DockSurface snapshot = tree_.surfaces[surface];
  if (!area.usable()) {
    // With no room nothing is drawn, and a tab whose widget is not submitted would lose its active
    // state, ending the drag.
    keep_dragged_alive(surface_panes(surface));
    return;
  }
  const std::vector<DockRect> rects = layout_dock_surface(snapshot, area, style_.separator_width);
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
    const auto* split = std::get_if<DockSplit>(&snapshot.nodes[i]);
    if (split && dock_second_child(i) < rects.size()) {
      draw_separator(surface, i, rects[i], rects[dock_first_child(i)], rects[dock_second_child(i)], split->axis);
    }
  }
  for (std::size_t i = 0; i < snapshot.nodes.size(); ++i) {
    if (std::holds_alternative<DockLeaf>(snapshot.nodes[i])) draw_leaf(surface, i, rects[i]);
  }
}

void Showing::draw_separator(std::size_t surface, std::size_t node, const DockRect& node_rect, const DockRect& first,
                             const DockRect& second, DockAxis axis) {
  const bool horizontal = axis == DockAxis::Horizontal;
  // The bar is exactly the gap that the layout left between the two parts, over the full extent of
  // the node in the other direction.
  DockRect rect = horizontal ? DockRect{ImVec2(first.max.x, node_rect.min.y), ImVec2(second.min.x, node_rect.max.y)}
                             : DockRect{ImVec2(node_rect.min.x, first.max.y), ImVec2(node_rect.max.x, second.min.y)};
  // A gap of less than one unit is neither recorded nor draggable.
  if (!rect.usable()) return;
  info_.separators.push_back({surface, node, axis, rect});

  ImGuiContext& g = *GImGui;
  const ImGuiID id = scoped_id("scheiding", surface, node);
  // ImGui 1.86 keeps an active item alive in GetID; ids hashed here need it said explicitly.
  if (g.ActiveId == id) ImGui::KeepAliveID(id);
  if (!ImGui::ItemAdd(to_imrect(rect), id)) return;
  bool hovered = false, held = false;
  ImGui::ButtonBehavior(to_imrect(rect), id, &hovered, &held, ImGuiButtonFlags_None);
  if (hovered || held) ImGui::SetMouseCursor(horizontal ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);

  if (held) {
    const float total = horizontal ? node_rect.width() : node_rect.height();
    const float room = total - (horizontal ? rect.width() : rect.height());
    if (room > 0.0f) {
      // Where in the bar the press landed is subtracted, so the bar doesn't jump to the pointer.
      // With the node starting at 0, a press 1 unit into the bar and the pointer at 301, the first
      // part becomes 300; with a room of 800 that stores 0.375.
      const float grab = horizontal ? g.ActiveIdClickOffset.x : g.ActiveIdClickOffset.y;
      const float pointer = horizontal ? g.IO.MousePos.x : g.IO.MousePos.y;
      const float start = horizontal ? node_rect.min.x : node_rect.min.y;
      float first_size = pointer - grab - start;
      // The minimum applies only when both parts can have it. Otherwise the lower bound of the
      // clamp would exceed the upper one, which `std::clamp` does not allow. With a minimum of 42,
      // a room of 84 still qualifies and fixes both parts at 42.
      const float keep = room >= 2.0f * style_.min_node_size ? style_.min_node_size : 0.0f;
      first_size = std::clamp(first_size, keep, room - keep);
      // Looks the split up in the tree itself, since the caller iterates over a copy.
      if (DockSplit* split = tree_.split_at(surface, node); split && std::isfinite(first_size)) {
        const float fraction = std::clamp(first_size / room, 0.0f, 1.0f);
        // Only a real move changes the stored value, so a click on a separator keeps it exactly.
        if (std::round(room * sane_fraction(split->fraction)) != std::round(first_size)) split->fraction = fraction;
      }
    }
  }
  const ImU32 colour = held ? style_.separator_active : hovered ? style_.separator_hovered : style_.separator;
  ImGui::GetWindowDrawList()->AddRectFilled(rect.min, rect.max, colour);
}

void Showing::draw_leaf(std::size_t surface, std::size_t node, const DockRect& rect) {
  const DockLeaf* group = tree_.leaf(surface, node);
  if (!group || group->tabs.empty()) return;
  // The copy keeps the list steady while the viewer's callbacks run.
  const std::vector<Pane> tabs = group->tabs;
  // A stored active index past the end falls back to the last tab. The list is known not to be
  // empty here, so the subtraction can't wrap.
  const std::size_t active = std::min(group->active, tabs.size() - 1);
  if (!rect.usable()) {
    keep_dragged_alive(tabs);
    return;
  }
  DockLeafInfo leaf{surface, node, rect, {}, {}};
  // In a group lower than the bar, the bar takes all the height. The body is then empty and the
  // content is skipped, but the tab bar is still drawn.
  const float bar_height = std::min(style_.tab_bar_height, rect.height());
  leaf.tab_bar = DockRect{rect.min, ImVec2(rect.max.x, rect.min.y + bar_height)};
  leaf.body = DockRect{ImVec2(rect.min.x, leaf.tab_bar.max.y), rect.max};
  info_.leaves.push_back(leaf);

  // The content first: whether it has the focus decides the colours of the tab bar.
  bool focused = false;
  ImGuiWindow* content_window = nullptr;
  if (leaf.body.usable()) {
    const Pane pane = tabs[active];
    const DockScrollBars bars = viewer_.scroll_bars(pane);
    // ImGui gives a child window without a border no padding unless this flag is set.
    ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysUseWindowPadding;
    if (!bars.vertical && !bars.horizontal) {
      flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    } else if (bars.horizontal) {
      flags |= ImGuiWindowFlags_HorizontalScrollbar;  // a vertical bar still appears when needed
    }
    ImGui::SetCursorScreenPos(leaf.body.min);
    if (ImGui::BeginChild(content_id(pane), ImVec2(leaf.body.width(), leaf.body.height()), false, flags)) {
      content_window = ImGui::GetCurrentWindow();
      focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows);
      viewer_.content(pane);
    }
    // `EndChild` is required even when `BeginChild` returned false. In that case the content is
    // not called and `content_window` stays null.
    ImGui::EndChild();
  }
  draw_tab_bar(leaf, tabs, active, focused, content_window);
}

void Showing::draw_floating(std::size_t surface) {
  if (surface >= tree_.surfaces.size()) return;
  ImGuiContext& g = *GImGui;
  DockSurface& floating = tree_.surfaces[surface];
  if (!floating.window) {
    // With the default minimum of 220 by 160 this gives a window of 330 by 240.
    floating.window = DockWindowRect{100.0f, 100.0f, style_.floating_min_size.x * 1.5f, style_.floating_min_size.y * 1.5f};
  }
  // A window stored on a larger screen keeps a grip inside this one.
  DockWindowRect placed = *floating.window;
  const ImVec2 display = g.IO.DisplaySize;
  const float grip = style_.tab_bar_height * 2.0f;
  // With a bar height of 21, a window 300 wide on a display 1920 wide may range from -258 to 1878,
  // leaving 42 units in view at either side. The top never goes above the display, so the title
  // bar can be reached. A display too small for the grip skips the step.
  if (display.x > grip && display.y > grip) {
    placed.x = std::clamp(placed.x, grip - placed.width, display.x - grip);
    placed.y = std::clamp(placed.y, 0.0f, display.y - style_.tab_bar_height);
  }

  // The window is titled after the active tab of its first group that has tabs.
  std::string title;
  for (const DockNode& n : floating.nodes) {
    if (const auto* group = std::get_if<DockLeaf>(&n); group && !group->tabs.empty()) {
      title = viewer_.title(group->tabs[std::min(group->active, group->tabs.size() - 1)]);
      break;
    }
  }
  // ImGui derives the window id only from the part from `###` on, so the title can change with the
  // active tab without making a new window.
  const std::string name = title + "###" + options_.id + "-venster-" + std::to_string(surface);
  ImGuiWindow* existing = ImGui::FindWindowByName(name.c_str());
  // While the user moves the window, ImGui owns its position. Setting it here would pull the
  // window back each frame; instead the new position is read after `Begin`.
  const bool moving = existing && g.MovingWindow && g.MovingWindow->RootWindow == existing;
  if (!moving) ImGui::SetNextWindowPos(ImVec2(placed.x, placed.y), ImGuiCond_Always);
  // A resize by the user takes effect inside `Begin`, after this size is applied, and is picked up
  // from `SizeFull` below.
  ImGui::SetNextWindowSize(ImVec2(placed.width, placed.height), ImGuiCond_Always);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                           ImGuiWindowFlags_NoSavedSettings;
  if (!options_.show_collapse_buttons) flags |= ImGuiWindowFlags_NoCollapse;
  // Removes the padding for the dock's own window only. It is popped right after `Begin`, so the
  // content regions inside get the normal padding.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  const bool open = ImGui::Begin(name.c_str(), nullptr, flags);
  ImGui::PopStyleVar();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 pos = window->Pos;
  // `SizeFull` is the size when expanded. Storing `Size` would shrink a collapsed window to its
  // title bar for good.
  const ImVec2 size = window->SizeFull;
  if (std::isfinite(pos.x) && std::isfinite(pos.y) && size.x > 0.0f && size.y > 0.0f) {
    tree_.surfaces[surface].window = DockWindowRect{pos.x, pos.y, size.x, size.y};
  }
  // Here `Size` is right: a collapsed window should catch drops only where it is visible.
  floating_.push_back({surface, window, DockRect{window->Pos, ImVec2(window->Pos.x + window->Size.x,
                                                                     window->Pos.y + window->Size.y)}});
  if (open && !window->SkipItems) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const DockRect area{origin, ImVec2(origin.x + std::max(0.0f, avail.x), origin.y + std::max(0.0f, avail.y))};
    draw_surface(surface, area);
    ImGui::SetCursorScreenPos(origin);
    if (area.usable()) ImGui::Dummy(ImVec2(area.width(), area.height()));
  } else {
    keep_dragged_alive(surface_panes(surface));
  }
  // `End` has to match `Begin` whatever `Begin` returned.
  ImGui::End();
}

// ImGui clears an active item that is not seen during a frame. This stands in for the tab's widget
// wherever its group is not drawn.
void Showing::keep_dragged_alive(const std::vector<Pane>& tabs) {
  if (!dragged_) return;
  if (std::find(tabs.begin(), tabs.end(), *dragged_) != tabs.end()) ImGui::KeepAliveID(viewer_.id(*dragged_));
}

std::vector<Pane> Showing::surface_panes(std::size_t surface) const {
  std::vector<Pane> panes;
  if (surface >= tree_.surfaces.size()) return panes;
  for (const DockNode& n : tree_.surfaces[surface].nodes) {
    if (const auto* group = std::get_if<DockLeaf>(&n)) panes.insert(panes.end(), group->tabs.begin(), group->tabs.end());
  }
  return panes;
}

// Gives the window the size of `source_rect_` within the style's limits, and places it so that the
// pointer holds the title bar a quarter of the way in. For a width of 400, a bar height of 20 and
// a pointer at 500, 300, the corner lands at 400, 290.
DockWindowRect Showing::floating_rect_at(ImVec2 pointer) const {
  const float width = std::clamp(source_rect_.width(), style_.floating_min_size.x, style_.floating_max_size.x);
  const float height = std::clamp(source_rect_.height(), style_.floating_min_size.y, style_.floating_max_size.y);
  const float title_height = style_.tab_bar_height;
  return DockWindowRect{std::round(pointer.x - width * 0.25f), std::round(pointer.y - title_height * 0.5f), width, height};
}

// Decides between inserting and splitting for a pointer inside this group, and sets `preview` only
// when it returns a drop. `dragged_` must be set, since the tab bar branch dereferences it.
std::optional<DockDrop> Showing::leaf_drop(const DockLeafInfo& leaf, ImVec2 pointer, DockRect& preview) const {
  const DockLeaf* group = tree_.leaf(leaf.surface, leaf.node);
  if (!group) return std::nullopt;
  const bool own = source_ && source_->surface == leaf.surface && source_->node == leaf.node;
  // Joining or splitting its own group with its only tab would change nothing.
  if (own && group->tabs.size() == 1) return std::nullopt;

  if (leaf.tab_bar.contains(pointer)) {
    std::size_t index = 0;
    for (const DockTabInfo& t : info_.tabs) {
      // The index counts the other tabs whose centre lies left of the pointer; the dragged one is
      // left out. With centres at 50, 150 and 250, the first tab dragged and the pointer at 200,
      // only 150 counts and the index is 1.
      if (t.surface == leaf.surface && t.node == leaf.node && t.pane != *dragged_ && t.rect.center().x < pointer.x) {
        ++index;
      }
    }
    preview = leaf.rect;
    return DockInsert{leaf.surface, leaf.node, index};
  }

  const DockRect& body = leaf.body.usable() ? leaf.body : leaf.rect;
  const float w = std::max(1.0f, body.width()), h = std::max(1.0f, body.height());
  // Distances are shares of the body's size, so wide and tall groups behave alike. The order has
  // to match `SplitDirection` and `allowed_splits`, because the index is used for both.
  const float distance[4] = {(pointer.x - body.min.x) / w, (body.max.x - pointer.x) / w, (pointer.y - body.min.y) / h,
                             (body.max.y - pointer.y) / h};
  int side = -1;
  for (int i = 0; i < 4; ++i) {
    // The nearest allowed side wins. In a body of 400 by 200 with the pointer 40 from the left and
    // 50 from the top, the shares are 0.1 and 0.25, so it splits at the left. If that side is not
    // allowed, the top takes over. On a tie the earlier entry stays.
    if (distance[i] < kSideZone && options_.allowed_splits[static_cast<std::size_t>(i)] &&
        (side < 0 || distance[i] < distance[side])) {
      side = i;
    }
  }
  if (side < 0) {
    // The middle of its own group leaves the tab where it is, while a side of that group can still
    // split it off.
    if (own) return std::nullopt;
    preview = leaf.rect;
    return DockInsert{leaf.surface, leaf.node, SIZE_MAX};
  }
  const auto direction = static_cast<SplitDirection>(side);
  // The preview halves the whole group, tab bar included, in line with the fraction of 0.5
  // returned below.
  preview = leaf.rect;
  const float half_w = std::round(leaf.rect.width() * 0.5f), half_h = std::round(leaf.rect.height() * 0.5f);
  switch (direction) {
    case SplitDirection::Left: preview.max.x = preview.min.x + half_w; break;
    case SplitDirection::Right: preview.min.x = preview.max.x - half_w; break;
    case SplitDirection::Above: preview.max.y = preview.min.y + half_h; break;
    case SplitDirection::Below: preview.min.y = preview.max.y - half_h; break;
  }
  return DockSplitDrop{leaf.surface, leaf.node, direction, 0.5f};
}

std::optional<DockDrop> Showing::drop_target(ImVec2 pointer, DockRect& preview) const {
  // ImGui reports a missing mouse as a position far outside any screen, which would otherwise end
  // up as a floating window there.
  if (!ImGui::IsMousePosValid(&pointer)) return std::nullopt;
  ImGuiContext& g = *GImGui;
  // The surface under the pointer: the front-most floating window holding it, else the main one.
  std::optional<std::size_t> surface;
  int best_order = -1;
  for (const auto& f : floating_) {
    if (!f.rect.contains(pointer)) continue;
    int order = ImGui::FindWindowDisplayIndex(f.window);
    if (order > best_order) {
      best_order = order;
      surface = f.surface;
    }
  }
  if (!surface && info_.area.contains(pointer)) {
    // A window other than the dock's own (a menu, a dialog) over the area hides it.
    ImGuiWindow* hovered = g.HoveredWindow ? g.HoveredWindow->RootWindow : nullptr;
    bool dock_window = hovered == nullptr || hovered == host_->RootWindow;
    for (const auto& f : floating_) dock_window = dock_window || hovered == f.window;
    if (dock_window) surface = 0;
  }
  // Reached outside the dock and also where another window covers the main area: the tab then
  // floats at the pointer.
  if (!surface) {
    const DockWindowRect r = floating_rect_at(pointer);
    preview = DockRect{ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height)};
    return DockFloat{r};
  }
  // An empty main surface has recorded no leaves, so the search below would find nothing and the
  // last tab could never be brought back.
  if (*surface == 0 && tree_.main_surface().empty()) {
    preview = info_.area;
    return DockInsert{0, 0, 0};
  }
  for (const DockLeafInfo& leaf : info_.leaves) {
    if (leaf.surface == *surface && leaf.rect.contains(pointer)) return leaf_drop(leaf, pointer, preview);
  }
  // Over a separator or the title bar of a floating window there is no group, and releasing does
  // nothing.
  return std::nullopt;
}

void Showing::finish_drag() {
  if (!dragged_ || !drag_moved_ || !options_.draggable_tabs) return;
  ImGuiContext& g = *GImGui;
  const ImVec2 pointer = g.IO.MousePos;
  if (source_bar_) {
    // Within its own tab bar (and a little above and below it) a drag reorders; that is done live.
    DockRect bar = *source_bar_;
    bar.min.y -= bar.height() * 0.5f;
    bar.max.y += bar.height() * 0.5f;
    // Returning here leaves `info_.drop` empty, so releasing the tab over its own bar queues no
    // move.
    if (bar.contains(pointer)) return;
  }
  DockRect preview;
  info_.drop = drop_target(pointer, preview);
  // `dragged_` was determined before any tab was drawn, so the drop doesn't depend on whether the
  // tab is still ImGui's active item in the frame of the release.
  if (g.IO.MouseReleased[0]) {
    if (info_.drop) actions_.push_back({Action::Kind::Move, *dragged_, *info_.drop});
  } else if (g.IO.MouseDown[0]) {
    paint_drag(preview);
  }
}

void Showing::paint_drag(const DockRect& preview) {
  ImGuiContext& g = *GImGui;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  // Without a drop the preview rectangle is still the empty default. The viewer can hide the
  // preview, but the tab below is painted regardless.
  if (info_.drop && preview.usable() && viewer_.shows_drop_preview(*dragged_, g.IO.MousePos)) {
    draw->AddRectFilled(preview.min, preview.max, style_.preview_fill, 4.0f);
    // Moving the outline in by one unit keeps its 2 unit stroke inside the filled rectangle.
    draw->AddRect(ImVec2(preview.min.x + 1.0f, preview.min.y + 1.0f), ImVec2(preview.max.x - 1.0f, preview.max.y - 1.0f),
                  style_.preview_outline, 4.0f, 0, 2.0f);
  }
  // The tab itself follows the pointer.
  const std::string title = viewer_.title(*dragged_);
  const float width = ImGui::TabItemCalcSize(title.c_str(), false).x;
  if (width < 1.0f || style_.tab_bar_height < 1.0f) return;
  const ImVec2 at(std::round(g.IO.MousePos.x - width * 0.5f), std::round(g.IO.MousePos.y - style_.tab_bar_height * 0.5f));
  const ImRect tab(at, ImVec2(at.x + width, at.y + style_.tab_bar_height));
  // The id 0 marks a picture of a tab and not a widget: it takes no input, and the label call
  // below draws no close button.
  ImGui::TabItemBackground(draw, tab, 0, ImGui::GetColorU32(ImGuiCol_TabActive, 0.85f));
  bool closed = false, clipped = false;
  ImGui::TabItemLabelAndCloseButton(draw, tab, 0, g.Style.FramePadding, title.c_str(), 0, 0, true, &closed, &clipped);
}

// Applies the queue in three passes, so moves come before activations and activations before
// closes, whatever order they were queued in.
void Showing::apply() {
  for (const Action& action : actions_) {
    if (action.kind == Action::Kind::Move) {
      tree_.move_tab(action.pane, action.drop);
      break;  // later addresses would be stale; one drag moves one tab
    }
  }
  for (const Action& action : actions_) {
    if (action.kind == Action::Kind::Activate) {
      // Looks the tab up by its pane at this point, because a move may have changed its surface,
      // node or index. A pane that is no longer in the tree is skipped.
      if (auto at = tree_.find_tab(action.pane)) tree_.set_active_tab(*at);
    }
  }
  for (const Action& action : actions_) {
    if (action.kind == Action::Kind::Close) {
      // Each close searches again, as removing one tab can shift the position of the next.
      if (auto at = tree_.find_tab(action.pane)) tree_.remove_tab(*at);
    }
  }
}

}  // namespace dock_detail

}  // namespace korvane
