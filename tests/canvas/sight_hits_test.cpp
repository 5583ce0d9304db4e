// Hit shapes, hovering and the pick of a connection through the view's sight against a walk of
// the whole view.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/pointer.hpp"
#include "canvas/selection.hpp"
#include "paint/geometry.hpp"
#include "paint/view_fixture.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

// Random views, pans, zooms, canvas areas, tools and pointer positions, with nodes moved,
// added, removed and nested between the frames: the sight's hit shapes give the same hovered
// item, and its node_at the same node, as the whole view's.
TEST(SightHitsTest, HoversWhatTheWholeViewHovers) {
  // The fixed seed replays the same sequence of draws on each run with the same standard library.
  // Adding, dropping or reordering a draw changes the views and points that follow it, and with
  // them the count checked at the end.
  std::mt19937 random(1217);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // A remainder, so n must not be zero; a caller that draws from a list has to know the list is
  // not empty.
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  paint_test::ViewFixture f;
  std::vector<RecordId> elements;
  const auto add_node = [&] {
    const float x = uniform(-2000, 2000), y = uniform(-2000, 2000);
    std::optional<RecordId> parent;
    // The ids in elements stay after their nodes are removed from the view, so a parent drawn here
    // may name a node that is no longer there.
    if (!elements.empty() && below(3) == 0) parent = elements[below(elements.size())];
    const float w = below(8) == 0 ? uniform(300, 1500) : uniform(20, 200);
    elements.push_back(f.node(ElementType::Process, "n", {{x, y}, {x + w, y + uniform(20, 300)}}, parent));
  };
  for (int i = 0; i < 400; ++i) add_node();
  for (int i = 0; i < 40; ++i) {
    const float x = uniform(-2000, 2000), y = uniform(-2000, 2000);
    f.view().notes.push_back(Note{{{x, y}, {x + 100, y + 50}}, "notitie"});
    // The reference swaps the two coordinates of the note: for x = 100 and y = -500 the note runs
    // from (100, -500) to (200, -450) and the reference from (-500, 100) to (-360, 160). One pair
    // of draws thus fills two places.
    f.view().view_refs.push_back(ViewRef{f.view().id, {{y, x}, {y + 140, x + 60}}});
  }

  Host host;
  // One sight serves all the rounds, so it has to keep up with the edit made at the end of each. A
  // new sight per round would leave that untested.
  ViewSight sight;
  // Each run has its own state because the hovered item is read from the arbiter inside it.
  CanvasState whole, seen;
  const Tool tools[] = {Tool::select(), Tool::pan(), Tool::place_element(ElementType::Process)};
  int hovered_nodes = 0;
  for (int round = 0; round < 300; ++round) {
    const float zoom = uniform(0.2f, 4.0f);
    // The pan is scaled by the zoom, so that it covers the same stretch of the view at any zoom:
    // up to 8000 at zoom 4, up to 400 at zoom 0.2.
    const ViewTransform transform{zoom, {uniform(-2000, 2000) * zoom, uniform(-2000, 2000) * zoom}};
    const Vec2 corner{uniform(0, 300), uniform(0, 300)};
    // One round in ten has an empty canvas area. In the others the pointer range drawn below
    // reaches past the area, so hovering outside it is compared too.
    const ScreenRect canvas = below(10) == 0 ? ScreenRect::empty()
                                             : ScreenRect{corner, corner + Vec2{uniform(50, 1600), uniform(50, 1000)}};
    whole.canvas_rect = seen.canvas_rect = canvas;
    whole.tool = seen.tool = tools[below(3)];
    for (int k = 0; k < 20; ++k) {
      CanvasInput input;
      input.pointer.over_canvas = true;
      input.pointer.position = Vec2{uniform(-100, 1800), uniform(-100, 1200)};
      CanvasFrame all(host.ui, f.document, 0, transform, input.pointer.position, {});
      register_hit_shapes(whole, all, input);
      CanvasFrame culled(host.ui, f.document, 0, transform, input.pointer.position, {}, &sight);
      register_hit_shapes(seen, culled, input);
      // A culled frame without a sight would compare the walk of the whole view with itself and
      // prove nothing.
      ASSERT_TRUE(culled.sight() != nullptr);
      ASSERT_EQ(seen.arbiter.hovered(), whole.arbiter.hovered());
      if (whole.arbiter.hovered() && whole.arbiter.hovered()->kind == HitKind::Node) ++hovered_nodes;

      const Point p = to_model(*input.pointer.position, transform);
      std::vector<RecordId> skipped;
      // Zero, one or two ids for node_at to pass over; they may be equal or name a removed node.
      for (std::size_t s = below(3); s-- > 0;) skipped.push_back(elements[below(elements.size())]);
      ASSERT_EQ(culled.node_at(p, skipped), f.view().node_at(p, skipped));
    }
    Diagram& view = f.view();
    switch (below(5)) {
      case 0: {
        Node& n = view.nodes[below(view.nodes.size())];
        const float dx = uniform(-300, 300), dy = uniform(-300, 300);
        n.rect = {{n.rect.min.x + dx, n.rect.min.y + dy}, {n.rect.max.x + dx, n.rect.max.y + dy}};
        break;
      }
      case 1:
        add_node();
        break;
      case 2:
        view.remove_node(view.nodes[below(view.nodes.size())].element);
        break;
      case 3:
        // The new parent may be the node itself, one of its own descendants or a node that was
        // removed, so cycles and missing parents occur.
        view.nodes[below(view.nodes.size())].parent = elements[below(elements.size())];
        break;
      case 4:
        // Only the left edge moves, so the note grows by 200 and keeps its right edge.
        view.notes[below(view.notes.size())].rect.min.x -= 200;
        break;
    }
  }
  // Of the 6000 positions more than 100 must lie on a node; otherwise the runs could agree merely
  // by finding nothing.
  EXPECT_GT(hovered_nodes, 100);
}

