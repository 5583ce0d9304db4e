#include "model/folders.hpp"

#include <gtest/gtest.h>

#include <random>

#include "doc_helpers.hpp"

namespace korvane {
namespace {

using testing::folder;
using testing::id;

// A > B > C, and D at the top level.
class FolderTree : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.folders = {folder(a, "A"), folder(b, "B", a), folder(c, "C", b), folder(d, "D")};
    Diagram v("V");
    v.folder = b;
    doc.diagrams.push_back(v);
  }
  Document doc;
  RecordId a = id(1), b = id(2), c = id(3), d = id(4);
};

TEST_F(FolderTree, UniqueNameLooksAtSiblingsOnly) {
  EXPECT_EQ(unique_folder_name(doc, a), "Nieuwe map");
  doc.folders.push_back(folder(id(10), "Nieuwe map", a));
  doc.folders.push_back(folder(id(11), "Nieuwe map 2", a));
  EXPECT_EQ(unique_folder_name(doc, a), "Nieuwe map 3");
  // Another folder's child does not block the top level; "nieuwe map" differs from "Nieuwe map".
  doc.folders.push_back(folder(id(12), "nieuwe map"));
  EXPECT_EQ(unique_folder_name(doc, std::nullopt), "Nieuwe map");
  doc.folders.push_back(folder(id(13), "Nieuwe map"));
  EXPECT_EQ(unique_folder_name(doc, std::nullopt), "Nieuwe map 2");
}

TEST_F(FolderTree, Paths) {
  EXPECT_EQ(folder_path(doc, c), "A / B / C");
  EXPECT_EQ(folder_path(doc, a), "A");
  EXPECT_EQ(folder_path(doc, id(99)), "");
  // A dangling parent ends the path at the last folder found; empty names keep their place.
  doc.folders.push_back(folder(id(20), "", id(98)));
  doc.folders.push_back(folder(id(21), "X", id(20)));
  EXPECT_EQ(folder_path(doc, id(21)), " / X");
}

TEST_F(FolderTree, WalksEndOnCycles) {
  // Two folders naming each other: the path walks one step more than there are folders.
  Document cyclic;
  cyclic.folders = {folder(a, "A", b), folder(b, "B", a)};
  EXPECT_EQ(folder_path(cyclic, a), "B / A / B / A");
  EXPECT_FALSE(folder_within(cyclic, a, id(7)));
  EXPECT_TRUE(folder_within(cyclic, a, b));
  EXPECT_TRUE(move_folder(cyclic, a, std::nullopt));
  EXPECT_FALSE(cyclic.folders[0].parent);
  // Moving into a cycle that does not hold the folder is not refused by the walk.
  cyclic.folders = {folder(a, "A", b), folder(b, "B", a), folder(c, "C")};
  EXPECT_TRUE(move_folder(cyclic, c, a));
  EXPECT_EQ(cyclic.folders[2].parent, a);
}

TEST_F(FolderTree, Within) {
  EXPECT_TRUE(folder_within(doc, c, a));
  EXPECT_TRUE(folder_within(doc, c, c));
  EXPECT_TRUE(folder_within(doc, id(99), id(99)));
  EXPECT_FALSE(folder_within(doc, a, c));
  EXPECT_FALSE(folder_within(doc, c, d));
  EXPECT_FALSE(folder_within(doc, id(99), a));
}

TEST_F(FolderTree, MoveRefusals) {
  const std::vector<Folder> before = doc.folders;
  EXPECT_FALSE(move_folder(doc, a, c));  // into its grandchild
  EXPECT_FALSE(move_folder(doc, a, a));  // into itself
  EXPECT_FALSE(move_folder(doc, a, id(99)));  // parent that does not exist
  EXPECT_FALSE(move_folder(doc, id(99), d));  // folder that does not exist
  EXPECT_FALSE(move_folder(doc, id(99), std::nullopt));
  EXPECT_EQ(doc.folders, before);
  Document empty;
  EXPECT_FALSE(move_folder(empty, a, b));
}

TEST_F(FolderTree, Moves) {
  EXPECT_TRUE(move_folder(doc, c, std::nullopt));
  EXPECT_FALSE(doc.folders[2].parent);
  EXPECT_TRUE(move_folder(doc, a, d));
  EXPECT_EQ(doc.folders[0].parent, d);
  EXPECT_EQ(folder_path(doc, b), "D / A / B");
}

TEST_F(FolderTree, RemoveMovesContentsUp) {
  remove_folder(doc, b);
  ASSERT_EQ(doc.folders.size(), 3u);
  EXPECT_EQ(doc.folders[1].id, c);
  EXPECT_EQ(doc.folders[1].parent, a);
  EXPECT_EQ(doc.diagrams[0].folder, a);
  remove_folder(doc, a);
  EXPECT_FALSE(doc.folders[0].parent);
  EXPECT_FALSE(doc.diagrams[0].folder);
  EXPECT_EQ(doc.folders[1].id, d);
  const std::vector<Folder> before = doc.folders;
  remove_folder(doc, id(99));
  EXPECT_EQ(doc.folders, before);
}

