#include "model/view_tree.hpp"

#include <algorithm>
#include <cstdint>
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
  first_of_.resize(folders_.size());
  for (std::size_t i = 0; i < folders_.size(); ++i) first_of_[i] = first.emplace(folders_[i].id, i).first->second;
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

void ViewTree::rows(const std::function<bool(const RecordId&)>& is_open, std::vector<ViewTreeRow>& out) const {
  out.clear();
  // Depth first with a stack of the levels being listed, one entry per open folder above the
  // row being added, so that a chain of folders as deep as a file makes it needs no call per
  // level. A folder is on the path while its contents are being listed; its id (through the
  // first folder that has it) is marked, so that a folder sharing the id is not listed again
  // inside it.
  struct Level {
    std::optional<std::size_t> folder;
    std::size_t next = 0;  // the next child folder to list
  };
  std::vector<Level> stack{{std::nullopt, 0}};
  std::vector<char> on_path(folders_.size(), 0);
  while (!stack.empty()) {
    Level& level = stack.back();
    const auto depth = static_cast<std::uint32_t>(stack.size() - 1);
    const std::span<const std::size_t> children = child_folders(level.folder);
    if (level.next < children.size()) {
      const std::size_t folder = children[level.next++];
      const std::size_t first = first_of_[folder];
      if (on_path[first] != 0) continue;
      out.push_back({ViewTreeRow::Kind::Folder, folder, depth});
      if (!is_open(folders_[folder].id)) continue;
      on_path[first] = 1;
      stack.push_back({folder, 0});
      continue;
    }
    for (const std::size_t view : views(level.folder)) out.push_back({ViewTreeRow::Kind::View, view, depth});
    if (level.folder) on_path[first_of_[*level.folder]] = 0;
    stack.pop_back();
  }
}

std::vector<MoveTarget> move_targets(const Document& document, const std::optional<RecordId>& moved_folder) {
  const std::vector<Folder>& folders = document.folders;
  const FolderLookup lookup(folders);
  const std::size_t n = folders.size();
  // A walk up the parents ends after one step more than there are folders.
  const std::size_t limit = n + 1;
  const auto up = [&](std::size_t at) -> std::optional<std::size_t> {
    const std::optional<RecordId>& parent = folders[at].parent;
    return parent ? lookup.position(*parent) : std::nullopt;
  };

  // Whether the walk up from each folder meets the moved folder's id: found once per folder,
  // each walk ending at a folder already decided, so that a chain of folders as deep as a file
  // makes it costs the chain once. A walk that comes back to a folder of its own path went round
  // a cycle without meeting the id.
  enum : std::uint8_t { kUnknown, kOnPath, kBelow, kElsewhere };
  std::vector<std::uint8_t> below(moved_folder ? n : 0, kUnknown);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < below.size(); ++start) {
    if (below[start] != kUnknown) continue;
    path.clear();
    std::uint8_t answer = kElsewhere;
    for (std::optional<std::size_t> at = start; at;) {
      if (below[*at] == kOnPath) break;
      if (below[*at] != kUnknown) {
        answer = below[*at];
        break;
      }
      below[*at] = kOnPath;
      path.push_back(*at);
      if (folders[*at].id == *moved_folder) {
        answer = kBelow;
        break;
      }
      at = up(*at);
    }
    for (const std::size_t at : path) below[at] = answer;
  }

  std::vector<MoveTarget> targets;
  std::vector<std::string> keys;
  std::vector<const std::string*> names;
  for (std::size_t candidate = 0; candidate < n; ++candidate) {
    if (moved_folder && below[candidate] == kBelow) continue;
    // The names from the folder up, as far as the entry shows them.
    names.clear();
    std::size_t bytes = 0;
    bool whole = true;
    std::optional<std::size_t> at = candidate;
    for (std::size_t step = 0; at && step < limit; ++step) {
      if (bytes > kLongestShownPath) {
        whole = false;
        break;
      }
      names.push_back(&folders[*at].name);
      bytes += folders[*at].name.size() + 3;
      at = up(*at);
    }
    std::string text = whole ? std::string() : std::string("… / ");
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      if (name != names.rbegin()) text += " / ";
      text += **name;
    }
    keys.push_back(to_lower(text));
    targets.push_back({folders[candidate].id, std::move(text)});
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
