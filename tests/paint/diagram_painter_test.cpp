/*
 * Paints small views through paint_diagram and checks which items appear, in which order, and with
 * which colours and outlines. A test builds nodes, connections, notes and view references in the
 * fixture's document, sets the highlight state if it needs one, calls paint(), and then looks up
 * the recorded shapes by item tag. The view, the highlight and the display list are shared by the
 * calls within one test, so a later paint() sees earlier changes to the first two but starts with
 * an empty list.
 */
#include "paint/diagram_painter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "paint/element_colours.hpp"
#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;
using paint_test::max_alpha;

// Unselected connections and note brackets are expected in exactly kText, so it has to differ from
// the selection and highlight colours for those checks to mean something.
constexpr Rgba kText{20, 20, 20, 255};
constexpr Rgba kBackground{250, 250, 250, 255};

// GoogleTest builds a new fixture object for each TEST_F, so views and highlights do not leak from
// one test into another.
class DiagramPainterTest : public ::testing::Test {
 protected:
  // Clears the list first, so shapes_of() finds only this run. The names are collected anew on
  // each call, which lets a test add records between two paints. The zoom goes into both the
  // transform and the style and has to be the same in both.
  void paint(const ScreenRect& clip = ScreenRect::unbounded(), float zoom = 1.0f, Vec2 offset = {}) {
    list.clear();
    Painter painter(list, clip, &layout);
    const auto names = view_names(f.document);
    paint_diagram(painter, f.document, f.view(), names, ViewTransform{zoom, offset},
                  PaintStyle{zoom, kText, kBackground}, highlight);
  }

  // The kinds and ids of the items in the order their shapes were recorded.
  std::vector<ItemTag> item_order() const {
    std::vector<ItemTag> order;
    // Only neighbouring runs of the same tag are merged. An item whose shapes were recorded in two
    // separate goes appears twice, and the nesting cycle test relies on that to notice a node
    // painted again.
    for (const TagRun& run : list.tag_runs()) {
      if (order.empty() || !(order.back() == run.tag)) order.push_back(run.tag);
    }
    return order;
  }
  bool painted(const ItemTag& tag) const { return !list.shapes_of(tag).empty(); }

  // Rectangle strokes of an item with the given width and colour.
  std::vector<const RectShape*> rect_strokes(const ItemTag& tag, Stroke stroke) const {
    // The stroke must match exactly in width and colour, alpha included, so a dimmed outline is
    // not found. The pointers lead into the list and are invalid after the next paint().
    std::vector<const RectShape*> out;
    for (std::size_t i : list.shapes_of(tag)) {
      const auto* r = std::get_if<RectShape>(&list[i]);
      if (r != nullptr && r->stroke == stroke) out.push_back(r);
    }
    return out;
  }

  ViewFixture f;
  // Has no highlight list and no selection until a test sets them. What a test sets stays in force
  // for its later paints.
  PaintHighlight highlight;
  DisplayList list;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
};

// The nodes are created as outer, inner, other and rotated one place, so the nested node comes
// first in the list. Painting in plain list order would then cover it with its parent. Expected
// instead are the top-level nodes in list order (other, outer), with inner after its parent.
TEST_F(DiagramPainterTest, OuterNodesThenViewReferencesThenNotesThenConnections) {
  const RecordId outer = f.node(ElementType::Grouping, "Groep", {{0, 0}, {400, 300}});
  const RecordId inner = f.node(ElementType::Process, "Stap", {{20, 40}, {160, 100}}, outer);
  const RecordId other = f.node(ElementType::Process, "Los", {{500, 0}, {640, 60}});
  // Node list: inner, other, outer. The nested node is painted last, over its parent.
  std::rotate(f.view().nodes.begin(), f.view().nodes.begin() + 1, f.view().nodes.end());
  const RecordId flow = f.connect(RelationshipType::Flow, inner, other);
  f.view().notes.push_back(Note{{{0, 400}, {100, 460}}, "Let op"});
  // The view refers to itself, the one view whose name is sure to be known, and the reference
  // shows that name.
  f.view().add_view_ref(f.view().id, {300, 500});

  paint();
  const std::vector<ItemTag> expected = {ItemTag::node(other), ItemTag::node(outer), ItemTag::node(inner),
                                         ItemTag::view_ref(0), ItemTag::note(0), ItemTag::connection(flow)};
  EXPECT_EQ(item_order(), expected);
  EXPECT_EQ(paint_test::texts_of(list, ItemTag::view_ref(0)), std::vector<std::string>{"Testview"});
}

