#pragma once
// The application state: the one value that holds everything the program knows for the
// whole run. The window's run loop owns it (through `App`, app.hpp); every frame, pane,
// command and dialog works on it. Records are named by id, the current view too.
//
// The view bookkeeping holds after every command and at the start of every frame: the current
// view, when there is one, exists, is open as a tab and has the palette's notation, so that the
// canvas, the tab strip, the Properties pane, the notation bar, the palette and the Views pane
// name one view; with no view current the canvas shows its hint and nothing acts on a view.
//
// A default-constructed state is the start-up state before settings and command line: a new
// document, its JSON as the saved snapshot and as the undo history's current text, the default
// dock layout, the document's one view open and current.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/analysis_cache.hpp"
#include "canvas/canvas_state.hpp"
#include "canvas/clipboard_selection.hpp"
#include "exchange/export_all.hpp"
#include "exchange/view_export_run.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/search_filter.hpp"
#include "model/types.hpp"
#include "paint/template_preview.hpp"
#include "panels/properties_lists.hpp"
#include "panels/repository_rows.hpp"
#include "panels/views_pane.hpp"
#include "persist/dock_tree.hpp"
#include "persist/pane.hpp"
#include "persist/settings.hpp"
#include "shell/current_view.hpp"
#include "shell/dock_layout.hpp"
#include "shell/file_action.hpp"
#include "shell/search_matches.hpp"
#include "shell/snapshot_text.hpp"
#include "shell/undo_history.hpp"
#include "shell/window_states.hpp"

