// The tab bar of one tab group: tabs with close buttons, context menus, live reordering, and the
// optional add and close-all buttons.
#include <algorithm>
#include <cmath>

#include "platform/dock_widget_internal.hpp"
#include "platform/layout_settling.hpp"

namespace korvane::dock_detail {

namespace {

// BeginPopup would add these flags itself, but BeginPopupEx, which takes a ready-made id, does
// not.
constexpr ImGuiWindowFlags kPopupFlags =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings;
// The run loop draws the frame at the end of this delay (layout_settling.hpp).
constexpr float kTooltipDelay = kTooltipDelaySeconds;

// Where ImGui's tab draws its close button: a square at the right end of the tab.
DockRect close_button_rect(const DockRect& tab) {
  ImGuiContext& g = *GImGui;
  const ImVec2 padding = g.Style.FramePadding;
  // With font size 13 and padding 4 the square is 21 wide: in a tab from 100 to 200 it starts at
  // 179. In a tab narrower than the square, max keeps the start at the tab's left edge.
  const ImVec2 pos(std::max(tab.min.x, tab.max.x - padding.x * 2.0f - g.FontSize), tab.min.y);
  return DockRect{pos, ImVec2(pos.x + g.FontSize + padding.x * 2.0f, pos.y + g.FontSize + padding.y * 2.0f)};
}

}  // namespace

bool Showing::bar_button(ImGuiID id, const DockRect& rect, bool cross) {
  ImGuiContext& g = *GImGui;
  // Comes before the early return, so that a button being held keeps its active id in a frame
  // where it is clipped or has no room.
  if (g.ActiveId == id) ImGui::KeepAliveID(id);
  if (!rect.usable() || !ImGui::ItemAdd(to_imrect(rect), id)) return false;
  bool hovered = false, held = false;
  // Without flags ButtonBehavior reports a press when the mouse is released over the button, so
  // sliding off it before release cancels. The tabs below react to the mouse going down instead.
  const bool pressed = ImGui::ButtonBehavior(to_imrect(rect), id, &hovered, &held);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  if (hovered || held) {
    draw->AddRectFilled(ImVec2(rect.min.x + 1.0f, rect.min.y + 2.0f), ImVec2(rect.max.x - 1.0f, rect.max.y - 2.0f),
                        ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered), g.Style.FrameRounding);
  }
  const ImVec2 c(std::round(rect.center().x) + 0.5f, std::round(rect.center().y) + 0.5f);
  // Half the length of the strokes, growing with the font: size 13 gives 6.5 * 0.7071 - 1, about
  // 3.6. The minimum of 2 keeps the sign visible in a tiny font.
  const float extent = std::max(2.0f, g.FontSize * 0.5f * 0.7071f - 1.0f);
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
  if (cross) {
    draw->AddLine(ImVec2(c.x - extent, c.y - extent), ImVec2(c.x + extent, c.y + extent), colour, 1.0f);
    draw->AddLine(ImVec2(c.x + extent, c.y - extent), ImVec2(c.x - extent, c.y + extent), colour, 1.0f);
  } else {
    draw->AddLine(ImVec2(c.x - extent, c.y), ImVec2(c.x + extent + 1.0f, c.y), colour, 1.0f);
    draw->AddLine(ImVec2(c.x, c.y - extent), ImVec2(c.x, c.y + extent + 1.0f), colour, 1.0f);
  }
  if (hovered && hovered_longer_than(kTooltipDelay)) {
    ImGui::SetTooltip("%s", cross ? "Alle tabbladen sluiten" : "Toevoegen");
  }
  return pressed;
}

