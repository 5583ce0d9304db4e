#include "model/view_tree.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "model/folders.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

const std::string kNoName;

bool key_before(const std::string& a, const std::string& b) { return a < b; }

}  // namespace

bool ViewTree::copy_changes(const Document& document, Notation notation) {
  bool changed = !built_ || notation != notation_;
  notation_ = notation;

  const std::vector<Folder>& folders = document.folders;
  if (folders_.size() != folders.size()) {
    folders_.resize(folders.size());
    changed = true;
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const Folder& folder = folders[i];
    FolderCopy& copy = folders_[i];
    if (copy.id != folder.id || copy.parent != folder.parent) {
      copy.id = folder.id;
      copy.parent = folder.parent;
      changed = true;
    }
    if (copy.name != folder.name) {
      copy.name = folder.name;
      copy.key = to_lower(folder.name);
      changed = true;
    }
  }

  const std::vector<Diagram>& diagrams = document.diagrams;
  if (views_.size() != diagrams.size()) {
    views_.resize(diagrams.size());
    changed = true;
  }
  for (std::size_t i = 0; i < diagrams.size(); ++i) {
    const Diagram& view = diagrams[i];
    ViewCopy& copy = views_[i];
    if (copy.folder != view.folder || copy.notation != view.notation) {
      copy.folder = view.folder;
      copy.notation = view.notation;
      changed = true;
    }
    if (copy.name != view.name) {
      copy.name = view.name;
      copy.key = to_lower(view.name);
      changed = true;
    }
  }
  return changed;
}

void ViewTree::rebuild() {
  ++rebuilds_;
  built_ = true;
  const std::size_t top = folders_.size();
  child_folders_.assign(top + 1, {});
  views_by_level_.assign(top + 1, {});

  std::unordered_map<RecordId, std::size_t, RecordIdHash> first;
  first.reserve(folders_.size());
  for (std::size_t i = 0; i < folders_.size(); ++i) first.emplace(folders_[i].id, i);
  const auto level_of = [&](const std::optional<RecordId>& parent) -> std::optional<std::size_t> {
    if (!parent) return top;
    const auto found = first.find(*parent);
    if (found == first.end()) return std::nullopt;
    return found->second;
  };

  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (const std::optional<std::size_t> level = level_of(folders_[i].parent)) child_folders_[*level].push_back(i);
  }
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (views_[i].notation != notation_) continue;
    if (const std::optional<std::size_t> level = level_of(views_[i].folder)) views_by_level_[*level].push_back(i);
  }
  // Both lists were filled in list order, so a stable sort keeps that order among equal keys.
  for (std::vector<std::size_t>& level : child_folders_) {
    std::stable_sort(level.begin(), level.end(),
                     [&](std::size_t a, std::size_t b) { return key_before(folders_[a].key, folders_[b].key); });
  }
  for (std::vector<std::size_t>& level : views_by_level_) {
    std::stable_sort(level.begin(), level.end(),
                     [&](std::size_t a, std::size_t b) { return key_before(views_[a].key, views_[b].key); });
  }
}

void ViewTree::refresh(const Document& document, Notation notation) {
  if (copy_changes(document, notation)) rebuild();
}

std::span<const std::size_t> ViewTree::child_folders(std::optional<std::size_t> level) const {
  const std::size_t at = level.value_or(folders_.size());
  if (at >= child_folders_.size()) return {};
  return child_folders_[at];
}

std::span<const std::size_t> ViewTree::views(std::optional<std::size_t> level) const {
  const std::size_t at = level.value_or(folders_.size());
  if (at >= views_by_level_.size()) return {};
  return views_by_level_[at];
}

const std::string& ViewTree::folder_name(std::size_t folder) const {
  return folder < folders_.size() ? folders_[folder].name : kNoName;
}

void ViewTree::add_rows(std::optional<std::size_t> level, std::uint32_t depth,
                        const std::function<bool(const RecordId&)>& is_open, std::vector<RecordId>& path,
                        std::vector<ViewTreeRow>& out) const {
  for (const std::size_t folder : child_folders(level)) {
    const RecordId& id = folders_[folder].id;
    if (std::find(path.begin(), path.end(), id) != path.end()) continue;
    out.push_back({ViewTreeRow::Kind::Folder, folder, depth});
    if (!is_open(id)) continue;
    path.push_back(id);
    add_rows(folder, depth + 1, is_open, path, out);
    path.pop_back();
  }
  for (const std::size_t view : views(level)) out.push_back({ViewTreeRow::Kind::View, view, depth});
}

void ViewTree::rows(const std::function<bool(const RecordId&)>& is_open, std::vector<ViewTreeRow>& out) const {
  out.clear();
  std::vector<RecordId> path;
  add_rows(std::nullopt, 0, is_open, path, out);
}

std::vector<MoveTarget> move_targets(const Document& document, const std::optional<RecordId>& moved_folder) {
  const std::vector<Folder>& folders = document.folders;
  const FolderLookup lookup(folders);
  // A walk up the parents ends after one step more than there are folders.
  const std::size_t limit = folders.size() + 1;

  std::vector<MoveTarget> targets;
  std::vector<std::string> keys;
  std::vector<const std::string*> names;
  for (const Folder& candidate : folders) {
    names.clear();
    bool below_moved = false;
    const Folder* at = &candidate;
    for (std::size_t step = 0; at != nullptr && step < limit; ++step) {
      if (moved_folder && at->id == *moved_folder) below_moved = true;
      names.push_back(&at->name);
      at = at->parent ? lookup.find(*at->parent) : nullptr;
    }
    if (below_moved) continue;
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      if (name != names.rbegin()) path += " / ";
      path += **name;
    }
    keys.push_back(to_lower(path));
    targets.push_back({candidate.id, std::move(path)});
  }

  std::vector<std::size_t> order(targets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<MoveTarget> sorted;
  sorted.reserve(targets.size());
  for (const std::size_t i : order) sorted.push_back(std::move(targets[i]));
  return sorted;
}

}  // namespace korvane
