// The texts the pane fields keep between frames belong to the document they were typed in:
// after undo, redo, opening, a new document or an import, a field shows the document's value.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/history_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

// Element A costs 100 and stands in the one view; B stands beside it.
class EditTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    document = new_document();
    a = add_element(document.model, ElementType::ApplicationComponent, "A");
    b = add_element(document.model, ElementType::ApplicationComponent, "B");
    document.model.element_mut(a)->cost = 100.0;
    document.diagrams.front().add_node(a, Point{300, 300});
    document.diagrams.front().add_node(b, Point{600, 300});
    install_document(driver.state(), Document(document), std::nullopt);
    driver.frames(2);
  }

  // Selects the element's node and lets the Properties pane show it.
  void select(const RecordId& element) {
    driver.state().canvas.selection = Selection::node(element);
    driver.frames(2);
  }
  // What the cost field of the element shown shows.
  std::string cost_text() {
    const ShownItem* field = driver.find("Kosten");
    return field != nullptr ? field->detail : "(geen kostenveld)";
  }
  // Types a new cost into A's field and leaves the field; the change is then recorded.
  void type_cost(const std::string& text) {
    select(a);
    driver.click("Kosten");
    driver.tap(Key::End);
    for (int i = 0; i < 8; ++i) driver.tap(Key::Backspace);
    driver.ui.type_text(text);
    driver.frames(1);
    driver.tap(Key::Enter);
    driver.click_at(ImVec2(600.0f, kHeight - 8.0f));  // the status bar: the field loses the focus
    driver.frames(4);
    ASSERT_EQ(cost(), std::stod(text));
  }
  std::optional<double> cost() { return driver.state().document.model.element(a)->cost; }

  // Tall enough for every row of the Properties pane.
  static constexpr float kHeight = 1400.0f;
  AppDriver driver{ImVec2(1200.0f, kHeight)};
  Document document;
  RecordId a, b;
};

TEST_F(EditTexts, TheCostFieldAfterUndoAndRedo) {
  select(a);
  EXPECT_EQ(cost_text(), "100");
  type_cost("200");
  select(b);
  select(a);
  EXPECT_EQ(cost_text(), "200");

  driver.tap(Key::Z, Modifiers{.ctrl = true});
  ASSERT_EQ(cost(), 100.0);
  select(a);
  EXPECT_EQ(cost_text(), "100");

  driver.tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
  ASSERT_EQ(cost(), 200.0);
  select(a);
  EXPECT_EQ(cost_text(), "200");
}

