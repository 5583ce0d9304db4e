#include "shell/status_bar.hpp"

#include <imgui.h>

#include "canvas/tool_hint.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

StatusLine status_line(const CanvasState& canvas, bool raci_view_shown) {
  if (canvas.status) return {*canvas.status, true};
  if (raci_view_shown) return {std::string(kRaciHint), false};
  return {tool_hint(canvas), false};
}

void status_bar(const CanvasState& canvas, bool raci_view_shown) {
  const StatusLine line = status_line(canvas, raci_view_shown);
  if (line.error) {
    coloured_label(line.text, error_text_colour());
  } else {
    text_label(line.text);
  }
}

}  // namespace korvane