TEST_F(DiagramPainterTest, ItemsOutsideTheClipAreCulledWithAMarginThatFollowsTheZoom) {
  // The margin is 80 at zoom 1. This node starts at x = 570, 70 past the clip's right edge at 500,
  // and is still painted; the next one starts 100 past it and is not.
  const RecordId near = f.node(ElementType::Process, "Dichtbij", {{570, 100}, {700, 160}});  // 70 outside
  const RecordId far = f.node(ElementType::Process, "Ver", {{600, 300}, {700, 360}});       // 100 outside
  const RecordId far2 = f.node(ElementType::Process, "Verder", {{900, 300}, {1000, 360}});
  const RecordId inside = f.node(ElementType::Process, "Binnen", {{0, 0}, {100, 60}});
  // Both connections end at a culled node. A line is judged by its own extent: this one stays
  // right of the clip throughout, while the next starts inside it and must be drawn even though
  // far2 is not.
  const RecordId out_line = f.connect(RelationshipType::Flow, far, far2);
  const RecordId in_line = f.connect(RelationshipType::Flow, inside, far2);

  const ScreenRect clip{{0, 0}, {500, 500}};
  paint(clip);
  EXPECT_TRUE(painted(ItemTag::node(inside)));
  EXPECT_TRUE(painted(ItemTag::node(near)));
  EXPECT_FALSE(painted(ItemTag::node(far)));
  EXPECT_FALSE(painted(ItemTag::node(far2)));
  EXPECT_FALSE(painted(ItemTag::connection(out_line)));
  EXPECT_TRUE(painted(ItemTag::connection(in_line)));

  // At zoom 2 the margin is 160: the far node at screen x 1200 stays out, then comes in
  // when the view is panned so that it starts at 640.
  paint(clip, 2.0f);
  EXPECT_FALSE(painted(ItemTag::node(far)));
  // The far node now starts at 1200 - 560 = 640, which is 140 past the edge and within the margin
  // of 160. The same pan moves the right edge of the inside node to 200 - 560 = -360, well beyond
  // the margin on the left.
  paint(clip, 2.0f, {-560, -300});
  EXPECT_TRUE(painted(ItemTag::node(far)));
  EXPECT_FALSE(painted(ItemTag::node(inside)));

  // The export's unbounded clip culls nothing.
  paint();
  // Painted again without a clip, at zoom 1 and without the pan, as the defaults of paint() give.
  for (const RecordId& id : {near, far, far2, inside}) EXPECT_TRUE(painted(ItemTag::node(id)));
  EXPECT_TRUE(painted(ItemTag::connection(out_line)));
}

TEST_F(DiagramPainterTest, NodesWithCoordinatesThatAreNotNumbersAreLeftOut) {
  // Comparisons such as < and > are false for NaN, so a cull test that only asks whether a node
  // lies outside the clip would let this one through.
  const float nan = std::nanf("");
  const RecordId broken = f.node(ElementType::Process, "Kapot", {{nan, 0}, {100, 60}});
  const RecordId fine = f.node(ElementType::Process, "Goed", {{200, 0}, {300, 60}});
  // A line to the broken node has to be survived as well; what becomes of it is not checked.
  f.connect(RelationshipType::Flow, broken, fine);
  paint({{0, 0}, {800, 600}});
  EXPECT_FALSE(painted(ItemTag::node(broken)));
  EXPECT_TRUE(painted(ItemTag::node(fine)));
}

