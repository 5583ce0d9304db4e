#include "shell/shell_windows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"
#include "shell/item_log.hpp"
#include "shell/shortcuts.hpp"
#include "shell/template_commands.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// The windows of step 5 over a main window, with the new-document shortcut of step 2 before
// them, as the frame loop has it.
class ShellWindows : public ::testing::Test {
 protected:
  void SetUp() override { set_item_log(&log); }
  void TearDown() override { set_item_log(nullptr); }

  void frames(int n) { ui.frames(n, draw); }

  // The n-th item with that label in the last frame (in drawing order), or null.
  const ShownItem* find(const std::string& label, int nth = 0) const {
    for (const ShownItem& item : log) {
      if (item.label == label && nth-- == 0) return &item;
    }
    return nullptr;
  }
  bool shown(const std::string& label) const { return find(label) != nullptr; }

  void click(const std::string& label, int nth = 0) {
    const ShownItem* item = find(label, nth);
    ASSERT_NE(item, nullptr) << label;
    const ImVec2 centre((item->min.x + item->max.x) / 2, (item->min.y + item->max.y) / 2);
    ui.click(centre, draw);
    frames(1);
  }

  void press_ctrl_n() {
    ui.set_modifiers(Modifiers{.ctrl = true});
    ui.tap(Key::N, draw);
    ui.set_modifiers(Modifiers{});
    frames(2);
  }

  // Elements in no view: Klant (actor, one relationship), a goal named with blanks, Rol (role,
  // two relationships); Zichtbaar (actor) is in the view. Installed, so not modified.
  void cleanup_fixture() {
    Document document = new_document();
    Model& model = document.model;
    klant = add_element(model, ElementType::BusinessActor, "Klant");
    blanco = add_element(model, ElementType::Goal, "   ");
    rol = add_element(model, ElementType::Role, "Rol");
    zichtbaar = add_element(model, ElementType::BusinessActor, "Zichtbaar");
    ASSERT_TRUE(add_relationship(model, RelationshipType::Assignment, klant, rol).ok());
    ASSERT_TRUE(add_relationship(model, RelationshipType::Assignment, zichtbaar, rol).ok());
    document.diagrams.front().add_node(zichtbaar, Point{100, 100});
    install_document(state, std::move(document), std::nullopt);
  }

