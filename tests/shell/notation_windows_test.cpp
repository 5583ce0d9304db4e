/*
 * Drives the RACI matrix and decision table windows without a real screen and checks what they
 * show and what they change in the model. The fixture builds a small document and a draw callback;
 * each frame empties the item log, and drawing the windows fills it again with labels, details and
 * rectangles. The tests find an item in that log by its label, click or type at its centre, and
 * then read the new log or the application state. A window must therefore be opened and drawn for
 * some frames before anything in it can be found.
 */
#include "shell/notation_windows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/document_ops.hpp"
#include "model/normalize.hpp"
#include "model/model_ops.hpp"
#include "notations/dmn_table_edit.hpp"
#include "notations/raci_model.hpp"
#include "panels/raci_window.hpp"
#include "persist/id_text.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/item_log.hpp"
#include "shell/shell_windows.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// Reads in binary mode, so the exported bytes are compared without any translation of line ends. A
// file that cannot be opened gives an empty string rather than an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The windows of step 5 over a main window, as the frame loop has them.
class NotationWindows : public ::testing::Test {
 protected:
  // The log is registered before any frame is drawn. The one letter set here, A for Klant on
  // "Offerte maken", is what the RACI tests start from: that row has an A but no R, and the other
  // rows are empty.
  void SetUp() override {
    set_item_log(&log);
    Document document = new_document();
    document.model.name = "Bank/Krediet";
    Model& model = document.model;
    klant = add_element(model, ElementType::BusinessActor, "Klant");
    adviseur = add_element(model, ElementType::Role, "Adviseur");
    offerte = add_element(model, ElementType::Process, "Offerte maken");
    archief = add_element(model, ElementType::Process, "Archiveren");
    korting = add_element(model, ElementType::Process, "Korting");
    gegevens = add_element(model, ElementType::BusinessObject, "Klantgegevens");
    install_document(state, std::move(document), std::nullopt);
    ASSERT_TRUE(set_raci(state.document, klant, offerte, Raci::Accountable));
  }
  // The log is a member of the fixture, so its address must not stay registered after the fixture
  // is gone.
  void TearDown() override { set_item_log(nullptr); }

  void frames(int n) { ui.frames(n, draw); }

  // Counts matches from zero in the order they were logged; `nth` goes down only on a matching
  // label. With `nth` 1 the first match lowers it to 0 and the second is returned. The pointer
  // refers into the log and is dead after the next frame, which clears it.
  const ShownItem* find(const std::string& label, int nth = 0) const {
    for (const ShownItem& item : log) {
      if (item.label == label && nth-- == 0) return &item;
    }
    return nullptr;
  }
  bool shown(const std::string& label) const { return find(label) != nullptr; }
  static ImVec2 centre(const ShownItem& item) {
    return ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
  }
  // The extra frame after the click makes the log show the result of the click. A label that is
  // not found fails the test but returns only from this helper, so the caller goes on.
  void click(const std::string& label, int nth = 0, int button = 0) {
    const ShownItem* item = find(label, nth);
    ASSERT_NE(item, nullptr) << label;
    ui.click(centre(*item), draw, button);
    frames(1);
  }
  // Clicks the field, selects its text and types over it.
  void type_into(const std::string& label, const std::string& text) {
    click(label);
    ui.set_modifiers(Modifiers{.ctrl = true});
    ui.tap(Key::A, draw);
    // Ctrl is let go before the typing, so the letters arrive as text and not as shortcuts.
    ui.set_modifiers(Modifiers{});
    ui.type_text(text);
    frames(2);
  }
  // The close button in the title bar of the window with that name.
  void close_window(const char* name) {
    // The place of the button is computed from the window's rectangle and the style, not looked up
    // in the log. With a right edge at 800, a padding of 4 and a font size of 14, x is 800 - 4 - 7
    // = 789.
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    ASSERT_NE(window, nullptr) << name;
    const float size = ImGui::GetFontSize();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 at(window->Rect().Max.x - style.FramePadding.x - size / 2, window->Pos.y + style.FramePadding.y + size / 2);
    ui.click(at, draw);
    frames(1);
  }

