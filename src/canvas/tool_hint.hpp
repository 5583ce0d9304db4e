#pragma once
// The sentence the status bar shows for the canvas tool while no status message is set:
// what to click or drag, what the shape becomes in ArchiMate terms, and how to stop.
#include <string>

#include "canvas/canvas_state.hpp"

namespace korvane {

// Reads only the tool (kind and payload) and the bulk-mode flag; changes nothing.
std::string tool_hint(const CanvasState& canvas);

}  // namespace korvane
