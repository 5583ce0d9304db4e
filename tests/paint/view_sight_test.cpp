#include "paint/view_sight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/record_list.hpp"
#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

constexpr Rgba kText{20, 20, 20, 255};
constexpr Rgba kBackground{250, 250, 250, 255};

class ViewSightTest : public ::testing::Test {
 protected:
  // Paints the view once walking it whole and once through the sight, and checks that the
  // sight's painting is the whole painting less items that lie wholly out of the clip, and
  // that it leaves out no node or connection that the whole painting draws; and that it holds,
  // as drawn there, every item of which an export's painting (which culls nothing) draws
  // anything in the clip.
  void expect_same_in_sight(const ScreenRect& clip, float zoom, Vec2 offset) {
    const std::vector<ViewName> names = view_names(f.document);
    const ViewTransform transform{zoom, offset};
    const PaintStyle style{zoom, kText, kBackground};
    DisplayList whole, seen, exported;
    Painter all(whole, clip, &layout);
    paint_diagram(all, f.document, f.view(), names, transform, style, highlight);
    Painter culled(seen, clip, &layout);
    paint_diagram(culled, f.document, f.view(), names, transform, style, highlight, &sight);
    ASSERT_TRUE(sight.usable());
    Painter everything(exported, ScreenRect::unbounded(), &layout);
    paint_diagram(everything, f.document, f.view(), names, transform, style, highlight);
    expect_holds_what_meets(clip, paint_test::items_of(exported), paint_test::items_of(seen));

    const std::vector<paint_test::PaintedItem> expected = paint_test::items_of(whole);
    const std::vector<paint_test::PaintedItem> got = paint_test::items_of(seen);
    std::size_t k = 0;
    for (const paint_test::PaintedItem& item : expected) {
      if (k < got.size() && got[k].tag == item.tag) {
        EXPECT_EQ(got[k].shapes, item.shapes);
        ++k;
        continue;
      }
      // Left out: only a view reference or a note, and only when nothing of it meets the clip.
      EXPECT_TRUE(item.tag.kind == ItemKind::ViewRef || item.tag.kind == ItemKind::Note)
          << "left out: " << testing::PrintToString(item.tag);
      EXPECT_FALSE(item.meets(clip)) << "left out in sight: " << testing::PrintToString(item.tag);
    }
    EXPECT_EQ(k, got.size()) << "the sight painted what the whole view does not";
    ++checks;
  }

  // Every item of `all` that draws anything in `clip` is in `painted`, drawn the same.
  static void expect_holds_what_meets(const ScreenRect& clip, const std::vector<paint_test::PaintedItem>& all,
                                      const std::vector<paint_test::PaintedItem>& painted) {
    std::size_t next = 0;  // `painted` holds its items in the order of `all`
    for (const paint_test::PaintedItem& item : all) {
      std::size_t k = next;
      while (k < painted.size() && !(painted[k].tag == item.tag)) ++k;
      if (k < painted.size()) {
        EXPECT_EQ(painted[k].shapes, item.shapes);
        next = k + 1;
        continue;
      }
      EXPECT_FALSE(item.meets(clip)) << "not painted, though in sight: " << testing::PrintToString(item.tag);
    }
  }

  ViewFixture f;
  PaintHighlight highlight;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  ViewSight sight;
  int checks = 0;

  // A random view of `nodes` nodes and as many connections (and `far` nodes far out of sight
  // of all the others), painted in `rounds` frames, with an edit between each two (or, with a
  // `lag` above one, 1 to `lag` edits, as a sight that is not followed in every frame sees).
  void paint_random_views(unsigned seed, int nodes, int rounds, int far, int lag = 1);
};

