// The Views pane in headless frames: the rows of the open folders, clicks that open a view or
// a folder, double clicks that rename in place (by id, blank folder names fall back), drags
// onto folders and the zone below the tree, the context menus and the toolbar.
#include "panels/views_pane.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>

#include "canvas/drag_payloads.hpp"
#include "model/doc_helpers.hpp"
#include "panels/pane_harness.hpp"

namespace korvane {
namespace {

using testing::folder;
using testing::id;

Diagram view(std::uint64_t n, std::string name, std::optional<RecordId> in = std::nullopt,
             Notation notation = Notation::ArchiMate) {
  Diagram v(std::move(name));
  v.id = id(100 + n);
  v.folder = in;
  v.notation = notation;
  return v;
}

class ViewsPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    // "Beheer" holds "Sub" and "Archief" holds only a BPMN view.
    doc.folders = {folder(id(1), "Beheer"), folder(id(2), "archief"), folder(id(3), "Sub", id(1))};
    doc.diagrams = {view(1, "Overzicht"), view(2, "Applicaties", id(1)), view(3, "Proces 1", id(2), Notation::Bpmn),
                    view(4, "Diep", id(3)), view(5, "anders")};
    open_views = {id(101)};
    body = [this] {
      ViewsFrame frame{.document = doc,
                       .notation = notation,
                       .open_views = open_views,
                       .current_view = current,
                       .renaming_view = renaming_view,
                       .renaming_folder = renaming_folder,
                       .action = std::nullopt,
                       .open_template_picker = false};
      views_toolbar(frame);
      ImGui::Separator();
      views_tab(memory, frame);
      if (body_extra) body_extra();
      if (frame.action) actions.push_back(*frame.action);
      picker |= frame.open_template_picker;
    };
    frames(3);
  }

  // The labels of the tree's rows (folders and views), in order.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const std::string& label : labels()) {
      if (label == "+ Nieuwe view" || label == "+ Map" || label == "Uit sjabloon…") continue;
      out.push_back(label);
    }
    return out;
  }
  void double_click(const std::string& label) {
    click(label);
    click(label);
  }
  void pause() { frames(30); }

  Document doc;
  Notation notation = Notation::ArchiMate;
  std::vector<RecordId> open_views;
  std::optional<RecordId> current = id(101);
  std::optional<RecordId> renaming_view;
  std::optional<FolderRename> renaming_folder;
  ViewsPaneMemory memory;
  std::function<void()> body_extra;  // run after the tree, inside the pane's window
  std::vector<ViewsAction> actions;
  bool picker = false;
};

TEST_F(ViewsPane, FoldersBeforeViewsSortedPerLevelAndOnlyTheNotationsViews) {
  EXPECT_EQ(rows(), (std::vector<std::string>{"archief", "Beheer", "Sub", "Diep", "Applicaties", "anders",
                                              "Overzicht"}));
  EXPECT_TRUE(find("Overzicht")->ticked) << "the open current view is shown selected";
  EXPECT_FALSE(find("anders")->ticked);
  notation = Notation::Bpmn;
  frames(1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"archief", "Proces 1", "Beheer", "Sub"}))
      << "folders show in every notation, also when empty";
}

// A row cuts a long name off; its tooltip shows the name whole above what the row does.
TEST_F(ViewsPane, TooltipsShowTheWholeName) {
  ui.move_mouse(centre_of("Overzicht"));
  frames(2);
  EXPECT_EQ(tooltip(), "Overzicht\nKlik om te openen, dubbelklik om te hernoemen, sleep naar een map om te "
                       "verplaatsen of naar het canvas voor een verwijzing");
  ui.move_mouse(centre_of("Beheer"));
  frames(2);
  EXPECT_EQ(tooltip(), "Beheer\nKlik om open of dicht te klappen, dubbelklik om te hernoemen, sleep om te verplaatsen");
}

