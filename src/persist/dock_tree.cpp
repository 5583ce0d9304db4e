/*
 * Keeps and changes the dock layout, in which each surface is a binary tree stored as an array in
 * heap order. Splitting and collapsing move whole subtrees by taking them out with places relative
 * to their root and putting them back under another root. Closing a tab first records its place in
 * the closed list, and docking a pane again drops that record. Moving a tab works on a copy and
 * translates the target address past any collapse. The public operations return an empty or false
 * result when refused, and validate checks a tree that came from elsewhere.
 */
#include "persist/dock_tree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "persist/dock_closed.hpp"

namespace korvane {

namespace {

// A node of a subtree taken out of a surface, with its place relative to the subtree's root in
// one-based heap numbering (the root is 1, the children of r are 2r and 2r+1).
struct RelativeNode {
  // Stays the same when the subtree moves, so only the root has to change to find the new index.
  std::size_t relative = 1;
  DockNode node;
};

bool is_empty(const DockNode& node) { return std::holds_alternative<DockEmpty>(node); }

// Counts the halvings down to the root: 5 becomes 2, then 1, so its depth is 2.
int depth_of(std::size_t one_based) {
  int depth = 0;
  while (one_based > 1) {
    one_based >>= 1;
    ++depth;
  }
  return depth;
}

// The absolute (zero-based) index of a relative place below `root`.
std::size_t absolute_index(std::size_t root, std::size_t relative) {
  // One-based, the descendants of r at depth d start at r times 2 to the power d; the offset
  // within the level is added and 1 is taken off for the zero-based result. With root 2 and
  // relative 3 the depth is 1, so (3 << 1) + (3 - 2) - 1 gives 6, the second child of node 2.
  int depth = depth_of(relative);
  std::size_t level_start = std::size_t{1} << depth;
  return ((root + 1) << depth) + (relative - level_start) - 1;
}

// The relative place of `node` below `root`, or nothing when it is not in that subtree.
std::optional<std::size_t> relative_index(std::size_t root, std::size_t node) {
  // Climbs from the node until it is no longer below the root's number, then checks whether it
  // landed on the root. For root 2 and node 6, one-based 3 and 7, one step gives 3, and the result
  // is 2 + (7 - 6) = 3. Node 3 climbs from 4 to 2, passes the root and is not in the subtree.
  std::size_t n = node + 1;
  std::size_t r = root + 1;
  int depth = 0;
  while (n > r) {
    n >>= 1;
    ++depth;
  }
  if (n != r) return std::nullopt;
  std::size_t one_based = node + 1;
  std::size_t level_start = std::size_t{1} << depth;
  return level_start + (one_based - (r << depth));
}

// Gives each tree a single array form: validate refuses a trailing free slot, and the comparison
// in move_tab would otherwise see a difference where the layout is equal.
void trim(std::vector<DockNode>& nodes) {
  while (!nodes.empty() && is_empty(nodes.back())) nodes.pop_back();
}

// Takes the subtree rooted at `root` out of `nodes`, leaving empty slots behind.
std::vector<RelativeNode> extract_subtree(std::vector<DockNode>& nodes, std::size_t root) {
  std::vector<RelativeNode> taken;
  std::vector<std::size_t> pending = {1};
  while (!pending.empty()) {
    std::size_t relative = pending.back();
    pending.pop_back();
    std::size_t index = absolute_index(root, relative);
    // A child place may lie past the end of the array or be free; neither has anything to take.
    if (index >= nodes.size() || is_empty(nodes[index])) continue;
    // Has to be known before the node is moved out and its slot overwritten. Only a split has
    // children to follow.
    bool is_split = std::holds_alternative<DockSplit>(nodes[index]);
    taken.push_back({relative, std::move(nodes[index])});
    nodes[index] = DockEmpty{};
    if (is_split) {
      pending.push_back(2 * relative);
      pending.push_back(2 * relative + 1);
    }
  }
  return taken;
}

// Overwrites what stands at the target places, so callers empty these first. The order of the
// entries does not matter, because each carries its own place and the array grows as needed.
void place_subtree(std::vector<DockNode>& nodes, std::size_t root, std::vector<RelativeNode> subtree) {
  for (RelativeNode& entry : subtree) {
    std::size_t index = absolute_index(root, entry.relative);
    if (index >= nodes.size()) nodes.resize(index + 1, DockEmpty{});
    nodes[index] = std::move(entry.node);
  }
}

// Both ends count as valid, so a split may give one side no share at all.
bool valid_fraction(float fraction) { return std::isfinite(fraction) && fraction >= 0.0f && fraction <= 1.0f; }

// The position may be negative, but the size must be greater than zero in both directions.
bool valid_window(const DockWindowRect& w) {
  return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.width) && std::isfinite(w.height) &&
         w.width > 0.0f && w.height > 0.0f;
}

// Pane values serve as indexes into arrays of kPaneCount, so this test comes before such a lookup.
bool valid_pane(Pane pane) { return static_cast<std::size_t>(pane) < kPaneCount; }

// What removing a tab did to the shape of the tree, so addresses taken before can be mapped.
struct Collapse {
  bool happened = false;
  std::size_t surface = 0;
  std::size_t leaf = 0;
  bool surface_emptied = false;  // the leaf was the root
  bool surface_removed = false;  // ... of a floating surface, which is gone
  // Parent and sibling are filled in only when the emptied group was not the root of its surface.
  std::size_t parent = 0;
  std::size_t sibling = 0;
};

struct Address {
  std::size_t surface = 0;
  std::size_t node = 0;
};

// Translates an address from before the removal to the tree after it. Say group 1 under root 0 is
// emptied and its sibling 2 moves up: old node 5 has relative place 2 below the sibling and
// becomes node 1. Addresses on later surfaces go down by one when a floating surface is gone. The
// emptied group itself has no new address.
std::optional<Address> map_address(const Collapse& c, Address a) {
  if (!c.happened) return a;
  if (a.surface != c.surface) {
    if (c.surface_removed && a.surface > c.surface) --a.surface;
    return a;
  }
  if (c.surface_emptied) return std::nullopt;
  if (relative_index(c.leaf, a.node)) return std::nullopt;
  if (auto relative = relative_index(c.sibling, a.node)) {
    a.node = absolute_index(c.parent, *relative);
  }
  return a;
}

// True when the list holds valid panes, none twice.
bool distinct_panes(const std::vector<Pane>& panes) {
  std::array<bool, kPaneCount> seen{};
  for (Pane pane : panes) {
    if (!valid_pane(pane) || seen[static_cast<std::size_t>(pane)]) return false;
    seen[static_cast<std::size_t>(pane)] = true;
  }
  return true;
}

// The kept places of closed panes: one at most for each pane, none for a pane in the dock.
Status validate_closed(const DockTree& tree, const std::array<bool, kPaneCount>& docked) {
  std::array<bool, kPaneCount> kept{};
  for (const DockClosedPane& place : tree.closed) {
    if (!valid_pane(place.pane)) return Error{"de dockindeling bewaart de plaats van een onbekend paneel"};
    const auto index = static_cast<std::size_t>(place.pane);
    const std::string which = "gesloten paneel " + std::string(pane_name(place.pane));
    if (docked[index]) return Error{which + " staat ook in de dockindeling"};
    if (kept[index]) return Error{which + " heeft meer dan een plaats in de dockindeling"};
    kept[index] = true;
    // The group includes the closed pane itself, since its position among the others tells which
    // neighbours stood before and after it. Without it, reopening cannot find a tab to join.
    if (!distinct_panes(place.group) || std::count(place.group.begin(), place.group.end(), place.pane) != 1) {
      return Error{"de tabgroep van " + which + " is ongeldig"};
    }
    // An empty list is valid here: without a window it means that the group filled the main
    // surface.
    if (!distinct_panes(place.beside) || std::count(place.beside.begin(), place.beside.end(), place.pane) != 0) {
      return Error{"de buren van " + which + " zijn ongeldig"};
    }
    if (static_cast<std::uint8_t>(place.side) > static_cast<std::uint8_t>(SplitDirection::Below)) {
      return Error{"de kant van " + which + " is onbekend"};
    }
    if (!valid_fraction(place.fraction)) return Error{"de verhouding van " + which + " is ongeldig"};
    if (place.window && !valid_window(*place.window)) {
      return Error{"het venster van " + which + " heeft een ongeldige positie of grootte"};
    }
  }
  return {};
}

std::string surface_label(std::size_t surface) {
  return surface == 0 ? std::string("het hoofdvlak") : "zwevend venster " + std::to_string(surface);
}

}  // namespace

