#pragma once
// Things dragged out of the panels and dropped onto the canvas: a palette entry of any
// notation creates an element there (as a click with its tool would), repository elements are
// added to the view, and a view becomes a view reference. While such a drag is over the
// canvas, the node under the pointer is outlined as the candidate container and a dashed box
// of the size the drop will take follows the pointer on the snap grid.
#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "canvas/drag_payloads.hpp"
#include "model/document.hpp"
#include "paint/painter.hpp"

namespace korvane {

struct RepositoryDrop {
  std::vector<RecordId> elements;
  friend bool operator==(const RepositoryDrop&, const RepositoryDrop&) = default;
};
struct ViewDrop {
  RecordId view;
  friend bool operator==(const ViewDrop&, const ViewDrop&) = default;
};
// What is dragged over the canvas, in the order the canvas asks for the payloads.
using CanvasDropItem = std::variant<PaletteDrop, RepositoryDrop, ViewDrop>;

// A payload over the canvas in this frame, and whether it was let go of there.
struct CanvasDrop {
  CanvasDropItem item;
  bool delivered = false;
};

// The size of the dashed preview box: the new node's size for a palette entry (a note's for
// an annotation), 140 × 60 for repository elements and views.
Point drop_preview_size(const CanvasDropItem& item);

// Carries out a drop at `point` (model units) in view `view`: a palette entry through its
// placing operation, repository elements through drop_repository_elements, a view as a
// 140 × 60 view reference whose snapped top-left lies at the point less (70, 30) ("Een view
// kan niet naar zichzelf verwijzen" for the view shown). Tool, bulk mode and selection stay,
// but for what the placing operations change.
void apply_drop(CanvasState& state, Document& document, std::size_t view, const CanvasDropItem& item, Point point,
                std::span<const RecordId> keep);

// Reads the payload being dragged over the item the toolkit drew last (the canvas area),
// when it is one the canvas takes; a payload that does not decode is not taken. Call right
// after drawing the canvas item. Toolkit side.
std::optional<CanvasDrop> accept_canvas_drop();

// The drop preview: the topmost node under the pointer outlined outside its edge, and the
// dashed box of the preview size centred on the pointer, snapped.
void paint_drop_preview(Painter& painter, const CanvasState& state, const Diagram& view,
                        const ViewTransform& transform, const CanvasDropItem& item, Point pointer);

}  // namespace korvane