TEST_F(EditTexts, TheCostFieldAfterADocumentIsInstalled) {
  const TempFolder folder;
  const std::filesystem::path path = folder.path() / "model.plessdoc";
  ASSERT_TRUE(save_model_file(path, document));
  struct Case {
    const char* name;
    std::function<void(AppState&)> install;
  };
  const std::vector<Case> cases{
      {"open", [&](AppState& state) { ASSERT_TRUE(open_document_file(state, path)); }},
      {"install", [&](AppState& state) { install_document(state, Document(document), std::nullopt); }},
      {"import", [&](AppState& state) { install_imported_document(state, Document(document), {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_cost("200");
    select(a);
    ASSERT_EQ(cost_text(), "200");
    c.install(driver.state());
    ASSERT_EQ(cost(), 100.0);
    select(a);
    EXPECT_EQ(cost_text(), "100");
  }
}

// A name field clicked into (nothing typed) when another document comes: while a field is
// active the toolkit writes its own text into the bound string in every frame, and the fields
// of the model's and the view's name have the same id in the next document (the view's when
// the same file is opened again). The field lets go, so the new document keeps its names.
TEST_F(EditTexts, AnActiveNameFieldLeavesTheNextDocumentAlone) {
  const TempFolder folder;
  const std::filesystem::path first_path = folder.path() / "eerste.plessdoc";
  const std::filesystem::path second_path = folder.path() / "tweede.plessdoc";
  Document first = document;
  first.model.name = "Eerste";
  first.diagrams.front().name = "Eerste view";
  Document second = new_document();
  second.model.name = "Tweede";
  ASSERT_TRUE(save_model_file(first_path, first));
  ASSERT_TRUE(save_model_file(second_path, second));
  AppState& state = driver.state();
  const Modifiers ctrl{.ctrl = true};
  const auto model_name = [&] { return state.document.model.name; };
  const auto view_name = [&] { return state.document.diagrams.front().name; };
  struct Case {
    const char* name;
    const char* field;  // the field clicked into
    std::function<void()> step;
    std::function<std::string()> shown;
    std::string expected;
    bool modified = false;
  };
  const std::vector<Case> cases{
      {"Ctrl+O", "Repository",
       [&] {
         driver.ui.dialogs().answer(second_path);
         driver.tap(Key::O, ctrl);
       },
       model_name, "Tweede"},
      {"Ctrl+O of the same file, changed meanwhile", "View",
       [&] {
         Document changed = first;
         changed.diagrams.front().name = "Andere view";
         ASSERT_TRUE(save_model_file(first_path, changed));
         driver.ui.dialogs().answer(first_path);
         driver.tap(Key::O, ctrl);
       },
       view_name, "Andere view"},
      {"Ctrl+N", "Repository", [&] { driver.tap(Key::N, ctrl); }, model_name, "Nieuwe repository"},
      {"import", "Repository", [&] { install_imported_document(state, Document(second), {}); }, model_name,
       "Tweede", true},
      {"undo", "Repository", [&] { undo(state); }, model_name, "Eerste"},
      {"redo", "Repository", [&] { redo(state); }, model_name, "Gewijzigd", true},
  };
  // The name fields share their labels with a menu and a pane: the field is the item that shows
  // the name.
  const auto field = [&](const char* label, const std::string& text) -> const ShownItem* {
    for (int i = 0; i < driver.count(label); ++i) {
      if (driver.find(label, i)->detail == text) return driver.find(label, i);
    }
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.click_at(ImVec2(600.0f, kHeight - 8.0f));  // the status bar: no field is active
    if (std::string_view(c.name) != "redo") {
      ASSERT_TRUE(save_model_file(first_path, first));
      ASSERT_TRUE(open_document_file(state, first_path));
    }
    // Undo steps back to the file's model name, redo then forward to the changed one.
    if (std::string_view(c.name) == "undo") {
      state.document.model.name = "Gewijzigd";
      state.history.record(state.history.snapshot_of(state.document));
    }
    driver.frames(2);
    const std::string before = c.field == std::string_view("View") ? view_name() : model_name();
    const ShownItem* clicked = field(c.field, before);
    ASSERT_NE(clicked, nullptr);
    driver.click_at(AppDriver::centre(*clicked));
    c.step();
    driver.frames(2);
    EXPECT_EQ(c.shown(), c.expected);
    EXPECT_EQ(document_modified(state), c.modified);
    // The field shows the document's name again.
    EXPECT_NE(field(c.field, c.expected), nullptr);
  }
}

// A RACI heading being renamed when another document comes: its text goes with the document.
// Keys typed right after a name editor opens go to the editor, in whichever frame they arrive,
// also the one in which the editor opens: after a double click Ctrl+A selects the name (it does
// not select the canvas's nodes) and what is typed then replaces it, while text typed without
// it goes after the name; after F2 the name is selected from the start.
TEST_F(EditTexts, KeysRightAfterANameEditorOpensGoToIt) {
  struct Case {
    bool double_click;  // else F2 on the selected node
    bool ctrl_a;
    std::string name;
  };
  const Case cases[] = {{true, true, "Webwinkel"}, {true, false, "WebshopWebwinkel"}, {false, false, "Webwinkel"}};
  for (const Case& c : cases) {
    for (const int wait : {-1, 0, 1, 2}) {  // -1: in the frame that opens the editor
      SCOPED_TRACE(c.name + " after " + std::to_string(wait) + " frames" + (c.double_click ? "" : ", F2"));
      SetUp();
      driver.state().document.model.element_mut(a)->name = "Webshop";
      driver.frames(30);  // no double click with the last round's clicks
      const Vec2 at = driver.state().canvas.view_transform().to_screen(Point{300, 300});
      driver.ui.move_mouse(ImVec2(at.x, at.y));
      driver.frames(2);
      const auto keys = [&] {
        if (c.ctrl_a) {
          driver.ui.set_modifiers(Modifiers{.ctrl = true});
          driver.ui.key_down(Key::A);
          driver.frames(1);
          driver.ui.key_up(Key::A);
          driver.ui.set_modifiers(Modifiers{});
        }
        driver.ui.type_text("Webwinkel");
        driver.frames(1);
      };
      for (int click = 0; click < (c.double_click ? 2 : 1); ++click) {
        driver.ui.mouse_down();
        driver.frames(1);
        driver.ui.mouse_up();
        if (c.double_click && click == 1 && wait < 0) {
          keys();
        } else {
          driver.frames(1);
        }
      }
      if (!c.double_click) {
        driver.ui.key_down(Key::F2);
        if (wait < 0) {
          keys();
        } else {
          driver.frames(1);
        }
        driver.ui.key_up(Key::F2);
      }
      if (wait >= 0) {
        driver.frames(wait);
        ASSERT_TRUE(driver.state().canvas.rename);
        keys();
      }
      EXPECT_TRUE(driver.state().canvas.selected_nodes.empty()) << "Ctrl+A did not reach the canvas";
      ASSERT_TRUE(driver.state().canvas.rename);
      driver.tap(Key::Enter);
      driver.frames(1);
      EXPECT_FALSE(driver.state().canvas.rename);
      EXPECT_EQ(driver.state().document.model.element(a)->name, c.name);
    }
  }
}

// Backspace and Delete typed in the frame a name editor opens, or in the next one (in which its
// field takes the focus), edit the editor's text, in their order with the text typed around
// them: they never take the node out of the view, and nothing typed is lost. After a double
// click the caret stands after the name; after F2 the whole name is selected.
TEST_F(EditTexts, BackspaceAndDeleteRightAfterANameEditorOpensEditItsText) {
  struct Step {
    Key key = Key::Unknown;  // else `text` is typed
    std::string text;
  };
  struct Case {
    const char* name;
    bool double_click;  // else F2 on the selected node
    int frame;          // 0: the frame the editor opens in; 1: the next
    std::vector<Step> steps;
    std::string edited;  // the editor's text then
    std::string renamed;  // the element's name after Enter
  };
  const Step backspace{Key::Backspace, {}};
  const Step del{Key::Delete, {}};
  const std::vector<Case> cases{
      {"double click + Backspace", true, 0, {backspace}, "Websho", "Websho"},
      {"double click + Backspace + X", true, 0, {backspace, {Key::Unknown, "X"}}, "WebshoX", "WebshoX"},
      {"double click, then Backspace + X", true, 1, {backspace, {Key::Unknown, "X"}}, "WebshoX", "WebshoX"},
      {"F2 + Delete", false, 0, {del}, "", "Webshop"},
      {"F2 + Backspace + text", false, 0, {backspace, {Key::Unknown, "Winkel"}}, "Winkel", "Winkel"},
      {"F2, then text + Backspace + Delete", false, 1, {{Key::Unknown, "Winkels"}, backspace, del}, "Winkel",
       "Winkel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AppState& state = driver.state();
    state.document.model.element_mut(a)->name = "Webshop";
    state.canvas.selection = Selection::node(a);
    driver.frames(30);  // no double click with the last round's clicks
    const Vec2 at = state.canvas.view_transform().to_screen(Point{300, 300});
    driver.ui.move_mouse(ImVec2(at.x, at.y));
    driver.frames(2);
    const auto type_steps = [&] {
      for (const Step& step : c.steps) {
        if (step.key == Key::Unknown) {
          driver.ui.type_text(step.text);
        } else {
          driver.ui.key_down(step.key);
          driver.ui.key_up(step.key);
        }
      }
    };
    // The frame that opens the editor: the release of a double click, or F2.
    if (c.double_click) {
      for (int click = 0; click < 2; ++click) {
        driver.ui.mouse_down();
        driver.frames(1);
        driver.ui.mouse_up();
        if (click == 0) driver.frames(1);
      }
    } else {
      driver.ui.key_down(Key::F2);
    }
    if (c.frame == 0) type_steps();
    driver.frames(1);
    if (!c.double_click) driver.ui.key_up(Key::F2);
    ASSERT_TRUE(state.canvas.rename) << "the editor opened";
    if (c.frame == 1) type_steps();
    driver.frames(2);
    EXPECT_TRUE(state.document.diagrams.front().has_node(a)) << "the node stays in the view";
    ASSERT_TRUE(state.canvas.rename);
    EXPECT_EQ(state.canvas.rename->text, c.edited);
    driver.tap(Key::Enter);
    driver.frames(1);
    EXPECT_FALSE(state.canvas.rename);
    EXPECT_EQ(state.document.model.element(a)->name, c.renamed);
  }
}

// A name confirmed with Enter and undone at once, before the frame loop has recorded it (its field
// held the keyboard in the frame of the Enter): the undo takes back the new name, and a redo
// brings it back.
TEST_F(EditTexts, AnUndoRightAfterANameIsConfirmedTakesBackThatName) {
  AppState& state = driver.state();
  select(a);
  driver.tap(Key::F2);
  ASSERT_TRUE(state.canvas.rename);
  driver.ui.type_text("Nieuw");
  driver.frames(1);
  driver.ui.key_down(Key::Enter);
  driver.frames(1);
  driver.ui.key_up(Key::Enter);
  driver.frames(1);
  ASSERT_FALSE(state.canvas.rename);
  ASSERT_EQ(state.document.model.element(a)->name, "Nieuw");
  driver.tap(Key::Z, Modifiers{.ctrl = true});
  EXPECT_EQ(state.document.model.element(a)->name, "A");
  driver.tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
  EXPECT_EQ(state.document.model.element(a)->name, "Nieuw");
}

TEST_F(EditTexts, TheRaciRenameGoesWithTheDocument) {
  AppState& state = driver.state();
  state.raci_rename = RaciRename{a, "Nieuwe naam"};
  state.raci_rename_focus = true;
  install_document(state, Document(document), std::nullopt);
  EXPECT_FALSE(state.raci_rename);
  EXPECT_FALSE(state.raci_rename_focus);

  state.raci_rename = RaciRename{a, "Nieuwe naam"};
  type_cost("300");
  state.raci_rename = RaciRename{a, "Nieuwe naam"};
  undo(state);
  EXPECT_FALSE(state.raci_rename);
}

}  // namespace
}  // namespace korvane
