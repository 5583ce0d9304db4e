// Dragging a nested node from one container into another, in every notation: whether the
// relationship of the old nesting stays in the model is decided by the document alone, so it
// is the same whether the first nesting was made in this run or the file was saved and opened
// in between.
#include <gtest/gtest.h>

#include <string>

#include "canvas/canvas_harness.hpp"
#include "notations/erd_edit.hpp"
#include "notations/org_tree.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using canvas_test::CanvasHarness;

ImVec2 centre_of(const Rect& r) {
  return CanvasHarness::at((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
}

// A view with two containers and a child outside them.
struct Scene {
  RecordId child, first, second;
};

Scene build(CanvasHarness& canvas, Notation notation) {
  auto& f = canvas.fixture;
  switch (notation) {
    case Notation::Bpmn: {
      const RecordId pool = f.node(ElementType::BusinessActor, "Pool", box(0, 0, 640, 300));
      f.node_of(pool).bpmn = BpmnShape::Pool;
      const RecordId a = f.node(ElementType::Role, "Lane A", box(30, 0, 610, 150), pool);
      f.node_of(a).bpmn = BpmnShape::Lane;
      const RecordId b = f.node(ElementType::Role, "Lane B", box(30, 150, 610, 150), pool);
      f.node_of(b).bpmn = BpmnShape::Lane;
      const RecordId task = f.node(ElementType::Process, "Taak", box(0, 400, 120, 70));
      f.node_of(task).bpmn = BpmnShape::Task;
      return {task, a, b};
    }
    case Notation::Erd: {
      const RecordId x = f.node(ElementType::DataObject, "X", box(0, 0, 420, 260));
      const RecordId y = f.node(ElementType::DataObject, "Y", box(500, 0, 420, 260));
      const RecordId table = f.node(ElementType::Artifact, "klant", box(0, 400, 200, 51));
      f.element_of(table).columns = {default_key_column()};
      return {table, x, y};
    }
    case Notation::Dmn: {
      const RecordId s1 = f.node(ElementType::Service, "Service 1", box(0, 0, 260, 200));
      f.node_of(s1).dmn = DmnShape::DecisionService;
      const RecordId s2 = f.node(ElementType::Service, "Service 2", box(400, 0, 260, 200));
      f.node_of(s2).dmn = DmnShape::DecisionService;
      const RecordId decision = f.node(ElementType::Process, "Beslissing", box(0, 300, 140, 60));
      f.node_of(decision).dmn = DmnShape::Decision;
      return {decision, s1, s2};
    }
    case Notation::Organigram: {
      const RecordId d1 = f.node(ElementType::BusinessActor, "Directie", box(0, 0, 160, 60));
      const RecordId d2 = f.node(ElementType::BusinessActor, "Staf", box(400, 0, 160, 60));
      const RecordId unit = f.node(ElementType::BusinessActor, "Inkoop", box(200, 300, 160, 60));
      return {unit, d1, d2};
    }
    default: {
      const RecordId a = f.node(ElementType::ApplicationComponent, "A", box(0, 0, 300, 200));
      const RecordId b = f.node(ElementType::ApplicationComponent, "B", box(400, 0, 300, 200));
      const RecordId child = f.node(ElementType::ApplicationComponent, "Deel", box(0, 300, 140, 60));
      return {child, a, b};
    }
  }
}

// The container the child hangs in: its node's parent, or in an organigram its link's upper end.
std::optional<RecordId> container_of(CanvasHarness& canvas, Notation notation, const RecordId& child) {
  if (notation == Notation::Organigram) {
    const std::optional<OrgParent> link = org_parent_in_view(canvas.fixture.document.model, canvas.view(), child);
    return link ? std::optional<RecordId>(link->parent) : std::nullopt;
  }
  return canvas.fixture.node_of(child).parent;
}

// The relationship that hangs the child where it hangs.
std::optional<RecordId> nesting_of(CanvasHarness& canvas, Notation notation, const RecordId& child) {
  if (notation == Notation::Organigram) {
    const std::optional<OrgParent> link = org_parent_in_view(canvas.fixture.document.model, canvas.view(), child);
    return link ? std::optional<RecordId>(link->relationship) : std::nullopt;
  }
  return canvas.fixture.node_of(child).nesting;
}

void drag_into(CanvasHarness& canvas, const RecordId& child, const RecordId& container) {
  canvas.drag(centre_of(canvas.rect_of(child)), centre_of(canvas.rect_of(container)));
}

// What the old nesting relationship has beside the nesting, set between the two drags.
enum class Use { Nothing, Name, OtherView, OtherViewNests };

TEST(NestingKeep, TheOldRelationshipGoesOrStaysAlikeInTheSameRunAndAfterReopening) {
  const Notation notations[] = {Notation::ArchiMate, Notation::Bpmn, Notation::Erd, Notation::Dmn,
                                Notation::Organigram};
  for (const Notation notation : notations) {
    for (const bool reopened : {false, true}) {
      for (const Use use : {Use::Nothing, Use::Name, Use::OtherView, Use::OtherViewNests}) {
        SCOPED_TRACE("notation " + std::to_string(static_cast<int>(notation)) + (reopened ? ", reopened" : "") +
                     ", use " + std::to_string(static_cast<int>(use)));
        CanvasHarness canvas(notation);
        const Scene scene = build(canvas, notation);
        canvas.frames(2);
        drag_into(canvas, scene.child, scene.first);
        ASSERT_EQ(container_of(canvas, notation, scene.child), scene.first);
        const std::optional<RecordId> old = nesting_of(canvas, notation, scene.child);
        ASSERT_TRUE(old);
        Document& document = canvas.fixture.document;
        if (use == Use::Name) document.model.relationship_mut(*old)->name = "hoort bij";
        if (use == Use::OtherView || use == Use::OtherViewNests) {
          // Another view shows the relationship as a line, or draws the child inside the
          // container through it: either way it must stay.
          Diagram other("Andere view");
          other.id = RecordId::from_words(~0ull, 1);  // after the canvas's view in the file too
          other.add_node(scene.first, Point{100, 100});
          other.add_node(scene.child, use == Use::OtherView ? Point{400, 100} : Point{100, 100});
          if (use == Use::OtherView) {
            other.ensure_connection(*old, Routing::Straight);
          } else {
            other.nodes[0].rect = box(0, 0, 500, 400);
            other.nodes[1].parent = scene.first;
            other.nodes[1].nesting = *old;
          }
          document.diagrams.push_back(std::move(other));
        }
        if (reopened) {
          Result<Document> back = parse_model_file(model_file_text(document));
          ASSERT_TRUE(back) << back.error();
          document = std::move(*back);
          canvas.state = CanvasState{};
          canvas.frames(2);
        }

        drag_into(canvas, scene.child, scene.second);
        EXPECT_EQ(container_of(canvas, notation, scene.child), scene.second);
        // ArchiMate keeps every former nesting relationship and shows it as a line; the other
        // notations keep one only when something beside this view's nesting needs it.
        const bool kept = notation == Notation::ArchiMate || use != Use::Nothing;
        EXPECT_EQ(canvas.fixture.document.model.relationship(*old) != nullptr, kept);
        EXPECT_EQ(canvas.view().connection(*old) != nullptr, notation == Notation::ArchiMate);
        if (use == Use::OtherViewNests) {
          const Node* held = canvas.fixture.document.diagrams.back().node(scene.child);
          ASSERT_NE(held, nullptr);
          EXPECT_EQ(held->nesting, old);
          EXPECT_EQ(held->parent, scene.first);
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvane
