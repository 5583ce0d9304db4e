#pragma once
// The layout of the dock: a main surface plus floating-window surfaces, each a binary tree of
// splits whose leaves are groups of `Pane` tabs. Plain data, no toolkit: the widget in
// platform/dock_widget shows it, the settings record stores it.
//
// Nodes of a surface are kept in heap order: the root is index 0 and the children of node i are
// 2i+1 (left or upper) and 2i+2 (right or lower). Slots that hold no node are `DockEmpty`; the
// list never ends in an empty slot. A split moves the split node's subtree one level down and a
// collapse moves a subtree one level up, so an index outside the moved subtree stays valid.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "persist/pane.hpp"
#include "text/result.hpp"

namespace korvane {

// Horizontal: children side by side (left | right). Vertical: stacked (upper over lower).
enum class DockAxis : std::uint8_t { Horizontal, Vertical };

// Where a split puts the new leaf; the old content moves to the other side.
enum class SplitDirection : std::uint8_t { Left, Right, Above, Below };

constexpr DockAxis split_axis(SplitDirection direction) {
  return direction == SplitDirection::Left || direction == SplitDirection::Right ? DockAxis::Horizontal
                                                                                 : DockAxis::Vertical;
}
// True when the new leaf of a split in this direction is the first (left or upper) child.
constexpr bool new_leaf_is_first(SplitDirection direction) {
  return direction == SplitDirection::Left || direction == SplitDirection::Above;
}

struct DockEmpty {
  bool operator==(const DockEmpty&) const = default;
};

// A group of tabs. `tabs` is never empty in a valid tree; `active` indexes it.
struct DockLeaf {
  std::vector<Pane> tabs;
  std::size_t active = 0;
  bool operator==(const DockLeaf&) const = default;
};

// `fraction` (0.0 to 1.0) is the share of the left child of a horizontal split or of the upper
// child of a vertical split.
struct DockSplit {
  DockAxis axis = DockAxis::Horizontal;
  float fraction = 0.5f;
  bool operator==(const DockSplit&) const = default;
};

using DockNode = std::variant<DockEmpty, DockLeaf, DockSplit>;

// Position and size of a floating window, in screen points.
struct DockWindowRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const DockWindowRect&) const = default;
};

struct DockSurface {
  std::vector<DockNode> nodes;          // heap order; empty: the surface holds nothing
  std::optional<DockWindowRect> window;  // set for floating surfaces, none for the main one
  bool empty() const { return nodes.empty(); }
  bool operator==(const DockSurface&) const = default;
};

inline constexpr std::size_t dock_first_child(std::size_t node) { return 2 * node + 1; }
inline constexpr std::size_t dock_second_child(std::size_t node) { return 2 * node + 2; }
inline constexpr std::size_t dock_parent(std::size_t node) { return (node - 1) / 2; }

struct DockTabLocation {
  std::size_t surface = 0;
  std::size_t node = 0;
  std::size_t tab = 0;
  bool operator==(const DockTabLocation&) const = default;
};

struct DockSplitResult {
  std::size_t old_node = 0;  // where the split node's former content now is
  std::size_t new_node = 0;  // the new leaf
  bool operator==(const DockSplitResult&) const = default;
};

// Targets of moving a tab (`DockTree::move_tab`).
// Into the tab group at `node` at position `index` (clamped to the end). On a surface without
// nodes (node 0) the tab becomes the surface's only leaf.
struct DockInsert {
  std::size_t surface = 0;
  std::size_t node = 0;
  std::size_t index = SIZE_MAX;
  bool operator==(const DockInsert&) const = default;
};
// Split `node` in `direction`; the new leaf holds the tab.
struct DockSplitDrop {
  std::size_t surface = 0;
  std::size_t node = 0;
  SplitDirection direction = SplitDirection::Right;
  float fraction = 0.5f;
  bool operator==(const DockSplitDrop&) const = default;
};
// A new floating window holding just the tab.
struct DockFloat {
  DockWindowRect window;
  bool operator==(const DockFloat&) const = default;
};
using DockDrop = std::variant<DockInsert, DockSplitDrop, DockFloat>;

