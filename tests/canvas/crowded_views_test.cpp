// The layout passes over arrangements that only a generated, hand-written or damaged file holds,
// or that many drags leave. The pool pass: pools on one spot, overlapping, in columns, off the
// grid, lanes on one spot, pools nested in lanes; one pass settles each, so that the next finds
// nothing to do. The ERD fit: databases on one spot and overlapping, fitted as they open.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/layout.hpp"
#include "canvas/view_math.hpp"
#include "notations/erd_edit.hpp"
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
  RecordId shape(BpmnShape s, Rect r, std::optional<RecordId> parent = std::nullopt) {
    static constexpr auto kind = [](BpmnShape s) {
      if (s == BpmnShape::Pool) return ElementType::BusinessActor;
      return s == BpmnShape::Lane ? ElementType::Role : ElementType::Process;
    };
    const RecordId id = node(kind(s), "", r, parent);
    node_of(id).bpmn = s;
    return id;
  }
};

bool top_level_pool(const Node& n) { return n.bpmn == BpmnShape::Pool && !n.parent; }

// The node that the pass places and that carries `n` along: the lane of a top-level pool it lies
// in, else that pool; none for those pools and lanes themselves.
const Node* carrier(const Diagram& view, const Node& n) {
  if (top_level_pool(n)) return nullptr;
  const Node* inner = &n;
  for (std::size_t steps = 0; inner->parent && steps <= view.nodes.size(); ++steps) {
    const Node* outer = view.node(*inner->parent);
    if (outer == nullptr) return nullptr;
    if (top_level_pool(*outer)) {
      if (inner->bpmn != BpmnShape::Lane) return outer;
      return inner == &n ? nullptr : inner;
    }
    inner = outer;
  }
  return nullptr;
}

Point offset_in(const Diagram& view, const Node& n) {
  const Node* c = carrier(view, n);
  return c == nullptr ? Point{} : Point{n.rect.min.x - c->rect.min.x, n.rect.min.y - c->rect.min.y};
}

// The lane or pool nested below a lane of a top-level pool that `n` is or lies in, the outermost
// one; none for the rest. The pass puts such a node on the file's grid inside what holds it.
const Node* nested_container(const Diagram& view, const Node& n) {
  const Node* inner = &n;
  const Node* found = nullptr;
  for (std::size_t steps = 0; inner->parent && steps <= view.nodes.size(); ++steps) {
    const Node* outer = view.node(*inner->parent);
    if (outer == nullptr || top_level_pool(*inner)) return nullptr;
    if (top_level_pool(*outer)) return inner->bpmn == BpmnShape::Lane ? found : nullptr;
    if (inner->bpmn == BpmnShape::Lane || inner->bpmn == BpmnShape::Pool) found = inner;
    inner = outer;
  }
  return nullptr;
}

bool meet(const Rect& a, const Rect& b) {
  return a.max.y >= b.min.y && b.max.y >= a.min.y && a.max.x >= b.min.x && b.max.x >= a.min.x;
}

