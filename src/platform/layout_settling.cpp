#include "platform/layout_settling.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
// Past the moment, so that the frame then drawn sees it passed.
constexpr double kMargin = 0.002;

// ImGui 1.86's caret: shown while the field's blink timer is at most 0 (just after an edit), and
// then for the first 0.8 s of every 1.2 s.
constexpr double kBlinkOn = 0.8;
constexpr double kBlinkPeriod = 1.2;

// ImGui 1.86's own hover delays: a window's resize border highlights once hovered 0.04 s (its
// WINDOWS_RESIZE_FROM_EDGES_FEEDBACK_TIMER), and a tree node or collapsing header that a dragged
// payload hovers opens after 0.7 s (DRAGDROP_HOLD_TO_OPEN_TIMER).
constexpr double kResizeBorderDelay = 0.04;
constexpr double kDragHoldToOpenDelay = 0.70;

// The delay the program's own code waits for in the current frame (hovered_longer_than).
struct HoverDelayAsked {
  const ImGuiContext* context = nullptr;
  int frame = -1;
  ImGuiID item = 0;
  float seconds = 0.0f;
};
HoverDelayAsked hover_delay_asked;

// Whether the hovered item is the resize border of a window drawn in the frame.
bool resize_border_hovered(ImGuiContext& g) {
  if (!g.IO.ConfigWindowsResizeFromEdges || (g.IO.BackendFlags & ImGuiBackendFlags_HasMouseCursors) == 0) return false;
  for (ImGuiWindow* window : g.Windows) {
    if (!window->Active) continue;
    for (int dir = 0; dir < 4; ++dir)
      if (g.HoveredId == ImGui::GetWindowResizeBorderID(window, static_cast<ImGuiDir>(dir))) return true;
  }
  return false;
}

// Whether the content the window held in this frame has another size than the one it was laid
// out with (the toolkit sizes a window's scrollbars by the content of the frame before, as
// ImGui 1.86's CalcWindowContentSizes does at the start of the next frame).
bool content_size_changed(const ImGuiWindow& window) {
  if (window.Collapsed || window.SkipItems) return false;
  const float x = window.ContentSizeExplicit.x != 0.0f ? window.ContentSizeExplicit.x
                                                       : IM_FLOOR(window.DC.CursorMaxPos.x - window.DC.CursorStartPos.x);
  const float y = window.ContentSizeExplicit.y != 0.0f ? window.ContentSizeExplicit.y
                                                       : IM_FLOOR(window.DC.CursorMaxPos.y - window.DC.CursorStartPos.y);
  return x != window.ContentSize.x || y != window.ContentSize.y;
}

}  // namespace

bool hovered_longer_than(float seconds) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.HoveredIdTimer > seconds) return true;
  HoverDelayAsked& asked = hover_delay_asked;
  // The shortest delay asked in the frame for the item hovered in it.
  if (asked.context != &g || asked.frame != g.FrameCount || asked.item != g.HoveredId || seconds < asked.seconds) {
    asked = HoverDelayAsked{&g, g.FrameCount, g.HoveredId, seconds};
  }
  return false;
}

bool layout_settling() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const ImGuiWindow* window : g.Windows) {
    if (!window->Active) continue;
    if (window->Appearing || window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
        window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0 || content_size_changed(*window)) {
      return true;
    }
  }
  return false;
}

bool widgets_animating(ImGuiMouseCursor& shown) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
  const bool shape_changes = wanted != shown;
  shown = wanted;
  if (shape_changes) return true;
  // A move of the keyboard focus asked for in the frame (a field that asks for the keyboard, Tab)
  // is carried out at the start of the next: the field it goes to is drawn with its caret then.
  if (g.NavMoveSubmitted) return true;
  // The dimming behind a modal window fades in over its first frames.
  if (ImGui::GetTopMostPopupModal() != nullptr && g.DimBgRatio < 1.0f) return true;
  // A tab bar scrolls to its tab over several frames.
  for (int i = 0; i < g.TabBars.GetMapSize(); ++i) {
    const ImGuiTabBar* bar = g.TabBars.TryGetMapData(i);
    if (bar != nullptr && bar->PrevFrameVisible == g.FrameCount && bar->ScrollingAnim != bar->ScrollingTarget)
      return true;
  }
  return false;
}

WidgetTimers widget_timers(bool window_focused) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  WidgetTimers timers{kNone, kNone};

  // The caret of the field being edited: its timer grows by the time between frames.
  const ImGuiInputTextState& field = g.InputTextState;
  if (window_focused && g.IO.ConfigInputTextCursorBlink && g.ActiveId != 0 && g.ActiveId == field.ID &&
      g.ActiveIdIsAlive == g.ActiveId) {
    const double anim = field.CursorAnim;
    double until = 0;
    if (anim <= 0.0) {
      until = kBlinkOn - anim;  // on until the first blink
    } else {
      const double phase = std::fmod(anim, kBlinkPeriod);
      until = phase <= kBlinkOn ? kBlinkOn - phase : kBlinkPeriod - phase;
    }
    timers.caret = until + kMargin;
  }

  // The hovered item's timer grows by the time between frames while it stays hovered; a frame is
  // needed when it passes a delay that something waits for.
  if (g.HoveredId != 0) {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    const double hovered = g.HoveredIdTimer;
    double delay = kNone;
    const HoverDelayAsked& asked = hover_delay_asked;
    if (asked.context == &g && asked.frame == g.FrameCount && asked.item == g.HoveredId) delay = asked.seconds;
    if (resize_border_hovered(context)) delay = std::min(delay, kResizeBorderDelay);
    if (g.DragDropActive) delay = std::min(delay, kDragHoldToOpenDelay);
    if (hovered < delay) timers.hover = delay - hovered + kMargin;
  }
  return timers;
}

void report_widgets(FrameReport& report, ImGuiMouseCursor& pointer_shape, double frame_began, bool window_focused) {
  const WidgetTimers timers = widget_timers(window_focused);
  report.widgets_settling = widgets_animating(pointer_shape) || layout_settling();
  report.caret_due = frame_began + timers.caret;
  report.hover_due = frame_began + timers.hover;
}

std::uint64_t drawn_output_fingerprint() {
  const ImDrawData* data = ImGui::GetDrawData();
  if (data == nullptr || !data->Valid) return 0;
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) return 0;
  XXH3_64bits_reset(state);
  const auto add = [state](const void* bytes, std::size_t size) {
    if (size > 0) XXH3_64bits_update(state, bytes, size);
  };
  const float display[] = {data->DisplayPos.x, data->DisplayPos.y, data->DisplaySize.x, data->DisplaySize.y,
                           data->FramebufferScale.x, data->FramebufferScale.y};
  add(display, sizeof display);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    add(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    add(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      const float clip[] = {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w};
      add(clip, sizeof clip);
      const std::uintptr_t words[] = {reinterpret_cast<std::uintptr_t>(cmd.TextureId), cmd.VtxOffset, cmd.IdxOffset,
                                      cmd.ElemCount, reinterpret_cast<std::uintptr_t>(cmd.UserCallback)};
      add(words, sizeof words);
    }
    const int separator = -1;
    add(&separator, sizeof separator);
  }
  const std::uint64_t fingerprint = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return fingerprint;
}

}  // namespace korvane
