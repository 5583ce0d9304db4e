#pragma once
// Opening the name editors of the canvas on the selected item.
#include <span>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "paint/diagram_painter.hpp"

namespace korvane {

// Opens the name editor of the selection while neither editor is open: for a view reference
// at a valid index the editor of the name of the view it shows (from `view_names`), for a
// node whose element exists the node's name editor with its whole text selected. Whether an
// editor opened.
bool begin_rename_selection(CanvasState& state, const Model& model, const Diagram& view,
                            std::span<const ViewName> view_names);

// The node's name editor opened by a double click: the element's name as both the text
// before editing and the edit text, nothing selected. An element that no longer exists opens
// nothing.
void open_node_rename(CanvasState& state, const Model& model, const RecordId& element);

}  // namespace korvane
