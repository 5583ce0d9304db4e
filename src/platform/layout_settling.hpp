#pragma once
// What the widget toolkit still needs frames for after a frame was drawn, for a run loop that
// otherwise waits for the next event (frame_pacer):
// - a layout that is still settling: a window that appears is laid out over its first frames (a
//   popup or an auto-sized window is hidden in its first frame while it measures its contents,
//   and a scroll area decides on its scroll bar from the contents of the frame before);
// - an animation of the toolkit (the dimming behind a modal window fading in, a tab bar
//   scrolling to a tab), and a pointer shape that changed (the toolkit's window backend sets the
//   shape the frame asked for only at the start of the next frame);
// - the time of the next blink of the caret of the text field being edited, and the end of the
//   next hover delay that something waits for (a tooltip that shows once its item was hovered a
//   while, a window border that highlights once hovered, a tree node that opens under a dragged
//   payload).
// Without these an idle loop would show the unsettled layout, a caret that stopped blinking or
// a tooltip that never came until the next event.
#include <imgui.h>

#include <cstdint>

#include "platform/frame_pacer.hpp"

namespace korvane {

// How long an item is hovered before its delayed tooltip shows (the dock's tab buttons and
// clipped tab titles).
inline constexpr float kTooltipDelaySeconds = 0.5f;

// For code that shows something once the item hovered now has been hovered a while (a delayed
// tooltip): whether it has been hovered longer than `seconds`. Until it has, the run loop is told
// to draw a frame when it will have been (widget_timers), so that the tooltip shows without an
// event.
bool hovered_longer_than(float seconds);

// Call after the frame was drawn (after ImGui::Render): true when some window drawn in it
// appeared in it or is still hidden or sizing itself, so the next frame should follow at once.
bool layout_settling();

// Call after the frame was drawn: true when an animation of the toolkit runs, when a move of the
// keyboard focus waits for the next frame, or when the pointer shape that the frame asks for
// differs from `shown`, the one the frame before asked for (the shape the backend set at this
// frame's start). `shown` becomes the frame's shape.
bool widgets_animating(ImGuiMouseCursor& shown);

// Seconds after the start of the frame just drawn at which a widget needs the next frame; both
// infinite when none does. Tiny margins past each moment make sure that the frame drawn then sees
// the moment passed.
struct WidgetTimers {
  double caret = 0;  // the caret of the text field being edited turns on or off
  double hover = 0;  // the hovered item reaches the next of the toolkit's hover delays
};
// `window_focused`: whether the window has the keyboard focus; a caret blinks only in a focused
// window (it keeps the state it had when the focus went).
WidgetTimers widget_timers(bool window_focused);

// Into the report of the frame just drawn (after ImGui::Render), what the toolkit leaves for the
// next: whether its widgets settle (layout_settling, widgets_animating with `pointer_shape`), and
// when the caret blinks and a hover delay ends, counted from `frame_began`.
void report_widgets(FrameReport& report, ImGuiMouseCursor& pointer_shape, double frame_began, bool window_focused);

// A fingerprint of what the frame just drawn hands to the renderer (after ImGui::Render): its
// vertices, indices, draw commands and display. Two frames with the same fingerprint show the
// same picture; a frame that shows other than the one before, although nothing happened between
// them, shows that the frame before had not settled yet.
std::uint64_t drawn_output_fingerprint();

}  // namespace korvane