TEST_F(DiagramPainterTest, AHighlightListDimsEverythingItDoesNotName) {
  const RecordId a = f.node(ElementType::Process, "A", {{0, 0}, {100, 60}});
  const RecordId b = f.node(ElementType::Process, "B", {{200, 0}, {300, 60}});
  const RecordId c = f.node(ElementType::Process, "C", {{0, 200}, {100, 260}});
  const RecordId ab = f.connect(RelationshipType::Flow, a, b);
  const RecordId ac = f.connect(RelationshipType::Flow, a, c);
  f.view().notes.push_back(Note{{{400, 400}, {500, 460}}, "Noot"});
  f.view().add_view_ref(f.view().id, {600, 500});

  // The baseline: without a highlight list nothing is dimmed, so the 64 seen below comes from the
  // list.
  paint();
  EXPECT_EQ(max_alpha(list, ItemTag::node(b)), 255);
  EXPECT_EQ(max_alpha(list, ItemTag::note(0)), 255);

  // The list names nodes. A connection stays at full strength only if both its ends are listed,
  // which holds for a to c but not for a to b. Notes and view references cannot be listed and are
  // dimmed as soon as a list is present.
  highlight.highlight = std::vector<RecordId>{a, c};
  paint();
  EXPECT_EQ(max_alpha(list, ItemTag::node(a)), 255);
  EXPECT_EQ(max_alpha(list, ItemTag::node(b)), 64);
  EXPECT_EQ(max_alpha(list, ItemTag::connection(ab)), 64);  // one end not highlighted
  EXPECT_EQ(max_alpha(list, ItemTag::connection(ac)), 255);
  EXPECT_EQ(max_alpha(list, ItemTag::note(0)), 64);        // always dimmed under a highlight
  EXPECT_EQ(max_alpha(list, ItemTag::view_ref(0)), 64);
  // Highlighted nodes get the orange ring outside their edge, at full opacity.
  const auto rings = rect_strokes(ItemTag::node(a), Stroke{2.5f, kHighlightOrange});
  ASSERT_EQ(rings.size(), 1u);
  // Outside keeps the ring clear of the selection outline's place, which is inside the edge.
  EXPECT_EQ(rings[0]->placement, StrokePlacement::Outside);
  EXPECT_EQ(rings[0]->radius, 0);
  EXPECT_TRUE(rect_strokes(ItemTag::node(b), Stroke{2.5f, kHighlightOrange}).empty());

  // Present but empty: everything dimmed, no ring anywhere.
  highlight.highlight = std::vector<RecordId>{};
  paint();
  for (const RecordId& id : {a, b, c}) EXPECT_EQ(max_alpha(list, ItemTag::node(id)), 64);
  EXPECT_EQ(max_alpha(list, ItemTag::connection(ac)), 64);
  // Looks at the red channel alone and at all rectangles in the list, so a ring drawn with a lower
  // alpha would be noticed too. rect_strokes would miss it, as it compares the whole colour.
  for (const RectShape* r : paint_test::shapes_of_type<RectShape>(list)) {
    EXPECT_NE(r->stroke.colour.r, kHighlightOrange.r);
  }
}

TEST_F(DiagramPainterTest, LongHighlightListsDimTheSameSortedOrNot) {
  // Long lists are looked up by halving when in id order, through a set otherwise.
  std::vector<RecordId> shown;
  // The nodes are 100 wide with gaps of 20, and the last ends at 39 * 120 + 100 = 4780. The clip
  // of 6000 by 600 used below therefore culls none of them.
  for (int i = 0; i < 40; ++i) {
    shown.push_back(f.node(ElementType::Goal, "N", {{i * 120.0f, 0}, {i * 120.0f + 100, 60}}));
  }
  std::vector<RecordId> listed;
  // The 20 even nodes and 20 unknown ids make a list of 40. The unknown ids fall between the real
  // ones after sorting, so a search by halving has to step past entries that match no node.
  for (int i = 0; i < 40; i += 2) listed.push_back(shown[i]);
  for (int i = 0; i < 20; ++i) listed.push_back(new_random_id());  // not in the view
  for (bool sorted : {false, true}) {
    // Both passes use the same ids, once descending and once ascending, so the two ways of looking
    // them up must give the same picture: even nodes at 255, odd ones at 64.
    std::vector<RecordId> ids = listed;
    if (sorted) std::sort(ids.begin(), ids.end());
    else std::sort(ids.begin(), ids.end(), std::greater<>());
    highlight.highlight = ids;
    paint({{0, 0}, {6000, 600}});
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(max_alpha(list, ItemTag::node(shown[i])), i % 2 == 0 ? 255 : 64) << i << (sorted ? " sorted" : "");
    }
  }
}

