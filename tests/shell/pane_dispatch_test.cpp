// What the panes show and how their reports are carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/view_export.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/model_ops.hpp"
#include "app_driver.hpp"
#include "shell/app.hpp"
#include "notations/erd_sql.hpp"
#include "platform/temp_folder.hpp"
#include "shell/dock_layout.hpp"
#include "shell/edit_commands.hpp"
#include "shell/export_commands.hpp"
#include "shell/file_commands.hpp"
#include "shell/menu_bar.hpp"
#include "shell/notation_properties.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/template_commands.hpp"
#include "shell/validation_window.hpp"
#include "support/fake_file_dialogs.hpp"
#include "support/headless_ui.hpp"
#include "support/view_export_end.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

// Runs the shell's commands against an AppState and checks what they leave in the document, the
// canvas state and the dock. PaneFrame draws whole frames of the App without a window and reads
// the layout from the last dock frame, while the repository and views fixtures hand one click or
// action straight to its apply function. Requests and searches are put into the state before a
// frame, which takes them and writes back a selection, a highlight or a status. The tests at the
// end first hide the Canvas pane, then check that a command either refuses with a status or brings
// the pane in sight.
class PaneFrame : public ::testing::Test {
 protected:
  // Whatever a test puts into the state beforehand is seen by the first of these frames. At least
  // one has to run before the last dock frame holds a layout to read.
  void frames(int n) {
    for (int i = 0; i < n; ++i) ui.frame([&](UiFrame& f) { app.update(f); });
  }
  // Looks the pane up by its tab, then follows the tab's surface and node to the group that holds
  // it. The reference points into the last dock frame, which the next frame replaces, so callers
  // copy the rectangle they need at once.
  const DockLeafInfo& leaf_of(Pane pane) {
    const DockTabInfo* tab = app.last_dock_frame().tab(pane);
    EXPECT_NE(tab, nullptr);
    return *app.last_dock_frame().leaf(tab->surface, tab->node);
  }
  HeadlessUi ui;
  App app;
};

// The fractions nest, they do not all refer to the whole area. In an area of 1000 by 700 the
// Repository gets 180 by 420, Tools 0.2 of the remaining 820, so 164, which leaves the Canvas
// about 656 wide and 504 high, and Properties about 361 wide.
TEST_F(PaneFrame, LeavesOfTheDefaultLayoutFollowTheFractions) {
  frames(3);
  const DockFrame& laid_out = app.last_dock_frame();
  ASSERT_EQ(laid_out.tabs.size(), kPaneCount);
  const DockRect area = laid_out.area;
  ASSERT_TRUE(area.usable());
  // The dock fills the central panel: below the menu and notation bars, above the status bar.
  EXPECT_GT(area.min.y, 2 * ImGui::GetFrameHeight());
  EXPECT_LT(area.max.y, 800.0f - ImGui::GetTextLineHeight());

  const float tolerance = 6.0f;  // separators and whole-unit rounding
  const DockRect repository = leaf_of(Pane::Repository).rect;
  const DockRect views = leaf_of(Pane::Views).rect;
  const DockRect canvas = leaf_of(Pane::Canvas).rect;
  const DockRect properties = leaf_of(Pane::Properties).rect;
  const DockRect relations = leaf_of(Pane::Relations).rect;
  const DockRect tools = leaf_of(Pane::Tools).rect;
  EXPECT_NEAR(repository.width(), 0.18f * area.width(), tolerance);
  EXPECT_NEAR(repository.height(), 0.6f * area.height(), tolerance);
  // Views starts where the Repository ends, so the two share the left column from top to bottom.
  EXPECT_NEAR(views.min.y, repository.max.y, tolerance);
  // Tools takes its share of what is right of the Repository column: 0.2 of 0.82, about 0.164 of
  // the full width.
  const float rest = area.width() - repository.width();
  EXPECT_NEAR(tools.width(), 0.2f * rest, tolerance);
  EXPECT_NEAR(canvas.height(), 0.72f * area.height(), tolerance);
  EXPECT_NEAR(properties.width(), 0.55f * canvas.width(), tolerance);
  // Properties and Relations together span the Canvas above them, so Relations has to end at the
  // same right edge.
  EXPECT_NEAR(relations.max.x, canvas.max.x, tolerance);
  EXPECT_NEAR(tools.max.x, area.max.x, tolerance);
}

