/*
 * Checks how a drag between two nodes becomes a relationship in the model and a connection in the
 * view, or a refusal the user can read. The tests follow the stages of such a drag: which target
 * types a tool accepts, what releasing on a target does, and how a direct creation or a popup of
 * candidate kinds completes it. Each test builds a small document through the view fixture and
 * passes one CanvasState from call to call, so its status, selection and popup carry over between
 * steps. The expected texts are the Dutch messages users see, so rewording one breaks a test.
 */
#include "canvas/connecting.hpp"

#include <gtest/gtest.h>

#include "model/rules.hpp"
#include "notations/org_tree.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

// Takes a top-left corner and a size but returns two corners: box(300, 0) spans (300, 0) to (440,
// 60).
Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

// The stale status "oud" and the preselected goal are there to be changed or kept: a refusal
// replaces the status and leaves the selection, while a success clears the status and empties the
// node selection in favour of the new connection.
TEST(CreateConnection, AllowedKindsAreDrawnAndSelectedRefusalsOnlyReported) {
  ViewFixture f;
  const RecordId goal = f.node(ElementType::Goal, "Doel", box(0, 0));
  const RecordId server = f.node(ElementType::Node, "Server", box(300, 0));
  CanvasState state;
  state.default_routing = Routing::Orthogonal;
  state.selected_nodes = {goal};
  state.status = "oud";

  // A refusal must leave model and view both empty. Adding the relationship before checking the
  // rules would leave one in the model that no view draws.
  create_connection(state, f.document.model, f.view(), RelationshipType::Serving, goal, server);
  EXPECT_EQ(state.status, "Serving van Goal naar Node is niet toegestaan");
  EXPECT_TRUE(f.document.model.relationships.empty());
  EXPECT_TRUE(f.view().connections.empty());
  EXPECT_EQ(state.selected_nodes.size(), 1u);

  // An id that no element in the model has. The call must report it by its id, as there is no
  // element to take a type name from.
  const RecordId missing = RecordId::from_words(7, 7);
  create_connection(state, f.document.model, f.view(), RelationshipType::Association, goal, missing);
  EXPECT_EQ(state.status, "element " + missing.to_text() + " bestaat niet");

  // The same kind twice: two relationships, each with its own connection.
  for (int i = 0; i < 2; ++i) {
    // Drawn from server to goal, the direction the rules allow for Influence. The new relationship
    // is expected at the back of the model's list, which is how the test finds its id.
    create_connection(state, f.document.model, f.view(), RelationshipType::Influence, server, goal);
    ASSERT_EQ(f.document.model.relationships.size(), static_cast<std::size_t>(i + 1));
    const RecordId made = f.document.model.relationships.back().id;
    EXPECT_EQ(state.selection, Selection::connection(made));
    EXPECT_EQ(f.view().connection(made)->routing, Routing::Orthogonal);
  }
  EXPECT_EQ(f.view().connections.size(), 2u);
  EXPECT_FALSE(state.status);
  EXPECT_TRUE(state.selected_nodes.empty());
}

// Lists are compared in order, so reordering the declared kinds changes the expected result. Kinds
// that carry a payload are offered once, in their plain form: Access with AccessKind::Access and
// an association with false, not one entry per variant.
TEST(RelationshipChoice, CandidatesInDeclarationOrderWithPlainPayloads) {
  using R = RelationshipType;
  EXPECT_EQ(relationship_candidates(ElementType::BusinessActor, ElementType::Role),
            (std::vector<R>{R::Assignment, R::Serving, R::Triggering, R::Flow, R::Association}));
  EXPECT_EQ(relationship_candidates(ElementType::Process, ElementType::BusinessObject),
            (std::vector<R>{R::access(AccessKind::Access), R::association(false)}));
  // A goal and a node still have the association to offer, which is why the automatic and select
  // tools accept this pair in the table of ConnectorAccepts, while Serving does not.
  EXPECT_EQ(relationship_candidates(ElementType::Goal, ElementType::Node), (std::vector<R>{R::association(false)}));
}

