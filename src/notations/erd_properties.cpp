/*
 * Carries out the edits that the column editor gathered, first on the table's own columns and then
 * as relations in the model, and words the line of a table in a list.
 */
#include "notations/erd_properties.hpp"

#include "model/queries.hpp"

namespace korvane {

std::string erd_table_line(const Element& table) {
  return std::string(shown_name(table.name)) + " (" + std::to_string(table.columns.size()) + " kolommen)";
}

std::optional<std::string> apply_erd_column_edits(Document& document, Diagram* view, const RecordId& table,
                                                  const ErdColumnEdits& edits) {
  Model& model = document.model;
  if (Element* e = model.element_mut(table)) {
    // The index counts in the list before the new column is added; one outside it changes nothing,
    // as the result is ignored.
    if (edits.action) apply_column_action(e->columns, edits.action->first, edits.action->second);
    // Named after the row action, so deleting the second of two columns and adding one counts 1 +
    // 1 and can give "kolom2" again.
    if (edits.add_column) e->columns.push_back(new_erd_column(e->columns));
  }
  std::optional<std::string> refusal;
  for (const RecordId& referenced : edits.foreign_keys) {
    if (referenced == table) continue;
    // A refusal does not stop the loop, and a later success does not clear it.
    if (const Status made = connect_foreign_key(model, view, table, referenced); !made) refusal = made.error();
  }
  return refusal;
}

}  // namespace korvane
