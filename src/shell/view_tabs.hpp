#pragma once
// The strip of open-view tabs at the top of the canvas pane: one tab per open view of the
// notation being worked in. A tab switches the canvas to its view, its "×" closes it.
#include <cstddef>
#include <optional>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// What the strip reports in one frame; a later click replaces an earlier one.
struct TabRequests {
  std::optional<std::size_t> open;  // index of the view whose tab was clicked
  std::optional<RecordId> close;    // id of the view whose "×" was clicked
};

// The views the strip shows, as indexes into the document's views, in tab order: the first
// view with each id of `open_views`, when it exists and has notation `palette_notation`.
// `positions`, when given, holds where each tab's view stood the last time and is tried first
// (AppState::tab_positions), so that a frame finds its tabs without walking the views.
std::vector<std::size_t> visible_tab_views(const Document& document, const std::vector<RecordId>& open_views,
                                           Notation palette_notation, std::vector<std::size_t>* positions = nullptr);

// Draws the strip in one horizontal row of the current window: for each id of `open_views`
// whose view exists and has notation `palette_notation`, a selectable label with the view's
// name (selected for the current view; a click on another tab asks to open it) and a small "×"
// button ("Sluiten") that asks to close it.
void open_view_tabs(const Document& document, const std::optional<RecordId>& current_view,
                    const std::vector<RecordId>& open_views, Notation palette_notation, TabRequests& requests,
                    std::vector<std::size_t>* positions = nullptr);

// Carries the strip's requests out: an open request activates the view; a close request
// removes the view from `open_views` and, when it was the current view, activates the most
// recently opened tab of the palette's notation (when there is none no view is current, and the
// canvas pane shows its hint).
void apply_tab_requests(AppState& state, const TabRequests& requests);

// The close request alone.
void close_view_tab(AppState& state, const RecordId& view);

}  // namespace korvane