// Works in passes: reserve room for the buttons, measure the tabs, place them, then handle and
// draw each one. Activating, moving and closing are queued in actions_ instead of being applied
// here, so the positions in `infos` keep matching `tabs` throughout the loop. `tabs` must be in
// bar order, as its index becomes the tab's index.
void Showing::draw_tab_bar(const DockLeafInfo& leaf, const std::vector<Pane>& tabs, std::size_t active, bool focused,
                           ImGuiWindow* content_window) {
  const DockRect& bar = leaf.tab_bar;
  if (!bar.usable() || tabs.empty()) {
    keep_dragged_alive(tabs);
    return;
  }
  ImGuiContext& g = *GImGui;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(bar.min, bar.max, ImGui::GetColorU32(focused ? ImGuiCol_TitleBgActive : ImGuiCol_TitleBg));

  // The buttons are squares as wide as the bar is high. Close-all takes the right end, and `right`
  // then marks where the tabs must stop.
  const float button = bar.height();
  float right = bar.max.x;
  DockRect close_all;
  if (options_.show_close_all_buttons) {
    close_all = DockRect{ImVec2(right - button, bar.min.y), bar.max};
    right -= button;
  }
  const float start = bar.min.x + style_.tab_spacing;
  const float add_room = options_.show_add_buttons ? button + style_.tab_spacing : 0.0f;
  // For a bar from 0 to 400, 24 high, with spacing 2 and both buttons: right is 376, start 2 and
  // add_room 26, which leaves 348 for the tabs.
  const float room = right - start - add_room;

  // Natural widths, shrunk evenly when the tabs do not fit.
  std::vector<std::string> titles;
  std::vector<bool> closable;
  std::vector<float> widths;
  float natural = 0.0f;
  for (Pane pane : tabs) {
    titles.push_back(viewer_.title(pane));
    closable.push_back(options_.tab_close_buttons && viewer_.closeable(pane));
    widths.push_back(ImGui::TabItemCalcSize(titles.back().c_str(), closable.back()).x);
    natural += widths.back();
  }
  const float gaps = style_.tab_spacing * static_cast<float>(tabs.size() - 1);
  // Gaps keep their size and only the tabs shrink. Widths 100, 100 and 200 with gaps of 4 in a
  // room of 304 get scale 0.75 and become 75, 75 and 150. Rounding down keeps the sum within the
  // room; when not even the gaps fit, the widths become 0. The test on natural guards the
  // division.
  if (natural + gaps > room && natural > 0.0f) {
    const float scale = std::max(0.0f, room - gaps) / natural;
    for (float& w : widths) w = std::floor(w * scale);
  }
  std::vector<DockTabInfo> infos;
  float x = start;
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    DockTabInfo t{tabs[i], leaf.surface, leaf.node, i, DockRect{ImVec2(x, bar.min.y), ImVec2(x + widths[i], bar.max.y)},
                  {}, i == active};
    if (closable[i] && t.rect.usable()) t.close_button = close_button_rect(t.rect);
    infos.push_back(t);
    x += widths[i] + style_.tab_spacing;
  }

  // The line under the tabs, in the active tab's colour, joins the active tab to its content.
  draw->AddRectFilled(ImVec2(bar.min.x, bar.max.y - 1.0f), bar.max,
                      ImGui::GetColorU32(focused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive));

  const ImVec2 pointer = g.IO.MousePos;
  DockRect reorder_zone = bar;
  // Half a bar height is added above and below, so a pointer that strays a little while dragging
  // still reorders: a bar from y 100 to 124 accepts 88 to 136.
  reorder_zone.min.y -= bar.height() * 0.5f;
  reorder_zone.max.y += bar.height() * 0.5f;
  std::vector<Pane> menus;

  // Ends at `right`, so no tab paints over the close-all button.
  ImGui::PushClipRect(bar.min, ImVec2(right, bar.max.y), true);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    DockTabInfo& t = infos[i];
    const Pane pane = t.pane;
    const ImGuiID id = viewer_.id(pane);
    if (dragged_ == pane) {
      // Recorded before the check for a usable rectangle, so it is also up to date when the
      // dragged tab has been shrunk to nothing.
      source_bar_ = bar;
      source_rect_ = leaf.rect;
    }
    info_.tabs.push_back(t);
    if (!t.rect.usable()) {
      if (g.ActiveId == id) ImGui::KeepAliveID(id);
      continue;
    }
    bool hovered = false, held = false, pressed = false;
    if (g.ActiveId == id) ImGui::KeepAliveID(id);  // a drag outlives the pointer leaving the tab
    if (ImGui::ItemAdd(to_imrect(t.rect), id)) {
      // PressedOnClick activates the tab as the mouse goes down, so the same press can go on as a
      // drag. AllowItemOverlap lets the close button, submitted later on top of the tab, take the
      // hover from it.
      pressed = ImGui::ButtonBehavior(to_imrect(t.rect), id, &hovered, &held,
                                      ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AllowItemOverlap);
      if (!held) ImGui::SetItemAllowOverlap();
    }

    DockTabResponse response;
    response.hovered = hovered;
    response.pressed = pressed;
    response.held = held;
    response.dragged = held && drag_moved_;
    response.double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    response.secondary_clicked = hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right);
    response.rect = t.rect;

    if (held) info_.dragged = pane;
    if (pressed) {
      actions_.push_back({Action::Kind::Activate, pane, {}});
      if (content_window) ImGui::FocusWindow(content_window);
    }
    // Reordering within the bar follows the pointer while it moves past a neighbour.
    if (response.dragged && options_.draggable_tabs && reorder_zone.contains(pointer)) {
      std::size_t target = i;
      // The direction of movement counts because tabs differ in width. Drag a tab at 0 to 50 right
      // to 60, past the start of a neighbour at 52 to 252, and they swap; the dragged tab now lies
      // at 202 to 252, right of the pointer. Without the test on MouseDelta the next frame would
      // swap them back, and so on.
      if (g.IO.MouseDelta.x < 0.0f && pointer.x < t.rect.min.x) {
        // Walks left as long as the pointer is before the right edge of the next tab, so a fast
        // movement can pass several at once. Testing j before decrementing it ends the loop after
        // index 0, without the unsigned index wrapping.
        for (std::size_t j = i; j-- > 0 && pointer.x < infos[j].rect.max.x;) target = j;
      } else if (g.IO.MouseDelta.x > 0.0f && pointer.x > t.rect.max.x) {
        for (std::size_t j = i + 1; j < infos.size() && pointer.x > infos[j].rect.min.x; ++j) target = j;
      }
      if (target != i) actions_.push_back({Action::Kind::Move, pane, DockInsert{leaf.surface, leaf.node, target}});
    }

    const ImGuiCol colour = (held || hovered) ? ImGuiCol_TabHovered
                            : t.active        ? (focused ? ImGuiCol_TabActive : ImGuiCol_TabUnfocusedActive)
                                              : (focused ? ImGuiCol_Tab : ImGuiCol_TabUnfocused);
    ImGui::TabItemBackground(draw, to_imrect(t.rect), ImGuiTabItemFlags_None, ImGui::GetColorU32(colour));
    bool just_closed = false, clipped = false;
    // An id of 0 tells ImGui to draw no close button. Otherwise it is derived from the tab's id,
    // which keeps the buttons of different tabs apart.
    const ImGuiID close_id = closable[i] ? ImHashStr("sluiten", 0, id) : 0;
    ImGui::TabItemLabelAndCloseButton(draw, to_imrect(t.rect), ImGuiTabItemFlags_None, g.Style.FramePadding,
                                      titles[i].c_str(), id, close_id, t.active, &just_closed, &clipped);
    // on_close is asked first, and the tab stays when it returns false.
    if (just_closed && viewer_.on_close(pane)) actions_.push_back({Action::Kind::Close, pane, {}});
    // Shown only when the title did not fit. The test on HoveredId keeps it away while the pointer
    // is on the close button, which then owns the hover.
    if (clipped && hovered && !held && g.HoveredId == id && hovered_longer_than(kTooltipDelay)) {
      ImGui::SetTooltip("%s", titles[i].c_str());
    }
    if (options_.tab_context_menus && response.secondary_clicked) {
      // tab_context_menu must compute the same hash from the same pane id, or the popup opened
      // here would never be shown.
      ImGui::OpenPopupEx(ImHashStr("tabmenu", 0, id));
    }
    // Collected now and submitted after the loop, outside the clip rectangle of the tabs. This
    // happens every frame, not just on the click, because an open popup has to be submitted each
    // frame to stay open.
    if (options_.tab_context_menus) menus.push_back(pane);
    viewer_.on_tab_button(pane, response);
  }
  ImGui::PopClipRect();

  if (options_.show_add_buttons) {
    // x already includes the spacing after the last tab, so the button follows the tabs directly.
    // The minimum holds it inside the bar when they fill it.
    const float left = std::min(x, right - button);
    const ImGuiID add_id = ImHashStr("toevoegen", 0, viewer_.id(tabs.front()));
    if (bar_button(add_id, DockRect{ImVec2(left, bar.min.y), ImVec2(left + button, bar.max.y)}, false)) {
      ImGui::OpenPopupEx(ImHashStr("toevoegmenu", 0, add_id));
    }
    if (ImGui::BeginPopupEx(ImHashStr("toevoegmenu", 0, add_id), kPopupFlags)) {
      viewer_.add_popup(leaf.surface, leaf.node);
      ImGui::EndPopup();
    }
  }
  // The id comes from the first tab, which exists because an empty list returned at the top.
  // Closing goes tab by tab: one that may not close, or whose on_close refuses, stays while the
  // others go.
  if (options_.show_close_all_buttons &&
      bar_button(ImHashStr("alles-sluiten", 0, viewer_.id(tabs.front())), close_all, true)) {
    for (Pane pane : tabs) {
      if (viewer_.closeable(pane) && viewer_.on_close(pane)) actions_.push_back({Action::Kind::Close, pane, {}});
    }
  }

  const DockSurface& surface = tree_.surfaces[leaf.surface];
  // True for the sole tab of the sole node on a surface other than the first. "Losmaken" is then
  // disabled, as the tab already has that surface to itself.
  const bool alone_in_window = leaf.surface > 0 && surface.nodes.size() == 1 && tabs.size() == 1;
  for (Pane pane : menus) tab_context_menu(pane, leaf, alone_in_window);
}

