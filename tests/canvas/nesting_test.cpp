/*
 * Builds small in-memory views and checks what nesting does to both halves of a document: the
 * parent and rectangle of the node in the view, and the relationship in the model that carries the
 * nesting. The tests nest a node where it lies, place it inside a container, take it out again
 * when its relationship is removed, and ask beforehand whether a given relationship could carry a
 * pair. A node's nesting field holds the id of that relationship, so the tests follow it from the
 * view into the model. Several tests reuse one document from step to step, so the order of their
 * calls matters.
 */
#include "canvas/nesting.hpp"

#include <gtest/gtest.h>

#include "model/model_ops.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

// Takes a corner and a size, while Rect stores two corners: box(30, 150, 610, 150) ends at (640,
// 300), the lower right corner of the fixture's pool.
Rect box(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

// The shapes are drawn where they would lie once nested, but none has a parent yet. Each test
// makes the nestings it needs, so a parent found afterwards comes from the call under test.
struct Bpmn : ViewFixture {
  Bpmn() : ViewFixture(Notation::Bpmn) {
    pool = shape(BpmnShape::Pool, ElementType::BusinessActor, box(0, 0, 640, 300));
    lane1 = shape(BpmnShape::Lane, ElementType::Role, box(30, 0, 610, 150));
    lane2 = shape(BpmnShape::Lane, ElementType::Role, box(30, 150, 610, 150));
    task = shape(BpmnShape::Task, ElementType::Process, box(60, 20, 120, 70));
  }
  // The element kind and the BPMN shape are set separately; the shape is written on the node after
  // it exists.
  RecordId shape(BpmnShape s, ElementType kind, Rect r) {
    const RecordId id = node(kind, "x", r);
    node_of(id).bpmn = s;
    return id;
  }
  // The result is a message when nesting is refused and empty otherwise, so EXPECT_FALSE on it
  // means that nothing was reported. The ids in keep name relationships that must stay in the
  // model even when this nesting no longer uses them.
  std::optional<std::string> nest(const RecordId& child, std::optional<RecordId> container,
                                  std::span<const RecordId> keep = {}) {
    return nest_node(Routing::Straight, document, 0, child, container, NestingKeep{keep});
  }
  RecordId pool, lane1, lane2, task;
};

TEST(BpmnNesting, LanesGoIntoPoolsOnlyAndTheFirstTakesThePoolsHeight) {
  Bpmn f;
  EXPECT_FALSE(f.nest(f.lane1, f.pool));
  EXPECT_EQ(f.node_of(f.lane1).parent, f.pool);
  // Only the height changes, from 150 to 300; the lane stays 30 in from the pool, with its right
  // edge at 640.
  EXPECT_EQ(f.node_of(f.lane1).rect, box(30, 0, 610, 300));  // the first lane
  ASSERT_TRUE(f.node_of(f.lane1).nesting);
  const Relationship* r = f.document.model.relationship(*f.node_of(f.lane1).nesting);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, RelationshipType::Assignment);
  // The helper asks for Straight, yet the connection is Orthogonal: in this view the routing
  // passed in does not decide. The ArchiMate test below gets the routing it passes.
  EXPECT_EQ(f.view().connection(r->id)->routing, Routing::Orthogonal);

  // lane1 must already be in the pool here, because the pool is found through it.
  f.nest(f.lane2, f.lane1);  // dropped on a lane of the pool: into the pool
  EXPECT_EQ(f.node_of(f.lane2).parent, f.pool);
  EXPECT_EQ(f.node_of(f.lane2).rect.height(), 150);  // the second keeps its own
  f.nest(f.lane2, f.task);  // dropped on a task: no container
  EXPECT_FALSE(f.node_of(f.lane2).parent);
  f.nest(f.pool, f.lane1);  // pools never nest
  EXPECT_FALSE(f.node_of(f.pool).parent);
}