DockTree DockTree::make(Pane tab) {
  DockTree tree;
  tree.main_surface().nodes.push_back(DockLeaf{{tab}, 0});
  return tree;
}

// A free slot gives null, just like an index past the end, so callers need a single test for a
// missing node.
const DockNode* DockTree::node(std::size_t surface, std::size_t index) const {
  if (surface >= surfaces.size()) return nullptr;
  const auto& nodes = surfaces[surface].nodes;
  if (index >= nodes.size() || is_empty(nodes[index])) return nullptr;
  return &nodes[index];
}

DockNode* DockTree::node(std::size_t surface, std::size_t index) {
  // Casting the const away is sound because this overload runs on a tree that is not const itself.
  return const_cast<DockNode*>(std::as_const(*this).node(surface, index));
}

const DockLeaf* DockTree::leaf(std::size_t surface, std::size_t index) const {
  const DockNode* n = node(surface, index);
  return n ? std::get_if<DockLeaf>(n) : nullptr;
}

DockLeaf* DockTree::leaf(std::size_t surface, std::size_t index) {
  return const_cast<DockLeaf*>(std::as_const(*this).leaf(surface, index));
}

const DockSplit* DockTree::split_at(std::size_t surface, std::size_t index) const {
  const DockNode* n = node(surface, index);
  return n ? std::get_if<DockSplit>(n) : nullptr;
}