// Random views (nesting, connections with bends and of every routing, notes, view references,
// texts that run out of their boxes, nodes of every notation's shapes with names that run out of
// them), painted at random pans and zooms, with random edits between the frames that the sight
// must follow (renames and another notation among them): small ones, ones with more nodes and
// connections than the sight takes in one run (several runs, on threads), and ones of which a
// few nodes lie so far away that the grid's cells do not lie side by side; and a small one
// whose sight reads several edits at a time from logs that are kept short, so that now it
// follows them one by one (removals among them) and now it is told that everything changed.
TEST_F(ViewSightTest, PaintsWhatTheWholeViewPaintsInSight) {
  const struct {
    unsigned seed;
    int nodes, rounds, far, lag;
  } views[] = {{20261217, 300, 400, 0, 1}, {7, 4200, 5, 0, 1}, {8, 300, 40, 4, 1}, {12, 40, 100, 0, 40}};
  const ChangeLogLimits limits = change_log_limits();
  int rounds = 0;
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << v.nodes << " nodes, " << v.far << " far, " << v.lag << " edits at most");
    f = ViewFixture();
    sight = ViewSight();
    if (v.lag > 1) set_change_log_limits(ChangeLogLimits{8, 2});
    paint_random_views(v.seed, v.nodes, v.rounds, v.far, v.lag);
    set_change_log_limits(limits);
    if (HasFailure()) return;
    rounds += v.rounds;
  }
  EXPECT_EQ(checks, rounds);
}

