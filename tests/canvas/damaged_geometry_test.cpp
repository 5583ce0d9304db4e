// Views whose geometry only a damaged, generated or hand-written file holds, opened, shown and
// saved as the program does it: pools, lanes and what they hold with negative widths and heights
// (the line file keeps them, the repair leaves them), and coordinates beyond the line file's
// 32-bit integers (a whole-document text holds any float). The first save is already what
// opening it again saves, and the pools and lanes come out as the rectangles they were painted
// as, stacked in the order they were painted in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/canvas_state.hpp"
#include "canvas/layout.hpp"
#include "notations/erd_edit.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"

namespace korvane {
namespace {

// A rectangle from its corner (x, y) by a width and height of any sign, as the file gives it.
using canvas_test::box;
using paint_test::ViewFixture;

constexpr float kBeyondIntegers = 1.36e29f;

// The text as the program opens it (the repair, the settling after reading), shows each view for
// two frames with nothing selected and saves it; the document as shown in `shown`.
std::string open_show_and_save(std::string_view text, Document* shown = nullptr) {
  Result<Document> opened = parse_model_file(text, ModelTextUse::OpenFile);
  EXPECT_TRUE(opened.ok()) << opened.error();
  if (!opened.ok()) return {};
  Document& document = *opened;
  settle_views_after_reading(document);
  CanvasState canvas;
  for (Diagram& view : document.diagrams) {
    for (int frame = 0; frame < 2; ++frame) run_layout_passes(canvas, document, view);
  }
  settle_views_before_saving(document, ShownView{document.diagrams.size() - 1, std::nullopt, false});
  if (shown != nullptr) *shown = document;
  return model_file_text(document);
}

bool in_order(const Rect& r) { return r.min.x <= r.max.x && r.min.y <= r.max.y; }

struct Shapes : ViewFixture {
  explicit Shapes(Notation notation = Notation::Bpmn) : ViewFixture(notation) {}
  RecordId shape(BpmnShape s, Rect r, std::optional<RecordId> parent = std::nullopt) {
    const ElementType kind = s == BpmnShape::Pool   ? ElementType::BusinessActor
                             : s == BpmnShape::Lane ? ElementType::Role
                                                    : ElementType::Process;
    const RecordId id = node(kind, "", r, parent);
    node_of(id).bpmn = s;
    return id;
  }
};

// Every top-level pool and its lanes in order, the lanes stacked from its top 30 in, in the
// order `lanes` names them (top to bottom), and the pool ending with the last.
void expect_stacked(const Diagram& view, const RecordId& pool, const std::vector<RecordId>& lanes) {
  const Rect& p = view.node(pool)->rect;
  EXPECT_TRUE(in_order(p));
  float y = p.min.y;
  for (const RecordId& lane : lanes) {
    const Rect& r = view.node(lane)->rect;
    EXPECT_TRUE(in_order(r));
    EXPECT_EQ(r.min, (Point{p.min.x + kLaneInset, y}));
    EXPECT_EQ(r.max.x, p.max.x);
    y = r.max.y;
  }
  EXPECT_EQ(p.max.y, y);
}

TEST(DamagedGeometry, OpeningAndSavingIsAFixedPointFromTheFirstSave) {
  struct Case {
    const char* what;
    std::function<Document()> file;
    bool whole_document;  // else the line file
    std::function<void(const Document&)> check;
  };
  // Ids of the records the cases make, in the order they make them.
  const auto id = [](std::uint64_t k) { return RecordId::from_words(0x1000, k); };
  const Case cases[] = {
      {"a pool, two lanes and a task with negative sizes, the lanes painted upwards",
       [] {
         Shapes f;
         const RecordId pool = f.shape(BpmnShape::Pool, box(0, 40, 310, -91));
         const RecordId first = f.shape(BpmnShape::Lane, box(40, -20, 280, -41), pool);
         f.shape(BpmnShape::Lane, box(40, 40, 280, -50), pool);
         f.shape(BpmnShape::Task, box(440, 0, -140, -60), first);
         return f.document;
       },
       false,
       [&](const Document& d) {
         const Diagram& view = d.diagrams[0];
         // The first lane is painted from -61 to -20, the second from -10 to 40: in that order.
         expect_stacked(view, id(1), {id(2), id(3)});
         // The pool keeps its painted extent on the file's grid and is as wide as the task's
         // painted right edge (440) with the margin.
         EXPECT_EQ(view.node(id(1))->rect, box(0, -60, 450, 91));
       }},
      {"a pool painted leftwards from its corner, its lanes one of each",
       [] {
         Shapes f;
         const RecordId pool = f.shape(BpmnShape::Pool, box(640, 0, -640, 240));
         f.shape(BpmnShape::Lane, box(30, 240, 610, -120), pool);
         const RecordId upper = f.shape(BpmnShape::Lane, box(30, 0, 610, 120), pool);
         f.shape(BpmnShape::Task, box(60, 20, 120, 70), upper);
         f.shape(BpmnShape::Pool, box(0, 200, 640, 240));
         return f.document;
       },
       false,
       [&](const Document& d) {
         const Diagram& view = d.diagrams[0];
         expect_stacked(view, id(1), {id(3), id(2)});
         EXPECT_EQ(view.node(id(1))->rect, box(0, 0, 640, 240));
         EXPECT_EQ(view.node(id(4))->rect, box(60, 20, 120, 70));
         // The pool below it, which it met, pushed down as a sound one would be.
         EXPECT_EQ(view.node(id(5))->rect, box(0, 280, 640, 240));
       }},
      {"a sound pool with a lane and a task of negative height between two sound lanes",
       [] {
         Shapes f;
         const RecordId pool = f.shape(BpmnShape::Pool, box(0, 0, 600, 300));
         f.shape(BpmnShape::Lane, box(30, 0, 570, 100), pool);
         const RecordId middle = f.shape(BpmnShape::Lane, box(30, 200, 570, -100), pool);
         f.shape(BpmnShape::Lane, box(30, 200, 570, 100), pool);
         f.shape(BpmnShape::Task, box(100, 200, 120, -70), middle);
         return f.document;
       },
       false,
       [&](const Document& d) {
         const Diagram& view = d.diagrams[0];
         expect_stacked(view, id(1), {id(2), id(3), id(4)});
         EXPECT_EQ(view.node(id(5))->rect, box(100, 200, 120, -70));
       }},
      {"a lane lower than a grid step, stacked between two lanes before it in the node list",
       [] {
         Shapes f;
         const RecordId pool = f.shape(BpmnShape::Pool, box(40, 40, 640, 330));
         f.shape(BpmnShape::Lane, box(80, 40, 610, 110), pool);
         f.shape(BpmnShape::Lane, box(80, 260, 600, 110), pool);
         f.shape(BpmnShape::Lane, box(80, 160, 610, 10), pool);
         return f.document;
       },
       false,
       [&](const Document& d) {
         // As high as a grid step, so that the file keeps its top apart from the next lane's.
         expect_stacked(d.diagrams[0], id(1), {id(2), id(4), id(3)});
         EXPECT_EQ(d.diagrams[0].node(id(4))->rect.height(), 20);
       }},
      {"a pool off the grid whose lane holds a lane holding a task past the pool's right edge",
       [] {
         Shapes f;
         const RecordId pool = f.shape(BpmnShape::Pool, box(5, 0, 100, 200));
         const RecordId outer = f.shape(BpmnShape::Lane, box(35, 0, 70, 200), pool);
         const RecordId inner = f.shape(BpmnShape::Lane, box(40, 0, 70, 200), outer);
         f.shape(BpmnShape::Task, box(200, 20, 105, 60), inner);
         return f.document;
       },
       true,
       [&](const Document& d) {
         // As wide as the task with its margin, as the file gives the task back.
         EXPECT_EQ(d.diagrams[0].node(id(1))->rect, box(0, 0, 315, 200));
       }},
      {"a pool whose left edge lies beyond the file's integers, beside a sound one",
       [] {
         Shapes f;
         f.shape(BpmnShape::Pool, box(0, 0, 600, 240));
         const RecordId far = f.shape(BpmnShape::Pool, Rect{{kBeyondIntegers, 460}, {kBeyondIntegers, 700}});
         f.shape(BpmnShape::Lane, Rect{{kBeyondIntegers, 460}, {kBeyondIntegers, 580}}, far);
         return f.document;
       },
       true, nullptr},
      {"a pool painted from beyond the file's integers back to the origin",
       [] {
         Shapes f;
         f.shape(BpmnShape::Pool, Rect{{kBeyondIntegers, 460}, {513, 680}});
         return f.document;
       },
       true, nullptr},
      {"an ERD database whose bottom lies beyond the file's integers, holding a table",
       [] {
         ViewFixture f(Notation::Erd);
         const RecordId database = f.node(ElementType::DataObject, "db", Rect{{47.7f, 43.1f}, {444.3f, 3.3e38f}});
         const RecordId table = f.node(ElementType::Artifact, "t", box(26.3f, 71.9f, 158, 44.4f), database);
         f.element_of(table).columns.assign(3, default_key_column());
         f.node_of(table).nesting = f.connect(RelationshipType::Realization, table, database);
         return f.document;
       },
       true,
       [&](const Document& d) {
         // Held with the margin across as the file gives both back, whatever its bottom.
         const Rect db = as_filed(d.diagrams[0].node(id(1))->rect);
         const Rect table = as_filed(d.diagrams[0].node(id(2))->rect);
         EXPECT_LE(db.min.x + 10, table.min.x);
         EXPECT_LE(table.max.x + 10, db.max.x);
       }},
      {"an ERD database reaching far out across, a table sticking out of its left edge",
       [] {
         ViewFixture f(Notation::Erd);
         const RecordId database = f.node(ElementType::DataObject, "db", Rect{{47.7f, 43.1f}, {444130016, 344.3f}});
         const RecordId table = f.node(ElementType::Artifact, "t", box(26.3f, 71.9f, 158, 44.4f), database);
         f.element_of(table).columns.assign(3, default_key_column());
         f.node_of(table).nesting = f.connect(RelationshipType::Realization, table, database);
         return f.document;
       },
       true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Document file = c.file();
    const std::string text = c.whole_document ? document_to_json(file) : model_file_text(file);
    Document shown;
    const std::string first = open_show_and_save(text, &shown);
    ASSERT_FALSE(first.empty());
    if (c.check) c.check(shown);
    Document reopened;
    const std::string second = open_show_and_save(first, &reopened);
    EXPECT_EQ(second, first);
    if (c.check) c.check(reopened);
    EXPECT_EQ(open_show_and_save(second), second);
  }
}

}  // namespace
}  // namespace korvane
