#pragma once
// The repair pass that makes a document consistent again, and the removals that run it.
//
// After normalize_document:
// 1. every view has a non-nil id, and no two views share one;
// 2. every view's folder and every folder's parent names an existing folder, and no folder
//    is its own ancestor;
// 3. every view reference names an existing view;
// 4. in every view every node shows an existing element, every parent names an element shown
//    in the same view, every nesting names an existing relationship, and every connection
//    shows an existing relationship whose source and target are both shown; no element has two
//    nodes and no relationship two connections in one view, no node is its own ancestor, and
//    an ERD view nests only tables, each in a node that is no table (so one level deep) and
//    through a Realization from the table to that node's element.
// The model itself is not touched: no element or relationship is removed or renamed, and
// relationship ends and column references are not looked at.
#include <cstdint>
#include <span>

#include "model/document.hpp"

namespace korvane {

// The repair pass, in this order: view ids (the first holder of an id keeps it, a nil or
// repeated id is replaced by a new one), view folders, folder parents (cycles broken at their
// first member in the list), view references, then the contents of every view. Running it
// twice changes nothing the second time. Linear in the size of the document.
void normalize_document(Document& document);

// The repair pass over a document that was sound before a change which touched only some of it:
// the view ids, view folders, folder parents and view references as above when `outside_contents`
// (views came, went or got other ids, folders or references, or folders changed), and the
// contents of the views at `views` only. The same result as the whole pass when no other view
// shows an element, relationship or nesting that the change took away.
void normalize_document(Document& document, bool outside_contents, std::span<const std::uint32_t> views);

// Whether the repair pass leaves the contents of the view at position `view` as they are. It
// only reads the document, through const lists: the model through its id caches (an id they do
// not answer counts as a fault, for the pass to settle), so that several threads may ask about
// different views at once while nothing else uses the document; the view's own id caches it
// fills. Ask after a lookup of the last element and the last relationship has brought the
// model's caches up to date (as the repair pass does first), or sound views count as faulty.
bool view_contents_sound(const Document& document, std::size_t view);

// Removes the element: its nodes (children un-nested), the element, column references to it
// (cleared), its relationships, then runs the repair pass, which removes their connections
// and un-nests what they nested. An id that names no element still runs all steps.
void remove_element(Document& document, const RecordId& element);

// Removes every relationship with that id, then runs the repair pass on the views that showed
// it (by a connection or a nesting): its connections go, and nodes nested through it stay in
// place without parent and nesting. For a sound document (as every operation leaves it) that
// is the whole pass's result: the removal touches no other view and nothing outside the views.
// Faults of a damaged document in the other views are left to the whole pass.
void remove_relationship_and_normalize(Document& document, const RecordId& relationship);

}  // namespace korvane
