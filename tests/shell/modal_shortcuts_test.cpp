// The program's shortcuts while a modal window is open: none of them acts behind it (no undo, no
// redo, no save, no export, no search, no new or open document), while the window's own buttons,
// keys and fields keep working; once it is answered the shortcuts act again. And a close request
// of the window manager while a modal window is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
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
#include "shell/shortcuts.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

// Every file under the folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] = testing::TempFolder::read(entry.path());
  }
  return files;
}

// A model saved in a folder of its own and open, with an export folder; element A renamed twice
// and the second renaming undone, so that an undo and a redo would each change the document (and
// the document is not the saved one).
class ModalSession {
 public:
  ModalSession() {
    std::filesystem::create_directories(export_folder());
    Document document = new_document();
    a = add_element(document.model, ElementType::ApplicationComponent, "A");
    b = add_element(document.model, ElementType::ApplicationComponent, "B");
    add_element(document.model, ElementType::ApplicationComponent, "Los");
    document.diagrams.front().add_node(a, Point{300, 300});
    document.diagrams.front().add_node(b, Point{600, 300});
    EXPECT_TRUE(save_model_file(model_file(), document));
    install_document(state(), std::move(document), model_file());
    state().export_dir = export_folder();
    driver->frames(2);
    rename_a("A1");
    rename_a("A2");
    driver->tap(Key::Z, kCtrl);
    driver->frames(3);
    EXPECT_EQ(name_of_a(), "A1");
    EXPECT_TRUE(state().history.can_undo());
    EXPECT_TRUE(state().history.can_redo());
    state().canvas.selection = Selection::node(a);
    driver->frames(2);
  }

  void rename_a(const std::string& name) {
    state().document.model.elements[0].name = name;
    state().snapshot_countdown = 3;
    driver->frames(3);
  }
  std::string name_of_a() { return state().document.model.element(a)->name; }
  AppState& state() { return driver->state(); }
  std::filesystem::path model_file() const { return folder.path() / "model.plessdoc"; }
  std::filesystem::path export_folder() const { return folder.path() / "export"; }

  // What a shortcut acting behind a window would change: the document, its history, its file and
  // exports, the file dialogs asked for, what the program shows and which windows are open.
  std::string observed() {
    const AppState& s = state();
    std::string text = document_to_json(s.document);
    text += "\nversie " + std::to_string(s.history.current_version()) + ", ongedaan " +
            std::to_string(s.history.undo_stack().size()) + ", opnieuw " +
            std::to_string(s.history.redo_stack().size());
    text += "\nview " + (s.current_view.id() ? s.current_view.id()->to_text() : std::string("geen")) + " van " +
            std::to_string(s.open_views.size());
    text += s.search ? "\nzoeken" : "";
    text += s.pending_action ? "\nvraag " + std::to_string(static_cast<int>(*s.pending_action)) : "";
    text += s.template_picker ? "\nsjablonen" : "";
    text += s.save_template_dialog ? "\nsjabloon-bewaren" : "";
    text += s.cleanup ? "\nopruimen" : "";
    text += s.impact ? "\nimpact" : "";
    text += s.import_messages.empty() ? "" : "\nmeldingen";
    text += s.canvas.selection == Selection::node(a) ? "\nA gekozen" : "\niets anders gekozen";
    text += s.canvas.rename ? "\nnaam bewerken" : "";
    for (const auto& [file, bytes] : files_in(folder.path()))
      text += "\n" + file + " " + std::to_string(std::hash<std::string>{}(bytes));
    text += "\ndialogen " + std::to_string(driver->ui.dialogs().requests().size());
    text += driver->ui.viewport().closing() ? "\nsluit" : "";
    return text;
  }

  static constexpr Modifiers kCtrl{.ctrl = true};

  testing::TempFolder folder;
  std::unique_ptr<AppDriver> driver = std::make_unique<AppDriver>();
  RecordId a, b;
};

