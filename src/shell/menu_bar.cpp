/*
 * Draws the five menus anew in each frame and turns a click into a call in that same frame.
 * show_menu_bar wraps the state and the frame in an AppMenuActions, and menu_bar reads the enabled
 * flags once and runs the body of whichever menu is open. The bodies of "Bestand", "Bewerken" and
 * "Repository" see only the MenuActions interface, so they can be driven without the real
 * operations; "Weergave" and "Venster" write through references into the state. The row helpers
 * draw first and log afterwards, because the log describes the item ImGui drew last. The
 * AppMenuActions methods at the end pass each request on with the state and what the operation
 * needs of the frame.
 */
#include "shell/menu_bar.hpp"

#include <imgui_internal.h>

#include <array>
#include <string>

#include "persist/pane.hpp"
#include "shell/dock_layout.hpp"
#include "shell/edit_commands.hpp"
#include "shell/export_commands.hpp"
#include "shell/file_commands.hpp"
#include "shell/history_commands.hpp"
#include "shell/impact_window.hpp"
#include "shell/item_log.hpp"
#include "shell/notation_windows.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/shell_windows.hpp"
#include "shell/shortcuts.hpp"
#include "shell/template_commands.hpp"

namespace korvane {

namespace {

// The shortcuts the menus show. Those of the frame's shortcut table come from it; the others
// are acted on elsewhere (Ctrl+X, Ctrl+C and Ctrl+V arrive as the platform's clipboard events,
// Delete and F2 go to the canvas). The menus only show them.
const KeyChord& kNew = shortcut(ShortcutEntry::New);
// These names are bound once, when the namespace-scope objects of the program are initialised, so
// shortcut() has to work that early.
const KeyChord& kOpen = shortcut(ShortcutEntry::Open);
const KeyChord& kSave = shortcut(ShortcutEntry::Save);
const KeyChord& kSaveAs = shortcut(ShortcutEntry::SaveAs);
const KeyChord& kExportJpg = shortcut(ShortcutEntry::ExportJpg);
const KeyChord& kUndo = shortcut(ShortcutEntry::Undo);
const KeyChord& kRedo = shortcut(ShortcutEntry::Redo);
const KeyChord& kDuplicate = shortcut(ShortcutEntry::Duplicate);
const KeyChord& kSelectAll = shortcut(ShortcutEntry::SelectAll);
const KeyChord& kSearch = shortcut(ShortcutEntry::Search);
const KeyChord& kSearchReplace = shortcut(ShortcutEntry::SearchReplace);
constexpr Modifiers kCommand{.ctrl = true};
constexpr KeyChord kCut{kCommand, Key::X};
constexpr KeyChord kCopy{kCommand, Key::C};
constexpr KeyChord kPaste{kCommand, Key::V};
constexpr KeyChord kRemoveFromView{{}, Key::Delete};
constexpr KeyChord kRename{{}, Key::F2};

// The panes of "Venster", in the menu's order (not that of Pane).
constexpr std::array<Pane, kPaneCount> kWindowMenuPanes = {Pane::Repository, Pane::Views,     Pane::Canvas,
                                                           Pane::Properties, Pane::Relations, Pane::Tools};

// A menu button of the bar, or a submenu entry of a menu; true while its menu is open. Logged
// with the rectangle of its label (ImGui's last item is the menu's window once it is open).
bool begin_menu(const char* label) {
  // Window, cursor and text size are taken before BeginMenu: once the menu is open, its popup is
  // the current window and the cursor belongs to that one.
  const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The last argument leaves out of the measured width whatever follows "##" in the label, as
  // ImGui does not show it.
  const ImVec2 size = ImGui::CalcTextSize(label, nullptr, true);
  // In the bar the toolkit moves the button right by half the item spacing.
  const bool in_bar = window->DC.LayoutType == ImGuiLayoutType_Horizontal;
  // Rounded down as the toolkit does it: an item spacing of 9 gives 4.5 and so a shift of 4. A
  // submenu entry lies in a vertical layout and gets no shift.
  const ImVec2 min(at.x + (in_bar ? IM_FLOOR(ImGui::GetStyle().ItemSpacing.x * 0.5f) : 0.0f), at.y);
  const bool open = ImGui::BeginMenu(label);
  // Logged whether the menu is open or not, so a closed menu's button can be found too. The caller
  // must call EndMenu exactly when the result is true.
  log_item(label, min, ImVec2(min.x + size.x, min.y + size.y));
  return open;
}

// A plain item without shortcut.
bool item(const char* label, bool enabled = true) {
  // ImGui reports no click for a disabled row, so the result needs no further check.
  const bool clicked = ImGui::MenuItem(label, nullptr, false, enabled);
  log_last_item(label, {}, enabled);
  return clicked;
}

// A checkbox row bound to `value`.
void checkbox_item(const char* label, bool& value) {
  // MenuItem flips `value` itself on a click, so the line below logs the new state in the very
  // frame of the click.
  ImGui::MenuItem(label, nullptr, &value);
  log_last_item(label, {}, true, value);
}

// A radio row: selected while `value` equals `option`; a click sets it.
template <class T>
void radio_item(const char* label, T& value, T option) {
  // Compared again for the log after the assignment. When "Metro" is clicked while "Standaard" was
  // set, "Metro" logs as chosen at once, while the row of "Standaard", drawn before it, still
  // logged its old state in this frame.
  if (ImGui::MenuItem(label, nullptr, value == option)) value = option;
  log_last_item(label, {}, true, value == option);
}

// One row per export format, shared by both export submenus; `all_views` only decides which action
// a click calls. A format added to EXPORT_FORMATS therefore appears in both.
void export_rows(MenuActions& actions, bool all_views) {
  for (const ExportFormatInfo& format : EXPORT_FORMATS) {
    // The line is drawn just before the Ameff row, wherever that stands in the table.
    if (format.format == ExportFormat::Ameff) ImGui::Separator();
    const std::string text = std::string(format.name) + "…";
    if (item(text.c_str())) {
      if (all_views) actions.export_all_views(format.format);
      else actions.pick_export_file(format.format);
    }
  }
}

// New, open, import and quit share one action and differ only in the FileAction they pass; the
// saves and exports have actions of their own. No row here is ever greyed.
void file_menu(MenuActions& actions) {
  if (menu_item_with_shortcut("Nieuw", kNew, true)) actions.request_file_action(FileAction::New);
  if (menu_item_with_shortcut("Openen…", kOpen, true)) actions.request_file_action(FileAction::Open);
  ImGui::Separator();
  if (menu_item_with_shortcut("Opslaan", kSave, true)) actions.save_document();
  if (menu_item_with_shortcut("Opslaan als…", kSaveAs, true)) actions.save_document_as();
  ImGui::Separator();
  if (item("Nieuwe view uit sjabloon…")) actions.open_template_picker();
  if (item("View als sjabloon bewaren…")) actions.open_save_template_dialog();
  ImGui::Separator();
  // EndMenu belongs inside the `if`: ImGui allows it only after a BeginMenu that returned true.
  if (begin_menu("Exporteer view als")) {
    export_rows(actions, false);
    ImGui::EndMenu();
  }
  if (menu_item_with_shortcut("Exporteer view als JPG naar laatste map", kExportJpg, true)) {
    actions.export_view_jpg_to_last_folder();
  }
  if (begin_menu("Exporteer alle views als")) {
    export_rows(actions, true);
    ImGui::EndMenu();
  }
  ImGui::Separator();
  if (item("Importeren (AMEFF)…")) actions.request_file_action(FileAction::ImportExchange);
  if (item("Repository exporteren (AMEFF)…")) actions.export_repository_exchange();
  ImGui::Separator();
  if (item("Afsluiten")) actions.request_file_action(FileAction::Quit);
}

// Only undo, redo and paste follow the flags. The other rows can be clicked with nothing selected,
// so run_edit_command also receives commands that have nothing to work on.
void edit_menu(const MenuEnabled& enabled, MenuActions& actions) {
  if (menu_item_with_shortcut("Ongedaan maken", kUndo, enabled.undo)) actions.undo();
  if (menu_item_with_shortcut("Opnieuw", kRedo, enabled.redo)) actions.redo();
  ImGui::Separator();
  if (menu_item_with_shortcut("Knippen", kCut, true)) actions.run_edit_command(EditCommand::Cut);
  if (menu_item_with_shortcut("Kopiëren", kCopy, true)) actions.run_edit_command(EditCommand::Copy);
  if (menu_item_with_shortcut("Plakken", kPaste, enabled.paste)) actions.run_edit_command(EditCommand::Paste);
  if (menu_item_with_shortcut("Dupliceren", kDuplicate, true)) actions.run_edit_command(EditCommand::Duplicate);
  if (menu_item_with_shortcut("Verwijderen uit view", kRemoveFromView, true)) {
    actions.run_edit_command(EditCommand::RemoveFromView);
  }
  ImGui::Separator();
  if (menu_item_with_shortcut("Alles selecteren", kSelectAll, true)) actions.run_edit_command(EditCommand::SelectAll);
  if (menu_item_with_shortcut("Hernoemen", kRename, true)) actions.run_edit_command(EditCommand::Rename);
  ImGui::Separator();
  // Both rows open the same search; the argument says whether a replacement text is wanted as
  // well.
  if (menu_item_with_shortcut("Zoeken…", kSearch, true)) actions.open_search(false);
  if (menu_item_with_shortcut("Zoeken en vervangen…", kSearchReplace, true)) actions.open_search(true);
}

void repository_menu(const MenuEnabled& enabled, MenuActions& actions) {
  if (item("Model valideren…")) actions.open_validation();
  if (item("Impactanalyse…", enabled.impact)) actions.open_impact_window();
  // Asks about the item drawn last, so no widget may come between the row and this test. Without
  // the flag ImGui never counts a disabled item as hovered, and the hint would not show.
  if (!enabled.impact && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", kImpactDisabledHint);
  }
  if (item("RACI-matrix…")) actions.open_raci_dialog();
  if (item("Ongebruikte elementen opruimen…")) actions.open_cleanup_dialog();
}

// The three references point into the state, so a click here is the change itself and no action is
// called.
void view_menu(Routing& default_routing, bool& snap_to_grid, bool& show_type_names) {
  checkbox_item("Typenamen in palet tonen", show_type_names);
  checkbox_item("Uitlijnen op raster", snap_to_grid);
  ImGui::Separator();
  // Plain text as a heading for the three radio rows; it cannot be clicked and is not logged.
  ImGui::TextUnformatted("Lijnstijl voor nieuwe relaties");
  radio_item("Standaard", default_routing, Routing::Straight);
  radio_item("Metro", default_routing, Routing::Orthogonal);
  radio_item("Handmatig", default_routing, Routing::Manual);
}

// The dock tree is the only record of which panes are shown. Each row works on a local copy of
// that fact, and a click is carried back into the tree with set_pane_visible.
void window_menu(DockTree& dock) {
  for (Pane pane : kWindowMenuPanes) {
    // Read just before each box: a box changed above already changed the layout.
    bool shown = find_pane(dock, pane);
    const std::string title = pane_title(pane);
    const bool changed = ImGui::MenuItem(title.c_str(), nullptr, &shown);
    log_last_item(title, {}, true, shown);
    // Only on a click, so that drawing the menu leaves the layout alone.
    if (changed) set_pane_visible(dock, pane, shown);
  }
  ImGui::Separator();
  // Replaces the whole tree, and with it every change made to the arrangement. The pane rows above
  // were already drawn from the old tree and follow in the next frame.
  if (item("Standaardindeling herstellen")) dock = default_dock_layout();
}

}  // namespace

// The label is copied because ImGui needs a terminated string, which a string_view does not
// promise. ImGui only prints the shortcut text and does not listen for the keys.
bool menu_item_with_shortcut(std::string_view label, const KeyChord& shortcut, bool enabled) {
  const std::string text(label);
  const std::string keys = shortcut_text(shortcut);
  const bool clicked = ImGui::MenuItem(text.c_str(), keys.c_str(), false, enabled);
  log_last_item(text, keys, enabled);
  return clicked && enabled;
}

// Paste looks at the program's own copied content in the state, not at the system clipboard.
// Impact needs one node in `selection`: with two nodes picked in the repository, `selection` is
// empty and `selected_nodes` holds both, so the entry is greyed.
MenuEnabled menu_enabled(const AppState& state) {
  MenuEnabled enabled;
  enabled.undo = state.history.can_undo();
  enabled.redo = state.history.can_redo();
  enabled.paste = state.clipboard.has_value();
  enabled.impact = state.canvas.selection && std::holds_alternative<Selection::Node>(state.canvas.selection->item);
  return enabled;
}

void open_search(AppState& state, bool replace) {
  // The bars stand above the canvas: it comes in sight with them.
  bring_canvas_pane_forward(state);
  // Made only when absent, since emplace on an open search would wipe its query. The same holds
  // for the replacement text below.
  if (!state.search) state.search.emplace();
  state.search->focus_request = true;
  // Nothing is taken away when `replace` is false: "Zoeken…" leaves a replacement text that is
  // already there in place.
  if (replace && !state.search->replace) state.search->replace.emplace();
}

// The body of a closed menu does not run, so its rows are neither drawn nor logged.
void menu_bar(AppState& state, MenuActions& actions) {
  // Read once, before any item: an item chosen in this frame changes what the others show only
  // from the next frame on.
  const MenuEnabled enabled = menu_enabled(state);
  if (begin_menu("Bestand")) {
    file_menu(actions);
    ImGui::EndMenu();
  }
  if (begin_menu("Bewerken")) {
    edit_menu(enabled, actions);
    ImGui::EndMenu();
  }
  if (begin_menu("Repository")) {
    repository_menu(enabled, actions);
    ImGui::EndMenu();
  }
  if (begin_menu("Weergave")) {
    view_menu(state.canvas.default_routing, state.canvas.snap_to_grid, state.show_type_names);
    ImGui::EndMenu();
  }
  if (begin_menu("Venster")) {
    window_menu(state.dock);
    ImGui::EndMenu();
  }
}

// When BeginMenuBar returns false, EndMenuBar must not be called, hence the early return. The
// actions object holds only references and lives for this one call.
void show_menu_bar(AppState& state, UiFrame& ui) {
  if (!ImGui::BeginMenuBar()) return;
  AppMenuActions actions(state, ui);
  menu_bar(state, actions);
  ImGui::EndMenuBar();
}

// ---- The program's operations ----

void AppMenuActions::request_file_action(FileAction action) { korvane::request_file_action(state_, ui_.dialogs, action); }

// The `korvane::` in these methods is needed: inside the class the bare name finds the method
// itself, which hides the free function of the same name.
void AppMenuActions::export_repository_exchange() { korvane::export_repository_exchange(state_, ui_.dialogs); }

void AppMenuActions::save_document() { korvane::save_document(state_, ui_.dialogs); }

void AppMenuActions::save_document_as() { korvane::save_document_as(state_, ui_.dialogs); }

void AppMenuActions::open_template_picker() { korvane::open_template_picker(state_); }
void AppMenuActions::open_save_template_dialog() { korvane::open_save_template_dialog(state_); }

void AppMenuActions::pick_export_file(ExportFormat format) { korvane::pick_export_file(state_, ui_.dialogs, format); }

void AppMenuActions::export_view_jpg_to_last_folder() { korvane::export_view_jpg_to_last_folder(state_, ui_.dialogs); }

void AppMenuActions::export_all_views(ExportFormat format) { korvane::export_all_views(state_, ui_.dialogs, format); }

void AppMenuActions::undo() { korvane::undo(state_); }

void AppMenuActions::redo() { korvane::redo(state_); }

// Passes the frame's clipboard along, as cutting, copying and pasting run through the same call as
// the other edit commands.
void AppMenuActions::run_edit_command(EditCommand command) { korvane::run_edit_command(state_, ui_.clipboard, command); }

void AppMenuActions::open_search(bool replace) { korvane::open_search(state_, replace); }

void AppMenuActions::open_cleanup_dialog() { korvane::open_cleanup_dialog(state_); }

// The one operation without a function behind it: it only sets a flag in the state.
void AppMenuActions::open_validation() { state_.validation_open = true; }

void AppMenuActions::open_impact_window() { korvane::open_impact_window(state_); }

void AppMenuActions::open_raci_dialog() { korvane::open_raci_dialog(state_); }

}  // namespace korvane
