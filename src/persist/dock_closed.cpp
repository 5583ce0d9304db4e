#include "persist/dock_closed.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace korvane {

namespace {

// A set of panes, one bit each.
using PaneSet = std::uint8_t;
constexpr PaneSet bit(Pane pane) { return static_cast<PaneSet>(1u << static_cast<unsigned>(pane)); }

bool holds(const std::vector<Pane>& panes, Pane pane) {
  return std::find(panes.begin(), panes.end(), pane) != panes.end();
}

// True when `node` is `root` or lies below it (heap order).
bool within(std::size_t root, std::size_t node) {
  while (node > root) node = dock_parent(node);
  return node == root;
}

// In heap order a larger index lies at least as deep as a smaller one.
std::size_t common_ancestor(std::size_t a, std::size_t b) {
  while (a != b) {
    if (a > b) {
      a = dock_parent(a);
    } else {
      b = dock_parent(b);
    }
  }
  return a;
}

std::vector<Pane> panes_below(const DockSurface& surface, std::size_t root) {
  std::vector<Pane> panes;
  for (std::size_t i = root; i < surface.nodes.size(); ++i) {
    const auto* group = std::get_if<DockLeaf>(&surface.nodes[i]);
    if (group && within(root, i)) panes.insert(panes.end(), group->tabs.begin(), group->tabs.end());
  }
  return panes;
}

// How a closed pane came back: into a group, by splitting a node, or as a surface of its own.
// The node is named as it was before; `by` is the pane whose kept place decided it (the pane
// itself, or the closed pane whose place it took).
struct Landing {
  enum class Kind : std::uint8_t { Join, Split, Surface };
  Kind kind = Kind::Surface;
  std::size_t surface = 0;
  std::size_t node = 0;
  Pane by = Pane::Repository;
};

// The group of the nearest former neighbour that is in the dock, and the position beside it:
// after a neighbour that stood before the pane, before one that stood after it.
std::optional<DockTabLocation> join_place(const DockTree& tree, const DockClosedPane& place) {
  const auto self = std::find(place.group.begin(), place.group.end(), place.pane);
  if (self == place.group.end()) return std::nullopt;
  const auto i = static_cast<std::size_t>(self - place.group.begin());
  for (std::size_t d = 1; d < place.group.size(); ++d) {
    if (d <= i) {
      if (std::optional<DockTabLocation> at = tree.find_tab(place.group[i - d])) {
        ++at->tab;
        return at;
      }
    }
    if (i + d < place.group.size()) {
      if (std::optional<DockTabLocation> at = tree.find_tab(place.group[i + d])) return at;
    }
  }
  return std::nullopt;
}

struct NodeAddress {
  std::size_t surface = 0;
  std::size_t node = 0;
};

// The smallest node holding every one of `panes` that is in the dock, on the surface that holds
// most of them (the first such surface on a tie).
std::optional<NodeAddress> anchor_of(const DockTree& tree, const std::vector<Pane>& panes) {
  std::vector<DockTabLocation> found;
  std::vector<std::size_t> count(tree.surfaces.size(), 0);
  for (Pane pane : panes) {
    if (std::optional<DockTabLocation> at = tree.find_tab(pane)) {
      found.push_back(*at);
      ++count[at->surface];
    }
  }
  if (found.empty()) return std::nullopt;
  const auto surface = static_cast<std::size_t>(std::max_element(count.begin(), count.end()) - count.begin());
  std::optional<std::size_t> node;
  for (const DockTabLocation& at : found) {
    if (at.surface == surface) node = node ? common_ancestor(*node, at.node) : at.node;
  }
  return NodeAddress{surface, *node};
}

std::optional<Landing> reopen(DockTree& tree, Pane pane, PaneSet visiting);

// `other` (closed) comes back, then `pane` (which comes back next to it or into its group), and
// `other` closes again: `pane` holds the place `other` would have, and `other` keeps its place
// next to `pane`. Nothing changes when either cannot come back.
std::optional<Landing> take_place_of(DockTree& tree, Pane pane, Pane other, PaneSet visiting) {
  DockTree trial = tree;
  const std::optional<Landing> landing = reopen(trial, other, static_cast<PaneSet>(visiting | bit(other)));
  if (!landing || !reopen(trial, pane, visiting)) return std::nullopt;
  if (std::optional<DockTabLocation> at = trial.find_tab(other)) trial.remove_tab(*at);
  tree = std::move(trial);
  return landing;
}

// The position of the pane's kept place in the order of closing.
std::size_t closing_order(const DockTree& tree, Pane pane) {
  const auto at = std::find_if(tree.closed.begin(), tree.closed.end(),
                               [pane](const DockClosedPane& place) { return place.pane == pane; });
  return static_cast<std::size_t>(at - tree.closed.begin());
}

std::optional<Landing> reopen(DockTree& tree, Pane pane, PaneSet visiting) {
  const DockClosedPane* kept = tree.closed_place(pane);
  if (kept == nullptr || tree.find_tab(pane)) return std::nullopt;
  const DockClosedPane place = *kept;

  if (std::optional<DockTabLocation> at = join_place(tree, place)) {
    DockLeaf* group = tree.leaf(at->surface, at->node);
    const std::size_t index = std::min(at->tab, group->tabs.size());
    group->tabs.insert(group->tabs.begin() + static_cast<std::ptrdiff_t>(index), pane);
    group->active = index;
    forget_closed_place(tree, pane);
    return Landing{Landing::Kind::Join, at->surface, at->node, pane};
  }
  // The whole group is closed: a tab of it that closed later knows better where the group was.
  std::optional<Pane> later;
  for (Pane other : place.group) {
    if (other == pane || (visiting & bit(other)) != 0 || tree.closed_place(other) == nullptr) continue;
    if (closing_order(tree, other) > closing_order(tree, later.value_or(pane))) later = other;
  }
  if (later) {
    if (std::optional<Landing> landing = take_place_of(tree, pane, *later, visiting)) return landing;
  }
  if (place.window) {
    const std::optional<std::size_t> surface = tree.add_floating({pane}, *place.window);
    if (!surface) return std::nullopt;
    return Landing{Landing::Kind::Surface, *surface, 0, pane};
  }
  if (place.beside.empty()) {
    // Its group filled the main surface.
    if (tree.surfaces.empty() || !tree.main_surface().empty()) return std::nullopt;
    tree.main_surface().nodes.push_back(DockLeaf{{pane}, 0});
    forget_closed_place(tree, pane);
    return Landing{Landing::Kind::Surface, 0, 0, pane};
  }
  if (std::optional<NodeAddress> anchor = anchor_of(tree, place.beside)) {
    if (!tree.split(anchor->surface, anchor->node, place.side, place.fraction, {pane})) return std::nullopt;
    return Landing{Landing::Kind::Split, anchor->surface, anchor->node, pane};
  }
  // Every pane of the part it was split from is closed as well: the place of the first of them
  // that can come back.
  for (Pane other : place.beside) {
    if ((visiting & bit(other)) != 0) continue;
    if (std::optional<Landing> landing = take_place_of(tree, pane, other, visiting)) return landing;
  }
  return std::nullopt;
}

}  // namespace