  // ImGui takes a window's identity only from "###" onwards, so this finds the window whatever
  // title stands before it. The id text fills all 36 characters without a terminating zero, hence
  // the explicit length.
  static std::string decision_window(const RecordId& element) {
    char id[36];
    format_id_text(element, id);
    return "###beslistabel-venster-" + std::string(id, sizeof id);
  }

  testing::HeadlessUi ui{ImVec2(1280, 900)};
  AppState state;
  std::vector<ShownItem> log;
  RecordId klant, adviseur, offerte, archief, korting, gegevens;
  testing::HeadlessUi::UiDraw draw = [this](UiFrame& frame) {
    // Keeps the log to one frame; otherwise `find` could return an item at a place where it was
    // drawn earlier.
    log.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    // A background window over the whole display. It does not come to the front on focus, so a
    // click on it cannot cover the windows under test.
    ImGui::Begin("hoofd", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::End();
    // The frame loop forgets what the windows derived whenever input may change the model.
    state.notation_caches.forget();
    show_shell_windows(state, frame);
  };
};

// ---- "RACI-matrix" ----

TEST_F(NotationWindows, RaciWindowSetsLettersByClickAndMenu) {
  open_raci_dialog(state);
  frames(3);
  EXPECT_TRUE(shown("legenda"));
  const ShownItem* cell = find("Offerte maken/Klant");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->detail, "A");
  EXPECT_TRUE(shown("⚠ geen R"));
  // A click steps A to C; the menu chooses R for the role.
  click("Offerte maken/Klant");
  // Looked up again, because the click drew new frames and `cell` points into a log that has been
  // cleared since.
  EXPECT_EQ(find("Offerte maken/Klant")->detail, "C");
  // Button 1 is the right mouse button, which opens the menu; its entries are logged like other
  // items, so the next click finds one by label.
  click("Offerte maken/Adviseur", 0, 1);
  click("R – Responsible");
  frames(1);
  EXPECT_EQ(find("Offerte maken/Adviseur")->detail, "R");
  EXPECT_EQ(raci_cell(state.document.model.relationships, adviseur, offerte), RaciCell::of(Raci::Responsible));
  // A name click selects the element.
  click("Archiveren");
  EXPECT_EQ(state.canvas.selection, Selection::node(archief));
}

