/*
 * Picks a painter for a palette entry by the type held in its variant, at compile time. Entries
 * for ArchiMate and BPMN connections become a short horizontal line handed to the connection
 * painters, and the automatic relationship gets such a line with a question mark box on it. The
 * other entries go to a symbol or shape painter with the rectangle as it is, except that elements
 * first get a filled frame. The functions keep no state and draw in call order, so later strokes
 * cover earlier ones.
 */
#include "panels/palette_icons.hpp"

#include <algorithm>
#include <type_traits>

#include "paint/bpmn_shapes.hpp"
#include "paint/connections.hpp"
#include "paint/element_colours.hpp"
#include "paint/element_icons.hpp"
#include "paint/erd_shapes.hpp"
#include "paint/symbols.hpp"

namespace korvane {

namespace {

// Shared by the ArchiMate and BPMN line samples, so both are handed the same scale.
constexpr float kLineSampleZoom = 0.6f;
constexpr Rgba kNearBlack{30, 30, 30, 255};
constexpr Rgba kElementOutline{128, 128, 128, 255};

// A horizontal line across the middle of the rectangle, 12 % in from either side.
std::array<Vec2, 2> line_sample(const ScreenRect& rect) {
  // A rectangle from x = 0 to 100 gives a line from 12 to 88, at half its height.
  const float inset = 0.12f * rect.width();
  const float y = rect.centre().y;
  return {Vec2{rect.min.x + inset, y}, Vec2{rect.max.x - inset, y}};
}

// The frame is painted first and the icon over it. The inset follows the width alone: a rectangle
// 20 wide gives 3.6, whatever its height.
void paint_element_entry(ElementType type, Painter& painter, const ScreenRect& rect, Rgba colour) {
  painter.rect(rect, element_fill_colour(type), Stroke{1.0f, kElementOutline}, StrokePlacement::Inside, 3);
  const ScreenRect inner = rect.shrunk(0.18f * rect.width());
  // A Grouping has no fill, so its icon takes the colour of the text around it.
  paint_element_icon(painter, type, inner, type == ElementType::Grouping ? colour : kNearBlack);
}

void paint_auto_relationship(Painter& painter, const ScreenRect& rect, Rgba colour, Rgba fill) {
  const std::array<Vec2, 2> line = line_sample(rect);
  painter.line(line[0], line[1], Stroke{1.0f, colour});
  // The box follows the shorter side within limits: 20 × 20 gives 11, 10 × 10 would give 5.5 and
  // is raised to 8, 40 × 40 would give 22 and is held at 16. Below 8 the box is larger than the
  // rectangle.
  const float side = std::clamp(0.55f * std::min(rect.width(), rect.height()), 8.0f, 16.0f);
  const Vec2 centre = rect.centre();
  const ScreenRect box{centre - Vec2{side / 2, side / 2}, centre + Vec2{side / 2, side / 2}};
  // Painted after the line, so that an opaque fill hides the line's middle and the question mark
  // stands free of it.
  painter.rect(box, fill, Stroke{1.0f, colour}, StrokePlacement::Inside, 2);
  painter.text_at(centre, TextAnchor::Centre, "?", side * 0.85f, colour);
}

// The relationship kind a BPMN flow is drawn as.
RelationshipType flow_look(BpmnConnectionKind kind) {
  // There is no default case, so a compiler can warn about a kind that is not handled. The return
  // after the switch serves only values outside the enumerators.
  switch (kind) {
    case BpmnConnectionKind::SequenceFlow:
      return RelationshipType::Triggering;
    case BpmnConnectionKind::MessageFlow:
      return RelationshipType::Flow;
    case BpmnConnectionKind::DataAssociation:
      return RelationshipType::access(AccessKind::Write);
    case BpmnConnectionKind::Association:
      return RelationshipType::association(false);
  }
  return RelationshipType::Triggering;
}

}  // namespace

// decay_t strips the const reference from the visited value, without which no is_same test would
// match. `fill` reaches only the painters of lines and relations; the others get no background
// colour.
void paint_palette_item_icon(const PaletteItem& item, Painter& painter, const ScreenRect& rect, Rgba colour, Rgba fill) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, ElementType>) {
          paint_element_entry(v, painter, rect, colour);
        } else if constexpr (std::is_same_v<T, RelationshipType>) {
          const std::array<Vec2, 2> line = line_sample(rect);
          paint_archimate_connection(painter, v.code, v.payload, line, kLineSampleZoom, false, colour, fill);
        } else if constexpr (std::is_same_v<T, PaletteItem::AutoRelationship>) {
          paint_auto_relationship(painter, rect, colour, fill);
        } else if constexpr (std::is_same_v<T, BpmnShape>) {
          paint_bpmn_shape(painter, v, rect, colour);
        } else if constexpr (std::is_same_v<T, BpmnConnectionKind>) {
          // Two steps: the flow is mapped to a relationship kind, then that kind's code and
          // payload go to the BPMN painter. A message flow, for instance, arrives there as Flow.
          const RelationshipType look = flow_look(v);
          const std::array<Vec2, 2> line = line_sample(rect);
          paint_bpmn_connection(painter, look.code, look.payload, line, kLineSampleZoom, false, colour, fill);
        } else if constexpr (std::is_same_v<T, ErdNodeKind>) {
          // The painter takes a yes or no, so every kind other than Table is drawn as the other
          // symbol.
          paint_erd_symbol(painter, v == ErdNodeKind::Table, rect);
        } else if constexpr (std::is_same_v<T, ErdRelationKind>) {
          // The painter gets the bare number of the enumerator, so renumbering the enum would
          // change which symbol is drawn.
          paint_erd_relation_symbol(painter, static_cast<std::uint8_t>(v), rect, colour, fill);
        } else if constexpr (std::is_same_v<T, OrgUnitKind>) {
          paint_org_node_symbol(painter, v == OrgUnitKind::Function, rect);
        } else if constexpr (std::is_same_v<T, PaletteItem::OrgLine>) {
          paint_org_icon(painter, rect, colour);
        } else if constexpr (std::is_same_v<T, DmnShape>) {
          paint_palette_element(painter, v, rect, colour);
        } else {
          // Checked only for types that reach this last branch: an alternative added to the
          // variant without a branch of its own stops the build here instead of being drawn as a
          // requirement.
          static_assert(std::is_same_v<T, RequirementKind>);
          paint_connector_tool_icon(painter, static_cast<std::uint8_t>(v), rect, colour);
        }
      },
      item.item);
}

}  // namespace korvane