TEST_F(PaneFrame, CanvasPaneShowsTheCurrentViewInItsBody) {
  frames(3);
  const ScreenRect& drawn = app.state().canvas.canvas_rect;
  const DockRect body = leaf_of(Pane::Canvas).body;
  // A canvas that was not drawn has a rectangle whose min is not below its max. This stops the
  // test there, before the four bounds are compared with a rectangle that means nothing.
  ASSERT_LT(drawn.min.x, drawn.max.x);
  EXPECT_GE(drawn.min.x, body.min.x);
  EXPECT_GE(drawn.min.y, body.min.y);
  EXPECT_LE(drawn.max.x, body.max.x);
  EXPECT_LE(drawn.max.y, body.max.y);
}

TEST_F(PaneFrame, ClosedTabOfTheCurrentViewShowsTheHintNotTheCanvas) {
  // Empties the list of open tabs and leaves the document's views alone, so the view still exists
  // but has no tab to show it.
  app.state().open_views.clear();
  frames(3);
  EXPECT_GE(app.state().canvas.canvas_rect.min.x, app.state().canvas.canvas_rect.max.x);  // never drawn
}

TEST_F(PaneFrame, ARaciViewShowsNoCanvas) {
  // Set before the first frame, so no earlier frame can have filled canvas_rect, and the empty
  // rectangle checked below shows that the canvas was skipped.
  app.state().document.diagrams[0].notation = Notation::Raci;
  frames(3);
  EXPECT_TRUE(is_raci_view_shown(app.state()));
  EXPECT_GE(app.state().canvas.canvas_rect.min.x, app.state().canvas.canvas_rect.max.x);
}

TEST_F(PaneFrame, CanvasRequestsAreTakenAfterTheCanvas) {
  AppState& state = app.state();
  const std::size_t bpmn = add_diagram(state.document, "Proces");
  state.document.diagrams[bpmn].notation = Notation::Bpmn;
  const RecordId element = add_element(state.document.model, ElementType::Goal, "Doel");
  frames(2);

  // Both requests wait in the canvas state for the same frame, which has to carry out the two of
  // them and reset both optionals.
  state.canvas.open_view_request = state.document.diagrams[bpmn].id;
  state.canvas.impact_request = element;
  // A selection that belongs to the view being left; opening another view has to drop it, or index
  // 0 would point into the new one.
  state.canvas.selection = Selection::note(0);
  frames(1);
  EXPECT_FALSE(state.canvas.open_view_request);
  EXPECT_FALSE(state.canvas.impact_request);
  EXPECT_EQ(current_view_index(state), bpmn);
  // The palette switches to the notation of the view that was opened, so the two stay in step.
  EXPECT_EQ(state.palette_notation, Notation::Bpmn);
  EXPECT_EQ(state.open_views.back(), state.document.diagrams[bpmn].id);
  EXPECT_FALSE(state.canvas.selection);
  ASSERT_TRUE(state.impact);
  EXPECT_EQ(state.impact->element, element);
  // No impact window was open, so it starts with the default options and without a lowest
  // criticality. OpenImpact below covers the case of a window that is already there.
  EXPECT_EQ(state.impact->options, default_impact_options());
  EXPECT_FALSE(state.impact->min_criticality);

  // A view that does not exist is not opened; the request is still taken.
  state.canvas.open_view_request = new_random_id();
  frames(1);
  EXPECT_FALSE(state.canvas.open_view_request);
  EXPECT_EQ(current_view_index(state), bpmn);
}

TEST(ErdSqlRequests, ClipboardAndFileWithTheirStatus) {
  AppState state;
  Model& model = state.document.model;
  // The slash cannot stand in a file name; the name proposed in the save dialog further down has
  // to show a dash in its place.
  const RecordId database = add_element(model, ElementType::DataObject, "Winkel/Oost");
  const RecordId table = add_element(model, ElementType::Artifact, "Order");
  ASSERT_TRUE(add_relationship(model, RelationshipType::Realization, table, database).ok());
  HeadlessUi ui;
  const testing::TempFolder folder;
  // One request per frame.
  const auto apply = [&](std::optional<RecordId> PropertiesRequests::*request, const RecordId& element) {
    // Starts from an empty set of requests and fills the one member the caller points at, so a
    // request from an earlier call cannot run again.
    PropertiesRequests requests;
    requests.*request = element;
    ui.frame([&](UiFrame& frame) { apply_erd_sql_requests(state, frame, requests); });
  };

  apply(&PropertiesRequests::copy_table_sql, table);
  apply(&PropertiesRequests::copy_database_sql, database);
  EXPECT_EQ(ui.clipboard().texts(), (std::vector<std::string>{create_table_sql(state.document, table),
                                                               database_sql(state.document, database)}));
  EXPECT_EQ(state.canvas.status, "SQL gekopieerd");

  const std::filesystem::path path = folder.path() / "winkel.sql";
  // The answer is laid ready before the frame, because the save asks for its path while that frame
  // runs.
  ui.dialogs().answer(path);
  apply(&PropertiesRequests::save_database_sql, database);
  EXPECT_EQ(ui.dialogs().last_request().proposed_name, "Winkel-Oost.sql");
  EXPECT_EQ(ui.dialogs().last_request().filters, (std::vector<FileFilter>{{"SQL", {"sql"}}}));
  EXPECT_EQ(state.canvas.status, "SQL opgeslagen in " + path.string());
  // Read as binary so that no line ending is translated and the bytes can be compared with the
  // text of database_sql.
  std::ifstream written(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), database_sql(state.document, database));

  ui.dialogs().answer(path / "onder.sql");  // below a file: the write fails
  apply(&PropertiesRequests::save_database_sql, database);
  EXPECT_TRUE(state.canvas.status && state.canvas.status->starts_with("opslaan mislukt: ")) << *state.canvas.status;
}

