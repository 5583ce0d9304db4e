#include "shell/app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/record_list.hpp"
#include "panels/notation_bar.hpp"
#include "persist/settings.hpp"
#include "persist/whole_document.hpp"
#include "platform/field_focus.hpp"
#include "shell/dock_layout.hpp"
#include "shell/edit_commands.hpp"
#include "shell/export_commands.hpp"
#include "shell/file_commands.hpp"
#include "shell/frame_panels.hpp"
#include "shell/history_commands.hpp"
#include "shell/menu_bar.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/shell_windows.hpp"
#include "shell/shortcuts.hpp"
#include "shell/status_bar.hpp"
#include "shell/template_commands.hpp"
#include "shell/undo_countdown.hpp"

namespace korvane {

namespace {

// Escape closes the popup on top (a context menu, a menu of the menu bar, a combo's list) before
// anything is drawn, and is used up by it; a text field that holds the keyboard keeps it.
void close_popup_on_escape(UiFrame& ui) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.empty() || ImGui::GetIO().WantTextInput) return;
  // Only a popup that was drawn in the last frame, the one the user sees.
  const ImGuiWindow* top = g.OpenPopupStack.back().Window;
  if (top == nullptr || !top->WasActive || (top->Flags & ImGuiWindowFlags_Modal) != 0) return;
  if (ui.input.consume_shortcut(KeyChord{{}, Key::Escape})) ImGui::ClosePopupToLevel(g.OpenPopupStack.Size - 1, true);
}

// Step 1: only without keyboard focus, so a focused text field keeps Ctrl+Z, and without a modal
// window.
void run_history_shortcut(AppState& state, UiFrame& ui) {
  switch (history_shortcut(ui)) {
    case HistoryStep::Redo:
      redo(state);
      break;
    case HistoryStep::Undo:
      undo(state);
      break;
    case HistoryStep::None:
      break;
  }
}

// Step 2, whatever has focus. Shift+Ctrl+S always asks for a file; Ctrl+S writes to the
// current path when there is one. None acts while a modal window is open (file_shortcuts then
// reports none), also one that a shortcut before it opened in this frame (the unsaved-changes
// question of Ctrl+N): nothing is saved, opened or exported behind a window that asks something.
void run_file_shortcuts(AppState& state, UiFrame& ui, const FileShortcuts& shortcuts) {
  const auto free = [&state] { return !modal_window_open(state); };
  if (shortcuts.save_as && free()) {
    save_document_as(state, ui.dialogs);
  } else if (shortcuts.save && free()) {
    save_document(state, ui.dialogs);
  }
  if (shortcuts.open && free()) request_file_action(state, ui.dialogs, FileAction::Open);
  if (shortcuts.new_document && free()) request_file_action(state, ui.dialogs, FileAction::New);
  if (shortcuts.export_jpg && free()) export_view_jpg_to_last_folder(state, ui.dialogs);
}

bool any_file_shortcut(const FileShortcuts& s) {
  return s.save_as || s.save || s.open || s.new_document || s.export_jpg;
}

// A save, save as or JPG export leaves the document on screen and asks nothing in the program's
// windows (their file dialogs are the system's, and a failure is a status message): a field of a
// pane keeps the keyboard through it. New, open and a close request show a window or another
// document.
CommitFor commit_for(const FileShortcuts& s, const UiFrame& ui) {
  return s.open || s.new_document || close_requested(ui) ? CommitFor::Leaving : CommitFor::Staying;
}

// A text edit is open: a text field holds the keyboard (or has it for a field that takes it in
// this frame), or a name editor of the canvas or of a RACI heading is open.
bool text_edit_open(const AppState& state) {
  return has_keyboard_focus() || state.canvas.rename || state.canvas.view_rename || state.raci_rename;
}

// After a frame: a text field holds the keyboard in the next frame as well (it did in this one and
// still does, or code asked the focus for one).
bool keyboard_held_next_frame() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  return context != nullptr && context->WantTextInputNextFrame == 1;
}

// Step 3, whatever has focus, but not behind a modal window.
void run_search_shortcut(AppState& state, UiFrame& ui) {
  const SearchShortcut shortcut = search_shortcut(ui);
  if (shortcut != SearchShortcut::None) open_search(state, shortcut == SearchShortcut::SearchReplace);
}

// Step 4: only without keyboard focus and without a modal window: the clipboard events in
// their order, then Ctrl+D and Ctrl+A.
void run_edit_shortcuts(AppState& state, UiFrame& ui) {
  for (const EditCommand command : edit_commands(ui)) run_edit_command(state, ui.clipboard, command);
}

// After a document was installed or a snapshot restored (forget_edit_texts), before any pane
// draws: the active text field lets go, so that it does not write the text it holds into the
// field of the same id in the new document.
void let_go_of_active_field(AppState& state) {
  if (!state.drop_active_field) return;
  state.drop_active_field = false;
  ImGui::ClearActiveID();
}

