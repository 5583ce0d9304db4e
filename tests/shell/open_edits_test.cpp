// A text edit still open when a file command or a close request comes is committed first, in
// the same frame, as if its field had lost the focus: what the user sees is what is saved or
// asked about, and the committed edit is a step of the undo history.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/model_ops.hpp"
#include "notations/raci_model.hpp"
#include "panels/raci_view_pane.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/pane_dispatch.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

constexpr Modifiers kCtrl{.ctrl = true};

// A model file with the element "Oude naam" in its one view, opened.
class OpenEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    Document document = new_document();
    a = add_element(document.model, ElementType::ApplicationComponent, "Oude naam");
    document.diagrams.front().add_node(a, Point{300, 300});
    path = folder.path() / "model.plessdoc";
    ASSERT_TRUE(save_model_file(path, document));
    ASSERT_TRUE(open_document_file(driver.state(), path));
    driver.state().pending_action.reset();
    driver.frames(3);
  }

  AppState& state() { return driver.state(); }
  std::string name() {
    const Element* e = state().document.model.element(a);
    return e != nullptr ? e->name : "(geen element)";
  }
  // The element's name in the file at `file`.
  std::string saved_name(const std::filesystem::path& file) {
    Result<Document> read = open_model_file(file);
    if (!read) return "(onleesbaar: " + read.error() + ")";
    const Element* e = read->model.element(a);
    return e != nullptr ? e->name : "(geen element)";
  }
  bool title_marked() { return driver.ui.viewport().title().find("(gewijzigd)") != std::string::npos; }

  // F2 on the selected node, then the text typed into its name editor, which stays open.
  void type_into_name_editor(const std::string& text) {
    state().canvas.selection = Selection::node(a);
    driver.frames(2);
    driver.tap(Key::F2);
    driver.frames(2);
    driver.ui.type_text(text);
    driver.frames(2);
    ASSERT_TRUE(state().canvas.rename);
  }
  // Presses the chord in one frame (with `typed` typed just before it in that frame) and lets
  // go of it in the next.
  void chord(Key key, Modifiers held, const std::string& typed = {}) {
    if (!typed.empty()) driver.ui.type_text(typed);
    driver.ui.set_modifiers(held);
    driver.ui.key_down(key);
    driver.frames(1);
    driver.ui.key_up(key);
    driver.ui.set_modifiers(Modifiers{});
    driver.frames(1);
  }
  // The field of the Properties pane logged under `label` that shows `text`.
  const ShownItem* field(const std::string& label, const std::string& text) {
    for (int i = 0; i < driver.count(label); ++i) {
      if (driver.find(label, i)->detail == text) return driver.find(label, i);
    }
    return nullptr;
  }

  // Tall enough for every row of the Properties pane.
  AppDriver driver{ImVec2(1200.0f, 1400.0f)};
  TempFolder folder;
  std::filesystem::path path;
  RecordId a;
};

// Ctrl+S with the canvas's name editor open: the file holds the typed name, the title is clean,
// and undo brings the old name back.
TEST_F(OpenEdits, SaveWritesTheNameTypedIntoTheCanvasEditor) {
  type_into_name_editor("Nieuwe naam");
  chord(Key::S, kCtrl);
  EXPECT_FALSE(state().canvas.rename);
  EXPECT_EQ(name(), "Nieuwe naam");
  EXPECT_EQ(saved_name(path), "Nieuwe naam");
  driver.frames(4);
  EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
  EXPECT_FALSE(document_modified(state()));

  driver.tap(Key::Z, kCtrl);
  EXPECT_EQ(name(), "Oude naam");
  driver.frames(4);
  EXPECT_TRUE(title_marked());
}

