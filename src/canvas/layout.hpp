#pragma once
// The layout passes the canvas runs in every frame in which no pointer button is held, after
// the input and before painting, so that whatever is dragged or resized snaps into place in
// the first frame after the release.
//   BPMN: all top-level pools share one width, the lanes of a pool are stacked without
//   gaps 30 from its left edge, the pool is as high as its lanes, and overlapping pools are
//   pushed apart.
//   ERD: the table nodes are sized by their columns.
#include <optional>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"

namespace korvane {

// Lanes start this far right of their pool's left edge (the pool's label band).
inline constexpr float kLaneInset = 30.0f;
// The last lane of a pool whose height is changed is never lower than this.
inline constexpr float kMinLastLaneHeight = 60.0f;
// Pools pushed apart end this far from each other.
inline constexpr float kPoolGap = 40.0f;

// The pool and lane arrangement of a BPMN view. The common width follows a selected lane
// (its width plus the inset) or a selected pool, else the widest pool; a pool whose content
// reaches further is wider. A selected pool whose height no longer matches its lanes gives
// the difference to its last lane, which keeps room for its content. The arrangement is
// carried through until it holds, so a view laid out once stays exactly as it is: a frame
// on it changes no coordinate. Whether anything moved.
bool lay_out_bpmn_pools(Diagram& view, const std::optional<Selection>& selection);

// The passes of the view's notation.
void run_layout_passes(CanvasState& state, Document& document, Diagram& view);

}  // namespace korvane
