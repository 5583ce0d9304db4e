#pragma once
// The menu bar: "Bestand", "Bewerken", "Repository", "Weergave" and "Venster". Every item calls
// an operation another part of the shell owns (through MenuActions) or flips a display setting
// of the state; the menus keep nothing of their own. Which menu is open is the toolkit's
// business; a click on an item closes the open menu after the item has taken effect. Every
// row is logged for tests (item_log.hpp), with its shortcut text as the detail.
#include <imgui.h>

#include <string_view>

#include "exchange/export_format.hpp"
#include "persist/dock_tree.hpp"
#include "platform/input_frame.hpp"
#include "platform/ui_frame.hpp"
#include "shell/app_state.hpp"
#include "shell/edit_command.hpp"
#include "shell/file_action.hpp"

namespace korvane {

// Frame step 8 (App::update, after the window title, before the notation bar): the body of the
// top panel "menubalk", a window made with ImGuiWindowFlags_MenuBar. Opens that window's menu
// bar, shows the five menus and carries out a chosen item at once, in this frame, with the
// program's operations (AppMenuActions).
void show_menu_bar(AppState& state, UiFrame& ui);

// What the menu items ask for. AppMenuActions runs the program's operations; tests record.
class MenuActions {
 public:
  virtual ~MenuActions() = default;
  // "Bestand"
  virtual void request_file_action(FileAction action) = 0;
  virtual void save_document() = 0;
  virtual void save_document_as() = 0;
  virtual void open_template_picker() = 0;
  virtual void open_save_template_dialog() = 0;
  virtual void pick_export_file(ExportFormat format) = 0;
  virtual void export_view_jpg_to_last_folder() = 0;
  virtual void export_all_views(ExportFormat format) = 0;
  virtual void export_repository_exchange() = 0;
  // "Bewerken"
  virtual void undo() = 0;
  virtual void redo() = 0;
  virtual void run_edit_command(EditCommand command) = 0;
  virtual void open_search(bool replace) = 0;
  // "Repository"
  virtual void open_validation() = 0;
  virtual void open_impact_window() = 0;
  virtual void open_raci_dialog() = 0;
  virtual void open_cleanup_dialog() = 0;
};

// The program's operations behind the menu items.
class AppMenuActions final : public MenuActions {
 public:
  AppMenuActions(AppState& state, UiFrame& ui) : state_(state), ui_(ui) {}

  void request_file_action(FileAction action) override;
  void save_document() override;
  void save_document_as() override;
  void open_template_picker() override;
  void open_save_template_dialog() override;
  void pick_export_file(ExportFormat format) override;
  void export_view_jpg_to_last_folder() override;
  void export_all_views(ExportFormat format) override;
  void export_repository_exchange() override;
  void undo() override;
  void redo() override;
  void run_edit_command(EditCommand command) override;
  void open_search(bool replace) override;
  void open_validation() override;
  void open_impact_window() override;
  void open_raci_dialog() override;
  void open_cleanup_dialog() override;

 private:
  AppState& state_;
  UiFrame& ui_;
};

// The menus inside an open menu bar (between ImGui::BeginMenuBar and EndMenuBar). "Weergave"
// and "Venster" change the state directly; every other item goes to `actions`.
void menu_bar(AppState& state, MenuActions& actions);

// Opens the search bar (Ctrl+F, "Zoeken…"), with `replace` in replace mode (Alt+Ctrl+F,
// "Zoeken en vervangen…"): a new search when none is open, the query field asked to take the
// focus, and in replace mode an empty replacement text unless there is one. An open search
// keeps its query, filter and replacement. The bars stand in the Canvas pane, which is brought
// in sight.
void open_search(AppState& state, bool replace);

// Which items of "Bewerken" and "Repository" can be chosen; every other item always can.
struct MenuEnabled {
  bool undo = false;    // the history has something to undo
  bool redo = false;    // and to redo
  bool paste = false;   // something was copied or cut in this run
  bool impact = false;  // the canvas selection is a node
  friend bool operator==(const MenuEnabled&, const MenuEnabled&) = default;
};
MenuEnabled menu_enabled(const AppState& state);

// The hover text of the disabled "Impactanalyse…".
inline constexpr const char* kImpactDisabledHint = "Selecteer eerst een element";

// One menu button with the label at the left and the shortcut's text ("Ctrl+Shift+Z",
// "Delete") at the right in the dimmed text colour; greyed and never clicked when disabled.
// True when clicked in this frame.
bool menu_item_with_shortcut(std::string_view label, const KeyChord& shortcut, bool enabled);

}  // namespace korvane
