/*
 * Checks the matrix pane of a RACI view at two levels. Some tests fill a RaciGridOutput by hand
 * and pass it to apply(), so a gesture's effect is tested without drawing; others run headless
 * frames through show_pane and click or type at the items those frames logged. Both work on one
 * AppState, and results are read back from the model, the axes and the canvas state. A label can
 * be looked up only once a frame has run, because drawing fills the log.
 */
#include "panels/raci_view_pane.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "notations/raci_layout.hpp"
#include "notations/raci_model.hpp"
#include "panels/raci_view_grid.hpp"
#include "persist/pane.hpp"
#include "shell/file_commands.hpp"
#include "shell/item_log.hpp"
#include "shell/pane_dispatch.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using Ids = std::vector<RecordId>;

// A RACI view, current and open, with the processes P0, P1, P2 as rows and the actor Klant
// and the role Adviseur as columns; a process Los and a data object Dossier in no view.
class RaciViewPane : public ::testing::Test {
 protected:
  // Some tests call this again inside a loop to start each round from a new document. The ids in p
  // and the named members then belong to that new document, so expected values must be built after
  // the call.
  void SetUp() override {
    set_item_log(&log);
    // Without this a second SetUp would append, and p[0] to p[2] would still be ids of the
    // previous document.
    p.clear();
    Document document = new_document();
    Diagram raci("Verantwoordelijkheden");
    raci.notation = Notation::Raci;
    document.diagrams.push_back(std::move(raci));
    Model& model = document.model;
    for (int i = 0; i < 3; ++i) p.push_back(add_element(model, ElementType::Process, "P" + std::to_string(i)));
    klant = add_element(model, ElementType::BusinessActor, "Klant");
    adviseur = add_element(model, ElementType::Role, "Adviseur");
    los = add_element(model, ElementType::Process, "Los");
    rol = add_element(model, ElementType::Role, "Jurist");
    dossier = add_element(model, ElementType::DataObject, "Dossier");
    install_document(state, std::move(document), std::nullopt);
    activate_view(state, 1);
    for (const RecordId& id : {p[0], p[1], p[2], klant, adviseur}) {
      // Placed after the install because view() reads the document in state. With no position
      // given, the headings follow the order of this list: rows P0, P1, P2 and columns Klant,
      // Adviseur.
      ASSERT_TRUE(raci_place(state.document.model, view(), id, std::nullopt));
    }
  }
  void TearDown() override { set_item_log(nullptr); }

  // Looked up anew on each call, since installing a document replaces the diagrams. Index 1 is the
  // view SetUp appended behind the one of the new document.
  Diagram& view() { return state.document.diagrams[1]; }
  RaciAxes axes() { return raci_axes(state.document.model, view()); }
  RaciGridGeometry geometry() { return raci_grid_geometry(Point{0, 0}, axes().rows.size(), axes().columns.size()); }

  void apply(RaciGridOutput output) {
    // A geometry left at its default counts as not given and is replaced by that of the current
    // axes, so a test sets only the gesture it is about.
    if (output.geometry == RaciGridGeometry{}) output.geometry = geometry();
    apply_raci_grid_output(raci_view_context(state), output);
  }

  // ---- Headless frames of the Canvas pane ----
  void frames(int n) { ui.frames(n, draw); }
  // The pointer goes into the log, which the next frame clears: use it before running another
  // frame.
  const ShownItem* find(const std::string& label) const {
    for (const ShownItem& item : log) {
      if (item.label == label) return &item;
    }
    return nullptr;
  }
  ImVec2 centre_of(const std::string& label) const {
    const ShownItem* item = find(label);
    // A missing label fails the test here but does not end it, as this function returns a value;
    // the caller goes on with the point (0, 0).
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr ? ImVec2((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2) : ImVec2();
  }
  void click(const std::string& label, int button = 0) {
    ui.click(centre_of(label), draw, button);
    // One more frame, so that the log shows what the click brought about, such as the entries of a
    // menu it opened.
    frames(1);
  }

  testing::HeadlessUi ui{ImVec2(1000, 800)};
  AppState state;
  std::vector<ShownItem> log;
  Ids p;
  RecordId klant, adviseur, los, rol, dossier;
  testing::HeadlessUi::UiDraw draw = [this](UiFrame& frame) {
    log.clear();
    // Tests edit the model directly between frames; forgetting the caches makes each frame work
    // from the model as it is now.
    state.notation_caches.forget();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 700));
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_pane(state, frame, Pane::Canvas);
    ImGui::End();
  };
};

