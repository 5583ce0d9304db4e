/*
 * Picks the painter that a node's notation and data call for, then measures the label that painter
 * would draw, without recording a shape. The result holds only while node_look agrees with the
 * dispatch of the code that paints, and while each painter draws its name from the label function
 * used here.
 */
#include "paint/node_reach.hpp"

#include "paint/bpmn_shapes.hpp"
#include "paint/dmn_shapes.hpp"
#include "paint/node_painter.hpp"
#include "paint/org_shapes.hpp"

namespace korvane {

// A case whose condition fails breaks out to the ArchiMate fallback, so a node without BPMN data
// in a BPMN view still gets a look.
NodeLook node_look(Notation notation, const Node& node, ElementType kind) {
  switch (notation) {
    case Notation::Organigram:
      if (kind == ElementType::BusinessActor || kind == ElementType::Role) return NodeLook::Organigram;
      break;
    case Notation::Erd:
      if (kind == ElementType::Artifact || kind == ElementType::DataObject) return NodeLook::Erd;
      break;
    case Notation::Bpmn:
      if (node.bpmn) return NodeLook::Bpmn;
      break;
    case Notation::Dmn:
      if (node.dmn) return NodeLook::Dmn;
      break;
    default:
      break;
  }
  return NodeLook::ArchiMate;
}

NodeReach node_reach(TextLayout& layout, Notation notation, const Node& node, const Element& element,
                     const ScreenRect& rect, float zoom) {
  LabelRule label;
  switch (node_look(notation, node, element.kind)) {
    case NodeLook::Organigram:
      label = org_label(element.kind, element.name, rect, zoom);
      break;
    case NodeLook::Erd:
      // The texts, and the lines under key names, are clipped to the table.
      return {};
    case NodeLook::Bpmn:
      // The dereference relies on node_look having tested node.bpmn; the DMN case relies on it
      // likewise.
      label = bpmn_label(*node.bpmn, element.name, rect, zoom);
      break;
    case NodeLook::Dmn:
      label = dmn_label(*node.dmn, element.name, rect, zoom);
      break;
    case NodeLook::ArchiMate:
      label = archimate_label(element.name, rect, zoom);
      break;
  }
  const LabelExtent extent = measure_label(layout, label);
  return {extent.box, extent.same_at_every_zoom};
}

}  // namespace korvane
