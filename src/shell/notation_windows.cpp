/*
 * Draws the RACI matrix and the decision table as floating windows and carries out what their
 * bodies report. Both follow one pattern: move the window's state out of the AppState, draw, apply
 * the result after ImGui::End, and put the state back only if the window stays open. Any early
 * return in between therefore closes the window. RACI changes arrive as an output record that
 * apply_raci_output works through, while the decision table is edited directly inside its element.
 */
#include "shell/notation_windows.hpp"

#include <imgui.h>

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include "canvas/nesting.hpp"
#include "model/model_ops.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/dmn_table_edit.hpp"
#include "notations/raci_model.hpp"
#include "panels/decision_table_window.hpp"
#include "panels/raci_window.hpp"
#include "panels/widget_text.hpp"
#include "persist/id_text.hpp"
#include "platform/modal_layer.hpp"
#include "shell/file_commands.hpp"
#include "shell/file_names.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// The window's name: the visible title "Beslistabel: {}" with the name shown whole, then after
// "###" the id made from the fixed word and the element's id, so that each element's window
// keeps its own place and size whatever its name.
std::string decision_window_name(const Element& element) {
  // Exactly the 36 characters of the id text, without a terminator, which is why the length is
  // given when the string is made below.
  char id[36];
  format_id_text(element.id, id);
  const std::string title = "Beslistabel: " + std::string(label_text(element.name).view());
  return floating_window_name(title, "beslistabel-venster-" + std::string(id, sizeof id));
}

// Each report is handled on its own, so one frame can carry several. The steps that change the
// model also make the notation caches forget what they derived from it.
void apply_raci_output(AppState& state, UiFrame& ui, RaciDialog& dialog, const RaciWindowOutput& output) {
  Document& document = state.document;
  if (output.cell) {
    // A returned text is a message for the user; without one the status stays as it was.
    if (std::optional<std::string> said = set_raci_taking_out(document, output.cell->who, output.cell->activity,
                                                              output.cell->letter, state.canvas.snap_to_grid)) {
      state.canvas.status = std::move(said);
    }
    state.notation_caches.forget();
  }
  if (output.clicked) {
    // The clicked node becomes the single selection, so the list for multiple selection has to be
    // emptied with it.
    state.canvas.selection = Selection::node(*output.clicked);
    state.canvas.selected_nodes.clear();
  }
  if (output.add) {
    add_element(document.model, *output.add, trim(dialog.new_name));
    dialog.new_name.clear();
    state.notation_caches.forget();
  }
  if (output.export_csv) {
    // Exports the rows the window's matrix shows, so its search and filters shape the file too.
    const RaciWindowMatrix& matrix = state.notation_caches.raci_window;
    export_raci_csv(state, ui.dialogs, matrix.shown_row_ids(), matrix.matrix().columns());
  }
}

}  // namespace

// ---- The window "RACI-matrix" ----

void open_raci_dialog(AppState& state) {
  if (!state.raci_dialog) state.raci_dialog.emplace();
}

void export_raci_csv(AppState& state, FileDialogs* dialogs, std::span<const RecordId> rows,
                     std::span<const RecordId> columns) {
  const std::string text = raci_csv(state.document.model, rows, columns);
  const std::string proposed = "RACI " + safe_file_stem_of_name(state.document.model.name) + ".csv";
  if (!save_text_through_dialog(state, dialogs, FileFilter{"CSV", {"csv"}}, proposed, text, "Exporteren mislukt: ")) {
    return;
  }
  state.canvas.status = "RACI-matrix geëxporteerd.";
}

void show_raci_window(AppState& state, UiFrame& ui) {
  if (!state.raci_dialog) return;
  RaciDialog dialog = std::move(*state.raci_dialog);
  // Moving from an optional leaves it set, so the reset is what marks the window as closed until
  // the last line puts the state back.
  state.raci_dialog.reset();
  RaciWindowMatrix& matrix = state.notation_caches.raci_window;
  // Brought up to date before drawing, so that the body and an export in this frame use the same
  // rows.
  matrix.update(state.document.model, dialog);

  const ImGuiViewport* screen = ImGui::GetMainViewport();
  const ImVec2 centre(screen->WorkPos.x + screen->WorkSize.x * 0.5f, screen->WorkPos.y + screen->WorkSize.y * 0.5f);
  // The pivot of one half puts the window's middle on the point: in a work area of 1920 by 1080 at
  // the origin the centre is (960, 540) and the corner (600, 320). It applies on first use only,
  // so a window the user moved stays put.
  ImGui::SetNextWindowPos(centre, ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(720.0f, 440.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 220.0f), ImVec2(FLT_MAX, FLT_MAX));
  bool open = true;
  RaciWindowOutput output;
  if (ImGui::Begin("RACI-matrix", &open, ImGuiWindowFlags_NoSavedSettings)) {
    raci_window(dialog, matrix, state.document.model, output);
  }
  // End is due even when Begin returned false for a collapsed window.
  ImGui::End();

  apply_raci_output(state, ui, dialog, output);
  // The output was applied first, so closing the window does not drop what was reported in the
  // same frame.
  if (open) state.raci_dialog = std::move(dialog);
}

// ---- The window "Beslistabel: {}" ----

void open_decision_table(AppState& state, const RecordId& element) {
  Element* e = state.document.model.element_mut(element);
  if (e == nullptr) return;
  if (!e->decision_table) {
    const std::vector<std::string> names = decision_input_names(state.document, element);
    // Looked up again rather than keeping the pointer across the call above. A table that already
    // exists is left alone, including its input columns.
    e = state.document.model.element_mut(element);
    e->decision_table = new_decision_table(e->name, names);
  }
  // Also replaces the state when this element's window is already open, so its try-out texts start
  // empty again.
  state.decision_table = DecisionTableWindow{element, {}};
}

void show_decision_table_window(AppState& state) {
  if (!state.decision_table) return;
  DecisionTableWindow window = std::move(*state.decision_table);
  state.decision_table.reset();
  const std::vector<std::string> names = decision_input_names(state.document, window.element);
  Element* element = state.document.model.element_mut(window.element);
  // The state was already reset, so returning here closes the window for good when the element or
  // its table has gone.
  if (element == nullptr || !element->decision_table) return;

  const ImGuiViewport* screen = ImGui::GetMainViewport();
  const ImVec2 centre(screen->WorkPos.x + screen->WorkSize.x * 0.5f, screen->WorkPos.y + screen->WorkSize.y * 0.5f);
  ImGui::SetNextWindowPos(centre, ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(760.0f, 520.0f), ImGuiCond_FirstUseEver);
  bool open = true;
  bool remove = false;
  const std::string name = decision_window_name(*element);
  if (ImGui::Begin(name.c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
    // The body edits the table in place through this reference; removal is only reported, and done
    // once drawing is over.
    remove = decision_table_window(window.element, *element->decision_table, names, window.inputs,
                                   state.notation_caches.decision_cells);
  }
  ImGui::End();

  if (remove) {
    if (Element* e = state.document.model.element_mut(window.element)) e->decision_table.reset();
    return;
  }
  if (open) state.decision_table = std::move(window);
}

}  // namespace korvane
