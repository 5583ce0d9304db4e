// The bodies of the two template windows in headless frames: the picker's list with the
// user's templates under "Eigen sjablonen", the names a click gives, deleting a user template,
// Enter and the buttons; the save dialog's focus and its "Bewaren" that waits for a name.
#include "panels/template_windows.hpp"

#include <imgui.h>

#include "panels/pane_harness.hpp"

namespace korvane {
namespace {

Template user_template(std::string name) {
  Template t = Template::make(std::move(name), "Eigen beschrijving");
  TemplateElement e;
  e.kind = ElementType::Goal;
  e.name = "Doel";
  e.rect = Rect{{0, 0}, {140, 60}};
  t.elements.push_back(e);
  return t;
}

class PickerBody : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    pane_size = ImVec2(700, 600);
    body = [this] {
      answer = TemplatePickerAnswer{};
      template_picker_window(builtins, user, name, chosen, "View 2", preview, answer);
      if (answer.create) ++creates;
      if (answer.cancel) ++cancels;
      if (answer.delete_user_template) deleted = answer.delete_user_template;
    };
    frames(3);
  }
  std::vector<Template> builtins = builtin_templates();
  std::vector<Template> user = {user_template("Eigen"), user_template("Migratie")};
  std::string name = "View 2";
  std::size_t chosen = 0;
  TemplatePreview preview;
  TemplatePickerAnswer answer;
  int creates = 0;
  int cancels = 0;
  std::optional<std::size_t> deleted;
};

TEST_F(PickerBody, ListsTheBuiltinsThenTheUsersUnderTheirHeading) {
  const std::vector<std::string> all = labels();
  const auto at = [&](const std::string& label) { return std::find(all.begin(), all.end(), label) - all.begin(); };
  EXPECT_LT(at("Lege view"), at("Migratie"));
  EXPECT_LT(at("Migratie"), at("Eigen"));
  EXPECT_NE(find("Migratie", 1), nullptr) << "a user template named like a built-in one is listed too";
  EXPECT_TRUE(find("Lege view")->ticked);
  EXPECT_EQ(find("Dit sjabloon verwijderen"), nullptr) << "only for a user template";
}

TEST_F(PickerBody, AClickNamesTheViewAndLegeViewGivesTheProposalBack) {
  click("Gelaagd overzicht");
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(name, "Gelaagd overzicht");
  frames(30);
  click("Lege view");
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(name, "View 2");
  EXPECT_EQ(creates + cancels, 0);
}

TEST_F(PickerBody, AUserTemplateCanBeDeleted) {
  click("Eigen");
  EXPECT_EQ(chosen, kBuiltinTemplateCount);
  frames(1);
  click("Dit sjabloon verwijderen");
  EXPECT_EQ(deleted, 0u);
}

TEST_F(PickerBody, EnterInTheNameFieldAndMakenCreateAnnulerenCancels) {
  click("Naam van de view");
  ui.type_text("Nieuw");
  ui.tap(Key::Enter, draw);
  EXPECT_EQ(name, "View 2Nieuw");
  EXPECT_EQ(creates, 1);
  frames(30);
  click("Maken");
  EXPECT_EQ(creates, 2);
  frames(30);
  click("Annuleren");
  EXPECT_EQ(cancels, 1);
}

TEST_F(PickerBody, AChoiceBeyondTheListIsLowered) {
  chosen = 40;
  frames(1);
  EXPECT_EQ(chosen, kBuiltinTemplateCount + 1);
}

class SaveBody : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    pane_size = ImVec2(400, 400);
    body = [this] {
      SaveTemplateAnswer answer = SaveTemplateAnswer::None;
      save_template_window(user, name, description, answer);
      if (answer != SaveTemplateAnswer::None) answers.push_back(answer);
      focused = ImGui::IsAnyItemActive();
    };
    frames(3);
  }
  std::vector<Template> user = {user_template("Mijn sjabloon"), user_template("Eigen")};
  std::string name = "Overzicht";
  std::string description;
  std::vector<SaveTemplateAnswer> answers;
  bool focused = false;
};

