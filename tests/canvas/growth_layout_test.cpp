// The canvas growing containers around what is put in them, at random: in ArchiMate, BPMN and DMN
// views, containers on and off the grid (also left of and above the origin), some inside others
// and some lanes of pools, and their children moved or resized anywhere near a container's edges
// (snapped, whole or by halves, as a drag, a paste or an import leaves them), the enclosing nodes
// grown as the canvas grows them, a BPMN view laid out by its pool pass. After every step: the
// growth and the pass are settled (doing them again changes nothing), every node the step grew
// lies where the model file keeps it and a node the file kept exactly it still keeps so, saving
// changes nothing, and the file read back shows every container as it was on screen, every node
// as the file holds it, and every child in its container with the margin.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_harness.hpp"
#include "canvas/layout.hpp"
#include "canvas/view_math.hpp"
#include "notations/org_tree.hpp"
#include "persist/model_file.hpp"

namespace korvane {
namespace {

using canvas_test::box;
using paint_test::ViewFixture;

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

bool kept_by_file(const Rect& r) { return as_filed(r) == r; }

// Whether `outer` holds `inner` with the margin (none around a lane).
bool holds(const Rect& outer, const Rect& inner, float margin) {
  return outer.min.x <= inner.min.x - margin && outer.min.y <= inner.min.y - margin &&
         inner.max.x + margin <= outer.max.x && inner.max.y + margin <= outer.max.y;
}

TEST(SavingGrowth, GrownViewsSaveUnchangedAndReopenAsShown) {
  std::mt19937 random(13);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto between = [&](int lo, int hi) { return static_cast<float>(lo + pick(hi - lo + 1)); };
  const auto on_grid = [&] { return between(-20, 20) * 20.0f; };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Notation notation = std::array{Notation::ArchiMate, Notation::Bpmn, Notation::Dmn}[pick(3)];
    ViewFixture f(notation);
    const auto shaped = [&](Node& n, bool container) {
      if (notation == Notation::Bpmn) n.bpmn = container ? BpmnShape::SubProcess : BpmnShape::Task;
      if (notation == Notation::Dmn) n.dmn = container ? DmnShape::DecisionService : DmnShape::Decision;
    };
    std::vector<RecordId> holders, children;
    // Containers where a drag left them, on the grid or off it; some inside another.
    for (int c = 1 + pick(2); c-- > 0;) {
      const float x = pick(2) == 0 ? on_grid() : between(-800, 800), y = pick(2) == 0 ? on_grid() : between(-800, 800);
      const RecordId id = f.node(ElementType::Node, "houder", box(x, y, between(300, 500), between(240, 400)));
      shaped(f.node_of(id), true);
      holders.push_back(id);
      if (pick(3) == 0) {
        const Rect in = f.node_of(id).rect;
        const RecordId inner =
            f.node(ElementType::Node, "binnen", box(in.min.x + 40, in.min.y + 40, in.width() - 100, 160), id);
        shaped(f.node_of(inner), true);
        holders.push_back(inner);
      }
    }
    // A pool with lanes, placed on the grid as placing puts a pool.
    if (notation == Notation::Bpmn && pick(2) == 0) {
      const float x = on_grid(), y = on_grid() + 1000;
      const RecordId pool = f.node(ElementType::BusinessActor, "pool", box(x, y, 640, 100));
      f.node_of(pool).bpmn = BpmnShape::Pool;
      float top = y;
      for (int l = 1 + pick(3); l-- > 0;) {
        const float h = between(100, 160);
        const RecordId lane = f.node(ElementType::Role, "baan", box(x + kLaneInset, top, 610, h), pool);
        f.node_of(lane).bpmn = BpmnShape::Lane;
        holders.push_back(lane);
        top += h;
      }
      f.node_of(pool).rect.max.y = top;
    }
    for (int t = 2 + pick(4); t-- > 0;) {
      const RecordId holder = holders[static_cast<std::size_t>(pick(static_cast<int>(holders.size())))];
      const Rect in = f.node_of(holder).rect;
      const RecordId id = f.node(ElementType::Process, "kind",
                                 box(in.min.x + 20, in.min.y + 20, between(60, 140), between(30, 60)), holder);
      shaped(f.node_of(id), false);
      children.push_back(id);
    }
    for (const RecordId& child : children) f.view().grow_parents_to_fit(child);
    lay_out_bpmn_pools(f.view(), std::nullopt);

    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const RecordId& moved = children[static_cast<std::size_t>(pick(static_cast<int>(children.size())))];
      const Rect was = f.node_of(moved).rect;
      const Rect in = f.node_of(*f.node_of(moved).parent).rect;
      // Its middle in the container, one of its edges within 20 of the container's; snapped, on
      // whole units or on halves (a pasted node of an odd size around a whole centre).
      const int way = pick(3);
      const auto placed = [&](float v) {
        if (way == 0) return snap_coordinate(v, true);
        return way == 1 ? std::round(v) : std::round(v) + 0.5f;
      };
      Rect to = was;
      const float w = was.width(), h = was.height();
      const float across_x = in.min.x + std::max(20.0f, (in.width() - w) / 2);
      const float across_y = in.min.y + std::max(20.0f, (in.height() - h) / 2);
      const float near = between(-20, 20);
      switch (pick(5)) {
        case 0:
          to = box(placed(in.min.x + near), placed(across_y), w, h);
          break;
        case 1:
          to = box(placed(across_x), placed(in.min.y + near), w, h);
          break;
        case 2:
          to = box(placed(in.max.x - w + near), placed(across_y), w, h);
          break;
        case 3:
          to = box(placed(across_x), placed(in.max.y - h + near), w, h);
          break;
        default:  // resized by its bottom-right corner past the container's
          to = Rect{was.min, {placed(in.max.x + near), placed(in.max.y + near)}};
          to.max.x = std::max(to.max.x, to.min.x + 40);
          to.max.y = std::max(to.max.y, to.min.y + 30);
          break;
      }
      const std::vector<Node> before(f.view().nodes.begin(), f.view().nodes.end());
      f.node_of(moved).rect = to;
      f.view().grow_parents_to_fit(moved);
      lay_out_bpmn_pools(f.view(), std::nullopt);
      const Diagram shown = f.view();
      f.view().grow_parents_to_fit(moved);
      EXPECT_FALSE(lay_out_bpmn_pools(f.view(), std::nullopt));
      ASSERT_EQ(f.view(), shown) << "growing again changed the view";

      const IdSet child_set(children.begin(), children.end());
      for (std::size_t i = 0; i < shown.nodes.size(); ++i) {
        const Node& n = shown.nodes[i];
        if (n.element == moved) continue;
        SCOPED_TRACE(f.element_of(n.element).name + " " + text_of(n.rect) + ", was " + text_of(before[i].rect));
        // A lane lies where the pool pass puts it, 30 in from its pool. Where the step grew a
        // node, the file keeps it: a left or top edge that moved lies on its grid and a side that
        // moved leaves a whole size. A node the file kept exactly it still keeps so (a child the
        // pass moved with its lane too).
        if (n.bpmn == BpmnShape::Lane) continue;
        const Rect& r = n.rect;
        const Rect& b = before[i].rect;
        if (!child_set.contains(n.element)) {
          if (r.min.x != b.min.x) { EXPECT_EQ(on_file_grid(r.min.x), r.min.x); }
          if (r.min.y != b.min.y) { EXPECT_EQ(on_file_grid(r.min.y), r.min.y); }
          if (r.min.x != b.min.x || r.max.x != b.max.x) {
            EXPECT_EQ(std::round(r.width()), r.width());
          }
          if (r.min.y != b.min.y || r.max.y != b.max.y) {
            EXPECT_EQ(std::round(r.height()), r.height());
          }
        }
        if (kept_by_file(b)) { EXPECT_TRUE(kept_by_file(r)); }
      }

      Document saved = f.document;
      EXPECT_FALSE(settle_views_before_saving(saved));
      const std::string file = model_file_text(saved);
      Result<Document> read = parse_model_file(file);
      ASSERT_TRUE(read.ok()) << read.error();
      settle_views_after_reading(*read);
      const Diagram& reopened = read->diagrams.front();
      for (const Node& n : shown.nodes) {
        SCOPED_TRACE(f.element_of(n.element).name + " " + text_of(n.rect));
        const Node* back = reopened.node(n.element);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->rect, as_reopened(n)) << text_of(back->rect);
        // Every node in another lies in it with the margin (none around a lane in its pool), on
        // screen and as the file gives both back.
        if (!n.parent) continue;
        const float margin = n.bpmn == BpmnShape::Lane ? 0.0f : 10.0f;
        EXPECT_TRUE(holds(shown.node(*n.parent)->rect, n.rect, margin)) << text_of(shown.node(*n.parent)->rect);
        EXPECT_TRUE(holds(reopened.node(*n.parent)->rect, back->rect, margin))
            << text_of(reopened.node(*n.parent)->rect) << " " << text_of(back->rect);
      }
      EXPECT_FALSE(settle_views_before_saving(*read));
      EXPECT_EQ(model_file_text(*read), file);
    }
  }
}

