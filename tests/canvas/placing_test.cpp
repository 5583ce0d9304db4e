/*
 * Exercises the operations that put new and existing elements on a view, one notation at a time. A
 * test builds a ViewFixture document, calls a placing function with a CanvasState and a point, and
 * then reads back the model, the view and the state. The CanvasState carries settings such as
 * snapping and routing into the call and brings the selection, the open name editor and the Dutch
 * status message out. Tests that place more than once reuse one state, so what an earlier call
 * left there is part of the next call's input.
 */
#include "canvas/placing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/model_ops.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

// Builds a rectangle from its top-left corner and size. The default 140 by 60 is the size a plain
// ArchiMate node gets, so expectations that give only a corner check that size as well.
Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

// The element a placing operation made last and its node.
const Element& last_element(ViewFixture& f) { return f.document.model.elements.back(); }
// The answer changes with the next placing, so a test that still needs an earlier node or element
// copies its id or rectangle out first, as the ERD test does with its database.
const Node& last_node(ViewFixture& f) { return f.view().nodes.back(); }

// The point is the centre of the new node and the grid is 20 units. For a 140 by 60 node at (105,
// 47) the corner is (105 - 70, 47 - 30) = (35, 17), which snaps to (40, 20).
TEST(PlaceElement, SnapsTheCornerSelectsAndOpensTheEditor) {
  ViewFixture f;
  CanvasState state;
  place_archimate_element(state, f.document, 0, ElementType::WorkPackage, {105, 47});
  EXPECT_EQ(last_node(f).rect, box(40, 20));
  EXPECT_EQ(last_element(f).name, "Work Package");
  EXPECT_EQ(state.selection, Selection::node(last_element(f).id));
  ASSERT_TRUE(state.rename);
  EXPECT_EQ(state.rename->text, "Work Package");
  EXPECT_EQ(state.rename->old_name, "Work Package");  // confirming it unchanged merges nothing
  EXPECT_TRUE(state.rename->select_text);
  EXPECT_EQ(state.rename->focus_frames, 0);

  // With snapping off the same point gives the bare corner (35, 17). The editor of the first
  // element is still open here, and its changed text must reach that element before the editor is
  // taken over by the second one.
  state.snap_to_grid = false;
  state.rename->text = "Plan";
  place_archimate_element(state, f.document, 0, ElementType::WorkPackage, {105, 47});
  EXPECT_EQ(last_node(f).rect, box(35, 17));
  EXPECT_EQ(f.document.model.elements.front().name, "Plan");  // the pending name committed first
}

// Nesting takes both a node under the point and a relationship that the rules allow from it. The
// group takes the actor in with an aggregation, while the goal allows nothing towards a Node,
// which leaves the new node without a parent but still placed and selected.
TEST(PlaceElement, NestsIntoTheNodeUnderThePointOrReportsTheRefusal) {
  ViewFixture f;
  const RecordId group = f.node(ElementType::Grouping, "Groep", box(0, 0, 400, 300));
  const RecordId goal = f.node(ElementType::Goal, "Doel", box(500, 0, 300, 200));
  CanvasState state;
  // Set before placing because the connection made for the nesting takes its routing from the
  // state, which the connection's routing below confirms.
  state.default_routing = Routing::Orthogonal;
  place_archimate_element(state, f.document, 0, ElementType::BusinessActor, {100, 100});
  const RecordId actor = last_element(f).id;
  EXPECT_EQ(last_node(f).parent, group);
  ASSERT_TRUE(last_node(f).nesting);
  EXPECT_EQ(f.document.model.relationship(*last_node(f).nesting)->kind, RelationshipType::Aggregation);
  EXPECT_EQ(f.view().connection(*last_node(f).nesting)->routing, Routing::Orthogonal);
  // A nesting that succeeds leaves no message, so a status after placing points to a refusal.
  EXPECT_FALSE(state.status);

  place_archimate_element(state, f.document, 0, ElementType::Node, {600, 100});
  EXPECT_EQ(state.status, "Node kan niet in Goal genest worden: geen toegestane relatie");
  EXPECT_FALSE(last_node(f).parent);
  EXPECT_EQ(state.selection, Selection::node(last_element(f).id));
  (void)actor;
  (void)goal;
}

