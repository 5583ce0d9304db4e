// Issue 59 item 6: lanes in lanes (1 to 3 deep) and pools in lanes, as only a hand-written or
// damaged file holds them, laid out by the pool pass on the model file's 20-unit grid inside what
// holds them, so that a save and a reopen change nothing the user sees. Each case is opened as a
// file is (the geometry as written, the views settled after reading, the canvas's first frames)
// and also laid out as it stands, as the canvas does with an import or a paste; then saved,
// opened and laid out again: every rectangle is the same, every pool and every nested lane or
// pool lies on the file's grid with whole sizes, every nested one inside what holds it, and a
// second save writes the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/layout.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using paint_test::ViewFixture;

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

struct BpmnView : ViewFixture {
  BpmnView() : ViewFixture(Notation::Bpmn) {}
  RecordId shape(BpmnShape s, std::string name, Rect r, std::optional<RecordId> parent = std::nullopt) {
    const ElementType kind = s == BpmnShape::Pool   ? ElementType::BusinessActor
                             : s == BpmnShape::Lane ? ElementType::Role
                                                    : ElementType::Process;
    const RecordId id = node(kind, std::move(name), r, parent);
    node_of(id).bpmn = s;
    return id;
  }
  RecordId pool(std::string name, Rect r, std::optional<RecordId> parent = std::nullopt) {
    return shape(BpmnShape::Pool, std::move(name), r, parent);
  }
  RecordId lane(std::string name, Rect r, RecordId parent) { return shape(BpmnShape::Lane, std::move(name), r, parent); }
  RecordId task(std::string name, Rect r, RecordId parent) { return shape(BpmnShape::Task, std::move(name), r, parent); }
};

bool top_level_pool(const Node& n) { return n.bpmn == BpmnShape::Pool && !n.parent; }

// A lane of a top-level pool: placed 30 in from the pool, off the grid, and brought back there
// after reading.
bool lane_of_top_level_pool(const Diagram& view, const Node& n) {
  if (n.bpmn != BpmnShape::Lane || !n.parent) return false;
  const Node* pool = view.node(*n.parent);
  return pool != nullptr && top_level_pool(*pool);
}

bool nested_lane_or_pool(const Diagram& view, const Node& n) {
  return (n.bpmn == BpmnShape::Lane || n.bpmn == BpmnShape::Pool) && !top_level_pool(n) &&
         !lane_of_top_level_pool(view, n);
}

bool inside(const Rect& outer, const Rect& inner) {
  return outer.min.x <= inner.min.x && inner.max.x <= outer.max.x && outer.min.y <= inner.min.y &&
         inner.max.y <= outer.max.y;
}

// The view as the canvas shows it after its first frames: settled, on the grid, nested inside.
void expect_laid_out(const Diagram& view) {
  Diagram again = view;
  EXPECT_FALSE(lay_out_bpmn_pools(again, std::nullopt));
  for (const Node& n : view.nodes) {
    SCOPED_TRACE(text_of(n.rect));
    if (top_level_pool(n) || nested_lane_or_pool(view, n)) {
      EXPECT_EQ(as_filed(n.rect), n.rect) << "off the file's grid";
    }
    if (nested_lane_or_pool(view, n)) {
      EXPECT_TRUE(inside(view.node(*n.parent)->rect, n.rect)) << "sticks out of " << text_of(view.node(*n.parent)->rect);
    }
  }
}

// Saved, opened as the program opens a file and shown for a frame.
Document saved_and_reopened(Document document) {
  settle_views_before_saving(document);
  Result<Document> read = parse_model_file(model_file_text(document));
  EXPECT_TRUE(read.ok()) << read.error();
  if (!read) return document;
  settle_views_after_reading(*read);
  for (Diagram& view : read->diagrams) lay_out_bpmn_pools(view, std::nullopt);
  return std::move(*read);
}

void expect_save_and_reopen_change_nothing(const Document& shown) {
  expect_laid_out(shown.diagrams.front());
  const Document reopened = saved_and_reopened(shown);
  const Diagram& before = shown.diagrams.front();
  const Diagram& after = reopened.diagrams.front();
  ASSERT_EQ(after.nodes.size(), before.nodes.size());
  for (std::size_t i = 0; i < before.nodes.size(); ++i) {
    EXPECT_EQ(after.nodes[i].rect, before.nodes[i].rect)
        << shown.model.element(before.nodes[i].element)->name << " " << text_of(before.nodes[i].rect) << " came back at "
        << text_of(after.nodes[i].rect);
  }
  expect_laid_out(after);
  Document saved = reopened;
  EXPECT_FALSE(settle_views_before_saving(saved));
  EXPECT_EQ(model_file_text(saved_and_reopened(reopened)), model_file_text(saved));
}

struct Case {
  const char* what;
  std::function<void(BpmnView&)> build;
};

// A pool with two lanes 200 high at `at`, the frame of every case; its lanes 30 in.
struct Frame {
  RecordId pool, upper, lower;
};
Frame frame(BpmnView& f, Point at, float width = 640) {
  Frame fr;
  fr.pool = f.pool("P", box(at.x, at.y, width, 400));
  fr.upper = f.lane("L1", box(at.x + 30, at.y, width - 30, 200), fr.pool);
  fr.lower = f.lane("L2", box(at.x + 30, at.y + 200, width - 30, 200), fr.pool);
  return fr;
}

