/*
 * Pushes hand-made events into an InputFrame and checks what it derives from them: clipboard
 * events, matched shortcuts, merged text and held state. Events collect in arrival order until
 * next_frame clears them, and consume_shortcut takes matching key presses out of the list.
 * Pointer, button and modifier state is updated by the pushes and survives next_frame. The last
 * test covers the lookup between characters, keys and key names.
 */
#include <gtest/gtest.h>

#include "platform/input_frame.hpp"

namespace korvane {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kCtrlShift{.ctrl = true, .shift = true};
constexpr Modifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr Modifiers kCtrlAltShift{.ctrl = true, .shift = true, .alt = true};

// Uses the same key for both key fields of the event, as on a layout where they agree. Despite its
// name it also builds repeats and releases, through the action argument.
KeyEvent press(Key key, Modifiers mods, KeyAction action = KeyAction::Press) {
  return KeyEvent{key, key, action, mods};
}

template <class T>
int count(const InputFrame& input) {
  int n = 0;
  for (const auto& e : input.events()) n += std::holds_alternative<T>(e);
  return n;
}

TEST(InputFrame, ClipboardKeysBecomeClipboardEventsAfterTheKey) {
  struct Case {
    KeyEvent key;
    int copies, cuts, pastes;
  };
  const Case cases[] = {
      {press(Key::C, kCtrl), 1, 0, 0},
      {press(Key::X, kCtrl), 0, 1, 0},
      {press(Key::V, kCtrl), 0, 0, 1},
      {press(Key::V, kCtrlShift), 0, 0, 1},
      {press(Key::C, kCtrl, KeyAction::Repeat), 1, 0, 0},
      {press(Key::C, kCtrl, KeyAction::Release), 0, 0, 0},
      {press(Key::C, kCtrlAlt), 0, 0, 0},  // AltGr combinations type characters
      {press(Key::C, kNone), 0, 0, 0},
      {press(Key::Z, kCtrl), 0, 0, 0},
  };
  for (const Case& c : cases) {
    InputFrame input;
    input.push(c.key);
    // The key event must stay in the list and come first, with any clipboard event derived from it
    // behind it.
    ASSERT_TRUE(std::holds_alternative<KeyEvent>(input.events().front()));
    EXPECT_EQ(count<CopyEvent>(input), c.copies);
    EXPECT_EQ(count<CutEvent>(input), c.cuts);
    EXPECT_EQ(count<PasteEvent>(input), c.pastes);
  }
}

TEST(InputFrame, ShortcutMatchingIgnoresUnnamedShiftAndAltOnly) {
  struct Case {
    KeyChord chord;
    KeyEvent event;
    bool matches;
  };
  // Modifiers named in the chord must be held. Extra Shift, Alt or Super is ignored, but extra
  // Ctrl is not: Ctrl+Delete does not match plain Delete. As Ctrl+Z also matches a Ctrl+Shift+Z
  // press, code that handles both has to ask for the Shift chord first, or the plain one consumes
  // it.
  const KeyChord ctrl_z{kCtrl, Key::Z};
  const KeyChord ctrl_shift_z{kCtrlShift, Key::Z};
  const KeyChord ctrl_alt_f{kCtrlAlt, Key::F};
  const Case cases[] = {
      {ctrl_z, press(Key::Z, kCtrl), true},
      {ctrl_z, press(Key::Z, kCtrlShift), true},
      {ctrl_z, press(Key::Z, kCtrlAltShift), true},
      {ctrl_z, press(Key::Z, Modifiers{.ctrl = true, .super = true}), true},
      {ctrl_z, press(Key::Z, kNone), false},
      {ctrl_z, press(Key::Y, kCtrl), false},
      {ctrl_z, press(Key::Z, kCtrl, KeyAction::Release), false},
      {ctrl_z, press(Key::Z, kCtrl, KeyAction::Repeat), true},
      {ctrl_shift_z, press(Key::Z, kCtrl), false},
      {ctrl_shift_z, press(Key::Z, kCtrlShift), true},
      {ctrl_alt_f, press(Key::F, kCtrl), false},
      {ctrl_alt_f, press(Key::F, kCtrlAlt), true},
      {KeyChord{kNone, Key::Delete}, press(Key::Delete, kCtrl), false},
      {KeyChord{kNone, Key::Delete}, press(Key::Delete, kNone), true},
  };
  for (const Case& c : cases) {
    InputFrame input;
    input.push(c.event);
    EXPECT_EQ(input.consume_shortcut(c.chord), c.matches)
        << key_name(c.event.key) << " ctrl=" << c.event.modifiers.ctrl << " shift=" << c.event.modifiers.shift
        << " alt=" << c.event.modifiers.alt;
    // A match removes the key event, so no later reader acts on it; a failed match must leave it
    // in place.
    EXPECT_EQ(count<KeyEvent>(input), c.matches ? 0 : 1);
  }
}

TEST(InputFrame, ConsumingRemovesEveryPressOfTheChordAndOnlyThose) {
  InputFrame input;
  input.push(press(Key::S, kCtrl));
  input.push(TextEvent{"x"});
  input.push(press(Key::S, kCtrl));
  input.push(press(Key::S, kCtrl, KeyAction::Release));
  // The first call takes both presses at once, so the second finds nothing. The text and the
  // release stay, in their order.
  EXPECT_TRUE(input.consume_shortcut({kCtrl, Key::S}));
  EXPECT_FALSE(input.consume_shortcut({kCtrl, Key::S}));
  ASSERT_EQ(input.events().size(), 2u);
  EXPECT_TRUE(std::holds_alternative<TextEvent>(input.events()[0]));
  EXPECT_EQ(std::get<KeyEvent>(input.events()[1]).action, KeyAction::Release);
}

TEST(InputFrame, HeldStateOutlivesTheFrameAndEventsDoNot) {
  InputFrame input;
  input.push(PointerMoved{{10, 20}});
  input.push(PointerButtonEvent{1, true, {12, 22}, kNone});
  input.push(ModifiersChanged{kCtrlShift});
  input.push(TextEvent{"é"});
  // Directly follows another text event, so the two merge into one. After the move, the button and
  // the modifier change it sits at index 3 and reads "én".
  input.push(TextEvent{"n"});
  input.push(FilesDropped{{"/tmp/a.plessdoc", "/tmp/b"}});
  input.push(FilesDropped{{"/tmp/c"}});
  input.push(CloseRequested{});

  EXPECT_TRUE(input.pointer_down());
  EXPECT_TRUE(input.button_down(1));
  EXPECT_FALSE(input.button_down(0));
  // A button number that was never pressed simply reads as up.
  EXPECT_FALSE(input.button_down(7));
  // The button event carries its own position, which replaces the (10, 20) of the earlier move.
  EXPECT_EQ(input.pointer(), (ScreenPoint{12, 22}));
  EXPECT_EQ(input.modifiers(), kCtrlShift);
  EXPECT_EQ(count<TextEvent>(input), 1);
  EXPECT_EQ(std::get<TextEvent>(input.events()[3]).text, "én");
  EXPECT_EQ(input.dropped_files(), (std::vector<std::string>{"/tmp/a.plessdoc", "/tmp/b", "/tmp/c"}));
  EXPECT_TRUE(input.close_requested());

  // Clears the events, the close request and the dropped files; the button and the modifiers stay
  // held, as no release has arrived.
  input.next_frame();
  EXPECT_TRUE(input.events().empty());
  EXPECT_FALSE(input.close_requested());
  EXPECT_TRUE(input.dropped_files().empty());
  EXPECT_TRUE(input.pointer_down());
  EXPECT_EQ(input.modifiers(), kCtrlShift);

  input.push(PointerButtonEvent{1, false, {12, 22}, kNone});
  input.push(PointerGone{});
  EXPECT_FALSE(input.pointer_down());
  EXPECT_FALSE(input.pointer().has_value());
  // No ModifiersChanged was pushed since Ctrl and Shift were held, so the reset comes from the two
  // pointer events above.
  EXPECT_EQ(input.modifiers(), kNone);
}

TEST(Keys, CharactersAndNames) {
  EXPECT_EQ(key_from_character("z"), Key::Z);
  EXPECT_EQ(key_from_character("Z"), Key::Z);
  EXPECT_EQ(key_from_character("7"), Key::Num7);
  EXPECT_EQ(key_from_character("-"), Key::Minus);
  // Characters without a key, empty text and text of more than one character all give Unknown,
  // whose name is in turn empty.
  EXPECT_EQ(key_from_character("ä"), Key::Unknown);
  EXPECT_EQ(key_from_character(""), Key::Unknown);
  EXPECT_EQ(key_from_character("zz"), Key::Unknown);
  EXPECT_EQ(key_name(Key::Z), "Z");
  EXPECT_EQ(key_name(Key::Num3), "3");
  EXPECT_EQ(key_name(Key::F12), "F12");
  EXPECT_EQ(key_name(Key::Unknown), "");
}

}  // namespace
}  // namespace korvane