TEST_F(DiagramPainterTest, SelectedNodesGetTheBlueOutlineAndNoRing) {
  const RecordId a = f.node(ElementType::ApplicationComponent, "A", {{0, 0}, {100, 60}});
  const RecordId b = f.node(ElementType::ApplicationComponent, "B", {{200, 0}, {300, 60}});
  const RecordId c = f.node(ElementType::ApplicationComponent, "C", {{400, 0}, {500, 60}});
  const Stroke blue{2.5f, kSelectionBlue};
  // A node can be selected in two ways, as the single selection (a) or as a member of the selected
  // list (b), and both give the same outline. All three nodes are also highlighted: a and b show
  // that selection replaces the orange ring, c that the ring is otherwise there. Being listed also
  // keeps them from being dimmed.
  highlight.selection = Selection::node(a);
  highlight.selected = {b};
  highlight.highlight = std::vector<RecordId>{a, b, c};
  paint();
  for (const RecordId& id : {a, b}) {
    const auto outlines = rect_strokes(ItemTag::node(id), blue);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->placement, StrokePlacement::Inside);
    EXPECT_TRUE(rect_strokes(ItemTag::node(id), Stroke{2.5f, kHighlightOrange}).empty());
  }
  EXPECT_TRUE(rect_strokes(ItemTag::node(c), blue).empty());
  EXPECT_EQ(rect_strokes(ItemTag::node(c), Stroke{2.5f, kHighlightOrange}).size(), 1u);
}

TEST_F(DiagramPainterTest, TheSelectedConnectionAndNoteAreBlue) {
  const RecordId a = f.node(ElementType::Process, "A", {{0, 0}, {100, 60}});
  const RecordId b = f.node(ElementType::Process, "B", {{200, 0}, {300, 60}});
  const RecordId line = f.connect(RelationshipType::Flow, a, b);
  const RecordId other = f.connect(RelationshipType::Triggering, b, a);
  f.view().notes.push_back(Note{{{0, 100}, {90, 160}}, ""});
  f.view().notes.push_back(Note{{{100, 100}, {190, 160}}, "Tekst"});
  highlight.selection = Selection::connection(line);
  paint();
  // Gathers the colours of all shapes of an item, markers included, so a head left in the text
  // colour on a selected line fails. This only works for kinds without a hollow marker, whose fill
  // would add the background colour.
  const auto colour_set = [this](const ItemTag& tag) {
    std::vector<Rgba> all;
    for (std::size_t i : list.shapes_of(tag)) {
      for (Rgba c : paint_test::colours_of(list[i])) all.push_back(c);
    }
    return all;
  };
  for (Rgba c : colour_set(ItemTag::connection(line))) EXPECT_EQ(c, kSelectionBlue);
  for (Rgba c : colour_set(ItemTag::connection(other))) EXPECT_EQ(c, kText);

  // Replaces the connection as the selection. The number is the note's place in the view's list,
  // as in ItemTag::note.
  highlight.selection = Selection::note(0);
  paint();
  // A note's first shape is its bracket, which selection widens from 1.2 to 2.5 besides turning it
  // blue.
  const auto& bracket = std::get<PathShape>(list[list.shapes_of(ItemTag::note(0)).front()]);
  EXPECT_EQ(bracket.stroke, (Stroke{2.5f, kSelectionBlue}));
  EXPECT_EQ(list.shapes_of(ItemTag::note(0)).size(), 1u);  // an empty note has no text shape
  const auto& plain = std::get<PathShape>(list[list.shapes_of(ItemTag::note(1)).front()]);
  EXPECT_EQ(plain.stroke, (Stroke{1.2f, kText}));
}

TEST_F(DiagramPainterTest, ANestingRelationshipIsNeverDrawnAsALine) {
  const RecordId parent = f.node(ElementType::ApplicationComponent, "Buiten", {{0, 0}, {400, 300}});
  const RecordId child = f.node(ElementType::ApplicationComponent, "Binnen", {{20, 40}, {160, 100}}, parent);
  const RecordId loose = f.node(ElementType::ApplicationComponent, "Los", {{500, 0}, {640, 60}});
  // The relationship is a connection of the view like the others; it is the child's nesting field,
  // set below, that keeps it from being drawn. The second connection starts at the same child,
  // which shows that only the named relationship is skipped and not all lines of a nested node.
  const RecordId nesting = f.connect(RelationshipType::Composition, parent, child);
  const RecordId shown = f.connect(RelationshipType::Serving, child, loose);
  f.node_of(child).nesting = nesting;
  paint();
  EXPECT_FALSE(painted(ItemTag::connection(nesting)));
  EXPECT_TRUE(painted(ItemTag::connection(shown)));
}

