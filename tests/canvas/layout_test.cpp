#include "canvas/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "canvas/canvas_harness.hpp"
#include "canvas/nesting.hpp"
#include "canvas/placing.hpp"
#include "notations/erd_edit.hpp"
#include "persist/model_file.hpp"
#include "persist/view_forms.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using paint_test::ViewFixture;

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

// A BPMN view: pool P1 (640 × 220 at (0, 0)) with lanes L1 and L2, a task in L1; pool P2
// (500 × 200 at (0, 300)) without lanes.
struct Pools : ViewFixture {
  Pools() : ViewFixture(Notation::Bpmn) {
    p1 = shape(BpmnShape::Pool, ElementType::BusinessActor, "P1", box(0, 0, 640, 220));
    l1 = shape(BpmnShape::Lane, ElementType::Role, "L1", box(30, 0, 610, 110), p1);
    l2 = shape(BpmnShape::Lane, ElementType::Role, "L2", box(30, 110, 610, 110), p1);
    task = shape(BpmnShape::Task, ElementType::Process, "T", box(60, 20, 120, 70), l1);
    p2 = shape(BpmnShape::Pool, ElementType::BusinessActor, "P2", box(0, 300, 500, 200));
  }
  RecordId shape(BpmnShape s, ElementType kind, std::string name, Rect r,
                 std::optional<RecordId> parent = std::nullopt) {
    const RecordId id = node(kind, std::move(name), r, parent);
    node_of(id).bpmn = s;
    return id;
  }
  Rect r(const RecordId& id) { return node_of(id).rect; }
  // Lays out and checks that a second pass changes nothing.
  void lay_out(const std::optional<Selection>& selection = std::nullopt) {
    lay_out_bpmn_pools(view(), selection);
    const Diagram settled = view();
    EXPECT_FALSE(lay_out_bpmn_pools(view(), selection));
    EXPECT_EQ(view(), settled);
  }
  RecordId p1, l1, l2, task, p2;
};

TEST(BpmnLayout, ALaidOutViewStaysAsItIs) {
  Pools f;
  f.lay_out();
  EXPECT_EQ(f.r(f.p1), box(0, 0, 640, 220));
  EXPECT_EQ(f.r(f.p2), box(0, 300, 640, 200));  // the widest pool's width
  // The pass runs in every idle frame: on a laid-out view, and on one without pools, it
  // reaches no node for writing, so nothing downstream sees a change.
  ListCursor cursor;
  (void)f.view().nodes.changes().read(cursor);
  EXPECT_FALSE(lay_out_bpmn_pools(f.view(), std::nullopt));
  EXPECT_TRUE(f.view().nodes.changes().read(cursor).none());
  ViewFixture tasks(Notation::Bpmn);
  for (int i = 0; i < 3; ++i) tasks.node(ElementType::Process, "T", box(0, 100.0f * i, 120, 70));
  (void)tasks.view().nodes.changes().read(cursor);
  EXPECT_FALSE(lay_out_bpmn_pools(tasks.view(), std::nullopt));
  EXPECT_TRUE(tasks.view().nodes.changes().read(cursor).none());
}

TEST(BpmnLayout, AWiderSelectedPoolWidensEveryPoolAndWiderContentStaysWider) {
  Pools f;
  f.node_of(f.p2).rect.max.x = 900;
  f.lay_out(Selection::node(f.p2));
  EXPECT_EQ(f.r(f.p1).width(), 900);
  EXPECT_EQ(f.r(f.l1).width(), 870);
  EXPECT_EQ(f.r(f.l2).width(), 870);
  // P2 narrowed again while selected; P1's task reaches to 1000 and keeps P1 that wide.
  f.node_of(f.task).rect = box(800, 20, 190, 70);  // lane content to 1000 with the margin
  f.node_of(f.p2).rect.max.x = 700;
  f.lay_out(Selection::node(f.p2));
  EXPECT_EQ(f.r(f.p2).width(), 700);
  EXPECT_EQ(f.r(f.p1).width(), 1000);
  EXPECT_EQ(f.r(f.l1).max.x, 1000);
}

TEST(BpmnLayout, ASelectedLaneSetsTheWidthOfAllPools) {
  Pools f;
  f.node_of(f.l2).rect.max.x = 30 + 750;
  f.lay_out(Selection::node(f.l2));
  EXPECT_EQ(f.r(f.p1).width(), 780);
  EXPECT_EQ(f.r(f.p2).width(), 780);
  EXPECT_EQ(f.r(f.l1).width(), 750);
}

