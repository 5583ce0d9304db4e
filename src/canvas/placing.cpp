/*
 * Puts new and existing elements into a diagram view as nodes. A new element has the pending
 * rename committed, its snapped rectangle computed and the node under the point looked up before
 * its own node is added; it is then nested or hung there, selected and opened for naming. An
 * existing element takes its shape from its kind and the view's notation, and no name editor
 * opens. A drop of several runs that path once per slot, collects the message each leaves in
 * state.status, and moves covered nodes together at the end. The placing functions return without
 * change when the view index is out of range.
 */
#include "canvas/placing.hpp"

#include <string>
#include <utility>
#include <vector>

#include "canvas/connecting.hpp"
#include "canvas/nesting.hpp"
#include "canvas/rename_merge.hpp"
#include "canvas/selection.hpp"
#include "canvas/view_math.hpp"
#include "model/model_ops.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"

namespace korvane {

namespace {

// The organigram arranges a unit hung under a department; until then the new node waits this
// far to the right, out of the way of the tree.
constexpr float kOrgParkingOffset = 10000.0f;

// Slots of a drop of several elements: four to a row.
constexpr std::size_t kDropColumns = 4;
constexpr float kDropColumnPitch = 180.0f;
constexpr float kDropRowPitch = 100.0f;

// Room between a new pool and the lowest pool above it.
constexpr float kPoolGap = 40.0f;

// The name is kept as a view, so the text behind it has to outlive the item; a temporary string
// must not be passed.
NewItem item(std::optional<ElementType> kind, std::string_view name, float w, float h) {
  return {kind, name, {w, h}};
}

// Picks the shapes for which place_nested sets or_junction on the new element.
bool is_gateway(BpmnShape shape) {
  return shape == BpmnShape::ExclusiveGateway || shape == BpmnShape::ParallelGateway ||
         shape == BpmnShape::InclusiveGateway;
}

std::string kind_word(const Element* element) {
  return element != nullptr ? std::string(element_type_display_name(element->kind)) : std::string("?");
}

// The three pieces are joined as they are, so `before` has to end with a space and `after` has to
// begin with one.
Error refusal(const char* before, const Element* element, const char* after) {
  std::string text = before;
  text += kind_word(element);
  text += after;
  return Error{std::move(text)};
}

// Empties the multi-selection too, so that the single node replaces a selected group instead of
// standing beside it.
void select_node(CanvasState& state, const RecordId& element) {
  state.selection = Selection::node(element);
  state.selected_nodes.clear();
}

void open_new_name_editor(CanvasState& state, const RecordId& element, std::string_view name) {
  // The name before editing is the default name in every notation: confirming it unchanged
  // keeps the new element as it is, never merging it into a namesake, so that every element
  // placed in bulk mode stays.
  state.rename = InlineRename{std::nullopt, std::string(name), std::string(name), element, true, 0};
}

// The callers here set at most one of the two: a BPMN placement fills bpmn, a DMN placement fills
// dmn, and the other notations leave both empty.
struct NewNode {
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
};

// Steps common to every new element: the pending name committed, the corner snapped, the
// container found under the point before the node exists, the element made with its default
// name and its node appended. Gives the element and the node's rectangle.
struct Made {
  RecordId element;
  Rect rect;
  // Empty when no node lay under the point.
  std::optional<RecordId> container;
};
// Expects the pending rename committed, the rectangle computed and what.kind set, because the kind
// is dereferenced; an item that stands for a note has to be handled before the call.
Made make_placed_element(Document& document, std::size_t view_index, const NewItem& what,
                         Point point, NewNode shape, Rect rect) {
  Diagram& view = document.diagrams[view_index];
  // Looked up before the push below: the new node usually covers the point itself, so a later
  // lookup could find it and offer it as its own container.
  const std::optional<RecordId> container = view.node_at(point, {});
  const RecordId element = add_element(document.model, *what.kind, what.name);
  Node node;
  node.element = element;
  node.rect = rect;
  node.bpmn = shape.bpmn;
  node.dmn = shape.dmn;
  view.nodes.push_back(std::move(node));
  return {element, rect, container};
}

// A size of 140 by 60 at (10, 20) gives the corners (10, 20) and (150, 80).
Rect rect_at(Point top_left, Point size) {
  return {top_left, {finite_add(top_left.x, size.x), finite_add(top_left.y, size.y)}};
}

// A note goes into the view alone, with no element in the model. It is selected by index, which is
// that of the last note right after the push.
void place_note(CanvasState& state, Diagram& view, Rect rect) {
  view.notes.push_back(Note{rect, std::string(kAnnotationText)});
  state.selection = Selection::note(view.notes.size() - 1);
  state.selected_nodes.clear();
  state.status = "Pas de tekst van de notitie aan in Eigenschappen";
}

// A placed element of a notation that nests through nest_node.
void place_nested(CanvasState& state, Document& document, std::size_t view_index, const NewItem& what, Point point,
                  NewNode shape, std::span<const RecordId> keep) {
  // Has to come before open_new_name_editor, which overwrites state.rename: text still pending
  // there would be lost.
  commit_inline_rename(state, document.model);
  Rect rect = rect_at(placed_top_left(point, what.size, state.snap_to_grid), what.size);
  // An item without a kind ends here as a note, ahead of the steps that need an element and of the
  // dereference of what.kind.
  if (!what.kind) {
    place_note(state, document.diagrams[view_index], rect);
    return;
  }
  // This may carry the pool away from the click, yet its container is still looked up at the
  // clicked point.
  if (shape.bpmn == BpmnShape::Pool) rect = aligned_pool_rect(document.diagrams[view_index], rect);
  const Made made = make_placed_element(document, view_index, what, point, shape, rect);
  // Used up before nest_node runs, since that call can change the model; do not keep the pointer
  // past it.
  Element* element = document.model.element_mut(made.element);
  const Notation notation = document.diagrams[view_index].notation;
  // An exclusive or inclusive gateway gets true and a parallel one false; for other shapes the
  // flag keeps its default.
  if (shape.bpmn && is_gateway(*shape.bpmn)) element->or_junction = *shape.bpmn != BpmnShape::ParallelGateway;
  if (notation == Notation::Erd && element->kind == ElementType::Artifact) element->columns.push_back(default_key_column());

  // Assigned whatever the outcome, so that a message from an earlier action does not linger after
  // a nesting that went well.
  state.status = nest_node(state.default_routing, document, view_index, made.element, made.container,
                           NestingKeep{keep});
  Diagram& view = document.diagrams[view_index];
  move_out_from_under(document.model, view, made.element, made.container, state.snap_to_grid);
  // Fitting follows the move above: containers sized before it would be fitted around a place the
  // node may have left.
  if (notation == Notation::Erd) {
    fit_erd_nodes(document.model, view);
  } else {
    view.grow_parents_to_fit(made.element);
  }
  select_node(state, made.element);
  open_new_name_editor(state, made.element, what.name);
}

// What a placed organigram unit gets: hung under the unit under the point, if any, and the
// view arranged; the node keeps its own rectangle when it could not be hung, or when the
// arrangement did not reach it.
void hang_placed_unit(CanvasState& state, Document& document, std::size_t view_index, const Made& made,
                      std::span<const RecordId> keep) {
  // With no unit under the point there is nothing to hang from, and the node stays where it was
  // put.
  if (!made.container) return;
  // A node at x 100 to 260 waits at 10100 to 10260 with y unchanged. The copy is kept to compare
  // with afterwards, which tells whether the arrangement moved the node.
  Rect parked = made.rect;
  parked.min.x = finite_add(parked.min.x, kOrgParkingOffset);
  parked.max.x = finite_add(parked.max.x, kOrgParkingOffset);
  if (Node* n = document.diagrams[view_index].node_mut(made.element)) n->rect = parked;
  state.status = nest_node(state.default_routing, document, view_index, made.element, made.container,
                           NestingKeep{keep});
  // Looked up anew, because nest_node was given the whole document and may have changed the node
  // list. A status here means the nesting was refused.
  if (Node* n = document.diagrams[view_index].node_mut(made.element)) {
    if (state.status || n->rect == parked) n->rect = made.rect;
  }
}

// Looks at the relationship alone; that both ends are shown is checked by show_org_links before it
// calls this.
bool is_org_link_between(const Model& model, const Relationship& r) {
  return is_org_link(model, r);
}

// The organigram links between the element and the units the view shows, drawn where their
// lower end hangs nowhere yet in the view; the view arranged when one was drawn.
void show_org_links(const Model& model, Diagram& view, const RecordId& element) {
  bool drawn = false;
  for (const Relationship& r : model.relationships) {
    if (r.source != element && r.target != element) continue;
    const RecordId& other = r.source == element ? r.target : r.source;
    if (!view.has_node(other) || !is_org_link_between(model, r)) continue;
    // The target is the lower end. Connections are added while the loop runs, so this check sees
    // the links drawn in earlier rounds, and the order of model.relationships can decide which of
    // several links to one unit is drawn.
    if (view.connection(r.id) != nullptr || org_parent_in_view(model, view, r.target)) continue;
    view.ensure_connection(r.id, Routing::Straight);
    drawn = true;
  }
  // One arrangement after the loop serves all the links drawn; when none was, the user's layout is
  // left alone.
  if (drawn) arrange_org_tree(model, view);
}

}  // namespace

// Takes the default name from the kind's display name, where the other notations use fixed words.
NewItem archimate_new_item(ElementType kind) {
  return item(kind, element_type_display_name(kind), kNewNodeWidth, kNewNodeHeight);
}

// The element type comes from bpmn_shape_element_type, the name and size from the switch. The
// sizes are repeated in existing_element_shape, so change both together, or a new task and an
// existing one, each 120 by 70 now, will differ.
NewItem bpmn_new_item(BpmnShape shape) {
  const std::optional<ElementType> kind = bpmn_shape_element_type(shape);
  switch (shape) {
    case BpmnShape::Pool:
      return item(kind, "Deelnemer", 640, 220);
    case BpmnShape::Lane:
      return item(kind, "Rol", 600, 110);
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
      return item(kind, "Taak", 120, 70);
    case BpmnShape::SubProcess:
      return item(kind, "Subproces", 220, 140);
    case BpmnShape::CallActivity:
      return item(kind, "Proces", 120, 70);
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
      // With an empty default name the editor opens empty, and confirming it as it stands leaves
      // the event unnamed.
      return item(kind, "", 40, 40);
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      return item(kind, "", 50, 50);
    case BpmnShape::DataObject:
      return item(kind, "Gegevens", 40, 52);
    case BpmnShape::DataStore:
      return item(kind, "Gegevensopslag", 54, 50);
    case BpmnShape::Message:
      return item(kind, "Bericht", 46, 32);
    case BpmnShape::Group:
      return item(kind, "Groep", 240, 160);
    case BpmnShape::Annotation:
      break;
  }
  // Annotation arrives here. The kind looked up above is dropped on purpose of the result: without
  // one, place_nested adds a note.
  return item(std::nullopt, kAnnotationText, 140, 50);
}

// Gives each shape the element type it is stored as. existing_element_shape goes the other way but
// is no exact inverse: it also shows a DataObject as input data, and a Function with a decision
// table as a decision.
NewItem dmn_new_item(DmnShape shape) {
  switch (shape) {
    case DmnShape::Decision:
      return item(ElementType::Process, "Beslissing", 140, 60);
    case DmnShape::InputData:
      return item(ElementType::BusinessObject, "Invoer", 130, 46);
    case DmnShape::KnowledgeModel:
      return item(ElementType::Function, "Kennismodel", 140, 60);
    case DmnShape::KnowledgeSource:
      return item(ElementType::Requirement, "Bron", 130, 64);
    case DmnShape::DecisionService:
      return item(ElementType::Service, "Beslisservice", 260, 200);
    case DmnShape::Group:
      return item(ElementType::Grouping, "Groep", 240, 160);
    case DmnShape::Annotation:
      break;
  }
  return item(std::nullopt, kAnnotationText, 140, 50);
}

// Every value other than Database makes a table, with a height of the header plus one row: room
// for the one key column that place_nested adds.
NewItem erd_new_item(ErdNodeKind which) {
  if (which == ErdNodeKind::Database) return item(ElementType::DataObject, "Database", 420, 260);
  return item(ElementType::Artifact, "tabel", 200, kErdHeaderHeight + kErdRowHeight);
}

// Every value other than Department makes a Role.
NewItem org_new_item(OrgUnitKind which) {
  if (which == OrgUnitKind::Department) return item(ElementType::BusinessActor, "Afdeling", 160, 60);
  return item(ElementType::Role, "Functie", 140, 40);
}

// Chooses by notation first and by kind second. ArchiMate and RACI answer before the kind is
// looked at, so there even a null element gets a shape; a caller has to test for null itself.
Result<ExistingShape> existing_element_shape(Notation notation, const Element* element) {
  const auto shape = [](std::optional<BpmnShape> bpmn, std::optional<DmnShape> dmn, float w, float h) {
    return ExistingShape{bpmn, dmn, {w, h}};
  };
  // A missing element has no kind; Resource has no shape in any notation but ArchiMate.
  const std::optional<ElementType> kind = element != nullptr ? std::optional(element->kind) : std::nullopt;
  switch (notation) {
    case Notation::ArchiMate:
    case Notation::Raci:
      return shape(std::nullopt, std::nullopt, kNewNodeWidth, kNewNodeHeight);
    case Notation::Bpmn:
      // Resource stands in for a null element and has no case below, so both end in the refusal.
      // Adding a case for Resource would give a missing element a shape as well.
      switch (kind.value_or(ElementType::Resource)) {
        case ElementType::Process:
          return shape(BpmnShape::Task, std::nullopt, 120, 70);
        case ElementType::Event:
          // Only the kind is looked at, so an Event comes in as an intermediate one, whichever
          // event shape it has in another view.
          return shape(BpmnShape::IntermediateEvent, std::nullopt, 40, 40);
        case ElementType::Role:
          return shape(BpmnShape::Lane, std::nullopt, 600, 110);
        case ElementType::Grouping:
          return shape(BpmnShape::Group, std::nullopt, 240, 160);
        case ElementType::BusinessActor:
          return shape(BpmnShape::Pool, std::nullopt, 640, 220);
        case ElementType::BusinessObject:
          return shape(BpmnShape::DataObject, std::nullopt, 40, 52);
        case ElementType::DataObject:
        case ElementType::Artifact:
          return shape(BpmnShape::DataStore, std::nullopt, 54, 50);
        case ElementType::Junction:
          return shape(BpmnShape::ExclusiveGateway, std::nullopt, 50, 50);
        default:
          break;
      }
      return refusal("Een ", element, " heeft geen BPMN-vorm");
    case Notation::Dmn:
      if (kind) {
        switch (*kind) {
          case ElementType::Process:
            return shape(std::nullopt, DmnShape::Decision, 140, 60);
          case ElementType::Function:
            // The element cannot be null here, since kind is filled from a non-null one only. A
            // decision table makes the Function a decision; without one it is a knowledge model of
            // the same size.
            return shape(std::nullopt, element->decision_table ? DmnShape::Decision : DmnShape::KnowledgeModel, 140,
                         60);
          case ElementType::Service:
            return shape(std::nullopt, DmnShape::DecisionService, 260, 200);
          case ElementType::Grouping:
            return shape(std::nullopt, DmnShape::Group, 240, 160);
          case ElementType::BusinessObject:
          case ElementType::DataObject:
            return shape(std::nullopt, DmnShape::InputData, 130, 46);
          case ElementType::Principle:
          case ElementType::Requirement:
            return shape(std::nullopt, DmnShape::KnowledgeSource, 130, 64);
          default:
            break;
        }
      }
      return refusal("Een ", element, " heeft geen DMN-vorm");
    case Notation::Erd:
      // An empty optional compares unequal to a value, so a null element passes both tests and
      // reaches the refusal. The organigram tests rely on the same.
      if (kind == ElementType::DataObject) return shape(std::nullopt, std::nullopt, 420, 260);
      if (kind == ElementType::Artifact) return shape(std::nullopt, std::nullopt, 200, kErdHeaderHeight + kErdRowHeight);
      return refusal("Een ", element, " is geen database of tabel; alleen Data Objects en Artifacts horen in een ERD");
    case Notation::Organigram:
      if (kind == ElementType::BusinessActor) return shape(std::nullopt, std::nullopt, 160, 60);
      if (kind == ElementType::Role) return shape(std::nullopt, std::nullopt, 140, 40);
      return refusal("Een ", element, " hoort niet in een organigram (alleen Business Actors en Roles)");
  }
  // Reached by a notation value without a case of its own, as each case above returns.
  return refusal("Een ", element, " heeft geen BPMN-vorm");
}

// A click at (200, 100) for a size of 120 by 70 gives (140, 65) before snapping. It is the corner
// that is snapped, so the centre may end up slightly off the click.
Point placed_top_left(Point point, Point size, bool snap_to_grid) {
  return snap_point({point.x - size.x / 2.0f, point.y - size.y / 2.0f}, snap_to_grid);
}

// Measures the top-level pools in one pass and looks for an overlap in a second. With pools at x 0
// to 640, y 0 to 220 and x 50 to 850, y 300 to 520, a new pool at y 400 to 620 gets left edge 0
// and width 800, overlaps the second pool, and moves to y 560 or the next grid position below
// that.
Rect aligned_pool_rect(const Diagram& view, Rect rect) {
  const Node* first = nullptr;
  float width = 0.0f;
  float lowest = 0.0f;
  for (const Node& n : view.nodes) {
    // Pools inside another node are left out in both passes: they neither set the alignment nor
    // count as obstacles.
    if (n.bpmn != BpmnShape::Pool || n.parent) continue;
    // The first pool is the earliest in node order, not the leftmost. Seeding `lowest` from it
    // rather than leaving it at zero gives the true bottom when all pools lie at negative y.
    if (first == nullptr) {
      first = &n;
      width = n.rect.width();
      lowest = n.rect.max.y;
    }
    width = std::max(width, n.rect.width());
    lowest = std::max(lowest, n.rect.max.y);
  }
  // Where the model file keeps a pool exactly, as the pool pass keeps every top-level pool.
  const auto moved_to = [](Rect r, Point to) {
    const Point size = r.size();
    return Rect{to, {finite_add(to.x, size.x), finite_add(to.y, size.y)}};
  };
  // With nothing to line up with, the rectangle keeps its own size and just its corner goes to the
  // grid.
  if (first == nullptr) {
    return moved_to(rect, {file_grid_nearest(rect.min.x), file_grid_nearest(rect.min.y)});
  }
  const float height = rect.height();
  Rect aligned{{first->rect.min.x, rect.min.y}, {finite_add(first->rect.min.x, width), rect.max.y}};
  // Rounded before the overlap test, so that the test sees the position the pool would really
  // take.
  aligned = moved_to(aligned, {file_grid_nearest(aligned.min.x), file_grid_nearest(aligned.min.y)});
  for (const Node& n : view.nodes) {
    if (n.bpmn != BpmnShape::Pool || n.parent || !rects_overlap(aligned, n.rect)) continue;
    // Goes below the lowest pool of all, not merely the one that was hit, so a single move clears
    // them all and the loop can stop. Rounding up keeps the gap at 40 or more, where rounding to
    // the nearest could shrink it.
    aligned.min.y = file_grid_ceil(finite_add(lowest, kPoolGap));
    aligned.max.y = finite_add(aligned.min.y, height);
    break;
  }
  return aligned;
}

// Keeps the order of steps of place_nested, but nests through nest_with_relationship, takes no
// `keep` list and has no note case, since a kind is always given.
void place_archimate_element(CanvasState& state, Document& document, std::size_t view_index, ElementType kind,
                             Point point) {
  if (view_index >= document.diagrams.size()) return;
  commit_inline_rename(state, document.model);
  const NewItem what = archimate_new_item(kind);
  const Rect rect = rect_at(placed_top_left(point, what.size, state.snap_to_grid), what.size);
  const Made made = make_placed_element(document, view_index, what, point, {}, rect);
  Diagram& view = document.diagrams[view_index];
  state.status = nest_with_relationship(document.model, view, made.element, made.container, state.default_routing);
  move_out_from_under(document.model, view, made.element, made.container, state.snap_to_grid);
  view.grow_parents_to_fit(made.element);
  select_node(state, made.element);
  open_new_name_editor(state, made.element, what.name);
}

// The index is checked here because place_nested uses it unchecked; the DMN and ERD functions
// below do the same.
void place_bpmn_shape(CanvasState& state, Document& document, std::size_t view, BpmnShape shape, Point point,
                      std::span<const RecordId> keep) {
  if (view >= document.diagrams.size()) return;
  place_nested(state, document, view, bpmn_new_item(shape), point, {shape, std::nullopt}, keep);
}

void place_dmn_shape(CanvasState& state, Document& document, std::size_t view, DmnShape shape, Point point,
                     std::span<const RecordId> keep) {
  if (view >= document.diagrams.size()) return;
  place_nested(state, document, view, dmn_new_item(shape), point, {std::nullopt, shape}, keep);
}

// Passes an empty NewNode: in an ERD it is the element's kind that makes the node a database or a
// table, not a shape on the node.
void place_erd_table(CanvasState& state, Document& document, std::size_t view, ErdNodeKind which, Point point,
                     std::span<const RecordId> keep) {
  if (view >= document.diagrams.size()) return;
  place_nested(state, document, view, erd_new_item(which), point, {}, keep);
}

// Does not go through place_nested: a unit put on another hangs below it in the tree instead of
// lying inside it, so there is no moving out from under and no growing of parents.
void place_org_unit(CanvasState& state, Document& document, std::size_t view_index, OrgUnitKind which, Point point,
                    std::span<const RecordId> keep) {
  if (view_index >= document.diagrams.size()) return;
  commit_inline_rename(state, document.model);
  const NewItem what = org_new_item(which);
  const Rect rect = rect_at(placed_top_left(point, what.size, state.snap_to_grid), what.size);
  const Made made = make_placed_element(document, view_index, what, point, {}, rect);
  hang_placed_unit(state, document, view_index, made, keep);
  select_node(state, made.element);
  open_new_name_editor(state, made.element, what.name);
}

namespace {

// place_existing_element; with `hidden`, a node that would lie hidden under the node it was
// put on is listed there instead of moved beside it, to go with the others of a drop.
void place_existing(CanvasState& state, Document& document, std::size_t view_index, const RecordId& element,
                    Point point, std::span<const RecordId> keep, std::vector<PutOnNode>* hidden) {
  Model& model = document.model;
  Diagram& view = document.diagrams[view_index];
  // An element the view shows already gets no second node; the existing one is selected and stays
  // where it is.
  if (view.has_node(element)) {
    state.status = "Dit element staat al in deze view";
    select_node(state, element);
    return;
  }
  const Element* e = model.element(element);
  const Notation notation = view.notation;
  // These two notations would give a shape even without an element, so the missing one is stopped
  // here, without a message. The others go on to a refusal that can be shown.
  if (e == nullptr && (notation == Notation::ArchiMate || notation == Notation::Raci)) return;
  const Result<ExistingShape> shape = existing_element_shape(notation, e);
  if (!shape) {
    state.status = shape.error();
    return;
  }
  if (e == nullptr) return;

  const Rect rect = rect_at(placed_top_left(point, shape->size, state.snap_to_grid), shape->size);
  // Taken before the push, as in make_placed_element, so that the new node cannot be found as its
  // own container.
  const std::optional<RecordId> container = view.node_at(point, {});
  Node node;
  node.element = element;
  node.rect = rect;
  node.bpmn = shape->bpmn;
  node.dmn = shape->dmn;
  view.nodes.push_back(std::move(node));

  const auto nest = [&](const std::optional<RecordId>& into) {
    state.status = nest_node(state.default_routing, document, view_index, element, into, NestingKeep{keep});
  };
  // Out from under the node it was put on, now or with the drop; whether it lies where it
  // stays, so that its containers can grow around it.
  const auto out_from_under = [&]() -> bool {
    Diagram& shown = document.diagrams[view_index];
    // With a list given, a covered node is left in place and noted. Returning false holds back the
    // growing of its parents, which drop_repository_elements does after the whole group has moved.
    if (hidden != nullptr && hidden_under(shown, element, container)) {
      hidden->push_back({element, container});
      return false;
    }
    move_out_from_under(model, shown, element, container, state.snap_to_grid);
    return true;
  };
  switch (notation) {
    case Notation::Bpmn:
      nest(container);
      if (out_from_under()) document.diagrams[view_index].grow_parents_to_fit(element);
      add_flow_connections(model, document.diagrams[view_index], element, Routing::Orthogonal);
      break;
    case Notation::Erd:
      nest(container);
      // The answer is not needed: the ERD fit below runs either way, and a drop fits again once
      // the listed nodes have moved.
      out_from_under();
      show_erd_links(model, document.diagrams[view_index], element);
      fit_erd_nodes(model, document.diagrams[view_index]);
      break;
    case Notation::Dmn:
      nest(container);
      if (out_from_under()) document.diagrams[view_index].grow_parents_to_fit(element);
      connect_dmn_requirements(model, document.diagrams[view_index], element, Routing::Straight);
      break;
    case Notation::Organigram:
      // Cleared by hand, because the nesting below, which would otherwise set the status, may be
      // skipped.
      state.status.reset();
      show_org_links(model, document.diagrams[view_index], element);
      // Links already in the model go before the point of the drop: the unit under the point is
      // used only when the element still has no parent in the view after show_org_links.
      if (container && !org_parent_in_view(model, document.diagrams[view_index], element)) nest(container);
      break;
    case Notation::ArchiMate:
    case Notation::Raci: {
      Diagram& shown = document.diagrams[view_index];
      state.status = nest_with_relationship(model, shown, element, container, state.default_routing);
      if (out_from_under()) shown.grow_parents_to_fit(element);
      shown.connect_relationships_of(model, element, state.default_routing);
      break;
    }
  }
  // Reached after a refused nesting too: the node stays in the view and is selected, with the
  // reason in the status.
  select_node(state, element);
}

}  // namespace

void place_existing_element(CanvasState& state, Document& document, std::size_t view_index, const RecordId& element,
                            Point point, std::span<const RecordId> keep) {
  if (view_index >= document.diagrams.size()) return;
  // Without a list, a node that would be covered is moved out at once.
  place_existing(state, document, view_index, element, point, keep, nullptr);
}

void drop_repository_elements(CanvasState& state, Document& document, std::size_t view_index,
                              std::span<const RecordId> elements, Point point, std::span<const RecordId> keep) {
  if (view_index >= document.diagrams.size()) return;
  // Besides placing, the single path selects an element that is already shown, whereas the loop
  // below merely counts it.
  if (elements.size() == 1) {
    place_existing_element(state, document, view_index, elements.front(), point, keep);
    return;
  }
  std::size_t present = 0;
  std::vector<RecordId> placed;
  std::vector<std::string> unplaced;  // refusals of elements that did not get a node
  std::vector<std::string> unnested;  // nesting refusals of elements that did
  std::vector<PutOnNode> hidden;       // placed where they would lie under the node they went on
  for (const RecordId& element : elements) {
    // Tested before a slot is taken, so shown elements leave no hole in the rows. An id listed
    // twice counts as present the second time, once its first turn gave it a node.
    if (document.diagrams[view_index].has_node(element)) {
      ++present;
      continue;
    }
    // A refused element does use up its slot. Slot 5 is column 1 of row 1, so 180 to the right of
    // the point and 100 below it.
    const std::size_t slot = placed.size() + unplaced.size();
    const Point at{point.x + static_cast<float>(slot % kDropColumns) * kDropColumnPitch,
                   point.y + static_cast<float>(slot / kDropColumns) * kDropRowPitch};
    // place_existing can return without setting a status, as for an unknown element in an
    // ArchiMate view; a message left from before the drop would then be counted as its refusal.
    state.status.reset();
    place_existing(state, document, view_index, element, at, keep, &hidden);
    // Having a node or not is what tells a nesting refusal from a placing refusal, since both
    // arrive through the same status.
    const bool shown = document.diagrams[view_index].has_node(element);
    if (shown) placed.push_back(element);
    // The exchange leaves the status truly empty; merely moving from it would leave an optional
    // that still holds a string.
    if (std::optional<std::string> message = std::exchange(state.status, std::nullopt)) {
      (shown ? unnested : unplaced).push_back(std::move(*message));
    }
  }

  // Those hidden under a node go beside it together, keeping the rows of the drop.
  if (!hidden.empty()) {
    Diagram& view = document.diagrams[view_index];
    move_out_from_under(document.model, view, hidden, state.snap_to_grid);
    // Makes up for the growing that place_existing held back, now that these nodes lie where they
    // stay.
    if (view.notation == Notation::Erd) {
      fit_erd_nodes(document.model, view);
    } else {
      ParentFit fit(view);
      for (const PutOnNode& put : hidden) fit.grow(put.element);
    }
  }

  // One message is given as it is; three become the number 3, the counted phrase and the last
  // message. The list must not be empty, which both callers check first.
  const auto summary = [](const std::vector<std::string>& messages, const char* counted) {
    if (messages.size() == 1) return messages.front();
    return std::to_string(messages.size()) + counted + messages.back();
  };
  // Refusals take precedence over the count of elements already shown. When all elements were
  // placed and nested, no branch runs and the status stays empty from the loop.
  if (!unplaced.empty() || !unnested.empty()) {
    std::string text;
    if (!unplaced.empty()) text = summary(unplaced, " elementen niet geplaatst; o.a.: ");
    if (!unnested.empty()) {
      if (!text.empty()) text += "; ";
      text += summary(unnested, " elementen geplaatst maar niet genest; o.a.: ");
    }
    state.status = std::move(text);
  } else if (present == 1) {
    state.status = "1 element stond al in deze view";
  } else if (present > 1) {
    state.status = std::to_string(present) + " elementen stonden al in deze view";
  }

  if (placed.size() == 1) {
    select_node(state, placed.front());
  } else {
    // Also reached when nothing was placed, which leaves both selections empty. The list is moved
    // away here, so nothing after this may read it.
    state.selection.reset();
    state.selected_nodes = placed.size() >= 2 ? std::move(placed) : std::vector<RecordId>{};
  }
}

}  // namespace korvane
