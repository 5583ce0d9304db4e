#include "model/folders.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace korvane {

namespace {

constexpr std::size_t kLinearLookupLimit = 16;

// The longest walk up the tree: one step more than there are folders.
std::size_t walk_limit(const std::vector<Folder>& folders) { return folders.size() + 1; }

}  // namespace

FolderLookup::FolderLookup(std::span<const Folder> folders) : folders_(folders) {
  if (folders_.size() <= kLinearLookupLimit) return;
  first_.reserve(folders_.size());
  for (std::size_t i = 0; i < folders_.size(); ++i) first_.emplace(folders_[i].id, i);
}

std::optional<std::size_t> FolderLookup::position(const RecordId& id) const {
  if (folders_.size() <= kLinearLookupLimit) {
    for (std::size_t i = 0; i < folders_.size(); ++i) {
      if (folders_[i].id == id) return i;
    }
    return std::nullopt;
  }
  const auto it = first_.find(id);
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

const Folder* FolderLookup::find(const RecordId& id) const {
  const auto p = position(id);
  return p ? &folders_[*p] : nullptr;
}

RecordId add_folder(Document& document, std::string name, std::optional<RecordId> parent) {
  Folder f;
  f.id = new_random_id();
  f.name = std::move(name);
  f.parent = std::move(parent);
  document.folders.push_back(std::move(f));
  return document.folders.back().id;
}

const Folder* find_folder(const Document& document, const RecordId& folder) {
  for (const Folder& f : document.folders) {
    if (f.id == folder) return &f;
  }
  return nullptr;
}

Folder* find_folder_mut(Document& document, const RecordId& folder) {
  for (Folder& f : document.folders) {
    if (f.id == folder) return &f;
  }
  return nullptr;
}

std::string unique_folder_name(const Document& document, const std::optional<RecordId>& parent) {
  std::unordered_set<std::string_view> taken;
  for (const Folder& f : document.folders) {
    if (f.parent == parent) taken.insert(f.name);
  }
  // Among taken.size() + 1 candidates one is free.
  for (std::size_t n = 1;; ++n) {
    std::string candidate = n == 1 ? std::string("Nieuwe map") : "Nieuwe map " + std::to_string(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

std::string folder_path(const Document& document, const RecordId& folder) {
  const FolderLookup lookup(document.folders);
  const std::size_t limit = walk_limit(document.folders);
  std::vector<const std::string*> names;
  RecordId current = folder;
  while (true) {
    const Folder* f = lookup.find(current);
    if (f == nullptr) break;
    const std::size_t collected = names.size();
    names.push_back(&f->name);
    if (!f->parent || collected >= limit) break;
    current = *f->parent;
  }
  std::string path;
  for (std::size_t k = names.size(); k > 0; --k) {
    if (k != names.size()) path += " / ";
    path += *names[k - 1];
  }
  return path;
}

bool folder_within(const Document& document, const RecordId& folder, const RecordId& ancestor) {
  if (folder == ancestor) return true;
  const FolderLookup lookup(document.folders);
  const std::size_t limit = walk_limit(document.folders);
  RecordId current = folder;
  for (std::size_t step = 0; step < limit; ++step) {
    const Folder* f = lookup.find(current);
    if (f == nullptr || !f->parent) return false;
    current = *f->parent;
    if (current == ancestor) return true;
  }
  return false;
}

bool move_folder(Document& document, const RecordId& folder, const std::optional<RecordId>& new_parent) {
  if (!new_parent) {
    Folder* f = find_folder_mut(document, folder);
    if (f == nullptr) return false;
    f->parent.reset();
    return true;
  }
  const FolderLookup lookup(document.folders);
  const std::size_t limit = walk_limit(document.folders);
  RecordId current = *new_parent;
  for (std::size_t step = 0; step < limit; ++step) {
    if (current == folder) return false;  // the new parent is the folder or lies inside it
    const Folder* f = lookup.find(current);
    if (f == nullptr || !f->parent) break;
    current = *f->parent;
  }
  if (lookup.find(*new_parent) == nullptr) return false;
  Folder* f = find_folder_mut(document, folder);
  if (f == nullptr) return false;
  f->parent = new_parent;
  return true;
}

void remove_folder(Document& document, const RecordId& folder) {
  const Folder* f = find_folder(document, folder);
  if (f == nullptr) return;
  const std::optional<RecordId> up = f->parent;
  for (Diagram& view : document.diagrams) {
    if (view.folder == folder) view.folder = up;
  }
  for (Folder& other : document.folders) {
    if (other.parent == folder) other.parent = up;
  }
  erase_if(document.folders, [&](const Folder& x) { return x.id == folder; });
}

// The walks of the folder-parent step, seen as a graph: its nodes are the first folders of
// each id, and the edge of such a folder leads to the first folder of its parent's id. Each
// node has at most one edge, so the graph is a set of trees whose roots may sit on a cycle.
// A walk from a folder's parent comes back to the folder's id exactly when that id is
// reachable along the edges as they stand when the folder is visited; a reachable id is met
// within the step limit, since a shortest path visits no id twice.
//
// A first holder is reachable from its own parent only on a cycle. The cycle's member that
// comes first in the list (its "leader") is visited first and loses its parent, which breaks
// the cycle for every later walk; parents cleared for other reasons are no edges of the graph.
// A later holder of an id comes after the id's first holder, so a cycle through that id has
// been broken by the time it is visited, and the id is reachable exactly when it lies on the
// way up from the parent in the forest left when every cycle is broken at its leader: an
// ancestor test (entry and exit times of one depth-first pass).
void repair_folder_parents(RecordList<Folder>& list) {
  const RecordList<Folder>& folders = list;  // written only where a parent goes
  const std::size_t n = folders.size();
  if (n == 0) return;
  using Index = std::uint32_t;
  constexpr Index kNone = std::numeric_limits<Index>::max();

  std::unordered_map<RecordId, Index, RecordIdHash> first;
  first.reserve(n);
  std::vector<bool> is_first(n, false);
  for (std::size_t i = 0; i < n; ++i) is_first[i] = first.emplace(folders[i].id, static_cast<Index>(i)).second;

  // The first holder of each folder's parent id, when that id names a folder.
  std::vector<Index> parent_node(n, kNone);
  std::vector<Index> edge(n, kNone);  // the graph's edges, first holders only
  for (std::size_t i = 0; i < n; ++i) {
    if (!folders[i].parent) continue;
    const auto it = first.find(*folders[i].parent);
    if (it == first.end()) continue;
    parent_node[i] = it->second;
    if (is_first[i]) edge[i] = it->second;
  }

  // Cycles and their leaders.
  std::vector<std::uint8_t> state(n, 0);  // 0 unseen, 1 on the current path, 2 done
  std::vector<bool> leader(n, false);
  std::vector<Index> path;
  for (std::size_t s = 0; s < n; ++s) {
    if (!is_first[s] || state[s] != 0) continue;
    path.clear();
    Index v = static_cast<Index>(s);
    while (v != kNone && state[v] == 0) {
      state[v] = 1;
      path.push_back(v);
      v = edge[v];
    }
    if (v != kNone && state[v] == 1) {
      // The path from v to its end is a cycle.
      const auto begin = std::find(path.begin(), path.end(), v);
      leader[*std::min_element(begin, path.end())] = true;
    }
    for (Index u : path) state[u] = 2;
  }

  // The forest: every edge but those of the leaders. Children in compressed rows.
  std::vector<Index> up(n, kNone);
  std::vector<Index> child_start(n + 1, 0);
  for (std::size_t v = 0; v < n; ++v) {
    if (is_first[v] && !leader[v] && edge[v] != kNone) {
      up[v] = edge[v];
      ++child_start[edge[v] + 1];
    }
  }
  for (std::size_t v = 0; v < n; ++v) child_start[v + 1] += child_start[v];
  std::vector<Index> children(child_start[n]);
  {
    std::vector<Index> fill(child_start.begin(), child_start.end() - 1);
    for (std::size_t v = 0; v < n; ++v) {
      if (up[v] != kNone) children[fill[up[v]]++] = static_cast<Index>(v);
    }
  }
  std::vector<Index> enter(n, 0);
  std::vector<Index> leave(n, 0);
  Index clock = 0;
  std::vector<std::pair<Index, Index>> stack;  // node, next child slot
  for (std::size_t r = 0; r < n; ++r) {
    if (!is_first[r] || up[r] != kNone) continue;
    stack.emplace_back(static_cast<Index>(r), child_start[r]);
    enter[r] = clock++;
    while (!stack.empty()) {
      auto& [v, next] = stack.back();
      if (next < child_start[v + 1]) {
        const Index c = children[next++];
        enter[c] = clock++;
        stack.emplace_back(c, child_start[c]);
      } else {
        leave[v] = clock++;
        stack.pop_back();
      }
    }
  }
  const auto at_or_above = [&](Index ancestor, Index v) {
    return enter[ancestor] <= enter[v] && leave[v] <= leave[ancestor];
  };

  for (std::size_t i = 0; i < n; ++i) {
    const Folder& f = folders[i];
    if (!f.parent) continue;
    bool clear = false;
    if (parent_node[i] == kNone || *f.parent == f.id) {
      clear = true;
    } else if (is_first[i]) {
      clear = leader[i];
    } else {
      clear = at_or_above(first.find(f.id)->second, parent_node[i]);
    }
    if (clear) list[i].parent.reset();
  }
}

}  // namespace korvane
