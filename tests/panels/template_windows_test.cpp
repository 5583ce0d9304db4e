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
      save_template_window(name, description, answer);
      if (answer != SaveTemplateAnswer::None) answers.push_back(answer);
      focused = ImGui::IsAnyItemActive();
    };
    frames(3);
  }
  std::string name = "Overzicht";
  std::string description;
  std::vector<SaveTemplateAnswer> answers;
  bool focused = false;
};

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