TEST_F(ViewsPane, AClickOpensAViewAndAFolderClickFoldsIt) {
  click("anders");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], ViewsAction{ViewsAction::OpenView{4}});
  pause();
  click("Beheer");
  frames(1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"archief", "Beheer", "anders", "Overzicht"}));
  pause();
  click("Beheer");
  frames(1);
  EXPECT_EQ(find("Diep") != nullptr, true);
  EXPECT_EQ(actions.size(), 1u) << "folding reports no action";
}

TEST_F(ViewsPane, DoubleClickOnAViewOpensItAndRenamesItInPlaceByItsId) {
  double_click("anders");
  EXPECT_EQ(actions.front(), ViewsAction{ViewsAction::OpenView{4}});
  EXPECT_EQ(renaming_view, id(105));
  frames(2);
  EXPECT_EQ(find("anders"), nullptr);
  ASSERT_NE(find("naamveld"), nullptr);
  EXPECT_EQ(memory.cursor_to_end, false) << "the cursor was put behind the name";
  ui.type_text("X");
  frames(2);
  EXPECT_EQ(doc.diagrams[4].name, "andersX") << "typed at the end of the name";
  // A click elsewhere ends the renaming; the name stays as typed.
  ui.click(ImVec2(900, 700), draw);
  EXPECT_FALSE(renaming_view);
  EXPECT_EQ(doc.diagrams[4].name, "andersX");
  EXPECT_NE(find("andersX"), nullptr);
}

TEST_F(ViewsPane, ABlankViewNameStaysButABlankFolderNameFallsBack) {
  renaming_view = id(105);
  frames(2);
  for (int i = 0; i < 6; ++i) ui.tap(Key::Backspace, draw);
  ui.click(ImVec2(900, 700), draw);
  EXPECT_EQ(doc.diagrams[4].name, "");
  EXPECT_FALSE(renaming_view);

  pause();
  double_click("Beheer");
  ASSERT_TRUE(renaming_folder);
  EXPECT_EQ(renaming_folder->folder, id(1));
  frames(2);
  for (int i = 0; i < 6; ++i) ui.tap(Key::Backspace, draw);
  ui.type_text("  ");
  frames(2);
  ui.click(ImVec2(900, 700), draw);
  EXPECT_FALSE(renaming_folder);
  EXPECT_EQ(doc.folders[0].name, "Beheer") << "blanked over several frames, it still falls back";
}

TEST_F(ViewsPane, ARenameOfAViewOfAnotherNotationOrGoneShowsNoField) {
  renaming_view = id(103);  // the BPMN view
  frames(2);
  EXPECT_EQ(find("naamveld"), nullptr);
  renaming_view = id(999);
  frames(2);
  EXPECT_EQ(find("naamveld"), nullptr);
}

TEST_F(ViewsPane, DraggingOntoAFolderOrBelowTheTreeMovesAndOntoItselfDoesNothing) {
  start_drag("anders", centre_of("archief"));
  release_drag();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (ViewsAction{ViewsAction::MoveView{id(105), id(2)}}));

  pause();
  start_drag("Diep", ImVec2(100, 600));
  release_drag();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1], (ViewsAction{ViewsAction::MoveView{id(104), std::nullopt}}));

  pause();
  start_drag("Sub", centre_of("archief"));
  release_drag();
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[2], (ViewsAction{ViewsAction::MoveFolder{id(3), id(2)}}));

  pause();
  const ImVec2 beheer = centre_of("Beheer");
  start_drag("Beheer", ImVec2(beheer.x + 30, beheer.y));
  release_drag();
  EXPECT_EQ(actions.size(), 3u) << "a folder dropped on its own row";
  // Onto a folder inside it: reported; the move is refused when carried out.
  pause();
  start_drag("Beheer", centre_of("Sub"));
  release_drag();
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[3], (ViewsAction{ViewsAction::MoveFolder{id(1), id(3)}}));
}

