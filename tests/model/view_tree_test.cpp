#include "model/view_tree.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "doc_helpers.hpp"
#include "model/deep_documents.hpp"

namespace korvane {
namespace {

using testing::folder;
using testing::id;

Diagram view(std::string name, std::optional<RecordId> in = std::nullopt, Notation notation = Notation::ArchiMate) {
  Diagram v(std::move(name));
  v.folder = in;
  v.notation = notation;
  return v;
}

std::vector<std::string> folder_names(const Document& doc, std::span<const std::size_t> positions) {
  std::vector<std::string> names;
  for (const std::size_t p : positions) names.push_back(doc.folders[p].name);
  return names;
}

std::vector<std::string> view_names_of(const Document& doc, std::span<const std::size_t> positions) {
  std::vector<std::string> names;
  for (const std::size_t p : positions) names.push_back(doc.diagrams[p].name);
  return names;
}

TEST(ViewTree, FoldersSortByLowerCasedNameWithTiesInListOrder) {
  Document doc;
  doc.folders = {folder(id(1), "b"), folder(id(2), "A"), folder(id(3), "a"), folder(id(4), "Ék", id(1))};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(folder_names(doc, tree.child_folders(std::nullopt)), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(folder_names(doc, tree.child_folders(0)), (std::vector<std::string>{"Ék"}));
}

TEST(ViewTree, ViewsOfTheNotationOnlySortedWithTiesInDocumentOrder) {
  Document doc;
  doc.folders = {folder(id(1), "Processen")};
  doc.diagrams = {view("beta"), view("Alfa"), view("alfa"), view("Proces", id(1), Notation::Bpmn),
                  view("ALFA"), view("Weg", id(99))};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(view_names_of(doc, tree.views(std::nullopt)), (std::vector<std::string>{"Alfa", "alfa", "ALFA", "beta"}));
  // The folder is listed in every notation, empty where it holds only other notations' views.
  EXPECT_EQ(tree.child_folders(std::nullopt).size(), 1u);
  EXPECT_TRUE(tree.views(0).empty());
  tree.refresh(doc, Notation::Bpmn);
  EXPECT_EQ(view_names_of(doc, tree.views(0)), (std::vector<std::string>{"Proces"}));
  EXPECT_TRUE(tree.views(std::nullopt).empty());
}

TEST(ViewTree, RowsFollowTheOpenFoldersFoldersBeforeViews) {
  Document doc;
  doc.folders = {folder(id(1), "A"), folder(id(2), "B", id(1)), folder(id(3), "C")};
  doc.diagrams = {view("top"), view("in A", id(1)), view("in B", id(2))};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  std::set<RecordId> open = {id(1), id(2)};
  std::vector<ViewTreeRow> rows;
  tree.rows([&](const RecordId& f) { return open.contains(f); }, rows);
  using K = ViewTreeRow::Kind;
  EXPECT_EQ(rows, (std::vector<ViewTreeRow>{{K::Folder, 0, 0},
                                            {K::Folder, 1, 1},
                                            {K::View, 2, 2},
                                            {K::View, 1, 1},
                                            {K::Folder, 2, 0},
                                            {K::View, 0, 0}}));
  open.erase(id(1));
  tree.rows([&](const RecordId& f) { return open.contains(f); }, rows);
  EXPECT_EQ(rows.size(), 3u);
}

TEST(ViewTree, AFolderSharingItsParentsIdIsNotListedInsideItself) {
  Document doc;
  // Two folders with one id, the second under the first: it would hold itself, so it is not
  // listed; a cycle of parents is not reachable from the top level.
  doc.folders = {folder(id(1), "A"), folder(id(1), "A2", id(1)), folder(id(5), "Kring", id(6)),
                 folder(id(6), "Kring 2", id(5))};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  std::vector<ViewTreeRow> rows;
  tree.rows([](const RecordId&) { return true; }, rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].index, 0u);
}

TEST(ViewTree, SortsAgainOnlyAfterAChange) {
  Document doc;
  doc.folders = {folder(id(1), "A"), folder(id(2), "B")};
  doc.diagrams = {view("x"), view("y")};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(tree.rebuilds(), 1u);
  doc.folders[0].name = "C";
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(tree.rebuilds(), 2u);
  EXPECT_EQ(folder_names(doc, tree.child_folders(std::nullopt)), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(tree.folder_name(0), "C");
  doc.diagrams[1].folder = id(2);
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(view_names_of(doc, tree.views(1)), (std::vector<std::string>{"y"}));
  doc.diagrams.pop_back();
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_TRUE(tree.views(1).empty());
  tree.refresh(doc, Notation::Erd);
  EXPECT_EQ(tree.rebuilds(), 5u);
}

TEST(MoveTargets, AFolderIsNeverOfferedItselfOrWhatIsInside) {
  Document doc;
  // A > B > C, D, and "a" with the same lower-cased path as A, listed after it.
  doc.folders = {folder(id(4), "D"), folder(id(1), "A"), folder(id(2), "B", id(1)), folder(id(3), "C", id(2)),
                 folder(id(5), "a")};
  const std::vector<MoveTarget> for_view = move_targets(doc, std::nullopt);
  std::vector<std::string> paths;
  for (const MoveTarget& t : for_view) paths.push_back(t.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"A", "a", "A / B", "A / B / C", "D"}));