// Where a closed pane goes back to when it is shown again. The place is named by panes, not by
// node indexes, so that it outlives the changes the tree goes through meanwhile: its group is
// found again by the tabs it shared, the part its group was split from by the panes in that
// part. Closed panes that would come back into that group or that part are counted in, so that
// panes closed one after another come back as they were in any order.
struct DockClosedPane {
  Pane pane = Pane::Repository;
  // The tabs of its group, in order, itself included.
  std::vector<Pane> group;
  // The panes of the part its group was split from; empty when its group filled a surface.
  std::vector<Pane> beside;
  SplitDirection side = SplitDirection::Right;  // where its group lay, next to that part
  float fraction = 0.5f;                        // that split's share of its left or upper part
  // Set when its group filled a floating window: that window's place and size.
  std::optional<DockWindowRect> window;
  bool operator==(const DockClosedPane&) const = default;
};

struct DockTree {
  // surfaces[0] is the main surface (always present in a valid tree); the others are floating
  // windows, none of them empty.
  std::vector<DockSurface> surfaces = std::vector<DockSurface>(1);
  // Where each closed pane would go back to, in the order they were closed. A pane in the dock
  // has none; a pane that was never in it (or that went with a dropped layout) has none either.
  std::vector<DockClosedPane> closed;

  // A tree whose main surface holds one leaf with one tab.
  static DockTree make(Pane tab);

  DockSurface& main_surface() { return surfaces.front(); }
  const DockSurface& main_surface() const { return surfaces.front(); }

  // The node or leaf at an address; null when there is none.
  const DockNode* node(std::size_t surface, std::size_t index) const;
  DockNode* node(std::size_t surface, std::size_t index);
  const DockLeaf* leaf(std::size_t surface, std::size_t index) const;
  DockLeaf* leaf(std::size_t surface, std::size_t index);
  const DockSplit* split_at(std::size_t surface, std::size_t index) const;
  DockSplit* split_at(std::size_t surface, std::size_t index);

  // Splits the node in `direction` with a new leaf holding `tabs` (the first one active). Gives
  // back the node's new index and the new leaf's. Nothing happens (and nothing is returned) when
  // the node does not exist, `tabs` is empty, a tab is already in the dock or listed twice, or the
  // fraction is not a number within 0..1.
  std::optional<DockSplitResult> split(std::size_t surface, std::size_t node, SplitDirection direction,
                                       float fraction, std::vector<Pane> tabs);

  // Where the tab is: surface, leaf and position in the leaf.
  std::optional<DockTabLocation> find_tab(Pane tab) const;

  // Closes the tab at `at` and gives it back. A leaf left empty disappears: its sibling takes the
  // parent's place. A floating surface left empty is removed (later surfaces move down by one);
  // the main surface is left without nodes. Where the tab was is kept in `closed`.
  std::optional<Pane> remove_tab(const DockTabLocation& at);

  // Where a closed pane would go back to; null for a pane without a kept place.
  const DockClosedPane* closed_place(Pane pane) const;

  // Puts a closed pane back where it was, as the active tab there: into its former group, next to
  // the nearest of its former neighbours there; else, when its whole group is closed and a tab of
  // it closed later, where that tab would go; else split from the part its group was split from,
  // on the same side and with the same share; else into a floating window at its former place,
  // or as the only group of an empty main surface when its group filled the main surface. When
  // every pane of that part is closed too, it takes the place the first of them that can come
  // back would take, and those panes come back next to it. Returns false and changes nothing
  // when the pane is in the dock or no kept place can be used.
  bool reopen_tab(Pane pane);

  // Moves the tab to `to` (addresses as they are before the move) and makes it active there.
  // Returns false and changes nothing when the tab is absent, the target does not exist, or the
  // move would leave everything as it was (its own single-tab group as the target).
  bool move_tab(Pane tab, const DockDrop& to);

  // Makes the tab at `at` the active one of its leaf.
  bool set_active_tab(const DockTabLocation& at);

  // Adds a floating surface holding one leaf with `tabs` and gives back its index; nothing when
  // `tabs` is empty or a tab is already in the dock.
  std::optional<std::size_t> add_floating(std::vector<Pane> tabs, DockWindowRect window);

  // Every tab: surfaces in order, leaves in index order, tabs in order.
  std::vector<Pane> panes() const;

  // Checks the structure a stored layout must have; the error names the first fault in Dutch.
  Status validate() const;

  bool operator==(const DockTree&) const = default;
};

}  // namespace korvane