TEST_F(ViewsPane, ViewMenuOpensRenamesMovesAndDeletesOnlyWithMoreThanOneView) {
  right_click("Applicaties");
  frames(1);
  EXPECT_NE(find("Openen"), nullptr);
  EXPECT_TRUE(find("Verwijderen")->enabled);
  click("Verwijderen");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], ViewsAction{ViewsAction::DeleteView{1}});

  pause();
  right_click("Applicaties");
  frames(1);
  ui.move_mouse(centre_of("Verplaats naar"));
  frames(3);
  EXPECT_TRUE(find("(bovenaan)")->enabled) << "the view lies in a folder";
  EXPECT_FALSE(find("Beheer", 1)->enabled) << "the folder it lies in (after its row in the tree)";
  ASSERT_NE(find("Beheer / Sub"), nullptr);
  click("Beheer / Sub");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1], (ViewsAction{ViewsAction::MoveView{id(102), id(3)}}));

  // A single view: "Verwijderen" is disabled.
  pause();
  doc.diagrams = {view(1, "Overzicht")};
  frames(2);
  right_click("Overzicht");
  frames(1);
  EXPECT_FALSE(find("Verwijderen")->enabled);
  click("Hernoemen");
  EXPECT_EQ(renaming_view, id(101));
}

TEST_F(ViewsPane, FolderMenuOffersNeitherItselfNorWhatIsInsideAndDeletes) {
  right_click("Beheer");
  frames(1);
  ui.move_mouse(centre_of("Verplaats naar"));
  frames(3);
  EXPECT_FALSE(find("(bovenaan)")->enabled) << "a folder at the top level";
  EXPECT_NE(find("archief"), nullptr);
  EXPECT_EQ(find("Beheer / Sub"), nullptr);
  const std::vector<std::string> all = labels();
  EXPECT_EQ(std::count(all.begin(), all.end(), "Beheer"), 1) << "only its own row, not a target";
  ui.click(ImVec2(900, 700), draw);  // closes the menu

  pause();
  right_click("Sub");
  frames(1);
  click("Nieuwe view in deze map");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], ViewsAction{ViewsAction::NewView{id(3)}});
  pause();
  right_click("Sub");
  frames(1);
  click("Nieuwe map hierin");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::NewFolder{id(3)}});
  pause();
  right_click("Sub");
  frames(1);
  click("Map verwijderen");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::DeleteFolder{id(3)}});
  pause();
  right_click("Sub");
  frames(1);
  click("Hernoemen");
  ASSERT_TRUE(renaming_folder);
  EXPECT_EQ(renaming_folder->folder, id(3));
  EXPECT_EQ(renaming_folder->name_before, "Sub");
}

TEST_F(ViewsPane, ToolbarAndBackgroundMenu) {
  click("+ Nieuwe view");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::NewView{}});
  pause();
  click("+ Map");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::NewFolder{}});
  pause();
  click("Uit sjabloon…");
  EXPECT_TRUE(picker);
  EXPECT_EQ(actions.size(), 2u);
  pause();
  ui.click(ImVec2(100, 600), draw, 1);
  frames(1);
  click("Nieuwe map");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::NewFolder{}});
  pause();
  ui.click(ImVec2(100, 600), draw, 1);
  frames(1);
  click("Nieuwe view");
  EXPECT_EQ(actions.back(), ViewsAction{ViewsAction::NewView{}});
}

