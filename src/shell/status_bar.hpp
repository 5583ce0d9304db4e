#pragma once
// The status bar at the bottom of the main window: the last status message, or when there is
// none a hint for what the user can do next. A text wider than the bar wraps onto further
// lines of the bar, so it is never cut off.
#include <string>
#include <string_view>

#include "canvas/canvas_state.hpp"

namespace korvane {

inline constexpr std::string_view kRaciHint =
    "Sleep processen naar de linkerkolom en actoren en rollen naar de bovenste rij. Klik in een cel wisselt "
    "(R, A, C, I, leeg); rechtsklik kiest. Sleep een kop om de volgorde te wijzigen, dubbelklik (of F2) "
    "hernoemt, \u232b haalt hem uit de view.";

// The bar grows to at most this many lines; a longer text shows whole while hovered.
inline constexpr int kStatusBarMaxLines = 6;

// What the bar shows: the status message (in the error colour) when set; otherwise, in a RACI
// view that is shown, the RACI hint; otherwise the hint of the canvas tool.
struct StatusLine {
  std::string text;
  bool error = false;
};
StatusLine status_line(const CanvasState& canvas, bool raci_view_shown);

// The height of the bar panel "statusbalk" that shows `line` across the main window: its text
// wrapped at the bar's width, at least one line and at most kStatusBarMaxLines, with the bar's
// padding.
float status_bar_height(const StatusLine& line);

// The body of the bottom panel "statusbalk". Never clears the status message.
void status_bar(const StatusLine& line);

}  // namespace korvane