  std::vector<RecordId> for_b;
  for (const MoveTarget& t : move_targets(doc, id(2))) for_b.push_back(t.folder);
  EXPECT_EQ(for_b, (std::vector<RecordId>{id(1), id(5), id(4)}));
}

TEST(MoveTargets, ParentCyclesEnd) {
  Document doc;
  doc.folders = {folder(id(1), "X", id(2)), folder(id(2), "Y", id(1))};
  const std::vector<MoveTarget> targets = move_targets(doc, std::nullopt);
  EXPECT_EQ(targets.size(), 2u);
  EXPECT_TRUE(move_targets(doc, id(1)).empty());
}

// A million folders, each in the one before, as a model file can hold them: every folder is a
// row a level deeper than the one before, the deepest view below them all, and the rows of the
// levels above follow; listing them takes no call per level on the stack.
TEST(ViewTree, AChainOfAMillionFoldersIsListedLevelByLevel) {
  constexpr std::size_t kDepth = 1'000'000;
  testing::FolderChainViews where;
  const Document doc = testing::folder_chain_document(kDepth, &where);
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  std::vector<ViewTreeRow> rows;
  tree.rows([](const RecordId&) { return true; }, rows);
  using K = ViewTreeRow::Kind;
  ASSERT_EQ(rows.size(), kDepth + 3);
  for (std::size_t i = 0; i < kDepth; ++i) {
    const auto depth = static_cast<std::uint32_t>(i);
    ASSERT_EQ(rows[i], (ViewTreeRow{K::Folder, i, depth})) << i;
  }
  EXPECT_EQ(rows[kDepth], (ViewTreeRow{K::View, where.deepest, static_cast<std::uint32_t>(kDepth)}));
  EXPECT_EQ(rows[kDepth + 1], (ViewTreeRow{K::View, where.shallow, 1}));
  EXPECT_EQ(rows[kDepth + 2], (ViewTreeRow{K::View, where.top, 0}));

  // A folder closed half way down hides the rest of the chain.
  const RecordId closed = doc.folders[kDepth / 2].id;
  tree.rows([&](const RecordId& f) { return f != closed; }, rows);
  EXPECT_EQ(rows.size(), kDepth / 2 + 3);
}

// "Verplaats naar" in a chain of folders as deep as a file makes it: a folder is offered every
// folder above it, each once; a path too long for an entry shows its end after "… / ", and the
// walks up the chain cost it once, not once per folder.
TEST(MoveTargets, AChainOfFoldersAsDeepAsAFileMakesIt) {
  constexpr std::size_t kDepth = 200'000;
  const Document doc = testing::folder_chain_document(kDepth);
  const std::vector<MoveTarget> targets = move_targets(doc, doc.folders[kDepth / 2].id);
  ASSERT_EQ(targets.size(), kDepth / 2);
  std::set<RecordId> offered;
  for (const MoveTarget& t : targets) {
    offered.insert(t.folder);
    EXPECT_LE(t.path.size(), kLongestShownPath + 20) << t.path;
  }
  EXPECT_EQ(offered.size(), kDepth / 2);
  EXPECT_FALSE(offered.contains(doc.folders[kDepth / 2].id));
  EXPECT_TRUE(offered.contains(doc.folders[kDepth / 2 - 1].id));
  EXPECT_FALSE(offered.contains(doc.folders[kDepth - 1].id));

  const auto path_of = [&](std::size_t folder) {
    for (const MoveTarget& t : targets) {
      if (t.folder == doc.folders[folder].id) return t.path;
    }
    return std::string("(niet aangeboden)");
  };
  EXPECT_EQ(path_of(2), "Map 0 / Map 1 / Map 2");
  EXPECT_EQ(path_of(kDepth / 2 - 1).rfind("… / ", 0), 0u) << path_of(kDepth / 2 - 1);
  const std::string end = " / Map " + std::to_string(kDepth / 2 - 2) + " / Map " + std::to_string(kDepth / 2 - 1);
  EXPECT_TRUE(path_of(kDepth / 2 - 1).ends_with(end)) << path_of(kDepth / 2 - 1);
}

}  // namespace
}  // namespace korvane
