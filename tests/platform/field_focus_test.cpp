// The edits a field makes itself with the keys of the frames in which the toolkit does not
// act on them yet: typed text, Backspace, Delete and Ctrl+A, in their order.
#include "platform/field_focus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_frame.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Kind = FocusFrameEdit::Kind;

// The edits run from left to right on a caret at the end of the text, so their order decides the
// result. "Webshop" with Backspace and then "X" first loses its "p" and becomes "WebshoX". While
// everything is selected, the first deletion or typed text replaces the whole text: Backspace
// empties it and "Winkel" then fills it.
TEST(FocusFrameEdits, ActInTheirOrderWithTheCaretAfterTheText) {
  const FocusFrameEdit backspace{Kind::Backspace, {}, false};
  const FocusFrameEdit word_back{Kind::Backspace, {}, true};
  const FocusFrameEdit del{Kind::Delete, {}, false};
  const FocusFrameEdit select_all{Kind::SelectAll, {}, false};
  const auto type = [](const char* text) { return FocusFrameEdit{Kind::Type, text, false}; };
  struct Case {
    const char* text;
    bool selected;
    std::vector<FocusFrameEdit> edits;
    const char* result;
    bool selected_after;
  };
  // A word delete takes the spaces at the end together with the word before them, but keeps the
  // space in front of that word: both "Mijn webshop" and "Mijn webshop  " leave "Mijn ".
  const std::vector<Case> cases{
      {"Webshop", false, {backspace, type("X")}, "WebshoX", false},
      {"Webshop", false, {del}, "Webshop", false},                // nothing after the caret
      {"Webshop", true, {del}, "", false},                        // the selection goes
      {"Webshop", true, {backspace, type("Winkel")}, "Winkel", false},
      {"Webshop", false, {type("X"), select_all}, "WebshopX", true},
      {"Café", false, {backspace}, "Caf", false},                 // one character, not one byte
      {"€", false, {backspace, backspace}, "", false},
      {"Mijn webshop", false, {word_back}, "Mijn ", false},
      {"Mijn webshop  ", false, {word_back}, "Mijn ", false},
      {"", false, {backspace}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FocusFrameText edited = apply_focus_frame_edits(c.text, c.selected, c.edits);
    EXPECT_EQ(edited.text, c.result);
    EXPECT_EQ(edited.selected, c.selected_after);
  }
}

TEST(FocusFrameEdits, FromTheFramesEventsAndNoneBehindAModalWindow) {
  InputFrame input;
  testing::RecordingViewport viewport;
  testing::RecordingClipboard clipboard;
  // Six events give three edits. The neighbouring texts "a" and "b" merge into one Type edit, the
  // repeated Backspace counts as another edit, and the release adds nothing. Enter is reported by
  // its own flag, not in the list.
  input.push(KeyEvent{Key::Backspace, Key::Backspace, KeyAction::Press, {}});
  input.push(TextEvent{"a"});
  input.push(TextEvent{"b"});
  input.push(KeyEvent{Key::Backspace, Key::Backspace, KeyAction::Repeat, {}});
  input.push(KeyEvent{Key::Backspace, Key::Backspace, KeyAction::Release, {}});
  input.push(KeyEvent{Key::Enter, Key::Enter, KeyAction::Press, {}});
  UiFrame ui{.input = input, .viewport = viewport, .clipboard = clipboard};
  const FocusFrameKeys keys = focus_frame_keys(ui);
  ASSERT_EQ(keys.edits.size(), 3u);
  EXPECT_EQ(keys.edits[0].kind, Kind::Backspace);
  EXPECT_EQ(keys.edits[1].kind, Kind::Type);
  EXPECT_EQ(keys.edits[1].text, "ab");
  EXPECT_EQ(keys.edits[2].kind, Kind::Backspace);
  EXPECT_TRUE(keys.enter);

  // The events are still in the input; only the hold makes the same frame yield no keys.
  ui.hold_keys_for_modal();
  EXPECT_TRUE(focus_frame_keys(ui).empty());
}

}  // namespace
}  // namespace korvane
