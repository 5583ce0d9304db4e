#pragma once
// The folder tree of the views: adding, finding, naming, moving and removing folders, the
// path of a folder, and the repair of folder parents that the repair pass runs.
//
// The tree may be damaged until the repair pass has run (a parent that names no folder, two
// folders with one id, a cycle of parents): every walk up the tree stops after at most one
// step more than there are folders, and a lookup by id finds the first folder with that id.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document.hpp"

namespace korvane {

// Finds the first folder (list order) with an id, in constant time for long lists. It reads
// the list it was made from: make a new one after the folders change.
class FolderLookup {
 public:
  explicit FolderLookup(std::span<const Folder> folders);

  std::optional<std::size_t> position(const RecordId& id) const;
  const Folder* find(const RecordId& id) const;
  std::size_t size() const { return folders_.size(); }

 private:
  std::span<const Folder> folders_;
  std::unordered_map<RecordId, std::size_t, RecordIdHash> first_;  // empty for short lists
};

// Appends a folder with a new random id, the name and the parent; no test is made.
RecordId add_folder(Document& document, std::string name, std::optional<RecordId> parent);

// The first folder with that id, or null.
const Folder* find_folder(const Document& document, const RecordId& folder);
Folder* find_folder_mut(Document& document, const RecordId& folder);

// "Nieuwe map", else "Nieuwe map 2", "Nieuwe map 3", ...: the first that no folder with the
// same parent (both none, or both that id) has as its exact name.
std::string unique_folder_name(const Document& document, const std::optional<RecordId>& parent);

// The names from the top level down to the folder joined by " / "; the empty text for an id
// that names no folder; a dangling parent ends the path at the last folder found.
std::string folder_path(const Document& document, const RecordId& folder);

// Whether `folder` is `ancestor` itself or lies below it.
bool folder_within(const Document& document, const RecordId& folder, const RecordId& ancestor);

// Sets the folder's parent (none: top level). Refused (false, nothing changed) when the new
// parent is the folder itself or lies below it, or when the new parent or the folder does
// not exist.
bool move_folder(Document& document, const RecordId& folder, const std::optional<RecordId>& new_parent);

// Removes the folder (every folder with that id); its views and sub-folders move up to its
// parent. Nothing happens for an id that names no folder. The repair pass is not run.
void remove_folder(Document& document, const RecordId& folder);

// The folder-parent step of the repair pass. In list order, a folder loses its parent when the
// parent names no folder, is the folder's own id, or when walking up from the parent (through
// the first folder of each id, at most one step more than there are folders) comes back to
// the folder's id. So a cycle is broken at its member that comes first in the list.
// Runs in time linear in the number of folders.
void repair_folder_parents(RecordList<Folder>& folders);

}  // namespace korvane