// Random views of every notation, zooms and points (most of them near a route, on a node or
// not), with nodes moved, resized, added, removed and nested, connections added, removed,
// rerouted and bent, and relationships given other ends between the picks: the pick through the
// sight finds the connection the scan of every connection finds.
TEST(SightHitsTest, PicksTheConnectionTheWholeViewPicks) {
  std::mt19937 random(6066);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const Notation notations[] = {Notation::ArchiMate, Notation::Bpmn, Notation::Organigram, Notation::Erd, Notation::Dmn};
  const ElementType kinds[] = {ElementType::Process, ElementType::BusinessActor, ElementType::Role, ElementType::Goal,
                               ElementType::Junction, ElementType::Artifact, ElementType::Grouping};
  const Routing routings[] = {Routing::Straight, Routing::Orthogonal, Routing::Manual};
  const RelationshipType types[] = {RelationshipType::Flow, RelationshipType::Assignment, RelationshipType::Composition};
  int hits = 0, misses = 0;
  for (const Notation notation : notations) {
    SCOPED_TRACE(static_cast<int>(notation));
    paint_test::ViewFixture f(notation);
    std::vector<RecordId> elements, relationships;
    const auto add_node = [&] {
      const float x = uniform(-2000, 2000), y = uniform(-2000, 2000);
      std::optional<RecordId> parent;
      if (!elements.empty() && below(5) == 0) parent = elements[below(elements.size())];
      const float w = below(8) == 0 ? uniform(300, 1500) : uniform(10, 200);
      const RecordId id = f.node(kinds[below(std::size(kinds))], "n", {{x, y}, {x + w, y + uniform(10, 300)}}, parent);
      // The cast needs the shapes to be numbered from 0 without gaps up to the count. Half of the
      // nodes keep the shape the fixture gave them.
      if (notation == Notation::Bpmn && below(2) == 0) f.node_of(id).bpmn = static_cast<BpmnShape>(below(kBpmnShapeCount));
      if (notation == Notation::Dmn && below(2) == 0) f.node_of(id).dmn = static_cast<DmnShape>(below(kDmnShapeCount));
      elements.push_back(id);
    };
    // Replaces the bendpoints with none to three new ones. They reach to 2500 while node corners
    // start within 2000, so a route can run far outside the box around its two end nodes.
    const auto bend = [&](Connection& c) {
      c.bendpoints.clear();
      for (std::size_t k = below(4); k-- > 0;) c.bendpoints.push_back({uniform(-2500, 2500), uniform(-2500, 2500)});
    };
    const auto add_connection = [&] {
      const RecordId a = elements[below(elements.size())];
      // One connection in twenty starts and ends at the same element on purpose.
      const RecordId b = below(20) == 0 ? a : elements[below(elements.size())];
      const RecordId r = f.connect(types[below(std::size(types))], a, b, routings[below(3)]);
      Connection& c = *f.view().connection_mut(r);
      if (c.routing == Routing::Manual) bend(c);
      // The nesting of a node in its parent, shown as a connection too.
      Node* child = f.view().node_mut(b);
      // An element whose node was removed in an earlier round can still be drawn as an end, hence
      // the null check.
      if (child != nullptr && child->parent == a && below(2) == 0) child->nesting = r;
      relationships.push_back(r);
    };
    for (int i = 0; i < 300; ++i) add_node();
    for (int i = 0; i < 400; ++i) add_connection();

    ViewSight sight;
    // Taken once per notation, which holds as long as no edit below adds, removes or renames a
    // view.
    const std::vector<ViewName> names = view_names(f.document);
    for (int round = 0; round < 120; ++round) {
      const float zoom = uniform(0.2f, 4.0f);
      // A fixed distance on screen, turned into view units: at zoom 0.2 it is five times the
      // constant, at zoom 4 a quarter of it.
      const float tolerance = kConnectionPickPoints / zoom;
      Diagram& view = f.view();
      // Must run after the edit that ended the previous round and before the first pick, since the
      // picks below read the sight as it was last followed.
      sight.follow(f.document, view, names, TextLayout::shared(), zoom);
      ASSERT_TRUE(sight.usable());
      for (int k = 0; k < 40; ++k) {
        Point p{uniform(-2500, 2500), uniform(-2500, 2500)};
        if (below(4) != 0 && !view.connections.empty()) {
          // Near a point of a route, within twice the tolerance; a third of them near one of its
          // corners or ends, where the route reaches furthest.
          const RecordId& r = view.connections[below(view.connections.size())].relationship;
          if (const std::optional<ConnectionRoute> route = connection_route_points(f.document, view, r)) {
            // With two points or more there is at least one segment to draw. Without a usable
            // route p stays the random point from above.
            if (route->points.size() >= 2) {
              const std::size_t i = below(route->points.size() - 1);
              // t picks a place along the segment, a a direction and d a distance. From (0, 0) to
              // (100, 0) with t = 0.5, a quarter turn and d = 3, p becomes (50, 3).
              const float t = below(3) == 0 ? static_cast<float>(below(2)) : uniform(0, 1), a = uniform(0, 6.2832f), d = uniform(0, 2 * tolerance);
              const Point s = route->points[i], e = route->points[i + 1];
              p = {s.x + t * (e.x - s.x) + d * std::cos(a), s.y + t * (e.y - s.y) + d * std::sin(a)};
            }
          }
        }
        std::optional<RecordId> on_node;
        if (below(3) == 0) on_node = view.node_at(p, {});
        // This may replace the node found above by an arbitrary one, even one that is far from p
        // or removed, so the pick is also compared for an on_node that does not fit the point.
        if (below(6) == 0) on_node = elements[below(elements.size())];
        const std::optional<RecordId> whole = connection_at(f.document, view, p, tolerance, on_node);
        ASSERT_EQ(connection_at(f.document, view, p, tolerance, on_node, &sight), whole)
            << "round " << round << " at " << p.x << ", " << p.y << " tolerance " << tolerance;
        ++(whole ? hits : misses);
      }
      switch (below(8)) {
        case 0: {
          Node& n = view.nodes[below(view.nodes.size())];
          const float dx = uniform(-300, 300), dy = uniform(-300, 300);
          n.rect = {{n.rect.min.x + dx, n.rect.min.y + dy}, {n.rect.max.x + dx, n.rect.max.y + dy}};
          break;
        }
        case 1: {
          Node& n = view.nodes[below(view.nodes.size())];
          // The upper left corner stays and the size is drawn anew, at least 5 by 5, so the
          // rectangle never turns inside out.
          n.rect.max = {n.rect.min.x + uniform(5, 600), n.rect.min.y + uniform(5, 400)};
          break;
        }
        case 2:
          add_node();
          add_connection();
          break;
        case 3:
          view.remove_node(view.nodes[below(view.nodes.size())].element);
          break;
        case 4:
          // The id stays in relationships, and the edit of a relationship's ends dereferences its
          // lookup unchecked, so the relationship has to outlive its connection in the model.
          if (!view.connections.empty()) view.remove_connection(view.connections[below(view.connections.size())].relationship);
          break;
        case 5: {
          if (view.connections.empty()) break;
          Connection& c = *view.connection_mut(view.connections[below(view.connections.size())].relationship);
          c.routing = routings[below(3)];
          // Done for each routing, so straight and orthogonal connections can carry bendpoints as
          // well.
          bend(c);
          break;
        }
        case 6: {
          Relationship& r = *f.document.model.relationship_mut(relationships[below(relationships.size())]);
          (below(2) == 0 ? r.source : r.target) = elements[below(elements.size())];
          break;
        }
        case 7:
          view.nodes[below(view.nodes.size())].parent = elements[below(elements.size())];
          break;
      }
    }
  }
  // There are 5 × 120 × 40 = 24000 picks; both outcomes must be common, or agreement would say
  // little about one of them.
  EXPECT_GT(hits, 10000);
  EXPECT_GT(misses, 4000);
}

}  // namespace
}  // namespace korvane