DockSplit* DockTree::split_at(std::size_t surface, std::size_t index) {
  return const_cast<DockSplit*>(std::as_const(*this).split_at(surface, index));
}

namespace {

// True when `tabs` is non-empty, holds valid panes, none twice and none already in the tree.
bool fresh_tabs(const DockTree& tree, const std::vector<Pane>& tabs) {
  if (tabs.empty()) return false;
  std::array<bool, kPaneCount> seen{};
  for (Pane pane : tabs) {
    // The range test stands first, as the value is used as an index right after it.
    if (!valid_pane(pane) || seen[static_cast<std::size_t>(pane)] || tree.find_tab(pane)) return false;
    seen[static_cast<std::size_t>(pane)] = true;
  }
  return true;
}

}  // namespace

// The node at index and all below it become one child of a new split, and the new group becomes
// the other. All tests come before the first change, so a refusal leaves the tree as it was.
std::optional<DockSplitResult> DockTree::split(std::size_t surface, std::size_t index, SplitDirection direction,
                                               float fraction, std::vector<Pane> tabs) {
  if (!node(surface, index) || !valid_fraction(fraction) || !fresh_tabs(*this, tabs)) return std::nullopt;
  auto& nodes = surfaces[surface].nodes;
  std::size_t first = dock_first_child(index);
  std::size_t second = dock_second_child(index);
  std::size_t old_place = new_leaf_is_first(direction) ? second : first;
  std::size_t new_place = new_leaf_is_first(direction) ? first : second;
  // The old and new places overlap, so the whole subtree is taken out before any of it is put
  // back. If node 1 with children 3 and 4 becomes a first child, it goes to 3 and its children to
  // 7 and 8.
  std::vector<RelativeNode> moved = extract_subtree(nodes, index);
  place_subtree(nodes, old_place, std::move(moved));
  // When the old content went to the first child, the array may end just before the second, which
  // is written below.
  if (nodes.size() <= second) nodes.resize(second + 1, DockEmpty{});
  nodes[index] = DockSplit{split_axis(direction), fraction};
  // Must run before the tabs are moved into the leaf. It changes only the closed list, so the
  // reference to the nodes stays valid.
  for (Pane pane : tabs) forget_closed_place(*this, pane);
  nodes[new_place] = DockLeaf{std::move(tabs), 0};
  trim(nodes);
  return DockSplitResult{old_place, new_place};
}

// Searches surfaces in order and nodes by heap index. A valid tree holds a pane once, so the first
// match is the only one.
std::optional<DockTabLocation> DockTree::find_tab(Pane tab) const {
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const auto& nodes = surfaces[s].nodes;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
      const auto* group = std::get_if<DockLeaf>(&nodes[n]);
      if (!group) continue;
      auto it = std::find(group->tabs.begin(), group->tabs.end(), tab);
      if (it != group->tabs.end()) return DockTabLocation{s, n, static_cast<std::size_t>(it - group->tabs.begin())};
    }
  }
  return std::nullopt;
}