  testing::HeadlessUi ui;
  AppState state;
  std::vector<ShownItem> log;
  RecordId klant, blanco, rol, zichtbaar;
  testing::HeadlessUi::UiDraw draw = [this](UiFrame& frame) {
    log.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("hoofd", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::End();
    if (file_shortcuts(frame).new_document) request_file_action(state, frame.dialogs, FileAction::New);
    show_shell_windows(state, frame);
  };
};

TEST_F(ShellWindows, NothingSetShowsNothing) {
  frames(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(ShellWindows, DiscardingBeforeQuitClosesWithoutWriting) {
  state.pending_action = FileAction::Quit;
  frames(3);
  EXPECT_TRUE(shown("Opslaan"));
  EXPECT_TRUE(shown("Annuleren"));
  click("Niet opslaan");
  EXPECT_TRUE(state.quit_confirmed);
  EXPECT_FALSE(state.pending_action);
  EXPECT_TRUE(ui.dialogs().requests().empty());
  EXPECT_FALSE(shown("Niet opslaan")) << "the window closed";
}

TEST_F(ShellWindows, CancelDropsTheWaitingAction) {
  add_element(state.document.model, ElementType::Goal, "Doel");
  state.pending_action = FileAction::New;
  frames(3);
  click("Annuleren");
  EXPECT_FALSE(state.pending_action);
  EXPECT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_FALSE(shown("Opslaan"));
}

// "Opslaan" whose dialog is cancelled leaves the document unsaved and the action dropped.
TEST_F(ShellWindows, SaveCancelledInItsDialog) {
  add_element(state.document.model, ElementType::Goal, "Doel");
  state.pending_action = FileAction::New;
  ui.dialogs().cancel();
  frames(3);
  click("Opslaan");
  EXPECT_FALSE(state.pending_action);
  EXPECT_EQ(ui.dialogs().requests().size(), 1u);
  EXPECT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_TRUE(document_modified(state));
}

TEST_F(ShellWindows, SaveThenNew) {
  testing::TempFolder folder;
  add_element(state.document.model, ElementType::Goal, "Doel");
  state.pending_action = FileAction::New;
  ui.dialogs().answer(folder.path() / "plan");
  frames(3);
  click("Opslaan");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "plan.plessdoc"));
  EXPECT_TRUE(state.document.model.elements.empty());
  EXPECT_FALSE(state.current_path);
}

// Two windows set in the same frame: the one drawn later lies on top and is answered first,
// then the other is reached.
TEST_F(ShellWindows, TwoWindowsSetInOneFrameAreBothReachable) {
  cleanup_fixture();
  state.pending_action = FileAction::Quit;
  open_cleanup_dialog(state);
  frames(3);
  ASSERT_TRUE(shown("Niet opslaan"));
  ASSERT_TRUE(shown("Klant"));
  click("Annuleren", 1);  // the cleanup window's, drawn after the question
  EXPECT_FALSE(state.cleanup);
  EXPECT_TRUE(state.pending_action) << "the question below was not answered";
  click("Niet opslaan");
  EXPECT_TRUE(state.quit_confirmed);
}

TEST_F(ShellWindows, CleanupListsElementsInNoView) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  ASSERT_TRUE(state.cleanup);
  EXPECT_EQ(*state.cleanup, (std::vector<CleanupEntry>{{klant, 0}, {blanco, 0}, {rol, 0}}));
  frames(3);
  EXPECT_TRUE(shown("Klant"));
  EXPECT_TRUE(shown("(zonder naam)"));
  EXPECT_TRUE(shown("Rol"));
  EXPECT_FALSE(shown("Zichtbaar"));
  EXPECT_TRUE(shown("Toepassen"));
  EXPECT_TRUE(shown("1 relatie"));
  EXPECT_TRUE(shown("2 relaties"));
  ASSERT_TRUE(find("Behouden", 2));
  EXPECT_TRUE(find("Behouden", 2)->ticked);
  EXPECT_FALSE(find("Verwijderen", 0)->ticked);
}

TEST_F(ShellWindows, RemoveAllThenApply) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  state.canvas.selection = Selection::node(zichtbaar);
  frames(3);
  click("Alles verwijderen");
  ASSERT_TRUE(shown("Toepassen (3 verwijderen)"));
  click("Toepassen (3 verwijderen)");
  EXPECT_FALSE(state.cleanup);
  EXPECT_EQ(state.canvas.status, "3 elementen verwijderd.");
  EXPECT_FALSE(state.canvas.selection);
  ASSERT_EQ(state.document.model.elements.size(), 1u);
  EXPECT_EQ(state.document.model.elements.front().id, zichtbaar);
  EXPECT_TRUE(state.document.model.relationships.empty()) << "the relationships of removed elements go too";
}

// An element marked for removal that a view shows again before "Toepassen" (an undo or redo
// under the window brings its node back) stays, and is not counted.
TEST_F(ShellWindows, ApplyKeepsAnElementAViewShowsAgain) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  frames(3);
  click("Alles verwijderen");
  state.document.diagrams.front().add_node(rol, Point{300, 100});
  click("Toepassen (3 verwijderen)");
  EXPECT_EQ(state.canvas.status, "2 elementen verwijderd.");
  EXPECT_NE(state.document.model.element(rol), nullptr);
  EXPECT_EQ(state.document.model.element(klant), nullptr);
  EXPECT_TRUE(state.document.diagrams.front().has_node(rol));
}

TEST_F(ShellWindows, OneMarkedThenKeepAllThenApply) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  frames(3);
  click("Verwijderen", 2);  // Rol
  EXPECT_TRUE(shown("Toepassen (1 verwijderen)"));
  EXPECT_TRUE(find("Verwijderen", 2)->ticked);
  click("Alles behouden");
  click("Toepassen");
  EXPECT_EQ(state.canvas.status, "Niets verwijderd.");
  EXPECT_EQ(state.document.model.elements.size(), 4u);
}