namespace korvane {

// How the canvas brings the view it shows next into sight (reveal_shown_view in pane_dispatch.hpp).
enum class RevealView : std::uint8_t {
  None,
  // The first view of a document just installed: its content near the canvas's top-left corner
  // when none of it is in sight; otherwise the pan stays. (A view switched to is shown where it
  // was left, or placed, at once: activate_view.)
  WhenOutOfSight,
  // A view a command made and shows at once (a new view, one from a template, one a notation
  // switch made): its content's top-left corner, or an empty view's origin, near the canvas's
  // top-left corner, whatever the pan of the view shown before showed of it.
  Place,
};

// Where the canvas stood in a view when another view took its place: the pan, and the zoom that
// pan was for (the zoom is the canvas's, for every view; a pan kept at another zoom is scaled so
// that the model point at the canvas's top-left corner stays there).
struct ViewPan {
  Vec2 pan;
  float zoom = 1.0f;
};

// A tab whose view went (deleted, or taken away by an undo or redo): where it stood in the
// strip, and whether its view was the current view then.
struct GoneTab {
  RecordId view;
  std::size_t tab = 0;
  bool current = false;
};

struct AppState {
  // The view whose name the views panel is editing in place, and the folder (with its name
  // from before the renaming began). Cleared whenever another document is installed or a
  // snapshot restored.
  std::optional<RecordId> renaming_view;
  std::optional<FolderRename> renaming_folder;
  // The canvas's editing state, the status message included.
  CanvasState canvas;
  // Which pane sits where.
  DockTree dock;
  Document document;
  // The views open as tabs in the canvas pane, in opening order; each at most once.
  std::vector<RecordId> open_views;
  // Where the tabs' views stood in the document's views when the tab strip last drew them, one
  // per tab, tried first by the next frame's strip (visible_tab_views).
  std::vector<std::size_t> tab_positions;
  UndoHistory history;
  // The document's whole JSON at the last new, open or save (empty after an import, so the
  // imported model counts as modified). Modified means: differs from the history's current.
  SnapshotText saved_snapshot;
  // The title last sent to the window; empty at start so the first frame sends it.
  std::string window_title;
  // Problems reported by the last exchange-format import; the import report shows while set.
  std::vector<std::string> import_messages;
  std::vector<Template> user_templates;
  // The settings text as this run last wrote it to the store or took the templates from there
  // (put_settings), or read it at start; none before any. A settings save tells this run's own
  // changes from those another running program stored by it.
  std::optional<std::string> settings_baseline;
  CostEdit cost_edit;
  // The model file the document was read from or last saved to.
  std::optional<std::filesystem::path> current_path;
  // What stood at `current_path` when the document was read from it or last written there
  // (file_commands.hpp: a save to that path asks first when it differs); none when nothing was
  // looked at.
  std::optional<FileStamp> current_file_stamp;
  // A save that waits for the answer of the window "bestand-gewijzigd".
  std::optional<OverwriteQuestion> overwrite_question;
  // The folder of the last export.
  std::optional<std::filesystem::path> export_dir;
  // The export of all views under way, one step per frame (export_commands.hpp).
  std::optional<ExportAllRun> export_run;
  // Another export was asked for while `export_run` goes on: its progress says so.
  bool export_run_busy = false;
  // The export of one view under way: asked for, then made on a thread of its own
  // (export_commands.hpp), after `view_export_frames` more frames are drawn.
  std::optional<ViewExportRun> view_export;
  int view_export_frames = 0;
  // Another export was asked for while `view_export` goes on: its progress says so.
  bool view_export_busy = false;
  // The window "opruimen" shows while set.
  std::optional<std::vector<CleanupEntry>> cleanup;
  // The last copied or cut selection.
  std::optional<ClipboardSelection> clipboard;
  // The search bar shows while set.
  std::optional<SearchState> search;
  // The height the search bars took above the canvas in the last frame the Canvas pane was
  // drawn (0 without them): when it changes, the canvas's pan moves by the difference, so that
  // what the canvas shows stays where it is on the screen.
  float search_bars_height = 0.0f;
  // The elements that pass `search`, kept between frames (search_matches.hpp).
  SearchMatches search_matches;
  // The Repository pane's copy of the elements, sorted by category and name; it checks itself
  // against the model in every frame.
  RepositoryIndex repository_index;
  // The dependency index, impact content and validation findings, kept between frames
  // (analysis_cache.hpp).
  AnalysisCache analysis;
  // The owner and candidate lists of the Properties pane, kept between frames and forgotten
  // with the analyses (properties_lists.hpp).
  PropertiesLists properties_lists;
  std::optional<TemplatePicker> template_picker;
  // The template the picker's last frame showed as chosen: when the user's templates change under
  // the open picker (the settings save takes in those another running program stored), the choice
  // stays with it. None until the picker, opened, is first shown.
  std::optional<ShownTemplate> template_picker_shown;
  std::optional<SaveTemplateDialog> save_template_dialog;
  std::optional<ImpactDialogState> impact;
  // The impact window stands at the bottom of the main window instead of in its middle, since
  // a jump found no room to show its element beside it; until the window closes.
  bool impact_window_aside = false;
  std::optional<RaciDialog> raci_dialog;
  std::optional<RaciRename> raci_rename;
  // The RACI rename field asks for keyboard focus.
  bool raci_rename_focus = false;
  // Another document was installed or a snapshot restored: the text field that is active lets
  // go before any pane draws (App::update), since an active field writes its own text into
  // the string it is bound to in every frame, and a name field has the same id in the next
  // document.
  bool drop_active_field = false;
  std::optional<DecisionTableWindow> decision_table;
  NotationCaches notation_caches;
  // The view shown on the canvas, which every command on the current view acts on; none while
  // no view is open as a tab (see above).
  CurrentView current_view;
  // The tabs whose views went, the last one last (at most kGoneTabsKept): an undo or redo that
  // brings such a view back opens its tab where it stood again, and shows it when it was the
  // current view when it went. Forgotten when another document is installed.
  std::vector<GoneTab> gone_tabs;
  // The view that was current before the current one: shown again when the current view goes
  // and no tab of its notation is left (an undone notation switch goes back where it came from).
  std::optional<RecordId> previous_view;
  // The current view was just shown: how the next canvas frame brings it into sight.
  RevealView reveal_view = RevealView::None;
  // Where the canvas stood in each view shown since the document was installed, when another
  // view took its place (its tab switched away from, closed, or its view gone): shown again, a
  // view opens where it was left. Forgotten when another document is installed.
  std::unordered_map<RecordId, ViewPan, RecordIdHash> view_pans;
  // The folder selected in the views panel.
  std::optional<RecordId> selected_folder;
  // The picker's preview, painted again only when its template changes.
  TemplatePreview template_preview;
  // The Views pane's folder tree, sorted per level, and its drag, kept between frames.
  ViewsPaneMemory views_pane;
  // The element of the repository tree from which a range selection extends.
  std::optional<RecordId> tree_anchor;
  // Palette entries show the type names.
  bool show_type_names = false;
  // Quitting has been decided; the next frame closes the window.
  bool quit_confirmed = false;
  // The window "Modelvalidatie" is open.
  bool validation_open = false;
  ValidationFilter validation_filter;
  ValidationRows validation_rows;  // what the window lists, kept while the findings stay
  // The edge of the dock under the pointer while a pane's tab is dragged.
  std::optional<DockEdge> drop_edge;
  // A file action waiting for the answer of the unsaved-changes window.
  std::optional<FileAction> pending_action;
  // The notation whose palette the Tools pane shows (and whose views the tab strip lists).
  Notation palette_notation = Notation::ArchiMate;
  // The pane whose tab is being dragged.
  std::optional<Pane> dragged_pane;
  // Frames left in which the document is offered to the undo history.
  std::uint8_t snapshot_countdown = 0;