TEST(OpenImpact, KeepsTheOptionsOfAnOpenWindow) {
  AppState state;
  const RecordId first = new_random_id(), second = new_random_id();
  open_impact_for(state, first);
  // Two values that are set by hand after the first call. The second call may replace the element
  // but has to leave these as they are.
  state.impact->options.max_depth = 7;
  state.impact->min_criticality = Criticality::High;
  open_impact_for(state, second);
  EXPECT_EQ(state.impact->element, second);
  EXPECT_EQ(state.impact->options.max_depth, 7u);
  EXPECT_EQ(state.impact->min_criticality, Criticality::High);
}

TEST_F(PaneFrame, SearchHighlightIsWrittenWhileTheCanvasPaneShows) {
  AppState& state = app.state();
  const RecordId klant = add_element(state.document.model, ElementType::BusinessActor, "Klant");
  add_element(state.document.model, ElementType::Goal, "Omzet");
  const RecordId klantenteam = add_element(state.document.model, ElementType::Role, "Klantenteam");
  state.search.emplace();
  state.search->query = "   ";
  frames(1);
  EXPECT_FALSE(state.canvas.highlight);  // a blank query on all types is no search

  // Upper or lower case makes no difference and a part of the name is enough: "KLANT" finds
  // "Klant" and "Klantenteam" but not "Omzet". The matches stand in the order in which the
  // elements were added.
  state.search->query = "KLANT";
  frames(1);
  EXPECT_EQ(state.canvas.highlight, (std::vector<RecordId>{klant, klantenteam}));

  // With an empty query the type filter is a search by itself: of the three elements just the Role
  // remains.
  state.search->query.clear();
  state.search->filter = ElementFilter::of_kind(ElementType::Role);
  frames(1);
  EXPECT_EQ(state.canvas.highlight, (std::vector<RecordId>{klantenteam}));

  // Closing the search has to take the highlight away too, which is different from leaving a list
  // without matches.
  state.search.reset();
  frames(1);
  EXPECT_FALSE(state.canvas.highlight);
}

// The matches are kept between frames: made anew when the search changes, when input may have
// changed the model (also when the change comes late in that frame) and when another document
// is installed.
TEST_F(PaneFrame, SearchMatchesFollowChangesOfTheModel) {
  AppState& state = app.state();
  const RecordId klant = add_element(state.document.model, ElementType::BusinessActor, "Klant");
  const RecordId omzet = add_element(state.document.model, ElementType::Goal, "Omzet");
  state.search.emplace();
  state.search->query = "klant";
  // The second frame runs with nothing changed, so it has to give the same highlight from the
  // matches that were kept.
  frames(2);
  EXPECT_EQ(state.canvas.highlight, std::vector<RecordId>{klant});

  // A rename in answer to typing, as a panel does it after the panes before it have drawn.
  ui.type_text("x");
  // The rename comes after app.update in the same frame, too late for the matches of that frame.
  // The typed text marks the frame as one with input, so the next frame has to search again and
  // find "Klantomzet".
  ui.frame([&](UiFrame& f) {
    app.update(f);
    state.document.model.element_mut(omzet)->name = "Klantomzet";
  });
  frames(1);
  EXPECT_EQ(state.canvas.highlight, (std::vector<RecordId>{klant, omzet}));

  Document other = new_document();
  const RecordId nieuw = add_element(other.model, ElementType::BusinessActor, "Nieuwe klant");
  // The query stays "klant" while the document under it is replaced. Ids of the old document must
  // not remain in the highlight; the one match is the new "Nieuwe klant", found in the middle of
  // its name.
  install_document(state, std::move(other), std::nullopt);
  frames(1);
  EXPECT_EQ(state.canvas.highlight, std::vector<RecordId>{nieuw});
}

