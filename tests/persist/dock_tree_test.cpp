/*
 * Exercises the dock tree: splitting, removing, moving, floating and activating tabs, and the
 * validation that guards the resulting shape. A surface keeps its nodes in an array where the
 * children of node n sit at 2n+1 and 2n+2, and surface 0 is the main one. Tests address a tab by
 * surface, node and tab index, and these addresses shift when a leaf empties or a node is split.
 * Many tests therefore check the exact indices after an operation and then call validate(). The
 * removal and move tests share a fixture with one fixed layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "persist/dock_tree.hpp"

namespace korvane {
namespace {

using enum Pane;

// Builds the expected group for comparisons; the active index counts as part of the group, so
// leaving it out expects the first tab to be active.
DockLeaf leaf_of(std::initializer_list<Pane> tabs, std::size_t active = 0) { return DockLeaf{tabs, active}; }

const DockLeaf& leaf_at(const DockTree& tree, std::size_t surface, std::size_t node) {
  const DockLeaf* group = tree.leaf(surface, node);
  EXPECT_NE(group, nullptr) << "geen tabgroep op " << surface << "/" << node;
  static const DockLeaf none;
  return group ? *group : none;
}

// Works like leaf_at, but returns a mutable reference because some tests change a fraction or axis
// through it.
DockSplit& split_of(DockTree& tree, std::size_t surface, std::size_t node) {
  DockSplit* split = tree.split_at(surface, node);
  EXPECT_NE(split, nullptr) << "geen splitsing op " << surface << "/" << node;
  static DockSplit none;
  return split ? *split : none;
}

// The names are the identifiers that the layout text uses, the titles are what a user reads.
// Lookup goes by name only and is exact, so neither a title nor another letter case finds a pane.
TEST(Pane, NamesAndTitles) {
  const char* names[] = {"Repository", "Canvas", "Properties", "Tools", "Views", "Relations"};
  const char* titles[] = {"Repository", "Tekencanvas", "Eigenschappen", "Gereedschap", "Views", "Relaties"};
  for (std::size_t i = 0; i < kPaneCount; ++i) {
    Pane pane = kAllPanes[i];
    // Enum value, position in kAllPanes and position in the lists above must agree, so reordering
    // the panes means changing all of them together.
    EXPECT_EQ(static_cast<std::size_t>(pane), i);
    EXPECT_EQ(pane_name(pane), names[i]);
    EXPECT_EQ(pane_title(pane), titles[i]);
    EXPECT_EQ(pane_from_name(names[i]), pane);
  }
  EXPECT_EQ(sizeof(Pane), 1u);
  EXPECT_FALSE(pane_from_name("canvas"));
  EXPECT_FALSE(pane_from_name("Tekencanvas"));
  EXPECT_FALSE(pane_from_name(""));
  // The six panes have values 0 to 5, so 6 is the first value that is no pane.
  EXPECT_EQ(pane_name(static_cast<Pane>(6)), "");
}

TEST(DockTree, DefaultIsAnEmptyMainSurface) {
  DockTree tree;
  ASSERT_EQ(tree.surfaces.size(), 1u);
  EXPECT_TRUE(tree.main_surface().empty());
  EXPECT_FALSE(tree.main_surface().window);
  EXPECT_TRUE(tree.validate().ok());
  // There is no node 0 to split yet. An empty main surface gets its first leaf through make() or
  // through a move with DockInsert.
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, 0.5f, {Canvas}));
}

TEST(DockTree, MakeHoldsOneLeafWithOneTab) {
  DockTree tree = DockTree::make(Tools);
  ASSERT_EQ(tree.main_surface().nodes.size(), 1u);
  EXPECT_EQ(leaf_at(tree, 0, 0), leaf_of({Tools}));
  // The location reads surface 0, node 0, tab 0.
  EXPECT_EQ(tree.find_tab(Tools), (DockTabLocation{0, 0, 0}));
  EXPECT_FALSE(tree.find_tab(Canvas));
  EXPECT_TRUE(tree.validate().ok());
}

// Each direction puts the new leaf on its own side and the old content on the other, with the
// fraction always the share of the left or upper child.
TEST(DockTree, SplitPlacesNewLeafOnTheNamedSide) {
  struct Case {
    SplitDirection direction;
    DockAxis axis;
    std::size_t old_node, new_node;
  };
  // The split takes over slot 0 and both leaves become its children, the left or upper one at 1
  // and the right or lower one at 2. For Left and Above the new leaf comes first, so the old
  // content ends at 2.
  const Case cases[] = {
      {SplitDirection::Left, DockAxis::Horizontal, 2, 1},
      {SplitDirection::Right, DockAxis::Horizontal, 1, 2},
      {SplitDirection::Above, DockAxis::Vertical, 2, 1},
      {SplitDirection::Below, DockAxis::Vertical, 1, 2},
  };
  for (const Case& c : cases) {
    DockTree tree = DockTree::make(Canvas);
    auto result = tree.split(0, 0, c.direction, 0.3f, {Tools});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (DockSplitResult{c.old_node, c.new_node}));
    const DockSplit* split = tree.split_at(0, 0);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->axis, c.axis);
    // The fraction is stored as given for all four directions. With Right and 0.3 it is the old
    // Canvas leaf that gets 0.3, and Tools gets the remaining 0.7.
    EXPECT_FLOAT_EQ(split->fraction, 0.3f);
    EXPECT_EQ(leaf_at(tree, 0, c.old_node), leaf_of({Canvas}));
    EXPECT_EQ(leaf_at(tree, 0, c.new_node), leaf_of({Tools}));
    EXPECT_TRUE(tree.validate().ok());
  }
}

// Splitting an inner node moves its whole subtree one level down; nodes outside keep their index.
TEST(DockTree, SplittingAnInnerNodeMovesItsSubtree) {
  DockTree tree = DockTree::make(Canvas);
  auto first = tree.split(0, 0, SplitDirection::Left, 0.2f, {Repository});  // R=1, C=2
  ASSERT_TRUE(first);
  // The children of node 2 are 2*2+1 = 5 and 2*2+2 = 6; Repository at node 1 is not touched.
  auto second = tree.split(0, 2, SplitDirection::Below, 0.7f, {Properties});  // C=5, P=6
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (DockSplitResult{5, 6}));
  // The whole tree moves below node 1, and each node keeps its path from there: 1 goes to 3, 2 to
  // 4, 5 to 9 and 6 to 10. Tools takes node 2.
  auto third = tree.split(0, 0, SplitDirection::Right, 0.9f, {Tools});
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (DockSplitResult{1, 2}));
  // The old root's subtree now hangs below node 1.
  EXPECT_EQ(leaf_at(tree, 0, 3), leaf_of({Repository}));
  ASSERT_NE(tree.split_at(0, 4), nullptr);
  EXPECT_FLOAT_EQ(split_of(tree, 0, 4).fraction, 0.7f);
  EXPECT_EQ(leaf_at(tree, 0, 9), leaf_of({Canvas}));
  EXPECT_EQ(leaf_at(tree, 0, 10), leaf_of({Properties}));
  EXPECT_EQ(leaf_at(tree, 0, 2), leaf_of({Tools}));
  ASSERT_NE(tree.split_at(0, 1), nullptr);
  EXPECT_FLOAT_EQ(split_of(tree, 0, 1).fraction, 0.2f);
  // The size is the highest used index plus one, 10 + 1. Slots 5 to 8, below the leaves at 2 and
  // 3, are empty but still counted.
  EXPECT_EQ(tree.main_surface().nodes.size(), 11u);
  EXPECT_TRUE(tree.validate().ok());
}

TEST(DockTree, SplitRefusesWhatWouldBreakTheTree) {
  DockTree tree = DockTree::make(Canvas);
  // Kept to show that a refused split leaves the tree exactly as it was.
  const DockTree before = tree;
  EXPECT_FALSE(tree.split(0, 1, SplitDirection::Left, 0.5f, {Tools}));      // no such node
  EXPECT_FALSE(tree.split(1, 0, SplitDirection::Left, 0.5f, {Tools}));      // no such surface
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, 0.5f, {}));           // no tab
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, 0.5f, {Canvas}));     // already docked
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, 0.5f, {Tools, Tools}));
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, 1.5f, {Tools}));
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, -0.1f, {Tools}));
  // NaN is neither below 0 nor above 1, so a check for those two cases alone would let it through.
  EXPECT_FALSE(tree.split(0, 0, SplitDirection::Left, std::nanf(""), {Tools}));
  EXPECT_EQ(tree, before);
  // The bounds 0 and 1 themselves are allowed. The second call splits the root while it is already
  // a split, and uses Views because Tools is docked by then.
  EXPECT_TRUE(tree.split(0, 0, SplitDirection::Left, 0.0f, {Tools}));
  EXPECT_TRUE(tree.split(0, 0, SplitDirection::Left, 1.0f, {Views}));
}

// Gives each test its own copy of one layout with a split inside a split, so that a removal can
// make a single leaf or a whole subtree move up. Node 0 is the horizontal split and node 2 the
// vertical one; slots 3 and 4 below Repository are empty.
class DockTreeRemove : public ::testing::Test {
 protected:
  // Repository (1) | [Canvas, Views] (5) over Properties (6)
  void SetUp() override {
    tree = DockTree::make(Canvas);
    ASSERT_TRUE(tree.split(0, 0, SplitDirection::Left, 0.2f, {Repository}));
    ASSERT_TRUE(tree.split(0, 2, SplitDirection::Below, 0.7f, {Properties}));
    // The tab is added straight to the leaf, past the checks of the tree operations, so the result
    // is validated before a test uses it.
    tree.leaf(0, 5)->tabs.push_back(Views);
    ASSERT_TRUE(tree.validate().ok());
  }
  DockTree tree;
};

// Removing index 0 shifts the other tabs down, so the active index goes from 2 to 1 and still
// means Tools. Removing Tools at index 1 then leaves one tab, and the active index falls back to
// 0.
TEST_F(DockTreeRemove, ActiveTabFollowsTheRemoval) {
  tree.leaf(0, 5)->tabs.push_back(Tools);  // [Canvas, Views, Tools]
  tree.leaf(0, 5)->active = 2;
  EXPECT_EQ(tree.remove_tab({0, 5, 0}), Canvas);  // before the active one: it keeps its tab
  EXPECT_EQ(leaf_at(tree, 0, 5), leaf_of({Views, Tools}, 1));
  EXPECT_EQ(tree.remove_tab({0, 5, 1}), Tools);  // the active last one: the one before it
  EXPECT_EQ(leaf_at(tree, 0, 5), leaf_of({Views}, 0));
  EXPECT_FALSE(tree.remove_tab({0, 5, 1}));
  EXPECT_FALSE(tree.remove_tab({0, 2, 0}));  // a split, not a leaf
}

TEST_F(DockTreeRemove, EmptiedLeafGivesItsPlaceToItsSibling) {
  // Node 6 empties, so its sibling 5 takes the place of their parent, node 2.
  ASSERT_EQ(tree.remove_tab({0, 6, 0}), Properties);
  // Node 2 is the [Canvas, Views] group again.
  EXPECT_EQ(leaf_at(tree, 0, 2), leaf_of({Canvas, Views}));
  // The array shrinks from 7 slots to 3, because a layout may not end in empty slots.
  EXPECT_EQ(tree.main_surface().nodes.size(), 3u);
  EXPECT_TRUE(tree.validate().ok());

  // The same rule one level higher: node 2 takes the root, and the split is gone.
  ASSERT_EQ(tree.remove_tab({0, 1, 0}), Repository);
  EXPECT_EQ(tree.main_surface().nodes.size(), 1u);
  EXPECT_EQ(leaf_at(tree, 0, 0), leaf_of({Canvas, Views}));
}

TEST_F(DockTreeRemove, SiblingSubtreeMovesUpWhole) {
  // Removing node 1 lifts the subtree of node 2 by one level: 2 goes to 0, 5 to 1 and 6 to 2.
  ASSERT_EQ(tree.remove_tab({0, 1, 0}), Repository);
  // The vertical split moves to the root with its two children.
  ASSERT_NE(tree.split_at(0, 0), nullptr);
  EXPECT_EQ(split_of(tree, 0, 0).axis, DockAxis::Vertical);
  EXPECT_FLOAT_EQ(split_of(tree, 0, 0).fraction, 0.7f);
  EXPECT_EQ(leaf_at(tree, 0, 1), leaf_of({Canvas, Views}));
  EXPECT_EQ(leaf_at(tree, 0, 2), leaf_of({Properties}));
  EXPECT_EQ(tree.main_surface().nodes.size(), 3u);
  EXPECT_TRUE(tree.validate().ok());
}

TEST_F(DockTreeRemove, RemovingEverythingLeavesMainWithoutNodes) {
  for (Pane pane : {Canvas, Views, Repository, Properties}) {
    // The address is looked up again in each round, because earlier removals move the remaining
    // leaves. Once Canvas and Views are gone, for example, Properties stands at node 2 instead of
    // 6.
    auto at = tree.find_tab(pane);
    ASSERT_TRUE(at);
    EXPECT_EQ(tree.remove_tab(*at), pane);
    EXPECT_TRUE(tree.validate().ok());
  }
  // Unlike a floating surface, the main surface stays when its last tab goes.
  ASSERT_EQ(tree.surfaces.size(), 1u);
  EXPECT_TRUE(tree.main_surface().empty());
}

TEST_F(DockTreeRemove, EmptiedFloatingSurfaceIsRemoved) {
  // add_floating gives back the index of the new surface, counted with the main surface as 0.
  ASSERT_EQ(tree.add_floating({Tools}, {10, 10, 200, 100}), 1u);
  ASSERT_EQ(tree.add_floating({Relations}, {50, 50, 200, 100}), 2u);
  EXPECT_EQ(tree.find_tab(Relations), (DockTabLocation{2, 0, 0}));
  ASSERT_EQ(tree.remove_tab({1, 0, 0}), Tools);
  ASSERT_EQ(tree.surfaces.size(), 2u);
  // Surfaces after the removed one move down, so a stored surface index does not outlive a
  // removal.
  EXPECT_EQ(tree.find_tab(Relations), (DockTabLocation{1, 0, 0}));
  EXPECT_TRUE(tree.validate().ok());
}

// The insert position 5 lies past the end of the one-tab group and is taken as the end, so
// Properties lands at index 1.
TEST_F(DockTreeRemove, MoveIntoAnotherGroup) {
  // Properties joins the Repository group as its second tab and becomes its active tab; its own
  // leaf disappears, so the Canvas group moves up to node 2.
  ASSERT_TRUE(tree.move_tab(Properties, DockInsert{0, 1, 5}));
  EXPECT_EQ(leaf_at(tree, 0, 1), leaf_of({Repository, Properties}, 1));
  EXPECT_EQ(leaf_at(tree, 0, 2), leaf_of({Canvas, Views}));
  EXPECT_TRUE(tree.validate().ok());
}

// The target address is given as it was before the move; the collapse of the source leaf is
// taken into account.
TEST_F(DockTreeRemove, MoveTargetInsideTheMovedSubtreeIsFollowed) {
  // Taking out Repository empties node 1 and lifts its sibling's subtree, so target node 6 becomes
  // node 2 before it is split.
  ASSERT_TRUE(tree.move_tab(Repository, DockSplitDrop{0, 6, SplitDirection::Right, 0.5f}));
  // Root is now the vertical split; Properties' leaf (was 6) is node 2, split into 5 and 6.
  EXPECT_EQ(split_of(tree, 0, 0).axis, DockAxis::Vertical);
  EXPECT_EQ(leaf_at(tree, 0, 1), leaf_of({Canvas, Views}));
  EXPECT_EQ(split_of(tree, 0, 2).axis, DockAxis::Horizontal);
  EXPECT_EQ(leaf_at(tree, 0, 5), leaf_of({Properties}));
  // Right puts the moved tab in the second child of node 2, which is index 6 again, now with
  // another leaf in it.
  EXPECT_EQ(leaf_at(tree, 0, 6), leaf_of({Repository}));
  EXPECT_TRUE(tree.validate().ok());
}

TEST_F(DockTreeRemove, MoveWithinItsGroupReorders) {
  // The position counts after the tab has been taken out: Canvas leaves [Views], and index 1 is
  // then the end. The moved tab also becomes the active one.
  ASSERT_TRUE(tree.move_tab(Canvas, DockInsert{0, 5, 1}));
  EXPECT_EQ(leaf_at(tree, 0, 5), leaf_of({Views, Canvas}, 1));
  ASSERT_TRUE(tree.move_tab(Canvas, DockInsert{0, 5, 0}));
  EXPECT_EQ(leaf_at(tree, 0, 5), leaf_of({Canvas, Views}, 0));
  EXPECT_FALSE(tree.move_tab(Canvas, DockInsert{0, 5, 0}));  // nothing would change
}

TEST_F(DockTreeRemove, MoveOutOfAGroupOfTwoSplitsIt) {
  // Canvas stays behind in the group, so nothing collapses and node 5 is still the target. Its
  // children are 2*5+1 = 11 and 2*5+2 = 12, with Views first because of Left.
  ASSERT_TRUE(tree.move_tab(Views, DockSplitDrop{0, 5, SplitDirection::Left, 0.5f}));
  EXPECT_EQ(split_of(tree, 0, 5).axis, DockAxis::Horizontal);
  EXPECT_EQ(leaf_at(tree, 0, 11), leaf_of({Views}));
  EXPECT_EQ(leaf_at(tree, 0, 12), leaf_of({Canvas}));
  EXPECT_TRUE(tree.validate().ok());
}

TEST_F(DockTreeRemove, RefusedMovesChangeNothing) {
  const DockTree before = tree;
  // Taking the tab out would remove the very leaf that was to be split, so there is no target
  // left.
  EXPECT_FALSE(tree.move_tab(Repository, DockSplitDrop{0, 1, SplitDirection::Right, 0.5f}));  // own single leaf
  EXPECT_FALSE(tree.move_tab(Repository, DockInsert{0, 1, 0}));
  EXPECT_FALSE(tree.move_tab(Tools, DockInsert{0, 1, 0}));  // not docked
  EXPECT_FALSE(tree.move_tab(Canvas, DockInsert{0, 9, 0}));  // no such node
  EXPECT_FALSE(tree.move_tab(Canvas, DockInsert{0, 2, 0}));  // a split
  EXPECT_FALSE(tree.move_tab(Canvas, DockInsert{3, 0, 0}));
  EXPECT_FALSE(tree.move_tab(Canvas, DockSplitDrop{0, 1, SplitDirection::Left, 2.0f}));
  // A window of zero width is refused, although Canvas itself could be moved.
  EXPECT_FALSE(tree.move_tab(Canvas, DockFloat{{0, 0, 0, 100}}));
  // A move must be checked before its tab is taken out; otherwise a refusal would lose the tab or
  // leave the tree collapsed.
  EXPECT_EQ(tree, before);
}

TEST_F(DockTreeRemove, FloatAndDockBack) {
  ASSERT_TRUE(tree.move_tab(Repository, DockFloat{{100, 80, 300, 200}}));
  ASSERT_EQ(tree.surfaces.size(), 2u);
  EXPECT_EQ(tree.surfaces[1].window, (DockWindowRect{100, 80, 300, 200}));
  EXPECT_EQ(leaf_at(tree, 1, 0), leaf_of({Repository}));
  EXPECT_EQ(split_of(tree, 0, 0).axis, DockAxis::Vertical);  // the Canvas part took the root
  EXPECT_TRUE(tree.validate().ok());

  // Back into the main surface: the floating surface disappears.
  ASSERT_TRUE(tree.move_tab(Repository, DockSplitDrop{0, 0, SplitDirection::Left, 0.25f}));
  // Repository was the only tab in its window, so docking it removes that surface.
  EXPECT_EQ(tree.surfaces.size(), 1u);
  EXPECT_EQ(leaf_at(tree, 0, 1), leaf_of({Repository}));
  EXPECT_TRUE(tree.validate().ok());
}

// An insert at node 0 of an empty main surface creates the root leaf, which is the one case here
// where the target node does not exist beforehand.
TEST_F(DockTreeRemove, LastTabMovesIntoEmptyMainSurface) {
  DockTree lone = DockTree::make(Tools);
  ASSERT_TRUE(lone.move_tab(Tools, DockFloat{{0, 0, 100, 100}}));
  EXPECT_TRUE(lone.main_surface().empty());
  ASSERT_TRUE(lone.move_tab(Tools, DockInsert{0, 0, 0}));
  EXPECT_EQ(lone, DockTree::make(Tools));
}

TEST(DockTree, SetActiveTab) {
  DockTree tree = DockTree::make(Canvas);
  tree.leaf(0, 0)->tabs.push_back(Tools);
  EXPECT_TRUE(tree.set_active_tab({0, 0, 1}));
  EXPECT_EQ(tree.leaf(0, 0)->active, 1u);
  // Two tabs have indices 0 and 1, so 2 is just past the end; below, node 1 does not exist.
  EXPECT_FALSE(tree.set_active_tab({0, 0, 2}));
  EXPECT_FALSE(tree.set_active_tab({0, 1, 0}));
}

TEST(DockTree, PanesListsEveryTab) {
  DockTree tree = DockTree::make(Canvas);
  ASSERT_TRUE(tree.split(0, 0, SplitDirection::Right, 0.8f, {Tools, Views}));
  ASSERT_TRUE(tree.add_floating({Relations}, {0, 0, 10, 10}));
  // The order is by surface, then node index, then tab, so the floating pane comes last.
  EXPECT_EQ(tree.panes(), (std::vector<Pane>{Canvas, Tools, Views, Relations}));
  // The first call is refused because Relations is already docked, the second because the window
  // has no width.
  EXPECT_FALSE(tree.add_floating({Relations}, {0, 0, 10, 10}));
  EXPECT_FALSE(tree.add_floating({Repository}, {0, 0, 0, 10}));
}

TEST(DockTree, EqualityComparesEverything) {
  DockTree a = DockTree::make(Canvas);
  ASSERT_TRUE(a.split(0, 0, SplitDirection::Left, 0.2f, {Repository}));
  DockTree b = a;
  EXPECT_EQ(a, b);
  split_of(b, 0, 0).fraction = 0.25f;
  EXPECT_NE(a, b);
  // Resetting the copy keeps each comparison down to one difference.
  b = a;
  b.leaf(0, 2)->tabs.push_back(Tools);
  EXPECT_NE(a, b);
  b = a;
  b.surfaces.push_back({});
  EXPECT_NE(a, b);
}

// A layout read from stored settings must have the shape the operations keep.
TEST(DockTreeValidate, RejectsMalformedLayouts) {
  // The starting layout has the split at 0, Repository at 1 and Canvas at 2; the cases below rely
  // on these indices.
  auto good = [] {
    DockTree tree = DockTree::make(Canvas);
    (void)tree.split(0, 0, SplitDirection::Left, 0.2f, {Repository});
    return tree;
  };
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(DockTree&);
  };
  // Each entry breaks one rule of the shape. For "leaf with children" the added leaf lands at
  // index 3, which is 2*1+1 and so a child of the Repository leaf. For "split with an empty child"
  // node 2 stays filled, so the array does not end in an empty slot and the gap itself must be
  // noticed.
  const Case cases[] = {
      {"no surfaces", [](DockTree& t) { t.surfaces.clear(); }},
      {"main with a window", [](DockTree& t) { t.surfaces[0].window = DockWindowRect{0, 0, 1, 1}; }},
      {"floating without window", [](DockTree& t) { t.surfaces.push_back({{DockLeaf{{Tools}, 0}}, std::nullopt}); }},
      {"floating empty", [](DockTree& t) { t.surfaces.push_back({{}, DockWindowRect{0, 0, 1, 1}}); }},
      {"floating zero size",
       [](DockTree& t) { t.surfaces.push_back({{DockLeaf{{Tools}, 0}}, DockWindowRect{0, 0, 0, 1}}); }},
      {"floating NaN position",
       [](DockTree& t) {
         t.surfaces.push_back({{DockLeaf{{Tools}, 0}}, DockWindowRect{std::nanf(""), 0, 5, 1}});
       }},
      {"empty root", [](DockTree& t) { t.surfaces[0].nodes = {DockEmpty{}, DockLeaf{{Tools}, 0}}; }},
      {"trailing empty slot", [](DockTree& t) { t.surfaces[0].nodes.push_back(DockEmpty{}); }},
      {"split missing a child", [](DockTree& t) { t.surfaces[0].nodes.pop_back(); }},
      {"split with an empty child", [](DockTree& t) {
         t.surfaces[0].nodes[1] = DockEmpty{};
       }},
      {"leaf with children", [](DockTree& t) { t.surfaces[0].nodes.push_back(DockLeaf{{Tools}, 0}); }},
      {"fraction above one", [](DockTree& t) { split_of(t, 0, 0).fraction = 1.01f; }},
      {"fraction NaN", [](DockTree& t) { split_of(t, 0, 0).fraction = std::nanf(""); }},
      {"unknown axis", [](DockTree& t) { split_of(t, 0, 0).axis = static_cast<DockAxis>(2); }},
      {"leaf without tabs", [](DockTree& t) { t.leaf(0, 1)->tabs.clear(); }},
      {"active past the end", [](DockTree& t) { t.leaf(0, 1)->active = 1; }},
      {"unknown pane", [](DockTree& t) { t.leaf(0, 1)->tabs.push_back(static_cast<Pane>(6)); }},
      {"pane twice in one leaf", [](DockTree& t) { t.leaf(0, 1)->tabs.push_back(Repository); }},
      {"pane twice in the dock",
       [](DockTree& t) { t.surfaces.push_back({{DockLeaf{{Canvas}, 0}}, DockWindowRect{0, 0, 1, 1}}); }},
  };
  // The unspoiled layout must pass, or the refusals below would prove nothing about the change
  // made.
  ASSERT_TRUE(good().validate().ok());
  for (const Case& c : cases) {
    DockTree tree = good();
    c.spoil(tree);
    Status status = tree.validate();
    EXPECT_FALSE(status.ok()) << c.what;
    // The message must name the dock layout, so that a reader of the error knows which setting was
    // refused.
    EXPECT_NE(status.error().find("dockindeling"), std::string::npos) << c.what << ": " << status.error();
  }
}

TEST(DockTreeValidate, AcceptsWhatTheOperationsBuild) {
  DockTree tree = DockTree::make(Canvas);
  // Zero and one are valid fractions. The splits go down the tree: Views lands at node 4, and
  // splitting that with Above puts Tools at 9 and Views at 10.
  auto a = tree.split(0, 0, SplitDirection::Left, 0.0f, {Repository});
  ASSERT_TRUE(a);
  auto b = tree.split(0, a->new_node, SplitDirection::Below, 1.0f, {Views});
  ASSERT_TRUE(b);
  ASSERT_TRUE(tree.split(0, b->new_node, SplitDirection::Above, 0.5f, {Tools}));
  // A window position may be negative; only its size has to be positive.
  ASSERT_TRUE(tree.add_floating({Relations, Properties}, {-50, -20, 300, 200}));
  tree.leaf(1, 0)->active = 1;
  EXPECT_TRUE(tree.validate().ok()) << tree.validate().error();
}

}  // namespace
}  // namespace korvane