// The rows follow every kind of change of the folders, the views, the open folders and the
// notation, one after another; a frame without a change lists no row again and reaches no record
// of the document for writing, so that what follows the document's lists sees no change either.
TEST_F(ViewsPane, RowsFollowEveryKindOfChangeAndAFrameWithoutOneListsNothing) {
  struct Change {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> rows;
  };
  const std::vector<Change> changes = {
      {"a folder renamed", [&] { doc.folders[1].name = "Zarchief"; },
       {"Beheer", "Sub", "Diep", "Applicaties", "Zarchief", "anders", "Overzicht"}},
      {"a view renamed", [&] { doc.diagrams[4].name = "Zanders"; },
       {"Beheer", "Sub", "Diep", "Applicaties", "Zarchief", "Overzicht", "Zanders"}},
      {"a folder moved into another", [&] { doc.folders[2].parent = id(2); },
       {"Beheer", "Applicaties", "Zarchief", "Sub", "Diep", "Overzicht", "Zanders"}},
      {"a view moved into a folder", [&] { doc.diagrams[0].folder = id(1); },
       {"Beheer", "Applicaties", "Overzicht", "Zarchief", "Sub", "Diep", "Zanders"}},
      {"a folder closed by a click", [&] { click("Zarchief"); },
       {"Beheer", "Applicaties", "Overzicht", "Zarchief", "Zanders"}},
      {"a folder added", [&] { doc.folders.push_back(folder(id(4), "Nieuw", id(1))); },
       {"Beheer", "Nieuw", "Applicaties", "Overzicht", "Zarchief", "Zanders"}},
      {"a view added", [&] { doc.diagrams.push_back(view(6, "Extra", id(4))); },
       {"Beheer", "Nieuw", "Extra", "Applicaties", "Overzicht", "Zarchief", "Zanders"}},
      {"a folder opened by a click", [&] { click("Zarchief"); },
       {"Beheer", "Nieuw", "Extra", "Applicaties", "Overzicht", "Zarchief", "Sub", "Diep", "Zanders"}},
      {"another folder closed by a click", [&] { click("Beheer"); }, {"Beheer", "Zarchief", "Sub", "Diep", "Zanders"}},
      // As the dispatch of a move opens the folder moved into, from within the scroll area.
      {"a folder opened by a command",
       [&] {
         body_extra = [] { set_folder_open(id(1), true); };
         frames(1);
         body_extra = nullptr;
       },
       {"Beheer", "Nieuw", "Extra", "Applicaties", "Overzicht", "Zarchief", "Sub", "Diep", "Zanders"}},
      {"a view removed", [&] { doc.diagrams.erase(doc.diagrams.begin() + 3); },
       {"Beheer", "Nieuw", "Extra", "Applicaties", "Overzicht", "Zarchief", "Sub", "Zanders"}},
      {"a folder removed", [&] { doc.folders.erase(doc.folders.begin() + 3); },
       {"Beheer", "Applicaties", "Overzicht", "Zarchief", "Sub", "Zanders"}},
      {"the notation switched", [&] { notation = Notation::Bpmn; }, {"Beheer", "Zarchief", "Sub", "Proces 1"}},
      {"a view given the notation", [&] { doc.diagrams[1].notation = Notation::Bpmn; },
       {"Beheer", "Applicaties", "Zarchief", "Sub", "Proces 1"}},
      {"the folders replaced", [&] { doc.folders = {folder(id(1), "Enig")}; }, {"Enig", "Applicaties"}},
  };
  for (const Change& change : changes) {
    change.make();
    frames(1);
    EXPECT_EQ(rows(), change.rows) << change.what;
    ListCursor folders_seen;
    ListCursor views_seen;
    (void)doc.folders.changes().read(folders_seen);
    (void)doc.diagrams.changes().read(views_seen);
    const std::size_t listings = memory.listings;
    ui.move_mouse(centre_of(change.rows.front()));
    frames(3);
    EXPECT_EQ(memory.listings, listings) << change.what << ": listed again without a change";
    EXPECT_TRUE(doc.folders.changes().quiet_since(folders_seen)) << change.what;
    EXPECT_TRUE(doc.diagrams.changes().quiet_since(views_seen)) << change.what;
    pause();
  }
}

