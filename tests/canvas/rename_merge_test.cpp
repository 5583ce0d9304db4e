#include "canvas/rename_merge.hpp"
#include "canvas/name_editors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::ViewFixture;

Rect box(float x, float y) { return {{x, y}, {x + 140, y + 60}}; }

std::vector<std::string> names(const std::vector<MergeSuggestion>& list) {
  std::vector<std::string> out;
  for (const MergeSuggestion& s : list) out.push_back(s.name);
  return out;
}

TEST(MergeSuggestions, PrefixesFirstThenByLowerCasedBytesAtMostEight) {
  ViewFixture f;
  const RecordId edited = f.node(ElementType::BusinessActor, "kl", box(0, 0));
  f.element(ElementType::BusinessActor, "Bankklant");
  f.element(ElementType::BusinessActor, "Klantenservice");
  f.element(ElementType::BusinessActor, "Klant");
  f.element(ElementType::BusinessActor, "  ");             // blank names are never offered
  f.element(ElementType::Role, "Klant");           // another type
  f.element(ElementType::BusinessActor, "Verkoop");        // no match
  EXPECT_EQ(names(merge_suggestions(f.document.model, edited, " KL ")),
            (std::vector<std::string>{"Klant", "Klantenservice", "Bankklant"}));

  for (int i = 0; i < 10; ++i) f.element(ElementType::BusinessActor, "Klant " + std::to_string(i));
  const std::vector<MergeSuggestion> many = merge_suggestions(f.document.model, edited, "kl");
  ASSERT_EQ(many.size(), kMaxMergeSuggestions);
  EXPECT_EQ(many[0].name, "Klant");
  EXPECT_EQ(many[1].name, "Klant 0");

  // An empty text offers every element of the type but the edited one.
  EXPECT_EQ(merge_suggestions(f.document.model, edited, "").size(), kMaxMergeSuggestions);
  EXPECT_TRUE(merge_suggestions(f.document.model, RecordId::from_words(9, 9), "kl").empty());
}

