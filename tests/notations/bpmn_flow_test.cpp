/*
 * Checks how BPMN shapes map to the model's element types, and how drawing a BPMN connection
 * between two elements becomes a relationship in the model. The shape test follows the mapping in
 * both directions and then walks the shape groups. The connection tests build a small document
 * with ErdDoc, call create_bpmn_connection on its model, and look at the returned id and the
 * stored relationships. A connection may add a relationship, reuse or widen an existing one, or be
 * refused with a Dutch text, in which case the document must stay equal to a copy taken before the
 * call.
 */
#include "notations/bpmn_flow.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "notations/erd_fixture.hpp"

namespace korvane {
namespace {

using testing::ErdDoc;

TEST(BpmnShapes, ElementTypesAndAlternatives) {
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::Pool), ElementType::BusinessActor);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::Lane), ElementType::Role);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::CallActivity), ElementType::Process);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::IntermediateEvent), ElementType::Event);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::InclusiveGateway), ElementType::Junction);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::DataStore), ElementType::DataObject);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::DataObject), ElementType::BusinessObject);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::Message), ElementType::BusinessObject);
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::Group), ElementType::Grouping);
  // An annotation stands for no model element, so it has no type, and the list of like shapes
  // below is empty, without even the annotation itself.
  EXPECT_EQ(bpmn_shape_element_type(BpmnShape::Annotation), std::nullopt);

  // Both shapes map to BusinessObject. The list includes the shape asked about and follows shape
  // order, so Message comes second although it was the argument.
  EXPECT_EQ(bpmn_shapes_like(BpmnShape::Message), (std::vector<BpmnShape>{BpmnShape::DataObject, BpmnShape::Message}));
  EXPECT_EQ(bpmn_shapes_like(BpmnShape::Annotation), std::vector<BpmnShape>{});
  EXPECT_EQ(bpmn_shapes_of_element_type(ElementType::Process).size(), 7u);
  EXPECT_EQ(bpmn_shapes_of_element_type(ElementType::Junction),
            (std::vector<BpmnShape>{BpmnShape::ExclusiveGateway, BpmnShape::ParallelGateway,
                                    BpmnShape::InclusiveGateway}));
  EXPECT_TRUE(bpmn_shapes_of_element_type(ElementType::Artifact).empty());

  // The groups hold every shape once, in shape order.
  std::vector<std::string> names;
  // `next` runs on across the groups and is compared with each shape's enum value, so a skipped,
  // repeated or misplaced shape fails at its position. Shapes missing at the very end are caught
  // only by the comparison with kBpmnShapeCount after the loop.
  std::size_t next = 0;
  for (const BpmnShapeGroup& group : bpmn_shape_groups()) {
    names.emplace_back(group.name);
    for (BpmnShape shape : group.shapes) EXPECT_EQ(static_cast<std::size_t>(shape), next++);
  }
  EXPECT_EQ(next, kBpmnShapeCount);
  EXPECT_EQ(names, (std::vector<std::string>{"Deelnemers", "Activiteiten", "Events", "Gateways", "Data", "Overig"}));
  EXPECT_EQ(bpmn_connection_kind_label(BpmnConnectionKind::DataAssociation), "Data-associatie");
}