// A lane made taller or lower with snapping off restacks the lanes below it with what they hold:
// their content moves by whole steps of the file's grid, the lane growing where it then falls
// short, so that what lay on the grid stays there and the file read back shows every node as on
// screen; made as high as it was again, what they hold goes back where it was.
TEST(SavingLanes, LanesRestackedByAnyResizeKeepTheirContentOnTheFilesGrid) {
  for (const float by : {13.0f, -13.0f, 7.0f, -7.0f, 20.0f, 1.0f, 57.0f}) {
    SCOPED_TRACE("the first lane " + std::to_string(by) + " taller");
    ViewFixture f(Notation::Bpmn);
    const RecordId pool = f.node(ElementType::BusinessActor, "pool", box(0, 0, 640, 600));
    f.node_of(pool).bpmn = BpmnShape::Pool;
    std::vector<RecordId> lanes, content;
    for (int l = 0; l < 3; ++l) {
      const float top = 200.0f * static_cast<float>(l);
      lanes.push_back(f.node(ElementType::Role, "baan", box(kLaneInset, top, 610, 200), pool));
      f.node_of(lanes.back()).bpmn = BpmnShape::Lane;
    }
    // A task low in the second lane, a sub-process holding a task in the third.
    content.push_back(f.node(ElementType::Process, "laag", box(100, 320, 120, 70), lanes[1]));
    content.push_back(f.node(ElementType::Process, "sub", box(200, 420, 300, 160), lanes[2]));
    f.node_of(content.back()).bpmn = BpmnShape::SubProcess;
    content.push_back(f.node(ElementType::Process, "binnen", box(240, 460, 120, 70), content.back()));
    for (const RecordId& c : content) {
      if (!f.node_of(c).bpmn) f.node_of(c).bpmn = BpmnShape::Task;
    }
    ASSERT_FALSE(lay_out_bpmn_pools(f.view(), std::nullopt));
    const Diagram before = f.view();

    f.node_of(lanes[0]).rect.max.y += by;
    lay_out_bpmn_pools(f.view(), std::nullopt);
    EXPECT_FALSE(lay_out_bpmn_pools(f.view(), std::nullopt)) << "settled";
    const Diagram shown = f.view();
    for (const RecordId& c : content) {
      const Node& n = *shown.node(c);
      EXPECT_TRUE(kept_by_file(n.rect)) << f.element_of(c).name << " " << text_of(n.rect);
      EXPECT_TRUE(holds(shown.node(*n.parent)->rect, n.rect, 10)) << f.element_of(c).name << " " << text_of(n.rect);
    }
    Document saved = f.document;
    EXPECT_FALSE(settle_views_before_saving(saved));
    const std::string file = model_file_text(saved);
    Result<Document> read = parse_model_file(file);
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    for (const Node& n : shown.nodes) {
      EXPECT_EQ(text_of(read->diagrams.front().node(n.element)->rect), text_of(n.rect)) << f.element_of(n.element).name;
    }
    EXPECT_EQ(model_file_text(*read), file);

    // Made as high as it was again: what the lanes below hold is back where it was.
    f.node_of(lanes[0]).rect.max.y -= by;
    lay_out_bpmn_pools(f.view(), std::nullopt);
    for (const RecordId& c : content) {
      EXPECT_EQ(text_of(f.node_of(c).rect), text_of(before.node(c)->rect)) << "back: " << f.element_of(c).name;
    }
  }
}

