#pragma once
// The dock layout in the settings notation: the `dock` field of the settings record.
//
// The layout is written as the dock tree holds it, surfaces in order, the nodes of each surface
// in heap order (children of node i at 2i+1 and 2i+2):
//
//   (surfaces:[Main(nodes:[Horizontal(fraction:0.18),Leaf(tabs:[Repository],active:0),
//              Leaf(tabs:[Canvas,Tools],active:1)]),
//              Window(nodes:[Leaf(tabs:[Views],active:0)],rect:(x:40.0,y:60.0,width:300.0,height:200.0))])
//
// Surfaces are `Main` (the first, never floating) and `Window` (a floating window with its
// position and size). Nodes are `Empty` (a free slot), `Leaf` (a tab group: its `Pane` tabs by
// variant name and the index of the active one), `Horizontal` and `Vertical` (a split with the
// share of its left or upper child). The record names `DockTree` and `DockWindowRect` may stand
// before their parenthesis.
//
// When panes are closed, a field `closed` follows `surfaces`, with where each of them goes back
// to (the record name `DockClosedPane` may stand before each):
//
//   closed:[(pane:Canvas,group:[Canvas],beside:[Properties,Relations],side:Above,fraction:0.72,
//            window:None)]
//
// `side` is Left, Right, Above or Below; `window` is None or Some of a window rectangle. Without
// closed panes the field is left out, and a layout without it reads with no closed panes: the
// texts of older versions read alike, and older readers skip the field as a field they do not
// know.
#include "persist/dock_tree.hpp"
#include "persist/notation_value.hpp"
#include "persist/notation_writer.hpp"
#include "persist/pane.hpp"
#include "text/result.hpp"

namespace korvane {

// A tab as its variant name: Repository, Canvas, Properties, Tools, Views, Relations.
void write_pane(NotationWriter& writer, Pane pane);
// A bare word that is one of the six names, compared exactly.
Status read_pane(const NotationValue& value, Pane& out);

// Writes the tree as it is; only a tree that passes `DockTree::validate` reads back.
void write_dock_tree(NotationWriter& writer, const DockTree& tree);

// Reads a layout and checks its structure with `DockTree::validate`: a layout that is not well
// formed, names an unknown tab or fails the check is refused whole, and `out` is left as it was.
Status read_dock_tree(const NotationValue& value, DockTree& out);

}  // namespace korvane
