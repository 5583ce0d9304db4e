#pragma once
// Merging one element into another: what the canvas does when the user gives an element the
// name of another existing element.
#include "model/document.hpp"

namespace korvane {

// Folds element B into element A and deletes B; A keeps its id, kind, name, junction flag,
// columns and decision table. Nothing happens when A equals B or A does not exist.
// 1. A's empty (after trimming) documentation and owner, and its unset criticality and cost,
//    are taken from B, when B exists.
// 2. B's relationships, in model order, get A in place of B at each end. One that now joins A
//    to itself is removed; one that now equals an existing relationship (same kind, with the
//    same access kind or directed flag, same ends) is removed in favour of the first such in
//    model order, and views are pointed at that one.
// 3. In every view B's node becomes A's node (or, where A is shown already, goes, its children
//    un-nested); a view shows each relationship at most once, the first connection kept.
// 4. B is removed; an ERD column that referenced B references A.
// 5. The repair pass runs.
void merge_elements(Document& document, const RecordId& a, const RecordId& b);

}  // namespace korvane