namespace {

// Removes the tab and collapses what it leaves empty; reports the change of shape.
std::optional<Pane> remove_tab_at(DockTree& tree, const DockTabLocation& at, Collapse& collapse) {
  DockLeaf* group = tree.leaf(at.surface, at.node);
  if (!group || at.tab >= group->tabs.size()) return std::nullopt;
  Pane removed = group->tabs[at.tab];
  group->tabs.erase(group->tabs.begin() + static_cast<std::ptrdiff_t>(at.tab));
  if (!group->tabs.empty()) {
    // Removing a tab before the active one shifts it down: with active 2, removing tab 0 gives 1,
    // still the same pane. If the active tab itself goes, its successor takes over the index, or
    // the new last tab when there is none.
    if (at.tab < group->active) --group->active;
    group->active = std::min(group->active, group->tabs.size() - 1);
    return removed;
  }
  collapse.happened = true;
  collapse.surface = at.surface;
  collapse.leaf = at.node;
  auto& nodes = tree.surfaces[at.surface].nodes;
  // A root group has no sibling to take its place. The main surface stays, without nodes, while a
  // floating one is erased, which lowers the index of each surface after it.
  if (at.node == 0) {
    nodes.clear();
    collapse.surface_emptied = true;
    if (at.surface > 0) {
      tree.surfaces.erase(tree.surfaces.begin() + static_cast<std::ptrdiff_t>(at.surface));
      collapse.surface_removed = true;
    }
    return removed;
  }
  std::size_t parent = dock_parent(at.node);
  std::size_t sibling = at.node == dock_first_child(parent) ? dock_second_child(parent) : dock_first_child(parent);
  collapse.parent = parent;
  collapse.sibling = sibling;
  extract_subtree(nodes, at.node);
  // The sibling moves up to the parent's place, so its subtree must be out of the array before it
  // is put back. Sibling 2 with children 5 and 6 under parent 0 ends up at 0, 1 and 2.
  std::vector<RelativeNode> kept = extract_subtree(nodes, sibling);
  nodes[parent] = DockEmpty{};
  place_subtree(nodes, parent, std::move(kept));
  // Moving the subtree up can leave free slots at the end.
  trim(nodes);
  return removed;
}

}  // namespace

std::optional<Pane> DockTree::remove_tab(const DockTabLocation& at) {
  const DockLeaf* group = leaf(at.surface, at.node);
  if (!group || at.tab >= group->tabs.size()) return std::nullopt;
  // Computed before the removal, because the split and the neighbours it describes may be gone
  // afterwards. The test above ensures that the address names a tab, which closed_place_of
  // requires.
  DockClosedPane place = closed_place_of(*this, at);
  Collapse ignored;
  std::optional<Pane> removed = remove_tab_at(*this, at, ignored);
  // An earlier record is dropped first, so that a pane has one at most. The new one goes to the
  // end, because the order of the list is the order of closing that reopening compares.
  forget_closed_place(*this, place.pane);
  closed.push_back(std::move(place));
  return removed;
}

// The target is given in terms of the tree as it is before the move. The work happens on a copy,
// so a refusal at any step leaves this tree unchanged.
bool DockTree::move_tab(Pane tab, const DockDrop& to) {
  std::optional<DockTabLocation> from = find_tab(tab);
  if (!from) return false;
  DockTree next = *this;
  Collapse collapse;
  // Uses the inner removal and not remove_tab, since a moved pane is not closed and must leave no
  // kept place.
  if (!remove_tab_at(next, *from, collapse)) return false;

  bool done = std::visit(
      [&](const auto& target) -> bool {
        using T = std::decay_t<decltype(target)>;
        if constexpr (std::is_same_v<T, DockFloat>) {
          // The tab has already left the copy, so it passes the test that it is not in the tree
          // yet; the same goes for the split below.
          return next.add_floating({tab}, target.window).has_value();
        } else {
          std::optional<Address> place = map_address(collapse, {target.surface, target.node});
          // Reached when the target is the group that the tab has just left empty: moving a lone
          // tab onto itself does nothing.
          if (!place) return false;
          if constexpr (std::is_same_v<T, DockInsert>) {
            if (place->surface >= next.surfaces.size()) return false;
            auto& nodes = next.surfaces[place->surface].nodes;
            // A main surface without nodes has no group to insert into, so the tab becomes its
            // root.
            if (nodes.empty() && place->node == 0) {
              nodes.push_back(DockLeaf{{tab}, 0});
              return true;
            }
            DockLeaf* group = next.leaf(place->surface, place->node);
            if (!group) return false;
            // The index counts in the group without the moved tab, and a larger one means the end.
            // Moving the first of three tabs to index 2 within its group puts it last.
            std::size_t index = std::min(target.index, group->tabs.size());
            group->tabs.insert(group->tabs.begin() + static_cast<std::ptrdiff_t>(index), tab);
            group->active = index;
            return true;
          } else {
            return next.split(place->surface, place->node, target.direction, target.fraction, {tab}).has_value();
          }
        }
      },
      to);
  // A move that ends in the same layout reports false, like a refused one.
  if (!done || next == *this) return false;
  *this = std::move(next);
  return true;
}