// Step 6. A close request while a modal window is open ends nothing by itself (an open text edit
// was committed first): with changes not saved, the unsaved-changes question asks, with quitting
// as its action, over the windows open (a question that waited to start a new document or open
// one now asks before quitting), and "Annuleren" goes back to them; without, the request is
// refused while a window holds what the user chose or typed in it (it is answered first), and
// the window closes with the program over a window that only shows something.
void handle_close(AppState& state, UiFrame& ui) {
  if (state.quit_confirmed) {
    ui.viewport.close();
    ui.request_next_frame();
    return;
  }
  if (!close_requested(ui)) return;
  // The document may have changed since the history last recorded it.
  if (state.history.snapshot_of(state.document) != state.saved_snapshot) {
    ui.viewport.cancel_close();
    state.pending_action = FileAction::Quit;
  } else if (modal_window_holds_work(state)) {
    ui.viewport.cancel_close();
  }
}

// A separator line along the panel's edge that faces the dock: its top or its bottom.
void draw_panel_edge(bool top) {
  const ImVec2 min = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  const float y = top ? min.y : min.y + size.y - 1.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The window clips its drawing to the inside of its padding; the line runs edge to edge.
  draw->PushClipRect(min, ImVec2(min.x + size.x, min.y + size.y), false);
  draw->AddLine(ImVec2(min.x, y), ImVec2(min.x + size.x, y), ImGui::GetColorU32(ImGuiCol_Separator));
  draw->PopClipRect();
}

// Step 8: the top panels and the bottom panel.
void show_bars(AppState& state, UiFrame& ui, FramePanels& panels) {
  // The menu bar: the panel's window is all menu bar; its body opens the window's menu bar.
  if (panels.begin_top("menubalk", FramePanels::menu_bar_height(), ImGuiWindowFlags_MenuBar)) {
    show_menu_bar(state, ui);
  }
  panels.end();

  // The notation bar: one row below the menu bar.
  if (panels.begin_top("notatie", FramePanels::button_row_height())) {
    draw_panel_edge(false);
    if (const std::optional<Notation> chosen = notation_side_panel(state.palette_notation)) {
      choose_notation(state, *chosen);
    }
  }
  panels.end();

  const StatusLine status = status_line(state.canvas, is_raci_view_shown(state));
  if (panels.begin_bottom("statusbalk", status_bar_height())) {
    draw_panel_edge(true);
    status_bar(status);
  }
  panels.end();
}

// Step 9: the dock in the central panel. The widget shows a copy of the layout, so that the
// panes may change the state meanwhile; they read the layout it shows (whether the Canvas pane
// is in sight). A pane's command that brought the Canvas pane forward meanwhile (the Tools
// pane's "Ordenen") brings it forward in what the widget leaves too.
void show_dock(AppState& state, UiFrame& ui, FramePanels& panels, DockFrame& laid_out) {
  if (panels.begin_central("hoofdpaneel")) {
    DockTree dock = state.dock;
    const bool canvas_shown = pane_shown(dock, Pane::Canvas) == PaneShown::Shown;
    PaneDrag drag{state.dragged_pane, state.drop_edge};
    PaneViewer viewer(drag, [&state, &ui](Pane pane) { show_pane(state, ui, pane); });
    laid_out = show_dock_area(dock, drag, viewer);
    if (!canvas_shown && pane_shown(state.dock, Pane::Canvas) == PaneShown::Shown) {
      bring_pane_forward(dock, Pane::Canvas);
    }
    state.dock = std::move(dock);
    state.dragged_pane = drag.dragged_pane;
    state.drop_edge = drag.drop_edge;
  }
  panels.end();
}

// What the title and the bars show of the state, as steps after them can change it (the panes of
// the dock, the commit of an open edit, the undo countdown, the export of all views): the
// history's current text and the saved one (the title's modified mark, "Ongedaan maken" and
// "Opnieuw"), and the status message (the progress and summary of an export). Taken when they are
// drawn and at the end of the frame: a change asks for the frame that shows it, for no frame
// follows one in which nothing else asks.
struct LateStamp {
  std::uint64_t history = 0;
  std::uint64_t saved = 0;
  std::optional<std::string> status;

  bool operator==(const LateStamp&) const = default;
};

LateStamp late_stamp(const AppState& state) {
  return {state.history.current_version(), state.saved_snapshot.version(), state.canvas.status};
}

}  // namespace

App::App(AppState state) : state_(std::move(state)) {}

bool App::modified() {
  const std::uint64_t history = state_.history.current_version();
  const std::uint64_t saved = state_.saved_snapshot.version();
  if (history != compared_history_ || saved != compared_saved_) {
    modified_ = state_.history.current() != state_.saved_snapshot;
    compared_history_ = history;
    compared_saved_ = saved;
  }
  return modified_;
}

