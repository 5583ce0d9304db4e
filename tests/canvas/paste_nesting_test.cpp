// The nesting of pasted nodes into the containers under them, against the way it was done
// before: every pasted node looked for among all candidate containers one after another, and
// the containers around each grown by a walk of its own. Random views of every notation, with
// containers at every size, inside one another and overlapping, and random pastes over them;
// after each, the two documents are the same but for the ids of relationships the nesting made.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/clipboard.hpp"
#include "canvas/nesting.hpp"
#include "model/rect_grid.hpp"
#include "notations/nesting_keep.hpp"
#include "notations/org_tree.hpp"
#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

Point centre_of(const Rect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

// nest_pasted_roots as it was written before the containers were looked up by area.
void nest_pasted_roots_one_by_one(Document& document, std::size_t view_index, std::span<const RecordId> pasted,
                                  const IdSet& originals, Routing routing, bool snap_to_grid) {
  Model& model = document.model;
  Diagram& view = document.diagrams[view_index];
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  std::vector<RecordId> roots;
  for (const RecordId& id : pasted) {
    if (const Node* node = view.node(id); node != nullptr && !node->parent) roots.push_back(id);
  }
  if (roots.empty()) return;
  const bool drawn_nesting = view.notation == Notation::ArchiMate || view.notation == Notation::Raci;
  const IdSet pasted_set(pasted.begin(), pasted.end());
  std::vector<std::size_t> candidates;
  for (const RecordId& id : view.paint_order()) {
    if (pasted_set.contains(id) || originals.contains(id)) continue;
    if (const std::optional<std::size_t> at = view.node_index.position(view.nodes, id)) candidates.push_back(*at);
  }
  if (candidates.empty()) return;
  const std::vector<RecordId> keep = relationships_in_other_views(document.diagrams, view_index);
  NestingBatch batch(routing, document, view_index, NestingKeep{keep});
  std::vector<PutOnNode> hidden;
  for (const RecordId& root : roots) {
    const Node* node = view.node(root);
    if (node == nullptr) continue;
    const Point centre = centre_of(node->rect);
    std::optional<RecordId> container;
    for (std::size_t k = candidates.size(); k-- > 0;) {
      if (nodes[candidates[k]].rect.contains(centre)) {
        container = nodes[candidates[k]].element;
        break;
      }
    }
    if (!container) continue;
    if (view.notation == Notation::Organigram && org_parent_in_view(model, view, root)) continue;
    if (drawn_nesting) {
      batch.nest_through_existing(root, *container);
    } else {
      batch.nest(root, container);
    }
    if (hidden_under(view, root, container)) {
      hidden.push_back({root, container});
    } else {
      view.grow_parents_to_fit(root);
    }
  }
  if (hidden.empty()) return;
  move_out_from_under(model, view, hidden, snap_to_grid);
  ParentFit fit(view);
  for (const PutOnNode& put : hidden) fit.grow(put.element);
}

// The relationships the two runs added, from `before` on, are given the first run's ids in the
// second's document, wherever they are referred to.
void take_ids_of_made_relationships(const Document& first, Document& second, std::size_t before) {
  const RecordList<Relationship>& made = first.model.relationships;
  std::unordered_map<RecordId, RecordId, RecordIdHash> ids;
  for (std::size_t i = before; i < made.size() && i < second.model.relationships.size(); ++i) {
    ids.emplace(second.model.relationships[i].id, made[i].id);
  }
  const auto renamed = [&](const RecordId& id) {
    const auto found = ids.find(id);
    return found == ids.end() ? id : found->second;
  };
  for (Relationship& r : second.model.relationships) r.id = renamed(r.id);
  for (Diagram& view : second.diagrams) {
    for (Connection& c : view.connections) c.relationship = renamed(c.relationship);
    for (Node& n : view.nodes) {
      if (n.nesting) n.nesting = renamed(*n.nesting);
    }
  }
}

struct Shape {
  ElementType kind;
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
};

// What the nodes of a notation are: the containers first, then what goes into them.
std::vector<Shape> shapes_of(Notation notation) {
  switch (notation) {
    case Notation::Bpmn:
      return {{ElementType::BusinessActor, BpmnShape::Pool, {}}, {ElementType::Role, BpmnShape::Lane, {}},
              {ElementType::Process, BpmnShape::SubProcess, {}}, {ElementType::Process, BpmnShape::Task, {}},
              {ElementType::Event, BpmnShape::StartEvent, {}}};
    case Notation::Dmn:
      return {{ElementType::Node, {}, DmnShape::DecisionService}, {ElementType::Node, {}, DmnShape::Decision},
              {ElementType::Node, {}, DmnShape::InputData}};
    case Notation::Erd:
      return {{ElementType::DataObject, {}, {}}, {ElementType::Artifact, {}, {}}};
    case Notation::Organigram:
      return {{ElementType::BusinessActor, {}, {}}};
    case Notation::ArchiMate:
    case Notation::Raci:
      break;
  }
  return {{ElementType::Grouping, {}, {}},       {ElementType::Node, {}, {}},
          {ElementType::ApplicationComponent, {}, {}}, {ElementType::ApplicationInterface, {}, {}},
          {ElementType::BusinessActor, {}, {}},  {ElementType::Goal, {}, {}}};
}

TEST(PasteNesting, NestsAsLookingAtEveryContainerForEachPastedNodeDid) {
  std::mt19937 random(2024);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto between = [&](int lo, int hi) { return static_cast<float>(lo + static_cast<int>(pick(hi - lo + 1))); };
  constexpr Notation kNotations[] = {Notation::ArchiMate, Notation::Bpmn, Notation::Erd,
                                     Notation::Dmn,       Notation::Organigram, Notation::Raci};
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Notation notation = kNotations[pick(std::size(kNotations))];
    paint_test::ViewFixture f(notation);
    const std::vector<Shape> shapes = shapes_of(notation);
    const auto add = [&](Rect rect, std::optional<RecordId> parent, bool container) {
      const Shape& s = shapes[container ? pick((shapes.size() + 1) / 2) : pick(shapes.size())];
      const RecordId made = f.node(s.kind, "n", rect, parent);
      f.node_of(made).bpmn = s.bpmn;
      f.node_of(made).dmn = s.dmn;
      return made;
    };
    const auto any_rect = [&](float scale) {
      const float w = between(40, 700) * scale, h = between(30, 500) * scale;
      const float x = between(-600, 1200), y = between(-400, 900);
      return pick(8) == 0 ? Rect{{x + w, y}, {x, y + h}} : Rect{{x, y}, {x + w, y + h}};
    };
    // The view: containers of every size, some in others (a chain now and then), some far out.
    std::vector<RecordId> existing;
    for (std::size_t n = 3 + pick(40); n-- > 0;) {
      std::optional<RecordId> parent;
      Rect rect = any_rect(pick(4) == 0 ? 4.0f : 1.0f);
      if (!existing.empty() && pick(3) == 0) {
        parent = existing[pick(existing.size())];
        const Rect outer = f.node_of(*parent).rect;
        rect = Rect{{outer.min.x + 10, outer.min.y + 10}, {outer.max.x - between(10, 200), outer.max.y - between(10, 150)}};
      }
      if (pick(30) == 0) rect = Rect{{1e30f, 1e30f}, {3e38f, 3e38f}};
      existing.push_back(add(rect, parent, true));
    }
    // Nesting relationships the model holds, some of them towards the nodes pasted next.
    const auto relate = [&](const RecordId& from, const RecordId& to) {
      f.relationship(pick(2) == 0 ? RelationshipType::Composition : RelationshipType::Aggregation, from, to);
    };
    // Organigram units hang under one another through drawn compositions.
    const auto hang = [&](const RecordId& from, const RecordId& to) {
      const RecordId link = f.relationship(RelationshipType::Composition, from, to);
      f.view().connections.push_back(Connection{link, Routing::Straight, {}});
    };
    // The pasted nodes, appended as a paste appends them, a few nested in others of the paste.
    std::vector<RecordId> pasted;
    for (std::size_t n = 1 + pick(15); n-- > 0;) {
      std::optional<RecordId> parent;
      if (!pasted.empty() && pick(4) == 0) parent = pasted[pick(pasted.size())];
      Rect rect = any_rect(0.5f);
      if (pick(5) == 0) {
        const Rect under = f.node_of(existing[pick(existing.size())]).rect;
        const Point c = centre_of(under);
        rect = Rect{{c.x - 30, c.y - 20}, {c.x + 30, c.y + 20}};
      }
      const RecordId made = add(rect, parent, false);
      pasted.push_back(made);
      if (pick(2) == 0) relate(existing[pick(existing.size())], made);
      if (notation == Notation::Organigram && pick(4) == 0) hang(existing[pick(existing.size())], made);
    }
    IdSet originals;
    for (const RecordId& e : existing) {
      if (pick(6) == 0) originals.insert(e);
    }
    const Routing routing = pick(2) == 0 ? Routing::Straight : Routing::Orthogonal;
    const bool snap = pick(2) == 0;
    const std::size_t relationships = f.document.model.relationships.size();

    Document before = f.document;
    Document now = f.document;
    nest_pasted_roots_one_by_one(before, 0, pasted, originals, routing, snap);
    nest_pasted_roots(now, 0, pasted, originals, routing, snap);
    ASSERT_EQ(now.model.relationships.size(), before.model.relationships.size());
    take_ids_of_made_relationships(before, now, relationships);
    ASSERT_EQ(now.diagrams.front().nodes, before.diagrams.front().nodes);
    ASSERT_EQ(now.diagrams.front().connections, before.diagrams.front().connections);
    ASSERT_EQ(now.model.relationships, before.model.relationships);
    ASSERT_EQ(now, before);
  }
}

