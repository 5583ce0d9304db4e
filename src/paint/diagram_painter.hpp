#pragma once
// The diagram painter: draws one view of a document in its notation onto a painter. The
// canvas calls it every frame, the template preview for a scratch document and the view
// export once onto the export's list (with an unbounded clip, so nothing is culled). It
// changes nothing in the document; the canvas hands it the view's sight (view_sight.hpp),
// kept between frames, so that a frame visits only what meets the clip.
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
  // The caller vouches that `highlight` is in id order, so that the painter looks it up by
  // halving without going over it first.
  bool highlight_sorted = false;
};

// Opacity factor of the painter that draws dimmed items.
inline constexpr float kDimmedOpacity = 0.25f;

class ViewSight;

// A view's id and name, for the labels of view references.
using ViewName = std::pair<RecordId, std::string>;

// The (id, name) pair of every view of the document, in document order.
std::vector<ViewName> view_names(const Document& document);

// Draws the view: nodes in paint order (outer nodes first), then the view references, the
// notes and last the connections. Nodes and connections whose screen extent, grown by 80 ×
// zoom, misses the painter's clip add no shapes; a node's extent is its rectangle and all its
// painter draws beyond it, its label included (node_reach.hpp). Every item's shapes carry its
// ItemTag.
void paint_diagram(Painter& painter, const Document& document, const Diagram& diagram,
                   std::span<const ViewName> view_names, const ViewTransform& transform, const PaintStyle& style,
                   const PaintHighlight& highlight);
// The same through the view's sight, brought up to date first: only the items whose bounds
// come near the clip are visited, and view references and notes whose bounds (their texts
// included), grown by 80 × zoom, miss the clip add no shapes either. What meets the clip is
// drawn exactly as above. With a clip that is unbounded, a transform whose scale is not the
// style's zoom, a sight that cannot stand in for the view (see ViewSight::usable) or none, the
// whole view is walked as above.
void paint_diagram(Painter& painter, const Document& document, const Diagram& diagram,
                   std::span<const ViewName> view_names, const ViewTransform& transform, const PaintStyle& style,
                   const PaintHighlight& highlight, ViewSight* sight);

}  // namespace korvane