// What one pass must leave, checked on the view it left: a second pass changes nothing and
// reaches no node for writing; every top-level pool lies where the model file keeps it exactly and
// meets no other; its lanes are stacked from its top 30 in, as wide as it, and it ends with the
// last of them; every lane and pool nested below one of those lanes lies where the file keeps it
// exactly, inside what holds it; everything else kept its place in what carries it (`offsets`,
// node order; none where lanes may have gone back alone), what a lane carries by whole grid steps.
void expect_settled(Diagram& view, const std::optional<Selection>& selection, LaneMove lane_move,
                    const std::vector<Point>* offsets) {
  const Diagram settled = view;
  ListCursor cursor;
  (void)view.nodes.changes().read(cursor);
  EXPECT_FALSE(lay_out_bpmn_pools(view, selection, lane_move));
  EXPECT_TRUE(view.nodes.changes().read(cursor).none());
  EXPECT_EQ(view, settled);

  std::vector<const Node*> pools;
  for (const Node& n : view.nodes) {
    if (top_level_pool(n)) pools.push_back(&n);
  }
  for (std::size_t i = 0; i < pools.size(); ++i) {
    const Rect& r = pools[i]->rect;
    EXPECT_EQ(as_filed(r), r) << text_of(r);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(meet(r, pools[j]->rect)) << text_of(r) << " " << text_of(pools[j]->rect);
    std::vector<const Node*> lanes;
    for (const Node& n : view.nodes) {
      if (n.bpmn == BpmnShape::Lane && n.parent == pools[i]->element) lanes.push_back(&n);
    }
    std::stable_sort(lanes.begin(), lanes.end(), [](const Node* a, const Node* b) { return a->rect.min.y < b->rect.min.y; });
    float y = r.min.y;
    for (const Node* lane : lanes) {
      EXPECT_EQ(lane->rect.min, (Point{r.min.x + kLaneInset, y})) << text_of(lane->rect);
      EXPECT_EQ(lane->rect.max.x, r.max.x);
      y = lane->rect.max.y;
    }
    if (!lanes.empty()) {
      EXPECT_EQ(r.max.y, y);
    }
  }
  for (const Node& n : view.nodes) {
    if (nested_container(view, n) != &n) continue;
    EXPECT_EQ(as_filed(n.rect), n.rect) << text_of(n.rect);
    const Rect& in = view.node(*n.parent)->rect;
    EXPECT_TRUE(in.min.x <= n.rect.min.x && n.rect.max.x <= in.max.x && in.min.y <= n.rect.min.y &&
                n.rect.max.y <= in.max.y)
        << text_of(n.rect) << " in " << text_of(in);
  }
  if (offsets != nullptr) {
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      const Node* c = carrier(view, view.nodes[i]);
      const Point now = offset_in(view, view.nodes[i]);
      const Point was = (*offsets)[i];
      // A nested lane or pool goes where it fits in what holds it (the generator nests them in
      // lanes of any height), and what it holds with it.
      if (nested_container(view, view.nodes[i]) != nullptr) continue;
      if (c == nullptr || c->bpmn != BpmnShape::Lane) {
        EXPECT_EQ(now, was) << i << " " << text_of(view.nodes[i].rect);
        continue;
      }
      // What a lane carries moves by whole grid steps: up to half a step higher in it, or up to
      // a step lower.
      EXPECT_EQ(now.x, was.x) << i << " " << text_of(view.nodes[i].rect);
      EXPECT_GE(now.y, was.y - kFileGrid / 2) << i << " " << text_of(view.nodes[i].rect);
      EXPECT_LT(now.y, was.y + kFileGrid) << i << " " << text_of(view.nodes[i].rect);
    }
  }
}

std::vector<Point> offsets_of(const Diagram& view) {
  std::vector<Point> offsets;
  for (const Node& n : view.nodes) offsets.push_back(offset_in(view, n));
  return offsets;
}

// Pools of every arrangement, seeded: a few spots that pools pile onto, overlapping in one column
// and across two, off the grid by quarters; lanes stacked, shuffled or on one spot, of any height;
// tasks in lanes and pools, also past their right edges; pools and lanes nested in lanes; laid out
// with nothing, a pool or a lane selected, as the canvas does or as opening does.
TEST(BpmnPoolPass, OnePassSettlesAnyArrangement) {
  std::mt19937 random(56);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto quarter = [&](int lo, int spread) { return static_cast<float>(lo * 4 + pick(spread * 4)) / 4.0f; };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    BpmnView f;
    std::vector<Point> spots;
    for (int s = 1 + pick(3); s-- > 0;) spots.push_back({quarter(-100, 1000), quarter(-100, 300)});
    std::vector<RecordId> pools, lanes;
    std::function<void(Rect, std::optional<RecordId>, int)> add_pool = [&](Rect r, std::optional<RecordId> parent,
                                                                          int depth) {
      const RecordId pool = f.shape(BpmnShape::Pool, r, parent);
      if (!parent) pools.push_back(pool);
      const int shape = pick(3);  // stacked from the top, shuffled, all on one spot
      float y = r.min.y + quarter(-5, 10);
      for (int l = pick(5); l-- > 0;) {
        const float h = quarter(30, 150);
        const float top = shape == 0 ? y : shape == 1 ? r.min.y + quarter(-20, 300) : r.min.y;
        const Rect at = box(r.min.x + kLaneInset + quarter(-3, 6), top, r.width() - kLaneInset + quarter(-50, 100), h);
        const RecordId lane = f.shape(BpmnShape::Lane, at, pool);
        if (!parent) lanes.push_back(lane);
        y += h;
        for (int t = pick(3); t-- > 0;) {
          const float w = quarter(40, 120);
          f.shape(BpmnShape::Task, box(at.min.x + quarter(0, static_cast<int>(at.width())), at.min.y + quarter(0, 40), w, 40),
                  lane);
        }
        if (depth == 0 && pick(6) == 0) add_pool(box(at.min.x + 20, at.min.y + 10, quarter(200, 200), quarter(60, 80)), lane, 1);
        if (depth == 0 && pick(8) == 0) f.shape(BpmnShape::Lane, box(at.min.x + 40, at.min.y + 5, 200, 50), lane);
      }
      if (pick(3) == 0) f.shape(BpmnShape::StartEvent, box(r.max.x - 40 + quarter(-20, 60), r.min.y + 20, 40, 40), pool);
    };
    for (int p = 1 + pick(12); p-- > 0;) {
      const Point spot = spots[static_cast<std::size_t>(pick(static_cast<int>(spots.size())))];
      add_pool(box(spot.x + quarter(-60, 120), spot.y + quarter(-60, 120), quarter(300, 500), quarter(60, 240)),
               std::nullopt, 0);
    }
    std::optional<Selection> selection;
    if (pick(3) == 1) selection = Selection::node(pools[static_cast<std::size_t>(pick(static_cast<int>(pools.size())))]);
    if (pick(3) == 2 && !lanes.empty()) {
      selection = Selection::node(lanes[static_cast<std::size_t>(pick(static_cast<int>(lanes.size())))]);
    }
    const LaneMove lane_move = pick(4) == 0 ? LaneMove::GridRoundingAlone : LaneMove::WithContents;
    const std::vector<Point> offsets = offsets_of(f.view());

    lay_out_bpmn_pools(f.view(), selection, lane_move);
    expect_settled(f.view(), selection, lane_move, lane_move == LaneMove::WithContents ? &offsets : nullptr);

    // The file read back shows the pools and lanes as they are, and opening finds nothing to do.
    settle_views_before_saving(f.document);
    const Diagram saved = f.view();
    Result<Document> read = parse_model_file(model_file_text(f.document));
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    for (const Node& n : saved.nodes) {
      if (top_level_pool(n) || (n.bpmn == BpmnShape::Lane && n.parent && top_level_pool(*saved.node(*n.parent)))) {
        EXPECT_EQ(read->diagrams[0].node(n.element)->rect, n.rect) << text_of(n.rect);
      }
    }
    expect_settled(read->diagrams[0], std::nullopt, LaneMove::WithContents, nullptr);
  }
}

