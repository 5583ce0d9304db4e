#pragma once
// The floating window "Modelvalidatie": the findings of the whole document (from the analysis
// cache, made anew only after the document changed), filtered by severity, each with "Tonen",
// which opens the view that shows its subject and selects and centres it there.
#include <vector>

#include "analysis/validation.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// Frame step 5, after the cleanup window and before the impact window: while
// `validation_open` is set. The close button clears it; a "Tonen" is carried out afterwards.
void show_validation_window(AppState& state);

// The body: the three severity checkboxes with their counts, then the findings that pass them
// in a striped two-column grid (dot and message, "Tonen"), or the text that says why there is
// no list. A "Tonen" click sets `request`. The rows are kept in `rows` while the list's
// `version` (AnalysisCache::findings_version) and the filter stay, so that a frame of a long
// list walks it only after it changed.
void validation_panel_ui(const std::vector<Finding>& findings, ValidationFilter& filter,
                         std::optional<ShowRequest>& request, ValidationRows& rows, std::uint64_t version);

// "Tonen": a view opens; an element's node is selected and centred in the view that shows it
// (the current view, else the one the finding names, else the first in document order), a
// relationship's connection likewise, centred between its two end nodes. The centre is that of
// the part of the canvas that `covering` (the window, in screen points) leaves in sight.
// Without such a view the subject is selected all the same and the status message says it is
// in no view.
void show_finding(AppState& state, const ShowRequest& request, const ScreenRect& covering = ScreenRect::empty());

}  // namespace korvane
