#include "panels/raci_view_pane.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <utility>

#include "canvas/drag_payloads.hpp"
#include "canvas/nesting.hpp"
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
std::optional<RecordId> selected_element(const CanvasState& canvas) {
  if (!canvas.selection) return std::nullopt;
  if (const auto* node = std::get_if<Selection::Node>(&canvas.selection->item)) return node->element;
  return std::nullopt;
}

void select_node(CanvasState& canvas, const RecordId& element) {
  canvas.selection = Selection::node(element);
  canvas.selected_nodes.clear();
}

void clear_selection(CanvasState& canvas) {
  canvas.selection.reset();
  canvas.selected_nodes.clear();
}

// A palette choice never stays a tool in a RACI view: a RACI kind becomes a new heading.
void consume_palette_tool(const RaciViewContext& context) {
  CanvasState& canvas = context.canvas;
  const auto* place = std::get_if<Tool::PlaceElement>(&canvas.tool.item);
  if (place == nullptr) return;
  const ElementType kind = place->kind;
  canvas.tool = Tool::select();
  canvas.bulk_mode = false;
  if (is_raci_kind(kind)) {
    raci_add_new_element(context, kind, std::nullopt);
  } else {
    canvas.status = not_in_a_matrix(kind);
  }
}

void apply_drop(const RaciViewContext& context, Diagram& view, const RaciGridOutput& output) {
  const RaciGridOutput::Drop& drop = *output.drop;
  Model& model = context.document.model;
  CanvasState& canvas = context.canvas;
  if (!drop.elements.empty()) {
    canvas.status.reset();
    const RaciDrop done = raci_drop_elements(model, view, output.geometry, drop.pointer, drop.elements);
    if (done.error) canvas.status = *done.error;
    if (done.placed.size() == 1) {
      select_node(canvas, done.placed.front());
    } else if (done.placed.size() > 1) {
      canvas.selection.reset();
      canvas.selected_nodes = done.placed;
    }
  } else if (drop.kind) {
    if (is_raci_kind(*drop.kind)) {
      raci_add_new_element(context, *drop.kind, raci_drop_index(output.geometry, drop.pointer, *drop.kind));
    } else {
      canvas.status = not_in_a_matrix(*drop.kind);
    }
  }
}

void apply_keys(const RaciViewContext& context, UiFrame& ui, const Diagram& view) {
  // A heading in rename owns the keyboard, also before its field has taken it; a modal window
  // holds the frame's keys.
  if (ImGui::GetIO().WantTextInput || context.rename || ui.modal_holds_keys) return;
  const std::optional<RecordId> selected = selected_element(context.canvas);
  if (!selected || view.node(*selected) == nullptr) return;
  for (const InputEvent& event : ui.input.events()) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (key == nullptr || key->action != KeyAction::Press) continue;
    if (key->key == Key::Delete || key->key == Key::Backspace) {
      raci_remove_selected(context);
      return;
    }
    if (key->key == Key::F2) {
      start_raci_header_rename(context, *selected);
      return;
    }
  }
}

// The keys of the frame in which the heading rename opened, before its field is drawn: the
// text typed goes over the name, which starts selected.
void take_rename_keys(const RaciViewContext& context, const FocusFrameKeys& keys) {
  const Element* e = context.document.model.element(context.rename->element);
  bool select = e != nullptr && context.rename->text == e->name;
  take_opening_frame_keys(context.rename->text, select, keys);
}

}  // namespace

void start_raci_header_rename(const RaciViewContext& context, const RecordId& element) {
  const Element* e = context.document.model.element(element);
  if (e == nullptr) return;
  context.rename = RaciRename{element, e->name};
  context.rename_focus = true;
  // The field is drawn and asks for the focus in the next frame: the keys typed meanwhile are
  // already its own, no shortcut's.
  claim_keyboard_for_next_frame();
}

void raci_add_new_element(const RaciViewContext& context, ElementType kind, std::optional<std::size_t> index) {
  Diagram* view = context.view();
  if (view == nullptr) return;
  Model& model = context.document.model;
  const Result<RecordId> added = korvane::raci_add_new_element(model, *view, kind, index);
  context.forget_matrices();
  if (!added) {
    context.canvas.status = added.error();
    return;
  }
  select_node(context.canvas, *added);
  start_raci_header_rename(context, *added);
}