const Case kCases[] = {
    {"two lanes in a lane, on the grid",
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0});
       const RecordId a = f.lane("A", box(40, 0, 600, 100), fr.upper);
       f.lane("B", box(40, 100, 600, 100), fr.upper);
       f.task("T", box(100, 20, 120, 60), a);
     }},
    {"a lane in a lane, 30 in from it",
     [](BpmnView& f) {
       const Frame fr = frame(f, {20, 0});
       const RecordId a = f.lane("A", box(80, 20, 560, 160), fr.upper);  // under L1 at 50
       f.task("T", box(140, 40, 120, 60), a);
     }},
    {"lanes 3 deep, each 30 in from the one holding it",
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0});
       const RecordId a = f.lane("A", box(60, 0, 580, 200), fr.upper);
       const RecordId b = f.lane("B", box(90, 0, 550, 200), a);
       const RecordId c = f.lane("C", box(120, 0, 520, 100), b);
       f.lane("C2", box(120, 100, 520, 100), b);
       f.task("T", box(160, 20, 120, 60), c);
     }},
    {"a pool in a lane with a lane 30 in from the pool",  // x = 90 under a pool at 60
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0});
       const RecordId inner = f.pool("P2", box(60, 220, 400, 150), fr.lower);
       const RecordId lane = f.lane("P2L", box(90, 220, 370, 150), inner);
       f.task("T", box(140, 260, 120, 60), lane);
     }},
    {"a pool in a lane nested in a lane, with two lanes",
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0}, 800);
       const RecordId a = f.lane("A", box(60, 200, 740, 200), fr.lower);
       const RecordId inner = f.pool("P3", box(100, 220, 500, 160), a);
       f.lane("P3a", box(130, 220, 470, 80), inner);
       const RecordId low = f.lane("P3b", box(130, 300, 470, 80), inner);
       f.task("T", box(200, 320, 120, 40), low);
     }},
    {"lanes in lanes sticking out right of and below what holds them",
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0});
       const RecordId a = f.lane("A", box(60, 120, 700, 130), fr.upper);
       f.lane("B", box(90, 150, 700, 130), a);
       f.pool("P4", box(100, 330, 600, 120), fr.lower);
     }},
    {"nested lanes and a pool off the grid, as snapping off leaves them",
     [](BpmnView& f) {
       const Frame fr = frame(f, {0, 0});
       const RecordId a = f.lane("A", box(61.25f, 7.5f, 577.75f, 93.25f), fr.upper);
       const RecordId b = f.lane("B", box(93.5f, 12.25f, 400.5f, 60.75f), a);
       f.task("T", box(140, 20, 120, 40), b);
       const RecordId inner = f.pool("P2", box(66.5f, 213, 300.25f, 151.5f), fr.lower);
       f.lane("P2L", box(96.5f, 213, 270.25f, 151.5f), inner);
     }},
    {"left of and above the origin, where the file rounds halves away from zero",
     [](BpmnView& f) {
       const Frame fr = frame(f, {-400, -300});
       const RecordId a = f.lane("A", box(-340, -300, 570, 200), fr.upper);
       const RecordId b = f.lane("B", box(-310, -290, 540, 90), a);
       f.lane("C", box(-270, -270, 400, 50), b);
       const RecordId inner = f.pool("P2", box(-330, -90, 400, 150), fr.lower);
       f.lane("P2L", box(-290, -90, 360, 150), inner);
     }},
    {"two pools, the lower with lanes in lanes, pushed apart",
     [](BpmnView& f) {
       frame(f, {0, 0});
       const Frame low = frame(f, {0, 300});
       const RecordId a = f.lane("A", box(60, 310, 580, 90), low.upper);
       f.lane("B", box(90, 330, 550, 50), a);
     }},
};

// The view as it opens from a hand-written file: the file holds whole numbers where it was
// written, and the program settles the views after reading and lays them out in the first frame.
TEST(NestedLanes, OpenedFromAFileTheyComeBackFromASaveAsShown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BpmnView f;
    c.build(f);
    for (Node& n : f.view().nodes) {  // as written by hand: whole numbers
      n.rect = Rect{{std::round(n.rect.min.x), std::round(n.rect.min.y)},
                    {std::round(n.rect.max.x), std::round(n.rect.max.y)}};
    }
    Document opened = f.document;
    settle_views_after_reading(opened);
    lay_out_bpmn_pools(opened.diagrams.front(), std::nullopt);
    expect_save_and_reopen_change_nothing(opened);
  }
}

// The view laid out as it stands, as the canvas does with what an import or a paste put there.
TEST(NestedLanes, LaidOutOnTheCanvasTheyComeBackFromASaveAsShown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BpmnView f;
    c.build(f);
    lay_out_bpmn_pools(f.view(), std::nullopt);
    expect_save_and_reopen_change_nothing(f.document);
  }
}

// The case of the issue, by its numbers: a lane 30 in from a pool in a lane lies on the grid (40
// in, where the file would have put it), inside its pool, and stays there through the file.
TEST(NestedLanes, ALaneInAPoolInALaneGoesOntoTheGridInsideItsPool) {
  BpmnView f;
  const Frame fr = frame(f, {0, 0});
  const RecordId inner = f.pool("P2", box(60, 220, 400, 150), fr.lower);
  const RecordId lane = f.lane("P2L", box(90, 220, 370, 150), inner);
  const RecordId task = f.task("T", box(140, 260, 120, 60), lane);
  lay_out_bpmn_pools(f.view(), std::nullopt);
  EXPECT_EQ(f.node_of(inner).rect, box(60, 220, 400, 150));
  EXPECT_EQ(f.node_of(lane).rect, box(100, 220, 360, 150));
  EXPECT_EQ(f.node_of(task).rect, box(140, 260, 120, 60));  // the lane went onto the grid alone
  const Document reopened = saved_and_reopened(f.document);
  EXPECT_EQ(reopened.diagrams.front().node(lane)->rect, box(100, 220, 360, 150));
  EXPECT_EQ(reopened.diagrams.front().node(inner)->rect, box(60, 220, 400, 150));
}

}  // namespace
}  // namespace korvane