TEST_F(DiagramPainterTest, RoutesReachThePainterWithoutRepeatedPoints) {
  // An organigram link between departments above one another runs over a bar of no width.
  f.view().notation = Notation::Organigram;
  // Both departments span x = 200 to 360, so the link leaves and arrives at x = 280, from the
  // upper one's bottom edge (60) to the lower one's top edge (140). The sideways part between them
  // has length 0 and would leave the same point twice in a row.
  const RecordId top = f.node(ElementType::BusinessActor, "Directie", {{200, 0}, {360, 60}});
  const RecordId below = f.node(ElementType::BusinessActor, "ICT", {{200, 140}, {360, 200}});
  const RecordId link = f.connect(RelationshipType::Composition, top, below);
  paint();
  const auto shapes = list.shapes_of(ItemTag::connection(link));
  ASSERT_FALSE(shapes.empty());
  const auto points = list.points(std::get<PathShape>(list[shapes.front()]).points);
  ASSERT_GE(points.size(), 2u);
  // Repeats matter to the connection painters: when the first two points are equal, a source
  // marker is laid along +x instead of along the line.
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_NE(points[i - 1], points[i]);
  EXPECT_EQ(points.front(), (Vec2{280, 60}));
  EXPECT_EQ(points.back(), (Vec2{280, 140}));
}

TEST_F(DiagramPainterTest, MissingRecordsAreLeftOutAndDeletedViewsShowAQuestionMark) {
  const RecordId a = f.node(ElementType::Process, "A", {{0, 0}, {100, 60}});
  const RecordId b = f.node(ElementType::Process, "B", {{200, 0}, {300, 60}});
  f.connect(RelationshipType::Flow, a, b);
  // The ids made with from_words belong to no record in the document. A node or connection with
  // such an id is skipped, but a view reference keeps its place and shows "?".
  f.view().connections.push_back(Connection{RecordId::from_words(9, 9), Routing::Straight, {}});
  f.view().nodes.push_back(Node{RecordId::from_words(9, 8), {{0, 0}, {10, 10}}, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt});
  f.view().add_view_ref(RecordId::from_words(9, 7), {500, 500});
  paint();
  EXPECT_FALSE(painted(ItemTag::node(RecordId::from_words(9, 8))));
  EXPECT_FALSE(painted(ItemTag::connection(RecordId::from_words(9, 9))));
  EXPECT_EQ(paint_test::texts_of(list, ItemTag::view_ref(0)), std::vector<std::string>{"?"});
}

TEST_F(DiagramPainterTest, NestingCyclesStillPaintEveryNodeOnce) {
  const RecordId a = f.node(ElementType::Grouping, "A", {{0, 0}, {400, 300}});
  const RecordId b = f.node(ElementType::Grouping, "B", {{10, 10}, {300, 200}}, a);
  const RecordId c = f.node(ElementType::Grouping, "C", {{20, 20}, {200, 100}}, b);
  const RecordId self = f.node(ElementType::Process, "Zelf", {{500, 0}, {600, 60}});
  // Closes the ring: a lies in c, c in b and b in a, so none of the three is a top-level node. A
  // walk that starts at nodes without a parent would not reach them, and one that follows children
  // without remembering where it has been would not end. The fourth node is its own parent, the
  // smallest such ring.
  f.node_of(a).parent = c;
  f.node_of(self).parent = self;
  f.node_of(b).nesting = f.connect(RelationshipType::Aggregation, a, b);
  paint();
  std::vector<ItemTag> nodes;
  // Connections are filtered out, leaving the nodes. As item_order() lists an item again when it
  // comes back later, four entries together with the four painted() checks below mean that each
  // node was painted in one go.
  for (const ItemTag& t : item_order()) {
    if (t.kind == ItemKind::Node) nodes.push_back(t);
  }
  EXPECT_EQ(nodes.size(), 4u);
  for (const RecordId& id : {a, b, c, self}) EXPECT_TRUE(painted(ItemTag::node(id)));
}

}  // namespace
}  // namespace korvane