TEST_F(FolderTree, AddFolderAppendsWithoutTests) {
  const RecordId f = add_folder(doc, "Nieuw", id(99));
  EXPECT_FALSE(f.is_nil());
  EXPECT_EQ(doc.folders.back().id, f);
  EXPECT_EQ(doc.folders.back().parent, id(99));
  ASSERT_NE(find_folder(doc, f), nullptr);
  EXPECT_EQ(find_folder(doc, f)->name, "Nieuw");
  EXPECT_EQ(find_folder(doc, id(99)), nullptr);
}

TEST(FolderLookup, FindsTheFirstHolderInShortAndLongLists) {
  for (std::size_t size : {3u, 100u}) {
    std::vector<Folder> folders;
    for (std::size_t i = 0; i < size; ++i) folders.push_back(folder(id(i % (size - 1)), std::to_string(i)));
    const FolderLookup lookup(folders);
    EXPECT_EQ(lookup.position(id(0)), 0u);
    EXPECT_EQ(lookup.position(id(1)), 1u);
    EXPECT_FALSE(lookup.position(id(size + 5)));
  }
}

struct CycleCase {
  const char* name;
  std::vector<Folder> folders;
  std::vector<std::optional<RecordId>> parents_after;
};

TEST(FolderRepair, BreaksCyclesAtTheFirstMemberInTheList) {
  const RecordId a = id(1), b = id(2), c = id(3), x = id(9);
  const std::vector<CycleCase> cases = {
      {"A first", {folder(a, "A", b), folder(b, "B", a)}, {std::nullopt, a}},
      {"B first", {folder(b, "B", a), folder(a, "A", b)}, {std::nullopt, b}},
      {"own id", {folder(a, "A", a)}, {std::nullopt}},
      {"dangling", {folder(a, "A", x), folder(b, "B", a)}, {std::nullopt, a}},
      {"three, middle first", {folder(b, "B", c), folder(a, "A", b), folder(c, "C", a)}, {std::nullopt, b, a}},
      // The second holder of an id walks through the first holder's parents.
      {"duplicate id", {folder(a, "A1", b), folder(b, "B", a), folder(a, "A2", b)}, {std::nullopt, a, std::nullopt}},
      {"duplicate, cycle later", {folder(a, "A1"), folder(a, "A2", b), folder(b, "B", c), folder(c, "C", b)},
       {std::nullopt, b, std::nullopt, b}},
  };
  for (const CycleCase& t : cases) {
    RecordList<Folder> folders = t.folders;
    repair_folder_parents(folders);
    ASSERT_EQ(folders.size(), t.parents_after.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
      EXPECT_EQ(folders[i].parent, t.parents_after[i]) << t.name << ", folder " << i;
    }
    RecordList<Folder> literal = t.folders;
    testing::literal_folder_parents(literal);
    EXPECT_EQ(folders, literal) << t.name;
  }
}

// Random small folder lists with repeated ids, dangling parents, own ids and cycles: the fast
// repair gives what the step-by-step walk gives.
TEST(FolderRepair, EqualsTheLiteralWalkOnRandomGraphs) {
  std::mt19937_64 rng(7);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int round = 0; round < 40000; ++round) {
    const std::size_t n = below(10);
    const std::size_t pool = 1 + below(n + 1);
    std::vector<Folder> folders;
    for (std::size_t i = 0; i < n; ++i) {
      Folder f = folder(id(below(pool)), std::to_string(i));
      switch (below(6)) {
        case 0: break;
        case 1: f.parent = id(100 + below(3)); break;  // names no folder (usually)
        case 2: f.parent = f.id; break;
        default: f.parent = id(below(pool)); break;
      }
      folders.push_back(f);
    }
    RecordList<Folder> fast = folders;
    RecordList<Folder> literal = folders;
    repair_folder_parents(fast);
    testing::literal_folder_parents(literal);
    ASSERT_EQ(fast, literal) << "round " << round;
    // A second run changes nothing.
    repair_folder_parents(fast);
    ASSERT_EQ(fast, literal) << "round " << round << ", second run";
  }
}

TEST(FolderRepair, LongChainClosedIntoACycle) {
  // 100,000 folders, each below the one before it, the first below the last; the list starts
  // in the middle of the chain, so the cycle is broken at the folder that comes first.
  const std::size_t n = 100'000;
  RecordList<Folder> folders;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t chain = (k + n / 2) % n;
    folders.push_back(folder(id(chain), "", id((chain + n - 1) % n)));
  }
  repair_folder_parents(folders);
  EXPECT_FALSE(folders[0].parent);
  for (std::size_t k = 1; k < n; ++k) ASSERT_TRUE(folders[k].parent) << k;
  Document doc;
  doc.folders = std::move(folders);
  EXPECT_TRUE(folder_within(doc, id(n / 2 - 1), id(n / 2)));
  const std::string path = folder_path(doc, id(n / 2 + 2));
  EXPECT_EQ(std::count(path.begin(), path.end(), '/'), 2);
}

}  // namespace
}  // namespace korvane