TEST(BpmnNesting, MovingATaskBetweenLanesDeletesTheOldAssignmentUnlessAnotherViewShowsIt) {
  Bpmn f;
  f.nest(f.lane1, f.pool);
  f.nest(f.lane2, f.pool);
  EXPECT_FALSE(f.nest(f.task, f.lane1));
  const RecordId first = *f.node_of(f.task).nesting;
  EXPECT_EQ(f.document.model.relationship(first)->source, f.lane1);
  f.nest(f.task, f.lane2);
  EXPECT_EQ(f.document.model.relationship(first), nullptr);
  EXPECT_FALSE(f.view().connection(first));

  // The task now hangs in lane2 through a new relationship. Moving it back with that id in keep
  // separates two effects: the relationship stays in the model, but its connection leaves this
  // view.
  const RecordId second = *f.node_of(f.task).nesting;
  const std::vector<RecordId> keep{second};
  f.nest(f.task, f.lane1, keep);
  EXPECT_NE(f.document.model.relationship(second), nullptr);
  EXPECT_FALSE(f.view().connection(second));
  EXPECT_EQ(f.node_of(f.task).parent, f.lane1);
}

TEST(ArchiMateNesting, AGroupAggregatesAndTheRelationshipIsReused) {
  ViewFixture f;
  const RecordId group = f.node(ElementType::Grouping, "G", box(0, 0, 400, 300));
  const RecordId other = f.node(ElementType::Grouping, "H", box(500, 0, 400, 300));
  const RecordId actor = f.node(ElementType::BusinessActor, "A", box(20, 20, 140, 60));
  auto nest = [&](std::optional<RecordId> container) {
    return nest_node(Routing::Manual, f.document, 0, actor, container, NestingKeep{});
  };
  EXPECT_FALSE(nest(group));
  const RecordId aggregation = *f.node_of(actor).nesting;
  EXPECT_EQ(f.document.model.relationship(aggregation)->kind, RelationshipType::Aggregation);
  EXPECT_EQ(f.view().connection(aggregation)->routing, Routing::Manual);
  nest(other);
  nest(std::nullopt);  // out: the relationships stay, as lines
  EXPECT_FALSE(f.node_of(actor).parent);
  EXPECT_TRUE(f.view().connection(aggregation));
  // Counted after the actor has been in both groups and out again, so that going back into the
  // first one must find the old aggregation: the same id and no extra relationship.
  const std::size_t count = f.document.model.relationships.size();
  nest(group);
  EXPECT_EQ(f.node_of(actor).nesting, aggregation);
  EXPECT_EQ(f.document.model.relationships.size(), count);
}

TEST(ArchiMateNesting, NoAllowedKindIsRefusedAndTheNodeStaysUnnested) {
  ViewFixture f;
  const RecordId goal = f.node(ElementType::Goal, "Doel", box(0, 0, 400, 300));
  const RecordId actor = f.node(ElementType::BusinessActor, "A", box(20, 20, 140, 60));
  // A copy of the whole model, so that the comparison at the end also catches a relationship added
  // before the refusal.
  const Model before = f.document.model;
  EXPECT_EQ(nest_with_relationship(f.document.model, f.view(), actor, goal, Routing::Straight),
            "Business Actor kan niet in Goal genest worden: geen toegestane relatie");
  EXPECT_FALSE(f.node_of(actor).parent);
  EXPECT_EQ(f.document.model, before);
}

