/*
 * Draws a view as a RACI matrix in place of the canvas and carries out what the user does in it.
 * Each frame, a waiting palette choice is handled first, then the matrix is updated and the grid
 * drawn. The grid's reports, with a drop worked out from the mouse release, are collected in one
 * output and applied after drawing, and keys come last. Selection, status text and heading rename
 * live in the application state, so a change made in one step is seen by the next. Code that edits
 * the model or view here also makes the notation caches forget their matrices.
 */
#include "shell/raci_view_pane.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <utility>

#include "canvas/drag_payloads.hpp"
#include "model/model_ops.hpp"
#include "model/ordering.hpp"
#include "notations/raci_layout.hpp"
#include "notations/raci_model.hpp"
#include "panels/raci_view_grid.hpp"
#include "panels/widget_items.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

std::string not_in_a_matrix(ElementType kind) {
  return "Een " + std::string(element_type_display_name(kind)) + " hoort niet in een RACI-matrix";
}

// The selected element: the element of a node selection.
std::optional<RecordId> selected_element(const AppState& state) {
  // The multi-selection is not consulted: after a drop that placed three elements this gives
  // nothing, so Delete and F2 do nothing.
  if (!state.canvas.selection) return std::nullopt;
  if (const auto* node = std::get_if<Selection::Node>(&state.canvas.selection->item)) return node->element;
  return std::nullopt;
}

void select_node(AppState& state, const RecordId& element) {
  state.canvas.selection = Selection::node(element);
  state.canvas.selected_nodes.clear();
}

// A palette choice never stays a tool in a RACI view: a RACI kind becomes a new heading.
void consume_palette_tool(AppState& state) {
  CanvasState& canvas = state.canvas;
  const auto* place = std::get_if<Tool::PlaceElement>(&canvas.tool.item);
  if (place == nullptr) return;
  const ElementType kind = place->kind;
  // Reset before the kind is examined, so a refused kind does not come back with the same message
  // next frame.
  canvas.tool = Tool::select();
  canvas.bulk_mode = false;
  if (is_raci_kind(kind)) {
    raci_add_new_element(state, kind, std::nullopt);
  } else {
    canvas.status = not_in_a_matrix(kind);
  }
}

// The caller has checked that output.drop is set. Dragged elements go before a dragged palette
// kind.
void apply_drop(AppState& state, Diagram& view, const RaciGridOutput& output) {
  const RaciGridOutput::Drop& drop = *output.drop;
  Model& model = state.document.model;
  if (!drop.elements.empty()) {
    state.canvas.status.reset();
    const RaciDrop done = raci_drop_elements(model, view, output.geometry, drop.pointer, drop.elements);
    if (done.error) state.canvas.status = *done.error;
    // One placed element becomes the single selection and several become the multi-selection; with
    // none placed the selection stays as it was. An error is shown either way, since part of a
    // drop may have succeeded.
    if (done.placed.size() == 1) {
      select_node(state, done.placed.front());
    } else if (done.placed.size() > 1) {
      state.canvas.selection.reset();
      state.canvas.selected_nodes = done.placed;
    }
  } else if (drop.kind) {
    if (is_raci_kind(*drop.kind)) {
      raci_add_new_element(state, *drop.kind, raci_drop_index(output.geometry, drop.pointer, *drop.kind));
    } else {
      state.canvas.status = not_in_a_matrix(*drop.kind);
    }
  }
}

void apply_keys(AppState& state, UiFrame& ui, const Diagram& view) {
  // While a text field has the keyboard, Delete and Backspace edit its text and must not remove a
  // heading.
  if (ImGui::GetIO().WantTextInput) return;
  const std::optional<RecordId> selected = selected_element(state);
  // The selection can name an element that has no node in this view; keys then do nothing.
  if (!selected || view.node(*selected) == nullptr) return;
  for (const InputEvent& event : ui.input.events()) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (key == nullptr || key->action != KeyAction::Press) continue;
    if (key->key == Key::Delete || key->key == Key::Backspace) {
      raci_remove_selected(state);
      // Stops at the first key acted on: the removal has cleared the selection, so the copy held
      // here is out of date.
      return;
    }
    if (key->key == Key::F2) {
      start_raci_header_rename(state, *selected);
      return;
    }
  }
}

}  // namespace

// The rename starts from a copy of the current name; the model keeps its own until a commit. An
// unknown element leaves a rename in progress alone.
void start_raci_header_rename(AppState& state, const RecordId& element) {
  const Element* e = state.document.model.element(element);
  if (e == nullptr) return;
  state.raci_rename = RaciRename{element, e->name};
  state.raci_rename_focus = true;
}

void raci_add_new_element(AppState& state, ElementType kind, std::optional<std::size_t> index) {
  Diagram* view = current_diagram(state);
  if (view == nullptr) return;
  Model& model = state.document.model;
  const Result<RecordId> added = korvane::raci_add_new_element(model, *view, kind, index);
  // Forgotten before the result is checked, so a failed attempt also leaves no old matrix behind.
  state.notation_caches.forget();
  if (!added) {
    state.canvas.status = added.error();
    return;
  }
  select_node(state, *added);
  start_raci_header_rename(state, *added);
}

