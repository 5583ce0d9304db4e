#pragma once
// The places of closed panes (`DockTree::closed`): what is kept when a tab closes, and how a
// closed pane finds its place again (`DockTree::reopen_tab`).
#include "persist/dock_tree.hpp"

namespace korvane {

// Where the tab at `at` would go back to if it were closed now. `at` must name a tab.
DockClosedPane closed_place_of(const DockTree& tree, const DockTabLocation& at);

// Drops the kept place of a pane (it is in the dock again).
void forget_closed_place(DockTree& tree, Pane pane);

}  // namespace korvane
