#pragma once
// What the notation blocks of the Properties pane ask of the frame beyond the document: the
// SQL of an ERD table or database on the clipboard or in a file.
#include "panels/properties_context.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// The ERD blocks' SQL requests: "SQL kopiëren" puts the table's CREATE TABLE or the
// database's statements on the clipboard ("SQL gekopieerd"); "SQL opslaan…" writes the
// database's statements through the save dialog, proposing "{}.sql" with the database's name
// made safe as a file stem ("database.sql" when it is gone): "SQL opgeslagen in {}" or
// "opslaan mislukt: {}".
void apply_erd_sql_requests(AppState& state, UiFrame& ui, const PropertiesRequests& requests);

}  // namespace korvane
