#pragma once
// What the canvas has selected, read and changed outside the pointer handling: the
// selection gathered into a SelectionSet (for copy, cut and reveal), selecting every node,
// selecting a set and panning it into view, removing the selection from the view, and the
// hit tests that find the connection under the pointer and the nodes under a rectangle.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"
#include "paint/view_sight.hpp"

namespace korvane {

// The selection gathered on demand. A selected connection has no place in it.
struct SelectionSet {
  // The element ids of `selected_nodes` in their order, then the element of a single Node
  // selection when the list does not hold it already.
  std::vector<RecordId> nodes;
  // The index of a single Note selection, else empty.
  std::vector<std::size_t> notes;
  // The index of a single ViewRef selection, else empty.
  std::vector<std::size_t> view_refs;

  bool empty() const { return nodes.empty() && notes.empty() && view_refs.empty(); }
  friend bool operator==(const SelectionSet&, const SelectionSet&) = default;
};

SelectionSet selection_set(const CanvasState& state);

// The single selection is this node, or its element is in `selected_nodes`.
bool is_node_selected(const CanvasState& state, const RecordId& element);

// The members of `selected_nodes` that the view shows and that are not nested, at any
// depth, inside another member, in list order: what a drag of the multi-selection moves
// (their nested nodes follow them).
std::vector<RecordId> top_selected_nodes(const Diagram& view, std::span<const RecordId> selected);

// The rectangles overlap on both axes; edges that meet count as overlap.
bool rects_overlap(const Rect& a, const Rect& b);

// The element ids of the view's nodes whose rectangles touch `area` (edges included), in
// node-list order.
std::vector<RecordId> nodes_touching_rect(const Diagram& view, const Rect& area);

// The smallest rectangle holding the set's nodes that the view shows, its notes and its
// view references at valid indexes; none when there is none of them. A coordinate that is
// not a number does not widen it.
std::optional<Rect> selection_bounds(const SelectionSet& set, const Diagram& view);

// Every node of the view selected, in paint order (containers first): one node as the
// single selection, several as the multi-selection. An open name editor is closed without
// its text.
void select_all(CanvasState& state, const Diagram& view);

// How `select_and_reveal` pans: only when the set is not wholly in sight already (after a
// paste), or always, so that the set comes to the middle (the jumps of the analyses and the
// search).
enum class Reveal : std::uint8_t { WhenHidden, Centre };

// Selects the set (one node, or one note, or one view reference alone as the single
// selection; anything else as the multi-selection of its nodes) with the Select tool and the
// name editor closed without its text, and pans the view, at the same zoom, so that the
// set's centre comes to the canvas's centre (to the centre of the part that `covering`, a
// window over the canvas in screen points, leaves free); with `Reveal::WhenHidden` not while
// the set lies wholly within view already. Items the view does not show are selected but
// move nothing.
void select_and_reveal(CanvasState& state, const SelectionSet& set, const Diagram& view,
                       Reveal reveal = Reveal::WhenHidden, const ScreenRect& covering = ScreenRect::empty());

// The part of the canvas area that a window over it leaves in sight: the largest of the
// strips of the area left of, right of, above and below `covering` (the first of equal ones
// in that order); the whole area when the window lies beside it or covers all of it.
ScreenRect canvas_part_beside(const ScreenRect& canvas, const ScreenRect& covering);

// Pans, at the same zoom, so that the rectangle's centre comes to the centre of the canvas
// area of the last frame: pan = area size / 2 − zoom × centre; with a window `covering` part
// of the canvas, to the centre of canvas_part_beside. Nothing while the area has no width or
// no height, or when that pan would not be finite.
void centre_canvas_on(CanvasState& state, const Rect& area, const ScreenRect& covering = ScreenRect::empty());

// Removes the multi-selection and the single selection from view `view` of the document,
// each node together with the nodes nested in it, then the connections that lost an end.
// Elements and relationships stay in the repository, except that a selected organigram link
// detaches the unit below it and arranges the organigram (the link is deleted unless `keep`,
// the relationships other views show, its own data, or its having existed before the
// session's nesting keeps it; a refusal becomes the status). Both selections end empty; the
// status is otherwise left alone.
void remove_selection_from_view(CanvasState& state, Document& document, std::size_t view,
                                std::span<const RecordId> keep);

// The relationship of the topmost connection whose route passes closer than `tolerance`
// (model units, strictly) to the point; connections that stand for a nesting and routes
// that cannot be made are never hit. The last connection drawn lies on top. With `on_node`
// (the node clicked), a connection with an end at that node counts only while the point lies
// outside the outline the node is drawn with: a node's own lines never cover it. With `sight`
// (the view's sight, up to date and usable) only the connections near the point are routed;
// without, every connection of the view.
std::optional<RecordId> connection_at(const Document& document, const Diagram& view, Point point, float tolerance,
                                      const std::optional<RecordId>& on_node = std::nullopt,
                                      ViewSight* sight = nullptr);

}  // namespace korvane
