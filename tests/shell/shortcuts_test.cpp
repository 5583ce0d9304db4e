/*
 * Checks how the keys, clipboard events and pointer input of a frame become commands, and when the
 * undo countdown offers a text to the history. Input is queued on a HeadlessUi first; the next
 * frame then runs a callback in which the readers look at that frame's events. Reading history
 * shortcuts uses their events up, so the tests look at a second read as well as the first, and at
 * what stays for a focused text field. The fixtures wrap a frame differently: keys pressed and
 * released around it, a window with a text field drawn in it, or a countdown run over a fake
 * document.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "shell/shortcuts.hpp"
#include "shell/undo_countdown.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

constexpr Modifiers kCtrl{.ctrl = true};

TEST(ShortcutTable, EntriesInOrderWithTheirMenuTexts) {
  // For one key, the combination with more modifiers stands before the plain Ctrl one:
  // Ctrl+Shift+S before Ctrl+S, Ctrl+Alt+F before Ctrl+F. Extra modifiers do not stop a match
  // (Ctrl+Shift+D still duplicates further down), so a plain entry tried first would also take the
  // longer combination.
  const char* texts[] = {"Ctrl+Shift+Z", "Ctrl+Shift+S", "Ctrl+S", "Ctrl+O", "Ctrl+N", "Ctrl+J",
                         "Ctrl+Alt+F",   "Ctrl+F",       "Ctrl+D", "Ctrl+A", "Ctrl+Z"};
  // The loop below indexes the table by the length of this list, so a shorter table has to stop
  // the test here.
  ASSERT_EQ(shortcut_table().size(), std::size(texts));
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(shortcut_text(shortcut_table()[i]), texts[i]) << i;
  EXPECT_EQ(shortcut_text(shortcut(ShortcutEntry::Undo)), "Ctrl+Z");
}

// One frame with the given keys pressed (in that order) and modifiers held; `read` runs at
// the start of the frame, as the frame loop's first steps do.
class ShortcutFrame : public ::testing::Test {
 protected:
  template <class Read>
  void press(Modifiers held, std::initializer_list<Key> keys, Read read) {
    ui.set_modifiers(held);
    for (Key k : keys) ui.key_down(k);
    ui.frame([&](UiFrame& frame) { read(frame); });
    for (Key k : keys) ui.key_up(k);
    // The empty frame takes in the releases, so the next press() starts without key events left
    // from this one. The modifiers stay held until another call sets them.
    ui.frame([](UiFrame&) {});
  }
  HeadlessUi ui;
};

TEST_F(ShortcutFrame, HistoryShortcuts) {
  struct Case {
    Modifiers held;
    HistoryStep step;
  };
  // Ctrl is required, Shift decides between undo and redo, and Alt changes nothing: Ctrl+Alt+Z
  // still undoes, while Shift+Z alone does nothing.
  const Case cases[] = {
      {kCtrl, HistoryStep::Undo},
      {{.ctrl = true, .shift = true}, HistoryStep::Redo},  // redoes once, does not also undo
      {{.ctrl = true, .shift = true, .alt = true}, HistoryStep::Redo},
      {{.ctrl = true, .alt = true}, HistoryStep::Undo},
      {{.shift = true}, HistoryStep::None},
      {{}, HistoryStep::None},
  };
  for (const Case& c : cases) {
    HistoryStep first = HistoryStep::None, second = HistoryStep::None;
    press(c.held, {Key::Z}, [&](UiFrame& frame) {
      first = history_shortcut(frame);
      // The first read uses up the Z press. If it stayed in the frame, one Ctrl+Shift+Z could redo
      // and then match the plain Ctrl+Z as well.
      second = history_shortcut(frame);
    });
    EXPECT_EQ(first, c.step) << c.held.ctrl << c.held.shift << c.held.alt;
    EXPECT_EQ(second, HistoryStep::None);
  }
}

TEST_F(ShortcutFrame, HeldCtrlZRepeatsTheUndo) {
  ui.set_modifiers(kCtrl);
  ui.key_down(Key::Z);
  int undos = 0;
  auto read = [&](UiFrame& frame) { undos += history_shortcut(frame) == HistoryStep::Undo; };
  ui.frame(read);
  ui.frame(read);  // held without repeat: nothing
  ui.key_repeat(Key::Z);
  ui.frame(read);
  ui.key_repeat(Key::Z);
  ui.frame(read);
  // The press counts once, the frame with the key merely held adds nothing, and the two repeats
  // add one each: 1 + 0 + 1 + 1 = 3.
  EXPECT_EQ(undos, 3);
}

TEST_F(ShortcutFrame, FileShortcuts) {
  FileShortcuts got;
  // Each read replaces the whole struct, so a flag set by one press does not linger into the
  // checks of the next.
  press({.ctrl = true, .shift = true}, {Key::S}, [&](UiFrame& f) { got = file_shortcuts(f); });
  EXPECT_TRUE(got.save_as);
  EXPECT_FALSE(got.save);

  press(kCtrl, {Key::S, Key::S}, [&](UiFrame& f) { got = file_shortcuts(f); });
  EXPECT_FALSE(got.save_as);
  EXPECT_TRUE(got.save);  // twice in one frame acts once: a flag

  press(kCtrl, {Key::O, Key::N, Key::J}, [&](UiFrame& f) { got = file_shortcuts(f); });
  EXPECT_TRUE(got.open);
  EXPECT_TRUE(got.new_document);
  EXPECT_TRUE(got.export_jpg);
  EXPECT_FALSE(got.save);

  press({}, {Key::O}, [&](UiFrame& f) { got = file_shortcuts(f); });
  EXPECT_FALSE(got.open);
}

TEST_F(ShortcutFrame, SearchShortcuts) {
  SearchShortcut got = SearchShortcut::None;
  // No entry names Ctrl+Shift+F, so it falls to Ctrl+F; only Alt leads to search and replace.
  press({.ctrl = true, .shift = true}, {Key::F}, [&](UiFrame& f) { got = search_shortcut(f); });
  EXPECT_EQ(got, SearchShortcut::Search);
  press({.ctrl = true, .alt = true}, {Key::F}, [&](UiFrame& f) { got = search_shortcut(f); });
  EXPECT_EQ(got, SearchShortcut::SearchReplace);
  press(kCtrl, {Key::F}, [&](UiFrame& f) { got = search_shortcut(f); });
  EXPECT_EQ(got, SearchShortcut::Search);
}

TEST_F(ShortcutFrame, EditCommandsFromClipboardKeysThenShortcuts) {
  std::vector<EditCommand> got;
  // D is pressed first, yet the clipboard commands come first, in the order of their keys C, V, X;
  // the shortcuts follow.
  press(kCtrl, {Key::D, Key::C, Key::A, Key::V, Key::X}, [&](UiFrame& f) { got = edit_commands(f); });
  EXPECT_EQ(got, (std::vector<EditCommand>{EditCommand::Copy, EditCommand::Paste, EditCommand::Cut,
                                           EditCommand::Duplicate, EditCommand::SelectAll}));
  press({.ctrl = true, .shift = true}, {Key::D, Key::A}, [&](UiFrame& f) { got = edit_commands(f); });
  EXPECT_EQ(got, (std::vector<EditCommand>{EditCommand::Duplicate, EditCommand::SelectAll}));

  // A paste that carries clipboard text is still just a paste.
  ui.send(PasteEvent{"tekst van elders"});
  ui.frame([&](UiFrame& f) { got = frame_clipboard_commands(f); });
  EXPECT_EQ(got, (std::vector<EditCommand>{EditCommand::Paste}));
}

// A window with one text field; the frame loop's steps run before it is drawn.
class FocusedField : public ::testing::Test {
 protected:
  void draw_field() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("veld");
    ImGui::InputText("##naam", &text);
    // ImGui reports the rectangle of the last item submitted, so this has to follow the InputText
    // directly.
    field = ImGui::GetItemRectMin();
    ImGui::End();
  }
  void focus_and_type(const std::string& typed) {
    // The click is aimed at the position draw_field() stored, so the field must have been drawn
    // before it. Five pixels in from the corner lands inside the field.
    ui.frames(2, [&] { draw_field(); });
    ui.click(ImVec2(field.x + 5, field.y + 5), [&] { draw_field(); });
    for (char c : typed) {
      ui.type_text(std::string(1, c));
      ui.frame([&] { draw_field(); });
    }
  }
  HeadlessUi ui;
  std::string text;
  ImVec2 field;
};

TEST_F(FocusedField, KeepsCtrlZAndBlocksEditCommands) {
  focus_and_type("abc");
  ASSERT_EQ(text, "abc");

  ui.set_modifiers(kCtrl);
  ui.key_down(Key::Z);
  ui.key_down(Key::C);
  ui.key_down(Key::D);
  // Both results start with values the checks below reject, so a read that left them alone would
  // not pass unnoticed.
  HistoryStep step = HistoryStep::Undo;
  std::vector<EditCommand> commands{EditCommand::Rename};
  bool z_left_for_the_field = false;
  ui.frame([&](UiFrame& frame) {
    EXPECT_TRUE(has_keyboard_focus());
    // The readers run before the field is drawn, so the focus they see comes from earlier frames.
    // They must leave the Z event in the input.
    step = history_shortcut(frame);
    commands = edit_commands(frame);
    for (const auto& e : frame.input.events())
      if (const auto* k = std::get_if<KeyEvent>(&e)) z_left_for_the_field |= k->key == Key::Z;
    draw_field();
  });
  EXPECT_EQ(step, HistoryStep::None);
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(z_left_for_the_field);
  EXPECT_NE(text, "abc") << text;  // the field undid its own typing
  // One undo in the field may take back the last character but not the first two: "abc" has to
  // change and still begin with "ab".
  EXPECT_EQ(text.rfind("ab", 0), 0u) << "[" << text << "]";
}

TEST_F(FocusedField, FileShortcutsWorkWhateverHasFocus) {
  focus_and_type("x");
  FileShortcuts got;
  ui.set_modifiers(kCtrl);
  ui.key_down(Key::S);
  ui.frame([&](UiFrame& frame) {
    got = file_shortcuts(frame);
    draw_field();
  });
  EXPECT_TRUE(got.save);
}

TEST(InputChangesModel, CountedAndUncountedEvents) {
  struct Case {
    InputEvent event;
    bool counts;
  };
  // Releases count as well as presses, for keys and pointer buttons alike. Moving, scrolling, and
  // changes of modifiers or window focus do not, which is why the wheel does not arm the countdown
  // further down.
  const Case cases[] = {
      {KeyEvent{Key::Q, Key::Q, KeyAction::Press, {}}, true},
      {KeyEvent{Key::Q, Key::Q, KeyAction::Release, {}}, true},
      {TextEvent{"q"}, true},
      {PointerButtonEvent{0, true, {}, {}}, true},
      {PointerButtonEvent{0, false, {}, {}}, true},
      {CopyEvent{}, true},
      {CutEvent{}, true},
      {PasteEvent{}, true},
      {FilesDropped{{"/tmp/x.plessdoc"}}, true},
      {ModifiersChanged{kCtrl}, false},
      {PointerMoved{{3, 4}}, false},
      {PointerGone{}, false},
      {ScrollEvent{0, 1, {}}, false},
      {WindowFocusChanged{false}, false},
      {CloseRequested{}, false},
  };
  for (const Case& c : cases) {
    InputFrame input;
    input.push(c.event);
    EXPECT_EQ(input_changes_model(input), c.counts) << c.event.index();
  }
  // A consumed shortcut no longer counts as a change, so the answer depends on whether this
  // question is asked before or after the shortcuts are read.
  InputFrame consumed;
  consumed.push(KeyEvent{Key::S, Key::S, KeyAction::Press, kCtrl});
  EXPECT_TRUE(input_changes_model(consumed));
  EXPECT_TRUE(consume_shortcut(consumed, ShortcutEntry::Save));
  EXPECT_FALSE(input_changes_model(consumed));
}

TEST(FrameQuestions, CloseRequestAndPointerDown) {
  HeadlessUi ui;
  bool close = false, down = false;
  ui.request_close();
  ui.move_mouse(ImVec2(10, 10));
  ui.mouse_down(1);
  ui.frame([&](UiFrame& f) {
    close = close_requested(f);
    down = pointer_down(f);
  });
  EXPECT_TRUE(close);
  EXPECT_TRUE(down);
  // The close request belongs to one frame, whereas the pressed button is a state that lasts until
  // its release.
  ui.frame([&](UiFrame& f) {
    close = close_requested(f);
    down = pointer_down(f);
  });
  EXPECT_FALSE(close);
  EXPECT_TRUE(down);  // still held
}

// The countdown over a fake document: `document` is the text the history would get.
class Countdown : public ::testing::Test {
 protected:
  void frame() {
    // The text is made by a callback, so texts_made counts how often the countdown really asked
    // for one, apart from what the history then kept.
    ui.frame([&](UiFrame& f) { run_undo_countdown(f, countdown, history, [&] { ++texts_made; return document; }); });
  }
  HeadlessUi ui;
  UndoHistory history{"start"};
  std::string document = "start";
  std::uint8_t countdown = 0;
  int texts_made = 0;
};

TEST_F(Countdown, ADragOverManyFramesBecomesOneEntryAfterRelease) {
  ui.move_mouse(ImVec2(100, 100));
  frame();
  EXPECT_EQ(texts_made, 0);  // moving the pointer arms nothing

  ui.mouse_down(0);
  frame();
  for (int i = 1; i <= 30; ++i) {
    ui.move_mouse(ImVec2(100.0f + i, 100));
    document = "moved " + std::to_string(i);
    frame();
  }
  // While the button is down the countdown stays at its full value and no text is asked for,
  // however often the document changes.
  EXPECT_EQ(texts_made, 0);
  EXPECT_EQ(countdown, kSnapshotFrames);
  ui.mouse_up(0);
  frame();
  frame();
  frame();
  frame();
  // All three texts offered after the release are "moved 30". The first is recorded and the equal
  // ones are ignored, so the undo side holds just "start"; the remaining frame asks for nothing.
  EXPECT_EQ(texts_made, 3);
  EXPECT_EQ(countdown, 0);
  EXPECT_EQ(history.undo_stack().size(), 1u);
  EXPECT_EQ(history.current(), "moved 30");
}

TEST_F(Countdown, WheelDoesNotArmAndAKeyDoes) {
  ui.wheel(1.0f);
  frame();
  EXPECT_EQ(countdown, 0);
  ui.key_down(Key::Delete);
  document = "removed";
  frame();
  EXPECT_EQ(countdown, 2);  // offered in the frame of the input itself
  EXPECT_EQ(history.current(), "removed");
}

}  // namespace
}  // namespace korvane