TEST(BpmnLayout, LanesAreStackedFromThePoolsTopWithoutGaps) {
  Pools f;
  // L1 dragged below L2 and off to the side: it is stacked after L2, its task with it.
  f.node_of(f.l1).rect = box(77, 150, 610, 110);
  f.node_of(f.task).rect = box(107, 170, 120, 70);
  f.lay_out();
  EXPECT_EQ(f.r(f.l2), box(30, 0, 610, 110));
  EXPECT_EQ(f.r(f.l1), box(30, 110, 610, 110));
  EXPECT_EQ(f.r(f.task), box(60, 130, 120, 70));
  EXPECT_EQ(f.r(f.p1), box(0, 0, 640, 220));
}

TEST(BpmnLayout, ASelectedPoolsHeightGoesToItsLastLaneWithinLimits) {
  Pools f;
  f.node_of(f.p1).rect.max.y = 300;  // 80 taller
  f.lay_out(Selection::node(f.p1));
  EXPECT_EQ(f.r(f.l2), box(30, 110, 610, 190));
  EXPECT_EQ(f.r(f.p1).max.y, 300);
  EXPECT_EQ(f.r(f.p2).min.y, 340);  // pushed down 40 below

  f.node_of(f.p1).rect.max.y = 120;  // the last lane would be 10 high
  f.lay_out(Selection::node(f.p1));
  EXPECT_EQ(f.r(f.l2).height(), 60);
  EXPECT_EQ(f.r(f.p1).max.y, 170);

  // With content in the last lane it keeps room for it.
  f.node_of(f.task).rect = box(60, 120, 120, 70);
  f.node_of(f.task).parent = f.l2;
  f.node_of(f.p1).rect.max.y = 120;
  f.lay_out(Selection::node(f.p1));
  EXPECT_EQ(f.r(f.l2), (Rect{{30, 110}, {640, 200}}));  // content bottom 190 + 10
}

TEST(BpmnLayout, OverlappingPoolsEndFortyApartWithTheirContent) {
  Pools f;
  f.node_of(f.p2).rect = box(0, 100, 640, 200);
  const RecordId l3 = f.shape(BpmnShape::Lane, ElementType::Role, "L3", box(30, 100, 610, 200), f.p2);
  const RecordId t3 = f.shape(BpmnShape::Task, ElementType::Process, "T3", box(60, 120, 120, 70), l3);
  f.lay_out();
  EXPECT_EQ(f.r(f.p2), box(0, 260, 640, 200));
  EXPECT_EQ(f.r(l3), box(30, 260, 610, 200));
  EXPECT_EQ(f.r(t3), box(60, 280, 120, 70));

  // Three pools on one spot settle in one frame, each pushed below the lowest bottom of
  // those above it, in the order of their tops: P2 (top 5, 200 high with its lane) before P3
  // (top 10).
  const RecordId p3 = f.shape(BpmnShape::Pool, ElementType::BusinessActor, "P3", box(0, 10, 640, 100));
  f.node_of(f.p2).rect = box(0, 5, 640, 100);
  f.lay_out();
  EXPECT_EQ(f.r(f.p2).min.y, 260);
  EXPECT_EQ(f.r(l3).min.y, 260);
  EXPECT_EQ(f.r(p3).min.y, 500);
}

TEST(BpmnLayout, WaitsWhileAButtonIsHeld) {
  canvas_test::CanvasHarness canvas(Notation::Bpmn);
  const RecordId pool = canvas.fixture.node(ElementType::BusinessActor, "P", box(0, 0, 300, 200));
  canvas.fixture.node_of(pool).bpmn = BpmnShape::Pool;
  const RecordId other = canvas.fixture.node(ElementType::BusinessActor, "Q", box(0, 100, 400, 100));
  canvas.fixture.node_of(other).bpmn = BpmnShape::Pool;
  canvas.ui.move_mouse(canvas_test::CanvasHarness::at(700, 500));
  canvas.ui.mouse_down();
  canvas.frames(2);
  EXPECT_EQ(canvas.rect_of(pool), box(0, 0, 300, 200));
  canvas.release();
  EXPECT_EQ(canvas.rect_of(pool), box(0, 0, 400, 200));
  EXPECT_EQ(canvas.rect_of(other), box(0, 240, 400, 100));
}