// Nodes are painted by nesting depth: a node the rules keep out of a nested container would
// lie under it. It goes beside the container instead, where nothing covers it, with the
// refusal as the status.
TEST(PlaceElement, ARefusedNodeIsNeverLeftUnderANestedContainer) {
  // The placing call is held as a function so that new and existing elements run through the same
  // checks, each on a fresh fixture where the goal is nested in the group.
  struct Case {
    const char* what;
    std::function<void(CanvasState&, ViewFixture&)> place;
    const char* status;
  };
  const std::vector<Case> cases{
      {"new element",
       [](CanvasState& state, ViewFixture& f) {
         place_archimate_element(state, f.document, 0, ElementType::Node, {100, 90});
       },
       "Node kan niet in Goal genest worden: geen toegestane relatie"},
      {"existing element",
       [](CanvasState& state, ViewFixture& f) {
         // Made in the model only, without a node in the view. An element that already had a node
         // would be reported as shown instead of being placed.
         const RecordId actor = f.element(ElementType::BusinessActor, "Klant");
         place_existing_element(state, f.document, 0, actor, {100, 90}, {});
       },
       "Business Actor kan niet in Goal genest worden: geen toegestane relatie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f;
    const RecordId group = f.node(ElementType::Grouping, "Groep", box(0, 0, 600, 300));
    const RecordId goal = f.node(ElementType::Goal, "Doel", box(20, 20, 200, 140), group);
    CanvasState state;
    c.place(state, f);
    const Node& placed = last_node(f);
    EXPECT_EQ(state.status, c.status);
    EXPECT_FALSE(placed.parent);
    // The goal's right edge is 20 + 200 = 220, and the gap of 20 gives x = 240. The height stays
    // that of the point: 90 - 30 = 60.
    EXPECT_EQ(placed.rect, box(240, 60));  // 20 right of the goal, its top where it was placed
    // This is the middle of the placed node, (310, 90), which also lies in the group. The hit test
    // must return the placed node, showing that it is on top there although it has no parent.
    EXPECT_EQ(f.view().node_at({(placed.rect.min.x + placed.rect.max.x) / 2, 90}, {}), placed.element);
    EXPECT_EQ(state.selection, Selection::node(placed.element));
    EXPECT_EQ(f.node_of(goal).rect, box(20, 20, 200, 140));
  }
}

// Where a refused node goes beside its container, it lies under no other node painted above
// it either: it passes every nested node in its way.
TEST(PlaceElement, ANodeMovedOutFromUnderOneContainerLandsUnderNoOther) {
  // Beside the first goal the node would start at 220 + 20 = 240, exactly where the second goal
  // begins. It has to move on past that one too, to 440 + 20 = 460, so checking only the container
  // under the point is not enough.
  ViewFixture f;
  const RecordId group = f.node(ElementType::Grouping, "Groep", box(0, 0, 600, 300));
  f.node(ElementType::Goal, "Doel 1", box(20, 20, 200, 140), group);
  f.node(ElementType::Goal, "Doel 2", box(240, 20, 200, 140), group);
  CanvasState state;
  place_archimate_element(state, f.document, 0, ElementType::Node, {100, 90});
  EXPECT_EQ(state.status, "Node kan niet in Goal genest worden: geen toegestane relatie");
  EXPECT_EQ(last_node(f).rect, box(460, 60));  // 20 right of the second goal
  EXPECT_EQ(f.view().node_at({530, 90}, {}), last_element(f).id);
}

// A node that nests where the rules put it (a lane on a lane goes into the pool) lies above
// the node it was placed on; a lane takes its place in the pool's lane column, 30 in from the
// pool's left edge, so that the pool does not grow around where it was clicked.
TEST(PlaceBpmn, ALaneOnALaneGoesIntoThePoolAboveIt) {
  ViewFixture f(Notation::Bpmn);
  const RecordId pool = f.node(ElementType::BusinessActor, "Deelnemer", box(0, 0, 640, 220));
  const RecordId lane = f.node(ElementType::Role, "Rol", box(40, 0, 600, 110), pool);
  // The fixture makes nodes without a BPMN shape, so the tests set it themselves before placing.
  // The pool and lane shapes are what make this a lane dropped on a lane.
  f.node_of(pool).bpmn = BpmnShape::Pool;
  f.node_of(lane).bpmn = BpmnShape::Lane;
  CanvasState state;
  // A lane is 600 by 110, so centred on (340, 60) its corner would be (40, 5), snapped to (40, 0).
  // The x is then replaced by the pool's left edge plus 30.
  place_bpmn_shape(state, f.document, 0, BpmnShape::Lane, {340, 60}, {});
  EXPECT_EQ(last_node(f).parent, pool);
  EXPECT_EQ(last_node(f).rect.min, (Point{30, 0}));
  // The right edge meets that of the pool, which makes the lane 640 - 30 = 610 wide instead of its
  // usual 600.
  EXPECT_EQ(last_node(f).rect.max.x, 640.0f);
  EXPECT_EQ(f.node_of(pool).rect, box(0, 0, 640, 220));
  // Both lanes cover this point and share a parent, so the hit test shows that the new one lies
  // above the old one.
  EXPECT_EQ(f.view().node_at({340, 60}, {}), last_node(f).element);
}

// A new pool copies the left edge and width of a pool already in the view. Its height comes from
// the point unless it would then overlap a pool, in which case it goes below the lowest one.
TEST(PlaceBpmn, PoolsLineUpAndGoBelowWhenTheyWouldOverlap) {
  ViewFixture f(Notation::Bpmn);
  CanvasState state;
  place_bpmn_shape(state, f.document, 0, BpmnShape::Pool, {400, 200}, {});
  EXPECT_EQ(last_node(f).rect, box(80, 100, 640, 220));  // 400 - 320 = 80, 200 - 110 = 90 -> 100
  // Wider than the standard 640, so that the next pools can show that they take their width from
  // the view and not from the default.
  f.view().nodes.back().rect = box(80, 100, 700, 220);   // widened by the user

  place_bpmn_shape(state, f.document, 0, BpmnShape::Pool, {2000, 1000}, {});
  EXPECT_EQ(last_node(f).rect, box(80, 900, 700, 220));  // away from the first: only lined up

  place_bpmn_shape(state, f.document, 0, BpmnShape::Pool, {300, 150}, {});
  // Centred on y = 150 the pool would run over the first one. The lowest pool ends at 900 + 220 =
  // 1120, and the gap of 40 gives 1160.
  EXPECT_EQ(last_node(f).rect, box(80, 1160, 700, 220));  // over a pool: 40 below the lowest
  EXPECT_FALSE(last_node(f).parent);
  EXPECT_EQ(last_element(f).kind, ElementType::BusinessActor);
  EXPECT_EQ(last_element(f).name, "Deelnemer");
}

// Several shapes share one element kind, so the shape itself is kept on the node. Exclusive and
// inclusive gateways both make a Junction with or_junction set and differ only in the node's
// shape.
TEST(PlaceBpmn, ShapesElementsAndTheirEditors) {
  ViewFixture f(Notation::Bpmn);
  CanvasState state;
  struct Case {
    BpmnShape shape;
    ElementType kind;
    const char* name;
    Point size;
    bool or_junction;
  };
  const Case cases[] = {
      {BpmnShape::Lane, ElementType::Role, "Rol", {600, 110}, false},
      {BpmnShape::ServiceTask, ElementType::Process, "Taak", {120, 70}, false},
      {BpmnShape::SubProcess, ElementType::Process, "Subproces", {220, 140}, false},
      {BpmnShape::CallActivity, ElementType::Process, "Proces", {120, 70}, false},
      {BpmnShape::EndEvent, ElementType::Event, "", {40, 40}, false},
      {BpmnShape::ExclusiveGateway, ElementType::Junction, "", {50, 50}, true},
      {BpmnShape::InclusiveGateway, ElementType::Junction, "", {50, 50}, true},
      {BpmnShape::ParallelGateway, ElementType::Junction, "", {50, 50}, false},
      {BpmnShape::DataObject, ElementType::BusinessObject, "Gegevens", {40, 52}, false},
      {BpmnShape::DataStore, ElementType::DataObject, "Gegevensopslag", {54, 50}, false},
      {BpmnShape::Message, ElementType::BusinessObject, "Bericht", {46, 32}, false},
      {BpmnShape::Group, ElementType::Grouping, "Groep", {240, 160}, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    // Steps of 1000 keep the shapes apart, as the widest is 600. Were one to land on an earlier
    // shape, nesting could come into play.
    x += 1000;
    place_bpmn_shape(state, f.document, 0, c.shape, {x, 0}, {});
    EXPECT_EQ(last_element(f).kind, c.kind);
    EXPECT_EQ(last_element(f).name, c.name);
    EXPECT_EQ(last_element(f).or_junction, c.or_junction);
    EXPECT_EQ(last_node(f).bpmn, c.shape);
    EXPECT_EQ(last_node(f).rect.size(), c.size);
    ASSERT_TRUE(state.rename);
    // The editor opens even for events and gateways, whose name starts out empty.
    EXPECT_EQ(state.rename->text, c.name);
    EXPECT_EQ(state.rename->old_name, c.name);
  }

  // Cleared so that the check at the end of the test is about the annotation and not about the
  // editor left open by the last shape in the table.
  state.rename.reset();
  const std::size_t elements = f.document.model.elements.size();
  // An annotation becomes a note in the view, without an element in the model. Its size is 140 by
  // 50, so the corner (35, 22) snaps to (40, 20).
  place_bpmn_shape(state, f.document, 0, BpmnShape::Annotation, {105, 47}, {});
  EXPECT_EQ(f.document.model.elements.size(), elements);
  ASSERT_EQ(f.view().notes.size(), 1u);
  EXPECT_EQ(f.view().notes[0].text, "Toelichting");
  EXPECT_EQ(f.view().notes[0].rect, box(40, 20, 140, 50));
  EXPECT_EQ(state.selection, Selection::note(0));
  EXPECT_EQ(state.status, "Pas de tekst van de notitie aan in Eigenschappen");
  EXPECT_FALSE(state.rename);
}

// The point lies in both the pool and the lane, and the lane, as the innermost node, becomes the
// parent. The relationship made for it runs from the container to the task, so the lane is its
// source.
TEST(PlaceBpmn, ATaskPlacedInALaneIsAssignedToIt) {
  ViewFixture f(Notation::Bpmn);
  const RecordId pool = f.node(ElementType::BusinessActor, "Pool", box(0, 0, 640, 220));
  f.node_of(pool).bpmn = BpmnShape::Pool;
  const RecordId lane = f.node(ElementType::Role, "Lane", box(30, 0, 610, 220), pool);
  f.node_of(lane).bpmn = BpmnShape::Lane;
  CanvasState state;
  place_bpmn_shape(state, f.document, 0, BpmnShape::Task, {300, 100}, {});
  EXPECT_EQ(last_node(f).parent, lane);
  ASSERT_TRUE(last_node(f).nesting);
  const Relationship* r = f.document.model.relationship(*last_node(f).nesting);
  EXPECT_EQ(r->kind, RelationshipType::Assignment);
  EXPECT_EQ(r->source, lane);
}

TEST(PlaceDmnAndErd, ShapesAndTablesInDatabases) {
  ViewFixture dmn(Notation::Dmn);
  CanvasState state;
  place_dmn_shape(state, dmn.document, 0, DmnShape::KnowledgeSource, {0, 0}, {});
  EXPECT_EQ(last_element(dmn).kind, ElementType::Requirement);
  EXPECT_EQ(last_element(dmn).name, "Bron");
  EXPECT_EQ(last_node(dmn).dmn, DmnShape::KnowledgeSource);
  EXPECT_EQ(last_node(dmn).rect.size(), (Point{130, 64}));

  ViewFixture erd(Notation::Erd);
  place_erd_table(state, erd.document, 0, ErdNodeKind::Database, {300, 200}, {});
  const RecordId database = last_element(erd).id;
  EXPECT_EQ(last_element(erd).kind, ElementType::DataObject);
  // The database is 420 by 260, so its corner is (300 - 210, 200 - 130) = (90, 70). Both values
  // lie halfway between grid lines and go up, to (100, 80).
  EXPECT_EQ(last_node(erd).rect, box(100, 80, 420, 260));
  // The same point now lies inside the database, which therefore becomes the parent of the table.
  place_erd_table(state, erd.document, 0, ErdNodeKind::Table, {300, 200}, {});
  const Element& table = last_element(erd);
  EXPECT_EQ(table.kind, ElementType::Artifact);
  EXPECT_EQ(table.name, "tabel");
  ASSERT_EQ(table.columns.size(), 1u);
  EXPECT_EQ(table.columns[0], default_key_column());
  EXPECT_EQ(last_node(erd).parent, database);
  EXPECT_EQ(last_node(erd).rect.size(), (Point{200, 51}));
  EXPECT_EQ(state.rename->text, "tabel");
}

// A unit dropped on another is linked under it and arranged, and one dropped on empty canvas stays
// at its point. The old status survives the first placing, where no link is tried, and is cleared
// by the second, where the link succeeds.
TEST(PlaceOrgUnit, HungUnderTheDepartmentClickedOnOrLeftWhereItWas) {
  ViewFixture f(Notation::Organigram);
  const RecordId top = f.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
  CanvasState state;
  state.status = "oud";
  place_org_unit(state, f.document, 0, OrgUnitKind::Department, {1000, 1000}, {});
  EXPECT_EQ(last_node(f).rect, box(920, 980, 160, 60));  // no unit under the point
  EXPECT_EQ(state.status, "oud");

  place_org_unit(state, f.document, 0, OrgUnitKind::Function, {80, 30}, {});
  const RecordId function = last_element(f).id;
  EXPECT_EQ(last_element(f).kind, ElementType::Role);
  const std::optional<OrgParent> link = org_parent_in_view(f.document.model, f.view(), function);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->parent, top);
  EXPECT_LT(last_node(f).rect.min.x, 1000);  // arranged, not parked
  EXPECT_FALSE(state.status);

  // On a function: refused, and the new unit keeps its own place.
  const Rect function_rect = last_node(f).rect;
  // The arranging decides where the function ends up, so the point to click is worked out from its
  // rectangle instead of being written as fixed numbers.
  const Point on_function{(function_rect.min.x + function_rect.max.x) / 2, (function_rect.min.y + function_rect.max.y) / 2};
  place_org_unit(state, f.document, 0, OrgUnitKind::Department, on_function, {});
  EXPECT_EQ(state.status, "Een Afdeling kan niet onder een Functie hangen");
  const Point corner = placed_top_left(on_function, {160, 60}, true);
  EXPECT_EQ(last_node(f).rect, box(corner.x, corner.y, 160, 60));
}

// Maps an element to the shape and size it gets when it is placed again. Only the element is known
// then, so a kind yields one general shape: a service task is stored as a Process and comes back
// as a plain Task.
TEST(ExistingElementShape, PerNotationAndKind) {
  Element e;
  struct Case {
    Notation notation;
    ElementType kind;
    std::optional<BpmnShape> bpmn;
    std::optional<DmnShape> dmn;
    Point size;
  };
  using E = ElementType;
  const Case cases[] = {
      {Notation::Bpmn, E::Process, BpmnShape::Task, std::nullopt, {120, 70}},
      {Notation::Bpmn, E::Event, BpmnShape::IntermediateEvent, std::nullopt, {40, 40}},
      {Notation::Bpmn, E::Role, BpmnShape::Lane, std::nullopt, {600, 110}},
      {Notation::Bpmn, E::Grouping, BpmnShape::Group, std::nullopt, {240, 160}},
      {Notation::Bpmn, E::BusinessActor, BpmnShape::Pool, std::nullopt, {640, 220}},
      {Notation::Bpmn, E::BusinessObject, BpmnShape::DataObject, std::nullopt, {40, 52}},
      {Notation::Bpmn, E::Artifact, BpmnShape::DataStore, std::nullopt, {54, 50}},
      {Notation::Bpmn, E::DataObject, BpmnShape::DataStore, std::nullopt, {54, 50}},
      {Notation::Bpmn, E::Junction, BpmnShape::ExclusiveGateway, std::nullopt, {50, 50}},
      {Notation::Dmn, E::Process, std::nullopt, DmnShape::Decision, {140, 60}},
      {Notation::Dmn, E::Function, std::nullopt, DmnShape::KnowledgeModel, {140, 60}},
      {Notation::Dmn, E::Service, std::nullopt, DmnShape::DecisionService, {260, 200}},
      {Notation::Dmn, E::Grouping, std::nullopt, DmnShape::Group, {240, 160}},
      {Notation::Dmn, E::DataObject, std::nullopt, DmnShape::InputData, {130, 46}},
      {Notation::Dmn, E::Principle, std::nullopt, DmnShape::KnowledgeSource, {130, 64}},
      {Notation::Erd, E::DataObject, std::nullopt, std::nullopt, {420, 260}},
      {Notation::Erd, E::Artifact, std::nullopt, std::nullopt, {200, 51}},
      {Notation::Organigram, E::BusinessActor, std::nullopt, std::nullopt, {160, 60}},
      {Notation::Organigram, E::Role, std::nullopt, std::nullopt, {140, 40}},
      {Notation::ArchiMate, E::Plateau, std::nullopt, std::nullopt, {140, 60}},
      {Notation::Raci, E::Goal, std::nullopt, std::nullopt, {140, 60}},
  };
  for (const Case& c : cases) {
    e.kind = c.kind;
    const Result<ExistingShape> shape = existing_element_shape(c.notation, &e);
    ASSERT_TRUE(shape) << element_type_name(c.kind);
    EXPECT_EQ(*shape, (ExistingShape{c.bpmn, c.dmn, c.size})) << element_type_name(c.kind);
  }
  // A Function is a knowledge model by kind, as in the table above, but one that carries a
  // decision table is shown as a decision.
  e.kind = E::Function;
  e.decision_table = DecisionTable{};
  EXPECT_EQ(existing_element_shape(Notation::Dmn, &e)->dmn, DmnShape::Decision);

  e.kind = E::BusinessActor;
  // A null element is answered with an error that has a question mark where the kind would be.
  EXPECT_EQ(existing_element_shape(Notation::Bpmn, nullptr).error(), "Een ? heeft geen BPMN-vorm");
  EXPECT_EQ(existing_element_shape(Notation::Dmn, &e).error(), "Een Business Actor heeft geen DMN-vorm");
  EXPECT_EQ(existing_element_shape(Notation::Erd, &e).error(),
            "Een Business Actor is geen database of tabel; alleen Data Objects en Artifacts horen in een ERD");
  e.kind = E::Goal;
  EXPECT_EQ(existing_element_shape(Notation::Organigram, &e).error(),
            "Een Goal hoort niet in een organigram (alleen Business Actors en Roles)");
  EXPECT_EQ(existing_element_shape(Notation::Bpmn, &e).error(), "Een Goal heeft geen BPMN-vorm");
}

TEST(PlaceExisting, BringsItsRelationshipsAlong) {
  ViewFixture f;
  const RecordId shown = f.node(ElementType::Process, "Shown", box(0, 0));
  const RecordId placed = f.element(ElementType::Process, "Placed");
  // The flow exists in the model but is not drawn, since one of its ends has no node yet. Placing
  // that end must add the connection.
  const RecordId flow = f.relationship(RelationshipType::Flow, shown, placed);
  CanvasState state;
  state.default_routing = Routing::Manual;
  place_existing_element(state, f.document, 0, placed, {500, 300}, {});
  ASSERT_TRUE(f.view().has_node(placed));
  EXPECT_EQ(f.node_of(placed).rect, box(440, 280));
  ASSERT_NE(f.view().connection(flow), nullptr);
  EXPECT_EQ(f.view().connection(flow)->routing, Routing::Manual);
  EXPECT_EQ(state.selection, Selection::node(placed));
  EXPECT_FALSE(state.rename);

  // Cleared so that the selection found afterwards can only come from the second call, which
  // selects the existing node instead of adding another.
  state.selection.reset();
  place_existing_element(state, f.document, 0, placed, {0, 0}, {});
  EXPECT_EQ(state.status, "Dit element staat al in deze view");
  EXPECT_EQ(state.selection, Selection::node(placed));
  EXPECT_EQ(f.view().nodes.size(), 2u);

  const std::size_t nodes = f.view().nodes.size();
  // An id that no element has leaves the view as it is.
  place_existing_element(state, f.document, 0, RecordId::from_words(8, 8), {0, 0}, {});
  EXPECT_EQ(f.view().nodes.size(), nodes);
}

// In BPMN a relationship is drawn along only if it is a flow with both ends in the view. The
// composition fails the first condition and the flow from B to C the second, which leaves one
// connection.
TEST(PlaceExisting, BpmnShowsFlowsOrganigramDrawsLinks) {
  ViewFixture bpmn(Notation::Bpmn);
  const RecordId a = bpmn.node(ElementType::Process, "A", box(0, 0, 120, 70));
  const RecordId b = bpmn.element(ElementType::Process, "B");
  const RecordId c = bpmn.element(ElementType::Process, "C");
  const RecordId triggering = bpmn.relationship(RelationshipType::Triggering, a, b);
  const RecordId composition = bpmn.relationship(RelationshipType::Composition, b, a);
  bpmn.relationship(RelationshipType::Triggering, b, c);
  CanvasState state;
  place_existing_element(state, bpmn.document, 0, b, {500, 0}, {});
  EXPECT_EQ(bpmn.node_of(b).bpmn, BpmnShape::Task);
  ASSERT_NE(bpmn.view().connection(triggering), nullptr);
  EXPECT_EQ(bpmn.view().connection(triggering)->routing, Routing::Orthogonal);
  EXPECT_EQ(bpmn.view().connection(composition), nullptr);  // not a flow
  EXPECT_EQ(bpmn.view().connections.size(), 1u);

  ViewFixture org(Notation::Organigram);
  const RecordId top = org.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
  const RecordId unit = org.element(ElementType::BusinessActor, "ICT");
  const RecordId link = org.relationship(RelationshipType::Composition, top, unit);
  place_existing_element(state, org.document, 0, unit, {2000, 2000}, {});
  ASSERT_NE(org.view().connection(link), nullptr);
  EXPECT_EQ(org.node_of(unit).rect.min.y, 120);  // arranged under its department, on the grid
  EXPECT_FALSE(state.status);
}

// Elements get slots 180 apart, starting from the point. One already in the view uses no slot: the
// second is skipped, so the third stands at 940 + 180 = 1120. Several placed elements go into
// selected_nodes, with the single selection left empty.
TEST(DropRepositoryElements, SlotsSkipTheShownOnesAndTheReportCounts) {
  ViewFixture f;
  const RecordId shown = f.node(ElementType::Process, "Shown", box(0, 0));
  std::vector<RecordId> dropped;
  for (int i = 0; i < 5; ++i) {
    dropped.push_back(i == 1 ? shown : f.element(ElementType::Process, "P" + std::to_string(i)));
  }
  CanvasState state;
  state.selection = Selection::node(shown);
  drop_repository_elements(state, f.document, 0, dropped, {1000, 1000}, {});
  EXPECT_EQ(state.status, "1 element stond al in deze view");
  EXPECT_FALSE(state.selection);
  EXPECT_EQ(state.selected_nodes, (std::vector<RecordId>{dropped[0], dropped[2], dropped[3], dropped[4]}));
  EXPECT_EQ(f.node_of(dropped[0]).rect.min, (Point{940, 980}));
  EXPECT_EQ(f.node_of(dropped[2]).rect.min, (Point{1120, 980}));
  EXPECT_EQ(f.node_of(dropped[3]).rect.min, (Point{1300, 980}));
  EXPECT_EQ(f.node_of(dropped[4]).rect.min, (Point{1480, 980}));

  drop_repository_elements(state, f.document, 0, dropped, {0, 0}, {});
  EXPECT_EQ(state.status, "5 elementen stonden al in deze view");
  EXPECT_TRUE(state.selected_nodes.empty());

  // A drop of one element gives the message and selection of a single placing instead of a count.
  drop_repository_elements(state, f.document, 0, {&shown, 1}, {0, 0}, {});
  EXPECT_EQ(state.status, "Dit element staat al in deze view");
  EXPECT_EQ(state.selection, Selection::node(shown));
}

// Elements dropped on a nested container that keeps them out go beside it together, in the
// rows of the drop, not all onto one spot.
TEST(DropRepositoryElements, ElementsKeptOutOfAContainerGoBesideItInTheirRow) {
  ViewFixture f;
  const RecordId group = f.node(ElementType::Grouping, "Groep", box(0, 0, 800, 400));
  f.node(ElementType::Goal, "Doel", box(20, 20, 700, 300), group);
  std::vector<RecordId> dropped;
  for (int i = 0; i < 3; ++i) dropped.push_back(f.element(ElementType::Node, "N" + std::to_string(i)));
  CanvasState state;
  // The slots start at x = 40, 220 and 400, all on the goal. The row moves as a whole by 700, so
  // that the first stands at 720 + 20 = 740 and the others keep their distance.
  drop_repository_elements(state, f.document, 0, dropped, {100, 110}, {});
  EXPECT_EQ(f.node_of(dropped[0]).rect, box(740, 80));  // 20 right of the goal
  EXPECT_EQ(f.node_of(dropped[1]).rect, box(920, 80));  // the slots stay 180 apart
  EXPECT_EQ(f.node_of(dropped[2]).rect, box(1100, 80));
  EXPECT_EQ(state.selected_nodes, dropped);
}

// One refused element reports its own reason, while several report a count with one reason as an
// example. Elements that got no node and elements that were placed without nesting have different
// messages.
TEST(DropRepositoryElements, UnplacedElementsAreCountedApartFromNestingRefusals) {
  ViewFixture f(Notation::Erd);
  const RecordId actor1 = f.element(ElementType::BusinessActor, "A1");
  const RecordId actor2 = f.element(ElementType::BusinessActor, "A2");
  const RecordId table = f.element(ElementType::Artifact, "t");
  CanvasState state;
  drop_repository_elements(state, f.document, 0, {&actor1, 1}, {0, 0}, {});
  EXPECT_EQ(state.status,
            "Een Business Actor is geen database of tabel; alleen Data Objects en Artifacts horen in een ERD");
  EXPECT_TRUE(f.view().nodes.empty());

  const std::vector<RecordId> three{actor1, table, actor2};
  drop_repository_elements(state, f.document, 0, three, {0, 0}, {});
  EXPECT_EQ(state.status,
            "2 elementen niet geplaatst; o.a.: Een Business Actor is geen database of tabel; alleen Data Objects en "
            "Artifacts horen in een ERD");
  EXPECT_EQ(state.selection, Selection::node(table));  // the one placed
  // The slot distance stays 180 although a table is 200 wide: 180 - 100 = 80. Vertically, 0 - 25.5
  // snaps to -20.
  EXPECT_EQ(f.node_of(table).rect.min, (Point{80, -20}));  // slot 1: the refused one took slot 0

  // Placed but refused as a nesting: reported as such, the elements stay placed.
  ViewFixture g;
  // Large enough to hold the centres of both slots, at x = 100 and 280, so that both nestings are
  // refused and counted.
  g.node(ElementType::Goal, "Doel", box(0, 0, 2000, 1000));
  const RecordId n1 = g.element(ElementType::Node, "N1");
  const RecordId n2 = g.element(ElementType::Node, "N2");
  const std::vector<RecordId> nodes{n1, n2};
  drop_repository_elements(state, g.document, 0, nodes, {100, 100}, {});
  EXPECT_EQ(state.status,
            "2 elementen geplaatst maar niet genest; o.a.: Node kan niet in Goal genest worden: geen toegestane "
            "relatie");
  EXPECT_EQ(state.selected_nodes, nodes);
}

}  // namespace
}  // namespace korvane
