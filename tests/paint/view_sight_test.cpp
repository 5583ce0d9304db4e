#include "paint/view_sight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

constexpr Rgba kText{20, 20, 20, 255};
constexpr Rgba kBackground{250, 250, 250, 255};

// One item's run of shapes, written out in full.
struct Item {
  ItemTag tag;
  std::string shapes;
  ScreenRect extent = ScreenRect::empty();
};

void add_point(ScreenRect& r, Vec2 p) {
  r.min.x = std::min(r.min.x, p.x);
  r.min.y = std::min(r.min.y, p.y);
  r.max.x = std::max(r.max.x, p.x);
  r.max.y = std::max(r.max.y, p.y);
}

// What a shape covers on screen (strokes and text boxes included), and its description.
void describe(const DisplayList& list, std::size_t i, std::ostream& out, ScreenRect& extent) {
  const auto colour = [&](Rgba c) { out << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << " "; };
  const auto stroke = [&](Stroke s) {
    out << s.width << " ";
    colour(s.colour);
  };
  const auto points = [&](PointRange range, float width) {
    for (Vec2 p : list.points(range)) {
      out << p.x << "," << p.y << " ";
      add_point(extent, p - Vec2{width, width});
      add_point(extent, p + Vec2{width, width});
    }
  };
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, RectShape>) {
          out << "rect " << s.rect.min.x << "," << s.rect.min.y << " " << s.rect.max.x << "," << s.rect.max.y << " ";
          colour(s.fill);
          stroke(s.stroke);
          out << int(s.placement) << " " << int(s.radius) << " " << int(s.corners);
          add_point(extent, s.rect.min - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.rect.max + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, CircleShape>) {
          out << "circle " << s.centre.x << "," << s.centre.y << " " << s.radius << " ";
          colour(s.fill);
          stroke(s.stroke);
          const float r = s.radius + s.stroke.width;
          add_point(extent, s.centre - Vec2{r, r});
          add_point(extent, s.centre + Vec2{r, r});
        } else if constexpr (std::is_same_v<T, EllipseShape>) {
          out << "ellipse " << s.centre.x << "," << s.centre.y << " " << s.radii.x << "," << s.radii.y << " ";
          colour(s.fill);
          stroke(s.stroke);
          add_point(extent, s.centre - s.radii - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.centre + s.radii + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, LineShape>) {
          out << "line " << s.from.x << "," << s.from.y << " " << s.to.x << "," << s.to.y << " ";
          stroke(s.stroke);
          add_point(extent, s.from - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.to + Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.to - Vec2{s.stroke.width, s.stroke.width});
          add_point(extent, s.from + Vec2{s.stroke.width, s.stroke.width});
        } else if constexpr (std::is_same_v<T, PathShape>) {
          out << "path " << s.closed << " ";
          colour(s.fill);
          stroke(s.stroke);
          points(s.points, s.stroke.width);
        } else if constexpr (std::is_same_v<T, DashedPathShape>) {
          out << "dashed " << s.closed << " " << s.dash << " " << s.gap << " ";
          stroke(s.stroke);
          points(s.points, s.stroke.width);
        } else {
          out << "text " << s.origin.x << "," << s.origin.y << " " << s.block->text << " " << s.block->size << " ";
          colour(s.colour);
          add_point(extent, s.origin);
          add_point(extent, s.origin + s.block->extent);
        }
      },
      list[i]);
  out << "\n";
}

std::vector<Item> items_of(const DisplayList& list) {
  std::vector<Item> items;
  const auto& runs = list.tag_runs();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::size_t end = r + 1 < runs.size() ? runs[r + 1].first : list.size();
    if (items.empty() || !(items.back().tag == runs[r].tag)) items.push_back(Item{runs[r].tag, {}, ScreenRect::empty()});
    std::ostringstream out;
    for (std::size_t i = runs[r].first; i < end; ++i) describe(list, i, out, items.back().extent);
    items.back().shapes += out.str();
  }
  return items;
}