// A view of `pools` pools of two lanes 120 high with a task in each, the k-th at `at(k)`.
BpmnView pools_at(int pools, const std::function<Point(int)>& at) {
  BpmnView f;
  for (int k = 0; k < pools; ++k) {
    const Point p = at(k);
    const RecordId pool = f.shape(BpmnShape::Pool, box(p.x, p.y, 1200, 240));
    for (int l = 0; l < 2; ++l) {
      const float y = p.y + 120.0f * static_cast<float>(l);
      const RecordId lane = f.shape(BpmnShape::Lane, box(p.x + kLaneInset, y, 1170, 120), pool);
      f.shape(BpmnShape::Task, box(p.x + 60, y + 20, 120, 70), lane);
    }
  }
  return f;
}

// Damaged files as a generator or a damaged save leaves them, opened: one pass settles each where
// the pools' order by their tops (equal tops in node order) puts them, their content with them;
// the first frames on it and a save change nothing.
TEST(BpmnPoolPass, DamagedFilesOpenSettled) {
  const auto grid_column = [](float x) { return [x](int k) { return Point{x, 280.0f * static_cast<float>(k)}; }; };
  // Three columns 800 apart, the pools 1200 wide: the middle one meets both others.
  const auto third = [](int k) { return 800.0f * static_cast<float>(k % 3); };
  struct Case {
    const char* what;
    int pools;
    std::function<Point(int)> from;  // where the k-th pool (in node order) is in the file
    std::function<Point(int)> to;    // and where it belongs
  };
  const Case cases[] = {
      {"50 pools on one spot", 50, [](int) { return Point{0, 0}; }, grid_column(0)},
      {"50 pools each overlapping the next by half", 50, [](int k) { return Point{0, 120.0f * static_cast<float>(k)}; },
       grid_column(0)},
      {"50 pools on one spot and just below it, in turn", 50,
       [](int k) { return Point{0, k % 2 == 0 ? 0.0f : 20.0f}; },
       [](int k) { return Point{0, 280.0f * static_cast<float>(k % 2 == 0 ? k / 2 : 25 + k / 2)}; }},
      {"50 pools apart, a few units off the grid", 50,
       [](int k) { return Point{7, 280.0f * static_cast<float>(k) + 3}; }, grid_column(0)},
      {"two columns of 25 pools on one spot each, in turn", 50,
       [](int k) { return Point{k % 2 == 0 ? 0.0f : 1500.0f, 0}; },
       [](int k) { return Point{k % 2 == 0 ? 0.0f : 1500.0f, 280.0f * static_cast<float>(k / 2)}; }},
      {"three overlapping columns on one spot: a pool goes below those it meets", 30,
       [&](int k) { return Point{third(k), 0}; },
       [&](int k) { return Point{third(k), 560.0f * static_cast<float>(k / 3) + 280.0f * static_cast<float>(k % 3)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Document> read = parse_model_file(model_file_text(pools_at(c.pools, c.from).document));
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    Diagram& view = read->diagrams[0];
    int k = 0;
    for (const Node& n : view.nodes) {
      if (!top_level_pool(n)) continue;
      const Point at = c.to(k);
      EXPECT_EQ(n.rect, box(at.x, at.y, 1200, 240)) << k;
      ++k;
    }
    expect_settled(view, std::nullopt, LaneMove::WithContents, nullptr);
    for (const Node& n : view.nodes) {
      if (n.bpmn == BpmnShape::Task) {
        const Rect& lane = view.node(*n.parent)->rect;
        EXPECT_EQ(n.rect, box(lane.min.x + 30, lane.min.y + 20, 120, 70));
      }
    }
    EXPECT_FALSE(settle_views_before_saving(*read));
  }

  // One pool of 500 lanes on one spot: stacked in node order, each task in its lane as high up
  // as before (across, the file's grid moved the lanes and the tasks each by itself).
  BpmnView f;
  const RecordId pool = f.shape(BpmnShape::Pool, box(0, 0, 1200, 120));
  for (int l = 0; l < 500; ++l) {
    const RecordId lane = f.shape(BpmnShape::Lane, box(30, 0, 1170, 120), pool);
    f.shape(BpmnShape::Task, box(60, 20, 120, 70), lane);
  }
  Result<Document> read = parse_model_file(model_file_text(f.document));
  ASSERT_TRUE(read.ok()) << read.error();
  settle_views_after_reading(*read);
  Diagram& view = read->diagrams[0];
  EXPECT_EQ(view.node(pool)->rect, box(0, 0, 1200, 500 * 120));
  float y = 0;
  for (const Node& n : view.nodes) {
    if (n.bpmn == BpmnShape::Lane) {
      EXPECT_EQ(n.rect, box(30, y, 1170, 120));
      y += 120;
    } else if (n.bpmn == BpmnShape::Task) {
      const Rect& lane = view.node(*n.parent)->rect;
      EXPECT_EQ(n.rect.min.y, lane.min.y + 20);
      EXPECT_TRUE(lane.min.x <= n.rect.min.x && n.rect.max.x <= lane.max.x) << text_of(n.rect);
    }
  }
  expect_settled(view, std::nullopt, LaneMove::WithContents, nullptr);
}

// Databases of three tables, apart, on one spot and each overlapping the next by half, opened from
// their file: every table in its database with the margin and the headroom, and the first frames
// and a save change nothing.
TEST(ErdFit, OverlappingDatabasesOpenFitted) {
  for (const float step : {400.0f, 0.0f, 180.0f}) {
    SCOPED_TRACE(step);
    ViewFixture f(Notation::Erd);
    for (int k = 0; k < 300; ++k) {
      const float y = step * static_cast<float>(k);
      const RecordId database = f.node(ElementType::DataObject, "db", box(0, y, 240, 360));
      for (int t = 0; t < 3; ++t) {
        const RecordId table = f.node(ElementType::Artifact, "t", box(20, y + 40 + 100.0f * static_cast<float>(t), 200, 89),
                                      database);
        f.element_of(table).columns.assign(3, default_key_column());
        f.node_of(table).nesting = f.connect(RelationshipType::Realization, table, database);
      }
    }
    Result<Document> read = parse_model_file(model_file_text(f.document));
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    Diagram& view = read->diagrams[0];
    for (const Node& n : view.nodes) {
      if (!n.parent) continue;
      const Rect& in = view.node(*n.parent)->rect;
      EXPECT_TRUE(in.min.x + 10 <= n.rect.min.x && n.rect.max.x + 10 <= in.max.x && in.min.y + 30 <= n.rect.min.y &&
                  n.rect.max.y + 10 <= in.max.y)
          << text_of(n.rect) << " in " << text_of(in);
    }
    ListCursor cursor;
    (void)view.nodes.changes().read(cursor);
    EXPECT_FALSE(fit_erd_nodes(read->model, view));
    EXPECT_TRUE(view.nodes.changes().read(cursor).none());
    EXPECT_FALSE(settle_views_before_saving(*read));
  }
}

}  // namespace
}  // namespace korvane
