/*
 * Draws the menu bar in a headless window and checks its titles, rows, shortcut texts, ticks and
 * greyed rows, and what a click on a row does. Every frame empties the fixture's item log and
 * fills it again; the helpers look a label up there, move the pointer to the item's centre and
 * draw more frames. By default a click ends in a recorder that only writes down the call, while
 * tests that set `real_actions` run the program's operations on the fixture's state with scripted
 * dialogs. Rows can be found only once their menu is open, and a submenu's rows only once it is
 * hovered.
 */
#include "shell/menu_bar.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "platform/ui_style.hpp"
#include "shell/dock_layout.hpp"
#include "shell/file_commands.hpp"
#include "shell/item_log.hpp"
#include "support/headless_ui.hpp"
#include "support/view_export_end.hpp"

namespace korvane {
namespace {

// Writes down every operation a menu item asks for.
class RecordingActions final : public MenuActions {
 public:
  // The enum value is the index into `names`, so the list has to keep the order of FileAction's
  // enumerators, and an enumerator added there needs its name here: beyond the end the lookup
  // reads outside the array.
  void request_file_action(FileAction action) override {
    const char* names[] = {"New", "Open", "ImportExchange", "Quit"};
    add(std::string("request_file_action ") + names[static_cast<int>(action)]);
  }
  void save_document() override { add("save_document"); }
  void save_document_as() override { add("save_document_as"); }
  void open_template_picker() override { add("open_template_picker"); }
  void open_save_template_dialog() override { add("open_save_template_dialog"); }
  // The format is written down by its file extension, so the PNG row gives "pick_export_file png".
  void pick_export_file(ExportFormat format) override {
    add("pick_export_file " + std::string(export_format_info(format).extension));
  }
  void export_view_jpg_to_last_folder() override { add("export_view_jpg_to_last_folder"); }
  void export_all_views(ExportFormat format) override {
    add("export_all_views " + std::string(export_format_info(format).extension));
  }
  void export_repository_exchange() override { add("export_repository_exchange"); }
  void undo() override { add("undo"); }
  void redo() override { add("redo"); }
  // As with the file actions, `names` is indexed by the enum value and has to follow the order of
  // EditCommand.
  void run_edit_command(EditCommand command) override {
    const char* names[] = {"Cut", "Copy", "Paste", "Duplicate", "RemoveFromView", "SelectAll", "Rename"};
    add(std::string("run_edit_command ") + names[static_cast<int>(command)]);
  }
  void open_search(bool replace) override { add(replace ? "open_search replace" : "open_search"); }
  void open_validation() override { add("open_validation"); }
  void open_impact_window() override { add("open_impact_window"); }
  void open_raci_dialog() override { add("open_raci_dialog"); }
  void open_cleanup_dialog() override { add("open_cleanup_dialog"); }

  // In the order the calls came in. It grows over the whole test, so a test that checks a single
  // click clears it first.
  std::vector<std::string> calls;

 private:
  void add(std::string call) { calls.push_back(std::move(call)); }
};

// The menu bar in a panel at the top of the window, as the frame has it. With `real_actions`
// the items run the program's operations, otherwise they are recorded.
class MenuBarTest : public ::testing::Test {
 protected:
  // The log is set before the first frame, so that the titles of the bar are already in it when a
  // test body starts.
  void SetUp() override {
    set_item_log(&log);
    frames(2);
  }
  // The log is a member of this fixture; left set, the pointer would outlive it and later drawing
  // would write to freed memory.
  void TearDown() override { set_item_log(nullptr); }

  void frames(int n) { ui.frames(n, draw); }