TEST_F(RaciViewPane, HeadingMovesWithinAnAxisOnly) {
  struct Case {
    int dragged;
    int target;
    std::vector<int> rows;
  };
  // The dragged heading ends up at the target's index. P0 dropped on P2 goes to index 2, giving
  // P1, P2, P0; P2 dropped on P0 goes to index 0, giving P2, P0, P1.
  const Case cases[] = {{0, 2, {1, 2, 0}}, {2, 0, {2, 0, 1}}};
  for (const Case& c : cases) {
    SetUp();
    RaciGridOutput output;
    output.heading_drop = RaciGridOutput::HeadingDrop{p[c.dragged], p[c.target]};
    apply(output);
    Ids expected;
    for (const int i : c.rows) expected.push_back(p[i]);
    EXPECT_EQ(axes().rows, expected) << c.dragged << " onto " << c.target;
  }
  RaciGridOutput across;
  across.heading_drop = RaciGridOutput::HeadingDrop{p[0], klant};
  // A drop from a row onto a column must leave both axes as they were, and say why in the status.
  const RaciAxes before = axes();
  apply(across);
  EXPECT_EQ(axes(), before);
  EXPECT_EQ(state.canvas.status, "Een activiteit blijft in de linkerkolom, een actor of rol in de bovenste rij");
}

TEST_F(RaciViewPane, ABlankNameShowsAsSuchInItsHeading) {
  state.document.model.element_mut(klant)->name = "";
  // A name of spaces only counts as blank, just as the empty one above does.
  state.document.model.element_mut(p[1])->name = "  ";
  frames(3);
  EXPECT_NE(find("kolom (zonder naam)"), nullptr);
  EXPECT_NE(find("rij (zonder naam)"), nullptr);
  EXPECT_NE(find("rij P0"), nullptr);
}

// Keys typed right after the double click that opens a heading's name field are the field's, in
// whichever frame they come: a Delete takes nothing out of the matrix, and the text typed
// replaces the name.
TEST_F(RaciViewPane, KeysRightAfterAHeadingDoubleClickGoToItsField) {
  for (const int wait : {-1, 0, 1, 2}) {  // -1: in the frame of the double click
    SCOPED_TRACE(wait);
    SetUp();
    frames(30);  // no double click with the last round's clicks
    ui.move_mouse(centre_of("rij P1"));
    frames(2);
    // Delete and the text arrive in the same frame, and Delete is released only after it.
    const auto keys = [&] {
      ui.key_down(Key::Delete);
      ui.type_text("Intake");
      frames(1);
      ui.key_up(Key::Delete);
    };
    for (int click = 0; click < 2; ++click) {
      ui.mouse_down();
      frames(1);
      ui.mouse_up();
      if (click == 1 && wait < 0) {
        // keys() runs the frame itself, so the second release, the Delete and the text all fall in
        // one frame. In the other rounds that frame runs first, and the field must be open before
        // the keys come.
        keys();
      } else {
        frames(1);
      }
    }
    if (wait >= 0) {
      frames(wait);
      ASSERT_TRUE(state.raci_rename.has_value());
      keys();
    }
    frames(2);
    ui.tap(Key::Enter, draw);
    frames(2);
    EXPECT_FALSE(state.raci_rename.has_value());
    EXPECT_EQ(axes().rows.size(), 3u) << "nothing taken out";
    EXPECT_EQ(state.document.model.element(p[1])->name, "Intake");
  }
}

// A commit carries its own element, so the second one works although the first has already ended
// the rename.
TEST_F(RaciViewPane, RenamesAreTrimmedAndBlankKeepsTheName) {
  start_raci_header_rename(raci_view_context(state), klant);
  EXPECT_EQ(state.raci_rename, (RaciRename{klant, "Klant"}));
  EXPECT_TRUE(state.raci_rename_focus);
  RaciGridOutput blank;
  blank.rename_commit = RaciGridOutput::RenameCommit{klant, "   "};
  apply(blank);
  EXPECT_EQ(state.document.model.element(klant)->name, "Klant");
  EXPECT_FALSE(state.raci_rename.has_value());
  RaciGridOutput named;
  named.rename_commit = RaciGridOutput::RenameCommit{klant, "  Cliënt "};
  apply(named);
  EXPECT_EQ(state.document.model.element(klant)->name, "Cliënt");
}

TEST_F(RaciViewPane, DropsPlaceInPayloadOrderAndSelect) {
  const RaciGridGeometry g = geometry();
  // Between the centres of the first and the second row.
  const Point between{100, g.row_headings[0].max.y + 2};
  RaciGridOutput output;
  output.drop = RaciGridOutput::Drop{{los, rol, dossier}, std::nullopt, between};
  apply(output);
  EXPECT_EQ(axes().rows, (Ids{p[0], los, p[1], p[2]}));
  // The role lands at the end of the columns: the pointer is outside their zone.
  EXPECT_EQ(axes().columns, (Ids{klant, adviseur, rol}));
  // The refused Dossier is left out of the selection, and the two placed elements are selected in
  // payload order.
  EXPECT_EQ(state.canvas.selected_nodes, (Ids{los, rol}));
  EXPECT_FALSE(state.canvas.selection.has_value());
  ASSERT_TRUE(state.canvas.status.has_value());
  // Compares the start of the message only; the wording after "alleen" is left open.
  EXPECT_EQ(state.canvas.status->rfind("Een Data Object hoort niet in een RACI-matrix: alleen", 0), 0u);

  RaciGridOutput palette;
  // A palette drop carries a type and no ids. Its refusal is the shorter message, without the part
  // that begins with "alleen".
  palette.drop = RaciGridOutput::Drop{{}, ElementType::DataObject, between};
  apply(palette);
  EXPECT_EQ(state.canvas.status, "Een Data Object hoort niet in een RACI-matrix");
}