// A folder or view renamed in its place shows its new name with the rows as they were listed;
// one renamed to another place is listed again.
TEST_F(ViewsPane, ARenameInItsPlaceShowsTheNewNameWithoutListingTheRowsAgain) {
  const std::size_t listings = memory.listings;
  doc.folders[2].name = "Onder";  // the only folder in "Beheer"
  doc.diagrams[4].name = "Anders";
  frames(1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"archief", "Beheer", "Onder", "Diep", "Applicaties", "Anders",
                                              "Overzicht"}));
  EXPECT_EQ(memory.listings, listings);
  doc.diagrams[4].name = "zzz";
  frames(1);
  EXPECT_EQ(rows(), (std::vector<std::string>{"archief", "Beheer", "Onder", "Diep", "Applicaties", "Overzicht",
                                              "zzz"}));
  EXPECT_EQ(memory.listings, listings + 1);
}

// "Verplaats naar" with many folders: its entries are made once when it opens, in the order and
// with the texts move_targets gives, and made again only when the folders change while it is
// open; only the entries in sight are laid out, and the menu is as wide as its widest entry even
// while that one is out of sight.
TEST_F(ViewsPane, MoveMenuMakesItsEntriesOnceAndLaysOutThoseInSight) {
  for (std::uint64_t i = 0; i < 400; ++i) doc.folders.push_back(folder(id(1000 + i), "m" + std::to_string(1000 + i)));
  doc.folders.push_back(folder(id(2000), "zz een map met een heel lange naam die ver onderaan staat"));
  frames(2);
  const std::vector<MoveTarget> targets = move_targets(doc, std::nullopt);
  const auto open_menu = [&] {
    right_click("Applicaties");
    frames(1);
    ui.move_mouse(centre_of("Verplaats naar"));
    frames(3);
  };
  // The entries drawn after "(bovenaan)", before the menu's "Verwijderen".
  const auto entries = [&] {
    const std::vector<std::string> all = labels();
    const auto top = std::find(all.begin(), all.end(), "(bovenaan)");
    const auto from = top == all.end() ? all.end() : top + 1;
    return std::vector<std::string>(from, std::find(from, all.end(), "Verwijderen"));
  };
  open_menu();
  const std::vector<std::string> shown = entries();
  ASSERT_GT(shown.size(), 10u);
  EXPECT_LT(shown.size(), 100u) << "only the entries in sight";
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], targets[i].path) << i;
  EXPECT_EQ(memory.move_menu.made, 1u);
  frames(5);
  EXPECT_EQ(memory.move_menu.made, 1u) << "made again without a change";
  const ImGuiWindow* menu = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
  ASSERT_NE(menu, nullptr);
  EXPECT_GE(menu->ContentSize.x, memory.move_menu.widest);
  EXPECT_GT(memory.move_menu.widest, find(targets[0].path, 1)->max.x - find(targets[0].path, 1)->min.x + 100.0f)
      << "the widest entry is the long one, out of sight";

  doc.folders[0].name = "Aaa";  // as an undo while the menu is open
  frames(2);
  EXPECT_EQ(memory.move_menu.made, 2u);
  EXPECT_NE(find("Aaa"), nullptr);
  ui.click(ImVec2(900, 700), draw);  // closes the menu
  pause();
  open_menu();
  EXPECT_EQ(memory.move_menu.made, 3u) << "made again when it opens again";
}

TEST_F(ViewsPane, OnlyTheRowsInSightAreLaidOutAndTheTreeSortsOnlyAfterAChange) {
  for (std::uint64_t i = 0; i < 400; ++i) doc.diagrams.push_back(view(10 + i, "v" + std::to_string(1000 + i)));
  frames(2);
  const std::size_t rebuilds = memory.tree.rebuilds();
  frames(5);
  EXPECT_EQ(memory.tree.rebuilds(), rebuilds);
  EXPECT_LT(rows().size(), 80u);
  doc.diagrams[10].name = "aaa";
  frames(1);
  EXPECT_EQ(memory.tree.rebuilds(), rebuilds + 1);
}

}  // namespace
}  // namespace korvane
