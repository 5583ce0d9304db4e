// The keyboard while one of the program's windows is open: a modal window keeps every key of
// the frame to itself (nothing acts on the canvas, the panes, the shortcuts or the edit commands
// behind it), while its own fields and buttons still work; the floating windows' fields keep the
// keys typed into them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/impact_dialog.hpp"
#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/notation_windows.hpp"
#include "shell/shell_windows.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

constexpr Modifiers kCtrl{.ctrl = true};

// Three elements in the one view, A selected and copied (so a paste would add a node), and
// a fourth element in no view.
struct ModalFixture {
  ModalFixture() {
    Document document = new_document();
    a = add_element(document.model, ElementType::ApplicationComponent, "A");
    b = add_element(document.model, ElementType::ApplicationComponent, "B");
    c = add_element(document.model, ElementType::ApplicationComponent, "C");
    add_element(document.model, ElementType::ApplicationComponent, "Los");
    document.diagrams.front().add_node(a, Point{300, 300});
    document.diagrams.front().add_node(b, Point{600, 300});
    document.diagrams.front().add_node(c, Point{300, 500});
    install_document(state(), std::move(document), std::nullopt);
    driver->frames(2);
    state().canvas.selection = Selection::node(a);
    driver->frames(1);
    driver->tap(Key::C, kCtrl);
    driver->frames(1);
  }

  AppState& state() { return driver->state(); }
  std::size_t nodes() { return state().document.diagrams.front().nodes.size(); }

  std::unique_ptr<AppDriver> driver = std::make_unique<AppDriver>();
  RecordId a, b, c;
};

// The keys that act on the canvas or run an edit command when nothing holds the keyboard.
void press_canvas_and_edit_keys(AppDriver& driver) {
  driver.tap(Key::A, kCtrl);
  driver.tap(Key::Delete);
  driver.tap(Key::Backspace);
  driver.tap(Key::X, kCtrl);
  driver.tap(Key::D, kCtrl);
  driver.tap(Key::F2);
  driver.tap(Key::V, kCtrl);
  driver.frames(2);
}

