#pragma once
// The matrix of a RACI view, drawn in the Canvas pane in place of the canvas: the activities
// of the view as row headings on the left, its actors and roles as column headings along the
// top (rotated), a cell per pair with its letter, each row's problems to the right, and the
// two drop zones for elements dragged from the Repository pane or the palette. Headings are
// clicked, double-clicked, dragged onto each other and renamed in place; cells are clicked or
// get a letter from their menu. Nothing changes the document here: everything is reported in
// the RaciGridOutput, which the shell carries out after drawing. The heading being renamed
// edits the rename text in place.
#include <optional>

#include "model/records.hpp"
#include "notations/raci_matrix.hpp"
#include "notations/raci_window_state.hpp"
#include "platform/field_focus.hpp"

namespace korvane {

// The drag payload of a heading: the 16 bytes of its element's id.
inline constexpr const char* kRaciHeadingPayload = "raci-kop";

// Shown when the view has no rows and no columns.
inline constexpr const char* kRaciEmptyViewText =
    "Sleep processen uit de Repository naar de linkerkolom,\nactoren en rollen naar de bovenste rij.";

// Draws the grid with its top-left corner at the cursor. `drag_active`: repository elements or
// a palette element entry are being dragged (the drop zones are outlined). `focus`: the rename
// field asks for the keyboard focus in this frame (cleared when it did). `keys`: this frame's
// keys for the rename field, which takes them itself in the frame it asks for the focus and in
// the one it takes it.
RaciGridOutput raci_view_grid(const RaciViewMatrix& matrix, const Model& model, std::optional<RecordId> selected,
                              std::optional<RaciRename>& rename, bool& focus, bool drag_active,
                              const FocusFrameKeys& keys);

}  // namespace korvane
