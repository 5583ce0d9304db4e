#pragma once
// The Canvas pane's body while the current view is a RACI view: the palette choice consumed
// as a new heading, the matrix of the view in a scroll area, and what the matrix reported
// carried out in the same frame (drops, heading moves, letters, selection, renames, removal,
// the Delete and F2 keys).
#include <cstddef>
#include <optional>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/raci_matrix.hpp"
#include "notations/raci_window_state.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

// What the RACI view works on in one frame, all of it owned by the application state.
struct RaciViewContext {
  Document& document;
  std::size_t current_view = 0;  // index of the RACI view (kNoView: none)
  CanvasState& canvas;           // tool, selection, status message
  // The matrices kept between frames: the view's, and the RACI window's, which a change made
  // here puts out of date as well.
  RaciViewMatrix& view_matrix;
  RaciWindowMatrix& window_matrix;
  // The heading being renamed, and whether its field asks for the keyboard focus.
  std::optional<RaciRename>& rename;
  bool& rename_focus;

  // The view, or null; looked up anew on every call.
  Diagram* view() const {
    return current_view < document.diagrams.size() ? &document.diagrams[current_view] : nullptr;
  }
  void forget_matrices() const {
    view_matrix.forget();
    window_matrix.forget();
  }
};

// Draws the RACI view and applies its report.
void show_raci_view(const RaciViewContext& context, UiFrame& ui);

// ---- Operations on the view, also used by the edit commands in a RACI view ----

// When the element exists: its heading's name is edited (the text starting as its name, the
// field asking for focus), replacing a rename in progress without committing it.
void start_raci_header_rename(const RaciViewContext& context, const RecordId& element);
// A new element of the kind, named by its English type name, placed in the view on its axis
// at the index (at the end without one); selected with its heading in rename. A refusal
// becomes the status message.
void raci_add_new_element(const RaciViewContext& context, ElementType kind, std::optional<std::size_t> index);
// Takes the element of a node selection out of the view and clears the selection.
void raci_remove_selected(const RaciViewContext& context);

// What is done with the grid's report, in order: the drop (repository elements or a palette
// element entry released inside the grid's scroll area), the heading move, the cell, the
// clicked heading, the rename request, the rename end, the removal. Split from the drawing so
// that it is tested without the toolkit.
void apply_raci_grid_output(const RaciViewContext& context, const RaciGridOutput& output);

}  // namespace korvane