// kind x (source type, target type) x existing relationship -> the relationship or the text.
TEST(CreateBpmnConnection, Table) {
  // No row can use Specialization as a real existing relationship, because the loop below reads it
  // as "create nothing first".
  const RelationshipType none = RelationshipType::Specialization;  // marks "no relationship before"
  // Both reversed flags are relative to the source and target passed to the call. In rows with a
  // text the stored and reused fields are placeholders that are not checked.
  struct Case {
    BpmnConnectionKind kind;
    ElementType source;
    ElementType target;
    RelationshipType existing;  // from source to target, unless reversed
    bool existing_reversed;
    // Expected: the stored relationship (kind with payload, from, to) or a text.
    RelationshipType stored;
    bool stored_reversed;
    bool reused;
    const char* text;
  };
  using T = ElementType;
  using R = RelationshipType;
  using K = BpmnConnectionKind;
  // A sequence flow reuses a Triggering only in its own direction; a reversed one stays and a
  // second is added. A data association makes the process or event the source of the Access,
  // whichever way it is drawn: towards the data means Write, away from it Read. An existing Access
  // is then widened: plain Access plus Write gives Write, Read plus Write gives ReadWrite, and
  // ReadWrite stays. The refusals have two forms, one for a pair that is not activity or event
  // with data, one for a relationship the two types do not allow.
  const Case cases[] = {
      {K::SequenceFlow, T::Process, T::Process, none, false, R::Triggering, false, false, nullptr},
      {K::SequenceFlow, T::Process, T::Process, R::Triggering, false, R::Triggering, false, true, nullptr},
      {K::SequenceFlow, T::Process, T::Process, R::Triggering, true, R::Triggering, false, false, nullptr},
      {K::MessageFlow, T::Process, T::Event, none, false, R::Flow, false, false, nullptr},
      {K::MessageFlow, T::BusinessObject, T::BusinessObject, none, false, R::Flow, false, false,
       "Message flow: Flow van Business Object naar Business Object is niet toegestaan"},
      {K::SequenceFlow, T::Stakeholder, T::Stakeholder, none, false, R::Triggering, false, false,
       "Sequence flow: Triggering van Stakeholder naar Stakeholder is niet toegestaan"},
      {K::Association, T::Process, T::BusinessObject, none, false, R::association(false), false, false, nullptr},
      {K::Association, T::Process, T::BusinessObject, R::association(true), false, R::association(true), false, true,
       nullptr},
      {K::DataAssociation, T::Process, T::BusinessObject, none, false, R::access(AccessKind::Write), false, false,
       nullptr},
      {K::DataAssociation, T::BusinessObject, T::Process, none, false, R::access(AccessKind::Read), true, false,
       nullptr},
      {K::DataAssociation, T::Event, T::DataObject, R::access(AccessKind::Access), false,
       R::access(AccessKind::Write), false, true, nullptr},
      {K::DataAssociation, T::Process, T::Artifact, R::access(AccessKind::Write), false, R::access(AccessKind::Write),
       false, true, nullptr},
      {K::DataAssociation, T::Process, T::Material, R::access(AccessKind::Read), false,
       R::access(AccessKind::ReadWrite), false, true, nullptr},
      {K::DataAssociation, T::Deliverable, T::Process, R::access(AccessKind::Write), true,
       R::access(AccessKind::ReadWrite), true, true, nullptr},
      {K::DataAssociation, T::Process, T::BusinessObject, R::access(AccessKind::ReadWrite), false,
       R::access(AccessKind::ReadWrite), false, true, nullptr},
      {K::DataAssociation, T::BusinessObject, T::DataObject, none, false, R::Access, false, false,
       "Een data-associatie loopt tussen een activiteit of event en een data-object"},
      {K::DataAssociation, T::Process, T::Process, none, false, R::Access, false, false,
       "Een data-associatie loopt tussen een activiteit of event en een data-object"},
      {K::DataAssociation, T::Stakeholder, T::BusinessObject, none, false, R::Access, false, false,
       "Data-associatie: Access van Stakeholder naar Business Object is niet toegestaan"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A fresh document for every row keeps relationships of earlier rows out of the reuse and
    // count checks.
    ErdDoc e;
    const RecordId s = e.add(c.source, "bron");
    const RecordId t = e.add(c.target, "doel");
    // Stays empty when the row has no earlier relationship; an empty optional equals no id, so
    // such a row must expect `reused` to be false.
    std::optional<RecordId> before;
    if (!(c.existing == RelationshipType::Specialization)) {
      before = c.existing_reversed ? e.relate(c.existing, t, s) : e.relate(c.existing, s, t);
    }
    // A full copy, so that a refused connection can be shown to have left nothing behind anywhere
    // in the document.
    const Document unchanged = e.doc;
    const Result<RecordId> result = create_bpmn_connection(e.doc.model, c.kind, s, t);
    if (c.text != nullptr) {
      ASSERT_FALSE(result.ok()) << i;
      EXPECT_EQ(result.error(), c.text) << i;
      EXPECT_EQ(e.doc, unchanged) << i;
      continue;
    }
    ASSERT_TRUE(result.ok()) << i << " " << result.error();
    EXPECT_EQ(before == *result, c.reused) << i;
    // A new connection on an empty model gives 0 + 1, a reused one 1 + 0, and the sequence flow
    // against an existing reversed Triggering 1 + 1 = 2.
    EXPECT_EQ(e.doc.model.relationships.size(), (before ? 1u : 0u) + (c.reused ? 0u : 1u)) << i;
    const Relationship& r = *e.doc.model.relationship(*result);
    EXPECT_EQ(r.kind, c.stored) << i;
    // For the Deliverable to Process row this expects the process, `t`, as source, although the
    // call named the deliverable first.
    EXPECT_EQ(r.source, c.stored_reversed ? t : s) << i;
    EXPECT_EQ(r.target, c.stored_reversed ? s : t) << i;
  }
}

TEST(CreateBpmnConnection, DataBothWaysAndMissingElements) {
  ErdDoc e;
  const RecordId task = e.add(ElementType::Process, "taak");
  const RecordId data = e.add(ElementType::BusinessObject, "gegevens");
  // Drawn from the data to the task, this stores a Read access with the task as source. The next
  // call, drawn the other way, finds that relationship and widens it to ReadWrite, so both return
  // the same id and the model holds one relationship.
  const Result<RecordId> read = create_bpmn_connection(e.doc.model, BpmnConnectionKind::DataAssociation, data, task);
  const Result<RecordId> write = create_bpmn_connection(e.doc.model, BpmnConnectionKind::DataAssociation, task, data);
  ASSERT_TRUE(read.ok() && write.ok());
  EXPECT_EQ(*read, *write);
  ASSERT_EQ(e.doc.model.relationships.size(), 1u);
  EXPECT_EQ(e.doc.model.relationships[0].kind, RelationshipType::access(AccessKind::ReadWrite));
  EXPECT_EQ(e.doc.model.relationships[0].source, task);

  const Document before = e.doc;
  // Casts 0 to 3 to the connection kinds; the bound is a literal, so a kind added after these is
  // not covered until it is raised.
  for (int k = 0; k < 4; ++k) {
    const auto kind = static_cast<BpmnConnectionKind>(k);
    // First the target is an id that no element has, then the source is a default id. Each kind
    // must give the same text for either end, so the elements are looked up before any rule about
    // their types can answer.
    EXPECT_EQ(create_bpmn_connection(e.doc.model, kind, task, RecordId::from_words(8, 8)).error(),
              "element bestaat niet");
    EXPECT_EQ(create_bpmn_connection(e.doc.model, kind, RecordId{}, task).error(), "element bestaat niet");
  }
  // Compared once after all eight calls, so a change made by any of them would show here.
  EXPECT_EQ(e.doc, before);
}

}  // namespace
}  // namespace korvane