void App::update(UiFrame& ui) {
  AppState& state = state_;
  // Every frame is an epoch of the document's change logs: what this frame reaches for writing
  // is reported again in the next one (model/record_list.hpp). The search matches, the
  // analyses and the Properties pane's lists follow those logs; the RACI matrices are made
  // anew after input that may have changed the model, in that frame and the next.
  begin_change_epoch();
  // The model file of the command line, once it is read. While it is read, each frame waits a
  // little for it: the window keeps drawing and answering without a busy loop. A file that waits
  // for a modal window to be answered asks for no frames: the input that answers it wakes the
  // loop.
  if (reading_start_up_file()) {
    take_start_up_read(kStartUpReadFrameWait);
    if (!start_up_file_waits_for_window()) ui.request_next_frame();
  }
  // A document installed in the last frame's panes or by the start-up read.
  let_go_of_active_field(state);
  keep_current_view_sound(state);
  const bool model_input = input_changes_model(ui.input);
  if (model_input || model_input_last_frame_) state.notation_caches.forget();
  model_input_last_frame_ = model_input;
  close_popup_on_escape(ui);
  // A modal window open since the last frame holds this frame's keys: no shortcut acts behind it.
  hold_keys_for_modal_windows(state, ui);
  run_history_shortcut(state, ui);
  // Steps 2 and 6 while a text edit is open: the file commands and the close request wait for
  // the end of the frame, and the windows and panes drawn meanwhile commit the edit as if its
  // field lost the focus (its keys of this frame taken first), so that what is saved or asked
  // about is what the user sees. A pane's field keeps the keyboard through a save or an export,
  // so that what is typed next goes on into it.
  const FileShortcuts file_commands = file_shortcuts(ui);
  const bool commit_edits_first = (any_file_shortcut(file_commands) || close_requested(ui)) && text_edit_open(state);
  if (commit_edits_first) {
    begin_committing_edits(commit_for(file_commands, ui));
  } else {
    run_file_shortcuts(state, ui, file_commands);
  }
  hold_keys_for_modal_windows(state, ui);  // also the question that Ctrl+N or Ctrl+O opened
  run_search_shortcut(state, ui);
  run_edit_shortcuts(state, ui);
  // Step 5: the dialog windows whose state is set, each followed by what its answer asks for.
  show_shell_windows(state, ui);
  if (!commit_edits_first) handle_close(state, ui);
  update_title(ui);

  // A document installed by steps 1 to 6.
  let_go_of_active_field(state);
  // The bars and the dock name the one current view that steps 1 to 6 left.
  keep_current_view_sound(state);
  const LateStamp drawn = late_stamp(state);
  FramePanels panels;
  show_bars(state, ui, panels);
  hold_keys_for_modal_windows(state, ui);  // also a window the close handling or the menu bar opened
  show_dock(state, ui, panels, dock_frame_);
  if (commit_edits_first) {
    end_committing_edits();
    // The committed edit is a step of the history, as the field's losing the focus makes it, so
    // that a save leaves the title clean and undo after it brings the text back.
    state.history.record(state.history.snapshot_of(state.document));
    run_file_shortcuts(state, ui, file_commands);
    // And so is what the command changed (the first save names the model after its file), at
    // once: a field that kept the keyboard holds off the undo countdown.
    state.history.record(state.history.snapshot_of(state.document));
    handle_close(state, ui);
    update_title(ui);
  }

  // Step 10.
  run_undo_countdown(ui, state.snapshot_countdown, state.history,
                     [&state] { return state.history.snapshot_of(state.document); });
  pointer_held_ = pointer_down(ui);

  // Step 11: the next views of an export of all views, and the export of one view, after this
  // frame's window is drawn; a later frame shows how far they are, or how they ended. The
  // export of one view works on a thread of its own: meanwhile a frame now and then is enough
  // (input draws frames of its own), so that the thread has the processor.
  const bool exporting = export_under_way(state);
  continue_export_all(state, kExportAllFrameBudget);
  continue_view_export(state, std::chrono::milliseconds(0));
  const bool export_works = view_export_works(state);
  export_frame_due_ = export_works ? ui.time + kViewExportFrameInterval : kNever;
  if ((exporting && !export_works) || late_stamp(state) != drawn) ui.request_next_frame();
}

// Step 7: the title, sent only when it changed.
void App::update_title(UiFrame& ui) {
  const std::string title = window_title_text(state_.current_path, modified());
  if (title != state_.window_title) {
    ui.viewport.set_title(title);
    state_.window_title = title;
  }
}

bool App::save(KvStore& store) {
  // The user's templates take in what another running program stored (put_settings): the
  // picker and the save dialog show them.
  const std::vector<Template> shown = state_.user_templates;
  (void)put_settings(state_, store);
  return state_.user_templates != shown;
}

bool App::wants_next_frame() const {
  // The undo countdown counts only frames in which no text field holds the keyboard: while one
  // does, the frames would count nothing, and the input that makes it let go wakes the loop.
  const bool countdown_runs = state_.snapshot_countdown > 0 && !keyboard_held_next_frame();
  return countdown_runs || pointer_held_ || state_.dragged_pane.has_value() || state_.quit_confirmed ||
         (export_under_way(state_) && !view_export_works(state_)) ||
         (reading_start_up_file() && !start_up_file_waits_for_window());
}

bool App::has_unsaved_work() {
  return modified() || state_.snapshot_countdown > 0 || text_edit_open(state_);
}

}  // namespace korvane