void forget_closed_place(DockTree& tree, Pane pane) {
  std::erase_if(tree.closed, [pane](const DockClosedPane& place) { return place.pane == pane; });
}

DockClosedPane closed_place_of(const DockTree& tree, const DockTabLocation& at) {
  const DockLeaf& leaf = *tree.leaf(at.surface, at.node);
  DockClosedPane place;
  place.pane = leaf.tabs[at.tab];
  std::optional<std::size_t> sibling;
  if (at.node == 0) {
    if (at.surface > 0) place.window = tree.surfaces[at.surface].window;
  } else {
    const std::size_t parent = dock_parent(at.node);
    const bool first = at.node == dock_first_child(parent);
    sibling = first ? dock_second_child(parent) : dock_first_child(parent);
    const DockSplit& split = *tree.split_at(at.surface, parent);
    if (split.axis == DockAxis::Horizontal) {
      place.side = first ? SplitDirection::Left : SplitDirection::Right;
    } else {
      place.side = first ? SplitDirection::Above : SplitDirection::Below;
    }
    place.fraction = split.fraction;
    place.beside = panes_below(tree.surfaces[at.surface], *sibling);
  }

  // The group's tabs by position (tab i at 2i + 1), closed panes that would join the group
  // between them (before tab i at 2i).
  std::vector<std::pair<std::size_t, Pane>> group;
  for (std::size_t i = 0; i < leaf.tabs.size(); ++i) group.emplace_back(2 * i + 1, leaf.tabs[i]);

  // Where each closed pane would come back now decides whether it belongs to this pane's group
  // or to the part beside it.
  for (const DockClosedPane& other : tree.closed) {
    if (other.pane == place.pane) continue;
    DockTree trial = tree;
    const std::optional<Landing> landing = reopen(trial, other.pane, bit(other.pane));
    if (!landing || landing->kind == Landing::Kind::Surface || landing->surface != at.surface) continue;
    if (landing->kind == Landing::Kind::Join && landing->node == at.node) {
      const std::optional<DockTabLocation> found = trial.find_tab(other.pane);
      if (found && found->surface == at.surface && found->node == at.node) {
        group.emplace_back(2 * found->tab, other.pane);
        continue;
      }
    }
    if (!sibling || !within(*sibling, landing->node)) continue;
    if (landing->kind == Landing::Kind::Split && landing->node == *sibling) {
      // Split from that whole part as well: its split lay around this pane's when this pane was
      // in the part it was split from, and inside it otherwise.
      const DockClosedPane* decided = tree.closed_place(landing->by);
      if (decided != nullptr && holds(decided->beside, place.pane)) continue;
    }
    place.beside.push_back(other.pane);
  }
  std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : group) place.group.push_back(entry.second);
  return place;
}

const DockClosedPane* DockTree::closed_place(Pane pane) const {
  for (const DockClosedPane& place : closed) {
    if (place.pane == pane) return &place;
  }
  return nullptr;
}

bool DockTree::reopen_tab(Pane pane) {
  DockTree trial = *this;
  if (!reopen(trial, pane, bit(pane))) return false;
  *this = std::move(trial);
  return true;
}

}  // namespace korvane