void ViewSightTest::paint_random_views(unsigned seed, int nodes, int rounds, int far, int lag) {
  std::mt19937 random(seed);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const ElementType kinds[] = {ElementType::Process,     ElementType::Grouping, ElementType::BusinessObject,
                               ElementType::ApplicationComponent, ElementType::Node, ElementType::Goal,
                               ElementType::Junction,    ElementType::BusinessActor, ElementType::Role,
                               ElementType::Artifact,    ElementType::DataObject};
  const Notation notations[] = {Notation::ArchiMate, Notation::Bpmn, Notation::Erd, Notation::Organigram,
                                Notation::Dmn};
  const Routing routings[] = {Routing::Straight, Routing::Orthogonal, Routing::Manual};
  std::vector<RecordId> elements;
  // Runs of one letter (broken between characters), words (broken at the spaces), line feeds.
  const auto name = [&] {
    switch (below(3)) {
      case 0:
        return std::string(static_cast<std::size_t>(below(60)), 'n');
      case 1: {
        std::string words;
        for (int k = below(40); k-- > 0;) words += std::string(static_cast<std::size_t>(1 + below(9)), 'w') + " ";
        return words;
      }
      default:
        return std::string(static_cast<std::size_t>(below(20)), 'r') + "\n" + std::string(static_cast<std::size_t>(below(20)), 'r');
    }
  };
  // A node's own shape in a BPMN or DMN view, and an ERD table's columns (key names run out
  // of the table to the right, rows below it).
  const auto give_shapes = [&](const RecordId& id) {
    Node& n = f.node_of(id);
    n.bpmn.reset();
    n.dmn.reset();
    if (below(3) != 0) n.bpmn = static_cast<BpmnShape>(below(static_cast<int>(kBpmnShapeCount)));
    if (below(3) != 0) n.dmn = static_cast<DmnShape>(below(static_cast<int>(kDmnShapeCount)));
    Element& e = f.element_of(id);
    e.columns.clear();
    for (int k = below(12); k-- > 0;) {
      e.columns.push_back(Column{std::string(static_cast<std::size_t>(below(40)), 'k'), "INT", below(2) == 0, false, false, std::nullopt});
    }
  };

  Diagram& other = f.document.diagrams.emplace_back("Tweede view");
  const RecordId other_view = other.id;
  const auto add_node = [&] {
    const float x = uniform(-3000, 3000), y = uniform(-3000, 3000);
    std::optional<RecordId> parent;
    if (!elements.empty() && below(4) == 0) parent = elements[static_cast<std::size_t>(below(static_cast<int>(elements.size())))];
    const float w = below(10) == 0 ? uniform(400, 2500) : uniform(20, 200);
    const RecordId id = f.node(kinds[below(static_cast<int>(std::size(kinds)))], name(),
                               {{x, y}, {x + w, y + uniform(20, 150)}}, parent);
    give_shapes(id);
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
  for (int i = 0; i < nodes; ++i) add_node();
  for (int i = 0; i < nodes; ++i) add_connection();
  for (int i = 0; i < far; ++i) {  // two joined nodes side by side
    const float x = (i % 2 == 0 ? 1.0f : -1.0f) * uniform(1e6f, 4e6f), y = uniform(-4e6f, 4e6f);
    const RecordId a = f.node(ElementType::Goal, name(), {{x, y}, {x + 120, y + 60}});
    const RecordId b = f.node(ElementType::Goal, name(), {{x + 300, y}, {x + 420, y + 60}});
    f.connect(RelationshipType::Association, a, b, Routing::Straight);
    elements.push_back(a);
    elements.push_back(b);
  }
  for (int i = 0; i < 30; ++i) add_note();
  for (int i = 0; i < 30; ++i) add_view_ref();
  // A node nested in a node of its own nesting (a damaged file's cycle) and one out of range.
  f.node_of(elements[3]).parent = elements[4];
  f.node_of(elements[4]).parent = elements[3];
  f.node_of(elements[5]).rect = {{-std::numeric_limits<float>::infinity(), 0}, {10, 10}};
  f.node_of(elements[6]).rect.max.x = std::numeric_limits<float>::quiet_NaN();

  for (int round = 0; round < rounds; ++round) {
    const float zoom = uniform(0.2f, 4.0f);
    const Vec2 offset{uniform(-3000, 3000) * zoom, uniform(-3000, 3000) * zoom};
    const Vec2 corner{uniform(-200, 200), uniform(-200, 200)};
    const ScreenRect clip{corner, corner + Vec2{uniform(1, 1600), uniform(1, 1000)}};
    expect_same_in_sight(clip, zoom, offset);
    if (::testing::Test::HasFailure()) return;
    // The edits for the next frame.
    Diagram& view = f.view();
    for (int edits = lag > 1 ? 1 + below(lag) : 1; edits-- > 0;) {
    if (view.nodes.size() < 8 || view.connections.size() < 8) {  // a small view thinned out
      add_node();
      add_connection();
      continue;
    }
      switch (below(15)) {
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
        case 12:  // a rename
          f.element_of(view.nodes[static_cast<std::size_t>(below(static_cast<int>(view.nodes.size())))].element).name =
              name();
          break;
        case 13:
          view.notation = notations[below(static_cast<int>(std::size(notations)))];
          break;
        case 14:  // another shape, other columns
          give_shapes(view.nodes[static_cast<std::size_t>(below(static_cast<int>(view.nodes.size())))].element);
          break;
      }
    }
  }
}

// A long name: words, `length` characters or a few more.
std::string long_name(std::size_t length = 350) {
  std::string name;
  while (name.size() < length) name += "de aanvraag van de klant wordt ontvangen, beoordeeld en ";
  return name;
}

// The smallest rectangle holding every extent (a text clipped away has none).
ScreenRect union_of(const std::vector<ScreenRect>& extents) {
  ScreenRect u = ScreenRect::empty();
  for (const ScreenRect& e : extents) {
    if (!(e.min.x <= e.max.x && e.min.y <= e.max.y)) continue;
    paint_test::add_point(u, e.min);
    paint_test::add_point(u, e.max);
  }
  return u;
}

// A strip at the far end of what `item` draws beyond the cull margin `margin` of the node's
// screen rectangle `r`, on the side where it reaches furthest: it meets the drawing but not the
// rectangle grown by the margin (only the tail of the label is in it). None when the drawing
// does not reach beyond the margin.
std::optional<ScreenRect> tail_strip(const paint_test::PaintedItem& item, const ScreenRect& r, float margin) {
  const ScreenRect e = union_of(item.extents);
  const ScreenRect m = r.grown(margin);
  constexpr float kDepth = 6.0f;
  const float below = e.max.y - m.max.y, above = m.min.y - e.min.y, right = e.max.x - m.max.x,
              left = m.min.x - e.min.x;
  const float most = std::max({below, above, right, left});
  if (!(most > 2.0f * kDepth)) return std::nullopt;
  if (most == below) return ScreenRect{{e.min.x, e.max.y - kDepth}, {e.max.x, e.max.y + 40.0f}};
  if (most == above) return ScreenRect{{e.min.x, e.min.y - 40.0f}, {e.max.x, e.min.y + kDepth}};
  if (most == right) return ScreenRect{{e.max.x - kDepth, e.min.y}, {e.max.x + 40.0f, e.max.y}};
  return ScreenRect{{e.min.x - 40.0f, e.min.y}, {e.min.x + kDepth, e.max.y}};
}

// What an export draws of the node, and what the canvas draws of it in `clip` through `sight`
// (and a walk of the whole view in that clip), painted with `layout` at `zoom`.
struct NodePaintings {
  std::optional<paint_test::PaintedItem> exported, in_sight, walked;
};
NodePaintings paint_node_in(const Document& document, const RecordId& node, ViewSight& sight, TextLayout& layout,
                            float zoom, const ScreenRect& clip) {
  const std::vector<ViewName> names = view_names(document);
  const ViewTransform transform{zoom, {300.0f, 200.0f}};
  const PaintStyle style{zoom, kText, kBackground};
  const Diagram& view = document.diagrams.front();
  DisplayList all, seen, walked;
  Painter everything(all, ScreenRect::unbounded(), &layout);
  paint_diagram(everything, document, view, names, transform, style, {});
  Painter culled(seen, clip, &layout);
  paint_diagram(culled, document, view, names, transform, style, {}, &sight);
  Painter whole(walked, clip, &layout);
  paint_diagram(whole, document, view, names, transform, style, {});
  const ItemTag tag = ItemTag::node(node);
  return {paint_test::item_of(all, tag), paint_test::item_of(seen, tag), paint_test::item_of(walked, tag)};
}

ScreenRect screen_rect_of(const Rect& r, float zoom) { return ViewTransform{zoom, {300.0f, 200.0f}}.to_screen(r); }

// Every kind of node whose drawing reaches beyond its rectangle, found in the node painters,
// with a long name (700 characters), panned at several zooms so that only the far end of its
// label is in sight: the canvas draws it as an export does. An ERD table with long key column
// names, or more key columns than it has rows, draws nothing beyond its rectangle.
TEST(NodeReachTest, ANodeIsDrawnWhileOnlyTheTailOfItsLabelIsInSight) {
  struct Case {
    const char* what;
    Notation notation;
    ElementType kind;
    std::optional<BpmnShape> bpmn;
    std::optional<DmnShape> dmn;
    Rect rect;
    std::vector<Column> columns;
  };
  const Rect box{{0, 0}, {140, 60}};
  const std::vector<Column> long_keys{
      {"klantnummer_van_de_aanvrager_bij_de_eerste_inschrijving_in_het_register", "INT", true, false, false, {}}};
  std::vector<Column> many_keys;
  for (int k = 0; k < 12; ++k) many_keys.push_back({"sleutel" + std::to_string(k), "INT", true, false, false, {}});
  const Case cases[] = {
      {"ArchiMate box", Notation::ArchiMate, ElementType::ApplicationComponent, {}, {}, box, {}},
      {"ArchiMate Goal", Notation::ArchiMate, ElementType::Goal, {}, {}, box, {}},
      {"tall ArchiMate box", Notation::ArchiMate, ElementType::Node, {}, {}, {{0, 0}, {140, 100}}, {}},
      {"ArchiMate Junction", Notation::ArchiMate, ElementType::Junction, {}, {}, {{0, 0}, {15, 15}}, {}},
      {"ArchiMate Grouping", Notation::ArchiMate, ElementType::Grouping, {}, {}, box, {}},
      {"BPMN start event", Notation::Bpmn, ElementType::Event, BpmnShape::StartEvent, {}, {{0, 0}, {36, 36}}, {}},
      {"BPMN intermediate event", Notation::Bpmn, ElementType::Event, BpmnShape::IntermediateEvent, {}, {{0, 0}, {36, 36}}, {}},
      {"BPMN end event", Notation::Bpmn, ElementType::Event, BpmnShape::EndEvent, {}, {{0, 0}, {36, 36}}, {}},
      {"BPMN exclusive gateway", Notation::Bpmn, ElementType::Junction, BpmnShape::ExclusiveGateway, {}, {{0, 0}, {50, 50}}, {}},
      {"BPMN parallel gateway", Notation::Bpmn, ElementType::Junction, BpmnShape::ParallelGateway, {}, {{0, 0}, {50, 50}}, {}},
      {"BPMN inclusive gateway", Notation::Bpmn, ElementType::Junction, BpmnShape::InclusiveGateway, {}, {{0, 0}, {50, 50}}, {}},
      {"BPMN data object", Notation::Bpmn, ElementType::DataObject, BpmnShape::DataObject, {}, {{0, 0}, {36, 50}}, {}},
      {"BPMN data store", Notation::Bpmn, ElementType::DataObject, BpmnShape::DataStore, {}, {{0, 0}, {50, 50}}, {}},
      {"BPMN message", Notation::Bpmn, ElementType::BusinessObject, BpmnShape::Message, {}, {{0, 0}, {40, 28}}, {}},
      {"BPMN task", Notation::Bpmn, ElementType::Process, BpmnShape::Task, {}, {{0, 0}, {120, 80}}, {}},
      {"BPMN user task", Notation::Bpmn, ElementType::Process, BpmnShape::UserTask, {}, {{0, 0}, {120, 80}}, {}},
      {"BPMN sub-process", Notation::Bpmn, ElementType::Process, BpmnShape::SubProcess, {}, {{0, 0}, {160, 120}}, {}},
      {"BPMN call activity", Notation::Bpmn, ElementType::Process, BpmnShape::CallActivity, {}, {{0, 0}, {120, 80}}, {}},
      {"BPMN pool", Notation::Bpmn, ElementType::BusinessActor, BpmnShape::Pool, {}, {{0, 0}, {600, 100}}, {}},
      {"BPMN lane", Notation::Bpmn, ElementType::Role, BpmnShape::Lane, {}, {{0, 0}, {570, 80}}, {}},
      {"BPMN group", Notation::Bpmn, ElementType::Grouping, BpmnShape::Group, {}, {{0, 0}, {200, 120}}, {}},
      {"organigram department", Notation::Organigram, ElementType::BusinessActor, {}, {}, box, {}},
      {"organigram function", Notation::Organigram, ElementType::Role, {}, {}, box, {}},
      {"DMN decision", Notation::Dmn, ElementType::BusinessObject, {}, DmnShape::Decision, box, {}},
      {"DMN input data", Notation::Dmn, ElementType::BusinessObject, {}, DmnShape::InputData, box, {}},
      {"DMN knowledge model", Notation::Dmn, ElementType::BusinessObject, {}, DmnShape::KnowledgeModel, box, {}},
      {"DMN knowledge source", Notation::Dmn, ElementType::BusinessObject, {}, DmnShape::KnowledgeSource, box, {}},
      {"DMN decision service", Notation::Dmn, ElementType::BusinessObject, {}, DmnShape::DecisionService, {{0, 0}, {200, 160}}, {}},
      {"DMN group", Notation::Dmn, ElementType::Grouping, {}, DmnShape::Group, {{0, 0}, {200, 120}}, {}},
      {"ERD table, long key name", Notation::Erd, ElementType::Artifact, {}, {}, {{0, 0}, {180, 120}}, long_keys},
      {"ERD table, more keys than rows", Notation::Erd, ElementType::Artifact, {}, {}, {{0, 0}, {180, 60}}, many_keys},
  };
  TextLayout layout(embedded_font_metrics());
  for (const Case& c : cases) {
    for (const float zoom : {0.5f, 1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << c.what << " at zoom " << zoom);
      ViewFixture g(c.notation);
      const RecordId id = g.node(c.kind, c.columns.empty() ? long_name(700) : "Klant", c.rect);
      g.node_of(id).bpmn = c.bpmn;
      g.node_of(id).dmn = c.dmn;
      g.element_of(id).columns = c.columns;
      ViewSight sight;
      const NodePaintings painted = paint_node_in(g.document, id, sight, layout, zoom, ScreenRect::unbounded());
      ASSERT_TRUE(painted.exported);
      const std::optional<ScreenRect> tail = tail_strip(*painted.exported, screen_rect_of(c.rect, zoom), 80.0f * zoom);
      if (c.notation == Notation::Erd) {
        // Within the table and its outline's stroke (an extent holds a stroke's width all round).
        const ScreenRect drawn = union_of(painted.exported->extents), r = screen_rect_of(c.rect, zoom).grown(2.0f);
        EXPECT_TRUE(r.contains(drawn.min) && r.contains(drawn.max)) << "draws beyond the table";
        EXPECT_FALSE(tail);
        continue;
      }
      ASSERT_TRUE(tail) << "draws nothing beyond the cull margin";
      const NodePaintings tail_painted = paint_node_in(g.document, id, sight, layout, zoom, *tail);
      EXPECT_TRUE(sight.usable());
      if (tail_painted.in_sight) {
        EXPECT_EQ(tail_painted.in_sight->shapes, painted.exported->shapes);
      } else {
        ADD_FAILURE() << "not drawn through the sight";
      }
      if (tail_painted.walked) {
        EXPECT_EQ(tail_painted.walked->shapes, painted.exported->shapes);
      } else {
        ADD_FAILURE() << "not drawn by the whole walk";
      }
    }
  }
}

// The sight's bounds of a node follow every change of what its painter draws beyond its
// rectangle: a node of the view, painted through the sight, then changed, then panned so that
// only the tail of its new label is in sight, is drawn as an export draws it.
TEST(NodeReachTest, TheBoundsOfANodeFollowEveryChangeOfItsLabel) {
  struct Case {
    const char* what;
    Notation notation;
    std::optional<BpmnShape> bpmn;
    Rect rect;
    std::string name;
    float em_before, em_after;  // of the measuring font
    float zoom_before, zoom_after;
    void (*change)(ViewFixture&, const RecordId&);
  };
  const auto none = [](ViewFixture&, const RecordId&) {};
  // Each change makes the label reach far further than before, further than the cull margin
  // and the sight's allowance for rounding together.
  const Case cases[] = {
      {"a rename", Notation::ArchiMate, {}, {{0, 0}, {100, 40}}, "Kort", 0.5f, 0.5f, 1.0f, 1.0f,
       [](ViewFixture& g, const RecordId& id) { g.element_of(id).name = long_name(700); }},
      // A box narrower than its label's inset: at zoom 0.2 the wrap width stands at its least
      // (1 screen unit, 5 model units), three of these letters to a line; at zoom 1 it is 2 model
      // units, one letter to a line, and the label three times as high.
      {"a zoom", Notation::ArchiMate, {}, {{0, 0}, {10, 40}}, std::string(90, 'l'), 0.1f, 0.1f, 0.2f, 1.0f, none},
      {"a wider font", Notation::ArchiMate, {}, {{0, 0}, {100, 40}}, long_name(700), 0.1f, 0.5f, 1.0f, 1.0f, none},
      // From a label below a BPMN event to the name of an ArchiMate box as narrow as the event.
      {"another notation", Notation::Bpmn, BpmnShape::StartEvent, {{0, 0}, {36, 36}}, long_name(700), 0.5f, 0.5f,
       1.0f, 1.0f, [](ViewFixture& g, const RecordId&) { g.view().notation = Notation::ArchiMate; }},
      // From below the event to above and below the middle of the task.
      {"another shape", Notation::Bpmn, BpmnShape::StartEvent, {{0, 0}, {36, 36}}, long_name(700), 0.5f, 0.5f,
       1.0f, 1.0f, [](ViewFixture& g, const RecordId& id) { g.node_of(id).bpmn = BpmnShape::Task; }},
      // From an ERD table, which clips its name, to an ArchiMate box, whose name runs out.
      {"another kind", Notation::Erd, {}, {{0, 0}, {180, 120}}, long_name(700), 0.5f, 0.5f, 1.0f, 1.0f,
       [](ViewFixture& g, const RecordId& id) { g.element_of(id).kind = ElementType::Process; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture g(c.notation);
    const RecordId id = g.node(c.notation == Notation::Erd ? ElementType::Artifact : ElementType::Process, c.name, c.rect);
    g.node_of(id).bpmn = c.bpmn;
    g.element_of(id).columns = {{"id", "INT", true, false, false, {}}};
    TextLayout before(std::make_shared<FakeFontMetrics>(c.em_before));
    TextLayout wider(std::make_shared<FakeFontMetrics>(c.em_after));
    TextLayout& after = c.em_after == c.em_before ? before : wider;
    ViewSight sight;
    paint_node_in(g.document, id, sight, before, c.zoom_before, {{0, 0}, {800, 600}});
    c.change(g, id);
    const NodePaintings painted = paint_node_in(g.document, id, sight, after, c.zoom_after, ScreenRect::unbounded());
    ASSERT_TRUE(painted.exported);
    const std::optional<ScreenRect> tail =
        tail_strip(*painted.exported, screen_rect_of(c.rect, c.zoom_after), 80.0f * c.zoom_after);
    ASSERT_TRUE(tail);
    const NodePaintings tail_painted = paint_node_in(g.document, id, sight, after, c.zoom_after, *tail);
    if (tail_painted.in_sight) {
      EXPECT_EQ(tail_painted.in_sight->shapes, painted.exported->shapes);
    } else {
      ADD_FAILURE() << "not drawn through the sight";
    }
  }
}

// The paint order is kept: frames in which nothing changed, and a drag, make it no more; a
// drop that changes the nesting makes the paint order anew, but its connections stay placed.
TEST_F(ViewSightTest, KeepsThePaintOrderWhileNodesOnlyMove) {
  const RecordId a = f.node(ElementType::Grouping, "A", {{0, 0}, {400, 300}});
  const RecordId b = f.node(ElementType::Process, "B", {{20, 40}, {160, 100}}, a);
  f.connect(RelationshipType::Association, a, b);
  sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
  ASSERT_TRUE(sight.usable());
  EXPECT_EQ(sight.order_builds(), 1u);
  for (int i = 0; i < 5; ++i) {
    f.node_of(b).rect.min.x += 20;
    f.node_of(b).rect.max.x += 20;
    sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
  }
  EXPECT_EQ(sight.order_builds(), 1u);
  EXPECT_EQ(sight.connection_builds(), 1u);
  std::vector<std::uint32_t> found;
  sight.nodes_meeting({{250, 50}, {260, 60}}, found);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 1}));  // B moved onto x 120..260
  f.node_of(b).parent.reset();  // the nesting changed: made anew
  sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
  EXPECT_EQ(sight.order_builds(), 2u);
  EXPECT_EQ(sight.connection_builds(), 1u);
  EXPECT_EQ(sight.paint_order(), (std::vector<std::uint32_t>{0, 1}));
  f.node_of(a).parent = b;  // A in B now: B is painted first
  sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
  EXPECT_EQ(sight.paint_order(), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(sight.connection_builds(), 1u);
}

// Labels are measured again only where they may have changed: a frame without changes measures
// none, a rename or a drag the node concerned, a change of the zoom only the labels that
// wrap (whose lines may differ at another zoom).
TEST_F(ViewSightTest, MeasuresALabelAgainOnlyWhereItMayHaveChanged) {
  const RecordId a = f.node(ElementType::Process, "Kort", {{0, 0}, {140, 60}});
  f.node(ElementType::Process, long_name(), {{200, 0}, {340, 60}});
  const auto measures_by = [&](float zoom) {
    const std::size_t before = sight.label_measures();
    sight.follow(f.document, f.view(), view_names(f.document), layout, zoom);
    return sight.label_measures() - before;
  };
  EXPECT_EQ(measures_by(1.0f), 2u);
  EXPECT_EQ(measures_by(1.0f), 0u);
  f.element_of(a).name = "Ook kort";
  EXPECT_EQ(measures_by(1.0f), 1u);
  EXPECT_EQ(measures_by(1.5f), 1u);  // the long name only
  f.node_of(a).rect.min.y += 20;
  EXPECT_EQ(measures_by(1.5f), 1u);
  EXPECT_EQ(sight.order_builds(), 1u);
}

// A view that shows an element twice (a damaged file's, until the repair) is walked whole.
// A damaged view that shows an element or a relationship twice (one of the model, or one the
// model lacks) has no usable sight until it shows each once again.
TEST_F(ViewSightTest, StandsBackForAViewThatShowsAnElementTwice) {
  const RecordId a = f.node(ElementType::Process, "A", {{0, 0}, {100, 50}});
  const RecordId b = f.node(ElementType::Process, "B", {{200, 0}, {300, 50}});
  f.connect(RelationshipType::Flow, a, b, Routing::Straight);
  const Connection dangling{RecordId::from_words(9, 9), Routing::Straight, {}};
  const struct {
    const char* what;
    std::function<void(Diagram&)> damage, repair;
  } damages[] = {
      {"element", [](Diagram& v) { v.nodes.push_back(v.nodes[0]); }, [](Diagram& v) { v.nodes.pop_back(); }},
      {"relationship", [](Diagram& v) { v.connections.push_back(v.connections[0]); },
       [](Diagram& v) { v.connections.pop_back(); }},
      {"missing relationship",
       [&](Diagram& v) {
         v.connections.push_back(dangling);
         v.connections.push_back(dangling);
       },
       [](Diagram& v) { v.connections.erase(v.connections.end() - 2, v.connections.end()); }},
  };
  // Damaged before the sight's first build, and while the sight follows the view.
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    d.damage(f.view());
    sight = ViewSight();
    sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
    EXPECT_FALSE(sight.usable());
    d.repair(f.view());
    sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
    EXPECT_TRUE(sight.usable());
    EXPECT_EQ(sight.node_at(f.view(), {50, 25}, {}), a);
    d.damage(f.view());
    sight.follow(f.document, f.view(), view_names(f.document), layout, 1.0f);
    EXPECT_FALSE(sight.usable());
    d.repair(f.view());
  }
}

}  // namespace
}  // namespace korvane
