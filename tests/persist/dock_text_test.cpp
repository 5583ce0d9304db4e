/*
 * Checks the text form of a dock layout in both directions: a tree is written to notation, text is
 * parsed and turned into a tree, and malformed text is refused with a matching message. Two
 * helpers carry the data, one from tree to string and one from string through the parser and the
 * tree reader. Most round trips start from one sample layout with nested splits, a group of two
 * tabs and a floating window. Panes removed from that layout must come back from the text with the
 * place they had.
 */
#include <gtest/gtest.h>

#include <string>

#include "persist/dock_text.hpp"
#include "persist/notation_value.hpp"
#include "persist/notation_writer.hpp"

namespace korvane {
namespace {

using enum Pane;

// A failed write is recorded with EXPECT, because the ASSERT macros return without a value and
// cannot be used in a function that returns a string.
std::string dock_text(const DockTree& tree) {
  std::string out;
  NotationWriter w(out);
  write_dock_tree(w, tree);
  EXPECT_TRUE(w.status().ok());
  return out;
}

// Syntax errors from the parser and layout errors from the reader come out through the same
// Result, so a test can match a message without knowing which of the two steps refused the text.
Result<DockTree> dock_from(std::string_view text) {
  auto parsed = parse_notation(text);
  if (!parsed) return Error{parsed.error()};
  DockTree tree;
  if (Status status = read_dock_tree(*parsed, tree); !status) return Error{status.error()};
  return tree;
}

// Repository over Views on the left, Canvas and Tools in one group on the right, Properties
// floating.
DockTree sample_layout() {
  DockTree tree = DockTree::make(Canvas);
  auto left = tree.split(0, 0, SplitDirection::Left, 0.25f, {Repository});
  // The first split leaves Repository at node 1 and Canvas at node 2. Splitting node 1 puts
  // Repository at 3 and Views at 4 and leaves node 2 where it was, so `old_node` still leads to
  // Canvas.
  tree.split(0, left->new_node, SplitDirection::Below, 0.6f, {Views});
  // The pointer is taken after both splits, since a split adds nodes and may move the stored
  // leaves. The tabs are then edited directly, without the checks of the tree operations, which is
  // why validate() runs before the tree is returned.
  DockLeaf* canvas = tree.leaf(0, left->old_node);
  canvas->tabs.push_back(Tools);
  canvas->active = 1;
  tree.add_floating({Properties}, DockWindowRect{40.0f, 60.5f, 300.0f, 200.0f});
  EXPECT_TRUE(tree.validate().ok()) << tree.validate().error();
  return tree;
}

// Nodes are written in index order: for the sample that is the root split 0, the split 1, the
// Canvas group 2, then Repository 3 and Views 4. The split's direction is carried by the variant
// name, whole floats keep their ".0", and 0.6f is written as 0.6.
TEST(DockText, WritesTheTreeAsItIsHeld) {
  EXPECT_EQ(dock_text(DockTree()), "(surfaces:[Main(nodes:[])])");
  EXPECT_EQ(dock_text(DockTree::make(Relations)), "(surfaces:[Main(nodes:[Leaf(tabs:[Relations],active:0)])])");
  EXPECT_EQ(dock_text(sample_layout()),
            "(surfaces:[Main(nodes:[Horizontal(fraction:0.25),Vertical(fraction:0.6),"
            "Leaf(tabs:[Canvas,Tools],active:1),Leaf(tabs:[Repository],active:0),Leaf(tabs:[Views],active:0)]),"
            "Window(nodes:[Leaf(tabs:[Properties],active:0)],rect:(x:40.0,y:60.5,width:300.0,height:200.0))])");
}

TEST(DockText, ReadsBackWhatItWrote) {
  // The empty tree is included because a main surface without nodes is a valid layout and must
  // survive the trip too.
  for (const DockTree& tree : {DockTree(), DockTree::make(Canvas), sample_layout()}) {
    auto back = dock_from(dock_text(tree));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, tree);
  }
}

// Closed panes follow the surfaces, each with where it goes back to; a layout without the field
// (as older versions wrote it) reads with no closed panes.
TEST(DockText, ClosedPanesKeepWhereTheyWere) {
  DockTree tree = sample_layout();
  // Each address is looked up just before its removal. Taking out Views empties node 4, so
  // Repository moves from node 3 up to node 1; taking out Properties removes the whole floating
  // surface.
  ASSERT_TRUE(tree.remove_tab(*tree.find_tab(Views)));
  ASSERT_TRUE(tree.remove_tab(*tree.find_tab(Properties)));
  // This prefix stops after the main surface, with the surface list and the outer record still
  // open. Each use below closes them in its own way, with or without a list of closed panes.
  const std::string surfaces =
      "(surfaces:[Main(nodes:[Horizontal(fraction:0.25),Leaf(tabs:[Repository],active:0),"
      "Leaf(tabs:[Canvas,Tools],active:1)])";
  const std::string text = dock_text(tree);
  // Views remembers its neighbour, side and fraction and has no window. Properties stood alone in
  // its window, so it has no neighbours but keeps the window rectangle.
  EXPECT_EQ(text, surfaces +
                      "],closed:[(pane:Views,group:[Views],beside:[Repository],side:Below,fraction:0.6,window:None),"
                      "(pane:Properties,group:[Properties],beside:[],side:Right,fraction:0.5,"
                      "window:Some((x:40.0,y:60.5,width:300.0,height:200.0)))])");
  auto back = dock_from(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, tree);

  auto old_form = dock_from(surfaces + "])");
  ASSERT_TRUE(old_form.ok()) << old_form.error();
  EXPECT_EQ(old_form->surfaces, tree.surfaces);
  EXPECT_TRUE(old_form->closed.empty());

  // The record may carry its type name, and its fields may come in another order than the writer
  // uses.
  auto named = dock_from(surfaces + "],closed:[DockClosedPane(fraction:0.6,side:Below,pane:Views,beside:[Repository],"
                                    "group:[Views],later:1)])");
  ASSERT_TRUE(named.ok()) << named.error();
  // The count is asserted first, because the next check indexes the list.
  ASSERT_EQ(named->closed.size(), 1u);
  EXPECT_EQ(named->closed[0], tree.closed[0]);  // `window` may be left out; an unknown field is skipped
}

TEST(DockText, ReadsEveryPaneByItsName) {
  // The reader accepts the outer type name, loose spaces, trailing commas, fields in another order
  // and the unknown fields `note` and `extra`. The active index 5 is the highest one that six tabs
  // allow.
  auto back = dock_from(
      " DockTree( surfaces : [ Main(nodes:[Leaf(active:5,tabs:[Repository,Canvas,Properties,Tools,Views,Relations],"
      "note:\"x\")],extra:[1,2]) , ] , )");
  ASSERT_TRUE(back.ok()) << back.error();
  const DockLeaf* leaf = back->leaf(0, 0);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->tabs, (std::vector<Pane>{Repository, Canvas, Properties, Tools, Views, Relations}));
  EXPECT_EQ(leaf->active, 5u);
}

