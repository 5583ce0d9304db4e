#pragma once
// Copy and paste of canvas selections: a selection made into a self-contained
// ClipboardSelection (the nodes with everything nested in them, their elements, the
// relationships among them, notes and view references), the offset of the next paste into a
// view, and the paste itself, which re-creates the copy in the target view's notation,
// reusing the elements the view does not show yet and making " (kopie)" elements otherwise.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "canvas/clipboard_selection.hpp"
#include "canvas/selection.hpp"
#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/types.hpp"

namespace korvane {

// What a paste inserted, as a set to select, and how many copied nodes the target notation
// has no shape for.
struct PasteResult {
  // Element ids of the pasted nodes in paste order; indexes of the appended notes and view
  // references in the target view.
  SelectionSet pasted;
  std::uint32_t skipped = 0;

  friend bool operator==(const PasteResult&, const PasteResult&) = default;
};

// The distance between a copy and what it was copied from when a paste would cover it, and
// the step between repeated pastes into one view; duplicate pastes at this offset.
inline constexpr float kPasteStep = 40.0f;

// The selection of `view` copied: each selected node with every node nested in it (outermost
// first; a node whose container is not copied loses parent and nesting), the elements they
// show, the connections among them and the relationships of those connections and of the
// copied nestings, the selected notes and view references, and the text for the system
// clipboard. None when the set names nothing the view has.
std::optional<ClipboardSelection> copy_selection(const Document& document, const Diagram& view,
                                                 const SelectionSet& set);

// How far the next paste of `clipboard` into `view` is shifted, counted in the clipboard's
// paste counters: 40 × the number of earlier pastes into that view, and 40, 40 for a first
// paste onto the copied items themselves (a node of the same element, a note or a view
// reference with exactly the copied rectangle).
Point paste_offset(ClipboardSelection& clipboard, const Document& document, const Diagram& view);

// Inserts the copy into the view at `view_index`, shifted by the offset: a node per copied
// node that the view's notation has a shape for (the element reused when not `duplicate`, the
// element still exists and the view does not show it; otherwise a new element named
// "{} (kopie)"), the relationships between the pasted ends that the rules allow (reused when
// both ends were), their connections with the copied routes, the nestings among the pasted
// nodes, containers grown to hold them, the connections of reused elements to what the view
// shows (`routing` in ArchiMate, ERD and organigram views), the notes and the view references
// (not one that refers to the view itself). A pasted node that no pasted node holds takes the
// node under its centre as its container: in BPMN, ERD, DMN and organigram views by the
// notation's rules, as a dropped node does (a task an Assignment from its lane, a table its
// database); in ArchiMate and RACI views only through a nesting relationship the model
// already holds between the two, so that a paste never adds a relationship nobody copied.
// Never a node it was copied from. One that would lie hidden under a nested container it did
// not go into is moved beside it rather than left under it (canvas/nesting.hpp), snapped with
// `snap_to_grid`. The refusals of such a nesting are not reported.
PasteResult paste_selection(Document& document, std::size_t view_index, const ClipboardSelection& clipboard,
                            bool duplicate, Point offset, Routing routing, bool snap_to_grid);

// The pasted nodes that no pasted node holds, nested into the node that was there before the
// paste under their centre (the topmost, not one of `originals`, the nodes they were copied
// from: a copy never goes into its original). In BPMN, ERD, DMN and organigram views the
// notation's rules nest them as a drop does (a task into its lane, a table into its database).
// In ArchiMate and RACI views a nesting is a relationship the user draws: a pasted node nests
// only through one the model already holds from that node to it, and otherwise lies on top of
// it, unnested. A node that would lie hidden under a nested container it did not go into is
// moved beside it, snapped with `snap_to_grid`; the containers of the others grow to hold them.
// The containers are looked up by area, so that the step costs what is pasted and the nodes
// around it, not the view once per pasted node.
void nest_pasted_roots(Document& document, std::size_t view_index, std::span<const RecordId> pasted,
                       const IdSet& originals, Routing routing, bool snap_to_grid);

// The copies of the connections whose relationship exists and has both ends among `elements`,
// in the order of `connections`.
std::vector<Connection> selection_connections(std::span<const Connection> connections, const Model& model,
                                              const IdSet& elements);

}  // namespace korvane