TEST_F(RaciViewPane, PaletteChoiceBecomesAHeadingAtOnce) {
  state.canvas.tool = Tool::place_element(ElementType::BusinessActor);
  // Bulk mode is switched on to show that it does not keep the tool armed: a single frame adds the
  // heading and returns to the select tool.
  state.canvas.bulk_mode = true;
  frames(1);
  EXPECT_EQ(state.canvas.tool, Tool::select());
  EXPECT_FALSE(state.canvas.bulk_mode);
  ASSERT_EQ(axes().columns.size(), 3u);
  const RecordId added = axes().columns.back();
  EXPECT_EQ(state.document.model.element(added)->name, "Business Actor");
  EXPECT_EQ(state.canvas.selection, Selection::node(added));
  ASSERT_TRUE(state.raci_rename.has_value());
  EXPECT_EQ(state.raci_rename->element, added);

  // A type the matrix refuses also gives the tool back, so the refusal is not repeated in later
  // frames.
  state.canvas.tool = Tool::place_element(ElementType::DataObject);
  frames(1);
  EXPECT_EQ(state.canvas.status, "Een Data Object hoort niet in een RACI-matrix");
  EXPECT_EQ(state.canvas.tool, Tool::select());
}

TEST_F(RaciViewPane, CellsHeadingsAndKeysInTheFrame) {
  frames(3);
  ASSERT_NE(find("P0/Klant"), nullptr);
  EXPECT_TRUE(find("⚠ geen A, geen R") != nullptr);
  click("P0/Klant");
  // A left click on an empty cell makes it R; the right click below opens a menu to pick the
  // letter from.
  EXPECT_EQ(raci_cell(state.document.model.relationships, klant, p[0]), RaciCell::of(Raci::Responsible));
  click("P0/Adviseur", 1);
  click("A – Accountable");
  EXPECT_EQ(raci_cell(state.document.model.relationships, adviseur, p[0]), RaciCell::of(Raci::Accountable));
  frames(1);
  EXPECT_EQ(find("P0/Adviseur")->detail, "A");

  // A click selects; F2 renames; Delete while typing removes nothing.
  click("rij P1");
  EXPECT_EQ(state.canvas.selection, Selection::node(p[1]));
  ui.tap(Key::F2, draw);
  frames(2);
  ASSERT_TRUE(state.raci_rename.has_value());
  ASSERT_NE(find("hernoemen"), nullptr);
  ui.tap(Key::Delete, draw);
  frames(1);
  // The heading is still selected here, so the open field is what keeps Delete from taking the row
  // out.
  EXPECT_EQ(axes().rows.size(), 3u);
  // The field starts with the name selected.
  ui.type_text("Intake");
  frames(1);
  ui.tap(Key::Enter, draw);
  frames(2);
  EXPECT_FALSE(state.raci_rename.has_value());
  EXPECT_EQ(state.document.model.element(p[1])->name, "Intake");

  // Delete with the heading selected and no field active takes it out.
  ui.tap(Key::Delete, draw);
  // Enter closed the field but kept P1 selected, which is why this Delete finds a row to take out.
  frames(1);
  EXPECT_EQ(axes().rows, (Ids{p[0], p[2]}));
  EXPECT_FALSE(state.canvas.selection.has_value());

  // The heading menu.
  click("kolom Klant", 1);
  click("Uit deze view halen");
  EXPECT_EQ(axes().columns, Ids{adviseur});
}

// While a modal window holds the frame's keys, Delete and F2 leave the selected heading alone.
TEST_F(RaciViewPane, NoKeyActsWhileAModalWindowHoldsThem) {
  frames(3);
  click("rij P1");
  ASSERT_EQ(state.canvas.selection, Selection::node(p[1]));
  // The keys are held before the pane is drawn, so the pane already finds them taken in the same
  // frame.
  const testing::HeadlessUi::UiDraw behind_modal = [this](UiFrame& frame) {
    frame.hold_keys_for_modal();
    draw(frame);
  };
  for (const Key key : {Key::Delete, Key::Backspace, Key::F2}) {
    ui.tap(key, behind_modal);
    ui.frames(2, behind_modal);
  }
  EXPECT_EQ(axes().rows.size(), 3u);
  EXPECT_FALSE(state.raci_rename.has_value());
  // The selection has to survive each key; with nothing selected, the later keys would have no
  // heading to act on and the checks would prove nothing.
  EXPECT_EQ(state.canvas.selection, Selection::node(p[1]));
}

TEST_F(RaciViewPane, EmptyViewShowsTheHint) {
  // Takes out the headings of both axes, leaving neither rows nor columns.
  for (const RecordId& id : {p[0], p[1], p[2], klant, adviseur}) raci_remove(state.document.model, view(), id);
  frames(3);
  EXPECT_NE(find(kRaciEmptyViewText), nullptr);
}

}  // namespace
}  // namespace korvane
