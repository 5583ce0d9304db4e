#include "notations/erd_properties.hpp"

#include <algorithm>

#include "model/ordering.hpp"

namespace korvane {

std::vector<ErdTableChoice> erd_table_choices(const Model& model) {
  std::vector<ErdTableChoice> tables;
  for (const Element& e : model.elements) {
    if (e.kind == ElementType::Artifact) tables.push_back(ErdTableChoice{e.id, e.name});
  }
  std::stable_sort(tables.begin(), tables.end(),
                   [](const ErdTableChoice& a, const ErdTableChoice& b) { return cmp_case_folded(a.name, b.name); });
  return tables;
}

std::string_view erd_reference_text(std::span<const ErdTableChoice> tables, const std::optional<RecordId>& references) {
  if (references) {
    for (const ErdTableChoice& table : tables) {
      if (table.id == *references) return table.name;
    }
  }
  return "(geen)";
}

std::string erd_table_line(const Element& table) {
  return table.name + " (" + std::to_string(table.columns.size()) + " kolommen)";
}

std::optional<std::string> apply_erd_column_edits(Document& document, Diagram* view, const RecordId& table,
                                                  const ErdColumnEdits& edits) {
  Model& model = document.model;
  if (Element* e = model.element_mut(table)) {
    if (edits.action) apply_column_action(e->columns, edits.action->first, edits.action->second);
    if (edits.add_column) e->columns.push_back(new_erd_column(e->columns));
  }
  std::optional<std::string> refusal;
  for (const RecordId& referenced : edits.foreign_keys) {
    if (referenced == table) continue;
    if (const Status made = connect_foreign_key(model, view, table, referenced); !made) refusal = made.error();
  }
  return refusal;
}

}  // namespace korvane
