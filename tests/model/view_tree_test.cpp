/*
 * Exercises the tree that sorts a document's folders and views into levels, one notation at a
 * time, and the list of folders that something can be moved to. A ViewTree takes in the document
 * on refresh, which has to run again after a change before levels, names or rows are read. Levels
 * are handed out as positions in the document's lists, while folders and views name the folder
 * they lie in by id. The larger tests let one tree follow changes and use a tree built from
 * nothing as the expected answer; the others spell out small cases or go through very deep chains.
 */
#include "model/view_tree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "doc_helpers.hpp"
#include "model/deep_documents.hpp"

namespace korvane {
namespace {

using testing::folder;
using testing::id;

// The folder is given by id, and nothing checks that a folder has it. Without an id the view lies
// at the top level.
Diagram view(std::string name, std::optional<RecordId> in = std::nullopt, Notation notation = Notation::ArchiMate) {
  Diagram v(std::move(name));
  v.folder = in;
  v.notation = notation;
  return v;
}

// Positions index doc.folders and mean the same folders only until that list changes, so the tree
// must have been refreshed with the document as it is now.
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
  // Lower-cased, the top level holds b, a and a. "A" stands before "a" in the document, and the
  // tie keeps that order.
  EXPECT_EQ(folder_names(doc, tree.child_folders(std::nullopt)), (std::vector<std::string>{"A", "a", "b"}));
  // The argument is a folder's position, not its id: 0 is "b", whose id(1) is the parent of "Ék".
  EXPECT_EQ(folder_names(doc, tree.child_folders(0)), (std::vector<std::string>{"Ék"}));
}

TEST(ViewTree, ViewsOfTheNotationOnlySortedWithTiesInDocumentOrder) {
  Document doc;
  doc.folders = {folder(id(1), "Processen")};
  doc.diagrams = {view("beta"), view("Alfa"), view("alfa"), view("Proces", id(1), Notation::Bpmn),
                  view("ALFA"), view("Weg", id(99))};
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  // "Weg" is an ArchiMate view too, but it names folder id 99, which no folder has. It is left
  // out, not moved up to the top level.
  EXPECT_EQ(view_names_of(doc, tree.views(std::nullopt)), (std::vector<std::string>{"Alfa", "alfa", "ALFA", "beta"}));
  // The folder is listed in every notation, empty where it holds only other notations' views.
  EXPECT_EQ(tree.child_folders(std::nullopt).size(), 1u);
  EXPECT_TRUE(tree.views(0).empty());
  // The document did not change here. Asking for another notation is enough to make the tree sort
  // its levels again.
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
  // The callback gets a folder's id and decides whether the rows go on into that folder; a closed
  // folder still has its own row.
  tree.rows([&](const RecordId& f) { return open.contains(f); }, rows);
  using K = ViewTreeRow::Kind;
  // Each row is kind, position and depth. Folder B comes before A's own view, so diagrams[2] at
  // depth 2 is listed ahead of diagrams[1] at depth 1, and the top level's view comes last of all.
  EXPECT_EQ(rows, (std::vector<ViewTreeRow>{{K::Folder, 0, 0},
                                            {K::Folder, 1, 1},
                                            {K::View, 2, 2},
                                            {K::View, 1, 1},
                                            {K::Folder, 2, 0},
                                            {K::View, 0, 0}}));
  // B stays in the open set, but closing A hides it. Left are A, C and "top", and the count of
  // three also shows that rows replaces what the vector held before.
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
  // The callback opens whatever it is asked about, so the three other folders are left out by the
  // tree itself and not because they are closed.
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
  // The second refresh found nothing changed, so the count stays at the one build of the first.
  EXPECT_EQ(tree.rebuilds(), 1u);
  // "C" sorts after "B", so this rename changes the order of the level and has to count as a
  // rebuild.
  doc.folders[0].name = "C";
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(tree.rebuilds(), 2u);
  EXPECT_EQ(folder_names(doc, tree.child_folders(std::nullopt)), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(tree.folder_name(0), "C");
  // The view names its folder by id, but the level is read by position: id(2) belongs to the
  // folder at position 1.
  doc.diagrams[1].folder = id(2);
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_EQ(view_names_of(doc, tree.views(1)), (std::vector<std::string>{"y"}));
  // Takes away "y", the view just moved into that folder, so its level has to become empty again.
  doc.diagrams.pop_back();
  tree.refresh(doc, Notation::ArchiMate);
  EXPECT_TRUE(tree.views(1).empty());
  tree.refresh(doc, Notation::Erd);
  // Five in all: the first refresh, the rename, the move, the removal and the other notation, one
  // each.
  EXPECT_EQ(tree.rebuilds(), 5u);
}

// The levels and rows of a tree that followed the document's changes against those of a tree
// made anew: every level, and the rows with every folder open and with some closed.
void expect_as_made_anew(const ViewTree& followed, const Document& doc, Notation notation, const std::string& where) {
  ViewTree fresh;
  fresh.refresh(doc, notation);
  // std::span has no operator==, so both sides are copied into vectors, which compare their
  // lengths as well as the positions.
  const auto same = [&](std::span<const std::size_t> a, std::span<const std::size_t> b) {
    return std::vector<std::size_t>(a.begin(), a.end()) == std::vector<std::size_t>(b.begin(), b.end());
  };
  EXPECT_TRUE(same(followed.child_folders(std::nullopt), fresh.child_folders(std::nullopt))) << where;
  EXPECT_TRUE(same(followed.views(std::nullopt), fresh.views(std::nullopt))) << where;
  // Going by position also asks for the levels of folders that no level lists, such as those in a
  // cycle, where rows would never come.
  for (std::size_t i = 0; i < doc.folders.size(); ++i) {
    EXPECT_TRUE(same(followed.child_folders(i), fresh.child_folders(i))) << where << ", folder " << i;
    EXPECT_TRUE(same(followed.views(i), fresh.views(i))) << where << ", folder " << i;
    // Names are compared with the document directly, because a rename in its place may leave the
    // levels untouched while the name still has to be the new one.
    EXPECT_EQ(followed.folder_name(i), doc.folders[i].name) << where;
  }
  for (const bool all_open : {true, false}) {
    // The second pass closes the folders whose id has a multiple of three in byte 15. The answer
    // depends on the id alone, so both trees are asked to open the same folders.
    const auto is_open = [&](const RecordId& f) { return all_open || f.bytes[15] % 3 != 0; };
    std::vector<ViewTreeRow> followed_rows;
    std::vector<ViewTreeRow> fresh_rows;
    followed.rows(is_open, followed_rows);
    fresh.rows(is_open, fresh_rows);
    EXPECT_EQ(followed_rows, fresh_rows) << where << (all_open ? ", all open" : ", some closed");
  }
}

// A tree of folders with views of two notations, a folder sharing another's id, a folder and a
// view whose parent names no folder, and two folders in a cycle.
Document tree_document() {
  Document doc;
  // The changes below reach folders and views by position, so reordering these lists shifts what
  // they hit. Folders 0 and 4 share id(1), folder 5 lies under id(50), which no folder has, and
  // folders 6 and 7 hold each other. "Beheer" and "beheer", folders 0 and 8, tie when lower-cased.
  doc.folders = {folder(id(1), "Beheer"), folder(id(2), "archief"), folder(id(3), "Sub", id(1)),
                 folder(id(4), "Diep", id(3)),  folder(id(1), "Tweede Beheer"), folder(id(5), "Los", id(50)),
                 folder(id(6), "Kring", id(7)), folder(id(7), "Kring 2", id(6)), folder(id(8), "beheer")};
  doc.diagrams = {view("Overzicht"), view("Applicaties", id(1)), view("Proces", id(2), Notation::Bpmn),
                  view("Diep in", id(4)), view("anders"), view("Zwervend", id(60)), view("b", id(3)),
                  view("A", id(3))};
  return doc;
}

// make changes the document between two refreshes, and what names the change in a failure message.
struct TreeChange {
  const char* what;
  std::function<void(Document&)> make;
};

// Every kind of change the folder and view lists take: the levels and rows follow each as a tree
// made anew has them.
const std::vector<TreeChange>& tree_changes() {
  // Built on the first call and shared after that. The functions capture nothing, so each can run
  // on as many documents as needed.
  static const std::vector<TreeChange> changes = {
      {"a folder renamed, to another place in its level", [](Document& d) { d.folders[1].name = "zz"; }},
      {"a folder renamed to the same lower-cased name", [](Document& d) { d.folders[0].name = "BEHEER"; }},
      {"a folder renamed in its place", [](Document& d) { d.folders[0].name = "Ba"; }},
      {"two folders renamed, each in its place",
       [](Document& d) {
         // "Sub" keeps its lower-cased name and "Diep" is alone in its level, so neither folder
         // moves although both are renamed before one refresh.
         d.folders[2].name = "sub";
         d.folders[3].name = "Diepst";
       }},
      {"a folder reached and left as it was", [](Document& d) { (void)d.folders[2]; }},
      {"a folder moved into another", [](Document& d) { d.folders[1].parent = id(4); }},
      {"a folder moved to the top level", [](Document& d) { d.folders[3].parent.reset(); }},
      {"a folder moved under an id no folder has", [](Document& d) { d.folders[2].parent = id(70); }},
      {"a folder taken in from under a missing id", [](Document& d) { d.folders[5].parent = id(2); }},
      {"a folder moved into a folder inside it", [](Document& d) { d.folders[0].parent = id(4); }},
      {"a folder's id changed", [](Document& d) { d.folders[2].id = id(9); }},
      {"the first of two folders sharing an id given another", [](Document& d) { d.folders[0].id = id(10); }},
      {"a folder added at the top level", [](Document& d) { d.folders.push_back(folder(id(11), "Nieuw")); }},
      {"a folder added inside another", [](Document& d) { d.folders.push_back(folder(id(11), "Nieuw", id(3))); }},
      {"a folder added with an id a folder has", [](Document& d) { d.folders.push_back(folder(id(3), "Kopie")); }},
      {"a folder added with the id the lost ones lie in",
       [](Document& d) { d.folders.push_back(folder(id(50), "Gevonden")); }},
      {"a folder added with the id a lost view lies in",
       [](Document& d) { d.folders.push_back(folder(id(60), "Voor de view")); }},
      {"two folders added, one inside the other",
       [](Document& d) {
         // Both folders arrive before the same refresh, so the inner one has a parent that is
         // itself new to the tree.
         d.folders.push_back(folder(id(12), "Boven"));
         d.folders.push_back(folder(id(13), "Onder", id(12)));
       }},
      {"a folder inserted before the others",
       [](Document& d) { d.folders.insert(d.folders.begin(), folder(id(14), "Eerst")); }},
      {"a folder removed", [](Document& d) { d.folders.erase(d.folders.begin() + 2); }},
      {"the first of two folders sharing an id removed", [](Document& d) { d.folders.erase(d.folders.begin()); }},
      {"folders removed at once",
       [](Document& d) { erase_if(d.folders, [](const Folder& f) { return f.name.size() == 4; }); }},
      {"the last folder removed", [](Document& d) { d.folders.pop_back(); }},
      {"the folders replaced by the same", [](Document& d) { d.folders = std::vector<Folder>(d.folders.items()); }},
      {"the folders replaced by others", [](Document& d) { d.folders = {folder(id(20), "Enig")}; }},
      {"every folder reached at once", [](Document& d) { (void)d.folders.data(); }},
      {"every folder removed", [](Document& d) { d.folders.clear(); }},
      {"a view renamed", [](Document& d) { d.diagrams[0].name = "aaa"; }},
      {"a view renamed in its place", [](Document& d) { d.diagrams[0].name = "overzicht"; }},
      {"a view of another notation renamed", [](Document& d) { d.diagrams[2].name = "Aaa"; }},
      {"a view moved into a folder", [](Document& d) { d.diagrams[4].folder = id(4); }},
      {"a view moved to the top level", [](Document& d) { d.diagrams[1].folder.reset(); }},
      {"a view moved under an id no folder has", [](Document& d) { d.diagrams[6].folder = id(70); }},
      {"a view taken in from under a missing id", [](Document& d) { d.diagrams[5].folder = id(1); }},
      {"a view given the other notation", [](Document& d) { d.diagrams[2].notation = Notation::ArchiMate; }},
      {"a view of the notation given another", [](Document& d) { d.diagrams[7].notation = Notation::Erd; }},
      {"a view added", [](Document& d) { d.diagrams.push_back(view("Nieuwe view", id(3))); }},
      {"a view of another notation added", [](Document& d) { d.diagrams.push_back(view("Dmn", id(3), Notation::Dmn)); }},
      {"a view added under an id no folder has", [](Document& d) { d.diagrams.push_back(view("Weg", id(80))); }},
      {"a view inserted before the others",
       [](Document& d) { d.diagrams.insert(d.diagrams.begin(), view("Eerst", id(1))); }},
      {"a view removed", [](Document& d) { d.diagrams.erase(d.diagrams.begin() + 1); }},
      {"views removed at once",
       [](Document& d) { erase_if(d.diagrams, [](const Diagram& v) { return v.name.size() == 1; }); }},
      {"the views replaced", [](Document& d) { d.diagrams = {view("Alleen")}; }},
      {"a folder and the views in it moved at once",
       [](Document& d) {
         // "Sub" goes to the top level, view "b" leaves it for "archief", and view "A" stays in it
         // under the name "c", so three levels change before one refresh.
         d.folders[2].parent.reset();
         d.diagrams[6].folder = id(2);
         d.diagrams[7].name = "c";
       }},
  };
  return changes;
}

TEST(ViewTree, FollowsEveryKindOfChangeAsATreeMadeAnew) {
  for (const TreeChange& change : tree_changes()) {
    Document doc = tree_document();
    ViewTree tree;
    // Without this refresh the next one would be a first build, and the test would compare two new
    // trees instead of one that followed the change.
    tree.refresh(doc, Notation::ArchiMate);
    change.make(doc);
    tree.refresh(doc, Notation::ArchiMate);
    expect_as_made_anew(tree, doc, Notation::ArchiMate, change.what);
    const std::size_t rebuilds = tree.rebuilds();
    // A new change epoch is not a change to the document, so neither of the two refreshes after it
    // may count as a rebuild.
    begin_change_epoch();
    tree.refresh(doc, Notation::ArchiMate);
    tree.refresh(doc, Notation::ArchiMate);
    EXPECT_EQ(tree.rebuilds(), rebuilds) << change.what << ": the levels changed again without a change";
  }
  // All of them one after another on one tree, switching the notation between them.
  Document doc = tree_document();
  ViewTree tree;
  Notation notation = Notation::ArchiMate;
  // The first round stays with ArchiMate. The second switches between ArchiMate and BPMN after
  // each change, so the tree must cope with both kinds of news in turn.
  for (int round = 0; round < 2; ++round) {
    for (const TreeChange& change : tree_changes()) {
      if (std::string_view(change.what).starts_with("every folder removed")) continue;
      // The changes use fixed positions, up to diagrams[7], so a document that has shrunk is
      // replaced before the next one. The same tree goes on with the replacement.
      if (doc.folders.size() < 9 || doc.diagrams.size() < 8) doc = tree_document();
      // Takes in the previous notation switch or a replaced document first, so that the change
      // below is the only news for the refresh after it.
      tree.refresh(doc, notation);
      change.make(doc);
      tree.refresh(doc, notation);
      expect_as_made_anew(tree, doc, notation, std::string(change.what) + " (one after another)");
      if (round == 1) notation = notation == Notation::ArchiMate ? Notation::Bpmn : Notation::ArchiMate;
    }
  }
}

// A rename that leaves the folder or view in its place in its level changes no level, so that
// the rows are not listed again; one that moves it, or anything else, does.
TEST(ViewTree, ARenameInItsPlaceChangesNoLevel) {
  struct Rename {
    const char* what;
    std::function<void(Document&)> make;
    // Tells whether rebuilds() has to move for this rename; the names themselves must be right in
    // either case.
    bool levels_change;
  };
  const std::vector<Rename> renames = {
      {"a folder to the same lower-cased name", [](Document& d) { d.folders[0].name = "BEHEER"; }, false},
      {"a folder to another name in its place", [](Document& d) { d.folders[0].name = "Ba"; }, false},
      {"the only folder in a level", [](Document& d) { d.folders[3].name = "Wat dan ook"; }, false},
      {"a folder no level lists", [](Document& d) { d.folders[5].name = "Nergens"; }, false},
      {"two folders of one level, each in its place",
       [](Document& d) {
         // Lower-cased, the top level read archief, beheer, beheer, tweede beheer. It becomes
         // archief, ba, bf, tweede beheer: the same folders in the same places.
         d.folders[0].name = "Ba";
         d.folders[8].name = "Bf";
       },
       false},
      {"a view in its place", [](Document& d) { d.diagrams[0].name = "overzicht"; }, false},
      {"a view of another notation", [](Document& d) { d.diagrams[2].name = "Aaa"; }, false},
      {"a folder to another place", [](Document& d) { d.folders[0].name = "Zz"; }, true},
      {"two folders of one level trading places",
       [](Document& d) {
         // The same two names the other way round: folder 8 now sorts before folder 0, so the
         // level changes.
         d.folders[0].name = "Bf";
         d.folders[8].name = "Ba";
       },
       true},
      {"a view to another place", [](Document& d) { d.diagrams[0].name = "aaa"; }, true},
      {"a folder in its place and a view to another",
       [](Document& d) {
         // The folder alone would change no level, but "aaa" moves the view ahead of "anders". One
         // move among the renames is enough for a rebuild.
         d.folders[0].name = "Ba";
         d.diagrams[0].name = "aaa";
       },
       true},
      {"a folder renamed in its place and moved", [](Document& d) {
         // The new name would leave the folder in its place, but the new parent takes it out of
         // the top level and into "archief".
         d.folders[0].name = "Ba";
         d.folders[0].parent = id(2);
       },
       true},
  };
  for (const Rename& rename : renames) {
    Document doc = tree_document();
    ViewTree tree;
    tree.refresh(doc, Notation::ArchiMate);
    const std::size_t rebuilds = tree.rebuilds();
    rename.make(doc);
    tree.refresh(doc, Notation::ArchiMate);
    // Compares only whether the count moved, not by how much.
    EXPECT_EQ(tree.rebuilds() != rebuilds, rename.levels_change) << rename.what;
    // Runs for renames without a rebuild too, since the tree has to give the new names even when
    // its levels stayed as they were.
    expect_as_made_anew(tree, doc, Notation::ArchiMate, rename.what);
  }
}

// Random renames, moves, additions and removals of folders and views, with change logs so short
// that they fill up and drop their older half every few changes: after every step the tree is as
// one made anew.
TEST(ViewTree, FollowsRandomChangesAsATreeMadeAnew) {
  // The limits outlive this test's own objects, so the old ones are kept here and put back at the
  // end. The loop must be left by break and not by return, or later tests would run with the short
  // logs.
  const ChangeLogLimits before = change_log_limits();
  set_change_log_limits(ChangeLogLimits{8, 2});
  // The fixed seed gives the same numbers on each run, so a failing step can be reached again with
  // the same build.
  std::mt19937 random(7);
  // Returns 0 for n = 0 instead of dividing by zero. Position 0 of an empty list is still out of
  // range, so callers check for that themselves.
  const auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::size_t{random() % n}; };
  // Names that differ only in case, an empty one and one outside ASCII make ties and order changes
  // frequent. The draws use below(8), so the list must keep at least eight names.
  static const char* kNames[] = {"a", "B", "b", "Map", "map", "é", "", "Z"};
  Document doc = tree_document();
  ViewTree tree;
  ViewTree lagging;
  int lagging_look = 0;
  int lagging_looks = 0;
  // New ids count up from 101, clear of 90 to 92, which are handed out on purpose to cause
  // clashes.
  std::uint64_t next = 100;
  // Picks a parent: none in one draw out of five, an id from 90 to 92 in one out of nine of the
  // rest, and otherwise the id of an existing folder. That may be the folder being moved or one
  // inside it, so cycles arise too.
  const auto some_folder_id = [&]() -> std::optional<RecordId> {
    if (doc.folders.empty() || below(5) == 0) return std::nullopt;
    // Cases 2 and 9 can give these ids to folders, so what lies under one can be lost at one step
    // and found at a later one.
    if (below(9) == 0) return id(90 + below(3));  // no folder's
    return doc.folders[below(doc.folders.size())].id;
  };
  for (int step = 0; step < 3000; ++step) {
    switch (below(12)) {
      case 0: if (!doc.folders.empty()) doc.folders[below(doc.folders.size())].name = kNames[below(8)]; break;
      case 1: if (!doc.folders.empty()) doc.folders[below(doc.folders.size())].parent = some_folder_id(); break;
      // One folder in six gets an id from 90 to 92, so several folders can come to share an id.
      case 2: doc.folders.push_back(folder(below(6) == 0 ? id(90 + below(3)) : id(++next), kNames[below(8)], some_folder_id())); break;
      // What lay in the removed folder keeps its parent id, which may now name no folder, or
      // another folder with the same id. At least two folders are left, so the other cases keep
      // having work.
      case 3: if (doc.folders.size() > 2) doc.folders.erase(doc.folders.begin() + static_cast<std::ptrdiff_t>(below(doc.folders.size()))); break;
      case 4: if (!doc.diagrams.empty()) doc.diagrams[below(doc.diagrams.size())].name = kNames[below(8)]; break;
      case 5: if (!doc.diagrams.empty()) doc.diagrams[below(doc.diagrams.size())].folder = some_folder_id(); break;
      case 6: doc.diagrams.push_back(view(kNames[below(8)], some_folder_id(), below(3) == 0 ? Notation::Bpmn : Notation::ArchiMate)); break;
      case 7: if (doc.diagrams.size() > 2) doc.diagrams.erase(doc.diagrams.begin() + static_cast<std::ptrdiff_t>(below(doc.diagrams.size()))); break;
      case 8: if (!doc.diagrams.empty()) doc.diagrams[below(doc.diagrams.size())].notation = below(2) == 0 ? Notation::Bpmn : Notation::ArchiMate; break;
      // Folders and views inside still name the old id, so they drop out of this folder, and a new
      // id from 90 to 92 may bring others in.
      case 9: if (!doc.folders.empty()) doc.folders[below(doc.folders.size())].id = id(below(4) == 0 ? 90 + below(3) : ++next); break;
      case 10: begin_change_epoch(); break;
      default: break;  // a frame without a change
    }
    // Changes every 250 steps, so the trees meet a switch of notation together with changes they
    // have not taken in yet.
    const Notation notation = step % 500 < 250 ? Notation::ArchiMate : Notation::Bpmn;
    // A second tree looks only after 3 to 30 steps, so that the logs fill up and drop what it
    // has not read yet while it lags.
    if (step == lagging_look) {
      lagging.refresh(doc, notation);
      expect_as_made_anew(lagging, doc, notation, "step " + std::to_string(step) + ", lagging");
      // The gaps run 12, 21, 30 and 3 steps and then repeat, so the looks fall at steps 0, 12, 33,
      // 63 and 66.
      lagging_look += 3 + (++lagging_looks % 4) * 9;
    }
    // Has to stay below the lagging tree's part: a continue before it could jump over the step it
    // waits for, and step == lagging_look would then never hold again.
    if (below(4) == 0) continue;  // the tree looks again only after some steps
    tree.refresh(doc, notation);
    expect_as_made_anew(tree, doc, notation, "step " + std::to_string(step));
    // Later steps build on the same tree and would repeat the failure, so the first one ends the
    // loop and leaves its step number in the message.
    if (::testing::Test::HasFailure()) break;
  }
  set_change_log_limits(before);
}

TEST(MoveTargets, AFolderIsNeverOfferedItselfOrWhatIsInside) {
  Document doc;
  // A > B > C, D, and "a" with the same lower-cased path as A, listed after it.
  doc.folders = {folder(id(4), "D"), folder(id(1), "A"), folder(id(2), "B", id(1)), folder(id(3), "C", id(2)),
                 folder(id(5), "a")};
  const std::vector<MoveTarget> for_view = move_targets(doc, std::nullopt);
  std::vector<std::string> paths;
  for (const MoveTarget& t : for_view) paths.push_back(t.path);
  // Sorted by the whole lower-cased path. "A" and "a" tie and keep their document order, and both
  // come before "A / B" because the shorter path is its beginning.
  EXPECT_EQ(paths, (std::vector<std::string>{"A", "a", "A / B", "A / B / C", "D"}));

  std::vector<RecordId> for_b;
  for (const MoveTarget& t : move_targets(doc, id(2))) for_b.push_back(t.folder);
  // Moving B rules out B and C, which lies inside it. A is offered although B already lies there.
  EXPECT_EQ(for_b, (std::vector<RecordId>{id(1), id(5), id(4)}));
}

TEST(MoveTargets, ParentCyclesEnd) {
  Document doc;
  doc.folders = {folder(id(1), "X", id(2)), folder(id(2), "Y", id(1))};
  const std::vector<MoveTarget> targets = move_targets(doc, std::nullopt);
  // With no folder being moved both are offered, though neither can be reached from the top level.
  EXPECT_EQ(targets.size(), 2u);
  // Y lies in X and X in Y, so moving X rules out both.
  EXPECT_TRUE(move_targets(doc, id(1)).empty());
}

// A million folders, each in the one before, as a model file can hold them: every folder is a
// row a level deeper than the one before, the deepest view below them all, and the rows of the
// levels above follow; listing them takes no call per level on the stack.
TEST(ViewTree, AChainOfAMillionFoldersIsListedLevelByLevel) {
  constexpr std::size_t kDepth = 1'000'000;
  testing::FolderChainViews where;
  // where receives the positions of the three views in the chain: in the deepest folder, in the
  // first one and at the top level.
  const Document doc = testing::folder_chain_document(kDepth, &where);
  ViewTree tree;
  tree.refresh(doc, Notation::ArchiMate);
  std::vector<ViewTreeRow> rows;
  tree.rows([](const RecordId&) { return true; }, rows);
  using K = ViewTreeRow::Kind;
  ASSERT_EQ(rows.size(), kDepth + 3);
  for (std::size_t i = 0; i < kDepth; ++i) {
    const auto depth = static_cast<std::uint32_t>(i);
    // ASSERT stops at the first wrong row; EXPECT could print a million failures.
    ASSERT_EQ(rows[i], (ViewTreeRow{K::Folder, i, depth})) << i;
  }
  // The last folder has depth kDepth - 1, so the view inside it is one deeper. The two views after
  // it follow on the way back up, at depths 1 and 0.
  EXPECT_EQ(rows[kDepth], (ViewTreeRow{K::View, where.deepest, static_cast<std::uint32_t>(kDepth)}));
  EXPECT_EQ(rows[kDepth + 1], (ViewTreeRow{K::View, where.shallow, 1}));
  EXPECT_EQ(rows[kDepth + 2], (ViewTreeRow{K::View, where.top, 0}));

  // A folder closed half way down hides the rest of the chain.
  const RecordId closed = doc.folders[kDepth / 2].id;
  tree.rows([&](const RecordId& f) { return f != closed; }, rows);
  // The closed folder itself keeps its row, so folders 0 to 500000 make 500001 rows. The views in
  // the first folder and at the top level bring it to 500003.
  EXPECT_EQ(rows.size(), kDepth / 2 + 3);
}

// "Verplaats naar" in a chain of folders as deep as a file makes it: a folder is offered every
// folder above it, each once; a path too long for an entry shows its end after "… / ", and the
// walks up the chain cost it once, not once per folder.
TEST(MoveTargets, AChainOfFoldersAsDeepAsAFileMakesIt) {
  constexpr std::size_t kDepth = 200'000;
  const Document doc = testing::folder_chain_document(kDepth);
  // Moves folder 100000 of the chain. That leaves folders 0 to 99999 as targets, since the others
  // are the folder itself and those inside it.
  const std::vector<MoveTarget> targets = move_targets(doc, doc.folders[kDepth / 2].id);
  ASSERT_EQ(targets.size(), kDepth / 2);
  // The set drops repeats, so its size together with that of the list shows that no folder is
  // offered twice.
  std::set<RecordId> offered;
  for (const MoveTarget& t : targets) {
    offered.insert(t.folder);
    // size() counts bytes, not characters, and "…" takes three of them in UTF-8. The margin of 20
    // leaves room for such a beginning.
    EXPECT_LE(t.path.size(), kLongestShownPath + 20) << t.path;
  }
  EXPECT_EQ(offered.size(), kDepth / 2);
  EXPECT_FALSE(offered.contains(doc.folders[kDepth / 2].id));
  EXPECT_TRUE(offered.contains(doc.folders[kDepth / 2 - 1].id));
  EXPECT_FALSE(offered.contains(doc.folders[kDepth - 1].id));

  // Finds a target by folder id. A folder that is not offered gives a text that matches none of
  // the paths expected below, so the checks fail with a readable message.
  const auto path_of = [&](std::size_t folder) {
    for (const MoveTarget& t : targets) {
      if (t.folder == doc.folders[folder].id) return t.path;
    }
    return std::string("(niet aangeboden)");
  };
  EXPECT_EQ(path_of(2), "Map 0 / Map 1 / Map 2");
  // rfind with start 0 can match only at the very beginning, so this tests what the path starts
  // with.
  EXPECT_EQ(path_of(kDepth / 2 - 1).rfind("… / ", 0), 0u) << path_of(kDepth / 2 - 1);
  // The cut has to come off the front: the last two names, " / Map 99998 / Map 99999", must still
  // be there in full.
  const std::string end = " / Map " + std::to_string(kDepth / 2 - 2) + " / Map " + std::to_string(kDepth / 2 - 1);
  EXPECT_TRUE(path_of(kDepth / 2 - 1).ends_with(end)) << path_of(kDepth / 2 - 1);
}

}  // namespace
}  // namespace korvane