// The expected parts are matched as substrings, so the text around them in a message may change,
// but the words quoted here are fixed by this test.
TEST(DockText, RefusesMalformedLayouts) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  // The node cases follow from the index order. A split at 0 needs nodes 1 and 2, so with one leaf
  // after it a part is missing; a leaf at 0 has no children, so a second leaf at 1 hangs loose.
  // NaN is read as a number and refused only as a fraction. The closed pane cases mostly use an
  // empty main surface, which is valid in itself, so that the closed entry is what gets refused.
  const Case cases[] = {
      // tab names: the variant names only, exactly
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Tekencanvas],active:0)])])",
       "onbekende variant \"Tekencanvas\" van Pane, verwacht een van \"Repository\", \"Canvas\", \"Properties\", "
       "\"Tools\", \"Views\", \"Relations\""},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[canvas],active:0)])])", "onbekende variant \"canvas\" van Pane"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[\"Canvas\"],active:0)])])", "verwacht een woord van Pane"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[1],active:0)])])", "verwacht een woord van Pane"},
      // structure that the tree check refuses
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas,Canvas],active:0)])])", "staat meer dan eens"},
      {"(surfaces:[Main(nodes:[Horizontal(fraction:0.5),Leaf(tabs:[Canvas],active:0),"
       "Leaf(tabs:[Canvas],active:0)])])",
       "staat meer dan eens"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:1)])])", "geen geldig actief tabblad"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[],active:0)])])", "is leeg"},
      {"(surfaces:[Main(nodes:[Horizontal(fraction:1.5),Leaf(tabs:[Canvas],active:0),"
       "Leaf(tabs:[Tools],active:0)])])",
       "ongeldige verhouding"},
      {"(surfaces:[Main(nodes:[Vertical(fraction:NaN),Leaf(tabs:[Canvas],active:0),"
       "Leaf(tabs:[Tools],active:0)])])",
       "ongeldige verhouding"},
      {"(surfaces:[Main(nodes:[Horizontal(fraction:0.5),Leaf(tabs:[Canvas],active:0)])])", "mist een deel"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:0),Leaf(tabs:[Tools],active:0)])])", "hangt los"},
      {"(surfaces:[Main(nodes:[Empty])])", "eindigt met een lege plaats"},
      {"(surfaces:[])", "geen hoofdvlak"},
      {"(surfaces:[Window(nodes:[Leaf(tabs:[Canvas],active:0)],rect:(x:0,y:0,width:10,height:10))])",
       "geen zwevend venster"},
      {"(surfaces:[Main(nodes:[]),Main(nodes:[Leaf(tabs:[Canvas],active:0)])])", "heeft geen positie"},
      {"(surfaces:[Main(nodes:[]),Window(nodes:[],rect:(x:0,y:0,width:10,height:10))])", "is leeg"},
      {"(surfaces:[Main(nodes:[]),Window(nodes:[Leaf(tabs:[Canvas],active:0)],rect:(x:0,y:0,width:-1,height:10))])",
       "ongeldige positie of grootte"},
      // forms
      {"(surfaces:[Main(nodes:[Leaf])])", "Leaf(...) met velden"},
      {"(surfaces:[Main(nodes:[Empty(x:1)])])", "verwacht het woord Empty"},
      {"(surfaces:[Main(nodes:[Leaf(Canvas)])])", "verwacht een record Leaf"},
      {"(surfaces:[Main(nodes:[Split(fraction:0.5)])])", "onbekende variant \"Split\" van DockNode"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas])])])", "veld \"active\" ontbreekt in Leaf"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:-1)])])", "verwacht een geheel getal"},
      {"(surfaces:[Main(nodes:[])],surfaces:[])", "veld \"surfaces\" komt twee keer voor"},
      {"(surfaces:[Floating(nodes:[])])", "onbekende variant \"Floating\" van DockSurface"},
      {"(surfaces:[Main])", "Main(...) met velden"},
      {"(surfaces:[Main(nodes:[]),Window(nodes:[Leaf(tabs:[Canvas],active:0)])])", "veld \"rect\" ontbreekt in Window"},
      {"Dock(surfaces:[Main(nodes:[])])", "verkeerde naam \"Dock\""},
      {"()", "veld \"surfaces\" ontbreekt in DockTree"},
      // the places of closed panes
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],beside:[],side:Up,fraction:0.5)])",
       "onbekende variant \"Up\" van SplitDirection"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],beside:[],side:Left,fraction:1.5)])",
       "de verhouding van gesloten paneel Canvas is ongeldig"},
      {"(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:0)])],"
       "closed:[(pane:Canvas,group:[Canvas],beside:[],side:Left,fraction:0.5)])",
       "gesloten paneel Canvas staat ook in de dockindeling"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],beside:[],side:Left,fraction:0.5),"
       "(pane:Canvas,group:[Canvas],beside:[Tools],side:Right,fraction:0.5)])",
       "gesloten paneel Canvas heeft meer dan een plaats"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Tools],beside:[],side:Left,fraction:0.5)])",
       "de tabgroep van gesloten paneel Canvas is ongeldig"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],beside:[Tools,Canvas],side:Left,"
       "fraction:0.5)])",
       "de buren van gesloten paneel Canvas zijn ongeldig"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],beside:[],side:Left,fraction:0.5,"
       "window:Some((x:0,y:0,width:0,height:10)))])",
       "het venster van gesloten paneel Canvas heeft een ongeldige positie of grootte"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Canvas,group:[Canvas],side:Left,fraction:0.5)])",
       "veld \"beside\" ontbreekt in DockClosedPane"},
      {"(surfaces:[Main(nodes:[])],closed:[(pane:Tekencanvas,group:[Canvas],beside:[],side:Left,fraction:0.5)])",
       "onbekende variant \"Tekencanvas\" van Pane"},
      {"[Canvas]", "verwacht een record DockTree"},
  };
  for (const Case& c : cases) {
    auto result = dock_from(c.text);
    // Text that is accepted ends the test here, since there would be no error to look into; a
    // wrong message below is only recorded and the loop goes on.
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_NE(result.error().find(c.error_part), std::string::npos) << c.text << "\n -> " << result.error();
  }
}

TEST(DockText, RefusalLeavesTheTargetAsItWas) {
  // This is well-formed notation, so parsing succeeds and the double Canvas is refused by
  // read_dock_tree.
  auto parsed = parse_notation("(surfaces:[Main(nodes:[Leaf(tabs:[Canvas,Canvas],active:0)])])");
  ASSERT_TRUE(parsed.ok());
  // The target starts with a full layout, so a reader that cleared or partly filled it before
  // refusing would show up in the comparison.
  DockTree tree = sample_layout();
  EXPECT_FALSE(read_dock_tree(*parsed, tree).ok());
  EXPECT_EQ(tree, sample_layout());
}

}  // namespace
}  // namespace korvane