void Showing::tab_context_menu(Pane pane, const DockLeafInfo& leaf, bool alone_in_window) {
  if (!ImGui::BeginPopupEx(ImHashStr("tabmenu", 0, viewer_.id(pane)), kPopupFlags)) return;
  // A disabled item never reports a click, so on_close is not called for a pane that is not
  // closeable.
  if (ImGui::MenuItem("Sluiten", nullptr, false, viewer_.closeable(pane)) && viewer_.on_close(pane)) {
    actions_.push_back({Action::Kind::Close, pane, {}});
  }
  if (ImGui::MenuItem("Losmaken", nullptr, false, !alone_in_window)) {
    // The floating window takes the size of the group it leaves, within the style's limits.
    // std::clamp requires each minimum to be no greater than its maximum.
    const float width = std::clamp(leaf.rect.width(), style_.floating_min_size.x, style_.floating_max_size.x);
    const float height = std::clamp(leaf.rect.height(), style_.floating_min_size.y, style_.floating_max_size.y);
    // Shifts the new window right and down by the height of a tab bar, so it does not start
    // exactly on the corner of the group it came from.
    const float offset = style_.tab_bar_height;
    actions_.push_back(
        {Action::Kind::Move, pane, DockFloat{{leaf.rect.min.x + offset, leaf.rect.min.y + offset, width, height}}});
  }
  viewer_.context_menu(pane);
  ImGui::EndPopup();
}

}  // namespace korvane::dock_detail
