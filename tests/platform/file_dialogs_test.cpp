/*
 * Tests what surrounds a file dialog: the filter pattern, the question before overwriting, the
 * check whether a path is taken, and the held input after a dialog closes. The first tests call
 * those functions directly on strings, a temporary folder and an InputFrame. The last two run
 * frames of the headless UI, where scripted answers must be queued before the frame that asks for
 * them. Such a dialog returns within the frame, so its result, its failure and the changed key
 * state can be read in the next statements.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "platform/file_dialogs.hpp"
#include "platform/gtk_file_dialogs.hpp"
#include "platform/input_frame.hpp"
#include "platform/temp_folder.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

// Each letter becomes a bracket pair of its lower and upper case, while digits and dots stay as
// they are. A "*" or "?" in the extension is put in brackets so that it matches only itself:
// "a*b?" gives "*.[aA][*][bB][?]". An empty extension leaves "*.".
TEST(CaseInsensitivePattern, MatchesEveryCaseOfTheExtension) {
  struct Case {
    const char* extension;
    const char* pattern;
  };
  for (Case c : {Case{"plessdoc", "*.[pP][lL][eE][sS][sS][dD][oO][cC]"}, Case{"XML", "*.[xX][mM][lL]"},
                 Case{"tar.gz", "*.[tT][aA][rR].[gG][zZ]"}, Case{"7z", "*.7[zZ]"},
                 Case{"a*b?", "*.[aA][*][bB][?]"}, Case{"", "*."}}) {
    EXPECT_EQ(case_insensitive_pattern(c.extension), c.pattern) << c.extension;
  }
}

TEST(ReplaceQuestion, NamesTheFileAndItsFolder) {
  // The detail names only the last folder, "Modellen", not the whole path.
  const ReplaceQuestion question = replace_question("/home/an/Modellen/plan.plessdoc");
  EXPECT_EQ(question.text, "Er bestaat al een bestand met de naam \"plan.plessdoc\". Wilt u het vervangen?");
  EXPECT_EQ(question.detail, "Het bestand staat al in \"Modellen\". Door het te vervangen wordt de inhoud overschreven.");
}

TEST(PathIsTaken, EveryEntryCountsAlsoALinkToNothing) {
  const testing::TempFolder folder;
  const std::filesystem::path& here = folder.path();
  testing::TempFolder::write(here / "bestand", "x");
  std::filesystem::create_directory(here / "map");
  // "weg" is never created, so the link points at nothing. The check has to look at the link
  // itself; one that follows links would call the name free.
  std::filesystem::create_symlink(here / "weg", here / "link");
  EXPECT_TRUE(path_is_taken(here / "bestand"));
  EXPECT_TRUE(path_is_taken(here / "map"));
  EXPECT_TRUE(path_is_taken(here / "link"));
  EXPECT_FALSE(path_is_taken(here / "weg"));
  // "bestand" is a regular file, so nothing can exist below it; the answer is a plain false, not
  // an error.
  EXPECT_FALSE(path_is_taken(here / "bestand" / "onder"));
}

TEST(InputFrameResync, ReplacesHeldStateWithoutAnEvent) {
  InputFrame input;
  input.push(KeyEvent{Key::S, Key::S, KeyAction::Press, Modifiers{.ctrl = true}});
  input.push(PointerButtonEvent{0, true, {5, 5}, Modifiers{.ctrl = true}});
  const std::size_t events = input.events().size();

  // The given state replaces the old one instead of being merged with it: Ctrl and button 0, which
  // are not in it, count as let go, and only Shift is held.
  input.resync_held(HeldInput{.modifiers = {.shift = true}});
  EXPECT_EQ(input.modifiers(), (Modifiers{.shift = true}));
  EXPECT_FALSE(input.pointer_down());
  EXPECT_EQ(input.events().size(), events);

  // The next event sets the state as usual again.
  input.push(PointerButtonEvent{2, true, {5, 5}, Modifiers{}});
  EXPECT_TRUE(input.button_down(2));
  EXPECT_EQ(input.modifiers(), Modifiers{});
}

// The harness hands its scripted dialogs to every frame: answers come in queue order and
// every request is recorded with what was passed.
TEST(FakeFileDialogs, AnswersInTurnAndRecordsRequests) {
  testing::HeadlessUi ui;
  auto& dialogs = ui.dialogs();
  dialogs.answer("/tmp/model.plessdoc");
  dialogs.cancel();
  dialogs.fail("Het bestandsvenster kan niet worden geopend.");

  std::vector<std::optional<std::filesystem::path>> answers;
  std::vector<std::optional<std::string>> failures;
  ui.frame([&](UiFrame& frame) {
    // A failed ASSERT here leaves only the lambda, not the test. The size check after the frame
    // then stops the test before the answers are indexed.
    ASSERT_NE(frame.dialogs, nullptr);
    SaveFileRequest save;
    save.filters = {FileFilter{"ArchiMate-model", {"plessdoc"}}};
    save.proposed_name = "Plan.plessdoc";
    save.start_folder = std::filesystem::path("/tmp");
    answers.push_back(frame.dialogs->save_file(save));
    // The failure belongs to the latest dialog, so it is read after each call: the one set by the
    // third request is gone again after the fourth.
    failures.push_back(frame.dialogs->failure());
    OpenFileRequest exchange;
    exchange.filters = {FileFilter{"ArchiMate Exchange Format", {"xml"}}};
    answers.push_back(frame.dialogs->open_file(exchange));
    failures.push_back(frame.dialogs->failure());
    ChooseFolderRequest folder;
    folder.title = "Map voor alle views als SVG";
    answers.push_back(frame.dialogs->choose_folder(folder));
    failures.push_back(frame.dialogs->failure());
    // Nothing is queued for this fourth request. It returns no path and no failure, just like a
    // cancel, and only the unexpected() count tells them apart.
    answers.push_back(frame.dialogs->open_file(OpenFileRequest{}));
    failures.push_back(frame.dialogs->failure());
  });

  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], std::filesystem::path("/tmp/model.plessdoc"));
  EXPECT_EQ(failures[0], std::nullopt);
  EXPECT_EQ(answers[1], std::nullopt);
  EXPECT_EQ(failures[1], std::nullopt) << "a cancel is no failure";
  EXPECT_EQ(answers[2], std::nullopt);
  EXPECT_EQ(failures[2], "Het bestandsvenster kan niet worden geopend.");
  EXPECT_EQ(answers[3], std::nullopt);
  EXPECT_EQ(failures[3], std::nullopt);
  EXPECT_EQ(dialogs.unexpected(), 1);
  EXPECT_EQ(dialogs.pending_answers(), 0u);

  const auto& requests = dialogs.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].kind, testing::DialogRequest::Kind::Save);
  EXPECT_EQ(requests[0].proposed_name, "Plan.plessdoc");
  EXPECT_EQ(requests[0].filters, (std::vector<FileFilter>{{"ArchiMate-model", {"plessdoc"}}}));
  EXPECT_EQ(requests[0].start_folder, std::filesystem::path("/tmp"));
  // The request never set this field, so asking before overwriting is the default.
  EXPECT_TRUE(requests[0].confirm_overwrite);
  EXPECT_EQ(requests[1].kind, testing::DialogRequest::Kind::Open);
  EXPECT_EQ(requests[1].filters[0].name, "ArchiMate Exchange Format");
  EXPECT_EQ(requests[2].kind, testing::DialogRequest::Kind::Folder);
  EXPECT_EQ(requests[2].title, "Map voor alle views als SVG");
}

// As in the program: the user pressed Ctrl+S, let go of Ctrl inside the dialog, and the
// frame after the dialog no longer sees Ctrl held, neither in the input nor in ImGui.
TEST(FakeFileDialogs, HeldModifiersCanBeLetGoAfterADialog) {
  testing::HeadlessUi ui;
  // The callback runs when a dialog ends, inside the frame that opened it, so both reads after
  // save_file already see the released state.
  ui.dialogs().set_after_dialog([&] { ui.release_held_input(); });
  ui.dialogs().cancel();
  ui.set_modifiers(true, false);
  ui.key_down(Key::S);
  // Both start as true so that the test fails if the frame never reaches the reads.
  bool ctrl_after = true, imgui_ctrl_after = true;
  ui.frame([&](UiFrame& frame) {
    frame.dialogs->save_file(SaveFileRequest{});
    ctrl_after = frame.input.modifiers().ctrl;
    imgui_ctrl_after = ImGui::GetIO().KeyCtrl;
  });
  EXPECT_FALSE(ctrl_after);
  EXPECT_FALSE(imgui_ctrl_after);
}

}  // namespace
}  // namespace korvane
