#pragma once
// The notation blocks of the Properties pane for the selected node: in an ERD view the table
// or database block with what it reports carried out (the SQL on the clipboard or in a file,
// the selected table); in a DMN view the button that creates or opens a decision's table.
#include "model/record_id.hpp"
#include "panels/erd_properties_block.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// Draws the block that the current view's notation has for the selected node, if any.
void show_notation_properties(AppState& state, UiFrame& ui);

// The ERD blocks' report for the table or database `element`: "SQL kopiëren" puts its SQL on
// the clipboard ("SQL gekopieerd"); "SQL opslaan…" writes the database's SQL through the save
// dialog, proposing "{}.sql" with the database's name made safe as a file stem ("database.sql"
// when it is gone): "SQL opgeslagen in {}" or "opslaan mislukt: {}"; a clicked table is
// selected when the current view shows it; a refused relation becomes the status message.
void apply_erd_block_output(AppState& state, UiFrame& ui, const RecordId& element, const ErdBlockOutput& output);

}  // namespace korvane