// A RACI letter taken away deletes the Assignment that carried it; an ArchiMate view that drew
// the process inside the actor through that Assignment takes it out, beside the actor, and
// the status says which view changed.
TEST(TakeOutUnnested, ARaciLetterTakenAwayTakesTheNodeOutOfItsContainer) {
  ViewFixture f;
  f.view().name = "Overzicht";
  const RecordId actor = f.node(ElementType::BusinessActor, "Verkoop", box(0, 0, 400, 200));
  const RecordId process = f.node(ElementType::Process, "Offreren", box(20, 40, 140, 60), actor);
  const RecordId assignment = f.connect(RelationshipType::Assignment, actor, process);
  f.node_of(process).nesting = assignment;
  // The letter sits on the same Assignment that nests the process, which is why taking the letter
  // away also ends the nesting.
  f.document.model.relationship_mut(assignment)->raci = Raci::Responsible;

  const std::optional<std::string> said = set_raci_taking_out(f.document, actor, process, std::nullopt, true);
  EXPECT_FALSE(f.document.model.relationship(assignment));
  const Node& node = f.node_of(process);
  EXPECT_FALSE(node.parent);
  // The node goes 20 to the right of the actor's edge at 400, hence x = 420; its height on the
  // page, y = 40, and its size are unchanged.
  EXPECT_EQ(node.rect, box(420, 40, 140, 60));
  EXPECT_EQ(said, "Offreren staat niet meer in Verkoop in view \"Overzicht\"");
  // Nothing nested through anything removed: nothing to say.
  EXPECT_FALSE(set_raci_taking_out(f.document, actor, process, std::nullopt, true));
}

// nest_inside puts a table at the first free place of the database: the inside corner, beside
// or below a table there, else below them all with the database grown by the ERD fit; on the
// grid with snapping, in whole units without.
TEST(NestInside, ATableGoesToTheFirstFreePlaceOfTheDatabase) {
  struct Case {
    const char* what;
    Rect database;
    std::optional<Rect> table_there;
    bool snap;
    Point corner;
    float database_bottom;
  };
  // The first place is 20 in and 40 down from the database's corner. Beside a table ending at x =
  // 220 the next starts at 240 and ends at 440, which fits a width of 480 but not 420. Below it,
  // 91 + 20 = 111 goes up to 120 on the grid. That table ends at 171, so a database ending at 140
  // grows to 181, 10 past it.
  const Case cases[] = {
      {"an empty database", box(0, 0, 420, 260), std::nullopt, true, {20, 40}, 260},
      {"room beside a table", box(0, 0, 480, 260), box(20, 40, 200, 51), true, {240, 40}, 260},
      {"room below a table", box(0, 0, 420, 260), box(20, 40, 200, 51), true, {20, 120}, 260},
      {"no room left: below, grown", box(0, 0, 420, 140), box(20, 40, 200, 51), true, {20, 120}, 181},
      {"off the grid, no snapping", box(3, 7, 420, 260), std::nullopt, false, {23, 47}, 267},
      {"off the grid, snapping", box(3, 7, 420, 260), std::nullopt, true, {40, 60}, 267},
  };
  for (const Case& c : cases) {
    ViewFixture f(Notation::Erd);
    const RecordId database = f.node(ElementType::DataObject, "DB", c.database);
    if (c.table_there) f.node(ElementType::Artifact, "order", *c.table_there, database);
    const RecordId klant = f.node(ElementType::Artifact, "klant", box(600, 0, 200, 51));
    EXPECT_TRUE(nest_inside(f.document, 0, klant, database, Routing::Orthogonal, c.snap)) << c.what;
    const Node& node = f.node_of(klant);
    EXPECT_EQ(node.parent, database) << c.what;
    ASSERT_TRUE(node.nesting) << c.what;
    EXPECT_EQ(find_realization(f.document.model, klant, database), node.nesting) << c.what;
    EXPECT_NE(f.view().connection(*node.nesting), nullptr) << c.what;
    EXPECT_EQ(node.rect, box(c.corner.x, c.corner.y, 200, 51)) << c.what;
    EXPECT_EQ(f.node_of(database).rect.max.y, c.database_bottom) << c.what;
  }
}

