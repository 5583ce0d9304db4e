#pragma once
// The status bar at the bottom of the main window: the last status message, or when there is
// none a hint for what the user can do next. The bar keeps one height whatever it shows, room
// for kStatusBarLines lines, so that nothing above it moves when its text changes; a text
// longer than that ends in "…" and shows whole while hovered.
#include <string>
#include <string_view>

#include "canvas/canvas_state.hpp"

namespace korvane {

inline constexpr std::string_view kRaciHint =
    "Sleep processen naar de linkerkolom en actoren en rollen naar de bovenste rij. Klik in een cel wisselt "
    "(R, A, C, I, leeg); rechtsklik kiest. Sleep een kop om de volgorde te wijzigen, dubbelklik (of F2) "
    "hernoemt, \u232b haalt hem uit de view.";

// The lines of text the bar has room for.
inline constexpr int kStatusBarLines = 2;

// What the bar shows: the status message (in the error colour) when set; otherwise, in a RACI
// view that is shown, the RACI hint; otherwise the hint of the canvas tool.
struct StatusLine {
  std::string text;
  bool error = false;
};
StatusLine status_line(const CanvasState& canvas, bool raci_view_shown);

// The text as the bar shows it in `width` points with the current font: the lines the text
// wraps into, at most kStatusBarLines of them, joined by line feeds; `cut` when more was left,
// the last line then ending in "…".
struct FittedStatus {
  std::string text;
  bool cut = false;
};
FittedStatus fit_status_text(std::string_view text, float width);

// The height of the bar panel "statusbalk": kStatusBarLines lines of text with the bar's
// padding, whatever the bar shows.
float status_bar_height();

// The body of the bottom panel "statusbalk". Never clears the status message.
void status_bar(const StatusLine& line);

}  // namespace korvane
