// A text field that opens again, or opens for another text, starts with an edit state of its
// own: Ctrl+Z and Ctrl+Shift+Z in it act only on what was typed since it opened, never on the
// undo steps of the text it showed before (which the toolkit would apply to the shorter text
// and abort on), and the other names of the model stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "shell/current_view.hpp"

namespace korvane {
namespace {

using testing::AppDriver;

constexpr const char* kLongName = "Een heel lange naam voor de bestelling";

class ReopenedFields : public ::testing::Test {
 public:
  void SetUp() override {
    Document document = new_document();
    order = add_element(document.model, ElementType::Process, "Bestelling plaatsen");
    customer = add_element(document.model, ElementType::BusinessActor, "Klant");
    document.diagrams.front().add_node(order, Point{300, 300});
    document.diagrams.front().add_node(customer, Point{600, 300});
    install_document(driver.state(), std::move(document), std::nullopt);
    driver.frames(3);
  }

  AppState& state() { return driver.state(); }
  std::string name(const RecordId& element) {
    const Element* e = state().document.model.element(element);
    return e != nullptr ? e->name : "(geen element)";
  }
  // The screen point of a model point of the current view.
  ImVec2 on_screen(Point p) {
    const Vec2 at = state().canvas.view_transform().to_screen(p);
    return ImVec2(at.x, at.y);
  }
  ImVec2 node_centre(const RecordId& element) {
    const Node* node = current_diagram(state())->node(element);
    EXPECT_NE(node, nullptr);
    if (node == nullptr) return ImVec2(0, 0);
    return on_screen(Point{(node->rect.min.x + node->rect.max.x) / 2, (node->rect.min.y + node->rect.max.y) / 2});
  }
  // A point of the canvas pane away from the nodes: `across` of the way along its bottom edge.
  ImVec2 free_point(float across) {
    const ScreenRect area = state().canvas.canvas_rect;
    return ImVec2(area.min.x + (area.max.x - area.min.x) * across, area.max.y - 60.0f);
  }
  // A click on the node, F2: its name editor opens.
  void rename(const RecordId& element) {
    driver.click_at(node_centre(element));
    driver.tap(Key::F2);
    driver.frames(2);
    ASSERT_TRUE(state().canvas.rename);
    ASSERT_EQ(state().canvas.rename->element, element);
  }
  // Ctrl+A and kLongName typed over the text of the field that holds the keyboard.
  void type_long_name() {
    driver.tap(Key::A, Modifiers{.ctrl = true});
    driver.ui.type_text(kLongName);
  }
  // The same, then Enter.
  void enter_long_name() {
    type_long_name();
    driver.frames(1);
    driver.tap(Key::Enter);
    driver.frames(2);
  }
  // Ctrl+Z, then Ctrl+Shift+Z, in the field that holds the keyboard.
  void undo_and_redo_in_field() {
    driver.tap(Key::Z, Modifiers{.ctrl = true});
    driver.frames(1);
    driver.tap(Key::Z, Modifiers{.ctrl = true, .shift = true});
    driver.frames(1);
  }

