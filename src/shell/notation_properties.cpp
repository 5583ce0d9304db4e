/*
 * Carries out the SQL requests the Properties pane reported, making the text from the document as
 * it is at this moment and leaving the outcome in the canvas status.
 */
#include "shell/notation_properties.hpp"

#include <string>

#include "notations/erd_sql.hpp"
#include "shell/file_commands.hpp"
#include "shell/file_names.hpp"

namespace korvane {

namespace {

void save_database_sql(AppState& state, FileDialogs* dialogs, const RecordId& database) {
  if (dialogs == nullptr) {
    report_dialog_failure(state, dialogs);
    return;
  }
  const Element* e = state.document.model.element(database);
  // The element can be gone by now; the lookup then gives null and the proposal is "database.sql".
  const std::string proposed = (e != nullptr ? safe_file_stem_of_name(e->name) : std::string("database")) + ".sql";
  const std::optional<std::filesystem::path> path = save_text_through_dialog(
      state, dialogs, FileFilter{"SQL", {"sql"}}, proposed, database_sql(state.document, database), "opslaan mislukt: ");
  // Without a path nothing was saved, and the success message must not replace the status.
  if (!path) return;
  state.canvas.status = "SQL opgeslagen in " + path->string();
}

}  // namespace

void apply_erd_sql_requests(AppState& state, UiFrame& ui, const PropertiesRequests& requests) {
  // The requests are tested independently; if both copies were asked for, the database's text
  // would remain on the clipboard.
  if (requests.copy_table_sql) {
    ui.clipboard.set_text(create_table_sql(state.document, *requests.copy_table_sql));
    state.canvas.status = "SQL gekopieerd";
  }
  if (requests.copy_database_sql) {
    ui.clipboard.set_text(database_sql(state.document, *requests.copy_database_sql));
    state.canvas.status = "SQL gekopieerd";
  }
  if (requests.save_database_sql) save_database_sql(state, ui.dialogs, *requests.save_database_sql);
}

}  // namespace korvane