  // The start-up state (see above).
  AppState();
};

inline constexpr std::size_t kGoneTabsKept = 64;

// ---- Small questions and steps shared by the frame, the panes and the commands ----

// The position of the current view in the document's views, or none when no view is current.
std::optional<std::size_t> current_view_index(const AppState& state);

// The current view, or null when there is none.
const Diagram* current_diagram(const AppState& state);
Diagram* current_diagram(AppState& state);

// Whether the view's id is one of the open tabs.
bool is_view_open(const AppState& state, const RecordId& view);

// The current view exists and its tab is open: the canvas (or RACI view) shows it.
bool current_view_is_shown(const AppState& state);

// The current view is shown and its notation is Raci.
bool is_raci_view_shown(const AppState& state);

// No node, connection, view reference or note selected; the multi-selection empty.
void clear_canvas_selection(AppState& state);

// The most recently opened tab whose view exists and has the notation: its view's index, or
// none.
std::optional<std::size_t> last_open_view_of(const AppState& state, Notation notation);

// Makes the view at `index` current: its id appended to `open_views` when absent, the palette
// following its notation, the canvas selection cleared, the tool back to Select and, when it
// was not current yet, the canvas's name editors closed without their text. An index
// past the end does nothing. The one way a view becomes current, whoever opens it. When the
// view shown changes (another view, or the current one not shown), the pan of the view left is
// kept (`view_pans`) and the canvas shows the view where it was left, or, shown for the first
// time since its document was installed, with its content's top-left corner (an empty view's
// origin) at the reveal margin from the canvas's top-left corner, at the canvas's zoom. The pan
// is set at once, so that a jump to a node of the view after it centres that node. The view is
// brought in sight: a Canvas pane closed or behind another tab of its group comes back first
// (within the dock's showing, in what the dock shows after it).
void activate_view(AppState& state, std::size_t index);

// No view is current any more (its tab closed with no other of its notation open): the canvas
// shows its hint; its selection, name editors and tool go, its pan is kept.
void clear_current_view(AppState& state);

// activate_view for a view a command has just made: the canvas places its content in sight
// (RevealView::Place) instead of keeping the pan of the view shown before.
void activate_made_view(AppState& state, std::size_t index);

// After views went or came (a view deleted, a snapshot restored): the tabs of views that went
// are remembered (`gone_tabs`) and dropped from `open_views`; when the current view went (or is
// no open tab), the tab next to it in the strip becomes current (the one after it, else the one
// before it, among the tabs of its notation), else the view current before it when that is a
// tab, else the most recently opened tab, else no view is current. The palette follows the
// current view's notation. The dock is left as it is: a view that becomes current here is no
// view a command asked to see.
void follow_view_changes(AppState& state);

// After a snapshot restored: the remembered tabs whose views are back open again where they
// stood; the view that was current when it went, when it is back, becomes current again (the
// one that went last, when several come back). Then follow_view_changes.
void follow_restored_views(AppState& state);

// Keeps the view bookkeeping (see above) in every frame at the cost of one comparison: only when
// the current view is gone or no open tab does it follow_view_changes.
void keep_current_view_sound(AppState& state);

// Forgets what the state holds about a document that is replaced by a document installed:
// forget_derived_state, and where the canvas stood in its views (`view_pans`).
void forget_document_state(AppState& state);

// Forgets what the state derived from a document read anew (a snapshot restored by reading it
// whole): the search matches and analyses derived from the document, and the canvas's editing
// under way (name editors, drags, the relationship choice, the open context menu). The pane
// fields' texts go with forget_edit_texts.
void forget_derived_state(AppState& state);

// Forgets the canvas's editing under way and the notation windows' matrices, but keeps what
// follows the document's change logs: for a document that was changed into another one record
// by record (an undo or redo that patched it).
void forget_editing_state(AppState& state);

// Drops the texts and in-place editors that pane fields keep between frames for records of
// the document (the cost field's text, the RACI heading and the view or folder being renamed),
// and asks the active text field to let go (`drop_active_field`), so that each field shows the
// record's value again. For every document installed or snapshot restored.
void forget_edit_texts(AppState& state);

// The settings record made from the state, and the state's settings fields replaced by a
// record's (the dock, the palette's type names, snapping and routing of the canvas, the user's
// templates and the export folder).
Settings settings_of(const AppState& state);
void apply_settings(AppState& state, Settings settings);

}  // namespace korvane
