#pragma once
// The allowed-relationships table: which relationship kinds may join a source element type
// to a target element type. The one rule source for adding, changing, nesting, importing,
// loading and validating relationships.
#include <string_view>
#include <vector>

#include "model/types.hpp"

namespace korvane {

// The cell text: the letters of the allowed kinds in alphabetical order ("ao", "cfgostv").
std::string_view allowed_relationships(ElementType source, ElementType target);
// Whether the kind's letter is in the cell; the payload plays no part.
bool is_allowed(RelationshipType kind, ElementType source, ElementType target);
// The allowed kinds in kind order, with default payloads (Access: AccessKind::Access,
// Association: undirected).
std::vector<RelationshipType> allowed_kinds(ElementType source, ElementType target);
// The kinds a nesting of `child` in `parent` may stand for (relationships parent -> child),
// from Composition, Aggregation, Assignment, Realization, Access, Specialization; Aggregation
// first when the parent is a Grouping, Location, Product or Plateau.
std::vector<RelationshipType> nesting_kinds(ElementType parent, ElementType child);
// Composition, Aggregation, Assignment, Realization, Access and Specialization.
bool is_nesting_kind(RelationshipType kind);
inline constexpr unsigned kNestingKindMask = 559;  // bits 0, 1, 2, 3, 5 and 9

}  // namespace korvane