// The canvas runs the pool pass only in a frame after the view's nodes or the selected node
// changed: a frame on a settled view with nothing changed runs none, and each kind of change
// the pass answers gets one, after which the view is as the pass leaves it.
TEST(BpmnLayout, TheCanvasRunsThePassOnlyAfterAChange) {
  canvas_test::CanvasHarness canvas(Notation::Bpmn);
  paint_test::ViewFixture& f = canvas.fixture;
  const auto shape = [&](BpmnShape s, ElementType kind, const char* name, Rect r, std::optional<RecordId> in = {}) {
    const RecordId made = f.node(kind, name, r, in);
    f.node_of(made).bpmn = s;
    return made;
  };
  const RecordId p1 = shape(BpmnShape::Pool, ElementType::BusinessActor, "P1", box(0, 0, 640, 220));
  const RecordId l1 = shape(BpmnShape::Lane, ElementType::Role, "L1", box(30, 0, 610, 110), p1);
  shape(BpmnShape::Lane, ElementType::Role, "L2", box(30, 110, 610, 110), p1);
  shape(BpmnShape::Task, ElementType::Process, "T", box(60, 20, 120, 70), l1);
  const RecordId p2 = shape(BpmnShape::Pool, ElementType::BusinessActor, "P2", box(0, 300, 500, 200));
  canvas.frames(3);
  const auto runs = [&] { return canvas.state.scratch.pool_pass.runs; };
  const auto settled = [&] {
    Diagram again = canvas.view();
    return !lay_out_bpmn_pools(again, canvas.state.selection);
  };
  ASSERT_TRUE(settled());

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"a lane made taller", [&] { f.node_of(l1).rect.max.y += 50; }},
      {"a pool moved off the grid", [&] { f.node_of(p2).rect = box(7, 613, 640, 200); }},
      {"a lane added to a pool", [&] { shape(BpmnShape::Lane, ElementType::Role, "L3", box(30, 900, 300, 80), p2); }},
      {"a lane removed", [&] { canvas.view().remove_node(l1); }},
      {"a pool selected", [&] { canvas.state.selection = Selection::node(p2); }},
      {"the selection cleared", [&] { canvas.state.selection.reset(); }},
      {"a pool clicked", [&] { canvas.click(canvas_test::CanvasHarness::at(10, 20)); }},
      {"a pool dragged", [&] { canvas.drag(canvas_test::CanvasHarness::at(10, 20), canvas_test::CanvasHarness::at(53, 20)); }},
      {"the view replaced by a copy", [&] { f.document.diagrams[0] = Diagram(canvas.view()); }},
  };
  for (const Change& change : changes) {
    const std::size_t before = runs();
    change.make();
    canvas.frames(2);
    if (std::string_view(change.what) == "nothing") {
      EXPECT_EQ(runs(), before) << change.what;
    } else {
      EXPECT_GT(runs(), before) << change.what;
    }
    EXPECT_TRUE(settled()) << change.what;
    const std::size_t after = runs();
    ListCursor nodes;
    (void)canvas.view().nodes.changes().read(nodes);
    canvas.ui.move_mouse(canvas_test::CanvasHarness::at(300, 100));
    canvas.frames(4);
    EXPECT_EQ(runs(), after) << change.what << ": the pass ran without a change";
    EXPECT_TRUE(canvas.view().nodes.changes().quiet_since(nodes)) << change.what;
  }
}

TEST(SortedChildren, LanesByTopEdgeInNodeOrderOnTies) {
  Pools f;
  const RecordId l3 = f.shape(BpmnShape::Lane, ElementType::Role, "L3", box(30, 0, 100, 50), f.p1);
  f.node_of(f.l1).rect.min.y = 200;
  EXPECT_EQ(sorted_children(f.view().nodes, f.p1), (std::vector{l3, f.l2, f.l1}));
  f.node_of(f.l2).rect.min.y = 0;
  EXPECT_EQ(sorted_children(f.view().nodes, f.p1), (std::vector{f.l2, l3, f.l1}));
  EXPECT_TRUE(sorted_children(f.view().nodes, f.p2).empty());
}

// ---- Saving and opening ------------------------------------------------------------------

