/*
 * Draws the part of the Properties pane that depends on the notation of the current view, with one
 * block for BPMN, one for organigrams and one for DMN. Each block first checks the notation, the
 * element and its node, and returns without drawing when one does not fit. Choices are made on a
 * local copy and compared with the old value, and only a difference is written to the document.
 * Failures of re-parenting or of a type change end up in the canvas status, and a success clears
 * it. The decision table is not opened here but requested through the context.
 */
#include "panels/notation_blocks.hpp"

#include <imgui.h>

#include <array>
#include <string>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "model/model_ops.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/notation_labels.hpp"
#include "notations/org_tree.hpp"
#include "panels/item_log.hpp"
#include "panels/option_lists.hpp"
#include "panels/option_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/relationship_shortcut.hpp"
#include "panels/widget_text.hpp"

namespace korvane {

namespace {

constexpr std::array kDecisionTypes{ElementType::Process, ElementType::Function};
constexpr std::array kInputDataTypes{ElementType::BusinessObject, ElementType::DataObject};
constexpr std::array kKnowledgeSourceTypes{ElementType::Requirement, ElementType::Principle};

// The node's shapes, copied: a block never keeps the node across a change.
std::optional<Node> node_of(PropertiesContext& context, const RecordId& element) {
  // No view and no node for the element give the same empty result, so callers need a single test
  // for both.
  const Diagram* view = context.view();
  return view != nullptr ? view->node_copy(element) : std::nullopt;
}

// A label logged under its own text, wrapped at the pane's edge (the readings are long).
void logged_label(const std::string& text, bool weak) {
  ImGui::PushTextWrapPos(0.0f);
  if (weak) {
    weak_label(text);
  } else {
    text_label(text);
  }
  ImGui::PopTextWrapPos();
  // Popping the wrap position draws nothing, so the last item is still the label.
  log_last_item(text);
}

}  // namespace

bool bpmn_shape_performed_by_application(BpmnShape shape) {
  return shape == BpmnShape::ServiceTask || shape == BpmnShape::ScriptTask;
}

bool bpmn_shape_realises_service(BpmnShape shape) {
  // Tests a range of enum values, so it rests on the declaration order of BpmnShape: whatever is
  // declared from Task up to and including CallActivity counts as an activity. A shape added
  // between those two joins them without any change here.
  const auto code = static_cast<unsigned>(shape);
  return code >= static_cast<unsigned>(BpmnShape::Task) && code <= static_cast<unsigned>(BpmnShape::CallActivity);
}

void set_bpmn_shape(Document& document, std::size_t view, const RecordId& element, BpmnShape shape) {
  // An unknown view or a node absent from it leaves the document untouched. The shape belongs to
  // the node in this one view, whereas the flag set below belongs to the element in the model and
  // so holds for every view that shows it.
  if (view >= document.diagrams.size()) return;
  Node* node = document.diagrams[view].node_mut(element);
  if (node == nullptr) return;
  node->bpmn = shape;
  Element* record = document.model.element_mut(element);
  if (record == nullptr) return;
  // Only these three gateways touch the flag; a change to any other shape leaves it as it was.
  if (shape == BpmnShape::ExclusiveGateway || shape == BpmnShape::InclusiveGateway) record->or_junction = true;
  if (shape == BpmnShape::ParallelGateway) record->or_junction = false;
}

void bpmn_block(PropertiesContext& context, const RecordId& element) {
  if (context.notation() != Notation::Bpmn) return;
  const std::optional<Node> node = node_of(context, element);
  if (!node || !node->bpmn) return;

  ImGui::Separator();
  BpmnShape shape = *node->bpmn;
  // Built for the shape at the start of the frame. The list holds shapes of the same element type,
  // so a choice from it does not call for another type.
  const std::vector<Choice<BpmnShape>> options = bpmn_shape_options(shape);
  {
    const RecordIdScope scope("bpmn", element);
    BpmnShape copy = shape;
    choice_combo<BpmnShape>("BPMN", bpmn_shape_label(shape), options, copy);
    if (copy != shape) {
      set_bpmn_shape(context.document, context.current_view, element, copy);
      // The reading and the shortcut rows below follow the new shape in this same frame.
      shape = copy;
    }
  }
  logged_label("ArchiMate: " + std::string(bpmn_shape_note(shape)), true);

  std::optional<std::string>& status = context.canvas.status;
  if (bpmn_shape_performed_by_application(shape)) {
    relationship_shortcut(context.document, status,
                          ShortcutRow{element, ElementType::ApplicationComponent, RelationshipType::Assignment, false,
                                      "Uitgevoerd door applicatie"},
                          context.current_view, context.lists(), context.canvas.snap_to_grid);
  }
  if (bpmn_shape_realises_service(shape)) {
    const LinkState service = relationship_shortcut(
        context.document, status,
        ShortcutRow{element, ElementType::Service, RelationshipType::Realization, true, "Realiseert service"},
        context.current_view, context.lists(), context.canvas.snap_to_grid);
    // The product row starts from the linked service, not from the BPMN element: for a task that
    // realises service S, it aggregates S into a product. Without a linked service there is
    // nothing to start from, so the row is left out.
    if (service.linked) {
      relationship_shortcut(context.document, status,
                            ShortcutRow{service.element, ElementType::Product, RelationshipType::Aggregation, false,
                                        "Service hoort bij product"},
                            context.current_view, context.lists(), context.canvas.snap_to_grid);
    }
  }
}

void org_block(PropertiesContext& context, const RecordId& element) {
  if (context.notation() != Notation::Organigram) return;
  const Element* record = context.document.model.element(element);
  if (record == nullptr) return;
  const bool department = record->kind == ElementType::BusinessActor;
  if (!department && record->kind != ElementType::Role) return;
  // This also proves that there is a current view, which the dereference of context.view() below
  // relies on.
  if (!node_of(context, element)) return;

  ImGui::Separator();
  logged_label(department ? "Afdeling: Business Actor; composition vanuit de afdeling erboven"
                          : "Functie: Business Role; assignment vanuit de afdeling erboven",
               true);
  const Diagram& view = *context.view();
  const std::optional<OrgParent> parent = org_parent_in_view(context.document.model, view, element);
  std::vector<Candidate> candidates = org_parent_candidates(context.document.model, view, element);
  sort_candidates(candidates);

  ImGui::AlignTextToFramePadding();
  text_label("Valt onder");
  ImGui::SameLine();
  const RecordIdScope scope("valt-onder", element);
  // The parent is kept apart from the choice, so that picking the same department again can be
  // told from a real move.
  std::optional<RecordId> current = parent ? std::optional<RecordId>(parent->parent) : std::nullopt;
  std::optional<RecordId> choice = current;
  // Only a click re-parents: a parent that is no candidate shows "(geen)" but is no choice.
  if (!element_choice_combo("##valt-onder", candidates, choice, "Valt onder")) return;
  if (choice == current) return;

  // Collected before the change and passed along, so that the re-parenting knows which
  // relationships other views show.
  const std::vector<RecordId> keep = relationships_in_other_views(context.document.diagrams, context.current_view);
  Diagram& target = context.document.diagrams[context.current_view];
  const Status done = reparent_org_unit(context.document, target, element, choice, keep);
  if (!done) {
    // On failure the message is shown and the tree is not laid out again.
    context.canvas.status = done.error();
    return;
  }
  // Runs after the re-parenting, because the layout has to follow the new parent.
  arrange_org_tree(context.document.model, context.document.diagrams[context.current_view]);
  context.canvas.status.reset();
}

// The spans point at constants with static storage, so callers may keep them. An empty span tells
// dmn_block to leave out the type combo.
std::span<const ElementType> dmn_type_choices(DmnShape shape) {
  switch (shape) {
    case DmnShape::Decision:
      return kDecisionTypes;
    case DmnShape::InputData:
      return kInputDataTypes;
    case DmnShape::KnowledgeSource:
      return kKnowledgeSourceTypes;
    default:
      return {};
  }
}

void dmn_block(PropertiesContext& context, const RecordId& element) {
  if (context.notation() != Notation::Dmn) return;
  const std::optional<Node> node = node_of(context, element);
  if (!node || !node->dmn) return;
  const Element* record = context.document.model.element(element);
  if (record == nullptr) return;
  // Shape, type and table state are read out before the combo can change the model; the record
  // pointer is not used after this point.
  const DmnShape shape = *node->dmn;
  const ElementType kind = record->kind;
  const bool has_table = record->decision_table.has_value();

  ImGui::Separator();
  logged_label("DMN: " + std::string(dmn_shape_label(shape)), false);
  const std::span<const ElementType> types = dmn_type_choices(shape);
  if (!types.empty()) {
    const RecordIdScope scope("archimate-type", element);
    const std::vector<Choice<ElementType>> options = element_kind_options(types);
    ElementType copy = kind;
    choice_combo<ElementType>("ArchiMate-type", element_type_display_name(kind), options, copy);
    // The type is changed through set_element_kind, which can refuse, rather than by writing to
    // the element.
    if (copy != kind) {
      const Status changed = set_element_kind(context.document.model, element, copy);
      if (changed) {
        context.lists().forget();  // the element is in another type's list now
        context.canvas.status.reset();
      } else {
        context.canvas.status = changed.error();
      }
    }
  }
  logged_label("ArchiMate: " + std::string(dmn_shape_note(shape)), true);
  if (shape == DmnShape::Decision) {
    const RecordIdScope scope("beslistabel", element);
    // The label depends on whether a table exists, but both cases make the same request: the
    // element's id.
    if (block_button(has_table ? "Beslistabel bewerken…" : "Beslistabel maken…")) {
      context.requests.decision_table = element;
    }
  }
}

}  // namespace korvane
