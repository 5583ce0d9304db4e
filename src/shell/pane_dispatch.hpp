#pragma once
// What each of the six dock panes shows, and the carrying out of what the panes' drawing
// routines reported: a click in the repository tree, an action of the views panel, a view
// the canvas asks to open, an element to analyse. The drawing routines never change the
// view bookkeeping (open tabs, current view, palette, selection, folders) themselves.
#include <imgui.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "panels/raci_view_pane.hpp"
#include "persist/pane.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"
#include "panels/pane_reports.hpp"

namespace korvane {

// The content callback of the dock: draws one pane into the current (child) window and
// carries out its reports.
void show_pane(AppState& state, UiFrame& ui, Pane pane);

// What the RACI view (the Canvas pane's body in a RACI view) works on: the state's document,
// current view, canvas state, RACI matrices and heading rename.
RaciViewContext raci_view_context(AppState& state);

// A view just shown (state.reveal_view is WhenOutOfSight) with content of which nothing lies in
// sight on the canvas of the last frame (none of its nodes, notes and view references overlaps
// it, whatever lies between them): the canvas pans so that the content's top-left corner lies
// near its top-left corner (zoom kept); with something in sight, or without content, nothing
// moves. A view a command made (Place) is placed so whatever is in sight: its content's
// top-left corner, or an empty view's origin, near the canvas's top-left corner, as a model
// opened with its content out of sight is. Asked again while the canvas has not been laid
// out yet. The document is not touched.
void reveal_shown_view(AppState& state);

// ---- Commands on the view the Canvas pane shows ----

// What a command that will not act on a Canvas pane out of sight says to open first: the pane
// closed (through "Venster"), or behind another tab of its group.
inline constexpr const char* kCanvasPaneClosed = "Open eerst het Tekencanvas (Venster > Tekencanvas)";
inline constexpr const char* kCanvasPaneBehind = "Open eerst het Tekencanvas (klik op zijn tab)";

// True when the Canvas pane is shown; otherwise the status says what to open first.
bool require_canvas_pane(AppState& state);

// Brings the Canvas pane to the screen (its tab to the front of its group, or the pane back at
// its usual place when closed), for a command that then acts on the view it shows, so that what
// the command changes is in sight. Within the dock's showing the change takes effect after it.
void bring_canvas_pane_forward(AppState& state);

// ---- What the panes' reports do ----

// A click on an element row of the repository tree. `visible` is the tree's element rows in
// display order (a shift-click selects the range between the anchor and the clicked row).
void apply_repository_click(AppState& state, const RepositoryClick& click, std::span<const RecordId> visible);

// Opens the collapsing section of one folder in the views panel.
using OpenFolderSection = std::function<void(const RecordId& folder)>;

// An action of the views panel. `open_section` opens the sections of the folders above a
// target (starting with the target itself).
void apply_views_action(AppState& state, const ViewsAction& action, const OpenFolderSection& open_section);

// Opens the section of `folder` and those of the folders above it, following the parents
// found in the document; stops at a folder without parent or one that is not found, and after
// at most one step more than there are folders.
void expand_folders_above(const Document& document, const std::optional<RecordId>& folder,
                          const OpenFolderSection& open_section);

// Appends a new empty view of the notation in the folder, named by the notation's base and
// the first number from 1 that gives a name no view has ("View 1", "Proces 1", "ERD 1",
// "Organigram 1", "Beslismodel 1", "RACI 1"); its index.
std::size_t new_view_of_kind(AppState& state, Notation notation, const std::optional<RecordId>& folder);

// Switches to another notation, chosen in the notation bar: the palette follows, the tool
// becomes Select and the selection is emptied, and a view of the notation becomes current:
// the most recently opened tab of that notation whose view still exists, else the first view
// of the document with it, else a new one at the top level. Choosing the current notation
// does nothing while a view is current; with every tab closed it shows a view of it as above.
void choose_notation(AppState& state, Notation notation);

// Opens the impact window for an element; an open window keeps its options and minimum.
void open_impact_for(AppState& state, const RecordId& element);

// The search is active: set, and its query not blank or its filter not the one for all types.
bool search_is_active(const std::optional<SearchState>& search);

// The elements selected on the canvas: the multi-selection, then the single selected node.
std::vector<RecordId> canvas_selected_nodes(const CanvasState& canvas);

// Sets the canvas highlight for the search: the elements of the model that pass an active
// search, otherwise none; with the matches' version, and written only when that changed.
void write_search_highlight(AppState& state);

}  // namespace korvane