class ViewSightTest : public ::testing::Test {
 protected:
  // Paints the view once walking it whole and once through the sight, and checks that the
  // sight's painting is the whole painting less items that lie wholly out of the clip, and
  // that it leaves out no node or connection that the whole painting draws.
  void expect_same_in_sight(const ScreenRect& clip, float zoom, Vec2 offset) {
    const std::vector<ViewName> names = view_names(f.document);
    const ViewTransform transform{zoom, offset};
    const PaintStyle style{zoom, kText, kBackground};
    DisplayList whole, seen;
    Painter all(whole, clip, &layout);
    paint_diagram(all, f.document, f.view(), names, transform, style, highlight);
    Painter culled(seen, clip, &layout);
    paint_diagram(culled, f.document, f.view(), names, transform, style, highlight, &sight);
    ASSERT_TRUE(sight.usable());

    const std::vector<Item> expected = items_of(whole);
    const std::vector<Item> got = items_of(seen);
    std::size_t k = 0;
    for (const Item& item : expected) {
      if (k < got.size() && got[k].tag == item.tag) {
        EXPECT_EQ(got[k].shapes, item.shapes);
        ++k;
        continue;
      }
      // Left out: only a view reference or a note, and only when nothing of it meets the clip.
      EXPECT_TRUE(item.tag.kind == ItemKind::ViewRef || item.tag.kind == ItemKind::Note)
          << "left out: " << testing::PrintToString(item.tag);
      EXPECT_FALSE(item.extent.intersects(clip)) << "left out in sight: " << testing::PrintToString(item.tag);
    }
    EXPECT_EQ(k, got.size()) << "the sight painted what the whole view does not";
    ++checks;
  }

  ViewFixture f;
  PaintHighlight highlight;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  ViewSight sight;
  int checks = 0;
};

// Random views (nesting, connections with bends and of every routing, notes, view references,
// texts that run out of their boxes), painted at random pans and zooms, with random edits
// between the frames that the sight must follow.
TEST_F(ViewSightTest, PaintsWhatTheWholeViewPaintsInSight) {
  std::mt19937 random(20261217);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const ElementType kinds[] = {ElementType::Process, ElementType::Grouping, ElementType::BusinessObject,
                               ElementType::ApplicationComponent, ElementType::Node};
  const Routing routings[] = {Routing::Straight, Routing::Orthogonal, Routing::Manual};
  std::vector<RecordId> elements;

  Diagram& other = f.document.diagrams.emplace_back("Tweede view");
  const RecordId other_view = other.id;
  const auto add_node = [&] {
    const float x = uniform(-3000, 3000), y = uniform(-3000, 3000);
    std::optional<RecordId> parent;
    if (!elements.empty() && below(4) == 0) parent = elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
    const float w = below(10) == 0 ? uniform(400, 2500) : uniform(20, 200);
    const RecordId id = f.node(kinds[below(5)], std::string(static_cast<std::size_t>(below(60)), 'n'),
                               {{x, y}, {x + w, y + uniform(20, 150)}}, parent);
    elements.push_back(id);
  };
  const auto add_connection = [&] {
    const RecordId a = elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
    const RecordId b = elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
    const RecordId r = f.connect(RelationshipType::Association, a, b, routings[below(3)]);
    Connection& c = *f.view().connection_mut(r);
    if (c.routing == Routing::Manual) {
      for (int k = below(4); k-- > 0;) c.bendpoints.push_back({uniform(-4000, 4000), uniform(-4000, 4000)});
    }
  };
  const auto add_note = [&] {
    const float x = uniform(-3000, 3000), y = uniform(-3000, 3000);
    f.view().notes.push_back(Note{{{x, y}, {x + uniform(10, 200), y + uniform(10, 100)}},
                                  std::string(static_cast<std::size_t>(below(400)), 'x')});
  };
  const auto add_view_ref = [&] {
    const float x = uniform(-3000, 3000), y = uniform(-3000, 3000);
    f.view().view_refs.push_back(ViewRef{other_view, {{x, y}, {x + 140, y + 60}}});
  };
  for (int i = 0; i < 300; ++i) add_node();
  for (int i = 0; i < 300; ++i) add_connection();
  for (int i = 0; i < 30; ++i) add_note();
  for (int i = 0; i < 30; ++i) add_view_ref();
  // A node nested in a node of its own nesting (a damaged file's cycle) and one out of range.
  f.node_of(elements[3]).parent = elements[4];
  f.node_of(elements[4]).parent = elements[3];
  f.node_of(elements[5]).rect = {{-std::numeric_limits<float>::infinity(), 0}, {10, 10}};
  f.node_of(elements[6]).rect.max.x = std::numeric_limits<float>::quiet_NaN();

  for (int round = 0; round < 400; ++round) {
    const float zoom = uniform(0.2f, 4.0f);
    const Vec2 offset{uniform(-3000, 3000) * zoom, uniform(-3000, 3000) * zoom};
    const Vec2 corner{uniform(-200, 200), uniform(-200, 200)};
    const ScreenRect clip{corner, corner + Vec2{uniform(1, 1600), uniform(1, 1000)}};
    expect_same_in_sight(clip, zoom, offset);
    if (::testing::Test::HasFailure()) return;
    // An edit for the next frame.
    Diagram& view = f.view();
    switch (below(12)) {
      case 0: {  // a drag
        Node& n = view.nodes[static_cast<std::size_t>(below(static_cast<int>(view.nodes.size())))];
        const float dx = uniform(-500, 500), dy = uniform(-500, 500);
        n.rect = {{n.rect.min.x + dx, n.rect.min.y + dy}, {n.rect.max.x + dx, n.rect.max.y + dy}};
        break;
      }
      case 1:
        add_node();
        break;
      case 2:
        view.remove_node(view.nodes[static_cast<std::size_t>(below(static_cast<int>(view.nodes.size())))].element);
        break;
      case 3:
        view.nodes[static_cast<std::size_t>(below(static_cast<int>(view.nodes.size())))].parent =
            elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
        break;
      case 4:
        add_connection();
        break;
      case 5: {
        Connection& c = view.connections[static_cast<std::size_t>(below(static_cast<int>(view.connections.size())))];
        c.routing = Routing::Manual;
        c.bendpoints.push_back({uniform(-4000, 4000), uniform(-4000, 4000)});
        break;
      }
      case 6: {  // a relationship given another end
        Relationship& r = f.document.model.relationships[static_cast<std::size_t>(
            below(static_cast<int>(f.document.model.relationships.size())))];
        r.target = elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
        break;
      }
      case 7:
        add_note();
        break;
      case 8:
        view.notes[static_cast<std::size_t>(below(static_cast<int>(view.notes.size())))].text +=
            std::string(static_cast<std::size_t>(below(300)), 'y');
        break;
      case 9:
        f.document.diagrams[1].name += std::string(static_cast<std::size_t>(below(100)), 'v');
        break;
      case 10: {
        ViewRef& ref = view.view_refs[static_cast<std::size_t>(below(static_cast<int>(view.view_refs.size())))];
        ref.rect.min.x -= 300;
        break;
      }
      case 11:
        view.connections.erase(view.connections.begin() + below(static_cast<int>(view.connections.size())));
        break;
    }
  }
  EXPECT_EQ(checks, 400);
}