// Organigrams of random trees (departments of any width, functions of any size, several roots,
// on and off the grid, also left of and above the origin), arranged: every node lies where the
// model file keeps it, functions lie at least 10 below what is
// above them and child departments at least 50 below their department's last function, no two
// units overlap, and the file read back shows every node as arranged.
TEST(SavingOrganigrams, ArrangedTreesReopenAsArranged) {
  std::mt19937 random(17);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto between = [&](int lo, int hi) { return static_cast<float>(lo + pick(hi - lo + 1)); };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ViewFixture f(Notation::Organigram);
    std::vector<RecordId> departments;
    for (int d = 1 + pick(8); d-- > 0;) {
      const Rect at = box(between(-600, 600), between(-600, 600), between(80, 220), between(40, 80));
      const RecordId id = f.node(ElementType::BusinessActor, "afdeling", at);
      // Under an earlier department, or a root.
      if (!departments.empty() && pick(4) != 0) {
        f.connect(RelationshipType::Composition, departments[static_cast<std::size_t>(pick(static_cast<int>(
                                                      departments.size())))],
                  id);
      }
      departments.push_back(id);
      for (int r = pick(3); r-- > 0;) {
        const RecordId role = f.node(ElementType::Role, "functie", box(between(-600, 600), between(-600, 600),
                                                                        between(60, 200), between(30, 50)));
        f.connect(RelationshipType::Assignment, id, role);
      }
    }
    arrange_org_tree(f.document.model, f.view());
    const Diagram arranged = f.view();
    for (const Node& n : arranged.nodes) {
      EXPECT_EQ(as_filed(n.rect), n.rect) << text_of(n.rect);
      const std::optional<OrgParent> parent = org_parent_in_view(f.document.model, arranged, n.element);
      if (parent) {
        // Below its department, with the room the layout keeps at least.
        const bool function = f.element_of(n.element).kind == ElementType::Role;
        EXPECT_GE(n.rect.min.y, arranged.node(parent->parent)->rect.max.y + (function ? 10.0f : 50.0f));
      }
      for (const Node& m : arranged.nodes) {
        if (&m == &n) continue;
        const bool overlap = n.rect.min.x < m.rect.max.x && m.rect.min.x < n.rect.max.x &&
                             n.rect.min.y < m.rect.max.y && m.rect.min.y < n.rect.max.y;
        EXPECT_FALSE(overlap) << text_of(n.rect) << " " << text_of(m.rect);
      }
    }
    Result<Document> read = parse_model_file(model_file_text(f.document));
    ASSERT_TRUE(read.ok()) << read.error();
    settle_views_after_reading(*read);
    for (const Node& n : arranged.nodes) EXPECT_EQ(read->diagrams.front().node(n.element)->rect, n.rect);
  }
}

}  // namespace
}  // namespace korvane