// The other file commands see the typed name too: "Opslaan als…" writes it, and Ctrl+N and
// Ctrl+O ask about the change first. Escape in the frame of the command still cancels the edit.
TEST_F(OpenEdits, OtherFileCommandsSeeTheTypedName) {
  const std::filesystem::path other = folder.path() / "ander.plessdoc";
  struct Case {
    const char* name;
    std::function<void()> command;
    std::function<void()> check;
  };
  const std::vector<Case> cases{
      {"Shift+Ctrl+S",
       [&] {
         driver.ui.dialogs().answer(other);
         chord(Key::S, Modifiers{.ctrl = true, .shift = true});
       },
       [&] {
         EXPECT_EQ(saved_name(other), "Nieuwe naam");
         EXPECT_FALSE(document_modified(state()));
       }},
      {"Ctrl+N", [&] { chord(Key::N, kCtrl); },
       [&] {
         EXPECT_EQ(state().pending_action, FileAction::New);
         EXPECT_EQ(name(), "Nieuwe naam");
       }},
      {"Ctrl+O", [&] { chord(Key::O, kCtrl); },
       [&] {
         EXPECT_EQ(state().pending_action, FileAction::Open);
         EXPECT_EQ(name(), "Nieuwe naam");
       }},
      {"Escape, then Ctrl+S in one frame",
       [&] {
         driver.ui.key_down(Key::Escape);
         chord(Key::S, kCtrl);
         driver.ui.key_up(Key::Escape);
       },
       [&] {
         EXPECT_EQ(name(), "Oude naam");
         EXPECT_EQ(saved_name(path), "Oude naam");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    type_into_name_editor("Nieuwe naam");
    c.command();
    EXPECT_FALSE(state().canvas.rename);
    c.check();
  }
}

// A close request with the name editor open: a typed name is committed and asked about, also
// when its last letters come in the frame of the close; an editor in which nothing changed lets
// the window close, as does one that Escape cancels.
TEST_F(OpenEdits, CloseRequestCommitsTheNameEditorFirst) {
  struct Case {
    const char* name;
    const char* typed;
    const char* typed_with_close;
    bool escape;
    bool asks;
  };
  const Case cases[] = {
      {"a typed name", "Nieuwe naam", "", false, true},
      {"the last letters in the frame of the close", "Nieuwe na", "am", false, true},
      {"nothing typed", "", "", false, false},
      {"Escape in the frame of the close", "Nieuwe naam", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    type_into_name_editor(c.typed);
    driver.ui.viewport().clear_commands();
    if (c.escape) driver.ui.key_down(Key::Escape);
    if (*c.typed_with_close != 0) driver.ui.type_text(c.typed_with_close);
    driver.ui.request_close();
    driver.frames(1);
    EXPECT_FALSE(state().canvas.rename);
    EXPECT_EQ(driver.ui.viewport().closing(), !c.asks);
    EXPECT_EQ(state().pending_action == FileAction::Quit, c.asks);
    EXPECT_EQ(name(), c.asks ? "Nieuwe naam" : "Oude naam");
    if (c.escape) driver.ui.key_up(Key::Escape);
    driver.frames(2);
    EXPECT_EQ(driver.shown("Opslaan"), c.asks) << "the unsaved-changes question";
  }
}

// Ctrl+S while a field of the Properties pane holds the keyboard: the file holds the text typed
// into it, the title is clean, and undo, once the field is left, takes the text back out.
TEST_F(OpenEdits, SaveWritesTheTextTypedIntoAPropertiesField) {
  struct Case {
    const char* label;
    const char* before;
    const char* after;
    std::function<std::string(const Element&)> text;
  };
  const Case cases[] = {
      {"Naam", "Oude naam", "Oude naam erbij", [](const Element& e) { return e.name; }},
      {"Documentatie", "", " erbij", [](const Element& e) { return e.documentation; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    state().canvas.selection = Selection::node(a);
    driver.frames(2);
    const ShownItem* shown = field(c.label, c.before);
    ASSERT_NE(shown, nullptr);
    driver.click_at(AppDriver::centre(*shown));
    driver.tap(Key::End);
    driver.ui.type_text(" erbij");
    driver.frames(2);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    chord(Key::S, kCtrl);
    Result<Document> read = open_model_file(path);
    ASSERT_TRUE(read);
    ASSERT_NE(read->model.element(a), nullptr);
    EXPECT_EQ(c.text(*read->model.element(a)), c.after);
    driver.frames(4);
    EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();

    // The field kept the keyboard: Ctrl+Z is its own; Escape goes back to the text as it was
    // saved and leaves the field; the saved text is one step of the history.
    const auto shown_text = [&] {
      const Element* e = state().document.model.element(a);
      return e != nullptr ? c.text(*e) : std::string("(geen element)");
    };
    driver.tap(Key::Z, kCtrl);
    EXPECT_EQ(shown_text(), std::string(c.after).substr(0, std::string(c.after).size() - 1));
    driver.tap(Key::Escape);
    EXPECT_EQ(shown_text(), c.after);
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);
    driver.frames(4);
    EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
    driver.tap(Key::Z, kCtrl);
    EXPECT_EQ(shown_text(), c.before);
  }
}

// A field of the Properties pane in which the user saves with the caret inside the text, or a
// part of it selected, keeps the keyboard through the save: the file holds the text as it was,
// the title is clean at once, and what is typed next, in the frame right after the chord or
// later, edits the field where its caret is; a Backspace never reaches the canvas, which would
// take the selected node out of the view.
TEST_F(OpenEdits, APropertiesFieldKeepsTheKeyboardThroughASave) {
  constexpr Modifiers kShift{.shift = true};
  struct Case {
    const char* name;
    const char* label;
    const char* documentation;
    std::function<void()> place_caret;
    const char* saved;
    bool keys_with_the_release;  // typed in the frame of the chord's release
    const char* after;  // "yz" typed and Backspace pressed after the save
    std::function<std::string(const Element&)> text;
  };
  const auto name_of = [](const Element& e) { return e.name; };
  const auto documentation_of = [](const Element& e) { return e.documentation; };
  const auto caret_after_oude = [&] {
    driver.tap(Key::End);
    for (int i = 0; i < 4; ++i) driver.tap(Key::Left);
  };
  const auto caret_after_eerste = [&] {
    driver.tap(Key::Home, kCtrl);
    for (int i = 0; i < 6; ++i) driver.tap(Key::Right);
  };
  const std::vector<Case> cases{
      {"Naam, keys in later frames", "Naam", "", caret_after_oude, "Oude Xnaam", false, "Oude Xynaam",
       name_of},
      {"Naam, keys with the release", "Naam", "", caret_after_oude, "Oude Xnaam", true, "Oude Xynaam",
       name_of},
      {"Naam, a selection",
       "Naam",
       "",
       [&] {
         caret_after_oude();
         driver.tap(Key::Left, kShift);
         driver.tap(Key::Left, kShift);
       },
       "OudXnaam",
       false,
       "OudXynaam",
       name_of},
      {"Documentatie, keys in later frames", "Documentatie", "Eerste regel\nTweede regel", caret_after_eerste,
       "EersteX regel\nTweede regel", false, "EersteXy regel\nTweede regel",
       documentation_of},
      {"Documentatie, keys with the release", "Documentatie", "Eerste regel\nTweede regel", caret_after_eerste,
       "EersteX regel\nTweede regel", true, "EersteXy regel\nTweede regel",
       documentation_of},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (*c.documentation != 0) {
      state().document.model.element_mut(a)->documentation = c.documentation;
      chord(Key::S, kCtrl);
    }
    state().canvas.selection = Selection::node(a);
    driver.frames(2);
    const ShownItem* shown = field(c.label, *c.documentation != 0 ? c.documentation : "Oude naam");
    ASSERT_NE(shown, nullptr);
    driver.click_at(AppDriver::centre(*shown));
    const ImGuiID field_id = ImGui::GetActiveID();
    ASSERT_NE(field_id, 0u);
    c.place_caret();
    driver.ui.type_text("X");
    driver.frames(1);

    driver.ui.set_modifiers(kCtrl);
    driver.ui.key_down(Key::S);
    driver.frames(1);
    Result<Document> read = open_model_file(path);
    ASSERT_TRUE(read);
    ASSERT_NE(read->model.element(a), nullptr);
    EXPECT_EQ(c.text(*read->model.element(a)), c.saved);
    EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
    driver.ui.key_up(Key::S);
    driver.ui.set_modifiers(Modifiers{});
    if (!c.keys_with_the_release) driver.frames(1);
    driver.ui.type_text("yz");
    driver.ui.key_down(Key::Backspace);
    driver.frames(1);
    driver.ui.key_up(Key::Backspace);
    driver.frames(2);

    const Element* e = state().document.model.element(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(c.text(*e), c.after);
    EXPECT_TRUE(state().document.diagrams.front().has_node(a)) << "the node stays in the view";
    EXPECT_EQ(ImGui::GetActiveID(), field_id) << "the field keeps the keyboard";
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  }
}

// Which commands a Properties field keeps the keyboard through: those that leave the document
// on screen and ask nothing in the program's windows (save as, also when its dialog is cancelled,
// and the JPG export); new, open and a close request show a window, and the field lets go.
TEST_F(OpenEdits, APropertiesFieldKeepsTheKeyboardOnlyThroughCommandsThatStay) {
  const std::filesystem::path other = folder.path() / "ander.plessdoc";
  struct Case {
    const char* name;
    std::function<void()> command;
    bool keeps;
  };
  const std::vector<Case> cases{
      {"Shift+Ctrl+S",
       [&] {
         driver.ui.dialogs().answer(other);
         chord(Key::S, Modifiers{.ctrl = true, .shift = true});
       },
       true},
      {"Shift+Ctrl+S, cancelled",
       [&] {
         driver.ui.dialogs().cancel();
         chord(Key::S, Modifiers{.ctrl = true, .shift = true});
       },
       true},
      {"Ctrl+J",
       [&] {
         driver.ui.dialogs().answer(folder.path() / "view.jpg");
         chord(Key::J, kCtrl);
       },
       true},
      {"Ctrl+N", [&] { chord(Key::N, kCtrl); }, false},
      {"Ctrl+O", [&] { chord(Key::O, kCtrl); }, false},
      {"a close request",
       [&] {
         driver.ui.request_close();
         driver.frames(2);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The system's dialog takes the keyboard while it is open: the held keys are let go.
    driver.ui.dialogs().set_after_dialog([&] {
      driver.ui.window_focus(false);
      driver.ui.release_held_input();
      driver.ui.window_focus(true);
    });
    state().canvas.selection = Selection::node(a);
    driver.frames(2);
    const ShownItem* shown = field("Naam", "Oude naam");
    ASSERT_NE(shown, nullptr);
    driver.click_at(AppDriver::centre(*shown));
    driver.tap(Key::End);
    driver.ui.type_text(" erbij");
    driver.frames(1);
    c.command();
    EXPECT_EQ(name(), "Oude naam erbij");
    EXPECT_EQ(ImGui::GetIO().WantTextInput, c.keeps);
    if (!c.keeps) continue;
    driver.ui.type_text("!");
    driver.frames(1);
    driver.tap(Key::Backspace);
    driver.tap(Key::Backspace);
    EXPECT_EQ(name(), "Oude naam erbi");
    EXPECT_TRUE(state().document.diagrams.front().has_node(a));
  }
}

// A field that keeps the keyboard through the first save of a new document shows the name the
// model takes from its file, and goes on from there; the title stays clean.
TEST_F(OpenEdits, AFieldKeptThroughASaveShowsTheTextTheSaveGaveIt) {
  install_document(state(), new_document(), std::nullopt);
  driver.frames(3);
  const ShownItem* shown = field("Repository", state().document.model.name);
  ASSERT_NE(shown, nullptr);
  driver.click_at(AppDriver::centre(*shown));
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  driver.tap(Key::A, kCtrl);
  driver.ui.type_text("Een veel langere naam");
  driver.frames(1);
  driver.ui.dialogs().answer(folder.path() / "kort.plessdoc");
  chord(Key::S, kCtrl);
  driver.frames(2);
  EXPECT_EQ(state().document.model.name, "kort");
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
  driver.ui.type_text("er");
  driver.frames(1);
  EXPECT_EQ(state().document.model.name, "korter");
  // Its own undo starts at the name it was given.
  for (int i = 0; i < 4; ++i) driver.tap(Key::Z, kCtrl);
  EXPECT_EQ(state().document.model.name, "kort");
  driver.ui.type_text("!");
  driver.frames(1);
  EXPECT_EQ(state().document.model.name, "kort!");
}

// A folder of the views pane being renamed is committed before the save: a name typed away to
// nothing gives the folder its name back, as leaving the field does, and so does the file.
TEST_F(OpenEdits, SaveCommitsAFolderBeingRenamed) {
  Document document = new_document();
  const RecordId map = add_folder(document, "Map", std::nullopt);
  document.diagrams.front().folder = map;
  ASSERT_TRUE(save_model_file(path, document));
  ASSERT_TRUE(open_document_file(state(), path));
  state().renaming_folder = FolderRename{map, "Map"};
  driver.frames(3);
  ASSERT_TRUE(driver.shown("naamveld"));
  for (int i = 0; i < 3; ++i) driver.tap(Key::Backspace);
  ASSERT_EQ(find_folder(state().document, map)->name, "");
  chord(Key::S, kCtrl);
  EXPECT_FALSE(state().renaming_folder);
  EXPECT_EQ(find_folder(state().document, map)->name, "Map");
  Result<Document> read = open_model_file(path);
  ASSERT_TRUE(read);
  ASSERT_NE(find_folder(*read, map), nullptr);
  EXPECT_EQ(find_folder(*read, map)->name, "Map");
}

// A RACI heading being renamed is saved with its typed name.
TEST_F(OpenEdits, SaveWritesTheRaciHeadingBeingRenamed) {
  Document document = new_document();
  Diagram raci("Verantwoordelijkheden");
  raci.notation = Notation::Raci;
  document.diagrams.push_back(std::move(raci));
  const RecordId klant = add_element(document.model, ElementType::BusinessActor, "Klant");
  const RecordId proces = add_element(document.model, ElementType::Process, "Intake");
  for (const RecordId& id : {klant, proces}) {
    ASSERT_TRUE(raci_place(document.model, document.diagrams[1], id, std::nullopt));
  }
  const RecordId view = document.diagrams[1].id;
  ASSERT_TRUE(save_model_file(path, document));
  ASSERT_TRUE(open_document_file(state(), path));
  const std::optional<std::size_t> index = view_position(state().document, view);
  ASSERT_TRUE(index);
  activate_view(state(), *index);
  driver.frames(3);
  start_raci_header_rename(raci_view_context(state()), klant);
  driver.frames(2);
  driver.ui.type_text("Burger");
  driver.frames(2);
  ASSERT_TRUE(state().raci_rename);
  chord(Key::S, kCtrl);
  EXPECT_FALSE(state().raci_rename);
  Result<Document> read = open_model_file(path);
  ASSERT_TRUE(read);
  ASSERT_NE(read->model.element(klant), nullptr);
  EXPECT_EQ(read->model.element(klant)->name, "Burger");
  driver.frames(4);
  EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
}

}  // namespace
}  // namespace korvane