// The paint order is kept: frames in which nothing changed, and a drag, make it no more; a
// drop that changes the nesting makes the paint order anew, but its connections stay placed.
TEST_F(ViewSightTest, KeepsThePaintOrderWhileNodesOnlyMove) {
  const RecordId a = f.node(ElementType::Grouping, "A", {{0, 0}, {400, 300}});
  const RecordId b = f.node(ElementType::Process, "B", {{20, 40}, {160, 100}}, a);
  f.connect(RelationshipType::Association, a, b);
  sight.follow(f.document, f.view(), view_names(f.document), layout);
  ASSERT_TRUE(sight.usable());
  EXPECT_EQ(sight.order_builds(), 1u);
  for (int i = 0; i < 5; ++i) {
    f.node_of(b).rect.min.x += 20;
    f.node_of(b).rect.max.x += 20;
    sight.follow(f.document, f.view(), view_names(f.document), layout);
  }
  EXPECT_EQ(sight.order_builds(), 1u);
  EXPECT_EQ(sight.connection_builds(), 1u);
  std::vector<std::uint32_t> found;
  sight.nodes_meeting({{250, 50}, {260, 60}}, found);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 1}));  // B moved onto x 120..260
  f.node_of(b).parent.reset();  // the nesting changed: made anew
  sight.follow(f.document, f.view(), view_names(f.document), layout);
  EXPECT_EQ(sight.order_builds(), 2u);
  EXPECT_EQ(sight.connection_builds(), 1u);
  EXPECT_EQ(sight.paint_order(), (std::vector<std::uint32_t>{0, 1}));
  f.node_of(a).parent = b;  // A in B now: B is painted first
  sight.follow(f.document, f.view(), view_names(f.document), layout);
  EXPECT_EQ(sight.paint_order(), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(sight.connection_builds(), 1u);
}

// A view that shows an element twice (a damaged file's, until the repair) is walked whole.
TEST_F(ViewSightTest, StandsBackForAViewThatShowsAnElementTwice) {
  const RecordId a = f.node(ElementType::Process, "A", {{0, 0}, {100, 50}});
  f.view().nodes.push_back(f.view().nodes[0]);
  sight.follow(f.document, f.view(), view_names(f.document), layout);
  EXPECT_FALSE(sight.usable());
  f.view().nodes.pop_back();
  sight.follow(f.document, f.view(), view_names(f.document), layout);
  EXPECT_TRUE(sight.usable());
  EXPECT_EQ(sight.node_at(f.view(), {50, 25}, {}), a);
}

}  // namespace
}  // namespace korvane
