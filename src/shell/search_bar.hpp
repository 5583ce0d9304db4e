#pragma once
// The search bar at the top of the Canvas pane (below the tabs), and in replace mode the
// replace bar below it. The hits are the matching elements of the current view (none while no
// view is current), in paint order; the bar steps through them, selecting and centring each on
// the canvas. The model count, and replacing all, cover every matching element of the model.
//
// A hit is shown only in the view in which the bar selected and centred it (the shown hit of
// SearchMatches, by the view's id and the element's id). When the view on screen is another one
// (a tab, the Views pane, a notation, an undo or redo, a document opened or imported), when the
// query or the filter changes, or when the element is no hit any more, no hit is shown: the
// counter reads "{hits} in deze view" without "… van", ▶ and Enter show the first hit and ◀ and
// Shift+Enter the last. "Vervangen" replaces only in the shown hit while its node is the canvas
// selection (alone) and its centre lies in sight; otherwise the click shows a hit (that one
// again, or the first without one) and replaces nothing, and the next click replaces in it.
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
  bool from_first = false;           // the query or the filter changed: the step starts anew
  bool close = false;
  bool replace_current = false;
  bool replace_all = false;
};

// Once per frame in the Canvas pane while `search` is set: the bars, then what they asked for
// (replacing, stepping to a hit, closing).
void search_and_replace_ui(AppState& state, UiFrame& ui);

// The search bar: query field, type filter, previous and next, the counter while the search is
// active, and "×" at the right end. `shown`: the position of the shown hit among the hits,
// none while no hit is shown. Edits the query and the filter in place.
void search_bar_ui(SearchState& search, const UiFrame& ui, std::optional<std::size_t> shown, std::size_t hits,
                   std::size_t total, SearchBarRequests& requests);

// The replace bar: replacement field, "Vervangen", "Alles vervangen" and the note.
// `replaces_shown`: a click on "Vervangen" replaces in the shown hit (else it first shows one,
// and its hover text says so).
void replace_bar_ui(std::string& replacement, const SearchState& search, std::size_t hits, bool replaces_shown,
                    std::size_t total, SearchBarRequests& requests);

// Whether "Vervangen" may replace in the element's hit now: the view on screen shows its node
// as the single canvas selection, and the node's centre lies within the canvas area of the last
// frame (any centre while that area is empty: the canvas was never laid out).
bool hit_replaceable(const AppState& state, const Diagram& view, const RecordId& element);

}  // namespace korvane