TEST_F(ShellWindows, CleanupCancelledRemovesNothing) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  frames(3);
  click("Alles verwijderen");
  click("Annuleren");
  EXPECT_FALSE(state.cleanup);
  EXPECT_EQ(state.document.model.elements.size(), 4u);
}

// A list opened anew starts at its first row, wherever the last one was scrolled to.
TEST_F(ShellWindows, CleanupListOpensAtItsTop) {
  Document document = new_document();
  for (int i = 0; i < 60; ++i) add_element(document.model, ElementType::Goal, "Doel " + std::to_string(i));
  install_document(state, std::move(document), std::nullopt);
  open_cleanup_dialog(state);
  frames(3);
  ASSERT_TRUE(shown("Doel 0"));
  const ShownItem* row = find("Doel 5");
  ASSERT_NE(row, nullptr);
  ui.move_mouse(ImVec2(row->min.x, row->min.y));
  frames(2);
  for (int i = 0; i < 10; ++i) {
    ui.wheel(-5.0f);
    frames(1);
  }
  ASSERT_FALSE(shown("Doel 0")) << "scrolled down";
  click("Annuleren");
  ASSERT_FALSE(state.cleanup);
  open_cleanup_dialog(state);
  frames(3);
  EXPECT_TRUE(shown("Doel 0"));
}

TEST_F(ShellWindows, CleanupWithEveryElementInAView) {
  Document document = new_document();
  const RecordId shown_element = add_element(document.model, ElementType::Goal, "Doel");
  document.diagrams.front().add_node(shown_element, Point{100, 100});
  install_document(state, std::move(document), std::nullopt);
  state.cleanup = std::vector<CleanupEntry>{{RecordId::from_words(9, 9), 1}};
  open_cleanup_dialog(state);
  EXPECT_EQ(state.canvas.status, "Alle elementen staan in minstens één view.");
  EXPECT_EQ(state.cleanup->size(), 1u) << "an open list stays as it was";
}

// Ctrl+N while the cleanup window is open: the new document comes, the window loses its rows,
// and applying it afterwards removes nothing that exists.
TEST_F(ShellWindows, NewDocumentWhileCleaningUpIsHarmless) {
  cleanup_fixture();
  open_cleanup_dialog(state);
  frames(3);
  ASSERT_TRUE(shown("Klant"));
  press_ctrl_n();
  EXPECT_TRUE(state.document.model.elements.empty());
  ASSERT_TRUE(state.cleanup);
  EXPECT_FALSE(shown("Klant"));
  click("Alles verwijderen");
  click("Toepassen (3 verwijderen)");
  EXPECT_EQ(state.canvas.status, "3 elementen verwijderd.");
  EXPECT_EQ(state.document.diagrams.size(), 1u);
  EXPECT_FALSE(document_modified(state));
}

// With unsaved changes, Ctrl+N asks first; the question appears on top of the cleanup window.
TEST_F(ShellWindows, NewDocumentWithChangesWhileCleaningUp) {
  cleanup_fixture();
  add_element(state.document.model, ElementType::Goal, "Nieuw");
  open_cleanup_dialog(state);
  frames(3);
  press_ctrl_n();
  EXPECT_EQ(state.pending_action, FileAction::New);
  click("Niet opslaan");
  EXPECT_TRUE(state.document.model.elements.empty());
  click("Annuleren");
  EXPECT_FALSE(state.cleanup);
  EXPECT_FALSE(state.pending_action);
}

// The active scroll area whose window name holds `part`, or null.
const ImGuiWindow* scroll_area(const char* part) {
  for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (window->Active && (window->Flags & ImGuiWindowFlags_ChildWindow) && std::strstr(window->Name, part)) {
      return window;
    }
  }
  return nullptr;
}
// How far it is scrolled down.
float scrolled(const char* part) {
  const ImGuiWindow* window = scroll_area(part);
  return window != nullptr ? window->Scroll.y : -1.0f;
}