// What the program does with a view from its file, three times over: read the file, settle the
// views as opening does, let the canvas's pass run (it must find nothing to do), settle them as
// saving does and write the file again. Gives the four files.
std::vector<std::string> three_save_cycles(Document document) {
  settle_views_before_saving(document);
  std::vector<std::string> files{model_file_text(document)};
  for (int cycle = 0; cycle < 3; ++cycle) {
    Result<Document> read = parse_model_file(files.back());
    EXPECT_TRUE(read.ok()) << files.back();
    if (!read) return files;
    settle_views_after_reading(*read);
    for (Diagram& view : read->diagrams) {
      EXPECT_FALSE(lay_out_bpmn_pools(view, std::nullopt)) << "cycle " << cycle;
      EXPECT_FALSE(fit_erd_nodes(read->model, view)) << "cycle " << cycle;
    }
    settle_views_before_saving(*read);
    files.push_back(model_file_text(*read));
  }
  return files;
}

// Every file of the cycles equals the first, byte for byte.
void expect_equal_bytes(const std::vector<std::string>& files) {
  for (std::size_t cycle = 1; cycle < files.size(); ++cycle) EXPECT_EQ(files[cycle], files[0]) << "cycle " << cycle;
}

struct PoolSpec {
  Point top_left;
  std::vector<float> lanes;  // heights
};

// Pools one below the other, each with its lanes and a start event in every lane, laid out by
// the canvas's pass; each later pool placed where placing a pool puts it (40 below the lowest).
struct PoolView : ViewFixture {
  explicit PoolView(const std::vector<PoolSpec>& pools) : ViewFixture(Notation::Bpmn) {
    for (const PoolSpec& spec : pools) {
      Rect rect = box(spec.top_left.x, spec.top_left.y, 640, 220);
      const RecordId pool = shape(BpmnShape::Pool, ElementType::BusinessActor, aligned_pool_rect(view(), rect));
      float y = node_of(pool).rect.min.y;
      for (float height : spec.lanes) {
        const float x = node_of(pool).rect.min.x + kLaneInset;
        const RecordId lane = shape(BpmnShape::Lane, ElementType::Role, box(x, y, 610, height), pool);
        // Placed with snapping on, as a click puts it.
        const Point event = snap_point({x + 50, y + 30}, true);
        events.push_back(shape(BpmnShape::StartEvent, ElementType::Event, box(event.x, event.y, 40, 40), lane));
        y += height;
      }
      lay_out_bpmn_pools(view(), std::nullopt);
    }
  }
  RecordId shape(BpmnShape s, ElementType kind, Rect r, std::optional<RecordId> parent = std::nullopt) {
    const RecordId id = node(kind, "", r, parent);
    node_of(id).bpmn = s;
    return id;
  }
  std::vector<RecordId> events;
};

