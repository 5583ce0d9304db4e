#pragma once
// The search bar at the top of the Canvas pane (below the tabs), and in replace mode the
// replace bar below it. The hits are the matching elements of the current view (none while no
// view is current), in paint order; the bar steps through them, selecting and centring each on
// the canvas. The model count, and replacing all, cover every matching element of the model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/search_filter.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// What the bars ask for in one frame.
struct SearchBarRequests {
  std::optional<std::int64_t> step;  // hits to move; 0 selects the current one
  bool close = false;
  bool replace_current = false;
  bool replace_all = false;
};

// Once per frame in the Canvas pane while `search` is set: the bars, then what they asked for
// (replacing, stepping to a hit, closing).
void search_and_replace_ui(AppState& state, UiFrame& ui);

// The search bar: query field, type filter, previous and next, the counter while the search is
// active, and "×" at the right end. Edits the query and the filter in place.
void search_bar_ui(SearchState& search, const UiFrame& ui, std::size_t hits, std::size_t total,
                   SearchBarRequests& requests);

// The replace bar: replacement field, "Vervangen", "Alles vervangen" and the note.
void replace_bar_ui(std::string& replacement, const SearchState& search, std::size_t hits, std::size_t total,
                    SearchBarRequests& requests);

}  // namespace korvane