// A sub-process put into a lane brings the task nested in it along, past the lane's band; the
// lane grows around it.
TEST(NestInside, WhatIsNestedInTheNodeMovesAlong) {
  Bpmn f;
  const RecordId lane = f.shape(BpmnShape::Lane, ElementType::Role, box(0, 500, 600, 110));
  const RecordId sub = f.shape(BpmnShape::SubProcess, ElementType::Process, box(0, 800, 220, 140));
  const RecordId inner = f.shape(BpmnShape::Task, ElementType::Process, box(20, 840, 120, 70));
  // Nested first, so that the sub-process has something to bring along.
  ASSERT_FALSE(f.nest(inner, sub));
  EXPECT_TRUE(nest_inside(f.document, 0, sub, lane, Routing::Orthogonal, true));
  EXPECT_EQ(f.node_of(sub).parent, lane);
  EXPECT_EQ(f.document.model.relationship(*f.node_of(sub).nesting)->kind, RelationshipType::Assignment);
  EXPECT_EQ(f.node_of(sub).rect, box(60, 520, 220, 140));
  // The sub-process moved by (60, -280), and the inner task by the same amount: (20, 840) becomes
  // (80, 560).
  EXPECT_EQ(f.node_of(inner).rect, box(80, 560, 120, 70));
  EXPECT_EQ(f.node_of(inner).parent, sub);
  // The lane ended at 610; the sub-process now ends at 660, and the lane leaves 10 below it.
  EXPECT_EQ(f.node_of(lane).rect.max.y, 670.0f);
}

// Whether a notation nests a pair through a given relationship.
TEST(NestsThrough, TheNotationsRuleAndTheFirstRelationshipOfItsKind) {
  ViewFixture erd(Notation::Erd);
  const RecordId database = erd.node(ElementType::DataObject, "DB", box(0, 0, 420, 260));
  const RecordId other = erd.node(ElementType::Artifact, "order", box(500, 0, 200, 51));
  const RecordId klant = erd.node(ElementType::Artifact, "klant", box(600, 0, 200, 51));
  const RecordId first = erd.relationship(RelationshipType::Realization, klant, database);
  // Same kind and same ends as the one before, so only the order in the model tells them apart.
  const RecordId twin = erd.relationship(RelationshipType::Realization, klant, database);
  const RecordId to_table = erd.relationship(RelationshipType::Realization, klant, other);
  EXPECT_TRUE(nests_through(erd.document.model, erd.view(), klant, database, first));
  EXPECT_FALSE(nests_through(erd.document.model, erd.view(), klant, database, twin)) << "not the first";
  EXPECT_FALSE(nests_through(erd.document.model, erd.view(), klant, other, to_table)) << "a table in a table";
  // Removed from the view only, and last, because the first check above needs the database shown.
  erd.view().remove_node(database);
  EXPECT_FALSE(nests_through(erd.document.model, erd.view(), klant, database, first)) << "not shown";

  Bpmn bpmn;
  // Here the container is the source and the child the target, the reverse of the realizations
  // above, which run from the table to the database.
  const RecordId assigned = bpmn.relationship(RelationshipType::Assignment, bpmn.lane1, bpmn.task);
  const RecordId composed = bpmn.relationship(RelationshipType::Composition, bpmn.lane1, bpmn.task);
  EXPECT_TRUE(nests_through(bpmn.document.model, bpmn.view(), bpmn.task, bpmn.lane1, assigned));
  EXPECT_FALSE(nests_through(bpmn.document.model, bpmn.view(), bpmn.task, bpmn.lane1, composed)) << "a lane assigns";
  bpmn.node_of(bpmn.lane1).bpmn = BpmnShape::Task;
  EXPECT_FALSE(nests_through(bpmn.document.model, bpmn.view(), bpmn.task, bpmn.lane1, assigned)) << "a task holds none";
  bpmn.node_of(bpmn.lane1).bpmn = BpmnShape::Lane;
  // With the lane's parent set to the task, putting the task into the lane would make each hold
  // the other. The shape is set back to Lane first, so that the loop alone causes the refusal.
  bpmn.node_of(bpmn.lane1).parent = bpmn.task;
  EXPECT_FALSE(nests_through(bpmn.document.model, bpmn.view(), bpmn.task, bpmn.lane1, assigned)) << "a cycle";
}

}  // namespace
}  // namespace korvane