// ---- Repository clicks ----

class RepositoryClicks : public ::testing::Test {
 protected:
  // The ids are not added to the model as elements. A click is worked out from the ids, the
  // visible list and the flag that comes with it.
  RepositoryClicks() {
    for (int i = 0; i < 5; ++i) rows.push_back(new_random_id());
  }
  // The caller states whether the element is on the view; it is not looked up, so a test can
  // choose either case for the same row.
  RepositoryClick click(std::size_t row, bool on_view, ClickModifiers modifiers = {}) {
    return RepositoryClick{on_view, rows[row], modifiers};
  }
  // A single node is held in canvas.selection, with selected_nodes empty; several nodes are held
  // in selected_nodes, with canvas.selection empty. This gives one list for both forms.
  std::vector<RecordId> selected() { return canvas_selected_nodes(state.canvas); }

  AppState state;
  std::vector<RecordId> rows;  // the visible list
};

TEST_F(RepositoryClicks, PlainClickSelectsOneAndArmsPlacingWhenNotOnTheView) {
  apply_repository_click(state, click(1, false), rows);
  EXPECT_EQ(state.canvas.selection, Selection::node(rows[1]));
  // The element is not on the view yet, so the click also arms the tool that places it.
  EXPECT_EQ(state.canvas.tool, Tool::place_existing(rows[1]));
  EXPECT_EQ(state.tree_anchor, rows[1]);

  apply_repository_click(state, click(2, true), rows);
  EXPECT_EQ(state.canvas.selection, Selection::node(rows[2]));
  // Row 2 is on the view, so the placing tool armed for row 1 must not stay behind.
  EXPECT_EQ(state.canvas.tool, Tool::select());
}

TEST_F(RepositoryClicks, CtrlClickTogglesAndMovesTheAnchor) {
  apply_repository_click(state, click(0, true), rows);
  apply_repository_click(state, click(2, true, {.ctrl = true}), rows);
  // Going from one node to two moves the selection from the single form to the list: row 0 is now
  // in selected_nodes beside row 2.
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_EQ(state.canvas.selected_nodes, (std::vector<RecordId>{rows[0], rows[2]}));
  EXPECT_EQ(state.tree_anchor, rows[2]);

  // The command key counts as Ctrl here, so row 4 joins the two that were selected.
  apply_repository_click(state, click(4, true, {.command = true}), rows);
  EXPECT_EQ(selected(), (std::vector<RecordId>{rows[0], rows[2], rows[4]}));

  apply_repository_click(state, click(0, true, {.ctrl = true}), rows);
  EXPECT_EQ(selected(), (std::vector<RecordId>{rows[2], rows[4]}));
  // The anchor moves to the row clicked even when that click took it out of the selection; a later
  // range would start from row 0.
  EXPECT_EQ(state.tree_anchor, rows[0]);

  // Removing the last but one leaves the single selection of the other.
  apply_repository_click(state, click(2, true, {.ctrl = true}), rows);
  EXPECT_EQ(state.canvas.selection, Selection::node(rows[4]));
  EXPECT_TRUE(state.canvas.selected_nodes.empty());
  EXPECT_EQ(state.canvas.tool, Tool::select());  // the one left is not the clicked element

  // Taking out the last node empties both forms of the selection.
  apply_repository_click(state, click(4, true, {.ctrl = true}), rows);
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_TRUE(state.canvas.selected_nodes.empty());
}

TEST_F(RepositoryClicks, ShiftClickSelectsTheRangeEitherWay) {
  apply_repository_click(state, click(1, true), rows);
  apply_repository_click(state, click(3, true, {.shift = true}), rows);
  const std::vector<RecordId> down = selected();
  EXPECT_EQ(down, (std::vector<RecordId>{rows[1], rows[2], rows[3]}));
  EXPECT_EQ(state.tree_anchor, rows[1]);  // the anchor stays

  // Works on a second state, because the first has to keep its anchor at row 1 for the steps that
  // follow.
  AppState other;
  apply_repository_click(other, click(3, true), rows);
  apply_repository_click(other, click(1, true, {.shift = true}), rows);
  EXPECT_EQ(canvas_selected_nodes(other.canvas), down);  // the same range, in visible order

  // Shift alone replaces; ctrl and shift add the range.
  apply_repository_click(state, click(4, true, {.shift = true}), rows);
  // The anchor is still row 1, so this range runs from 1 to 4 and takes the place of the earlier 1
  // to 3.
  EXPECT_EQ(selected(), (std::vector<RecordId>{rows[1], rows[2], rows[3], rows[4]}));
  apply_repository_click(state, click(0, true), rows);
  apply_repository_click(state, click(3, true, {.ctrl = true}), rows);  // anchor now row 3
  // The range from anchor 3 to row 4 is added to rows 0 and 3. Row 3 is in both and appears once,
  // which gives 0, 3 and 4.
  apply_repository_click(state, click(4, true, {.ctrl = true, .shift = true}), rows);
  EXPECT_EQ(selected(), (std::vector<RecordId>{rows[0], rows[3], rows[4]}));
}

