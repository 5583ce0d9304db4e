#include "panels/erd_properties_block.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/queries.hpp"
#include "notations/erd_properties.hpp"
#include "notations/erd_sql.hpp"
#include "panels/item_log.hpp"
#include "panels/notation_widgets.hpp"
#include "panels/option_lists.hpp"
#include "panels/option_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/relationship_shortcut.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"

namespace korvane {

namespace {

std::string numbered(const char* word, std::size_t index) { return std::string(word) + " " + std::to_string(index + 1); }

// The type field: 90 wide, or wider so that each type of the "▾" menu fits whole.
float type_field_width() {
  float width = 90.0f;
  for (const std::string_view type : kErdColumnTypes) {
    width = std::max(width, ImGui::CalcTextSize(type.data(), type.data() + type.size()).x +
                                2.0f * ImGui::GetStyle().FramePadding.x);
  }
  return width;
}

// The name and type fields of a column, with the menu of the usual types.
void erd_column_row(Column& column, std::size_t i) {
  bound_text_field("##naam", column.name, numbered("naam", i), 110.0f, "naam");
  ImGui::SameLine();
  bound_text_field("##type", column.data_type, numbered("type", i), type_field_width(), "type");
  ImGui::SameLine();
  if (block_button("▾", true, numbered("typen", i))) ImGui::OpenPopup("typen");
  if (ImGui::BeginPopup("typen")) {
    for (const std::string_view type : kErdColumnTypes) {
      const std::string label(type);
      if (ImGui::Button(label.c_str())) {
        column.data_type = label;
        ImGui::CloseCurrentPopup();
      }
      log_last_item(label);
    }
    ImGui::EndPopup();
  }
}

void erd_column_flags(Column& column, std::size_t i) {
  logged_checkbox("PK", column.primary_key, numbered("PK", i));
  item_tooltip("Primary key");
  ImGui::SameLine();
  logged_checkbox("Verplicht", column.not_null, numbered("Verplicht", i));
  item_tooltip("NOT NULL");
  ImGui::SameLine();
  logged_checkbox("Uniek", column.unique, numbered("Uniek", i));
}

// The combo works on a copy; a change to a table is remembered for its relation.
void erd_column_fk(Column& column, std::size_t i, const std::vector<Candidate>& tables, ErdColumnEdits& edits) {
  std::optional<RecordId> copy = column.references;
  ImGui::SetNextItemWidth(160.0f);
  if (!element_choice_combo("FK naar", tables, copy, numbered("FK naar", i)) || copy == column.references) return;
  column.references = copy;
  if (copy) edits.foreign_keys.push_back(*copy);
}

// "↑", "↓" and "Verwijderen" of a column: the pending action.
void erd_column_delete(std::size_t i, std::size_t count, ErdColumnEdits& edits) {
  if (block_button("↑", i > 0, numbered("↑", i))) edits.action = std::pair(ColumnAction::MoveUp, i);
  ImGui::SameLine();
  if (block_button("↓", i + 1 < count, numbered("↓", i))) edits.action = std::pair(ColumnAction::MoveDown, i);
  ImGui::SameLine();
  if (block_button("Verwijderen", true, numbered("Verwijderen", i))) edits.action = std::pair(ColumnAction::Delete, i);
}

// Where the table belongs: the database its node in the current view is nested in, then the
// shortcut row that links it to a database by a Realization from the table. In a view that
// nests the table through such a Realization the row shows that one, the database of the
// label, and "(geen)" or another database acts on it.
void database_row(PropertiesContext& context, const RecordId& table) {
  const Diagram* view = context.view();
  const Node* node = view != nullptr ? view->node(table) : nullptr;
  const Element* database =
      node != nullptr && node->parent ? context.document.model.element(*node->parent) : nullptr;
  if (database != nullptr) {
    const std::string line = "In database " + std::string(shown_name(database->name));
    text_label(line);
    log_last_item(line);
    weak_label("ArchiMate: dit Artifact realiseert het Data Object");
  }
  relationship_shortcut(context.document, context.canvas.status,
                        ShortcutRow{table, ElementType::DataObject, RelationshipType::Realization, true,
                                    "Hoort bij database (realization)"},
                        context.current_view, context.lists(), context.canvas.snap_to_grid);
}

// One framed group per column, its four rows drawn, its edits gathered.
void erd_columns_grid(std::vector<Column>& columns, const std::vector<Candidate>& tables, ErdColumnEdits& edits) {
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    ImGui::PushID("kolom");
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginGroup();
    erd_column_row(columns[i], i);
    erd_column_flags(columns[i], i);
    erd_column_fk(columns[i], i, tables, edits);
    erd_column_delete(i, columns.size(), edits);
    ImGui::EndGroup();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 3, min.y - 3), ImVec2(max.x + 3, max.y + 3),
                                        ImGui::GetColorU32(ImGuiCol_Border), 3.0f);
    ImGui::Dummy(ImVec2(0.0f, spacing));
    ImGui::PopID();
    ImGui::PopID();
  }
}