  // Returns the first item drawn with this label, or null. The bar's titles are logged before the
  // rows of an open menu, so "Repository" gives the menu title and not the row in "Venster". The
  // pointer is good only until the next frame, which clears the log.
  const ShownItem* find(const std::string& label) const {
    for (const ShownItem& item : log) {
      if (item.label == label) return &item;
    }
    return nullptr;
  }
  static ImVec2 centre(const ShownItem& item) {
    return ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
  }
  void click(const std::string& label) { click_item(find(label), label); }
  // A row of an open menu, where a menu of the bar has the same title ("Repository").
  void click_row(const std::string& label) {
    // Only rows below the bar are searched, which leaves out the title of the same name. With no
    // match `found` stays null and click_item reports the label.
    const ShownItem* found = nullptr;
    for (const ShownItem* row : rows()) {
      if (row->label == label) found = row;
    }
    click_item(found, label);
  }
  // A null item fails here with its label, but the assertion leaves only this helper and the test
  // goes on. The centre is worked out before the click draws its frames, because those frames
  // clear the log that `item` points into. The extra frame makes the log show the state after the
  // click.
  void click_item(const ShownItem* item, const std::string& label) {
    ASSERT_NE(item, nullptr) << label;
    ui.click(centre(*item), draw);
    frames(1);
  }
  // Moves the pointer without pressing and draws three frames, within which a submenu or a tooltip
  // has appeared. As in click_item, the position is read before the log is cleared.
  void hover(const std::string& label) {
    const ShownItem* item = find(label);
    ASSERT_NE(item, nullptr) << label;
    ui.move_mouse(centre(*item));
    frames(3);
  }
  // Opens a menu of the bar: its rows are in the log afterwards.
  void open_menu(const std::string& title) {
    click(title);
    ASSERT_TRUE(menu_open()) << title;
  }
  // Closes whatever menu is open by clicking on empty space below the bar.
  void close_menus() {
    ui.click(ImVec2(1100, 700), draw);
    frames(1);
  }
  bool menu_open() const {
    // ImGui names menu windows by their depth, so whichever menu of the bar is open uses this one
    // window. It is null until a menu has been opened for the first time, and it stays in
    // existence after closing, which is why Active is checked too.
    const ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
    return menu != nullptr && menu->Active;
  }
  // The rows of the open menus (everything logged below the bar), in drawing order.
  std::vector<const ShownItem*> rows() const {
    // Titles start near the top of the bar and rows at or below its bottom edge, so half the bar's
    // height separates them: with a bar 20 pixels high, an item from y = 10 down counts as a row.
    // The pointers last until the next frame, like those of find().
    std::vector<const ShownItem*> out;
    for (const ShownItem& item : log) {
      if (item.min.y >= bar_bottom / 2) out.push_back(&item);
    }
    return out;
  }