TEST_F(RepositoryClicks, ShiftClickWithAnAnchorNoLongerListedActsAsAPlainClick) {
  apply_repository_click(state, click(1, true), rows);
  // Row 1 holds the anchor but is filtered out of the visible list, so the range has no start. The
  // click then selects row 3 alone, moves the anchor there and arms placing.
  const std::vector<RecordId> filtered{rows[2], rows[3]};
  apply_repository_click(state, click(3, false, {.shift = true}), filtered);
  EXPECT_EQ(state.canvas.selection, Selection::node(rows[3]));
  EXPECT_EQ(state.tree_anchor, rows[3]);
  EXPECT_EQ(state.canvas.tool, Tool::place_existing(rows[3]));
}

TEST_F(RepositoryClicks, ARangeOfOneElementNotOnTheViewArmsPlacing) {
  apply_repository_click(state, click(2, true), rows);
  // Anchor and click are the same row, so the range holds one element. It ends as a single
  // selection and, not being on the view, it is armed for placing like after a plain click.
  apply_repository_click(state, click(2, false, {.shift = true}), rows);
  EXPECT_EQ(state.canvas.selection, Selection::node(rows[2]));
  EXPECT_EQ(state.canvas.tool, Tool::place_existing(rows[2]));
}

// ---- Views panel actions ----

class ViewsActions : public ::testing::Test {
 protected:
  void run(const ViewsAction& action) {
    // Emptied first, so that `opened` shows what the latest action reported and nothing from the
    // one before.
    opened.clear();
    apply_views_action(state, action, [&](const RecordId& folder) { opened.push_back(folder); });
  }
  AppState state;
  // The folders in the order they were reported, the innermost first.
  std::vector<RecordId> opened;
};

TEST_F(ViewsActions, NewFolderDeepInsideOpensEverySectionAboveAndIsSelected) {
  const RecordId a = add_folder(state.document, "A", std::nullopt);
  const RecordId b = add_folder(state.document, "B", a);
  const RecordId c = add_folder(state.document, "C", b);
  // Takes the plain name within C, so the folder made by the action has to become "Nieuwe map 2".
  add_folder(state.document, "Nieuwe map", c);
  run({ViewsAction::NewFolder{c}});
  EXPECT_EQ(opened, (std::vector<RecordId>{c, b, a}));
  ASSERT_TRUE(state.selected_folder);
  const Folder* made = find_folder(state.document, *state.selected_folder);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name, "Nieuwe map 2");
  EXPECT_EQ(made->parent, c);
  EXPECT_EQ(state.renaming_folder, (FolderRename{made->id, "Nieuwe map 2"})) << "its name field shows";

  // At the top level there is no section to open. The plain name is free there, since the folders
  // that bear it or its numbered form lie inside C: names are told apart per parent.
  run({ViewsAction::NewFolder{std::nullopt}});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(find_folder(state.document, *state.selected_folder)->name, "Nieuwe map");
}

TEST_F(ViewsActions, FolderCyclesEndTheExpansion) {
  const RecordId a = add_folder(state.document, "A", std::nullopt);
  const RecordId b = add_folder(state.document, "B", a);
  find_folder_mut(state.document, a)->parent = b;  // a damaged tree
  expand_folders_above(state.document, a, [&](const RecordId& folder) { opened.push_back(folder); });
  // A and B are each other's parent, so the walk upward has no natural end. It stops after one
  // step more than there are folders: A, B, A makes three.
  EXPECT_EQ(opened.size(), state.document.folders.size() + 1);

  opened.clear();
  expand_folders_above(state.document, new_random_id(), [&](const RecordId& folder) { opened.push_back(folder); });
  EXPECT_EQ(opened.size(), 1u);  // a folder that is not found ends it
}

TEST_F(ViewsActions, MovingAFolderIntoItselfIsRefusedAndOpensNothing) {
  const RecordId a = add_folder(state.document, "A", std::nullopt);
  const RecordId b = add_folder(state.document, "B", a);
  const std::vector<Folder> before = state.document.folders;
  // B lies inside A, so this move would close a cycle. The whole folder list is compared to show
  // that no parent changed.
  run({ViewsAction::MoveFolder{a, b}});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(state.document.folders, before);

  const RecordId c = add_folder(state.document, "C", std::nullopt);
  run({ViewsAction::MoveFolder{c, b}});
  // The sections that open are the target B and its parent A, so that the moved folder can be
  // seen; C itself is not among them.
  EXPECT_EQ(opened, (std::vector<RecordId>{b, a}));
  EXPECT_EQ(find_folder(state.document, c)->parent, b);
}