// "Kolommen" and the column editor of the table; the edits it gathered.
ErdColumnEdits erd_columns_section(Model& model, const RecordId& table) {
  ImGui::Separator();
  strong_label("Kolommen");
  std::vector<Candidate> tables = table_candidates(model);
  sort_candidates(tables);
  ErdColumnEdits edits;
  // The fields bind to the columns directly: nothing below changes the element list while
  // the rows are drawn.
  erd_columns_grid(model.element_mut(table)->columns, tables, edits);
  return edits;
}

// The row "+ Kolom" and "SQL kopiëren": whether the copy was asked for.
bool erd_table_properties(ErdColumnEdits& edits) {
  edits.add_column = block_button("+ Kolom");
  ImGui::SameLine();
  const bool copy = block_button("SQL kopiëren");
  item_tooltip("CREATE TABLE-statement van deze tabel");
  return copy;
}

// The row "SQL kopiëren" and "SQL opslaan…" of a database.
void erd_database_properties(PropertiesContext& context, const RecordId& database) {
  if (block_button("SQL kopiëren")) context.requests.copy_database_sql = database;
  ImGui::SameLine();
  if (block_button("SQL opslaan…")) context.requests.save_database_sql = database;
}

void erd_table_block(PropertiesContext& context, const RecordId& table) {
  const RecordIdScope scope("erd-tabel", table);
  ImGui::Separator();
  // Before the columns are bound: the row may add an element and so move every element.
  database_row(context, table);
  ErdColumnEdits edits = erd_columns_section(context.document.model, table);
  if (erd_table_properties(edits)) context.requests.copy_table_sql = table;
  if (edits.any()) {
    if (std::optional<std::string> refusal = apply_erd_column_edits(context.document, context.view(), table, edits)) {
      context.canvas.status = std::move(refusal);
    }
  }
}

void erd_database_block(PropertiesContext& context, const RecordId& database) {
  const Model& model = context.document.model;
  const RecordIdScope scope("erd-database", database);
  ImGui::Separator();
  const std::vector<RecordId> tables = database_tables(model, database);
  strong_label("Tabellen (" + std::to_string(tables.size()) + ")");
  weak_label("ArchiMate: Artifacts die dit Data Object realiseren");
  std::optional<RecordId> clicked;
  for (const RecordId& id : tables) {
    const Element* table = model.element(id);
    if (table == nullptr) continue;
    push_record_id(id);
    const std::string line = erd_table_line(*table);
    if (ImGui::Selectable("##tabel", false)) clicked = id;
    log_last_item(line);
    ImGui::SameLine(ImGui::GetStyle().FramePadding.x);
    text_label(line);
    ImGui::PopID();
  }
  erd_database_properties(context, database);
  // A table the view does not show selects nothing.
  const Diagram* view = context.view();
  if (clicked && view != nullptr && view->node(*clicked) != nullptr) {
    context.canvas.selection = Selection::node(*clicked);
    context.canvas.selected_nodes.clear();
  }
}

}  // namespace

void erd_block(PropertiesContext& context, const RecordId& element) {
  if (context.notation() != Notation::Erd) return;
  const Element* record = context.document.model.element(element);
  if (record == nullptr) return;
  if (record->kind == ElementType::Artifact) {
    erd_table_block(context, element);
  } else if (record->kind == ElementType::DataObject) {
    erd_database_block(context, element);
  }
}

bool erd_relation_buttons(Cardinality& cardinality) {
  bool clicked = false;
  for (std::size_t i = 0; i < kErdRelationButtons.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    const ErdRelationKind kind = kErdRelationButtons[i];
    const std::string label(erd_relation_kind_label(kind));
    if (block_button(label.c_str())) {
      cardinality = erd_relation_cardinality(kind);
      clicked = true;
    }
  }
  return clicked;
}

}  // namespace korvane
