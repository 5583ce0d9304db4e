// Releasing a dragged node in the views whose nesting the notations decide: ERD tables into
// databases, organigram units under departments, DMN decisions into decision services, and
// the fitting of ERD tables in idle frames.
#include <gtest/gtest.h>

#include "canvas/canvas_harness.hpp"
#include "canvas/selection.hpp"
#include "model/model_ops.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using canvas_test::CanvasHarness;

ImVec2 at(float x, float y) { return CanvasHarness::at(x, y); }

TEST(NotationDrop, ATableDroppedInADatabaseIsRealizedByItAndTablesFitTheirColumns) {
  CanvasHarness canvas(Notation::Erd);
  auto& f = canvas.fixture;
  const RecordId database = f.node(ElementType::DataObject, "Database", box(200, 0, 420, 260));
  const RecordId table = f.node(ElementType::Artifact, "klant", box(0, 300, 200, 51));
  f.element_of(table).columns = {default_key_column()};
  canvas.frames(2);
  EXPECT_EQ(canvas.rect_of(table), box(0, 300, 200, 51));  // fitted already

  canvas.drag(at(100, 320), at(400, 120));  // the table's top-left to (300, 100)
  const Node& node = canvas.fixture.node_of(table);
  EXPECT_EQ(node.parent, database);
  ASSERT_TRUE(node.nesting);
  EXPECT_EQ(f.document.model.relationship(*node.nesting)->kind, RelationshipType::Realization);
  EXPECT_EQ(canvas.view().connection(*node.nesting)->routing, Routing::Orthogonal);

  // A column more: the table grows by a row in the next frame without a button held.
  f.element_of(table).columns.push_back(Column{"naam", "TEXT", false, false, false, std::nullopt});
  canvas.ui.mouse_down();
  canvas.frame();
  EXPECT_EQ(canvas.rect_of(table).height(), 51);
  canvas.release();
  EXPECT_EQ(canvas.rect_of(table).height(), 70);
}

TEST(NotationDrop, AUnitDroppedOnADepartmentHangsUnderItAndADeletedLinkDetachesIt) {
  CanvasHarness canvas(Notation::Organigram);
  auto& f = canvas.fixture;
  const RecordId board = f.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
  const RecordId unit = f.node(ElementType::BusinessActor, "Inkoop", box(400, 300, 160, 60));
  canvas.drag(at(480, 330), at(80, 30));
  const std::optional<OrgParent> link = org_parent_in_view(f.document.model, canvas.view(), unit);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->parent, board);
  EXPECT_TRUE(canvas.view().connection(link->relationship));
  EXPECT_GT(canvas.rect_of(unit).min.y, canvas.rect_of(board).max.y);  // arranged below it
  EXPECT_FALSE(canvas.state.status);

  // A drop on nothing leaves it hanging where it hung.
  const Rect arranged = canvas.rect_of(unit);
  canvas.drag(at(arranged.min.x + 10, arranged.min.y + 10), at(600, 450));
  EXPECT_TRUE(org_parent_in_view(f.document.model, canvas.view(), unit));

  // The selected link removed from the view: the unit no longer hangs under the board.
  canvas.state.selection = Selection::connection(link->relationship);
  canvas.tap(Key::Delete);
  EXPECT_FALSE(org_parent_in_view(f.document.model, canvas.view(), unit));
  EXPECT_TRUE(canvas.view().has_node(unit));
  EXPECT_FALSE(canvas.state.selection);
}

// A refused organigram drop changes nothing: the department goes back to its place in the
// tree, not left lying on the unit that refused it.
TEST(NotationDrop, ARefusedUnitGoesBackWhereItsDragStarted) {
  CanvasHarness canvas(Notation::Organigram);
  auto& f = canvas.fixture;
  const RecordId board = f.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
  const RecordId unit = f.node(ElementType::BusinessActor, "Inkoop", box(400, 300, 160, 60));
  canvas.drag(at(480, 330), at(80, 30));
  const std::optional<OrgParent> link = org_parent_in_view(f.document.model, canvas.view(), unit);
  ASSERT_TRUE(link);
  const Rect board_at = canvas.rect_of(board);
  const Rect unit_at = canvas.rect_of(unit);

  // The board onto its own unit.
  canvas.drag(at(board_at.min.x + 20, board_at.min.y + 20), at(unit_at.min.x + 30, unit_at.min.y + 30));
  EXPECT_EQ(canvas.state.status, "Een afdeling kan niet onder zichzelf hangen");
  EXPECT_EQ(canvas.rect_of(board), board_at);
  EXPECT_EQ(canvas.rect_of(unit), unit_at);
  EXPECT_EQ(org_parent_in_view(f.document.model, canvas.view(), unit), link);
  EXPECT_FALSE(org_parent_in_view(f.document.model, canvas.view(), board));
}

