#include "model/view_tree.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "model/folders.hpp"
#include "model/list_follow.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

const std::string kNoName;

// A level lists its records by key, ties in list order.
template <class Copy>
auto by_key(const std::vector<Copy>& copies) {
  return [&copies](std::size_t a, std::size_t b) {
    const int order = copies[a].key.compare(copies[b].key);
    return order != 0 ? order < 0 : a < b;
  };
}

template <class Copy>
void put_in_place(std::vector<std::size_t>& level, std::size_t at, const std::vector<Copy>& copies) {
  level.insert(std::lower_bound(level.begin(), level.end(), at, by_key(copies)), at);
}

// Takes `at` out of a level sorted by the copies as they are.
template <class Copy>
void take_out_of(std::vector<std::size_t>& level, std::size_t at, const std::vector<Copy>& copies) {
  const auto found = std::lower_bound(level.begin(), level.end(), at, by_key(copies));
  if (found != level.end() && *found == at) level.erase(found);
}

// The place of `at` in a level sorted by the copies as they are; `kUnlisted` when it lies in none.
constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
template <class Copy>
std::size_t place_in(const std::vector<std::size_t>& level, std::size_t at, const std::vector<Copy>& copies) {
  const auto found = std::lower_bound(level.begin(), level.end(), at, by_key(copies));
  return found != level.end() && *found == at ? static_cast<std::size_t>(found - level.begin()) : kUnlisted;
}

template <class Copy>
void sort_level(std::vector<std::size_t>& level, const std::vector<Copy>& copies) {
  if (level.size() > 1) std::sort(level.begin(), level.end(), by_key(copies));
}

// Whether the changes only reach records or add them at the end, as renaming, moving and
// adding folders and views do: the positions of the records already there stay.
bool appends_only(const ListChanges& changes, std::size_t size) {
  if (changes.all) return false;
  for (const ListChange& c : changes.changes) {
    if (c.kind == ListChange::Kind::Changed && c.at < size) continue;
    if (c.kind != ListChange::Kind::Inserted || c.at != size) return false;
    size += c.count;
  }
  return true;
}

}  // namespace

ViewTree::Level* ViewTree::level_in(Level& top, std::vector<Level>& levels, const std::optional<RecordId>& parent) {
  if (!parent) return &top;
  const auto found = first_.find(*parent);
  return found == first_.end() ? nullptr : &levels[found->second];
}

bool ViewTree::copy_folders(const Document& document) {
  const RecordList<Folder>& folders = document.folders;
  bool changed = folders_.size() != folders.size();
  folders_.resize(folders.size());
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
  return changed;
}