// One name is a space and the other is empty, and both get the same placeholder. The heading and
// the row then share a label and are told apart by their order in the log, which the vertical
// positions confirm.
TEST_F(NotationWindows, RaciWindowShowsABlankNameAsSuch) {
  state.document.model.element_mut(adviseur)->name = " ";
  state.document.model.element_mut(archief)->name = "";
  open_raci_dialog(state);
  frames(3);
  const ShownItem* column = find("(zonder naam)");
  const ShownItem* row = find("(zonder naam)", 1);
  ASSERT_NE(column, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_LT(column->min.y, row->min.y) << "the heading, then the row";
  EXPECT_GE(column->max.x - column->min.x, ImGui::CalcTextSize("(zonder naam)").x) << "its column fits the text";
  EXPECT_TRUE(shown("(zonder naam)/Klant"));
  EXPECT_TRUE(shown("Offerte maken/(zonder naam)"));
}

TEST_F(NotationWindows, RaciWindowFiltersAndAddsTrimmedNames) {
  open_raci_dialog(state);
  frames(3);
  click("Actoren");
  EXPECT_TRUE(state.raci_dialog->hide_actors);
  frames(1);
  EXPECT_FALSE(shown("Offerte maken/Klant"));
  // The A of Klant no longer counts once the actors are hidden, so the warning grows from "geen R"
  // to both letters.
  EXPECT_TRUE(shown("⚠ geen A, geen R"));
  // The search ignores case: "ARCH" finds "Archiveren".
  type_into("Zoek activiteit", "ARCH");
  frames(1);
  EXPECT_TRUE(shown("Archiveren/Adviseur"));
  EXPECT_FALSE(shown("Offerte maken/Adviseur"));

  state.raci_dialog->new_name = "   ";
  frames(1);
  EXPECT_FALSE(find("+ Rol")->enabled);
  state.raci_dialog->new_name = "  Jurist ";
  frames(1);
  click("+ Rol");
  const Element& added = state.document.model.elements.back();
  EXPECT_EQ(added.name, "Jurist");
  EXPECT_EQ(added.kind, ElementType::Role);
  EXPECT_EQ(state.raci_dialog->new_name, "");
  frames(1);
  // The search is still on, so the new role is looked for in the one row that is left.
  EXPECT_TRUE(shown("Archiveren/Jurist"));
}

TEST_F(NotationWindows, RaciWindowExportsTheShownRowsAndColumns) {
  const testing::TempFolder folder;
  open_raci_dialog(state);
  state.raci_dialog->hide_actors = true;
  state.raci_dialog->search = "offerte";
  frames(3);
  // The answer is set before the click, because the dialog is answered while the click is being
  // handled.
  ui.dialogs().answer(folder.path() / "matrix.csv");
  click("Exporteer CSV…");
  // The slash in the model name "Bank/Krediet" cannot be part of a file name and becomes a dash.
  EXPECT_EQ(ui.dialogs().last_request().proposed_name, "RACI Bank-Krediet.csv");
  EXPECT_EQ(ui.dialogs().last_request().filters, (std::vector<FileFilter>{{"CSV", {"csv"}}}));
  EXPECT_EQ(state.canvas.status, "RACI-matrix geëxporteerd.");
  // Only the filtered view is written: no Klant column, no "Archiveren" or "Korting" row, and an
  // empty field for Adviseur between the two semicolons. The remarks follow the shown columns too,
  // so the hidden A is reported as absent.
  EXPECT_EQ(read_file(folder.path() / "matrix.csv"),
            "Activiteit;Type;Adviseur;Opmerkingen\nOfferte maken;Process;;geen A, geen R\n");

  // A path below a regular file cannot be written.
  ui.dialogs().answer(folder.path() / "matrix.csv" / "onder.csv");
  click("Exporteer CSV…");
  ASSERT_TRUE(state.canvas.status.has_value());
  // `rfind` with position 0 tests only the start of the text, since what follows the prefix
  // depends on the system.
  EXPECT_EQ(state.canvas.status->rfind("Exporteren mislukt: ", 0), 0u) << *state.canvas.status;
  // A cancelled dialog changes nothing.
  state.canvas.status.reset();
  ui.dialogs().cancel();
  click("Exporteer CSV…");
  EXPECT_FALSE(state.canvas.status.has_value());
  EXPECT_TRUE(state.raci_dialog.has_value());
}

TEST_F(NotationWindows, ClosingTheRaciWindowForgetsItsFilters) {
  open_raci_dialog(state);
  state.raci_dialog->search = "x";
  frames(3);
  open_raci_dialog(state);  // an open window keeps its state
  EXPECT_EQ(state.raci_dialog->search, "x");
  close_window("RACI-matrix");
  EXPECT_FALSE(state.raci_dialog.has_value());
  open_raci_dialog(state);
  EXPECT_EQ(*state.raci_dialog, RaciDialog{});
}

TEST_F(NotationWindows, EmptyMatrixExplainsItself) {
  // With both the actor and the role gone the matrix has activities but no columns left, which is
  // enough for the explanation to appear.
  remove_element(state.document, klant);
  remove_element(state.document, adviseur);
  open_raci_dialog(state);
  frames(3);
  EXPECT_TRUE(shown(kRaciWindowEmptyText));
}

// ---- "Beslistabel: {}" ----

TEST_F(NotationWindows, OpeningMakesATableFromTheRequirements) {
  // The read access to "Klantgegevens" is what supplies the first input column; the output column
  // takes the name of the element itself.
  ASSERT_TRUE(add_relationship(state.document.model, RelationshipType::access(AccessKind::Read), korting, gegevens).ok());
  open_decision_table(state, korting);
  const Element* e = state.document.model.element(korting);
  ASSERT_TRUE(e->decision_table.has_value());
  EXPECT_EQ(e->decision_table->inputs.at(0).label, "Klantgegevens");
  EXPECT_EQ(e->decision_table->outputs.at(0).label, "Korting");
  frames(3);
  EXPECT_NE(ImGui::FindWindowByName(decision_window(korting).c_str()), nullptr);
  EXPECT_TRUE(shown("invoer 1"));
  EXPECT_FALSE(find("Invoer uit DRD")->enabled);
  // One output column: no "×" in its header.
  EXPECT_FALSE(shown("× uitvoer 1"));
}

TEST_F(NotationWindows, TheTitleShowsTheNameWhole) {
  state.document.model.element_mut(korting)->name = "Korting##hoog";
  open_decision_table(state, korting);
  frames(2);
  const ImGuiWindow* window = ImGui::FindWindowByName(decision_window(korting).c_str());
  ASSERT_NE(window, nullptr);
  // What the title bar shows: the toolkit stops at "##", which the title keeps apart.
  const char* name = window->Name;
  EXPECT_EQ(std::string(name, ImGui::FindRenderedTextEnd(name)), "Beslistabel: Korting# #hoog");
}

// Drawing must not repair the table. The missing second cell is still shown as a field, and the
// first edit, even one in another column, fills it with "-".
TEST_F(NotationWindows, ViewingARaggedTableChangesNothingUntilEdited) {
  DecisionTable table = new_decision_table("Korting", {});
  add_input_clause(table, "Leeftijd");
  table.rules[0].inputs = {"<18"};  // one cell short
  state.document.model.element_mut(korting)->decision_table = table;
  open_decision_table(state, korting);
  frames(4);
  EXPECT_EQ(*state.document.model.element(korting)->decision_table, table);
  EXPECT_TRUE(shown("regel 1 invoer 2"));
  type_into("regel 1 toelichting", "jong");
  const DecisionTable& now = *state.document.model.element(korting)->decision_table;
  EXPECT_EQ(now.rules[0].inputs, (std::vector<std::string>{"<18", "-"}));
  EXPECT_EQ(now.rules[0].annotation, "jong");
}

TEST_F(NotationWindows, DecisionTableEditsAndTryOut) {
  open_decision_table(state, korting);
  frames(3);
  click("+ Invoer");
  click("+ Regel");
  click("+ Uitvoer");
  // The pointer is taken anew after later edits, so no check depends on the table staying at the
  // same address.
  const DecisionTable* t = &*state.document.model.element(korting)->decision_table;
  EXPECT_EQ(t->inputs.size(), 2u);
  EXPECT_EQ(t->rules.size(), 2u);
  // A new input column also gives the existing rules a cell, which keeps each rule as wide as the
  // table.
  EXPECT_EQ(t->rules[0].inputs.size(), 2u);
  frames(1);
  EXPECT_TRUE(shown("× uitvoer 2"));
  EXPECT_FALSE(find("op 1")->enabled);
  EXPECT_FALSE(find("neer 2")->enabled);

  type_into("regel 1 invoer 1", "<18");
  type_into("regel 1 uitvoer 1", "10");
  type_into("regel 2 invoer 1", ">=18");
  type_into("regel 2 uitvoer 1", "0");
  // Swaps the two rules: ">=18" becomes rule 1 and "<18" rule 2. The checks below count on this
  // order.
  click("neer 1");
  t = &*state.document.model.element(korting)->decision_table;
  EXPECT_EQ(t->rules[0].inputs[0], ">=18");
  click("× invoer 2");
  t = &*state.document.model.element(korting)->decision_table;
  EXPECT_EQ(t->inputs.size(), 1u);
  EXPECT_EQ(t->rules[1].inputs, std::vector<std::string>{"<18"});

  // An invalid cell is kept as typed and reported.
  type_into("proef 1", "12");
  EXPECT_TRUE(shown("Regel 2 past."));
  click("× regel 1");
  EXPECT_EQ(state.document.model.element(korting)->decision_table->rules.size(), 1u);

  click("Tabel verwijderen");
  EXPECT_FALSE(state.document.model.element(korting)->decision_table.has_value());
  EXPECT_FALSE(state.decision_table.has_value());
}

// Check messages come and go while the table is edited; the try-out fields below them stay
// where they are, so typing goes where the pointer went.
TEST_F(NotationWindows, CheckMessagesLeaveTheTryOutInItsPlace) {
  open_decision_table(state, korting);
  frames(3);
  click("+ Regel");
  const auto messages = [this] {
    int n = 0;
    for (const ShownItem& item : log) n += item.detail == "controle" ? 1 : 0;
    return n;
  };
  ASSERT_EQ(messages(), 1) << "two rules of - under Unique";
  const ShownItem* field = find("proef 1");
  ASSERT_NE(field, nullptr);
  // The position is copied, because `field` does not outlive the next frame.
  const ImVec2 at = field->min;

  struct Step {
    const char* cell;
    const char* text;
    int messages;
  };
  // The steps build on each other: the third finds "[5" already in rule 1, so both rules then hold
  // the unfinished range. The number of messages goes from 1 to 0, 1 and 3.
  for (const Step& step : {Step{"regel 1 invoer 1", "18", 0}, Step{"regel 1 invoer 1", "[5", 1},
                           Step{"regel 2 invoer 1", "[5", 3}}) {
    SCOPED_TRACE(std::string(step.cell) + " " + step.text);
    type_into(step.cell, step.text);
    EXPECT_EQ(messages(), step.messages);
    EXPECT_EQ(find("proef 1")->min.x, at.x);
    EXPECT_EQ(find("proef 1")->min.y, at.y);
  }
}

// The field of allowed values is wide enough for its hint, and every check message is shown
// whole inside the window, however many there are.
TEST_F(NotationWindows, TheHintAndTheCheckMessagesAreShownWhole) {
  open_decision_table(state, korting);
  frames(3);
  click("+ Regel");
  type_into("regel 1 invoer 1", "[5");
  type_into("regel 2 invoer 1", "[5");
  const ImGuiWindow* window = ImGui::FindWindowByName(decision_window(korting).c_str());
  ASSERT_NE(window, nullptr);
  const ShownItem* allowed = find("waarden 1");
  ASSERT_NE(allowed, nullptr);
  // The width left for text once the padding on both sides is taken off.
  const float room = allowed->max.x - allowed->min.x - 2.0f * ImGui::GetStyle().FramePadding.x;
  EXPECT_GE(room, ImGui::CalcTextSize("waarden, op prioriteit").x);
  int messages = 0;
  for (const ShownItem& item : log) {
    if (item.detail != "controle") continue;
    ++messages;
    SCOPED_TRACE(item.label);
    EXPECT_GE(item.min.y, window->InnerClipRect.Min.y);
    EXPECT_LE(item.max.y, window->InnerClipRect.Max.y);
    EXPECT_LE(item.max.x, window->InnerClipRect.Max.x);
    // Below the try-out fields.
    EXPECT_GE(item.min.y, find("proef 1")->max.y);
  }
  // Without this count the loop would also pass if no message were drawn at all.
  EXPECT_EQ(messages, 3);
}

TEST_F(NotationWindows, DecisionTableWindowClosesWithItsElementOrItsButton) {
  open_decision_table(state, korting);
  frames(2);
  // A try-out value that must be gone after closing and reopening, while the table itself stays in
  // the model.
  state.decision_table->inputs = {"17"};
  frames(1);
  close_window(decision_window(korting).c_str());
  EXPECT_FALSE(state.decision_table.has_value());
  EXPECT_TRUE(state.document.model.element(korting)->decision_table.has_value());
  open_decision_table(state, korting);
  EXPECT_TRUE(state.decision_table->inputs.empty());
  remove_element(state.document, korting);
  // The window state is dropped while drawing, so removing the element takes effect in the next
  // frame.
  frames(1);
  EXPECT_FALSE(state.decision_table.has_value());
}

}  // namespace
}  // namespace korvane
