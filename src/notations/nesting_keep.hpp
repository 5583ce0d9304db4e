#pragma once
// What the notations' re-nesting operations keep when they take a node out of its container:
// the relationship behind the old nesting is deleted from the model only when nothing else
// needs it. The rule asks only the document (and the caller's list), never when or how the
// relationship was made, so it decides alike before and after the file is reopened.
#include <cstddef>
#include <span>

#include "model/document.hpp"

namespace korvane {

struct NestingKeep {
  // Relationships that connections of the other views show (relationships_in_other_views).
  std::span<const RecordId> other_views;
};

// Whether the relationship stays in the model when the node of view `view` that it nests is
// taken out: it is in keep.other_views, another view shows it as a connection or nests a node
// through it, or it carries what the user entered (a name, a RACI letter or a cardinality). A
// missing relationship counts as kept (nothing to delete).
bool keeps_nesting_relationship(const Document& document, std::size_t view, const RecordId& relationship,
                                const NestingKeep& keep);

// Deletes the relationship (through remove_relationship_and_normalize) unless
// keeps_nesting_relationship says it stays; gives whether it was deleted.
bool drop_nesting_relationship(Document& document, std::size_t view, const RecordId& relationship,
                               const NestingKeep& keep);

}  // namespace korvane