void raci_remove_selected(const RaciViewContext& context) {
  const std::optional<RecordId> selected = selected_element(context.canvas);
  Diagram* view = context.view();
  if (!selected || view == nullptr) return;
  raci_remove(context.document.model, *view, *selected);
  context.forget_matrices();
  clear_selection(context.canvas);
}

void apply_raci_grid_output(const RaciViewContext& context, const RaciGridOutput& output) {
  Diagram* view = context.view();
  if (view == nullptr) return;
  Model& model = context.document.model;
  CanvasState& canvas = context.canvas;
  // Every step below may change the model or the view; the matrix is made anew next frame.
  context.forget_matrices();

  if (output.drop) apply_drop(context, *view, output);
  if (output.heading_drop && output.heading_drop->dragged != output.heading_drop->target) {
    const Status moved = raci_move_heading(model, *view, output.heading_drop->dragged, output.heading_drop->target);
    if (!moved) canvas.status = moved.error();
  }
  if (output.cell) {
    if (std::optional<std::string> said = set_raci_taking_out(context.document, output.cell->who,
                                                              output.cell->activity, output.cell->letter,
                                                              canvas.snap_to_grid)) {
      canvas.status = std::move(said);
    }
  }
  if (output.clicked) select_node(canvas, *output.clicked);
  if (output.rename) {
    select_node(canvas, *output.rename);
    start_raci_header_rename(context, *output.rename);
  }
  if (output.rename_cancel) {
    context.rename.reset();
  } else if (output.rename_commit) {
    context.rename.reset();
    const std::string_view text = trim(output.rename_commit->text);
    if (!text.empty()) {
      if (Element* e = model.element_mut(output.rename_commit->element)) e->name = std::string(text);
    }
  }
  if (output.remove) {
    raci_remove(model, *view, *output.remove);
    clear_selection(canvas);
  }
}

void show_raci_view(const RaciViewContext& context, UiFrame& ui) {
  consume_palette_tool(context);
  Diagram* view = context.view();
  if (view == nullptr) return;

  const std::optional<RecordId> selected = selected_element(context.canvas);
  const std::optional<std::vector<RecordId>> dragged_elements = id_list_from_bytes(dragged_payload(kElementsPayload));
  std::optional<ElementType> dragged_kind;
  if (const std::optional<PaletteDrop> item = palette_drop_from_bytes(dragged_payload(kPalettePayload))) {
    if (const auto* kind = std::get_if<ElementType>(&*item)) dragged_kind = *kind;
  }
  const bool dragging = dragged_elements.has_value() || dragged_kind.has_value();

  RaciViewMatrix& matrix = context.view_matrix;
  matrix.update(context.document.model, *view);
  RaciGridOutput output;
  ImVec2 area_min;
  ImVec2 area_max;
  if (ImGui::BeginChild("raci-view", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    area_min = ImGui::GetWindowPos();
    area_max = ImVec2(area_min.x + ImGui::GetWindowWidth(), area_min.y + ImGui::GetWindowHeight());
    // Behind a modal window the rename field waits with asking for the keyboard focus.
    bool focus = context.rename_focus && !ui.modal_holds_keys;
    output = raci_view_grid(matrix, context.document.model, selected, context.rename, focus, dragging,
                            focus_frame_keys(ui));
    if (!ui.modal_holds_keys) context.rename_focus = focus;
  }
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
    ImGui::ClearDragDrop();
  }

  const bool reported = output.drop || output.heading_drop || output.cell || output.clicked || output.rename ||
                        output.rename_commit || output.rename_cancel || output.remove;
  if (reported) apply_raci_grid_output(context, output);
  if (Diagram* shown = context.view()) apply_keys(context, ui, *shown);
  // A heading rename opened in this frame, by a double click or F2, whose field is drawn from
  // the next: the keys that came with the opening are its own.
  if (context.rename && context.rename_focus) take_rename_keys(context, focus_frame_keys(ui));
}

}  // namespace korvane
