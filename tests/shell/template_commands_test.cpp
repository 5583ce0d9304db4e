/*
 * Applies the answers of the template picker and of the save-as-template dialog to an AppState,
 * and checks the views, templates, canvas and store that result. Each dialog is an optional value
 * in the state: a test sets it, or has it opened, applies an answer, and sees whether it was
 * closed. Most answers are built by hand; one test draws the windows over two frames, because
 * following a changed list needs a frame before the change. The picker numbers the built-in
 * templates first, so user template i is choice kBuiltinTemplateCount + i. Tests that pass a store
 * reopen its file to see what was written.
 */
#include "shell/template_commands.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/templates.hpp"
#include "persist/settings.hpp"
#include "platform/temp_folder.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::TempFolder;

// The template holds exactly one element. A view made from it therefore adds one element to the
// model, which is how the tests below recognize that a user template was used.
Template user_template(std::string name, std::string description = "") {
  Template t = Template::make(std::move(name), std::move(description));
  TemplateElement e;
  e.kind = ElementType::Goal;
  e.name = "Doel";
  e.rect = Rect{{0, 0}, {140, 60}};
  t.elements.push_back(e);
  return t;
}

std::vector<Template> stored_templates(const KvStore& store) {
  const std::optional<std::string> text = store.get(kSettingsKey);
  // A missing key and settings that cannot be read both give an empty list, so either one fails a
  // comparison with the templates expected.
  if (!text) return {};
  Result<Settings> settings = settings_from_text(*text);
  return settings ? settings->templates : std::vector<Template>{};
}

TemplatePickerAnswer answer_create() {
  TemplatePickerAnswer answer;
  answer.create = true;
  return answer;
}
TemplatePickerAnswer answer_cancel() {
  TemplatePickerAnswer answer;
  answer.cancel = true;
  return answer;
}
TemplatePickerAnswer answer_delete(std::size_t position) {
  TemplatePickerAnswer answer;
  // This position counts within the user's templates only, unlike the picker's choice, which
  // counts the built-in ones too.
  answer.delete_user_template = position;
  return answer;
}

class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names 1 and 3 leave "View 2" as the first free number. The selection and the pan tool
    // are set so that creating a view has something to reset.
    state.document.diagrams.front().name = "View 1";
    add_diagram(state.document, "View 3");
    state.user_templates = {user_template("Eigen"), user_template("Tweede")};
    state.canvas.selection = Selection::note(0);
    state.canvas.tool = Tool::pan();
  }
  AppState state;
};

TEST_F(Picker, OpensWithTheFirstFreeNumberAndTheFirstTemplate) {
  // A picker left over from before must be replaced as a whole, both its name and its choice.
  state.template_picker = TemplatePicker{"iets", 8};
  open_template_picker(state);
  EXPECT_EQ(state.template_picker, (TemplatePicker{"View 2", 0}));
}

TEST_F(Picker, CreateWithABlankNameUsesTheProposalAndOpensTheView) {
  // A name of spaces only is blank after trimming, so the proposed "View 2" takes its place.
  state.template_picker = TemplatePicker{"   ", 1};
  apply_template_picker_answer(state, answer_create(), nullptr);
  EXPECT_FALSE(state.template_picker);
  const Diagram& made = state.document.diagrams.back();
  EXPECT_EQ(made.name, "View 2");
  EXPECT_EQ(made.nodes.size(), 9u);
  // The new view goes to the end of the document, is opened and becomes the current one. The old
  // selection is dropped, since it was made in another view.
  EXPECT_EQ(current_view_index(state), state.document.diagrams.size() - 1);
  EXPECT_EQ(state.open_views.back(), made.id);
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);
  EXPECT_FALSE(state.canvas.selection);
  EXPECT_EQ(state.canvas.tool, Tool::select());
}