  testing::HeadlessUi ui;
  AppState state;
  RecordingActions recorder;
  // Read anew in every frame, so a test can switch it on after SetUp has already drawn.
  bool real_actions = false;
  // Holds the items of the last frame only.
  std::vector<ShownItem> log;
  // Measured while drawing; rows() depends on it, and would count the titles as rows while it is
  // still 0.
  float bar_bottom = 0;
  // Captures the fixture itself, so each frame sees the state as the test last left it, even after
  // `state` is assigned as a whole.
  testing::HeadlessUi::UiDraw draw = [this](UiFrame& frame) {
    log.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1200, ImGui::GetFrameHeight()));
    ImGui::Begin("menubalk", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    bar_bottom = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y;
    // show_menu_bar is called directly in the window, whereas menu_bar draws its menus into a bar
    // that the caller opens and closes. ImGui wants EndMenuBar only if BeginMenuBar returned true,
    // but End after every Begin.
    if (real_actions) {
      show_menu_bar(state, frame);
    } else if (ImGui::BeginMenuBar()) {
      menu_bar(state, recorder);
      ImGui::EndMenuBar();
    }
    ImGui::End();
  };
};

// With no menu open, the first five logged items are the titles. Each has to start to the right of
// where the one before it ends, so they neither overlap nor change places.
TEST_F(MenuBarTest, FiveMenusInOrder) {
  ASSERT_GE(log.size(), 5u);
  const char* titles[] = {"Bestand", "Bewerken", "Repository", "Weergave", "Venster"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(log[static_cast<std::size_t>(i)].label, titles[i]);
    if (i > 0) {
      EXPECT_GT(log[static_cast<std::size_t>(i)].min.x, log[static_cast<std::size_t>(i) - 1].max.x);
    }
  }
}

// The shortcut texts of "Bestand" and "Bewerken", top to bottom.
TEST_F(MenuBarTest, ShortcutTexts) {
  struct Expected {
    const char* label;
    const char* keys;
  };
  open_menu("Bestand");
  const Expected file[] = {{"Nieuw", "Ctrl+N"},
                           {"Openen…", "Ctrl+O"},
                           {"Opslaan", "Ctrl+S"},
                           {"Opslaan als…", "Ctrl+Shift+S"},
                           {"Exporteer view als JPG naar laatste map", "Ctrl+J"}};
  for (const Expected& e : file) {
    ASSERT_NE(find(e.label), nullptr) << e.label;
    EXPECT_EQ(find(e.label)->detail, e.keys) << e.label;
  }
  close_menus();
  open_menu("Bewerken");
  // Here the texts are compared as one sequence: rows without a shortcut are skipped, and the
  // eleven that remain must match in number and order.
  const std::vector<std::string> edit_keys = {"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+D",
                                              "Delete", "Ctrl+A", "F2",     "Ctrl+F", "Ctrl+Alt+F"};
  std::vector<std::string> shown;
  for (const ShownItem* row : rows()) {
    if (!row->detail.empty()) shown.push_back(row->detail);
  }
  EXPECT_EQ(shown, edit_keys);
}

// The two export submenus are closed, so only their titles are listed and not the formats in them.
// On a fresh state every row can be chosen.
TEST_F(MenuBarTest, FileMenuRows) {
  open_menu("Bestand");
  std::vector<std::string> labels;
  for (const ShownItem* row : rows()) labels.push_back(row->label);
  const std::vector<std::string> expected = {"Nieuw",
                                             "Openen…",
                                             "Opslaan",
                                             "Opslaan als…",
                                             "Nieuwe view uit sjabloon…",
                                             "View als sjabloon bewaren…",
                                             "Exporteer view als",
                                             "Exporteer view als JPG naar laatste map",
                                             "Exporteer alle views als",
                                             "Importeren (AMEFF)…",
                                             "Repository exporteren (AMEFF)…",
                                             "Afsluiten"};
  EXPECT_EQ(labels, expected);
  for (const ShownItem* row : rows()) EXPECT_TRUE(row->enabled) << row->label;
}

// Every item and the operation it asks for.
TEST_F(MenuBarTest, ItemsAndTheirOperations) {
  struct Case {
    const char* menu;
    const char* submenu;  // or null
    const char* item;
    const char* call;
  };
  // Two records and one undo leave a step in both directions; with a single record the undo would
  // leave only a redo. With the clipboard filled and a node selected as well, the paste and impact
  // rows are enabled. The recorder changes no state, so this holds for all the cases below.
  state.history.record("{\"een\":1}");  // something to undo
  state.history.record("{\"twee\":2}");
  state.history.undo();                 // and something to redo
  state.clipboard.emplace();
  state.canvas.selection = Selection::node(RecordId::from_words(1, 1));
  const Case cases[] = {
      {"Bestand", nullptr, "Nieuw", "request_file_action New"},
      {"Bestand", nullptr, "Openen…", "request_file_action Open"},
      {"Bestand", nullptr, "Opslaan", "save_document"},
      {"Bestand", nullptr, "Opslaan als…", "save_document_as"},
      {"Bestand", nullptr, "Nieuwe view uit sjabloon…", "open_template_picker"},
      {"Bestand", nullptr, "View als sjabloon bewaren…", "open_save_template_dialog"},
      {"Bestand", "Exporteer view als", "PNG-afbeelding…", "pick_export_file png"},
      {"Bestand", "Exporteer view als", "SQL (ERD)…", "pick_export_file sql"},
      {"Bestand", nullptr, "Exporteer view als JPG naar laatste map", "export_view_jpg_to_last_folder"},
      {"Bestand", "Exporteer alle views als", "HTML-pagina…", "export_all_views html"},
      {"Bestand", "Exporteer alle views als", "BPMN 2.0 XML…", "export_all_views bpmn"},
      {"Bestand", nullptr, "Importeren (AMEFF)…", "request_file_action ImportExchange"},
      {"Bestand", nullptr, "Repository exporteren (AMEFF)…", "export_repository_exchange"},
      {"Bestand", nullptr, "Afsluiten", "request_file_action Quit"},
      {"Bewerken", nullptr, "Ongedaan maken", "undo"},
      {"Bewerken", nullptr, "Opnieuw", "redo"},
      {"Bewerken", nullptr, "Knippen", "run_edit_command Cut"},
      {"Bewerken", nullptr, "Kopiëren", "run_edit_command Copy"},
      {"Bewerken", nullptr, "Plakken", "run_edit_command Paste"},
      {"Bewerken", nullptr, "Dupliceren", "run_edit_command Duplicate"},
      {"Bewerken", nullptr, "Verwijderen uit view", "run_edit_command RemoveFromView"},
      {"Bewerken", nullptr, "Alles selecteren", "run_edit_command SelectAll"},
      {"Bewerken", nullptr, "Hernoemen", "run_edit_command Rename"},
      {"Bewerken", nullptr, "Zoeken…", "open_search"},
      {"Bewerken", nullptr, "Zoeken en vervangen…", "open_search replace"},
      {"Repository", nullptr, "Model valideren…", "open_validation"},
      {"Repository", nullptr, "Impactanalyse…", "open_impact_window"},
      {"Repository", nullptr, "RACI-matrix…", "open_raci_dialog"},
      {"Repository", nullptr, "Ongebruikte elementen opruimen…", "open_cleanup_dialog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Cleared for each case, so that the comparison below also fails if one click asks for two
    // operations.
    recorder.calls.clear();
    open_menu(c.menu);
    // The rows of a submenu are logged only after the pointer has rested on its title.
    if (c.submenu != nullptr) hover(c.submenu);
    click(c.item);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{c.call});
    EXPECT_FALSE(menu_open()) << "a click closes the menu";
  }
}

TEST_F(MenuBarTest, ExportSubmenuRows) {
  open_menu("Bestand");
  hover("Exporteer view als");
  std::vector<std::string> labels;
  bool inside = false;
  // A submenu's rows are logged right after its title and before the next row of the parent menu.
  // Collecting therefore starts after "Exporteer view als" and stops at the JPG row that follows
  // it in "Bestand".
  for (const ShownItem* row : rows()) {
    if (row->label == "Exporteer view als JPG naar laatste map") break;
    if (inside) labels.push_back(row->label);
    if (row->label == "Exporteer view als") inside = true;
  }
  const std::vector<std::string> expected = {"PNG-afbeelding…",  "JPG-afbeelding…",
                                             "SVG-afbeelding…",  "PDF-document…",
                                             "HTML-pagina…",     "ArchiMate Exchange (AMEFF)…",
                                             "SQL (ERD)…",       "BPMN 2.0 XML…"};
  EXPECT_EQ(labels, expected);
}

// Which items can be chosen, by the state of history, internal clipboard and canvas selection.
TEST_F(MenuBarTest, EnabledStates) {
  struct Case {
    const char* what;
    std::function<void(AppState&)> set_up;
    // Filled in the order undo, redo, paste, impact: {false, true, false, false} means that only
    // "Opnieuw" can be chosen.
    MenuEnabled enabled;
  };
  const Case cases[] = {
      {"at start", [](AppState&) {}, {false, false, false, false}},
      {"after a recorded change", [](AppState& s) { s.history.record("{\"x\":1}"); }, {true, false, false, false}},
      {"after undoing it",
       [](AppState& s) {
         s.history.record("{\"x\":1}");
         s.history.undo();
       },
       {false, true, false, false}},
      {"something copied", [](AppState& s) { s.clipboard.emplace(); }, {false, false, true, false}},
      {"a node selected", [](AppState& s) { s.canvas.selection = Selection::node(RecordId::from_words(1, 1)); },
       {false, false, false, true}},
      {"a connection selected",
       [](AppState& s) { s.canvas.selection = Selection::connection(RecordId::from_words(1, 1)); },
       {false, false, false, false}},
      {"a note selected", [](AppState& s) { s.canvas.selection = Selection::note(0); }, {false, false, false, false}},
      {"a view reference selected", [](AppState& s) { s.canvas.selection = Selection::view_ref(0); },
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state, so that no history, clipboard or selection of the previous case is carried
    // over.
    state = AppState();
    c.set_up(state);
    EXPECT_EQ(menu_enabled(state), c.enabled);

    // As drawn: disabled rows are greyed and do nothing when clicked.
    open_menu("Bewerken");
    EXPECT_EQ(find("Ongedaan maken")->enabled, c.enabled.undo);
    EXPECT_EQ(find("Opnieuw")->enabled, c.enabled.redo);
    EXPECT_EQ(find("Plakken")->enabled, c.enabled.paste);
    // "Knippen" stays enabled even with nothing selected; it is not among the four flags.
    EXPECT_TRUE(find("Knippen")->enabled);
    close_menus();
    open_menu("Repository");
    EXPECT_EQ(find("Impactanalyse…")->enabled, c.enabled.impact);
    EXPECT_TRUE(find("Model valideren…")->enabled);
    recorder.calls.clear();
    // The disabled row is still logged and has a position, so it can be clicked; no operation may
    // come of it.
    if (!c.enabled.impact) {
      click("Impactanalyse…");
      EXPECT_TRUE(recorder.calls.empty());
    }
    close_menus();
  }
}

TEST_F(MenuBarTest, DisabledImpactAnalysisExplainsOnHover) {
  open_menu("Repository");
  hover("Impactanalyse…");
  // ImGui's own name for its first tooltip window. The window must exist before its Active flag
  // can be read, hence the assertion.
  const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(tooltip->Active);

  // The menu is closed before the selection changes, so the second half opens it afresh with the
  // item enabled.
  close_menus();
  state.canvas.selection = Selection::node(RecordId::from_words(1, 1));
  open_menu("Repository");
  hover("Impactanalyse…");
  tooltip = ImGui::FindWindowByName("##Tooltip_00");
  // The tooltip window of the first half may still exist, so a window that is present but inactive
  // passes as well.
  EXPECT_TRUE(tooltip == nullptr || !tooltip->Active) << "an enabled item explains nothing";
}

// With the program's colours, an open menu and a tooltip over it hide what lies below them:
// every popup and tooltip window fills its background with a colour of alpha 255.
TEST_F(MenuBarTest, MenusAndTooltipsAreOpaque) {
  apply_ui_style(ImGui::GetStyle());
  open_menu("Repository");
  hover("Impactanalyse…");
  int popups = 0;
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    // Submenus and other child windows are left out; a menu of the bar and a tooltip are windows
    // of their own.
    const bool popup = (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) != 0 &&
                       (window->Flags & ImGuiWindowFlags_ChildWindow) == 0;
    if (!popup || !window->Active) continue;
    ++popups;
    // ImGui draws a window's background first, so vertex 0 carries the background colour. Alpha
    // sits in the top byte: 0xFF203040 shifted down by 24 bits gives 255, while 0xF0203040 would
    // give 240 and fail.
    ASSERT_FALSE(window->DrawList->VtxBuffer.empty()) << window->Name;
    EXPECT_EQ(window->DrawList->VtxBuffer[0].col >> IM_COL32_A_SHIFT, 255u) << window->Name;
  }
  // Without this count the test would also pass if no popup had been found. The tooltip is there
  // because nothing is selected, which disables the impact item.
  EXPECT_EQ(popups, 2) << "the menu and its tooltip";
}

TEST_F(MenuBarTest, DisplaySettings) {
  // Both switches are set to known values, opposite to each other, so a row that showed the wrong
  // one would be noticed.
  state.show_type_names = false;
  state.canvas.snap_to_grid = true;
  open_menu("Weergave");
  EXPECT_FALSE(find("Typenamen in palet tonen")->ticked);
  EXPECT_TRUE(find("Uitlijnen op raster")->ticked);
  EXPECT_TRUE(find("Standaard")->ticked);
  EXPECT_FALSE(find("Metro")->ticked);
  // A click closes the menu, so it is opened again for each further row.
  click("Typenamen in palet tonen");
  EXPECT_TRUE(state.show_type_names);
  open_menu("Weergave");
  click("Uitlijnen op raster");
  EXPECT_FALSE(state.canvas.snap_to_grid);
  open_menu("Weergave");
  click("Metro");
  EXPECT_EQ(state.canvas.default_routing, Routing::Orthogonal);
  open_menu("Weergave");
  EXPECT_TRUE(find("Metro")->ticked);
  EXPECT_FALSE(find("Standaard")->ticked);
  // The menu is still open from the tick checks just above.
  click("Handmatig");
  EXPECT_EQ(state.canvas.default_routing, Routing::Manual);
  // These rows change the state directly, without going through MenuActions.
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(MenuBarTest, WindowMenuShowsAndHidesPanes) {
  open_menu("Venster");
  std::vector<std::string> labels;
  for (const ShownItem* row : rows()) {
    labels.push_back(row->label);
    // All panes are visible at the start, so each pane row is ticked. The row that restores the
    // layout stands for no pane and is exempt.
    EXPECT_TRUE(row->ticked || row->label == "Standaardindeling herstellen") << row->label;
  }
  const std::vector<std::string> expected = {"Repository",    "Views",    "Tekencanvas",
                                             "Eigenschappen", "Relaties", "Gereedschap",
                                             "Standaardindeling herstellen"};
  EXPECT_EQ(labels, expected);

  click("Tekencanvas");
  EXPECT_FALSE(find_pane(state.dock, Pane::Canvas));
  open_menu("Venster");
  EXPECT_FALSE(find("Tekencanvas")->ticked);
  // find() would give the menu title "Repository" in the bar, and clicking that would open another
  // menu instead of hiding the pane.
  click_row("Repository");
  EXPECT_FALSE(find_pane(state.dock, Pane::Repository));
  open_menu("Venster");
  click_row("Repository");
  EXPECT_TRUE(find_pane(state.dock, Pane::Repository));
  open_menu("Venster");
  // "Tekencanvas" is still hidden at this point, so the restored layout really differs from the
  // one before the click.
  click("Standaardindeling herstellen");
  EXPECT_EQ(state.dock, default_dock_layout());
}

// The program's operations behind a few items.
TEST_F(MenuBarTest, ProgramOperations) {
  real_actions = true;
  testing::TempFolder folder;

  // "Opslaan" on a never saved model asks for a file, as "Opslaan als…" does.
  ui.dialogs().cancel();
  open_menu("Bestand");
  click("Opslaan");
  // A cancelled dialog still counts as a request, so the count shows that the file was asked for.
  ASSERT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(ui.dialogs().last_request().proposed_name, "Nieuwe repository.plessdoc");

  // On a model opened from a file it writes that file without a dialog.
  const std::filesystem::path path = folder.path() / "model.plessdoc";
  // The file is written before the element is added. The one element read back below can therefore
  // only come from the click on "Opslaan", and the request count still at 1 shows that no second
  // dialog opened.
  ASSERT_TRUE(save_model_file(path, state.document).ok());
  state.current_path = path;
  add_element(state.document.model, ElementType::Goal, "Doel");
  open_menu("Bestand");
  click("Opslaan");
  EXPECT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(open_model_file(path)->model.elements.size(), 1u);

  // "Nieuw" with unsaved changes waits for the question.
  add_element(state.document.model, ElementType::Goal, "Nog een");
  open_menu("Bestand");
  click("Nieuw");
  // The action is only remembered. The document is kept, as the cleanup below shows by still
  // finding its elements.
  EXPECT_EQ(state.pending_action, FileAction::New);

  open_menu("Repository");
  click("Ongebruikte elementen opruimen…");
  ASSERT_TRUE(state.cleanup);
  // "Doel" and "Nog een" are in the model but were placed in no view, so both count as unused.
  EXPECT_EQ(state.cleanup->size(), 2u);

  open_menu("Bewerken");
  click("Zoeken en vervangen…");
  ASSERT_TRUE(state.search);
  EXPECT_TRUE(state.search->replace);
  EXPECT_TRUE(state.search->focus_request);
}

TEST_F(MenuBarTest, EditItemsRunTheEditCommands) {
  real_actions = true;
  // The reference stays valid because the test adds and removes nodes only; adding a view could
  // move the diagrams in memory.
  Diagram& view = state.document.diagrams[*current_view_index(state)];
  const RecordId goal = add_element(state.document.model, ElementType::Goal, "Doel");
  view.nodes.push_back(Node{goal, {{0, 0}, {140, 60}}, {}, {}, {}, {}});

  open_menu("Bewerken");
  EXPECT_FALSE(find("Plakken")->enabled);  // nothing copied yet
  click("Alles selecteren");
  // The view holds one node, so selecting everything gives the same selection as picking that
  // node.
  EXPECT_EQ(state.canvas.selection, Selection::node(goal));
  open_menu("Bewerken");
  click("Kopiëren");
  // Copying also puts the element's name on the system clipboard as text.
  EXPECT_EQ(ui.clipboard().texts(), (std::vector<std::string>{"Doel"}));
  open_menu("Bewerken");
  click("Plakken");
  ASSERT_EQ(view.nodes.size(), 2u);
  // The copy lies 40 further right and 40 lower than the original: (0, 0)-(140, 60) becomes (40,
  // 40)-(180, 100).
  EXPECT_EQ(view.nodes[1].rect, (Rect{{40, 40}, {180, 100}}));
  open_menu("Bewerken");
  click("Dupliceren");
  EXPECT_EQ(view.nodes.size(), 3u);
  open_menu("Bewerken");
  click("Verwijderen uit view");
  EXPECT_EQ(view.nodes.size(), 2u);
  open_menu("Bewerken");
  click("Hernoemen");
  // The removal left no element selected, so renaming changes nothing and says why in the status.
  EXPECT_EQ(state.canvas.status, "Selecteer eerst één element");
  // With no view open the edit rows can still be clicked; the command itself refuses and leaves
  // its reason in the status.
  state.open_views.clear();
  open_menu("Bewerken");
  click("Knippen");
  EXPECT_EQ(state.canvas.status, "Open eerst een view");
}

TEST(OpenSearch, KeepsWhatIsOpen) {
  AppState state;
  open_search(state, false);
  ASSERT_TRUE(state.search);
  // `replace` is optional: empty means plain search, while an empty text means replace mode with
  // nothing typed yet.
  EXPECT_FALSE(state.search->replace);
  EXPECT_TRUE(state.search->focus_request);
  state.search->query = "klant";
  // Reset by hand, so that the check below shows the second call asking for the focus again.
  state.search->focus_request = false;
  // Opening again with replace adds an empty replacement to the search that is open and keeps its
  // query.
  open_search(state, true);
  EXPECT_EQ(state.search->query, "klant");
  EXPECT_EQ(state.search->replace, "");
  EXPECT_TRUE(state.search->focus_request);
  state.search->replace = "klant2";
  open_search(state, false);
  EXPECT_EQ(state.search->replace, "klant2") << "plain search keeps replace mode";
  open_search(state, true);
  // A replacement already typed is not overwritten with an empty one.
  EXPECT_EQ(state.search->replace, "klant2");
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The export rows run the export commands: a format the view refuses leaves its refusal in the
// status, any other asks for a file or a folder.
TEST_F(MenuBarTest, ExportRowsRunTheExports) {
  real_actions = true;
  testing::TempFolder folder;
  add_element(state.document.model, ElementType::Goal, "Doel");
  Node node;
  node.element = state.document.model.elements.back().id;
  node.rect = Rect{{0, 0}, {140, 60}};
  // The node is put in the standard view, so the image export has something to draw.
  state.document.diagrams[0].nodes.push_back(node);

  open_menu("Bestand");
  hover("Exporteer view als");
  click("SQL (ERD)…");
  // The standard view is no ERD view, and the refusal comes before any dialog is shown.
  EXPECT_EQ(state.canvas.status, "SQL kan alleen vanuit een ERD-view.");
  EXPECT_TRUE(ui.dialogs().requests().empty());

  // The answer is set before the click, because the dialog is asked for while the click's frames
  // are drawn.
  ui.dialogs().answer(folder.path() / "standaard.svg");
  open_menu("Bestand");
  hover("Exporteer view als");
  click("SVG-afbeelding…");
  // The export is run to its end first, since the status checked below is that of a finished
  // export.
  testing::run_view_export_to_end(state);
  ASSERT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(ui.dialogs().last_request().proposed_name, "Standaardview.svg");
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + (folder.path() / "standaard.svg").string());

  ui.dialogs().answer(folder.path());
  open_menu("Bestand");
  hover("Exporteer alle views als");
  click("PDF-document…");
  // The title repeats the name of the chosen row without its ellipsis.
  EXPECT_EQ(ui.dialogs().last_request().title, "Map voor alle views als PDF-document");
  // Choosing the folder starts a run that goes on over later frames. The test does not step it, so
  // it is still there.
  EXPECT_TRUE(state.export_run.has_value());
}

}  // namespace
}  // namespace korvane