// While the name (trimmed, as the template will be named) is that of a user template, a line
// under the field says that it will be replaced and the button reads "Vervangen"; the line's
// room is kept without one, so the dialog does not move while the name is typed.
TEST_F(SaveBody, ANameOfAUserTemplateIsAnnouncedAsReplaced) {
  const std::string line = "Het eigen sjabloon \"Mijn sjabloon\" wordt vervangen.";
  // The name field has the focus: a name is typed in it.
  const auto retype = [&](const std::string& text) {
    while (!name.empty()) ui.tap(Key::Backspace, draw);
    ui.type_text(text);
    frames(2);
    ASSERT_EQ(name, text);
  };
  const struct {
    const char* name;
    bool replaces;
  } cases[] = {
      {"Mijn sjabloon", true},
      {"  Mijn sjabloon\u00a0", true},
      {"mijn sjabloon", false},  // names compare exactly
      {"Mijn sjabloon 2", false},
      {"Migratie", false},  // a built-in template is never replaced: the new one is listed beside it
      {"Overzicht", false},
  };
  frames(2);
  const float description_top = find("Beschrijving")->min.y;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    retype(c.name);
    EXPECT_EQ(find(line) != nullptr, c.replaces);
    EXPECT_EQ(find("Vervangen") != nullptr, c.replaces);
    EXPECT_EQ(find("Bewaren") == nullptr, c.replaces);
    EXPECT_EQ(find("Beschrijving")->min.y, description_top);
    if (const ShownItem* shown = find(line)) {
      EXPECT_GT(shown->min.y, find("Naam")->max.y) << "under the name field";
      EXPECT_LT(shown->max.y, find("Beschrijving")->min.y);
      EXPECT_LE(shown->max.x, pane_size.x) << "within the dialog";
    }
  }
  // A long name is cut in the line, which stays one line within the dialog.
  user.push_back(user_template(std::string(200, 'x')));
  retype(std::string(200, 'x'));
  const std::vector<std::string> all = labels();
  const auto long_line = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.find("wordt vervangen") != std::string::npos; });
  ASSERT_NE(long_line, all.end());
  const ShownItem* shown = find(*long_line);
  EXPECT_LE(shown->max.x, pane_size.x);
  EXPECT_EQ(find("Beschrijving")->min.y, description_top);
  retype("Mijn sjabloon");
  click("Vervangen");
  EXPECT_EQ(answers, std::vector<SaveTemplateAnswer>{SaveTemplateAnswer::Save});
}

TEST_F(SaveBody, TheNameHasTheFocusAndBewarenWaitsForANameThatIsNotBlank) {
  EXPECT_TRUE(focused) << "the name field takes the focus";
  EXPECT_TRUE(find("Bewaren")->enabled);
  for (int i = 0; i < 9; ++i) ui.tap(Key::Backspace, draw);
  ui.type_text("   ");
  frames(1);
  EXPECT_EQ(name, "   ");
  EXPECT_FALSE(find("Bewaren")->enabled);
  click("Bewaren");
  EXPECT_TRUE(answers.empty());
  frames(2);
  EXPECT_TRUE(focused);
  ui.type_text("Mijn");
  frames(1);
  EXPECT_EQ(name, "   Mijn") << "the field took the focus back";
  click("Bewaren");
  EXPECT_EQ(answers, std::vector<SaveTemplateAnswer>{SaveTemplateAnswer::Save});
  frames(30);
  click("Annuleren");
  EXPECT_EQ(answers.back(), SaveTemplateAnswer::Cancel);
}

TEST_F(SaveBody, TheDescriptionTakesSeveralLines) {
  click("Beschrijving");
  ui.type_text("een");
  ui.tap(Key::Enter, draw);
  ui.type_text("twee");
  frames(1);
  EXPECT_EQ(description, "een\ntwee");
  EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace korvane