bool DockTree::set_active_tab(const DockTabLocation& at) {
  DockLeaf* group = leaf(at.surface, at.node);
  if (!group || at.tab >= group->tabs.size()) return false;
  group->active = at.tab;
  return true;
}

std::optional<std::size_t> DockTree::add_floating(std::vector<Pane> tabs, DockWindowRect window) {
  // Without a main surface the new window would take index 0, where a floating surface is not
  // allowed.
  if (surfaces.empty() || !valid_window(window) || !fresh_tabs(*this, tabs)) return std::nullopt;
  for (Pane pane : tabs) forget_closed_place(*this, pane);
  DockSurface surface;
  surface.nodes.push_back(DockLeaf{std::move(tabs), 0});
  surface.window = window;
  surfaces.push_back(std::move(surface));
  return surfaces.size() - 1;
}

std::vector<Pane> DockTree::panes() const {
  std::vector<Pane> all;
  for (const DockSurface& surface : surfaces) {
    for (const DockNode& n : surface.nodes) {
      if (const auto* group = std::get_if<DockLeaf>(&n)) all.insert(all.end(), group->tabs.begin(), group->tabs.end());
    }
  }
  return all;
}

// Goes through each surface once, in index order, and returns the first problem found.
Status DockTree::validate() const {
  if (surfaces.empty()) return Error{"de dockindeling heeft geen hoofdvlak"};
  if (surfaces[0].window) return Error{"het hoofdvlak van de dockindeling kan geen zwevend venster zijn"};
  std::array<bool, kPaneCount> seen{};
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const DockSurface& surface = surfaces[s];
    const std::string where = surface_label(s);
    if (s > 0) {
      if (!surface.window) return Error{where + " van de dockindeling heeft geen positie"};
      if (!valid_window(*surface.window)) return Error{where + " van de dockindeling heeft een ongeldige positie of grootte"};
      if (surface.empty()) return Error{where + " van de dockindeling is leeg"};
    }
    const auto& nodes = surface.nodes;
    if (nodes.empty()) continue;
    if (is_empty(nodes.back())) return Error{where + " van de dockindeling eindigt met een lege plaats"};
    std::vector<bool> reachable(nodes.size(), false);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // A parent has a smaller index than its children, so its entry is already decided here. A
      // node belongs to the tree only when its parent does and is a split; anything stored below a
      // group hangs loose.
      bool parent_splits = i > 0 && reachable[dock_parent(i)] &&
                           std::holds_alternative<DockSplit>(nodes[dock_parent(i)]);
      reachable[i] = i == 0 || parent_splits;
      const std::string node_where = " " + std::to_string(i) + " in " + where + " van de dockindeling";
      if (!reachable[i]) {
        // Free slots are allowed only here, where no split leads to the place; a free slot that is
        // reachable is a missing child or root.
        if (!is_empty(nodes[i])) return Error{"knoop" + node_where + " hangt los"};
        continue;
      }
      if (is_empty(nodes[i])) {
        return Error{i == 0 ? where + " van de dockindeling heeft geen wortel" : "knoop" + node_where + " ontbreekt"};
      }
      if (const auto* split = std::get_if<DockSplit>(&nodes[i])) {
        if (split->axis != DockAxis::Horizontal && split->axis != DockAxis::Vertical) {
          return Error{"splitsing" + node_where + " heeft een onbekende richting"};
        }
        if (!valid_fraction(split->fraction)) return Error{"splitsing" + node_where + " heeft een ongeldige verhouding"};
        // The first child comes just before the second, so this covers both bounds. A child that
        // is within the array but free is found when the loop reaches it.
        if (dock_second_child(i) >= nodes.size()) return Error{"splitsing" + node_where + " mist een deel"};
        continue;
      }
      const auto& group = std::get<DockLeaf>(nodes[i]);
      if (group.tabs.empty()) return Error{"tabgroep" + node_where + " is leeg"};
      if (group.active >= group.tabs.size()) return Error{"tabgroep" + node_where + " heeft geen geldig actief tabblad"};
      for (Pane pane : group.tabs) {
        if (!valid_pane(pane)) return Error{"tabgroep" + node_where + " bevat een onbekend paneel"};
        auto index = static_cast<std::size_t>(pane);
        // The marks run across all surfaces, so a pane in the main surface and again in a window
        // is refused as well.
        if (seen[index]) {
          return Error{"paneel " + std::string(pane_name(pane)) + " staat meer dan eens in de dockindeling"};
        }
        seen[index] = true;
      }
    }
  }
  return validate_closed(*this, seen);
}

}  // namespace korvane