TEST(RelationshipChoice, OfferOpensThePopupAtThePointer) {
  ViewFixture f;
  const RecordId actor = f.node(ElementType::BusinessActor, "A", box(0, 0));
  const RecordId role = f.node(ElementType::Role, "R", box(300, 0));
  CanvasState state;
  state.status = "oud";
  // The five candidates are those listed for an actor and a role in the previous test. Opening the
  // popup also clears the old status.
  offer_relationship_choice(state, f.document.model, actor, role, Vec2{200, 150});
  ASSERT_TRUE(state.relationship_choice);
  EXPECT_EQ(state.relationship_choice->candidates.size(), 5u);
  EXPECT_EQ(state.relationship_choice->source, actor);
  EXPECT_EQ(state.relationship_choice->target, role);
  EXPECT_EQ(state.relationship_choice->position, (Vec2{200, 150}));
  EXPECT_EQ(state.relationship_choice->frames, 0);
  EXPECT_FALSE(state.status);

  // A second drag replaces the popup; without a pointer it sits at (0, 0).
  offer_relationship_choice(state, f.document.model, actor, actor, std::nullopt);
  EXPECT_EQ(state.relationship_choice->target, actor);
  EXPECT_EQ(state.relationship_choice->position, (Vec2{0, 0}));

  // With an unknown target the popup already open must survive unchanged, including its position,
  // so the whole optional is compared instead of a few fields.
  const std::optional<RelationshipChoice> before = state.relationship_choice;
  offer_relationship_choice(state, f.document.model, actor, RecordId::from_words(7, 7), Vec2{1, 1});
  EXPECT_EQ(state.relationship_choice, before);
}

// Each row is one tool with the types at both ends, in the direction of the drag. Direction
// matters: an information requirement runs from a business object to a process and is refused the
// other way round, and an org link may go from role to actor but not from actor to role.
TEST(ConnectorAccepts, PerToolAsTheRulesSay) {
  struct Case {
    Tool tool;
    ElementType source;
    ElementType target;
    bool accepted;
  };
  using E = ElementType;
  const Case cases[] = {
      {Tool::draw_relationship(RelationshipType::Serving), E::Goal, E::Node, false},
      {Tool::draw_relationship(RelationshipType::Influence), E::Node, E::Goal, true},
      {Tool::auto_relationship(), E::Goal, E::Node, true},
      {Tool::select(), E::Goal, E::Node, true},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::SequenceFlow), E::Process, E::Process, true},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::SequenceFlow), E::BusinessObject, E::Process, false},
      // A data association drawn from the data object previews as the access from the task.
      {Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation), E::BusinessObject, E::Process, true},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation), E::Process, E::BusinessObject, true},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation), E::Process, E::Process, false},
      {Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation), E::BusinessObject, E::DataObject, false},
      {Tool::draw_erd_relation(ErdRelationKind::OneToMany), E::Artifact, E::Artifact, true},
      {Tool::draw_erd_relation(ErdRelationKind::OneToMany), E::Artifact, E::DataObject, false},
      {Tool::draw_org_link(), E::Role, E::BusinessActor, true},
      {Tool::draw_org_link(), E::BusinessActor, E::BusinessActor, true},
      {Tool::draw_org_link(), E::BusinessActor, E::Role, false},
      {Tool::draw_dmn_requirement(RequirementKind::InformationRequirement), E::BusinessObject, E::Process, true},
      {Tool::draw_dmn_requirement(RequirementKind::InformationRequirement), E::Process, E::BusinessObject, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(connector_accepts(c.tool, c.source, c.target), c.accepted)
        << static_cast<int>(c.tool.kind()) << ": " << element_type_name(c.source) << " -> "
        << element_type_name(c.target);
    // ConnectorTargets is built once for a tool and source and then asked about targets. It must
    // give the same answer as connector_accepts for each row, or the two ways of asking would
    // disagree on the same drag.
    EXPECT_EQ(ConnectorTargets(c.tool, c.source).accepts(c.target), c.accepted);
  }
}

// A sequence flow is stored as a Triggering relationship. Unlike create_connection, which makes a
// second relationship when the same kind is drawn twice, repeating this drag must find the
// existing one and leave both counts at 1.
TEST(FinishConnectorDrag, NotationOperationsReuseAndConnectOnce) {
  ViewFixture f(Notation::Bpmn);
  const RecordId a = f.node(ElementType::Process, "A", box(0, 0));
  const RecordId b = f.node(ElementType::Process, "B", box(300, 0));
  CanvasState state;
  state.tool = Tool::draw_bpmn_flow(BpmnConnectionKind::SequenceFlow);
  finish_connector_drag(state, f.document, 0, a, b, Vec2{}, {});
  ASSERT_EQ(f.view().connections.size(), 1u);
  const RecordId flow = f.view().connections[0].relationship;
  EXPECT_EQ(f.document.model.relationship(flow)->kind, RelationshipType::Triggering);
  EXPECT_EQ(f.view().connections[0].routing, Routing::Orthogonal);
  EXPECT_EQ(state.selection, Selection::connection(flow));
  finish_connector_drag(state, f.document, 0, a, b, Vec2{}, {});  // reused, no second connection
  EXPECT_EQ(f.document.model.relationships.size(), 1u);
  EXPECT_EQ(f.view().connections.size(), 1u);

  state.tool = Tool::draw_bpmn_flow(BpmnConnectionKind::DataAssociation);
  // Both ends are processes, so a data association has no data object to attach to. The refusal
  // sets the status but keeps the earlier flow selected.
  finish_connector_drag(state, f.document, 0, a, b, Vec2{}, {});
  EXPECT_EQ(state.status, "Een data-associatie loopt tussen een activiteit of event en een data-object");
  EXPECT_EQ(state.selection, Selection::connection(flow));
}

