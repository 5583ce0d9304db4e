/*
 * Sorts the tool kinds into connector, placing and bulk-capable ones, and checks at compile time
 * that the ToolKind enumerators line up with the alternatives of Tool's variant, because
 * Tool::kind() casts the variant's index to the enum.
 */
#include "canvas/tool.hpp"

#include <type_traits>

namespace korvane {

static_assert(std::variant_size_v<decltype(Tool::item)> == kToolKindCount);
// The count alone misses a shifted order: a kind inserted earlier in just one list moves these
// positions apart and stops the build.
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ToolKind::DrawDmnRequirement),
                                                        decltype(Tool::item)>,
                             Tool::DrawDmnRequirement>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(ToolKind::PlaceErd),
                                                        decltype(Tool::item)>,
                             Tool::PlaceErd>);

bool is_connector_tool(ToolKind kind) {
  switch (kind) {
    case ToolKind::DrawRelationship:
    case ToolKind::AutoRelationship:
    case ToolKind::DrawBpmnFlow:
    case ToolKind::DrawErdRelation:
    case ToolKind::DrawOrgLink:
    case ToolKind::DrawDmnRequirement:
      return true;
    default:
      return false;
  }
}

bool is_placing_tool(ToolKind kind) {
  switch (kind) {
    case ToolKind::PlaceElement:
    case ToolKind::PlaceExisting:
    case ToolKind::PlaceBpmn:
    case ToolKind::PlaceErd:
    case ToolKind::PlaceOrgUnit:
    case ToolKind::PlaceDmn:
      return true;
    default:
      return false;
  }
}

// Built on is_placing_tool, so a new placing kind becomes bulk-capable without a change here.
bool is_bulk_capable_tool(ToolKind kind) { return is_placing_tool(kind) && kind != ToolKind::PlaceExisting; }

}  // namespace korvane