TEST(SavingBpmn, ThreeCyclesOfOpeningAndSavingChangeNoByte) {
  const struct {
    const char* what;
    std::vector<PoolSpec> pools;
  } cases[] = {
      // The lanes start at -10, which the file rounds to -20; the events sit right of 0.
      {"pool left of the origin, lanes across it", {{{-40, 0}, {110, 110}}}},
      {"pool at the origin", {{{0, 0}, {110, 110}}}},
      {"pool far left and up", {{{-400, -300}, {150, 130, 90}}}},
      // The second pool is placed 40 below the first's bottom at 110: at 150, off the grid.
      {"pool below a pool of one lane", {{{0, 0}, {110}}, {{0, 0}, {110, 110}}}},
      {"pool off the grid (snapping off)", {{{13, 7}, {111, 97}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PoolView f(c.pools);
    std::vector<Rect> events;
    for (const RecordId& e : f.events) events.push_back(f.node_of(e).rect);
    const std::vector<std::string> files = three_save_cycles(f.document);
    ASSERT_EQ(files.size(), 4u);
    expect_equal_bytes(files);
    // Every event where the user put it, in the lane it was put in.
    Result<Document> read = parse_model_file(files[3]);
    ASSERT_TRUE(read.ok());
    settle_views_after_reading(*read);
    const Diagram& view = read->diagrams.front();
    for (std::size_t i = 0; i < f.events.size(); ++i) {
      const Rect at = view.node(f.events[i])->rect;
      EXPECT_EQ(at, events[i]) << i;
      const Rect lane = view.node(*view.node(f.events[i])->parent)->rect;
      EXPECT_TRUE(lane.min.x <= at.min.x && at.max.x <= lane.max.x && lane.min.y <= at.min.y && at.max.y <= lane.max.y)
          << i;
    }
    // And the lanes 30 in from their pools, as on the canvas.
    for (const Node& n : view.nodes) {
      if (n.bpmn == BpmnShape::Lane) {
        EXPECT_EQ(n.rect.min.x, view.node(*n.parent)->rect.min.x + kLaneInset);
      }
    }
  }
}

// Pools and lanes anywhere, off the grid as a drag without snapping, an import or a paste leaves
// them (whole and fractional), with tasks near their right edges, laid out as the canvas lays
// them out with nothing, a pool or a lane selected: every top-level pool lies where the model
// file keeps it exactly and every lane has whole sizes, so saving with the canvas's selection
// changes nothing; the file holds the view as it is with nothing selected, and read back it shows
// every pool and lane exactly so, every other node as the file holds it, and saves to the same
// bytes.
TEST(SavingBpmn, ArrangedPoolsLieWhereTheFileKeepsThem) {
  std::mt19937 random(5);
  const auto coordinate = [&] { return static_cast<float>(static_cast<int>(random() % 4000) - 2000) / 4.0f; };
  const auto size = [&](int lo, int spread) {
    return static_cast<float>(lo + static_cast<int>(random() % spread)) + (random() % 3 == 0 ? 0.25f : 0.0f);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Bpmn);
    const auto shape = [&](BpmnShape s, ElementType kind, Rect r, std::optional<RecordId> parent = std::nullopt) {
      const RecordId id = f.node(kind, "", r, parent);
      f.node_of(id).bpmn = s;
      return id;
    };
    std::vector<RecordId> pools, lanes;
    for (std::size_t p = 1 + random() % 3; p-- > 0;) {
      const Rect r = box(coordinate(), coordinate(), size(300, 400), size(100, 200));
      const RecordId pool = shape(BpmnShape::Pool, ElementType::BusinessActor, r);
      pools.push_back(pool);
      float y = r.min.y + coordinate() / 50.0f;
      for (std::size_t l = random() % 4; l-- > 0;) {
        const float h = size(40, 120);
        const Rect at = box(r.min.x + 30 + coordinate() / 100.0f, y, r.width() - 30, h);
        const RecordId lane = shape(BpmnShape::Lane, ElementType::Role, at, pool);
        lanes.push_back(lane);
        y += h;
        if (random() % 2 == 0) {
          // A task up to the lane's right edge, or past it.
          const float w = size(60, 100);
          shape(BpmnShape::Task, ElementType::Process,
                box(r.max.x - w + coordinate() / 40.0f, y - h + 10 + coordinate() / 100.0f, w, 40), lane);
        }
      }
      if (random() % 3 == 0) {
        shape(BpmnShape::StartEvent, ElementType::Event, box(r.max.x - 40 + coordinate() / 40.0f, r.min.y + 40, 40, 40),
              pool);
      }
    }
    std::optional<Selection> selection;
    if (random() % 3 == 1) selection = Selection::node(pools[random() % pools.size()]);
    if (random() % 3 == 2 && !lanes.empty()) selection = Selection::node(lanes[random() % lanes.size()]);

    lay_out_bpmn_pools(f.view(), selection);
    const Diagram shown = f.view();
    EXPECT_FALSE(lay_out_bpmn_pools(f.view(), selection));
    for (const Node& n : shown.nodes) {
      if (n.parent && n.bpmn != BpmnShape::Lane) continue;
      if (n.bpmn == BpmnShape::Pool) {
        EXPECT_EQ(as_filed(n.rect), n.rect) << text_of(n.rect);
      } else if (n.bpmn == BpmnShape::Lane) {
        EXPECT_EQ(std::round(n.rect.width()), n.rect.width());
        EXPECT_EQ(std::round(n.rect.height()), n.rect.height());
      }
    }
    EXPECT_FALSE(settle_views_before_saving(f.document, ShownView{0, selection, false}));
    EXPECT_EQ(f.view(), shown);

    Document saved = f.document;
    if (std::optional<Diagram> reopened = view_as_reopened(saved.model, saved.diagrams[0])) {
      saved.diagrams[0] = std::move(*reopened);
    }
    const Diagram as_saved = saved.diagrams[0];
    const std::string file = model_file_text(saved);
    Result<Document> read = parse_model_file(file);
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    const Diagram& reopened = read->diagrams[0];
    for (const Node& was : as_saved.nodes) {
      const bool arranged = (was.bpmn == BpmnShape::Pool && !was.parent) || was.bpmn == BpmnShape::Lane;
      const Rect expected = arranged ? was.rect : as_filed(was.rect);
      EXPECT_EQ(reopened.node(was.element)->rect, expected)
          << text_of(reopened.node(was.element)->rect) << " " << text_of(expected);
    }
    EXPECT_FALSE(lay_out_bpmn_pools(read->diagrams[0], std::nullopt));
    EXPECT_FALSE(settle_views_before_saving(*read));
    EXPECT_EQ(model_file_text(*read), file);
  }
}

TEST(SavingErd, ThreeCyclesOfOpeningAndSavingChangeNoByte) {
  // A database fitted around tables that sit on or near its edges: its top and left move off
  // the grid (10 around a table, 30 above the highest), where the file cannot keep them.
  const struct {
    const char* what;
    Rect database;
    std::vector<Rect> tables;
  } cases[] = {
      {"table in the top-left corner", box(100, 80, 420, 260), {box(100, 80, 200, 51)}},
      {"tables on every edge", box(100, 80, 420, 260), {box(100, 100, 200, 51), box(400, 300, 200, 51)}},
      {"left of the origin", box(-300, -200, 420, 260), {box(-300, -200, 200, 51), box(-20, -40, 140, 51)}},
      {"well inside", box(0, 0, 420, 260), {box(40, 60, 200, 51)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f(Notation::Erd);
    const RecordId database = f.node(ElementType::DataObject, "db", c.database);
    for (const Rect& table : c.tables) {
      const RecordId id = f.node(ElementType::Artifact, "t", table, database);
      f.element_of(id).columns = {default_key_column(), new_erd_column({})};
      f.node_of(id).nesting = f.connect(RelationshipType::Realization, id, database);
    }
    fit_erd_nodes(f.document.model, f.view());
    const std::vector<std::string> files = three_save_cycles(f.document);
    ASSERT_EQ(files.size(), 4u);
    expect_equal_bytes(files);
  }
}

// Databases and other nodes holding tables anywhere, also left of and above the origin, off
// the grid as a drag without snapping leaves them, each fitted as the canvas fits it: three
// cycles of opening and saving change no byte, and a view saved is shown as it is opened.
TEST(SavingErd, RandomTablesInContainersChangeNoByteOverThreeCycles) {
  std::mt19937 random(7);
  const auto coordinate = [&] { return static_cast<float>(static_cast<int>(random() % 4000) - 2000) / 10.0f; };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Erd);
    std::vector<RecordId> holders;
    for (std::size_t c = 1 + random() % 2; c-- > 0;) {
      const ElementType kind = random() % 3 == 0 ? ElementType::BusinessObject : ElementType::DataObject;
      const float w = static_cast<float>(100 + random() % 300), h = static_cast<float>(50 + random() % 300);
      holders.push_back(f.node(kind, "houder", box(coordinate(), coordinate(), w, h)));
    }
    for (std::size_t t = 1 + random() % 4; t-- > 0;) {
      std::optional<RecordId> parent;
      if (random() % 4 != 0) parent = holders[random() % holders.size()];
      const float w = static_cast<float>(100 + random() % 150) + static_cast<float>(random() % 10) / 10.0f;
      const RecordId id = f.node(ElementType::Artifact, "t", box(coordinate(), coordinate(), w, 51), parent);
      f.element_of(id).columns.assign(random() % 3, default_key_column());
      // Held through the Realization from the table, as the canvas nests it.
      if (parent) f.node_of(id).nesting = f.connect(RelationshipType::Realization, id, *parent);
    }
    fit_erd_nodes(f.document.model, f.view());
    const std::vector<std::string> files = three_save_cycles(f.document);
    ASSERT_EQ(files.size(), 4u);
    expect_equal_bytes(files);
  }
}

// The canvas at work on an ERD view: tables dropped anywhere in their databases and other
// holders, on and off the grid (also on the half steps the file rounds away from zero, and left
// of and above the origin), their holders grown around them at the drop as the canvas grows
// them, then fitted. After every drop: a second fit changes nothing, saving changes nothing in
// the document, the file read back and settled shows every node as the file holds it, a left or
// top edge the fit moved lies on the file's grid and a side it moved leaves a whole size, and a
// holder the file kept exactly before the drop it keeps exactly after it (so it reopens as shown).
TEST(SavingErd, FittedViewsSaveUnchangedAndReopenAsShown) {
  std::mt19937 random(11);
  const auto coordinate = [&] { return static_cast<float>(static_cast<int>(random() % 1600) - 800) / 2.0f; };
  const auto on_grid = [&] { return static_cast<float>(static_cast<int>(random() % 40) - 20) * 20.0f; };
  // As the model file gives a rectangle back, and whether a coordinate lies on its grid.
  const auto filed = [](const Rect& r) { return Bounds::from_rect(r).to_rect(); };
  const auto exact = [&](const Rect& r) { return filed(r) == r; };
  const auto grid = [](float v) { return std::round(v / 20.0f) * 20.0f == v; };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Erd);
    std::vector<RecordId> holders, tables;
    for (std::size_t c = 1 + random() % 2; c-- > 0;) {
      const ElementType kind = random() % 3 == 0 ? ElementType::BusinessObject : ElementType::DataObject;
      const bool placed_on_grid = random() % 2 == 0;
      const float w = static_cast<float>(200 + random() % 300), h = static_cast<float>(150 + random() % 200);
      const Point at = placed_on_grid ? Point{on_grid(), on_grid()} : Point{coordinate(), coordinate()};
      holders.push_back(f.node(kind, "houder", box(at.x, at.y, w, h)));
    }
    for (std::size_t t = 1 + random() % 4; t-- > 0;) {
      const RecordId holder = holders[random() % holders.size()];
      const Rect in = f.node_of(holder).rect;
      const RecordId id = f.node(ElementType::Artifact, "t", box(in.min.x + 40, in.min.y + 60, 120, 51), holder);
      f.element_of(id).columns.assign(random() % 3, default_key_column());
      tables.push_back(id);
    }
    fit_erd_nodes(f.document.model, f.view());
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // A table dropped somewhere near its holder's left or top edge, or anywhere in it.
      const RecordId& table = tables[random() % tables.size()];
      Node& dropped = f.node_of(table);
      const Rect in = f.node_of(*dropped.parent).rect;
      const bool snapping = random() % 2 == 0;
      Point to{in.min.x + static_cast<float>(random() % 41) - 20.0f + coordinate() / 20.0f,
               in.min.y + static_cast<float>(random() % 61) - 20.0f + coordinate() / 20.0f};
      if (snapping) to = snap_point(to, true);
      const float w = static_cast<float>(120 + random() % 80) + (random() % 2 == 0 ? 0.5f : 0.0f);
      std::vector<char> exact_before(f.view().nodes.size(), 0);
      for (std::size_t i = 0; i < f.view().nodes.size(); ++i) exact_before[i] = exact(f.view().nodes[i].rect);
      dropped.rect = Rect{to, {to.x + w, to.y + dropped.rect.height()}};
      f.view().grow_parents_to_fit(table);
      std::vector<Rect> found;
      for (const Node& n : f.view().nodes) found.push_back(n.rect);
      fit_erd_nodes(f.document.model, f.view());
      EXPECT_FALSE(fit_erd_nodes(f.document.model, f.view()));

      Document saved = f.document;
      settle_views_before_saving(saved);
      const std::vector<Node> shown(f.view().nodes.begin(), f.view().nodes.end());
      for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(saved.diagrams.front().nodes[i].rect, shown[i].rect) << i;
      }

      Result<Document> read = parse_model_file(model_file_text(saved));
      ASSERT_TRUE(read.ok()) << read.error();
      settle_views_after_reading(*read);
      const Diagram& reopened = read->diagrams.front();
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect& was = shown[i].rect;
        EXPECT_EQ(reopened.node(shown[i].element)->rect, filed(was)) << i;
        if (shown[i].parent) continue;
        const Rect& fit_found = found[i];
        if (was.min.x != fit_found.min.x) {
          EXPECT_TRUE(grid(was.min.x)) << i << ": " << was.min.x;
        }
        if (was.min.y != fit_found.min.y) {
          EXPECT_TRUE(grid(was.min.y)) << i << ": " << was.min.y;
        }
        if (was.min.x != fit_found.min.x || was.max.x != fit_found.max.x) {
          EXPECT_EQ(std::round(was.width()), was.width()) << i;
        }
        if (was.min.y != fit_found.min.y || was.max.y != fit_found.max.y) {
          EXPECT_EQ(std::round(was.height()), was.height()) << i;
        }
        if (exact_before[i]) {
          EXPECT_TRUE(exact(was)) << i;
        }
      }
    }
  }
}

