#pragma once
// The interactive canvas of one view.
#include <cstddef>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

// Draws and edits the view at `view` of the document's views in the space the current
// toolkit window offers from its cursor on, once per frame. Results are changes to the
// document and to the state. A view index past the end draws nothing and changes nothing;
// so does an area without width or height (the toolkit refuses empty items).
//
// A frame: the canvas area (with the Pan tool it drags the view), the wheel over the area
// (pans; with the command modifier held it zooms about the pointer between 0.2 and 4.0 and
// does not pan), the area stored in `canvas_rect`, bulk mode ended for a tool that is not
// bulk-capable, the interaction on the items of the view (canvas/pointer.hpp), the layout
// pass of the view's notation while no pointer button is held (canvas/layout.hpp), then the
// view painted clipped to the area: background, grid (while snapping and the grid step is at
// least 8 points), the diagram painter with the selection, the multi-selection and the
// highlight list, the handles of the selected item and the rubber band.
void show_canvas(CanvasState& state, UiFrame& ui, Document& document, std::size_t view);

}  // namespace korvane