TEST(MergeSuggestions, HighlightMovesWithinTheListAndLeavesItUpwards) {
  struct Case {
    std::optional<std::size_t> from;
    std::size_t count;
    bool down;
    std::optional<std::size_t> to;
  };
  const Case cases[] = {
      {std::nullopt, 3, true, 0},   {0, 3, true, 1},         {2, 3, true, 2},
      {1, 3, false, 0},             {0, 3, false, std::nullopt}, {std::nullopt, 3, false, std::nullopt},
      {std::nullopt, 0, true, std::nullopt}, {5, 2, false, 0},    {5, 2, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(highlight_after_key(c.from, c.count, c.down), c.to)
        << (c.from ? static_cast<int>(*c.from) : -1) << " of " << c.count << (c.down ? " down" : " up");
  }
  EXPECT_EQ(clamp_highlight(7, 3), 2u);
  EXPECT_EQ(clamp_highlight(1, 0), std::nullopt);
}

// The editor sits over the node, but over the part of it in sight and within the canvas, so
// that a node reaching beyond the canvas (a wide pool placed near its edge) has its field in
// sight whole.
TEST(EditorPlacement, TheFieldLiesWithinTheCanvas) {
  const ScreenRect canvas{{200, 100}, {1000, 600}};
  struct Case {
    ScreenRect node;
    Vec2 position;
    float width;
  };
  const Case cases[] = {
      {{{300, 200}, {420, 260}}, {300, 218}, 200},    // inside: the node's left edge, 200 wide
      {{{300, 200}, {700, 260}}, {300, 218}, 400},    // inside, wide: its own width
      {{{-300, 200}, {500, 260}}, {200, 218}, 300},   // beyond the left edge: its part in sight
      {{{900, 200}, {1400, 260}}, {800, 218}, 200},   // beyond the right edge: moved in
      {{{-900, 200}, {2400, 260}}, {200, 218}, 800},  // wider than the canvas: the canvas wide
      {{{300, -400}, {420, 150}}, {300, 113}, 200},   // above the top: its part in sight
      {{{300, 590}, {420, 900}}, {300, 576}, 200},    // below: within the canvas
  };
  for (const Case& c : cases) {
    const EditorPlacement place = editor_placement(c.node, canvas);
    EXPECT_EQ(place.position.x, c.position.x) << c.node.min.x;
    EXPECT_EQ(place.position.y, c.position.y) << c.node.min.y;
    EXPECT_EQ(place.width, c.width) << c.node.min.x;
  }
  // Without a canvas (no frame drawn yet) the node alone decides.
  const EditorPlacement alone = editor_placement(ScreenRect{{-300, 200}, {500, 260}}, ScreenRect::empty());
  EXPECT_EQ(alone.position.x, -300);
  EXPECT_EQ(alone.width, 800);
}

TEST(NameEditorOutcome, DecidedInItsOrder) {
  using Kind = NameEditorOutcome::Kind;
  NameEditorEvents e;
  EXPECT_EQ(name_editor_outcome(e, 1).kind, Kind::Continue);
  e.pressed_outside = true;  // the frame that opened the editor
  EXPECT_EQ(name_editor_outcome(e, std::nullopt).kind, Kind::Continue);
  e.focus_frames_before = 1;
  EXPECT_EQ(name_editor_outcome(e, 0).kind, Kind::Commit);  // a highlight does not merge on a press outside
  e.enter_confirmed = true;
  EXPECT_EQ(name_editor_outcome(e, std::nullopt).kind, Kind::Commit);
  EXPECT_EQ(name_editor_outcome(e, 2), (NameEditorOutcome{Kind::Merge, 2}));
  e.escape = true;
  EXPECT_EQ(name_editor_outcome(e, 2).kind, Kind::Cancel);
  e.clicked = 4;
  EXPECT_EQ(name_editor_outcome(e, 2), (NameEditorOutcome{Kind::Merge, 4}));

  // Letting go of the keyboard while the open edits are committed (before a save or a close)
  // commits from the first frame on, with a highlight too, as a press outside does later.
  NameEditorEvents let_go;
  let_go.let_go = true;
  EXPECT_EQ(name_editor_outcome(let_go, 0).kind, Kind::Commit);
  let_go.escape = true;
  EXPECT_EQ(name_editor_outcome(let_go, 0).kind, Kind::Cancel);
}

TEST(RenameCommit, TheCommitAndMergeTable) {
  ViewFixture f;
  const RecordId edited = f.node(ElementType::BusinessActor, "Klnt", box(0, 0));
  const RecordId klant = f.element(ElementType::BusinessActor, "klant");
  f.element(ElementType::Role, "Verkoper");
  const Model& m = f.document.model;
  using Kind = RenameCommit::Kind;
  struct Case {
    const char* old_name;
    const char* text;
    RenameCommit expected;
  };
  const Case cases[] = {
      {"Klnt", "KLANT ", {Kind::Merge, "", klant}},           // case and blanks ignored
      {"Klnt", " Klnt  ", {}},                                 // unchanged
      {"klant", "klant", {}},                                  // unchanged, although a namesake exists
      {"Klnt", "   ", {}},                                     // emptied: the name stays
      {"Klnt", "Klant B", {Kind::Rename, "Klant B", {}}},
      {"Klnt", "Verkoper", {Kind::Rename, "Verkoper", {}}},    // a namesake of another type
      {"", "klant", {Kind::Merge, "", klant}},
      {"Business Actor", "Business Actor", {}},                // a placed element's default name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rename_commit(m, edited, c.old_name, c.text), c.expected) << c.old_name << " -> " << c.text;
  }
}

TEST(RenameCommit, MergeMovesTheNodeAndSaysIntoWhat) {
  ViewFixture f;
  const RecordId edited = f.node(ElementType::BusinessActor, "Klnt", box(0, 0));
  const RecordId klant = f.element(ElementType::BusinessActor, "klant");
  CanvasState state;
  state.selected_nodes = {edited};
  state.rename = InlineRename{std::nullopt, "Klnt", "KLANT ", edited, false, 9};
  confirm_inline_rename(state, f.document);
  EXPECT_FALSE(state.rename);
  EXPECT_EQ(f.document.model.element(edited), nullptr);
  ASSERT_TRUE(f.view().has_node(klant));
  EXPECT_EQ(state.selection, Selection::node(klant));
  EXPECT_TRUE(state.selected_nodes.empty());
  EXPECT_EQ(state.status, "Samengevoegd met het bestaande element \"klant\"");
}

TEST(RenameCommit, CommitInlineRenameNeverMerges) {
  ViewFixture f;
  const RecordId edited = f.node(ElementType::BusinessActor, "Business Actor", box(0, 0));
  f.element(ElementType::BusinessActor, "Klant");
  CanvasState state;
  state.rename = InlineRename{std::nullopt, "Business Actor", " Klant ", edited, true, 0};
  commit_inline_rename(state, f.document.model);
  EXPECT_FALSE(state.rename);
  EXPECT_EQ(f.document.model.element(edited)->name, "Klant");
  EXPECT_EQ(f.document.model.elements.size(), 2u);

  state.rename = InlineRename{std::nullopt, "Klant", "  ", edited, true, 0};
  commit_inline_rename(state, f.document.model);
  EXPECT_EQ(f.document.model.element(edited)->name, "Klant");
}

}  // namespace
}  // namespace korvane
