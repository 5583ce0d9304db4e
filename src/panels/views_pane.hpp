#pragma once
// The Views pane: the views of the current notation in the folder tree that all notations
// share. A click opens a view, a double click renames a view or a folder in place, a folder
// row opens and closes its folder, views and folders are dragged into folders (or onto the
// zone below the tree for the top level) and views onto the canvas. The toolbar and the
// context menus make, move and delete views and folders.
//
// The pane changes the document only by renaming in place; everything else is reported as one
// `ViewsAction` per frame (a later report replaces an earlier one), which the pane dispatch
// carries out after the pane was drawn. Only the rows in sight are laid out.
#include <imgui.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/types.hpp"
#include "model/view_tree.hpp"
#include "panels/pane_reports.hpp"

namespace korvane {

// A folder whose name the pane is editing in place.
struct FolderRename {
  RecordId folder;
  // The name when the renaming began: a name left blank falls back to it.
  std::string name_before;

  friend bool operator==(const FolderRename&, const FolderRename&) = default;
};

// The "Verplaats naar" entries of the menu that is open: made when the menu opens and again
// only when the folders change while it is open, so that a frame of the menu costs the entries
// in sight.
struct MoveTargetsMenu {
  // The item whose menu it is: a folder (`moved_folder`) or a view.
  RecordId item;
  std::optional<RecordId> moved_folder;
  std::vector<MoveTarget> targets;
  float widest = 0.0f;  // the widest entry's text
  ListCursor folders_seen;
  int drawn_in = -2;  // the toolkit's frame in which the menu was last drawn
  std::size_t made = 0;  // how often the entries were made (for tests and benchmarks)
};

// What the pane keeps between frames besides the rename states.
struct ViewsPaneMemory {
  ViewTree tree;
  // The rows of the open folders, listed again only when the tree's levels or a folder's open
  // state changed.
  std::vector<ViewTreeRow> rows;
  struct Listed {
    std::size_t levels = 0;  // the tree's rebuilds()
    const void* storage = nullptr;  // the open states' storage, their id seed and their count of changes
    ImGuiID seed = 0;
    int open_changes = 0;

    friend bool operator==(const Listed&, const Listed&) = default;
  };
  std::optional<Listed> listed;  // none before the first listing
  std::size_t listings = 0;  // how often the rows were listed (for tests and benchmarks)
  // The rows of the ids kept laid out (the dragged row, the renamed ones), found once per listing.
  std::vector<std::pair<RecordId, int>> kept_rows;
  std::size_t kept_rows_of = 0;
  // The row being dragged stays laid out while the drag lasts.
  std::optional<RecordId> dragged;
  // A name field asked for the focus; its cursor goes behind the last character once it has it.
  bool cursor_to_end = false;
  MoveTargetsMenu move_menu;
};

// What one frame of the pane reads, edits and reports.
struct ViewsFrame {
  Document& document;  // names are edited in place
  Notation notation = Notation::ArchiMate;
  std::span<const RecordId> open_views;
  std::optional<RecordId> current_view;  // the id of the view on the canvas
  std::optional<RecordId>& renaming_view;
  std::optional<FolderRename>& renaming_folder;

  // Reported.
  std::optional<ViewsAction> action;
  bool open_template_picker = false;  // "Uit sjabloon…"
};

// "+ Nieuwe view" (NewView at the top level), "+ Map" (NewFolder at the top level) and
// "Uit sjabloon…" (reports `open_template_picker`).
void views_toolbar(ViewsFrame& frame);

// The body of the pane's scroll area: the tree of the top level, then the zone below it that
// takes drops for the top level and has the background menu.
void views_tab(ViewsPaneMemory& memory, ViewsFrame& frame);

// The toolkit id of a folder's open state: "view-map" and the folder's id in the current
// window (the pane's scroll area). A folder never seen before counts as open. Every change of a
// state is counted beside them, in the same storage.
ImGuiID folder_section_id(const RecordId& folder);
bool folder_is_open(const RecordId& folder);
void set_folder_open(const RecordId& folder, bool open);

// The name a folder's field leaves behind when it loses the focus: the name as typed, or,
// when that is blank, the name from before the renaming began.
std::string folder_name_after_rename(const std::string& typed, const std::string& name_before);

}  // namespace korvane
