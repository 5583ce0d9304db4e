#pragma once
// The layout passes the canvas runs in every frame in which no pointer button is held, after
// the input and before painting, so that whatever is dragged or resized snaps into place in
// the first frame after the release.
//   BPMN: all top-level pools share one width, the lanes of a pool are stacked without
//   gaps 30 from its left edge, the pool is as high as its lanes, and pools that meet are
//   pushed apart. Every top-level pool is kept where the model file keeps it exactly, its
//   top-left on the file's grid and its sizes whole, so that saving finds nothing to move.
//   ERD: the table nodes are sized by their columns, and the nodes holding them grown around
//   them so that the model file keeps them so (fit_erd_nodes).
// The same passes settle a document's views when a file is opened and before it is saved,
// so that opening a saved file and showing its views changes nothing and saving it again
// writes the same bytes.
#include <cstddef>
#include <functional>
#include <optional>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"

namespace korvane {

// Lanes start this far right of their pool's left edge (the pool's label band).
inline constexpr float kLaneInset = 30.0f;
// The last lane of a pool whose height is changed is never lower than this.
inline constexpr float kMinLastLaneHeight = 60.0f;
// Pools pushed apart end at least this far from each other (the lower one onto the file's grid).
inline constexpr float kPoolGap = 40.0f;

// How the pool pass moves a lane that is not at its place.
enum class LaneMove {
  // With everything nested in it (by the whole steps of the file's grid nearest the lane's
  // move, the lane growing where its content then falls short): the arrangement while the user
  // works.
  WithContents,
  // Lanes sit 30 in from their pool, off the 20-unit grid, and a saved file holds every node
  // on the grid: a lane at most half a grid step from its place got there by the grid and
  // goes back alone, its contents staying where the file has them. A lane farther off moves
  // with its contents, as with WithContents.
  GridRoundingAlone,
};

// The pool and lane arrangement of a BPMN view. The common width follows a selected lane
// (its width plus the inset) or a selected pool, else the widest pool; a pool whose content
// reaches further, on screen or as the model file gives the content back, is wider. A selected
// pool whose height no longer matches its lanes gives the difference to its last lane, which
// keeps room for its content. A top-level pool off the file's grid goes, with everything in it,
// to the nearest point of that grid; its width, its height and its lanes' heights become whole
// (upwards), a lane at least a grid step (20) high so that the file keeps the lanes' order.
// Pools that meet are pushed apart in the order of their tops (equal tops in node order): each
// pool that reaches up to the lowest bottom of the pools before it that it meets from left to
// right goes onto the grid at least kPoolGap below that bottom. So the file keeps
// every pool and every lane's size exactly, and a lane's position (30 in, off the grid) comes
// back within half a grid step (LaneMove::GridRoundingAlone); what a lane holds moves by whole
// steps of the grid, so that what lay on it stays there. Lanes and pools nested below a lane (lanes
// in lanes at any depth, pools in lanes, their lanes; only a hand-written or damaged file holds
// them) lie on the file's grid with whole sizes, each inside what holds it (a lane in a pool right
// of its label band, a pool with the room around content), moved there alone within half a grid
// step and with what they hold by whole grid steps farther; a nested lane's right edge counts for
// its pool's width. So the file keeps them exactly too. One pass settles any arrangement, each
// pool and lane moved once with what it holds (at the cost of what it holds, not of the view), so
// a view laid out once stays exactly as it is: a frame on it changes no coordinate and
// reaches no node for writing. A pool or lane of a pool with a negative width or height (as a
// damaged file may give it) is painted over the extent its corners span, and is arranged as that
// rectangle, its corners put in order; what pools and lanes hold is measured by the extent it is
// painted over too, and kept as it is. A pool that reaches farther from the origin than the
// file's grid is exact in a float (kFileGridExact; only a damaged or generated file's does) is
// neither arranged nor moved: there a position worked out comes back from the file moved, and
// such a pool stays as the file keeps it; the others are pushed clear of it. Whether anything
// moved.
bool lay_out_bpmn_pools(Diagram& view, const std::optional<Selection>& selection,
                        LaneMove lane_move = LaneMove::WithContents);

// The passes of the view's notation.
void run_layout_passes(CanvasState& state, Document& document, Diagram& view);

// A document just read from its file, before it is installed: every view as the canvas leaves
// it with nothing selected, with what the file's grid moved told apart from a change. Lanes
// the grid moved go back alone (LaneMove::GridRoundingAlone); nodes it moved off the tables
// they hold go back around them (move_erd_containers_back). So a saved file shows its views as
// they were saved, and the canvas's first frames on them change nothing.
void settle_views_after_reading(Document& document);

// The view the canvas shows while a document is saved: its index, the canvas's selection, and
// whether a pointer button is held on it (the canvas has then held back its passes since the
// gesture began).
struct ShownView {
  std::size_t index = 0;
  std::optional<Selection> selection;
  bool held = false;
};

// A document about to be saved: every BPMN and ERD view as the canvas leaves it, the one on
// screen with the canvas's selection, the others with nothing selected. The canvas has laid out
// the view on screen already, so that it changes only where a change was made since, and not at
// all while a pointer button is held on it: what saving settles lies in views not on screen (an
// import, a paste or a repair that reached them). `before_change` runs once, before the first
// view changes, so that the caller can record the document as it was. Whether a view changed.
// Without a view on screen (an imported document before it is installed, tests), every view.
bool settle_views_before_saving(Document& document, const std::optional<ShownView>& shown = std::nullopt,
                                const std::function<void()>& before_change = {});

// The view as the file read back shows it: laid out with nothing selected (a width that followed
// a selected pool or lane, a lane still being dragged); none when that is the view as it is.
// What the file holds for the view on screen.
std::optional<Diagram> view_as_reopened(const Model& model, const Diagram& view);

}  // namespace korvane