  // Tall enough for every row of the Properties pane.
  AppDriver driver{ImVec2(1200.0f, 1400.0f)};
  RecordId order, customer;
};

// Click "Bestelling plaatsen", F2, a long name, Enter; click "Klant", F2, Ctrl+Z.
TEST_F(ReopenedFields, TheCanvasNameEditorOnAnotherNode) {
  rename(order);
  enter_long_name();
  ASSERT_EQ(name(order), kLongName);

  rename(customer);
  undo_and_redo_in_field();
  ASSERT_TRUE(state().canvas.rename);
  EXPECT_EQ(state().canvas.rename->text, "Klant");
  driver.tap(Key::Enter);
  driver.frames(2);
  EXPECT_EQ(name(customer), "Klant");
  EXPECT_EQ(name(order), kLongName);
}

// A palette element placed and named; placed again elsewhere, its name editor opens with the
// type name, and Ctrl+Z there ("oops, misplaced") leaves that text.
TEST_F(ReopenedFields, TheNameEditorOfANewlyPlacedNode) {
  driver.click("Business Actor");
  driver.click_at(free_point(0.25f));
  driver.frames(2);
  ASSERT_TRUE(state().canvas.rename);
  const RecordId first = state().canvas.rename->element;
  enter_long_name();
  ASSERT_EQ(name(first), kLongName);

  driver.click("Business Actor");
  driver.click_at(free_point(0.75f));
  driver.frames(2);
  ASSERT_TRUE(state().canvas.rename);
  const RecordId second = state().canvas.rename->element;
  ASSERT_NE(second, first);
  const std::string opened_with = state().canvas.rename->text;
  undo_and_redo_in_field();
  ASSERT_TRUE(state().canvas.rename);
  EXPECT_EQ(state().canvas.rename->text, opened_with);
  driver.tap(Key::Escape);
  driver.frames(2);
  EXPECT_EQ(name(first), kLongName);
  EXPECT_EQ(name(order), "Bestelling plaatsen");
  EXPECT_EQ(name(customer), "Klant");
}

// "Uit sjabloon…", a long name in "Naam van de view", "Maken"; "Uit sjabloon…" again, a click
// into the field, Ctrl+Z.
TEST_F(ReopenedFields, TheTemplatePickersViewName) {
  driver.click("Uit sjabloon\u2026");
  driver.frames(2);
  driver.click("Naam van de view");
  type_long_name();
  driver.frames(2);
  driver.click("Maken");
  driver.frames(2);
  ASSERT_FALSE(state().template_picker);
  ASSERT_EQ(current_diagram(state())->name, kLongName);

  driver.click("Uit sjabloon\u2026");
  driver.frames(2);
  ASSERT_TRUE(state().template_picker);
  const std::string opened_with = state().template_picker->name;
  driver.click("Naam van de view");
  undo_and_redo_in_field();
  ASSERT_TRUE(state().template_picker);
  EXPECT_EQ(state().template_picker->name, opened_with);
  driver.click("Annuleren");
  driver.frames(2);
  EXPECT_FALSE(state().template_picker);
  EXPECT_EQ(state().document.diagrams.back().name, kLongName);
}

// A long model name typed into the Properties pane's "Repository" field; Ctrl+N, "Niet opslaan";
// a click into the field of the new document, Ctrl+Z.
TEST_F(ReopenedFields, TheRepositoryFieldInANewDocument) {
  state().canvas.selection.reset();
  driver.frames(2);
  driver.click("Repository", 1);  // the field, below the menu of that name
  type_long_name();
  driver.frames(2);
  ASSERT_EQ(state().document.model.name, kLongName);

  driver.tap(Key::N, Modifiers{.ctrl = true});
  driver.frames(2);
  driver.click("Niet opslaan");
  driver.frames(3);
  const std::string opened_with = state().document.model.name;
  ASSERT_NE(opened_with, kLongName);
  driver.click("Repository", 1);  // the field, below the menu of that name
  undo_and_redo_in_field();
  EXPECT_EQ(state().document.model.name, opened_with);
  ASSERT_NE(driver.find("Repository", 1), nullptr);
  EXPECT_EQ(driver.find("Repository", 1)->detail, opened_with);
}

// A field kept apart per record opens again on the same record, whose name the document's undo
// took back to its shorter text in between: a long name typed and confirmed, Ctrl+Z outside the
// field, the field opened again, Ctrl+Z and Ctrl+Shift+Z in it, End, "!", Enter: the name is
// the one it opened with and the "!".
TEST_F(ReopenedFields, AFieldOpenedAgainOnTheSameRecordAfterTheDocumentsUndo) {
  struct Case {
    const char* name;
    std::function<void(ReopenedFields&)> open;  // opens the field on "Bestelling plaatsen" / the view
    std::function<std::string(ReopenedFields&)> text;  // the named thing's name
  };
  const std::vector<Case> cases = {
      {"the canvas name editor, F2", [](ReopenedFields& t) { t.rename(t.order); },
       [](ReopenedFields& t) { return t.name(t.order); }},
      {"the Views pane's rename field, \"Hernoemen\"",
       [](ReopenedFields& t) {
         const ShownItem* row = t.driver.find(t.state().document.diagrams.front().name);
         ASSERT_NE(row, nullptr);
         t.driver.ui.click(AppDriver::centre(*row), t.driver.draw, 1);
         t.driver.frames(2);
         t.driver.click("Hernoemen");
         t.driver.frames(2);
       },
       [](ReopenedFields& t) { return t.state().document.diagrams.front().name; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string before = c.text(*this);
    c.open(*this);
    type_long_name();
    driver.frames(1);
    driver.tap(Key::Enter);
    driver.frames(30);
    ASSERT_EQ(c.text(*this), kLongName);
    driver.click_at(free_point(0.5f));
    driver.tap(Key::Z, Modifiers{.ctrl = true});
    driver.frames(2);
    ASSERT_EQ(c.text(*this), before) << "the document's undo took the name back";

    c.open(*this);
    undo_and_redo_in_field();
    driver.tap(Key::End);
    driver.ui.type_text("!");
    driver.frames(1);
    driver.tap(Key::Enter);
    driver.frames(2);
    EXPECT_EQ(c.text(*this), before + "!");
    EXPECT_EQ(name(customer), "Klant");
  }
}

// The one field whose edit state outlives its holding the keyboard: a multi-line field whose own
// scrollbar is dragged takes the keyboard back when it is let go, on the same text, and Ctrl+Z
// there still undoes what was typed before.
TEST_F(ReopenedFields, AMultiLineFieldKeepsItsEditThroughADragOfItsScrollbar) {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "Regel " + std::to_string(i) + "\n";
  state().document.model.element_mut(order)->documentation = lines;
  state().canvas.selection = Selection::node(order);
  driver.frames(2);
  const ShownItem* field = driver.find("Documentatie");
  ASSERT_NE(field, nullptr);
  const ImVec2 min = field->min, max = field->max;
  driver.click_at(ImVec2(min.x + 40.0f, min.y + 8.0f));
  driver.ui.type_text("x");
  driver.frames(2);
  ASSERT_NE(state().document.model.element(order)->documentation.find("x"), std::string::npos);

  driver.drag(ImVec2(max.x - 6.0f, min.y + 10.0f), ImVec2(max.x - 6.0f, min.y + 40.0f), 3);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the field holds the keyboard again";
  driver.tap(Key::Z, Modifiers{.ctrl = true});
  driver.frames(1);
  EXPECT_EQ(state().document.model.element(order)->documentation, lines);
}

}  // namespace
}  // namespace korvane