bool ViewTree::copy_views(const Document& document) {
  const RecordList<Diagram>& diagrams = document.diagrams;
  bool changed = views_.size() != diagrams.size();
  views_.resize(diagrams.size());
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

std::size_t ViewTree::folder_place(std::size_t folder) {
  const Level* level = folder_level(folders_[folder].parent);
  return level != nullptr ? place_in(*level, folder, folders_) : kUnlisted;
}

std::size_t ViewTree::view_place(std::size_t view) {
  const Level* level = listed(views_[view]) ? view_level(views_[view].folder) : nullptr;
  return level != nullptr ? place_in(*level, view, views_) : kUnlisted;
}

void ViewTree::take_out_folder(std::size_t folder) {
  if (Level* level = folder_level(folders_[folder].parent)) {
    take_out_of(*level, folder, folders_);
  } else {
    --unlisted_folders_;
  }
}

void ViewTree::put_in_folder(std::size_t folder) {
  if (Level* level = folder_level(folders_[folder].parent)) {
    put_in_place(*level, folder, folders_);
  } else {
    ++unlisted_folders_;
  }
}

void ViewTree::take_out_view(std::size_t view) {
  if (!listed(views_[view])) return;
  if (Level* level = view_level(views_[view].folder)) {
    take_out_of(*level, view, views_);
  } else {
    --unlisted_views_;
  }
}

void ViewTree::put_in_view(std::size_t view) {
  if (!listed(views_[view])) return;
  if (Level* level = view_level(views_[view].folder)) {
    put_in_place(*level, view, views_);
  } else {
    ++unlisted_views_;
  }
}

ViewTree::Followed ViewTree::follow_folders(const Document& document, const ListChanges& changes) {
  const std::size_t before = folders_.size();
  if (!follow_changes(changes, folders_, reached_)) return Followed::StartOver;
  const RecordList<Folder>& folders = document.folders;
  if (folders_.size() != folders.size()) return Followed::StartOver;
  differing_.clear();
  for (const std::uint32_t at : reached_) {
    const Folder& folder = folders[at];
    const FolderCopy& copy = folders_[at];
    if (at < before) {
      // Another id moves what lies in the folder, and maybe what lies in one sharing the id.
      if (copy.id != folder.id) return Followed::StartOver;
      if (copy.parent == folder.parent && copy.name == folder.name) continue;
    } else if (unlisted_folders_ + unlisted_views_ > 0 && !first_.contains(folder.id)) {
      return Followed::StartOver;  // it may take in folders or views listed nowhere so far
    }
    differing_.push_back(at);
  }
  if (differing_.empty()) return Followed::Same;
  child_folders_.resize(folders_.size());
  views_by_level_.resize(folders_.size());
  first_of_.resize(folders_.size());
  // Their places while every copy is as the levels were sorted: where each renamed folder is
  // back in its place in the same level, every level is as it was.
  bool in_place = true;
  places_.clear();
  for (const std::size_t at : differing_) {
    in_place = in_place && at < before && folders_[at].parent == folders[at].parent;
    if (in_place) places_.push_back(folder_place(at));
  }
  // Out of their levels while every copy is as the levels were sorted, then each into its place.
  for (const std::size_t at : differing_) {
    if (at < before) take_out_folder(at);
  }
  for (const std::size_t at : differing_) {
    const Folder& folder = folders[at];
    FolderCopy& copy = folders_[at];
    if (at >= before) {
      copy.id = folder.id;
      first_of_[at] = first_.emplace(folder.id, at).first->second;
    }
    copy.parent = folder.parent;
    if (copy.name != folder.name) {
      copy.name = folder.name;
      copy.key = to_lower(folder.name);
    }
  }
  for (const std::size_t at : differing_) put_in_folder(at);
  return in_place && back_in_place(&ViewTree::folder_place) ? Followed::InPlace : Followed::Changed;
}

ViewTree::Followed ViewTree::follow_views(const Document& document, const ListChanges& changes) {
  const std::size_t before = views_.size();
  if (!follow_changes(changes, views_, reached_)) return Followed::StartOver;
  const RecordList<Diagram>& diagrams = document.diagrams;
  if (views_.size() != diagrams.size()) return Followed::StartOver;
  differing_.clear();
  for (const std::uint32_t at : reached_) {
    const Diagram& view = diagrams[at];
    const ViewCopy& copy = views_[at];
    if (at < before && copy.folder == view.folder && copy.notation == view.notation && copy.name == view.name) {
      continue;
    }
    differing_.push_back(at);
  }
  if (differing_.empty()) return Followed::Same;
  bool in_place = true;
  places_.clear();
  for (const std::size_t at : differing_) {
    in_place = in_place && at < before && views_[at].folder == diagrams[at].folder &&
               views_[at].notation == diagrams[at].notation;
    if (in_place) places_.push_back(view_place(at));
  }
  for (const std::size_t at : differing_) {
    if (at < before) take_out_view(at);
  }
  for (const std::size_t at : differing_) {
    const Diagram& view = diagrams[at];
    ViewCopy& copy = views_[at];
    copy.folder = view.folder;
    copy.notation = view.notation;
    if (at >= before || copy.name != view.name) {
      copy.name = view.name;
      copy.key = to_lower(view.name);
    }
  }
  for (const std::size_t at : differing_) put_in_view(at);
  return in_place && back_in_place(&ViewTree::view_place) ? Followed::InPlace : Followed::Changed;
}

bool ViewTree::back_in_place(std::size_t (ViewTree::*place)(std::size_t)) {
  for (std::size_t i = 0; i < differing_.size(); ++i) {
    if ((this->*place)(differing_[i]) != places_[i]) return false;
  }
  return true;
}

void ViewTree::bucket_folders() {
  const std::size_t n = folders_.size();
  first_.clear();
  first_.reserve(n);
  first_of_.resize(n);
  for (std::size_t i = 0; i < n; ++i) first_of_[i] = first_.emplace(folders_[i].id, i).first->second;
  top_folders_.clear();
  child_folders_.resize(n);
  for (Level& level : child_folders_) level.clear();
  unlisted_folders_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (Level* level = folder_level(folders_[i].parent)) {
      level->push_back(i);
    } else {
      ++unlisted_folders_;
    }
  }
  sort_level(top_folders_, folders_);
  for (Level& level : child_folders_) sort_level(level, folders_);
}

void ViewTree::bucket_views() {
  top_views_.clear();
  views_by_level_.resize(folders_.size());
  for (Level& level : views_by_level_) level.clear();
  unlisted_views_ = 0;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    if (!listed(views_[i])) continue;
    if (Level* level = view_level(views_[i].folder)) {
      level->push_back(i);
    } else {
      ++unlisted_views_;
    }
  }
  sort_level(top_views_, views_);
  for (Level& level : views_by_level_) sort_level(level, views_);
}

void ViewTree::refresh(const Document& document, Notation notation) {
  // Both logs are read in every frame, so that the cursors stand at the present.
  const ListChanges folder_changes = document.folders.changes().read(folders_seen_);
  const ListChanges view_changes = document.diagrams.changes().read(views_seen_);

  bool all_levels = !built_;
  bool view_levels = notation != notation_;
  bool moved = false;
  if (!built_ || !appends_only(folder_changes, folders_.size())) {
    all_levels |= copy_folders(document);
  } else {
    const Followed followed = follow_folders(document, folder_changes);
    if (followed == Followed::StartOver) {
      copy_folders(document);
      all_levels = true;
    }
    moved |= followed == Followed::Changed;
  }
  // With all levels made again, or the notation another, the views' copies need only be up to
  // date; else they are followed into their places.
  if (all_levels || view_levels || !appends_only(view_changes, views_.size())) {
    view_levels |= copy_views(document);
  } else {
    const Followed followed = follow_views(document, view_changes);
    if (followed == Followed::StartOver) {
      copy_views(document);
      view_levels = true;
    }
    moved |= followed == Followed::Changed;
  }
  notation_ = notation;
  built_ = true;
  if (all_levels) {
    bucket_folders();
    bucket_views();
  } else if (view_levels) {
    bucket_views();
  }
  if (all_levels || view_levels || moved) ++rebuilds_;
}

std::span<const std::size_t> ViewTree::child_folders(std::optional<std::size_t> level) const {
  if (!level) return top_folders_;
  if (*level >= child_folders_.size()) return {};
  return child_folders_[*level];
}

std::span<const std::size_t> ViewTree::views(std::optional<std::size_t> level) const {
  if (!level) return top_views_;
  if (*level >= views_by_level_.size()) return {};
  return views_by_level_[*level];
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
      // A folder with nothing in it lists nothing, open or not.
      if (child_folders(folder).empty() && views(folder).empty()) continue;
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