// Two units dragged at once, one of them refused: the whole drag goes back, also where the
// other was hung under its new department first, its old link given up and the view arranged.
TEST(NotationDrop, AUnitRefusedPutsBackTheWholeDrag) {
  for (const bool kept_first : {false, true}) {
    SCOPED_TRACE(kept_first ? "eerst gehangen" : "eerst geweigerd");
    CanvasHarness canvas(Notation::Organigram);
    auto& f = canvas.fixture;
    const RecordId staff = f.node(ElementType::BusinessActor, "Staf", box(0, 0, 160, 60));
    f.node(ElementType::Role, "Jurist", box(200, 0, 160, 60));
    const RecordId board = f.node(ElementType::BusinessActor, "Directie", box(600, 0, 160, 60));
    const RecordId unit = f.node(ElementType::BusinessActor, "Inkoop", box(0, 300, 160, 60));
    const RecordId role = f.node(ElementType::Role, "Inkoper", box(200, 300, 160, 60));
    f.connect(RelationshipType::Composition, board, unit);
    canvas.state.selected_nodes = kept_first ? std::vector{unit, role} : std::vector{role, unit};
    canvas.frames(2);
    const std::string before = document_to_json(f.document);

    // Inkoop's centre onto Staf, the pointer with Inkoper onto Jurist, also where the view is
    // arranged after Inkoop hangs under Staf (Staf's tree first, then Jurist at 190).
    canvas.drag(at(280, 330), at(280, 30));
    EXPECT_EQ(canvas.state.status, "Een Functie kan niet onder een Functie hangen");
    EXPECT_EQ(document_to_json(f.document), before);
    const std::optional<OrgParent> link = org_parent_in_view(f.document.model, canvas.view(), unit);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->parent, board);
    EXPECT_NE(link->parent, staff);
    EXPECT_FALSE(org_parent_in_view(f.document.model, canvas.view(), role));
  }
}

// Two tasks moved together from one lane into the other: each leaves its old assignment,
// which nothing else needs, and is assigned to the new lane.
TEST(NotationDrop, TasksMovedTogetherToAnotherLaneLeaveTheirOldAssignments) {
  CanvasHarness canvas(Notation::Bpmn);
  auto& f = canvas.fixture;
  const RecordId pool = f.node(ElementType::BusinessActor, "Pool", box(0, 0, 640, 300));
  f.node_of(pool).bpmn = BpmnShape::Pool;
  const RecordId first = f.node(ElementType::Role, "Lane A", box(30, 0, 610, 150), pool);
  f.node_of(first).bpmn = BpmnShape::Lane;
  const RecordId second = f.node(ElementType::Role, "Lane B", box(30, 150, 610, 150), pool);
  f.node_of(second).bpmn = BpmnShape::Lane;
  std::vector<RecordId> tasks, old;
  for (const float x : {60.0f, 260.0f}) {
    tasks.push_back(f.node(ElementType::Process, "Taak", box(x, 40, 120, 70), first));
    f.node_of(tasks.back()).bpmn = BpmnShape::Task;
    old.push_back(f.connect(RelationshipType::Assignment, first, tasks.back(), Routing::Orthogonal));
    f.node_of(tasks.back()).nesting = old.back();
  }
  canvas.state.selected_nodes = tasks;
  canvas.frames(2);
  canvas.drag(at(100, 60), at(100, 210));
  EXPECT_FALSE(canvas.state.status);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const Node& node = f.node_of(tasks[i]);
    EXPECT_EQ(node.parent, second);
    ASSERT_TRUE(node.nesting);
    EXPECT_EQ(f.document.model.relationship(*node.nesting)->source, second);
    EXPECT_EQ(f.document.model.relationship(old[i]), nullptr);
    EXPECT_FALSE(canvas.view().connection(old[i]));
  }
}

TEST(NotationDrop, ADecisionDroppedInADecisionServiceIsNestedThere) {
  CanvasHarness canvas(Notation::Dmn);
  auto& f = canvas.fixture;
  const RecordId service = f.node(ElementType::Service, "Beslisservice", box(200, 0, 260, 200));
  f.node_of(service).dmn = DmnShape::DecisionService;
  const RecordId decision = f.node(ElementType::Process, "Beslissing", box(0, 300, 140, 60));
  f.node_of(decision).dmn = DmnShape::Decision;
  canvas.drag(at(70, 330), at(300, 80));
  EXPECT_EQ(canvas.fixture.node_of(decision).parent, service);
}

}  // namespace
}  // namespace korvane