TEST_F(ViewsActions, NewViewIsNamedByNotationPlacedAndActivated) {
  const RecordId folder = add_folder(state.document, "Map", std::nullopt);
  // Numbers 1 and 3 are taken, so the new view gets the lowest free one, 2, and not one more than
  // the highest.
  add_diagram(state.document, "View 1");
  add_diagram(state.document, "View 3");
  // A selection and a tool other than the default, so that the checks below show that activating
  // the new view resets both.
  state.canvas.selection = Selection::view_ref(0);
  state.canvas.tool = Tool::pan();
  run({ViewsAction::NewView{folder}});
  const Diagram& made = state.document.diagrams.back();
  EXPECT_EQ(made.name, "View 2");
  EXPECT_EQ(made.folder, folder);
  EXPECT_EQ(current_view_index(state), state.document.diagrams.size() - 1);
  EXPECT_EQ(state.open_views.back(), made.id);
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_EQ(state.canvas.tool, Tool::select());
  EXPECT_EQ(opened, (std::vector<RecordId>{folder}));

  struct Case {
    Notation notation;
    const char* name;
  };
  for (const Case c : {Case{Notation::Bpmn, "Proces 1"}, Case{Notation::Erd, "ERD 1"},
                       Case{Notation::Organigram, "Organigram 1"}, Case{Notation::Dmn, "Beslismodel 1"},
                       Case{Notation::Raci, "RACI 1"}}) {
    // The new view takes its notation from the palette, and the notation decides the word in its
    // name. Numbering runs per word, so every case here starts at 1.
    state.palette_notation = c.notation;
    run({ViewsAction::NewView{std::nullopt}});
    EXPECT_EQ(state.document.diagrams.back().name, c.name);
    EXPECT_EQ(state.document.diagrams.back().notation, c.notation);
    EXPECT_FALSE(state.document.diagrams.back().folder);
  }
}

TEST_F(ViewsActions, OpenMoveAndDeleteFolder) {
  const std::size_t second = add_diagram(state.document, "Tweede");
  run({ViewsAction::OpenView{second}});
  EXPECT_EQ(current_view_index(state), second);
  // An index past the last view leaves the current view as it was.
  run({ViewsAction::OpenView{99}});  // ignored
  EXPECT_EQ(current_view_index(state), second);

  const RecordId a = add_folder(state.document, "A", std::nullopt);
  const RecordId b = add_folder(state.document, "B", a);
  run({ViewsAction::MoveView{state.document.diagrams[second].id, b}});
  EXPECT_EQ(state.document.diagrams[second].folder, b);
  EXPECT_EQ(opened, (std::vector<RecordId>{b, a}));
  // The target folder exists but the view does not, so nothing moves and no section opens.
  run({ViewsAction::MoveView{new_random_id(), a}});
  EXPECT_TRUE(opened.empty());

  run({ViewsAction::DeleteFolder{b}});
  EXPECT_EQ(state.document.diagrams[second].folder, a);  // its views move up
}

TEST(SearchActive, BlankQueriesAndFilters) {
  std::optional<SearchState> search;
  EXPECT_FALSE(search_is_active(search));
  search.emplace();
  EXPECT_FALSE(search_is_active(search));
  // A tab and a no-break space count as blank as well as the ordinary space.
  search->query = " \t\u00a0";
  EXPECT_FALSE(search_is_active(search));
  // The query is still blank here: a filter on one category is enough to make the search active.
  search->filter = ElementFilter::category(Layer::Business);
  EXPECT_TRUE(search_is_active(search));
  // Back to all types, so that the query alone decides the next check; blanks around the x do not
  // matter.
  search->filter = ElementFilter::all();
  search->query = " x ";
  EXPECT_TRUE(search_is_active(search));
}

// ---- Commands while the Canvas pane is out of sight ----

// The two ways the Canvas pane is out of sight: closed through "Venster", or behind another tab
// (`other`) of its group.
struct CanvasHiding {
  const char* how;
  // Tells hide_canvas which way to take, and is also the state the pane must have afterwards.
  PaneShown hidden;
  // The status that a refused command has to show for this way of hiding.
  const char* message;
};
// The closed case stays first: a test below takes it by index.
constexpr CanvasHiding kHidings[] = {{"closed", PaneShown::Closed, kCanvasPaneClosed},
                                     {"behind another tab", PaneShown::Behind, kCanvasPaneBehind}};

