#include "shell/notation_properties.hpp"

#include <imgui.h>

#include <string>

#include "notations/erd_sql.hpp"
#include "panels/notation_widgets.hpp"
#include "shell/file_commands.hpp"
#include "shell/file_names.hpp"
#include "shell/notation_windows.hpp"

namespace korvane {

namespace {

std::optional<RecordId> selected_node_element(const AppState& state) {
  if (!state.canvas.selection) return std::nullopt;
  if (const auto* node = std::get_if<Selection::Node>(&state.canvas.selection->item)) return node->element;
  return std::nullopt;
}

void save_database_sql(AppState& state, FileDialogs* dialogs, const RecordId& database) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return;
  }
  const Element* e = state.document.model.element(database);
  const std::string proposed = (e != nullptr ? safe_file_stem_of_name(e->name) : std::string("database")) + ".sql";
  const std::optional<std::filesystem::path> path = save_text_through_dialog(
      state, dialogs, FileFilter{"SQL", {"sql"}}, proposed, database_sql(state.document, database), "opslaan mislukt: ");
  if (!path) return;
  state.canvas.status = "SQL opgeslagen in " + path->string();
}

}  // namespace

void apply_erd_block_output(AppState& state, UiFrame& ui, const RecordId& element, const ErdBlockOutput& output) {
  if (output.status) state.canvas.status = *output.status;
  if (output.copy_table_sql) {
    ui.clipboard.set_text(create_table_sql(state.document, element));
    state.canvas.status = "SQL gekopieerd";
  }
  if (output.copy_database_sql) {
    ui.clipboard.set_text(database_sql(state.document, element));
    state.canvas.status = "SQL gekopieerd";
  }
  if (output.save_database_sql) save_database_sql(state, ui.dialogs, element);
  if (output.clicked_table) {
    const Diagram* view = current_diagram(state);
    if (view != nullptr && view->node(*output.clicked_table) != nullptr) {
      state.canvas.selection = Selection::node(*output.clicked_table);
      state.canvas.selected_nodes.clear();
    }
  }
}

void show_notation_properties(AppState& state, UiFrame& ui) {
  Diagram* view = current_diagram(state);
  const std::optional<RecordId> selected = selected_node_element(state);
  if (view == nullptr || !selected) return;
  const Node* node = view->node(*selected);
  const Element* element = state.document.model.element(*selected);
  if (node == nullptr || element == nullptr) return;

  if (view->notation == Notation::Erd) {
    ErdBlockOutput output;
    if (element->kind == ElementType::Artifact) {
      erd_table_block(state.document, view, *selected, output);
    } else if (element->kind == ElementType::DataObject) {
      erd_database_block(state.document, *selected, output);
    } else {
      return;
    }
    apply_erd_block_output(state, ui, *selected, output);
  }
}

}  // namespace korvane
