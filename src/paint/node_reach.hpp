#pragma once
// How far the drawing of a node reaches beyond its rectangle. A node is painted while any of
// what its painter draws comes within the cull margin (80·z) of the clip, and the view's sight
// keeps these bounds of every node. Outlines, icons, markers and the highlight ring lie within
// the rectangle or within 21·z of it (the icon of a node smaller than the icon's inset), strokes
// a few units out at most, all inside the margin; what can reach further is a node's label,
// which no painter but the ERD table's clips to the shape (below a BPMN event, gateway or data
// shape; above and below a box whose name needs more lines than the box has room for; beside a
// pool's or lane's band; to the right of a group's one-line name). An ERD table draws nothing
// beyond its rectangle.
#include <cstdint>
#include <optional>

#include "model/diagram.hpp"
#include "model/records.hpp"
#include "paint/painter.hpp"

namespace korvane {

// Which painter draws a node (the diagram painter's dispatch, first match wins): an organigram
// box for a Business Actor or Role in an organigram view, an ERD table for an Artifact or Data
// Object in an ERD view, the BPMN or DMN shape of a node that has one in such a view, else the
// ArchiMate box.
enum class NodeLook : std::uint8_t { ArchiMate, Organigram, Erd, Bpmn, Dmn };
NodeLook node_look(Notation notation, const Node& node, ElementType kind);

struct NodeReach {
  // The screen box of what the node's painter draws that may lie beyond the cull margin of its
  // rectangle: its label; none when there is none.
  std::optional<ScreenRect> beyond;
  // Whether that box, in model units, is the same at every zoom (the label has the same lines
  // at every zoom): then it need not be measured again when the zoom changes.
  bool same_at_every_zoom = true;
};

// The reach of `node` (its `element`) drawn in `rect` at `zoom` in a view of `notation`, laid
// out with `layout` by the painters' own label functions, so that it is what they draw.
NodeReach node_reach(TextLayout& layout, Notation notation, const Node& node, const Element& element,
                     const ScreenRect& rect, float zoom);

}  // namespace korvane