// For the second way, `other` is moved into the group of the Canvas and comes to the front there.
// A failed ASSERT ends this helper and not the test that called it.
void hide_canvas(DockTree& dock, const CanvasHiding& hiding, Pane other = Pane::Relations) {
  if (hiding.hidden == PaneShown::Closed) {
    set_pane_visible(dock, Pane::Canvas, false);
  } else {
    ASSERT_TRUE(dock.move_tab(other, DockInsert{0, dock.find_tab(Pane::Canvas)->node, SIZE_MAX}));
  }
  ASSERT_EQ(pane_shown(dock, Pane::Canvas), hiding.hidden);
}

// A view with two nodes and a connection between them.
void fill_current_view(AppState& state) {
  Model& model = state.document.model;
  // Needs a state with a current view, since the pointer is used directly.
  Diagram& view = *current_diagram(state);
  const RecordId a = add_element(model, ElementType::ApplicationComponent, "App");
  const RecordId b = add_element(model, ElementType::Service, "Dienst");
  view.add_node(a, Point{100, 100});
  view.add_node(b, Point{400, 100});
  view.ensure_connection(*add_relationship(model, RelationshipType::Serving, a, b), Routing::Straight);
}

// "Venster" > "Tekencanvas" closes the pane (or its group shows the Relations tab), a click in
// the Relations pane, Ctrl+A, "Bewerken" > "Verwijderen uit view": nothing is selected and
// nothing leaves the view; the status bar says what to open first.
TEST(CanvasOutOfSight, SelectAllAndRemoveFromViewDoNothing) {
  for (const CanvasHiding& hiding : kHidings) {
    SCOPED_TRACE(hiding.how);
    testing::AppDriver driver;
    AppState& state = driver.state();
    fill_current_view(state);
    driver.frames(3);
    // The closed case goes through the menu as a user would; the other case changes the dock tree
    // directly and then needs frames to be drawn.
    if (hiding.hidden == PaneShown::Closed) {
      driver.click("Venster");
      driver.click("Tekencanvas");
    } else {
      hide_canvas(state.dock, hiding);
      driver.frames(2);
    }
    ASSERT_EQ(pane_shown(state.dock, Pane::Canvas), hiding.hidden);
    const Document before = state.document;

    const DockTabInfo* relations = driver.app.last_dock_frame().tab(Pane::Relations);
    ASSERT_NE(relations, nullptr);
    const DockLeafInfo* group = driver.app.last_dock_frame().leaf(relations->surface, relations->node);
    // The click goes into the Relations group, so Ctrl+A comes after work in another pane and not
    // after a click on the canvas.
    driver.click_at(ImVec2(group->body.center().x, group->body.max.y - 10));
    driver.tap(Key::A, Modifiers{.ctrl = true});
    EXPECT_EQ(state.canvas.status, hiding.message);
    EXPECT_FALSE(state.canvas.selection);
    EXPECT_TRUE(state.canvas.selected_nodes.empty());

    // Cleared so that the same message, checked again below, must come from the menu command and
    // not from Ctrl+A.
    state.canvas.status.reset();
    driver.click("Bewerken");
    driver.click("Verwijderen uit view");
    EXPECT_EQ(state.canvas.status, hiding.message);
    EXPECT_EQ(state.document, before);
    // Refusing must not bring the pane back, unlike the commands in the next test.
    EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), hiding.hidden);
  }
}