// A file saved before the fit held tables as the file gives them back: its databases were left
// 10 around a table and 30 above it, off the grid, and the file rounded them. Opened, they are
// settled once (moved back, then held); saving then changes nothing in the document and three
// cycles of opening and saving change no byte.
TEST(SavingErd, AnOlderFileIsSettledOnOpeningAndSavedUnchanged) {
  const struct {
    const char* what;
    Rect database;  // as the canvas showed it before it was saved
    Rect table;
  } cases[] = {
      {"table on the grid at the left edge", box(90, 50, 420, 260), box(100, 80, 200, 70)},
      {"left of and above the origin", box(-350, -250, 420, 260), box(-340, -220, 200, 70)},
      {"table off the grid", box(97, 13, 463, 307), box(107, 43, 200, 70)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f(Notation::Erd);
    const RecordId database = f.node(ElementType::DataObject, "db", c.database);
    const RecordId table = f.node(ElementType::Artifact, "t", c.table, database);
    f.element_of(table).columns = {default_key_column(), new_erd_column({})};
    Result<Document> opened = parse_model_file(model_file_text(f.document));
    ASSERT_TRUE(opened.ok()) << opened.error();
    settle_views_after_reading(*opened);
    const Diagram& shown = opened->diagrams.front();
    EXPECT_FALSE(fit_erd_nodes(opened->model, opened->diagrams.front()));
    Document saved = *opened;
    settle_views_before_saving(saved);
    for (std::size_t i = 0; i < shown.nodes.size(); ++i) {
      EXPECT_EQ(saved.diagrams.front().nodes[i].rect, shown.nodes[i].rect) << i;
    }
    const std::vector<std::string> files = three_save_cycles(*opened);
    ASSERT_EQ(files.size(), 4u);
    expect_equal_bytes(files);
  }
}

// Chains of 5 and 100 nodes, each nested in the next, as only a damaged file holds them: opened,
// saved, opened and saved again, the two saved files are the same, in every notation with a
// canvas. An ERD view holds tables only in databases, so there the chain opens taken apart,
// every table in its place.
TEST(SavingChains, OpenSaveOpenSaveGivesTheSameBytes) {
  const struct {
    Notation notation;
    ElementType kind;
    std::optional<BpmnShape> bpmn;
    std::optional<DmnShape> dmn;
  } notations[] = {
      {Notation::Erd, ElementType::Artifact, {}, {}},
      {Notation::Erd, ElementType::DataObject, {}, {}},
      {Notation::ArchiMate, ElementType::BusinessActor, {}, {}},
      {Notation::Bpmn, ElementType::Process, BpmnShape::SubProcess, {}},
      {Notation::Bpmn, ElementType::Role, BpmnShape::Lane, {}},
      {Notation::Organigram, ElementType::BusinessActor, {}, {}},
      {Notation::Dmn, ElementType::Process, {}, DmnShape::Decision},
  };
  for (const auto& n : notations) {
    for (const int depth : {5, 100}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(n.notation)) + " " + std::to_string(depth));
      ViewFixture f(n.notation);
      std::optional<RecordId> parent;
      for (int i = 0; i < depth; ++i) {
        // Each inside the one before it, as a file saved from the canvas holds a nesting.
        const float at = static_cast<float>(20 * i);
        const float size = static_cast<float>(40 * (depth - i)) + 120.0f;
        parent = f.node(n.kind, "n" + std::to_string(i), box(at, at, size, size), parent);
        f.node_of(*parent).bpmn = n.bpmn;
        f.node_of(*parent).dmn = n.dmn;
      }
      const std::string damaged = model_file_text(f.document);
      std::vector<std::string> saved;
      std::string text = damaged;
      for (int cycle = 0; cycle < 2; ++cycle) {
        Result<Document> read = parse_model_file(text);
        ASSERT_TRUE(read.ok()) << read.error();
        settle_views_after_reading(*read);
        if (n.notation == Notation::Erd && cycle == 0) {
          for (const Node& node : read->diagrams.front().nodes) EXPECT_FALSE(node.parent);
        }
        settle_views_before_saving(*read);
        text = model_file_text(*read);
        saved.push_back(text);
      }
      EXPECT_EQ(saved[1], saved[0]);
    }
  }
}

TEST(SavingBpmn, AWiderContentOrASelectionIsSettledBeforeSaving) {
  // The width that followed a selected pool is what the pass gives with nothing selected once
  // saved, so opening the file does not widen the pools.
  Pools f;
  f.node_of(f.task).rect = box(800, 20, 190, 70);  // P1's content to 1000 with its margin
  f.node_of(f.p2).rect.max.x = 700;
  f.lay_out(Selection::node(f.p2));
  ASSERT_EQ(f.r(f.p2).width(), 700);
  settle_views_before_saving(f.document);
  EXPECT_EQ(f.r(f.p2).width(), 1000);
  EXPECT_EQ(three_save_cycles(f.document)[3], model_file_text(f.document));
}

}  // namespace
}  // namespace korvane
