#pragma once
// Placing elements into the current view at a point of the canvas (model units), one
// operation per notation: a new element of the kind the tool's shape stands for, with its
// Dutch default name and its shape's size, nested into the node under the point (where the
// rules keep it out of a nested node, put beside that node rather than under it,
// canvas/nesting.hpp), selected, and with the name editor open on it. Two more place elements that exist already: one
// (the PlaceExisting tool), and several dropped from the repository at once.
//
// `keep` lists the relationships other views show as connections: a nesting relationship
// that a re-nesting gives up leaves the model only when it is not listed (and when nothing
// else keeps it, notations/nesting_keep.hpp).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/notation_kinds.hpp"
#include "text/result.hpp"

namespace korvane {

// What a placing tool adds: an element of `kind` (none: a note, for the annotations) with
// its default name, and the node's size.
struct NewItem {
  std::optional<ElementType> kind;
  std::string_view name;
  Point size;

  friend bool operator==(const NewItem&, const NewItem&) = default;
};
NewItem archimate_new_item(ElementType kind);
NewItem bpmn_new_item(BpmnShape shape);
NewItem dmn_new_item(DmnShape shape);
NewItem erd_new_item(ErdNodeKind which);
NewItem org_new_item(OrgUnitKind which);

// The text of a note placed by an annotation tool.
inline constexpr std::string_view kAnnotationText = "Toelichting";

// What an existing element becomes in a view of the notation: its shape and size, or the
// refusal for a kind that has no place there ("Een {} heeft geen BPMN-vorm", "Een {} heeft
// geen DMN-vorm", "Een {} is geen database of tabel; alleen Data Objects en Artifacts horen in
// een ERD", "Een {} hoort niet in een organigram (alleen Business Actors en Roles)"; "?" for a
// missing element). ArchiMate and RACI views take every element as a plain 140 × 60 node.
struct ExistingShape {
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
  Point size;

  friend bool operator==(const ExistingShape&, const ExistingShape&) = default;
};
Result<ExistingShape> existing_element_shape(Notation notation, const Element* element);

// The new node's top-left corner for a click at `point`: the point less half the size,
// snapped.
Point placed_top_left(Point point, Point size, bool snap_to_grid);

// The rectangle of a new top-level pool: lined up with the view's top-level pools when there
// are any (the first one's left edge, the widest one's width), and moved onto the file's grid
// at least 40 below the lowest of them when it would touch or overlap one. Its top-left lies
// on the file's grid, as the pool pass keeps every top-level pool.
Rect aligned_pool_rect(const Diagram& view, Rect rect);

void place_archimate_element(CanvasState& state, Document& document, std::size_t view, ElementType kind,
                             Point point);
void place_bpmn_shape(CanvasState& state, Document& document, std::size_t view, BpmnShape shape, Point point,
                      std::span<const RecordId> keep);
void place_dmn_shape(CanvasState& state, Document& document, std::size_t view, DmnShape shape, Point point,
                     std::span<const RecordId> keep);
void place_erd_table(CanvasState& state, Document& document, std::size_t view, ErdNodeKind which, Point point,
                     std::span<const RecordId> keep);
void place_org_unit(CanvasState& state, Document& document, std::size_t view, OrgUnitKind which, Point point,
                    std::span<const RecordId> keep);

// One existing element into the view at the point, with the links its notation shows.
void place_existing_element(CanvasState& state, Document& document, std::size_t view, const RecordId& element,
                            Point point, std::span<const RecordId> keep);

// Several repository elements dropped at the point: one is placed as place_existing_element
// places it; more take slots four to a row (180 apart, rows 100 apart), skipping those the
// view shows already. The status reports what was not placed apart from what was placed but
// could not be nested, else how many the view showed already; one placed element is
// selected, several become the multi-selection.
void drop_repository_elements(CanvasState& state, Document& document, std::size_t view,
                              std::span<const RecordId> elements, Point point, std::span<const RecordId> keep);

}  // namespace korvane