// The other commands on the view shown bring the Canvas pane in sight before they act: the
// search (whose bars stand in it), "View als sjabloon bewaren…", the exports of the view.
TEST(CanvasOutOfSight, CommandsOnTheViewBringItInSight) {
  const testing::TempFolder folder;
  const struct {
    const char* what;
    std::function<void(AppState&, testing::FakeFileDialogs&)> run;
    std::function<bool(const AppState&)> done;
  } commands[] = {
      {"Zoeken…", [](AppState& s, testing::FakeFileDialogs&) { open_search(s, false); },
       [](const AppState& s) { return s.search.has_value(); }},
      {"Zoeken en vervangen…", [](AppState& s, testing::FakeFileDialogs&) { open_search(s, true); },
       [](const AppState& s) { return s.search && s.search->replace; }},
      {"View als sjabloon bewaren…", [](AppState& s, testing::FakeFileDialogs&) { open_save_template_dialog(s); },
       [](const AppState& s) { return s.save_template_dialog.has_value(); }},
      {"Exporteer view als PNG",
       [&](AppState& s, testing::FakeFileDialogs& d) {
         d.answer(folder.path() / "view.png");
         pick_export_file(s, &d, ExportFormat::Png);
         // The export is not finished when the call returns; it has to run to its end before the
         // file is looked for.
         testing::run_view_export_to_end(s);
       },
       [&](const AppState&) { return std::filesystem::exists(folder.path() / "view.png"); }},
      {"Ctrl+J",
       [&](AppState& s, testing::FakeFileDialogs& d) {
         // The folder is set beforehand because this command writes to the last one used; no
         // dialog answer is laid ready for it.
         s.export_dir = folder.path();
         export_view_jpg_to_last_folder(s, &d);
         testing::run_view_export_to_end(s);
       },
       [&](const AppState& s) { return s.canvas.status && s.canvas.status->starts_with("View geëxporteerd naar"); }},
  };
  for (const CanvasHiding& hiding : kHidings) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(hiding.how) + ", " + command.what);
      // Removes the file left by the first way of hiding, or the check for the second would pass
      // on the old one.
      std::filesystem::remove(folder.path() / "view.png");
      AppState state;
      testing::FakeFileDialogs dialogs;
      fill_current_view(state);
      hide_canvas(state.dock, hiding);
      command.run(state, dialogs);
      EXPECT_TRUE(command.done(state));
      EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown);
    }
  }
  // A view the format does not suit is not exported, and the pane stays as it was.
  AppState state;
  testing::FakeFileDialogs dialogs;
  hide_canvas(state.dock, kHidings[0]);
  pick_export_file(state, &dialogs, ExportFormat::Bpmn);
  EXPECT_EQ(state.canvas.status, kBpmnExportRefusal);
  EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Closed);
}

// Validation's "Tonen" selects and centres on the canvas: a hidden Canvas pane comes back first.
TEST(CanvasOutOfSight, ShowingAFindingBringsItInSight) {
  for (const CanvasHiding& hiding : kHidings) {
    SCOPED_TRACE(hiding.how);
    AppState state;
    fill_current_view(state);
    // The last node that fill_current_view adds, the service "Dienst".
    const RecordId shown = current_diagram(state)->nodes.back().element;
    hide_canvas(state.dock, hiding);
    show_finding(state, ShowRequest{.kind = SubjectKind::Element, .subject = shown, .view = std::nullopt});
    EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown);
    EXPECT_EQ(state.canvas.selection, Selection::node(shown));
  }
}

// "Ordenen" in the Tools pane, drawn within the dock, brings the Canvas pane in sight with the
// organigram it lays out: back when it was closed, in front of the Tools tab that hid it.
TEST(CanvasOutOfSight, OrdenenShowsTheOrganigramItLaysOut) {
  for (const CanvasHiding& hiding : kHidings) {
    SCOPED_TRACE(hiding.how);
    testing::AppDriver driver;
    AppState& state = driver.state();
    Model& model = state.document.model;
    const RecordId top = add_element(model, ElementType::BusinessActor, "Directie");
    const RecordId unit = add_element(model, ElementType::BusinessActor, "Afdeling");
    ASSERT_TRUE(add_relationship(model, RelationshipType::Composition, top, unit));
    const std::size_t view = add_diagram(state.document, "Org");
    Diagram& org = state.document.diagrams[view];
    org.notation = Notation::Organigram;
    // Placed with the parent at y 500 and the child at y 100, upside down, so the check that the
    // parent is higher holds only after the layout has run.
    org.add_node(top, Point{500, 500});
    org.add_node(unit, Point{100, 100});
    org.ensure_connection(model.relationships.back().id, Routing::Straight);
    activate_view(state, view);
    // Tools is the tab put in front, so the button pressed below stands in the very pane that
    // hides the Canvas.
    hide_canvas(state.dock, hiding, Pane::Tools);
    driver.frames(3);
    driver.click("Ordenen");
    EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown);
    const Diagram& laid_out = state.document.diagrams[view];
    EXPECT_LT(laid_out.node(top)->rect.min.y, laid_out.node(unit)->rect.min.y);
    // The button acts while the dock is being drawn. Two more frames show that the dock does not
    // put Tools back in front.
    driver.frames(2);
    EXPECT_EQ(pane_shown(state.dock, Pane::Canvas), PaneShown::Shown) << "the dock's own frame keeps it";
    const DockTabInfo* canvas = driver.app.last_dock_frame().tab(Pane::Canvas);
    ASSERT_NE(canvas, nullptr);
    // Checks the tab as it was drawn, beside the state of the dock tree checked above.
    EXPECT_TRUE(canvas->active);
  }
}

}  // namespace
}  // namespace korvane
