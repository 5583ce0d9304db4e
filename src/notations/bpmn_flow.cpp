/*
 * Ties BPMN shapes to ArchiMate element types and turns drawn connections into relationships of
 * the model. One switch holds the mapping from shape to type; the reverse lookup walks the palette
 * groups and asks that same switch, so the two directions cannot drift apart. Drawing a connection
 * looks up both ends, picks the relationship type (for a data association also the direction and
 * access kind), and searches for an existing relationship before adding one. Only that last part
 * touches a model; the rest works on constants.
 */
#include "notations/bpmn_flow.hpp"

#include <string>

#include "model/model_ops.hpp"

namespace korvane {
namespace {

// The arrays have static storage because a BpmnShapeGroup holds only a span into them. A shape
// missing from these arrays is not found by the reverse lookup, even when the switch gives it a
// type.
constexpr std::array kParticipants = {BpmnShape::Pool, BpmnShape::Lane};
constexpr std::array kActivities = {BpmnShape::Task,       BpmnShape::UserTask,   BpmnShape::ManualTask,
                                    BpmnShape::ServiceTask, BpmnShape::ScriptTask, BpmnShape::SubProcess,
                                    BpmnShape::CallActivity};
constexpr std::array kEvents = {BpmnShape::StartEvent, BpmnShape::IntermediateEvent, BpmnShape::EndEvent};
constexpr std::array kGateways = {BpmnShape::ExclusiveGateway, BpmnShape::ParallelGateway,
                                  BpmnShape::InclusiveGateway};
constexpr std::array kData = {BpmnShape::DataObject, BpmnShape::DataStore, BpmnShape::Message};
constexpr std::array kOther = {BpmnShape::Group, BpmnShape::Annotation};

// The order here is both the palette order and the order in which the reverse lookup returns
// shapes.
constexpr std::array kGroups = {
    BpmnShapeGroup{"Deelnemers", kParticipants}, BpmnShapeGroup{"Activiteiten", kActivities},
    BpmnShapeGroup{"Events", kEvents},           BpmnShapeGroup{"Gateways", kGateways},
    BpmnShapeGroup{"Data", kData},               BpmnShapeGroup{"Overig", kOther},
};

// An unspecified access takes the drawn kind, an equal kind stays, a different one becomes
// ReadWrite.
AccessKind merged_access(AccessKind existing, AccessKind drawn) {
  // An existing ReadWrite differs from a drawn Read or Write and so stays ReadWrite; a Write with
  // a Read drawn over it becomes ReadWrite as well.
  if (existing == AccessKind::Access || existing == drawn) return drawn;
  return AccessKind::ReadWrite;
}

}  // namespace

std::optional<ElementType> bpmn_shape_element_type(BpmnShape shape) {
  // There is no default label, so a compiler that checks enum switches can point out a shape added
  // later without a type.
  switch (shape) {
    case BpmnShape::Pool:
      return ElementType::BusinessActor;
    case BpmnShape::Lane:
      return ElementType::Role;
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
    case BpmnShape::SubProcess:
    case BpmnShape::CallActivity:
      return ElementType::Process;
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
      return ElementType::Event;
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      return ElementType::Junction;
    // The names cross here: the BPMN data object becomes a BusinessObject, while the data store
    // becomes the ArchiMate DataObject.
    case BpmnShape::DataObject:
    case BpmnShape::Message:
      return ElementType::BusinessObject;
    case BpmnShape::DataStore:
      return ElementType::DataObject;
    case BpmnShape::Group:
      return ElementType::Grouping;
    case BpmnShape::Annotation:
      return std::nullopt;
  }
  return std::nullopt;
}

std::span<const BpmnShapeGroup> bpmn_shape_groups() { return kGroups; }

std::vector<BpmnShape> bpmn_shapes_of_element_type(ElementType type) {
  std::vector<BpmnShape> shapes;
  for (const BpmnShapeGroup& group : kGroups) {
    for (BpmnShape shape : group.shapes) {
      // An empty optional equals no type, so Annotation never gets in. BusinessObject, for
      // example, yields DataObject and then Message.
      if (bpmn_shape_element_type(shape) == type) shapes.push_back(shape);
    }
  }
  return shapes;
}

std::vector<BpmnShape> bpmn_shapes_like(BpmnShape shape) {
  const std::optional<ElementType> type = bpmn_shape_element_type(shape);
  if (!type) return {};
  return bpmn_shapes_of_element_type(*type);
}

std::string_view bpmn_connection_kind_label(BpmnConnectionKind kind) {
  switch (kind) {
    case BpmnConnectionKind::SequenceFlow:
      return "Sequence flow";
    case BpmnConnectionKind::MessageFlow:
      return "Message flow";
    case BpmnConnectionKind::DataAssociation:
      return "Data-associatie";
    case BpmnConnectionKind::Association:
      return "Associatie";
  }
  return "Sequence flow";
}

bool is_passive_element_type(ElementType type) {
  switch (type) {
    case ElementType::BusinessObject:
    case ElementType::DataObject:
    case ElementType::Artifact:
    case ElementType::Material:
    case ElementType::Deliverable:
      return true;
    // A type added to the enum later counts as an activity or event until it is listed above.
    default:
      return false;
  }
}

Result<RecordId> create_bpmn_connection(Model& model, BpmnConnectionKind kind, const RecordId& source,
                                        const RecordId& target) {
  const Element* from = model.element(source);
  const Element* to = model.element(target);
  if (from == nullptr || to == nullptr) return Error{"element bestaat niet"};

  if (kind != BpmnConnectionKind::DataAssociation) {
    // Triggering stands for the sequence flow, the one kind that neither condition below
    // overrides.
    RelationshipType type = RelationshipType::Triggering;
    if (kind == BpmnConnectionKind::MessageFlow) type = RelationshipType::Flow;
    if (kind == BpmnConnectionKind::Association) type = RelationshipType::association(false);
    // Searching first means that drawing the same flow twice gives the same id instead of a second
    // relationship.
    if (const auto existing = find_relationship(model, type, source, target)) return *existing;
    Result<RecordId> added = add_relationship(model, type, source, target);
    if (!added) return Error{std::string(bpmn_connection_kind_label(kind)) + ": " + added.error()};
    return added;
  }

  const bool from_passive = is_passive_element_type(from->kind);
  const bool to_passive = is_passive_element_type(to->kind);
  // Equal answers mean two data ends or none: a flow between two Process elements compares false
  // with false and is refused.
  if (from_passive == to_passive) {
    return Error{"Een data-associatie loopt tussen een activiteit of event en een data-object"};
  }
  // The Access runs from activity to data whichever way the user drew. From a Process to a
  // BusinessObject, the source is the activity and the kind is Write; drawn back, the target is
  // the activity and the kind is Read. Both therefore find the same relationship, which ends up as
  // ReadWrite.
  const RecordId& activity = to_passive ? source : target;
  const RecordId& data = to_passive ? target : source;
  const AccessKind drawn = to_passive ? AccessKind::Write : AccessKind::Read;
  if (const auto existing = find_access(model, activity, data)) {
    if (Relationship* r = model.relationship_mut(*existing)) {
      // The kind is changed in place, so the id stays valid for whatever already refers to this
      // relationship.
      r->kind = RelationshipType::access(merged_access(r->kind.access_kind(), drawn));
    }
    return *existing;
  }
  Result<RecordId> added = add_relationship(model, RelationshipType::access(drawn), activity, data);
  if (!added) return Error{"Data-associatie: " + added.error()};
  return added;
}

bool is_bpmn_flow_node_shape(BpmnShape shape) {
  // The activities are asked of the function below, so that a new activity shape needs adding
  // there only.
  if (is_bpmn_activity_shape(shape)) return true;
  switch (shape) {
    case BpmnShape::StartEvent:
    case BpmnShape::IntermediateEvent:
    case BpmnShape::EndEvent:
    case BpmnShape::ExclusiveGateway:
    case BpmnShape::ParallelGateway:
    case BpmnShape::InclusiveGateway:
      return true;
    default:
      return false;
  }
}

bool is_bpmn_activity_shape(BpmnShape shape) {
  switch (shape) {
    case BpmnShape::Task:
    case BpmnShape::UserTask:
    case BpmnShape::ManualTask:
    case BpmnShape::ServiceTask:
    case BpmnShape::ScriptTask:
    case BpmnShape::SubProcess:
    case BpmnShape::CallActivity:
      return true;
    default:
      return false;
  }
}

}  // namespace korvane