TEST_F(Picker, CreateTrimsTheNameAndUsesAUserTemplate) {
  state.palette_notation = Notation::Bpmn;
  // This choice is the second user template, "Tweede". Its one element ends up in the model, and
  // the palette leaves Bpmn for the notation of the template.
  state.template_picker = TemplatePicker{"  Mijn view ", kBuiltinTemplateCount + 1};
  apply_template_picker_answer(state, answer_create(), nullptr);
  EXPECT_EQ(state.document.diagrams.back().name, "Mijn view");
  EXPECT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);
}

TEST_F(Picker, AChoiceBeyondTheListTakesTheLastTemplate) {
  state.template_picker = TemplatePicker{"X", 99};
  apply_template_picker_answer(state, answer_create(), nullptr);
  EXPECT_EQ(state.document.diagrams.back().name, "X");
  // Choice 99 is brought back to the end of the list, where the user's templates stand, hence the
  // single element.
  EXPECT_EQ(state.document.model.elements.size(), 1u);
}

TEST_F(Picker, DeletingAUserTemplateChoosesTheFirstAndIsStoredAtOnce) {
  TempFolder folder;
  KvStore store = KvStore::open(folder.path() / "store.kv");
  // The choice and the deleted position 0 name the same template, "Eigen", so the choice has
  // nothing left to point at and falls back to 0.
  state.template_picker = TemplatePicker{"Eigen", kBuiltinTemplateCount};
  apply_template_picker_answer(state, answer_delete(0), &store);
  ASSERT_TRUE(state.template_picker);
  EXPECT_EQ(state.template_picker->chosen, 0u);
  ASSERT_EQ(state.user_templates.size(), 1u);
  EXPECT_EQ(state.user_templates[0].name, "Tweede");
  EXPECT_FALSE(store.dirty()) << "written to the file";
  // A second store opened on the same file sees only what was written, not what the first one
  // holds in memory.
  const KvStore reread = KvStore::open(folder.path() / "store.kv");
  EXPECT_EQ(stored_templates(reread), state.user_templates);

  // A position that names no user template deletes nothing.
  apply_template_picker_answer(state, answer_delete(5), &store);
  EXPECT_EQ(state.user_templates.size(), 1u);
}

// The user's templates change under the open picker (the settings save took in what another
// running program stored): the choice stays with the template the last frame showed as chosen.
TEST_F(Picker, TheChoiceStaysWithItsTemplateWhenTheListChangesUnderIt) {
  // Choice kBuiltinTemplateCount + 1 is "Tweede": with "Eigen" gone it moves down by one. Choice +
  // 2 is "Derde": with "Nieuw" put in front it moves up to + 3. A choice whose template is gone
  // becomes 0, and a built-in choice keeps its number whatever the user's list does.
  const struct {
    const char* name;
    std::size_t chosen;              // in the list Eigen, Tweede, Derde
    std::vector<const char*> after;  // the user's templates then
    std::size_t expected;
  } cases[] = {
      {"one before it gone", kBuiltinTemplateCount + 1, {"Tweede", "Derde"}, kBuiltinTemplateCount},
      {"one come before it", kBuiltinTemplateCount + 2, {"Nieuw", "Eigen", "Tweede", "Derde"},
       kBuiltinTemplateCount + 3},
      {"the chosen one gone", kBuiltinTemplateCount + 1, {"Eigen", "Derde"}, 0},
      {"a built-in template chosen", 4, {"Derde"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessUi ui;
    const auto frame = [&] { ui.frame([&] { show_template_windows(state, nullptr); }); };
    state.user_templates = {user_template("Eigen"), user_template("Tweede"), user_template("Derde")};
    open_template_picker(state);
    state.template_picker->chosen = c.chosen;
    // This frame shows the choice in the old list. Without it, the next frame would have no
    // earlier template to look for in the new one.
    frame();
    state.user_templates.clear();
    // The templates are made anew, so the choice cannot be followed by the address or the position
    // of the old ones.
    for (const char* name : c.after) state.user_templates.push_back(user_template(name));
    frame();
    ASSERT_TRUE(state.template_picker);
    EXPECT_EQ(state.template_picker->chosen, c.expected);
  }
}

TEST_F(Picker, CancelCloses) {
  state.template_picker = TemplatePicker{"X", 0};
  const std::size_t views = state.document.diagrams.size();
  // An answer with nothing set, as in a frame without a click, must leave the picker open.
  apply_template_picker_answer(state, {}, nullptr);
  EXPECT_TRUE(state.template_picker);
  apply_template_picker_answer(state, answer_cancel(), nullptr);
  EXPECT_FALSE(state.template_picker);
  EXPECT_EQ(state.document.diagrams.size(), views);
}

class SaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Document& doc = state.document;
    doc.diagrams.front().name = "Huidig";
    const RecordId goal = add_element(doc.model, ElementType::Goal, "Doel");
    doc.diagrams.front().add_node(goal, Point{100, 100});
    // Two templates share the name "Mijn", with another between them, so saving under that name
    // has to remove both and not just the first. The view above has one node, which gives the
    // saved template one element.
    state.user_templates = {user_template("Mijn"), user_template("Migratie"), user_template("Mijn", "oud")};
  }
  AppState state;
};