// With each modal window open, the canvas keys and the edit commands change neither the
// document nor the selection; the window's own button then closes it, and the keys reach the
// canvas again.
TEST(ModalKeys, NothingActsBehindAModalWindow) {
  struct Case {
    const char* window;
    std::function<void(ModalFixture&)> open;
    const char* button;
  };
  const std::vector<Case> cases{
      {"niet-opgeslagen",
       [](ModalFixture& f) {
         // A moved node: the document is modified, so Ctrl+N asks first.
         f.state().document.diagrams.front().nodes.front().rect.min.x += 40.0f;
         f.state().document.diagrams.front().nodes.front().rect.max.x += 40.0f;
         f.state().snapshot_countdown = 3;
         f.driver->frames(3);
         f.driver->tap(Key::N, kCtrl);
         ASSERT_TRUE(f.state().pending_action);
       },
       "Annuleren"},
      {"importmeldingen", [](ModalFixture& f) { f.state().import_messages = {"Een Contract werd een Business Object"}; },
       "OK"},
      {"opruimen",
       [](ModalFixture& f) {
         open_cleanup_dialog(f.state());
         ASSERT_TRUE(f.state().cleanup);
       },
       "Annuleren"},
      {"sjablonen", [](ModalFixture& f) { f.state().template_picker = TemplatePicker{}; }, "Annuleren"},
      {"sjabloon-bewaren", [](ModalFixture& f) { f.state().save_template_dialog = SaveTemplateDialog{}; },
       "Annuleren"},
      {"impactanalyse", [](ModalFixture& f) { open_impact_dialog(f.state().impact, f.a); }, "Sluiten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ModalFixture f;
    c.open(f);
    f.driver->frames(2);
    ASSERT_TRUE(modal_window_open(f.state()));
    const std::string before = document_to_json(f.state().document);

    press_canvas_and_edit_keys(*f.driver);
    EXPECT_EQ(document_to_json(f.state().document), before);
    EXPECT_EQ(f.state().canvas.selection, Selection::node(f.a));
    EXPECT_TRUE(f.state().canvas.selected_nodes.empty());
    EXPECT_FALSE(f.state().canvas.rename);

    f.driver->click(c.button);
    f.driver->frames(2);
    EXPECT_FALSE(modal_window_open(f.state()));
    EXPECT_EQ(f.nodes(), 3u);
    f.driver->tap(Key::Delete);
    EXPECT_EQ(f.nodes(), 2u) << "Delete after the window closed";
  }
}

// Ctrl+N opens the unsaved-changes question in step 2; Ctrl+A and Delete typed after it in the
// same frame are the question's, not the canvas's.
TEST(ModalKeys, KeysAfterTheShortcutThatOpensAWindowInItsFrame) {
  ModalFixture f;
  f.state().document.model.name = "Gewijzigd";
  f.state().snapshot_countdown = 3;
  f.driver->frames(3);
  const std::string before = document_to_json(f.state().document);
  f.driver->ui.set_modifiers(kCtrl);
  f.driver->ui.key_down(Key::N);
  f.driver->ui.key_down(Key::A);
  f.driver->ui.set_modifiers(Modifiers{});
  f.driver->ui.key_down(Key::Delete);
  f.driver->ui.key_down(Key::Backspace);
  f.driver->frames(1);
  for (const Key key : {Key::N, Key::A, Key::Delete, Key::Backspace}) f.driver->ui.key_up(key);
  f.driver->frames(2);
  EXPECT_EQ(f.state().pending_action, FileAction::New);
  EXPECT_EQ(document_to_json(f.state().document), before);
  EXPECT_EQ(f.state().canvas.selection, Selection::node(f.a));
  EXPECT_TRUE(f.state().canvas.selected_nodes.empty());
}

// The window's own field takes the keys, Backspace and Delete among them, and its button saves
// what was typed; the canvas behind keeps its node.
TEST(ModalKeys, AModalWindowsOwnFieldKeepsItsKeys) {
  ModalFixture f;
  f.state().save_template_dialog = SaveTemplateDialog{};
  f.driver->frames(3);
  f.driver->ui.type_text("SjabloonXY");
  f.driver->frames(1);
  f.driver->tap(Key::Backspace);
  f.driver->tap(Key::Left);
  f.driver->tap(Key::Delete);
  f.driver->ui.type_text("!");
  f.driver->frames(1);
  f.driver->click("Bewaren");
  f.driver->frames(1);
  EXPECT_FALSE(f.state().save_template_dialog);
  ASSERT_FALSE(f.state().user_templates.empty());
  EXPECT_EQ(f.state().user_templates.back().name, "Sjabloon!");
  EXPECT_EQ(f.nodes(), 3u);
}

// New and open while a window asks do nothing: the waiting action stays, the document under a
// cleanup, template or import window stays, and no file dialog opens.
TEST(ModalKeys, NewAndOpenWhileAWindowAsks) {
  const testing::TempFolder folder;
  const std::filesystem::path other = folder.path() / "ander.plessdoc";
  ASSERT_TRUE(save_model_file(other, new_document()));
  struct Case {
    const char* window;
    std::function<void(ModalFixture&)> open;
  };
  const std::vector<Case> cases{
      {"niet-opgeslagen, a close waiting",
       [](ModalFixture& f) {
         f.state().document.model.name = "Gewijzigd";
         f.state().snapshot_countdown = 3;
         f.driver->frames(3);
         f.state().pending_action = FileAction::Quit;
       }},
      {"opruimen", [](ModalFixture& f) { open_cleanup_dialog(f.state()); }},
      {"sjablonen", [](ModalFixture& f) { f.state().template_picker = TemplatePicker{}; }},
      {"importmeldingen", [](ModalFixture& f) { f.state().import_messages = {"melding"}; }},
  };
  for (const Case& c : cases) {
    for (const Key key : {Key::N, Key::O}) {
      SCOPED_TRACE(std::string(c.window) + (key == Key::N ? ", Ctrl+N" : ", Ctrl+O"));
      ModalFixture f;
      c.open(f);
      f.driver->frames(2);
      const std::optional<FileAction> waiting = f.state().pending_action;
      const std::string before = document_to_json(f.state().document);
      f.driver->ui.dialogs().answer(other);
      f.driver->tap(key, kCtrl);
      f.driver->frames(2);
      EXPECT_EQ(f.state().pending_action, waiting);
      EXPECT_EQ(document_to_json(f.state().document), before);
      EXPECT_TRUE(f.driver->ui.dialogs().requests().empty());
      EXPECT_TRUE(modal_window_open(f.state()));
    }
  }
}

// A name editor open on the canvas when a modal window opens: the window's keys do not reach
// it and a click on the window's button does not confirm it; once the window is answered its
// field takes the keys again.
TEST(ModalKeys, ANameEditorWaitsBehindAModalWindow) {
  ModalFixture f;
  f.driver->tap(Key::F2);
  f.driver->frames(2);
  f.driver->ui.type_text("Nieuw");
  f.driver->frames(2);
  ASSERT_TRUE(f.state().canvas.rename);
  ASSERT_EQ(f.state().canvas.rename->text, "Nieuw");

  open_cleanup_dialog(f.state());
  f.driver->frames(2);
  f.driver->ui.type_text("xyz");
  f.driver->frames(1);
  for (const Key key : {Key::Backspace, Key::Delete, Key::Escape, Key::Enter}) f.driver->tap(key);
  ASSERT_TRUE(f.state().canvas.rename);
  EXPECT_EQ(f.state().canvas.rename->text, "Nieuw");
  f.driver->click("Annuleren");
  f.driver->frames(3);
  EXPECT_FALSE(f.state().cleanup);
  ASSERT_TRUE(f.state().canvas.rename) << "the click on the window did not confirm the name";
  EXPECT_EQ(f.state().document.model.element(f.a)->name, "A");

  f.driver->ui.type_text("!");
  f.driver->frames(1);
  f.driver->tap(Key::Enter);
  f.driver->frames(1);
  EXPECT_EQ(f.state().document.model.element(f.a)->name, "Nieuw!");
}

// A field of a pane that holds the keyboard when Ctrl+N opens the unsaved-changes question lets
// go of it (its edit committed first) and takes none of the keys typed after the shortcut, which
// the window layer hands out from the next frame on: the window, appearing, takes the keyboard.
TEST(ModalKeys, APaneFieldLetsGoWhenAWindowOpensInItsFrame) {
  ModalFixture f;
  f.state().document.model.name = "Gewijzigd";
  f.state().snapshot_countdown = 3;
  f.driver->frames(3);
  const ShownItem* field = nullptr;
  for (int i = 0; i < f.driver->count("Naam"); ++i) {
    if (f.driver->find("Naam", i)->detail == "A") field = f.driver->find("Naam", i);
  }
  ASSERT_NE(field, nullptr);
  f.driver->click_at(AppDriver::centre(*field));
  f.driver->frames(1);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  f.driver->ui.set_modifiers(kCtrl);
  f.driver->ui.key_down(Key::N);
  f.driver->frames(1);
  EXPECT_EQ(f.state().pending_action, FileAction::New);
  f.driver->ui.set_modifiers(Modifiers{});
  f.driver->ui.key_up(Key::N);
  f.driver->ui.key_down(Key::Backspace);
  f.driver->ui.type_text("zz");
  f.driver->frames(1);
  f.driver->ui.key_up(Key::Backspace);
  f.driver->frames(2);
  EXPECT_EQ(f.state().pending_action, FileAction::New);
  EXPECT_EQ(f.state().document.model.element(f.a)->name, "A");
  f.driver->click("Annuleren");
  f.driver->frames(2);
  EXPECT_EQ(f.state().document.model.element(f.a)->name, "A");
}

// The search shortcut under a modal window opens nothing, and what is typed after it goes into no
// search field; once the window is answered the shortcut opens the search bar, whose field takes
// the keys.
TEST(ModalKeys, SearchWaitsUntilTheModalWindowIsAnswered) {
  ModalFixture f;
  f.state().import_messages = {"melding"};
  f.driver->frames(2);
  f.driver->tap(Key::F, kCtrl);
  f.driver->frames(1);
  f.driver->ui.type_text("abc");
  f.driver->frames(2);
  EXPECT_FALSE(f.state().search);
  f.driver->click("OK");
  f.driver->frames(2);
  f.driver->tap(Key::F, kCtrl);
  f.driver->frames(2);
  f.driver->ui.type_text("kl");
  f.driver->frames(2);
  ASSERT_TRUE(f.state().search);
  EXPECT_EQ(f.state().search->query, "kl");
}

// Keys typed into a field of a floating window (not modal) stay in the field: the canvas keeps
// its node and selection, and no name editor opens.
TEST(ModalKeys, KeysInAFloatingWindowsFieldStayThere) {
  struct Case {
    const char* window;
    std::function<void(ModalFixture&)> open;
    const char* field;
  };
  const std::vector<Case> cases{
      {"RACI-matrix, search", [](ModalFixture& f) { open_raci_dialog(f.state()); }, "Zoek activiteit"},
      {"RACI-matrix, name", [](ModalFixture& f) { open_raci_dialog(f.state()); }, "Naam"},
      {"Beslistabel", [](ModalFixture& f) { open_decision_table(f.state(), f.b); }, "uitvoer 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    ModalFixture f;
    c.open(f);
    f.driver->frames(3);
    f.driver->click(c.field);
    f.driver->frames(1);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    f.driver->ui.type_text("xy");
    f.driver->frames(1);
    f.driver->tap(Key::Backspace);
    f.driver->tap(Key::Delete);
    f.driver->tap(Key::F2);
    f.driver->tap(Key::A, kCtrl);
    f.driver->tap(Key::D, kCtrl);
    f.driver->frames(1);
    EXPECT_EQ(f.nodes(), 3u);
    EXPECT_EQ(f.state().canvas.selection, Selection::node(f.a));
    EXPECT_TRUE(f.state().canvas.selected_nodes.empty());
    EXPECT_FALSE(f.state().canvas.rename);
  }
}

}  // namespace
}  // namespace korvane
