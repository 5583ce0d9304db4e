#pragma once
// The diagram painter: draws one view of a document in its notation onto a painter. The
// canvas calls it every frame, the template preview for a scratch document and the view
// export once onto the export's list (with an unbounded clip, so nothing is culled). It
// keeps no state between calls and changes nothing in the document.
//
//   Painter painter(list, canvas_rect);
//   paint_diagram(painter, document, view, view_names(document),
//                 ViewTransform{zoom, origin}, PaintStyle{zoom, text, background},
//                 PaintHighlight{selection, selected_nodes, highlight});
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"
#include "paint/painter.hpp"
#include "paint/selection.hpp"

namespace korvane {

// Maps model units to screen units: a model point p lands at offset + p × scale.
struct ViewTransform {
  float scale = 1.0f;
  Vec2 offset;

  Vec2 to_screen(Point p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
  ScreenRect to_screen(const Rect& r) const { return {to_screen(r.min), to_screen(r.max)}; }
};

struct PaintStyle {
  float zoom = 1.0f;            // multiplies every font size, inset and marker size
  Rgba text_colour = kBlack;    // notes, Grouping outlines and labels, outer BPMN labels, connections
  Rgba background = kWhite;     // fill of hollow connection markers
};

struct PaintHighlight {
  std::optional<Selection> selection;
  std::vector<RecordId> selected;  // the multi-selection of nodes (element ids)
  // Absent: nothing is dimmed. Present: the listed elements are emphasised and everything
  // else is drawn at a quarter of its opacity (an empty list dims everything).
  std::optional<std::vector<RecordId>> highlight;
};

// Opacity factor of the painter that draws dimmed items.
inline constexpr float kDimmedOpacity = 0.25f;

// A view's id and name, for the labels of view references.
using ViewName = std::pair<RecordId, std::string>;

// The (id, name) pair of every view of the document, in document order.
std::vector<ViewName> view_names(const Document& document);

// Draws the view: nodes in paint order (outer nodes first), then the view references, the
// notes and last the connections. Nodes and connections whose screen extent, grown by 80 ×
// zoom, misses the painter's clip add no shapes. Every item's shapes carry its ItemTag.
void paint_diagram(Painter& painter, const Document& document, const Diagram& diagram,
                   std::span<const ViewName> view_names, const ViewTransform& transform, const PaintStyle& style,
                   const PaintHighlight& highlight);

}  // namespace korvane