// The shortcut table's chords, each with its name.
std::vector<std::pair<std::string, KeyChord>> every_shortcut() {
  std::vector<std::pair<std::string, KeyChord>> chords;
  for (const KeyChord& chord : shortcut_table()) chords.emplace_back(shortcut_text(chord), chord);
  return chords;
}

struct ModalCase {
  const char* window;
  std::function<void(ModalSession&)> open;
  // The window's own buttons, keys and fields, which close it.
  std::function<void(ModalSession&)> answer;
};

// Each modal window with a way to answer it through its own buttons, keys and fields.
std::vector<ModalCase> modal_cases() {
  return {
      {"niet-opgeslagen",
       [](ModalSession& t) {
         t.driver->tap(Key::N, ModalSession::kCtrl);
         ASSERT_EQ(t.state().pending_action, FileAction::New);
       },
       [](ModalSession& t) {
         t.driver->click("Annuleren");
         EXPECT_FALSE(t.state().pending_action);
       }},
      {"importmeldingen", [](ModalSession& t) { t.state().import_messages = {"Een melding"}; },
       [](ModalSession& t) {
         t.driver->click("OK");
         EXPECT_TRUE(t.state().import_messages.empty());
       }},
      {"opruimen",
       [](ModalSession& t) {
         open_cleanup_dialog(t.state());
         ASSERT_TRUE(t.state().cleanup);
       },
       [](ModalSession& t) {
         t.driver->click("Verwijderen");
         t.driver->click("Toepassen (1 verwijderen)");
         EXPECT_FALSE(t.state().cleanup);
         EXPECT_EQ(t.state().document.model.elements.size(), 2u);
       }},
      // Its name field keeps its own undo: Ctrl+Z there takes back the last letter typed, and Enter
      // makes the view (of a template with content, which the JPG export after the window shows).
      {"sjablonen", [](ModalSession& t) { t.state().template_picker = TemplatePicker{.name = {}, .chosen = 1}; },
       [](ModalSession& t) {
         t.driver->click("Naam van de view");
         t.driver->tap(Key::A, ModalSession::kCtrl);
         t.driver->ui.type_text("Klantenx");
         t.driver->frames(1);
         t.driver->tap(Key::Z, ModalSession::kCtrl);
         EXPECT_EQ(t.state().template_picker->name, "Klanten");
         EXPECT_EQ(t.name_of_a(), "A1");
         t.driver->tap(Key::Enter);
         EXPECT_FALSE(t.state().template_picker);
         ASSERT_EQ(t.state().document.diagrams.size(), 2u);
         EXPECT_EQ(t.state().document.diagrams.back().name, "Klanten");
       }},
      {"sjabloon-bewaren", [](ModalSession& t) { t.state().save_template_dialog = SaveTemplateDialog{}; },
       [](ModalSession& t) {
         t.driver->tap(Key::A, ModalSession::kCtrl);
         t.driver->ui.type_text("Mijn sjabloonx");
         t.driver->frames(1);
         t.driver->tap(Key::Z, ModalSession::kCtrl);
         EXPECT_EQ(t.state().save_template_dialog->name, "Mijn sjabloon");
         EXPECT_EQ(t.name_of_a(), "A1");
         t.driver->click("Bewaren");
         EXPECT_FALSE(t.state().save_template_dialog);
         ASSERT_FALSE(t.state().user_templates.empty());
         EXPECT_EQ(t.state().user_templates.back().name, "Mijn sjabloon");
       }},
      {"impactanalyse", [](ModalSession& t) { open_impact_dialog(t.state().impact, t.a); },
       [](ModalSession& t) {
         t.driver->tap(Key::Escape);
         EXPECT_FALSE(t.state().impact);
       }},
  };
}