// Every report opens at its top and left edge, whatever the one before was scrolled to, and
// long lines wrap inside the area instead of running past its right edge.
TEST_F(ShellWindows, ImportReportOpensAtItsTopAndLeftEdgeAndWrapsItsLines) {
  const std::string long_message =
      "relatie id-71ae997cd5d14ebb8e8f99cb8e23df0d van \"Contract\" naar \"Contract Data\" overgeslagen: "
      "Realization van Business Object naar Business Object is niet toegestaan, en dan nog veel meer woorden "
      "die de regel breder maken dan het venster ooit wordt";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 40; ++i) state.import_messages.push_back("melding " + std::to_string(i));
    state.import_messages.push_back(long_message);
    frames(3);
    const ImGuiWindow* area = scroll_area("meldingen");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Scroll.x, 0.0f);
    EXPECT_EQ(area->Scroll.y, 0.0f);
    EXPECT_EQ(area->ScrollMax.x, 0.0f) << "nothing to scroll sideways";
    const ShownItem* line = find("• melding 3");
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->min.x, area->InnerRect.Min.x) << "the line's start shows";
    const ShownItem* wrapped = find("• " + long_message);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->max.x, area->InnerRect.Max.x);
    EXPECT_GT(wrapped->max.y - wrapped->min.y, 2.0f * ImGui::GetTextLineHeight()) << "wrapped over lines";
    // Scrolled down and sideways before OK.
    ui.move_mouse(ImVec2(line->min.x, line->min.y));
    frames(2);
    for (int i = 0; i < 10; ++i) {
      ui.wheel(-5.0f, -5.0f);
      frames(1);
    }
    ASSERT_GT(scrolled("meldingen"), 0.0f);
    click("OK");
  }
}

// The template picker appears centred and keeps its top edge when choosing a user template
// adds the row with its delete button: it grows at the bottom.
TEST_F(ShellWindows, TheTemplatePickerKeepsItsTopEdge) {
  state.user_templates = {Template::make("Eigen", "Mijn eigen indeling")};
  open_template_picker(state);
  frames(3);
  const ImGuiWindow* picker = ImGui::FindWindowByName("sjablonen");
  ASSERT_NE(picker, nullptr);
  const float top = picker->Pos.y;
  const float height = picker->Size.y;
  EXPECT_NEAR(top + height / 2, ImGui::GetIO().DisplaySize.y / 2, 1.0f) << "centred when it appears";
  click("Eigen");
  frames(2);
  ASSERT_TRUE(shown("Dit sjabloon verwijderen"));
  EXPECT_GT(picker->Size.y, height);
  EXPECT_EQ(picker->Pos.y, top);
  click("Lege view");
  frames(2);
  EXPECT_EQ(picker->Pos.y, top);
  // Opened anew it is centred again.
  click("Annuleren");
  open_template_picker(state);
  frames(3);
  EXPECT_NEAR(picker->Pos.y + picker->Size.y / 2, ImGui::GetIO().DisplaySize.y / 2, 1.0f);
}

TEST_F(ShellWindows, ImportReport) {
  state.import_messages = {"Constraint werd Requirement", "Contract werd Business Object"};
  frames(3);
  EXPECT_TRUE(shown("• Constraint werd Requirement"));
  EXPECT_TRUE(shown("• Contract werd Business Object"));
  click("OK");
  EXPECT_TRUE(state.import_messages.empty());
  EXPECT_FALSE(shown("OK"));
}

TEST(ShellWindowTexts, CountsInWords) {
  EXPECT_EQ(cleanup_summary(1).rfind("1 element staat in geen enkele view.", 0), 0u);
  EXPECT_EQ(cleanup_summary(3).rfind("3 elementen staan in geen enkele view.", 0), 0u);
  EXPECT_EQ(relationship_count_text(0), "");
  EXPECT_EQ(relationship_count_text(1), "1 relatie");
  EXPECT_EQ(relationship_count_text(12), "12 relaties");
  EXPECT_EQ(cleanup_apply_label(0), "Toepassen");
  EXPECT_EQ(cleanup_apply_label(2), "Toepassen (2 verwijderen)");
  EXPECT_EQ(cleanup_result_message(0), "Niets verwijderd.");
  EXPECT_EQ(cleanup_result_message(1), "1 element verwijderd.");
  EXPECT_EQ(cleanup_result_message(7), "7 elementen verwijderd.");
}

}  // namespace
}  // namespace korvane