// The grid of rectangles by key answers as a look at every rectangle does, highest key first:
// rectangles of every size, nested and overlapping, moved and taken out, points on their edges.
TEST(RectGrid, FindsTheTopmostRectangleHoldingAPointAsALookAtEveryOneDoes) {
  std::mt19937 random(99);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto coordinate = [&]() -> float {
    switch (pick(12)) {
      case 0: return 1e30f;
      case 1: return -3e38f;
      case 2: return std::numeric_limits<float>::infinity();
      case 3: return std::numeric_limits<float>::quiet_NaN();
      default: return static_cast<float>(static_cast<int>(pick(4000)) - 2000) * (pick(4) == 0 ? 97.5f : 1.0f);
    }
  };
  for (int round = 0; round < 40; ++round) {
    RectGrid grid;
    std::vector<std::optional<Rect>> rects(60);
    for (int step = 0; step < 400; ++step) {
      const auto key = static_cast<std::uint32_t>(pick(rects.size()));
      if (pick(5) == 0) {
        grid.erase(key);
        rects[key].reset();
      } else {
        const float x = coordinate(), y = coordinate();
        const float w = static_cast<float>(pick(3000)) * (pick(6) == 0 ? 1000.0f : 1.0f);
        const float h = static_cast<float>(pick(2000));
        const Rect r = pick(10) == 0 ? Rect{{x, y}, {coordinate(), coordinate()}} : Rect{{x, y}, {x + w, y + h}};
        grid.set(key, r);
        rects[key] = r;
      }
      for (int probe = 0; probe < 8; ++probe) {
        Point p{coordinate(), coordinate()};
        // Now and then a corner of a rectangle or a point on its edge.
        if (const std::optional<Rect>& r = rects[pick(rects.size())]; r && pick(2) == 0) {
          p = pick(2) == 0 ? r->max : Point{r->min.x, (r->min.y + r->max.y) / 2};
        }
        std::optional<std::uint32_t> expected;
        for (std::size_t k = rects.size(); k-- > 0;) {
          if (rects[k] && rects[k]->contains(p)) {
            expected = static_cast<std::uint32_t>(k);
            break;
          }
        }
        ASSERT_EQ(grid.topmost_holding(p), expected) << "round " << round << " step " << step << " at " << p.x << ", " << p.y;
      }
    }
  }
}

}  // namespace
}  // namespace korvane