// With each modal window open, every shortcut of the table changes nothing and writes no file;
// the window's own buttons and keys then answer it, and after that the shortcuts act again.
TEST(ModalShortcuts, NoShortcutActsBehindAModalWindowAndAllActAfterIt) {
  constexpr Modifiers kCtrl{.ctrl = true};
  for (const ModalCase& c : modal_cases()) {
    SCOPED_TRACE(c.window);
    ModalSession t;
    const std::unique_ptr<AppDriver>& driver = t.driver;
    const auto state = [&t]() -> AppState& { return t.state(); };
    c.open(t);
    driver->frames(2);
    ASSERT_TRUE(modal_window_open(state()));
    // Were a file dialog asked for, it would write here.
    driver->ui.dialogs().answer(t.folder.path() / "dialoog.plessdoc");
    const std::string before = t.observed();
    for (const auto& [name, chord] : every_shortcut()) {
      SCOPED_TRACE(name);
      driver->tap(chord.key, chord.modifiers);
      driver->frames(2);
      EXPECT_EQ(t.observed(), before);
    }

    c.answer(t);
    driver->frames(2);
    EXPECT_FALSE(modal_window_open(state()));
    EXPECT_TRUE(driver->ui.dialogs().requests().empty());

    const std::string before_undo = document_to_json(state().document);
    driver->tap(Key::Z, kCtrl);
    driver->frames(2);
    EXPECT_NE(document_to_json(state().document), before_undo) << "Ctrl+Z after the window";
    driver->tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
    driver->frames(2);
    EXPECT_EQ(document_to_json(state().document), before_undo) << "Ctrl+Shift+Z after the window";
    driver->tap(Key::S, kCtrl);
    driver->frames(2);
    EXPECT_EQ(testing::TempFolder::read(t.model_file()), model_file_text(state().document))
        << "Ctrl+S after the window";
    driver->tap(Key::J, kCtrl);
    driver->frames(2);
    while (state().view_export) driver->frames(1);
    EXPECT_FALSE(files_in(t.export_folder()).empty()) << "Ctrl+J after the window";
    driver->tap(Key::F, kCtrl);
    driver->frames(2);
    EXPECT_TRUE(state().search) << "Ctrl+F after the window";
    driver->tap(Key::N, kCtrl);
    driver->frames(2);
    EXPECT_FALSE(state().current_path) << "Ctrl+N after the window (the document was saved)";
  }
}

// The floating windows are not modal: with one open, the shortcuts act as without it.
TEST(ModalShortcuts, TheFloatingWindowsLeaveTheShortcutsActing) {
  const std::vector<std::pair<const char*, std::function<void(ModalSession&)>>> cases{
      {"Modelvalidatie", [](ModalSession& t) { t.state().validation_open = true; }},
      {"RACI-matrix", [](ModalSession& t) { open_raci_dialog(t.state()); }},
      {"Beslistabel", [](ModalSession& t) { open_decision_table(t.state(), t.b); }},
  };
  for (const auto& [window, open] : cases) {
    SCOPED_TRACE(window);
    ModalSession t;
    open(t);
    t.driver->frames(3);
    ASSERT_FALSE(modal_window_open(t.state()));
    t.driver->tap(Key::Z, ModalSession::kCtrl);
    t.driver->frames(2);
    EXPECT_EQ(t.name_of_a(), "A");
    t.driver->tap(Key::S, ModalSession::kCtrl);
    t.driver->frames(2);
    EXPECT_EQ(testing::TempFolder::read(t.model_file()), model_file_text(t.state().document));
  }
}