TEST_F(SaveDialog, OpensOnlyForACurrentViewThatIsOpen) {
  open_save_template_dialog(state);
  EXPECT_EQ(state.save_template_dialog, (SaveTemplateDialog{"Huidig", ""}));
  // The dialog opened above is cleared first, or the check that none opens would find the old one.
  state.save_template_dialog.reset();
  state.open_views.clear();
  open_save_template_dialog(state);
  EXPECT_FALSE(state.save_template_dialog);
  EXPECT_EQ(state.canvas.status, "Open eerst de view die je als sjabloon wilt bewaren.");
}

TEST_F(SaveDialog, SavingReplacesTemplatesOfThatNameAppendsAndStores) {
  TempFolder folder;
  KvStore store = KvStore::open(folder.path() / "store.kv");
  state.save_template_dialog = SaveTemplateDialog{" Mijn ", " Nieuw\n"};
  apply_save_template_answer(state, SaveTemplateAnswer::None, &store);
  ASSERT_TRUE(state.save_template_dialog);
  apply_save_template_answer(state, SaveTemplateAnswer::Save, &store);
  EXPECT_FALSE(state.save_template_dialog);
  // Three templates, less the two named "Mijn", plus the new one at the end make two. The name and
  // the description were trimmed, including the line break.
  ASSERT_EQ(state.user_templates.size(), 2u);
  EXPECT_EQ(state.user_templates[0].name, "Migratie");
  EXPECT_EQ(state.user_templates[1].name, "Mijn");
  EXPECT_EQ(state.user_templates[1].description, "Nieuw");
  EXPECT_EQ(state.user_templates[1].elements.size(), 1u);
  EXPECT_EQ(state.canvas.status, "Sjabloon \"Mijn\" vervangen.");
  EXPECT_EQ(stored_templates(KvStore::open(folder.path() / "store.kv")), state.user_templates);

  // A name that no user template has (a built-in one's included) adds a template.
  for (const char* name : {"mijn", "Lege view"}) {
    state.save_template_dialog = SaveTemplateDialog{name, ""};
    apply_save_template_answer(state, SaveTemplateAnswer::Save, nullptr);
    EXPECT_EQ(state.user_templates.back().name, name);
    EXPECT_EQ(state.canvas.status, "Sjabloon \"" + std::string(name) + "\" bewaard.");
  }
  // Two were left and both names were added: "mijn" does not replace "Mijn", because case counts
  // in the comparison.
  EXPECT_EQ(state.user_templates.size(), 4u);
}

TEST_F(SaveDialog, CancelClosesAndKeepsTheTemplates) {
  state.save_template_dialog = SaveTemplateDialog{"Mijn", ""};
  apply_save_template_answer(state, SaveTemplateAnswer::Cancel, nullptr);
  EXPECT_FALSE(state.save_template_dialog);
  EXPECT_EQ(state.user_templates.size(), 3u);
}

}  // namespace
}  // namespace korvane
