#pragma once
// The modal window "impactanalyse": what one element affects (Downstream) and what it needs
// (Upstream) side by side, with the depth, the minimum criticality and the dependency kinds to
// choose, jumps to the canvas and the two reports. Its content comes from the analysis cache
// (analysis_cache.hpp), made anew only when the document, the element, the options or the
// minimum changed; the body only reports what the user chose, and the frame carries it out.
#include <string_view>

#include "analysis/dependency_index.hpp"
#include "analysis/impact_dialog.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// Frame step 5, after the cleanup window: while `impact` is set. A removed element closes the
// window without a word. Otherwise the body is drawn over the dimmed program; Escape closes;
// then a jump selects the element's node (centring the canvas on it when the current view
// shows it; the view is not changed), a report request saves that report, "Sluiten" closes.
void show_impact_window(AppState& state, UiFrame& ui);

// "Impactanalyse…" of the "Repository" menu: opens the window for the element of the selected
// node; without a selected node only the status message "Selecteer eerst een element voor de
// impactanalyse.".
void open_impact_window(AppState& state);

// The body, at least 1000 points wide: header, element facts, filters (edited in `dialog`,
// taking effect from the next frame), the two sections in columns, the report buttons and
// "Sluiten". Writes what was asked into `answer`.
void impact_window_ui(const Model& model, const ImpactElementSnapshot& element, const ImpactContent& content,
                      const InheritedCriticalities& inherited, ImpactDialogState& dialog, ImpactWindowAnswer& answer);

// Saves the report of `format` ("csv"; anything else is HTML) of these sections through the
// save dialog, proposing "Impactanalyse {name}" made safe as a file stem. A cancel says nothing;
// the status message tells of success or failure.
void save_impact_report(AppState& state, FileDialogs* dialogs, std::string_view format, const ImpactSections& sections);

}  // namespace korvane