void raci_remove_selected(AppState& state) {
  const std::optional<RecordId> selected = selected_element(state);
  Diagram* view = current_diagram(state);
  if (!selected || view == nullptr) return;
  raci_remove(state.document.model, *view, *selected);
  state.notation_caches.forget();
  clear_canvas_selection(state);
}

// The reports are tested independently, so one frame can carry several; they run in the order
// below and a later error replaces an earlier status text.
void apply_raci_grid_output(AppState& state, const RaciGridOutput& output) {
  Diagram* view = current_diagram(state);
  if (view == nullptr) return;
  Model& model = state.document.model;
  // Every step below may change the model or the view; the matrix is made anew next frame.
  state.notation_caches.forget();

  if (output.drop) apply_drop(state, *view, output);
  if (output.heading_drop && output.heading_drop->dragged != output.heading_drop->target) {
    const Status moved = raci_move_heading(model, *view, output.heading_drop->dragged, output.heading_drop->target);
    if (!moved) state.canvas.status = moved.error();
  }
  if (output.cell) {
    const Status set = set_raci(state.document, output.cell->who, output.cell->activity, output.cell->letter);
    if (!set) state.canvas.status = "RACI niet gezet: " + set.error();
  }
  if (output.clicked) select_node(state, *output.clicked);
  if (output.rename) {
    // Comes after the click, so the heading being renamed ends up selected when both are reported.
    select_node(state, *output.rename);
    start_raci_header_rename(state, *output.rename);
  }
  // A cancel wins over a commit reported in the same frame.
  if (output.rename_cancel) {
    state.raci_rename.reset();
  } else if (output.rename_commit) {
    state.raci_rename.reset();
    const std::string_view text = trim(output.rename_commit->text);
    // A blank name closes the rename and keeps the old name: "  Inkoop  " is stored as "Inkoop",
    // while "   " changes nothing.
    if (!text.empty()) {
      if (Element* e = model.element_mut(output.rename_commit->element)) e->name = std::string(text);
    }
  }
  if (output.remove) {
    raci_remove(model, *view, *output.remove);
    clear_canvas_selection(state);
  }
}

void show_raci_view(AppState& state, UiFrame& ui) {
  consume_palette_tool(state);
  Diagram* view = current_diagram(state);
  if (view == nullptr) return;

  const std::optional<RecordId> selected = selected_element(state);
  // The payloads are read before the grid is drawn because it must know whether a drag is going
  // on; the same copies serve the drop below.
  const std::optional<std::vector<RecordId>> dragged_elements = id_list_from_bytes(dragged_payload(kElementsPayload));
  std::optional<ElementType> dragged_kind;
  if (const std::optional<PaletteDrop> item = palette_drop_from_bytes(dragged_payload(kPalettePayload))) {
    if (const auto* kind = std::get_if<ElementType>(&*item)) dragged_kind = *kind;
  }
  const bool dragging = dragged_elements.has_value() || dragged_kind.has_value();

  RaciViewMatrix& matrix = state.notation_caches.raci_view;
  matrix.update(state.document.model, *view);
  RaciGridOutput output;
  ImVec2 area_min;
  ImVec2 area_max;
  if (ImGui::BeginChild("raci-view", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    // Screen coordinates, like the mouse position they are compared with; they must be read while
    // the child is the current window.
    area_min = ImGui::GetWindowPos();
    area_max = ImVec2(area_min.x + ImGui::GetWindowWidth(), area_min.y + ImGui::GetWindowHeight());
    output = raci_view_grid(matrix, state.document.model, selected, state.raci_rename, state.raci_rename_focus,
                            dragging);
  }
  // ImGui requires this call whatever BeginChild returned.
  ImGui::EndChild();

  // A drag released inside the scroll area (its borders included) is dropped on the grid.
  const ImGuiIO& io = ImGui::GetIO();
  bool released = false;
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseReleased); ++b) released |= io.MouseReleased[b];
  const ImVec2 p = io.MousePos;
  if (dragging && released && ImGui::IsMousePosValid() && p.x >= area_min.x && p.x <= area_max.x &&
      p.y >= area_min.y && p.y <= area_max.y) {
    output.drop = RaciGridOutput::Drop{dragged_elements.value_or(std::vector<RecordId>{}), dragged_kind,
                                       Point{p.x, p.y}};
    // Ends the drag here, so no target drawn later in the frame can accept the same payload.
    ImGui::ClearDragDrop();
  }

  const bool reported = output.drop || output.heading_drop || output.cell || output.clicked || output.rename ||
                        output.rename_commit || output.rename_cancel || output.remove;
  // Skipped when nothing was reported, as applying discards the cached matrix and would otherwise
  // force a new one every frame.
  if (reported) apply_raci_grid_output(state, output);
  // The view is looked up again because applying the reports may have changed the document.
  if (Diagram* shown = current_diagram(state)) apply_keys(state, ui, *shown);
}

}  // namespace korvane