TEST(FinishConnectorDrag, ErdAndDmnAndTheAutomaticTool) {
  ViewFixture erd(Notation::Erd);
  const RecordId t1 = erd.node(ElementType::Artifact, "klant", box(0, 0, 200, 51));
  const RecordId t2 = erd.node(ElementType::Artifact, "order", box(300, 0, 200, 51));
  CanvasState state;
  state.tool = Tool::draw_erd_relation(ErdRelationKind::OneToMany);
  // A drag released on its own table is refused with a hint, and the successful drag after it must
  // clear that message.
  finish_connector_drag(state, erd.document, 0, t1, t1, Vec2{}, {});
  EXPECT_EQ(state.status, "Een relatie naar dezelfde tabel leg je vast met een foreign key-kolom");
  finish_connector_drag(state, erd.document, 0, t1, t2, Vec2{}, {});
  EXPECT_FALSE(state.status);
  ASSERT_EQ(erd.view().connections.size(), 1u);
  EXPECT_EQ(erd.view().connections[0].routing, Routing::Orthogonal);

  ViewFixture dmn(Notation::Dmn);
  const RecordId data = dmn.node(ElementType::BusinessObject, "Invoer", box(0, 0));
  const RecordId decision = dmn.node(ElementType::Process, "Beslissing", box(300, 0));
  state.tool = Tool::draw_dmn_requirement(RequirementKind::InformationRequirement);
  // The same state goes on to a second document here. The drag runs from data to decision, but the
  // Access relationship has the decision as its source, so code that reads the model must not take
  // the drawn direction from it.
  finish_connector_drag(state, dmn.document, 0, data, decision, Vec2{}, {});
  ASSERT_EQ(dmn.view().connections.size(), 1u);
  EXPECT_EQ(dmn.view().connections[0].routing, Routing::Straight);
  const Relationship& access = dmn.document.model.relationships.front();
  EXPECT_EQ(access.kind, RelationshipType::Access);
  EXPECT_EQ(access.source, decision);  // stored reversed

  // Released on its own source: the kinds from the type to itself.
  state.tool = Tool::auto_relationship();
  // Source and target are the same element, which the automatic tool does not refuse: it opens the
  // popup with the candidates for Process to Process.
  finish_connector_drag(state, dmn.document, 0, decision, decision, Vec2{5, 6}, {});
  ASSERT_TRUE(state.relationship_choice);
  EXPECT_EQ(state.relationship_choice->candidates, relationship_candidates(ElementType::Process, ElementType::Process));
}

TEST(FinishConnectorDrag, AnOrgLinkHangsTheUnitAndSelectsItsLink) {
  ViewFixture f(Notation::Organigram);
  const RecordId top = f.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
  const RecordId unit = f.node(ElementType::BusinessActor, "ICT", box(400, 300, 160, 60));
  const RecordId role = f.node(ElementType::Role, "Beheerder", box(800, 300, 140, 40));
  CanvasState state;
  state.tool = Tool::draw_org_link();
  // The drag starts at the unit that will hang and ends at its new parent, so source is the child.
  // The unit begins at y 300 and must end at 120, which is 60 below the parent's bottom edge at
  // 60, showing that linking also rearranges the view.
  finish_connector_drag(state, f.document, 0, unit, top, Vec2{}, {});
  const std::optional<OrgParent> link = org_parent_in_view(f.document.model, f.view(), unit);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->parent, top);
  EXPECT_EQ(state.selection, Selection::connection(link->relationship));
  EXPECT_EQ(f.node_of(unit).rect.min.y, 120);  // arranged below the department, on the grid

  // By the same direction this asks the department to hang under the role, which is refused. The
  // link made before stays selected.
  finish_connector_drag(state, f.document, 0, top, role, Vec2{}, {});
  EXPECT_EQ(state.status, "Een Afdeling kan niet onder een Functie hangen");
  EXPECT_EQ(state.selection, Selection::connection(link->relationship));
}

}  // namespace
}  // namespace korvane