// A close request while a modal window is open ends nothing unasked. With the document saved it
// is refused while the window holds what was chosen or typed in it: the window stays, with that,
// and once it is answered a close request closes; the import report and the impact analysis,
// which only show something, close with the program. With changes, the unsaved-changes question asks, with quitting as its action,
// over the window; "Annuleren" goes back to the window as it was, "Niet opslaan" quits.
TEST(ModalShortcuts, ACloseRequestBehindAModalWindowQuitsOnlyWhenTheUserSaysSo) {
  for (const bool saved : {true, false}) {
    for (const ModalCase& c : modal_cases()) {
      if (std::string(c.window) == "niet-opgeslagen") continue;
      SCOPED_TRACE(std::string(c.window) + (saved ? ", saved" : ", changed"));
      ModalSession t;
      if (saved) {
        t.driver->tap(Key::S, ModalSession::kCtrl);
        t.driver->frames(3);
        ASSERT_EQ(t.state().history.current(), t.state().saved_snapshot);
      }
      c.open(t);
      t.driver->frames(2);
      if (t.state().save_template_dialog) {
        t.driver->ui.type_text("Half af");
        t.driver->frames(2);
      }
      const std::string before = t.observed();
      const std::string file = testing::TempFolder::read(t.model_file());

      t.driver->ui.request_close();
      t.driver->frames(3);
      EXPECT_EQ(testing::TempFolder::read(t.model_file()), file);
      // With nothing unsaved, a window that only shows something closes with the program.
      const bool holds_work = c.window != std::string("impactanalyse") && c.window != std::string("importmeldingen");
      if (saved && !holds_work) {
        EXPECT_TRUE(t.driver->ui.viewport().closing());
        continue;
      }
      EXPECT_FALSE(t.driver->ui.viewport().closing());
      if (saved) {
        EXPECT_EQ(t.observed(), before);
        c.answer(t);
        t.driver->tap(Key::S, ModalSession::kCtrl);  // what the answer changed
        t.driver->frames(3);
        t.driver->ui.request_close();
        t.driver->frames(1);
        EXPECT_TRUE(t.driver->ui.viewport().closing()) << "a close request once the window is answered";
        continue;
      }
      ASSERT_EQ(t.state().pending_action, FileAction::Quit);
      t.driver->click("Annuleren");
      t.driver->frames(2);
      EXPECT_EQ(t.observed(), before);
      if (t.state().save_template_dialog) {
        EXPECT_EQ(t.state().save_template_dialog->name, "Half af");
      }

      t.driver->ui.request_close();
      t.driver->frames(3);
      ASSERT_EQ(t.state().pending_action, FileAction::Quit);
      t.driver->click("Niet opslaan");
      t.driver->frames(2);
      EXPECT_TRUE(t.driver->ui.viewport().closing());
      EXPECT_EQ(testing::TempFolder::read(t.model_file()), file);
    }
  }
}

// The unsaved-changes question open for a new document takes quitting as its action on a close
// request; a name editor open behind a modal window is committed first, so the question asks
// about the typed name.
TEST(ModalShortcuts, ACloseRequestMakesTheQuestionAskBeforeQuittingAfterTheOpenEditIsCommitted) {
  {
    ModalSession t;
    t.driver->tap(Key::N, ModalSession::kCtrl);
    ASSERT_EQ(t.state().pending_action, FileAction::New);
    t.driver->ui.request_close();
    t.driver->frames(3);
    EXPECT_EQ(t.state().pending_action, FileAction::Quit);
    EXPECT_FALSE(t.driver->ui.viewport().closing());
    t.driver->click("Niet opslaan");
    t.driver->frames(2);
    EXPECT_TRUE(t.driver->ui.viewport().closing());
  }
  ModalSession t;
  t.driver->tap(Key::S, ModalSession::kCtrl);
  t.driver->frames(3);
  t.driver->tap(Key::F2);
  t.driver->frames(2);
  t.driver->ui.type_text("Klant");
  t.driver->frames(2);
  ASSERT_TRUE(t.state().canvas.rename);
  open_cleanup_dialog(t.state());
  t.driver->frames(2);
  t.driver->ui.request_close();
  t.driver->frames(3);
  EXPECT_EQ(t.name_of_a(), "Klant");
  EXPECT_FALSE(t.state().canvas.rename);
  EXPECT_EQ(t.state().pending_action, FileAction::Quit);
  EXPECT_TRUE(t.state().cleanup);
  EXPECT_FALSE(t.driver->ui.viewport().closing());
  t.driver->click("Opslaan");
  t.driver->frames(2);
  EXPECT_TRUE(t.driver->ui.viewport().closing());
  EXPECT_EQ(testing::TempFolder::read(t.model_file()), model_file_text(t.state().document));
}

}  // namespace
}  // namespace korvane
