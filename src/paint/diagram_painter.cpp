/*
 * Draws one view by gathering everything a frame needs in a Call and running four stages over it:
 * nodes, view references, notes, connections. When the Call has an area, a stage asks the sight
 * for the positions near it and visits only those; otherwise it walks the diagram's own lists. The
 * stages share call.found as scratch space, so each one must finish its loop before the next fills
 * it. Each item is drawn through a painter carrying its tag, at full or dimmed opacity depending
 * on the highlight.
 */
#include "paint/diagram_painter.hpp"

#include "paint/bpmn_shapes.hpp"
#include "paint/diagram_painter_internal.hpp"
#include "paint/dmn_shapes.hpp"
#include "paint/element_colours.hpp"
#include "paint/erd_shapes.hpp"
#include "paint/node_painter.hpp"
#include "paint/node_reach.hpp"
#include "paint/org_shapes.hpp"

namespace korvane {

namespace {

using diagram_paint::Call;
using diagram_paint::IdLookup;

// Hands the node to the painter of its look. The Bpmn and Dmn cases dereference node.bpmn and
// node.dmn unchecked, so node_look must answer them only for nodes that have that shape set. There
// is no default case: a new look needs its own case here, or its nodes draw nothing.
void paint_node_shape(Painter& p, const Call& call, const Node& node, const Element& element, const ScreenRect& r,
                      bool selected) {
  const float zoom = call.style.zoom;
  const Rgba text = call.style.text_colour;
  const ElementType kind = element.kind;
  switch (node_look(call.diagram.notation, node, kind)) {
    case NodeLook::Organigram:
      paint_org_node(p, kind, element.name, r, zoom, selected);
      return;
    case NodeLook::Erd:
      paint_erd_table(p, kind, element.name, element.columns, r, zoom, selected);
      return;
    case NodeLook::Bpmn:
      paint_bpmn_node(p, *node.bpmn, element.name, r, zoom, text, selected);
      return;
    case NodeLook::Dmn:
      paint_element_box(p, *node.dmn, element.name, r, zoom, selected, element.decision_table.has_value(), text);
      return;
    case NodeLook::ArchiMate:
      paint_archimate_node(p, kind, element.name, r, zoom, text, selected);
      return;
  }
}

// Whether anything the node's painter draws comes within the cull margin of the clip: its
// rectangle, or else its label (which may run far out of it).
bool node_in_sight(const Call& call, const Node& node, const Element& element, const ScreenRect& r) {
  const float margin = call.cull_margin();
  // The rectangle is tested first, so the reach, which needs the text layout, is worked out only
  // for nodes whose rectangle misses the clip. At zoom 0.5 the margin is 40 screen units.
  if (call.painter.meets_clip(r.grown(margin))) return true;
  const NodeReach reach =
      node_reach(call.painter.text_layout(), call.diagram.notation, node, element, r, call.style.zoom);
  return reach.beyond && call.painter.meets_clip(reach.beyond->grown(margin));
}

// Draws nothing for a missing node or element. The sight's positions are only candidates, so the
// clip test applies to them as well.
void paint_node(Call& call, const RecordId& id, const Node* node) {
  if (node == nullptr) return;
  const Element* element = call.document.model.element(node->element);
  if (element == nullptr) return;
  const ScreenRect r = call.transform.to_screen(node->rect);
  if (!node_in_sight(call, *node, *element, r)) return;

  const bool selected =
      (call.highlight.selection && call.highlight.selection->is_node(id)) || call.selected.contains(id);
  const bool emphasised = call.highlighted && call.highlighted->contains(id);
  const ItemTag tag = ItemTag::node(id);
  // Full opacity without a highlight list or for a listed node; with a list present, even an empty
  // one, the others are dimmed.
  Painter p = (!call.highlighted || emphasised ? call.painter : call.dimmed).tagged(tag);
  paint_node_shape(p, call, *node, *element, r, selected);

  // The selection outline takes precedence over the orange ring. The ring reuses the node's tag,
  // so its shapes extend the node's run in the display list.
  if (emphasised && !selected) {
    Painter ring = call.painter.tagged(tag);
    ring.stroke_rect(r, Stroke{kSelectionWidth, kHighlightOrange}, StrokePlacement::Outside);
  }
}

void paint_nodes(Call& call) {
  if (call.area) {
    call.sight->nodes_meeting(*call.area, call.found);
    // Nodes are drawn in the order the sight gives them, and that order decides which of two
    // overlapping nodes ends up on top.
    for (const std::uint32_t at : call.found) {
      const Node& node = call.diagram.nodes[at];
      paint_node(call, node.element, &node);
    }
    return;
  }
  for (const RecordId& id : call.diagram.paint_order()) paint_node(call, id, call.diagram.node(id));
}

// Whether the bounds the sight keeps of a view reference or note, grown as nodes are, meet the
// clip; always while the whole view is walked.
bool box_in_sight(const Call& call, const std::optional<Rect>& bounds) {
  if (!call.area) return true;
  return bounds && call.painter.meets_clip(call.transform.to_screen(*bounds).grown(call.cull_margin()));
}

// The result views the string inside `names`, so the list must outlive its use. A reference to a
// view that is not listed is labelled "?".
std::string_view view_label(std::span<const ViewName> names, const RecordId& view) {
  for (const ViewName& entry : names) {
    if (entry.first == view) return entry.second;
  }
  return "?";
}

void paint_view_ref_at(Call& call, std::span<const ViewName> names, std::size_t i) {
  const auto& refs = call.diagram.view_refs;
  // The highlight lists elements only, so a view reference is dimmed whenever a list is present.
  const Painter& base = call.highlighted ? call.dimmed : call.painter;
  Painter p = base.tagged(ItemTag::view_ref(i));
  paint_view_ref(p, view_label(names, refs[i].view), call.transform.to_screen(refs[i].rect), call.style.zoom);
}

void paint_view_refs(Call& call, std::span<const ViewName> names) {
  if (call.area) {
    call.sight->view_refs_meeting(*call.area, call.found);
    for (const std::uint32_t i : call.found) {
      if (box_in_sight(call, call.sight->view_ref_bounds(i))) paint_view_ref_at(call, names, i);
    }
    return;
  }
  for (std::size_t i = 0; i < call.diagram.view_refs.size(); ++i) paint_view_ref_at(call, names, i);
}

void paint_note_at(Call& call, std::size_t i) {
  const auto& notes = call.diagram.notes;
  const Painter& base = call.highlighted ? call.dimmed : call.painter;
  Painter p = base.tagged(ItemTag::note(i));
  const bool selected = call.highlight.selection && call.highlight.selection->is_note(i);
  paint_note(p, notes[i].text, call.transform.to_screen(notes[i].rect), call.style.zoom, call.style.text_colour,
             selected);
}

void paint_notes(Call& call) {
  if (call.area) {
    call.sight->notes_meeting(*call.area, call.found);
    for (const std::uint32_t i : call.found) {
      if (box_in_sight(call, call.sight->note_bounds(i))) paint_note_at(call, i);
    }
    return;
  }
  for (std::size_t i = 0; i < call.diagram.notes.size(); ++i) paint_note_at(call, i);
}

}  // namespace

std::vector<ViewName> view_names(const Document& document) {
  std::vector<ViewName> names;
  names.reserve(document.diagrams.size());
  for (const Diagram& d : document.diagrams) names.emplace_back(d.id, d.name);
  return names;
}

void paint_diagram(Painter& painter, const Document& document, const Diagram& diagram,
                   std::span<const ViewName> names, const ViewTransform& transform, const PaintStyle& style,
                   const PaintHighlight& highlight) {
  paint_diagram(painter, document, diagram, names, transform, style, highlight, nullptr);
}

void paint_diagram(Painter& painter, const Document& document, const Diagram& diagram,
                   std::span<const ViewName> names, const ViewTransform& transform, const PaintStyle& style,
                   const PaintHighlight& highlight, ViewSight* sight) {
  // The values follow the order of Call's fields. The Call holds references and the lookup only a
  // span over highlight.selected, so the arguments must stay alive and unchanged until the last
  // stage returns.
  Call call{painter,
            painter.with_opacity(kDimmedOpacity),
            document,
            diagram,
            transform,
            style,
            highlight,
            IdLookup(highlight.selected),
            std::nullopt,
            nullptr,
            std::nullopt,
            {}};
  if (highlight.highlight) call.highlighted.emplace(*highlight.highlight, highlight.highlight_sorted);
  // The sight measures labels at the scale of the transform.
  if (sight != nullptr && !painter.clip().is_unbounded() && transform.scale == style.zoom) {
    sight->follow(document, diagram, names, painter.text_layout(), style.zoom);
    if (sight->usable()) {
      call.area = model_area(painter.clip(), transform, call.cull_margin());
      // The sight is set only together with the area, so the stages test call.area alone and then
      // use call.sight without a check.
      if (call.area) call.sight = sight;
    }
  }

  // Later stages paint over earlier ones, so connections end up on top.
  paint_nodes(call);
  paint_view_refs(call, names);
  paint_notes(call);
  diagram_paint::paint_connections(call);
}

}  // namespace korvane
