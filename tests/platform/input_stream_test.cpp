// The window layer's input stream, fed scripted raw events as GLFW reports them and split into
// frames, on a real headless ImGui context: what the text fields get, what ImGui's key and
// pointer state is in each frame, and that the InputFrame receives every event once, in order.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/field_focus.hpp"
#include "platform/glfw_keys.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

constexpr int kCtrl = GLFW_KEY_LEFT_CONTROL;
constexpr int kShift = GLFW_KEY_LEFT_SHIFT;

// One token per event as the InputFrame should receive it; typed text one per character.
std::vector<std::string> tokens_of(const InputEvent& event) {
  if (const auto* key = std::get_if<KeyEvent>(&event)) {
    const char* what = key->action == KeyAction::Press ? "+" : key->action == KeyAction::Release ? "-" : "*";
    return {"K" + std::string(what) + std::string(key_name(key->physical))};
  }
  if (std::holds_alternative<ModifiersChanged>(event)) return {"mod"};
  if (const auto* text = std::get_if<TextEvent>(&event)) {
    std::vector<std::string> out;
    for (char c : text->text) out.push_back("T" + std::string(1, c));
    return out;
  }
  if (const auto* button = std::get_if<PointerButtonEvent>(&event))
    return {(button->pressed ? "B+" : "B-") + std::to_string(button->button)};
  if (std::holds_alternative<PointerMoved>(event)) return {"move"};
  if (std::holds_alternative<PointerGone>(event)) return {"gone"};
  if (std::holds_alternative<ScrollEvent>(event)) return {"wheel"};
  if (const auto* focus = std::get_if<WindowFocusChanged>(&event)) return {focus->focused ? "focus+" : "focus-"};
  if (std::holds_alternative<CloseRequested>(event)) return {"close"};
  return {};  // Copy, Cut and Paste follow their keys
}

// Raw events as GLFW gives them on X11: a key's modifier bits are those held before it, a
// typed character follows its key's press, and capitals are typed with Shift (as xdotool does).
class Script {
 public:
  Script& press(int key) { return key_event(key, KeyAction::Press); }
  Script& release(int key) { return key_event(key, KeyAction::Release); }
  Script& repeat(int key) { return key_event(key, KeyAction::Repeat); }
  // A repeat that the stream merges into the one of its key that waits, or drops with the release
  // of its key: the InputFrame never receives it.
  Script& repeat_unseen(int key) {
    events_.push_back(RawKey{key, KeyAction::Repeat, mods_, key_from_glfw(key)});
    return *this;
  }
  Script& tap(int key) { return press(key).release(key); }
  Script& chord(int modifier, int key) { return press(modifier).tap(key).release(modifier); }
  Script& character(unsigned int c) {
    events_.push_back(RawCharacter{c});
    expected_.push_back("T" + std::string(1, static_cast<char>(c)));
    return *this;
  }
  Script& type(std::string_view text) {
    for (char c : text) {
      const bool capital = c >= 'A' && c <= 'Z';
      const char lower = capital ? static_cast<char>(c - 'A' + 'a') : c;
      const int key = lower >= 'a' && lower <= 'z' ? GLFW_KEY_A + (lower - 'a')
                      : c == ' '                   ? GLFW_KEY_SPACE
                                                   : GLFW_KEY_UNKNOWN;
      if (capital) press(GLFW_KEY_LEFT_SHIFT);
      press(key).character(static_cast<unsigned char>(c)).release(key);
      if (capital) release(GLFW_KEY_LEFT_SHIFT);
    }
    return *this;
  }
  Script& move(ImVec2 to) {
    events_.push_back(RawPointerMove{{to.x, to.y}});
    expected_.push_back("move");
    return *this;
  }
  Script& button(bool down, int which = 0, double time = -1.0) { return button_at(down, EventTime::exactly(time), which); }
  Script& button_at(bool down, EventTime at, int which = 0) {
    events_.push_back(RawButton{which, down, mods_, at});
    expected_.push_back((down ? "B+" : "B-") + std::to_string(which));
    return *this;
  }
  Script& click(ImVec2 at) { return move(at).button(true).button(false); }
  Script& wheel(float dy) {
    events_.push_back(RawScroll{0, dy});
    expected_.push_back("wheel");
    return *this;
  }
  // The pointer leaves the window, or comes back without moving: GLFW reports no position then.
  Script& leave() {
    events_.push_back(RawPointerEnter{false});
    expected_.push_back("gone");
    return *this;
  }
  Script& enter() {
    events_.push_back(RawPointerEnter{true});
    expected_.push_back("move");  // back where it was last seen
    return *this;
  }
  Script& focus(bool focused) {
    events_.push_back(RawFocus{focused});
    expected_.push_back(focused ? "focus+" : "focus-");
    return *this;
  }
  // GLFW's own releases of the keys still down when the window loses its focus: no modifier
  // bits.
  Script& release_unfocused(int key) {
    const int held = mods_;
    mods_ = 0;
    release(key);
    mods_ = held & ~glfw_modifier_bit(key);
    return *this;
  }
  // A key event with the modifier bits given, as GLFW reports it after it dropped a modifier's
  // press or release.
  Script& reported(int key, KeyAction action, int mods) {
    events_.push_back(RawKey{key, action, mods, key_from_glfw(key)});
    const std::string what = action == KeyAction::Press ? "K+" : "K-";
    expected_.push_back(is_glfw_modifier_key(key) ? "mod" : what + std::string(key_name(key_from_glfw(key))));
    return *this;
  }
  // The modifier change that the stream makes before the next event.
  Script& follows_bits() {
    expected_.push_back("mod");
    return *this;
  }
  // The modifier key is held already (pressed in an earlier script): the events carry its bit.
  Script& holding(int key) {
    mods_ |= glfw_modifier_bit(key);
    return *this;
  }
  Script& close() {
    events_.push_back(CloseRequested{});
    expected_.push_back("close");
    return *this;
  }

  const std::vector<RawInput>& events() const { return events_; }
  const std::vector<std::string>& expected() const { return expected_; }

 private:
  Script& key_event(int key, KeyAction action) {
    events_.push_back(RawKey{key, action, mods_, key_from_glfw(key)});
    if (is_glfw_modifier_key(key)) {
      expected_.push_back("mod");
      if (action == KeyAction::Press) mods_ |= glfw_modifier_bit(key);
      if (action == KeyAction::Release) mods_ &= ~glfw_modifier_bit(key);
    } else {
      const char* what = action == KeyAction::Press ? "+" : action == KeyAction::Release ? "-" : "*";
      expected_.push_back("K" + std::string(what) + std::string(key_name(key_from_glfw(key))));
    }
    return *this;
  }

  std::vector<RawInput> events_;
  std::vector<std::string> expected_;
  int mods_ = 0;
};

// What ImGui saw at the start of one frame.
struct Seen {
  bool ctrl = false;
  bool shift = false;
  std::vector<int> pressed;  // GLFW key codes pressed in this frame
  bool button_down = false;
  bool double_clicked = false;
  ImVec2 pointer;
  std::string characters;
  bool text_input = false;  // the keyboard counted as a text field's
};

// A form of two text fields, a button and an empty area, drawn on the headless context; its
// input comes through an InputStream.
class StreamForm {
 public:
  StreamForm() {
    frames(2);
    at_naam = naam_at_;
  }

  // Pushes the script as events gathered between two frames.
  void send(const Script& script) {
    for (const RawInput& e : script.events()) stream.push(e);
    expected_.insert(expected_.end(), script.expected().begin(), script.expected().end());
  }
  void frame() {
    const bool waited = stream.waiting();
    stream.take_frame();
    // A frame that takes nothing while events wait shows as "()".
    if (waited && ui.input().events().empty()) split += (split.empty() ? "()" : " | ()");
    toolkit.before_new_frame();
    ui.frame([this](UiFrame& f) { draw(f); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until nothing waits (and one more); the number of frames that took events.
  int drain() {
    int n = 0;
    do {
      frame();
      ++n;
    } while (stream.waiting() && n < 100);
    frame();
    return n;
  }
  // Clicks into the field near its right end, so the caret stands after its text.
  void focus_field(ImVec2 field_right) {
    send(Script().click(field_right));
    drain();
  }

  // Every event the InputFrame received, in order.
  const std::vector<std::string>& delivered() const { return delivered_; }
  const std::vector<std::string>& expected() const { return expected_; }

  HeadlessUi ui;
  ImGuiInput toolkit;
  InputStream stream{ui.input(), toolkit};

  // What F2 does: nothing, hand the naam field the keyboard focus, or claim the keyboard for a
  // field that asks for the focus in the next frame (in F2's frame, or in the frame after it).
  enum class OnF2 { Nothing, FocusField, ClaimKeyboard, ClaimKeyboardAFrameLater };
  OnF2 on_f2 = OnF2::Nothing;
  bool naam_asks_every_frame = false;

  std::string naam, beschrijving;
  std::vector<std::string> naam_per_frame;  // the naam field's text after each frame
  std::vector<Seen> seen;
  int button_clicks = 0;
  int area_clicks = 0;
  int area_click_frame = -1;
  int naam_left_frame = -1;  // the frame in which the naam field lost the keyboard
  std::vector<bool> wheel_with_ctrl;  // of each wheel event, whether it came with Ctrl
  // The keys pressed, in order, as the InputFrame's held modifiers and the toolkit's held Ctrl
  // had them ("^C": with Ctrl; the InputFrame's first, then the toolkit's: "^C/^C").
  std::vector<std::string> presses;
  std::string split;  // the InputFrame's events, frame by frame ("K+A TA K-A | B+0")
  ImVec2 at_naam, at_beschrijving, at_button, at_area;

 private:
  void draw(UiFrame& f) {
    std::string tokens;
    for (const InputEvent& e : f.input.events()) {
      for (std::string& t : tokens_of(e)) {
        tokens += (tokens.empty() ? "" : " ") + t;
        delivered_.push_back(std::move(t));
      }
      if (const auto* s = std::get_if<ScrollEvent>(&e)) wheel_with_ctrl.push_back(s->modifiers.ctrl);
    }
    if (!tokens.empty()) split += (split.empty() ? "" : " | ") + tokens;
    ImGuiIO& io = ImGui::GetIO();
    for (const InputEvent& e : f.input.events()) {
      if (const auto* m = std::get_if<ModifiersChanged>(&e)) frame_ctrl_ = m->modifiers.ctrl;
      const auto* key = std::get_if<KeyEvent>(&e);
      if (key == nullptr || key->action != KeyAction::Press) continue;
      const std::string name(key_name(key->physical));
      presses.push_back((frame_ctrl_ ? "^" : "") + name + "/" + (io.KeyCtrl ? "^" : "") + name);
    }
    Seen now;
    now.ctrl = io.KeyCtrl;
    now.text_input = io.WantTextInput;
    now.shift = io.KeyShift;
    for (int key = 0; key < 512; ++key)
      if (ImGui::IsKeyPressed(key, false)) now.pressed.push_back(key);
    now.button_down = io.MouseDown[0];
    now.double_clicked = io.MouseDoubleClicked[0];
    now.pointer = io.MousePos;
    for (ImWchar c : io.InputQueueCharacters) now.characters += static_cast<char>(c);
    seen.push_back(now);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 500));
    ImGui::Begin("formulier", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    const bool f2 = std::any_of(f.input.events().begin(), f.input.events().end(), [](const InputEvent& e) {
      const auto* key = std::get_if<KeyEvent>(&e);
      return key != nullptr && key->key == Key::F2 && key->action == KeyAction::Press;
    });
    if (std::exchange(naam_asks_next_frame_, false) || naam_asks_every_frame ||
        (f2 && on_f2 == OnF2::FocusField)) {
      focus_next_text_field();
    }
    if ((f2 && on_f2 == OnF2::ClaimKeyboard) || std::exchange(claim_this_frame_, false)) {
      claim_keyboard_for_next_frame();
      naam_asks_next_frame_ = true;
    }
    if (f2 && on_f2 == OnF2::ClaimKeyboardAFrameLater) claim_this_frame_ = true;
    ImGui::SetNextItemWidth(400);
    ImGui::InputText("##naam", &naam);
    if (ImGui::IsItemDeactivated() && naam_left_frame < 0) naam_left_frame = static_cast<int>(seen.size()) - 1;
    naam_at_ = right_end();
    ImGui::SetNextItemWidth(400);
    ImGui::InputText("##beschrijving", &beschrijving);
    at_beschrijving = right_end();
    if (ImGui::Button("Knop", ImVec2(100, 30))) ++button_clicks;
    at_button = centre();
    if (ImGui::InvisibleButton("vlak", ImVec2(500, 200))) {
      ++area_clicks;
      area_click_frame = static_cast<int>(seen.size()) - 1;
    }
    at_area = centre();
    ImGui::End();
    naam_per_frame.push_back(naam);
  }
  static ImVec2 right_end() {
    ImVec2 max = ImGui::GetItemRectMax(), min = ImGui::GetItemRectMin();
    return ImVec2(max.x - 5, (min.y + max.y) / 2);
  }
  static ImVec2 centre() {
    ImVec2 max = ImGui::GetItemRectMax(), min = ImGui::GetItemRectMin();
    return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
  }

  std::vector<std::string> delivered_, expected_;
  ImVec2 naam_at_;
  bool naam_asks_next_frame_ = false;
  bool claim_this_frame_ = false;
  bool frame_ctrl_ = false;
};

bool pressed_in(const Seen& s, int key) {
  for (int k : s.pressed)
    if (k == key) return true;
  return false;
}

TEST(InputStream, FastTypingThenEnterThenAClickGivesTheFieldTheWholeTextFirst) {
  StreamForm form;
  form.focus_field(form.at_naam);
  const std::size_t start = form.seen.size();
  form.send(Script().type("Snelle levering binnen een dag").tap(GLFW_KEY_ENTER).click(form.at_area));
  form.drain();
  EXPECT_EQ(form.naam, "Snelle levering binnen een dag");
  // The text is in the field in the frame it arrived; the field lets go of the keyboard before
  // the click reaches the area.
  EXPECT_EQ(form.naam_per_frame[start], "Snelle levering binnen een dag");
  EXPECT_EQ(form.area_clicks, 1);
  EXPECT_GE(form.naam_left_frame, static_cast<int>(start));
  EXPECT_LT(form.naam_left_frame, form.area_click_frame);
  EXPECT_EQ(form.delivered(), form.expected());
}

TEST(InputStream, TextTypedAroundAClickOnAnotherFieldStaysWithItsField) {
  StreamForm form;
  form.focus_field(form.at_naam);
  form.send(Script().type("Derde").click(form.at_beschrijving).type("Snel getypte beschrijving hier"));
  form.drain();
  EXPECT_EQ(form.naam, "Derde");
  EXPECT_EQ(form.beschrijving, "Snel getypte beschrijving hier");
  EXPECT_EQ(form.delivered(), form.expected());
}

TEST(InputStream, ManyCharactersInOneFrameReachTheFieldInThatFrame) {
  StreamForm form;
  form.focus_field(form.at_naam);
  const std::size_t start = form.seen.size();
  const std::string text = "Een heel lange naam met Hoofdletters en spaties erin";
  form.send(Script().type(text));
  EXPECT_LE(form.drain(), 2);
  EXPECT_EQ(form.naam_per_frame[start], text);
  EXPECT_EQ(form.seen[start].characters, text);
  EXPECT_EQ(form.delivered(), form.expected());
}

// Keys given in one frame, after the field took the keyboard with `before` in it.
struct KeysCase {
  const char* name;
  std::string before;
  Script keys;
  std::string after;
  Script later = {};  // keys of a later frame
};

TEST(InputStream, KeysOfOneFrameActOnATextFieldInTheirOrder) {
  const std::vector<KeysCase> cases = {
      {"Ctrl+A then a letter", "abc", Script().chord(kCtrl, GLFW_KEY_A).type("x"), "x"},
      {"Ctrl+A, Ctrl+C, Ctrl+V twice", "abc",
       Script()
           .chord(kCtrl, GLFW_KEY_A)
           .chord(kCtrl, GLFW_KEY_C)
           .chord(kCtrl, GLFW_KEY_V)
           .chord(kCtrl, GLFW_KEY_V),
       "abcabc"},
      {"Ctrl held through A, C, V", "abc",
       Script()
           .press(kCtrl)
           .tap(GLFW_KEY_A)
           .tap(GLFW_KEY_C)
           .tap(GLFW_KEY_V)
           .tap(GLFW_KEY_V)
           .release(kCtrl),
       "abcabc"},
      {"Ctrl let go before the letter", "abc",
       Script().press(kCtrl).press(GLFW_KEY_A).release(kCtrl).release(GLFW_KEY_A).type("x"),
       "x"},
      {"a letter held while Ctrl goes down", "",
       Script()
           .type("xy")
           .press(GLFW_KEY_Z)
           .character('z')
           .press(kCtrl)
           .release(GLFW_KEY_Z)
           .release(kCtrl),
       "xyz"},
      {"Ctrl goes down while a letter is typed and stays down", "",
       Script().type("xy").press(GLFW_KEY_Z).character('z').press(kCtrl).release(GLFW_KEY_Z), "xyz",
       Script().release(kCtrl)},
      {"Backspace still down while a letter is typed", "abc",
       Script()
           .press(GLFW_KEY_BACKSPACE)
           .press(GLFW_KEY_X)
           .character('x')
           .release(GLFW_KEY_BACKSPACE)
           .release(GLFW_KEY_X),
       "abx"},
      {"a character without a key while Backspace is down", "abc",
       Script().press(GLFW_KEY_BACKSPACE).character('q').release(GLFW_KEY_BACKSPACE), "abq"},
      {"two Backspaces", "abcd", Script().tap(GLFW_KEY_BACKSPACE).tap(GLFW_KEY_BACKSPACE), "ab"},
      {"two Lefts, then a letter", "abcd", Script().tap(GLFW_KEY_LEFT).tap(GLFW_KEY_LEFT).type("x"), "abxcd"},
      {"a letter, Backspace, a letter", "abc", Script().type("d").tap(GLFW_KEY_BACKSPACE).type("e"), "abce"},
      {"Backspace then letters", "abc", Script().tap(GLFW_KEY_BACKSPACE).type("xy"), "abxy"},
      {"Shift+Left selects what was just typed", "ab",
       Script().type("cd").press(kShift).tap(GLFW_KEY_LEFT).release(kShift).type("X"),
       "abcX"},
      {"capitals typed with Shift", "", Script().type("Hallo Wereld"), "Hallo Wereld"},
      // A key the toolkit reads as held state, with or without a modifier, right after typed text.
      {"Home after typed text", "ab", Script().type("cd").tap(GLFW_KEY_HOME).type("X"), "Xabcd"},
      {"Ctrl+Home after typed text", "ab", Script().type("cd").chord(kCtrl, GLFW_KEY_HOME).type("X"), "Xabcd"},
      {"Ctrl held through Home after typed text", "ab",
       Script().type("cd").press(kCtrl).tap(GLFW_KEY_HOME).tap(GLFW_KEY_END).release(kCtrl).type("X"), "abcdX"},
      {"Shift+Home after typed text", "ab",
       Script().type("cd").press(kShift).tap(GLFW_KEY_HOME).release(kShift).type("X"), "X"},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.naam = c.before;
    form.focus_field(form.at_naam);
    form.send(c.keys);
    form.drain();
    form.send(c.later);
    form.drain();
    EXPECT_EQ(form.naam, c.after);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

// Where the frames end, as the InputFrame sees them ("|" between frames).
struct SplitCase {
  const char* name;
  Script events;
  const char* frames;
  Script held = {};  // sent and taken in earlier frames
};

TEST(InputStream, FramesEndWhereTheNextEventWouldChangeWhatTheHeldStateMeans) {
  const ImVec2 p(300, 300);
  const std::vector<SplitCase> cases = {
      {"plain typing, capitals and Space in one frame", Script().type("aB c"),
       "K+A Ta K-A mod K+B TB K-B mod K+Space T  K-Space K+C Tc K-C"},
      {"a letter pressed and let go", Script().tap(GLFW_KEY_Q), "K+Q K-Q"},
      {"a key that types no character, pressed and let go", Script().tap(GLFW_KEY_F2), "K+F2 | K-F2"},
      {"typing after a key that types no character", Script().press(GLFW_KEY_F2).type("a"), "K+F2 | K+A Ta K-A"},
      {"a chord let go at once", Script().chord(kCtrl, GLFW_KEY_A), "mod K+A | K-A mod"},
      {"a modifier let go after a key it gives a meaning", Script().press(kShift).press(GLFW_KEY_LEFT).release(kShift),
       "mod K+Left | mod"},
      {"a modifier after typed text", Script().type("a").press(kCtrl).release(kCtrl), "K+A Ta K-A | mod mod"},
      {"a modifier after a pointer button", Script().holding(kShift).button(true).release(kShift).button(false),
       "B+0 | mod B-0",
       Script().press(kShift).move(p)},
      {"a modifier after the wheel", Script().wheel(1).press(kCtrl), "wheel | mod"},
      {"a read key let go in its frame", Script().tap(GLFW_KEY_BACKSPACE), "K+Backspace | K-Backspace"},
      {"a read key let go and pressed again", Script().release(GLFW_KEY_LEFT).press(GLFW_KEY_LEFT),
       "K-Left | K+Left", Script().press(GLFW_KEY_LEFT)},
      {"two read keys", Script().press(GLFW_KEY_LEFT).press(GLFW_KEY_RIGHT), "K+Left | K+Right"},
      {"a letter after a read key", Script().press(GLFW_KEY_ENTER).press(GLFW_KEY_X).character('x'),
       "K+Enter | K+X Tx"},
      {"a character after a read key", Script().press(GLFW_KEY_ENTER).character('q'), "K+Enter | Tq"},
      {"a read key after typed text", Script().type("a").press(GLFW_KEY_ENTER), "K+A Ta K-A | K+Enter"},
      // The window system's repeats of a held key: each frame shows the toolkit one at most.
      // A later repeat merges into the one that waits. The one that waits at the key's release
      // acts before it, in a frame of its own, where no other frame acts on the key from the
      // release on; it is dropped where the press waits too, and where what the user does next
      // comes before it is handed out.
      {"a held key's repeats", Script().press(GLFW_KEY_LEFT).repeat(GLFW_KEY_LEFT).repeat_unseen(GLFW_KEY_LEFT),
       "K+Left | K*Left"},
      {"a held key's repeats between pointer moves",
       Script().repeat(GLFW_KEY_LEFT).move(p).repeat_unseen(GLFW_KEY_LEFT).move(p).repeat_unseen(GLFW_KEY_LEFT).move(p),
       "K*Left move move move", Script().press(GLFW_KEY_LEFT)},
      {"a repeated key let go, and a letter", Script().repeat_unseen(GLFW_KEY_LEFT).release(GLFW_KEY_LEFT).type("a"),
       "K-Left K+A Ta K-A", Script().press(GLFW_KEY_LEFT)},
      {"a held key's repeat and its release", Script().repeat(GLFW_KEY_BACKSPACE).move(p).release(GLFW_KEY_BACKSPACE).move(p),
       "K*Backspace move | K-Backspace move", Script().press(GLFW_KEY_BACKSPACE)},
      {"a held chord's repeat, its release and its modifier's",
       Script().holding(kCtrl).repeat(GLFW_KEY_Z).release(GLFW_KEY_Z).release(kCtrl), "K*Z | K-Z mod",
       Script().press(kCtrl).press(GLFW_KEY_Z)},
      {"a key's press, repeats and release at once",
       Script().press(GLFW_KEY_LEFT).repeat_unseen(GLFW_KEY_LEFT).repeat_unseen(GLFW_KEY_LEFT).release(GLFW_KEY_LEFT),
       "K+Left | K-Left"},
      {"a held key's repeats and moves, its release and a key after it",
       Script()
           .repeat_unseen(GLFW_KEY_BACKSPACE)
           .move(p)
           .repeat_unseen(GLFW_KEY_BACKSPACE)
           .move(p)
           .release(GLFW_KEY_BACKSPACE)
           .tap(GLFW_KEY_ENTER),
       "move move K-Backspace K+Enter | K-Enter", Script().press(GLFW_KEY_BACKSPACE)},
      {"a repeat with a modifier held",
       Script().holding(kShift).repeat(GLFW_KEY_LEFT).release(kShift).repeat_unseen(GLFW_KEY_LEFT),
       "K*Left | mod", Script().press(kShift).press(GLFW_KEY_LEFT)},
      {"a letter after a repeat", Script().repeat(GLFW_KEY_LEFT).type("a"), "K*Left | K+A Ta K-A",
       Script().press(GLFW_KEY_LEFT)},
      {"a letter's repeats", Script().press(GLFW_KEY_X).character('x').repeat(GLFW_KEY_X).character('x'),
       "K+X Tx K*X Tx"},
      // What a held letter types as it repeats is typed text: every character, in the frame that
      // gathered it, also where the release drops the key's repeat.
      {"a letter's repeats between pointer moves, and its release",
       Script()
           .repeat_unseen(GLFW_KEY_X)
           .character('x')
           .move(p)
           .repeat_unseen(GLFW_KEY_X)
           .character('x')
           .move(p)
           .release(GLFW_KEY_X),
       "Tx move Tx move K-X", Script().press(GLFW_KEY_X).character('x')},
      {"a button pressed and let go", Script().button(true).button(false), "B+0 | B-0", Script().move(p)},
      {"a press after a move", Script().click(p), "move | B+0 | B-0"},
      {"two buttons", Script().button(true).button(true, 1), "B+0 | B+1", Script().move(p)},
      {"a button after typed text", Script().type("a").button(false), "K+A Ta K-A | B-0", Script().button(true)},
      {"a press waits out the frame after typed text", Script().type("a").move(p).button(true),
       "K+A Ta K-A move | () | B+0"},
      {"a press waits out the frame after a read key", Script().press(GLFW_KEY_ESCAPE).button(true),
       "K+Escape | () | B+0"},
      {"a release and a move after a read key", Script().tap(GLFW_KEY_ENTER).move(p).button(true),
       "K+Enter | K-Enter move | B+0"},
      {"typing after a button", Script().button(true).type("a"), "B+0 | K+A Ta K-A"},
      {"a character without a key after a button", Script().button(true).character('q'), "B+0 | Tq"},
      {"a move after a button", Script().button(true).move(p), "B+0 | move"},
      {"a move after the wheel", Script().wheel(1).move(p), "wheel | move"},
      {"a move after a read key", Script().press(GLFW_KEY_DELETE).move(p), "K+Delete | move"},
      {"the wheel after a button", Script().button(true).wheel(1), "B+0 | wheel"},
      {"a modifier before a press", Script().press(kCtrl).button(true).wheel(1), "mod B+0 | wheel", Script().move(p)},
      {"typing, moving and the wheel", Script().type("a").move(p).wheel(1), "K+A Ta K-A move wheel"},
      {"focus changes", Script().type("a").focus(false).focus(true).type("b"),
       "K+A Ta K-A | focus- | focus+ K+B Tb K-B"},
      {"GLFW's releases after the focus went", Script().focus(false).release_unfocused(kCtrl).focus(true),
       "focus- mod | focus+", Script().press(kCtrl)},
      {"a close request after typing", Script().type("a").close().type("b"), "K+A Ta K-A | close K+B Tb K-B"},
      {"a chord after typed text", Script().type("a").chord(kCtrl, GLFW_KEY_HOME).type("b"),
       "K+A Ta K-A | mod K+Home | K-Home mod K+B Tb K-B"},
      {"Shift and a read key after typed text", Script().type("a").press(kShift).tap(GLFW_KEY_HOME).release(kShift),
       "K+A Ta K-A mod | K+Home | K-Home mod"},
      {"the pointer back without a move", Script().leave().enter().button(true), "gone move | B+0",
       Script().move(p)},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.send(c.held);
    form.drain();
    form.split.clear();
    form.send(c.events);
    form.drain();
    EXPECT_EQ(form.split, c.frames);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

// A field that code hands the keyboard focus takes it in the next frame, and there acts on no key:
// that frame takes no events, and the keys typed at once after the request reach the field once it
// holds the keyboard, in their order.
TEST(InputStream, KeysTypedAtOnceAfterCodeAsksTheFocusForAFieldReachIt) {
  struct Case {
    const char* name;
    StreamForm::OnF2 on_f2;
    Script keys;  // after F2
    std::string after;
    const char* frames;
  };
  using OnF2 = StreamForm::OnF2;
  const std::vector<Case> cases = {
      {"Home, a letter", OnF2::FocusField, Script().tap(GLFW_KEY_HOME).type("x"), "xabc",
       "K+F2 | () | K-F2 K+Home | K-Home K+X Tx K-X"},
      {"End, Backspace", OnF2::FocusField, Script().tap(GLFW_KEY_END).tap(GLFW_KEY_BACKSPACE), "ab",
       "K+F2 | () | K-F2 K+End | K-End K+Backspace | K-Backspace"},
      {"text, Escape", OnF2::FocusField, Script().type("xy").tap(GLFW_KEY_ESCAPE), "abc",
       "K+F2 | () | K-F2 K+X Tx K-X K+Y Ty K-Y | K+Escape | K-Escape"},
      {"Ctrl+X, Ctrl+V twice", OnF2::FocusField,
       Script().chord(kCtrl, GLFW_KEY_X).chord(kCtrl, GLFW_KEY_V).chord(kCtrl, GLFW_KEY_V), "abcabc",
       "K+F2 | () | K-F2 mod K+X | K-X mod mod K+V | K-V mod mod | K+V | K-V mod"},
      // The field is drawn, and asks for the focus, only in the frame after the keyboard was claimed.
      {"Home, a letter, after the keyboard was claimed", OnF2::ClaimKeyboard, Script().tap(GLFW_KEY_HOME).type("x"),
       "xabc", "K+F2 | () | () | K-F2 K+Home | K-Home K+X Tx K-X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.naam = "abc";
    form.on_f2 = c.on_f2;
    form.split.clear();
    form.send(Script().tap(GLFW_KEY_F2));
    form.send(c.keys);
    form.drain();
    EXPECT_EQ(form.naam, c.after);
    EXPECT_EQ(form.split, c.frames);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

// The longest the stream holds input back: a press waits out the frame after one with keys, and
// the keyboard claimed in that frame for a field holds back the frame after it and the one in
// which the field takes the focus. Three frames, then the press.
TEST(InputStream, InputWaitsAtMostThreeFramesInARow) {
  StreamForm form;
  form.on_f2 = StreamForm::OnF2::ClaimKeyboardAFrameLater;
  form.send(Script().move(form.at_button));
  form.drain();
  form.split.clear();
  form.send(Script().press(GLFW_KEY_F2).button(true).button(false).release(GLFW_KEY_F2));
  form.drain();
  EXPECT_EQ(form.split, "K+F2 | () | () | () | B+0 | B-0 K-F2");
  EXPECT_EQ(form.button_clicks, 1);
  EXPECT_EQ(form.delivered(), form.expected());
}

// The frame after a field let go of the keyboard has it free, so that a key typed right after
// Enter or Escape reaches the program; a field that code hands the focus holds it from the
// frame after the request, before it has taken it.
TEST(InputStream, TheKeyboardIsNoFieldsInTheFrameAfterAFieldLetGo) {
  struct Case {
    const char* name;
    Script keys;  // after text typed into the naam field
  };
  StreamForm shape;
  const std::vector<Case> cases = {
      {"Enter", Script().tap(GLFW_KEY_ENTER).tap(GLFW_KEY_DELETE)},
      {"Escape", Script().tap(GLFW_KEY_ESCAPE).tap(GLFW_KEY_DELETE)},
      {"a click elsewhere", Script().click(shape.at_area).tap(GLFW_KEY_DELETE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.focus_field(form.at_naam);
    form.send(Script().type("ab"));
    form.drain();
    ASSERT_LT(form.naam_left_frame, 0);
    form.send(c.keys);
    form.drain();
    ASSERT_GE(form.naam_left_frame, 0);
    ASSERT_GT(form.seen.size(), static_cast<std::size_t>(form.naam_left_frame) + 1);
    EXPECT_TRUE(form.seen[form.naam_left_frame].text_input);
    EXPECT_FALSE(form.seen[form.naam_left_frame + 1].text_input);
  }
  StreamForm form;
  form.on_f2 = StreamForm::OnF2::FocusField;
  const std::size_t start = form.seen.size();
  form.send(Script().tap(GLFW_KEY_F2).type("x"));
  form.drain();
  EXPECT_EQ(form.naam, "x");
  ASSERT_GT(form.seen.size(), start + 3);
  EXPECT_FALSE(form.seen[start].text_input);
  // Asked for, the field takes the focus, and holds it.
  EXPECT_TRUE(form.seen[start + 1].text_input);
  EXPECT_TRUE(form.seen[start + 2].text_input);
  EXPECT_TRUE(form.seen.back().text_input);
}

// A field that keeps asking for the focus (one that asks whenever nothing holds the keyboard)
// holds back no events after its first request: input is never stalled.
TEST(InputStream, AFieldThatAsksForTheFocusInEveryFrameHoldsNoEventsBack) {
  StreamForm form;
  form.naam_asks_every_frame = true;
  form.frames(3);
  form.split.clear();
  form.send(Script().type("ab").tap(GLFW_KEY_LEFT).type("x"));
  form.drain();
  EXPECT_EQ(form.naam, "axb");
  EXPECT_EQ(form.split, "K+A Ta K-A K+B Tb K-B | K+Left | K-Left K+X Tx K-X");
  EXPECT_EQ(form.delivered(), form.expected());
}

// GLFW reports no position when the pointer comes back where it left the window (a window shown
// over it and gone again, a native dialog answered with the keyboard): a click then still lands.
TEST(InputStream, AClickAfterThePointerCameBackWithoutMovingLandsWhereThePointerIs) {
  StreamForm form;
  form.send(Script().move(form.at_button));
  form.drain();
  form.send(Script().leave());
  form.drain();
  EXPECT_FALSE(form.ui.input().pointer().has_value());
  form.send(Script().enter().button(true).button(false));
  form.drain();
  EXPECT_EQ(form.button_clicks, 1);
  ASSERT_TRUE(form.ui.input().pointer().has_value());
  EXPECT_EQ(*form.ui.input().pointer(), (ScreenPoint{form.at_button.x, form.at_button.y}));
  EXPECT_EQ(ImGui::GetIO().MousePos.x, form.at_button.x);
  EXPECT_EQ(form.delivered(), form.expected());
}

// GLFW on X11 drops a key press that has the X time of that key's last press, and then
// the key's release too, as xdotool sends chords: Ctrl+A, Ctrl+C, End, Ctrl+V, Ctrl+V sent at once
// came from GLFW as below, the C or a V with Ctrl's bit but without its press. The held Ctrl
// follows the bits: the field sees every chord as a chord, and so does the InputFrame.
TEST(InputStream, HeldModifiersFollowTheModifierBitsOfEachKey) {
  constexpr int kC = GLFW_MOD_CONTROL;
  constexpr auto kDown = KeyAction::Press;
  constexpr auto kUp = KeyAction::Release;
  const auto end = [](Script& s) -> Script& {
    return s.reported(GLFW_KEY_END, kDown, 0).reported(GLFW_KEY_END, kUp, 0);
  };
  const auto chord = [&](Script& s, int key) -> Script& {
    return s.reported(kCtrl, kDown, 0).reported(key, kDown, kC).reported(kCtrl, kUp, kC).reported(key, kUp, 0);
  };
  // A chord whose Ctrl press GLFW dropped, or not.
  const auto with_ctrl = [&](Script& s, int key, bool press_dropped) -> Script& {
    if (!press_dropped) return chord(s, key);
    return s.follows_bits().reported(key, kDown, kC).follows_bits().reported(key, kUp, 0);
  };
  struct Case {
    const char* name;
    bool c, first_v, second_v;  // whose Ctrl press GLFW dropped
  };
  const std::vector<Case> cases = {
      {"C without Ctrl's press", true, false, false},
      {"the first V without Ctrl's press", false, true, false},
      {"the second V without Ctrl's press", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.naam = "abc";
    form.focus_field(form.at_naam);
    form.presses.clear();
    Script keys;
    chord(keys, GLFW_KEY_A);
    with_ctrl(keys, GLFW_KEY_C, c.c);
    end(keys);
    with_ctrl(keys, GLFW_KEY_V, c.first_v);
    with_ctrl(keys, GLFW_KEY_V, c.second_v);
    form.send(keys);
    form.drain();
    EXPECT_EQ(form.naam, "abcabcabc");
    EXPECT_EQ(form.presses, (std::vector<std::string>{"^A/^A", "^C/^C", "End/End", "^V/^V", "^V/^V"}));
    EXPECT_FALSE(form.ui.input().modifiers().ctrl);
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

// The other way round: a modifier the bits find up is let go before the key (its release was
// lost), and one that a modifier key's event finds down goes down before it.
TEST(InputStream, AModifierTheBitsFindUpIsLetGoBeforeTheKey) {
  StreamForm form;
  form.naam = "ab";
  form.focus_field(form.at_naam);
  form.send(Script().press(kCtrl));
  form.drain();
  form.split.clear();
  form.presses.clear();
  // Ctrl's release never came: X, typed with no modifier, is a letter, and Shift pressed after it
  // with Ctrl's bit brings Ctrl back.
  form.send(Script()
                .follows_bits()
                .reported(GLFW_KEY_X, KeyAction::Press, 0)
                .character('x')
                .reported(GLFW_KEY_X, KeyAction::Release, 0)
                .follows_bits()
                .reported(kShift, KeyAction::Press, GLFW_MOD_CONTROL));
  form.drain();
  EXPECT_EQ(form.naam, "abx");
  EXPECT_EQ(form.split, "mod K+X Tx K-X | mod mod");
  EXPECT_TRUE(form.ui.input().modifiers().ctrl);
  EXPECT_TRUE(ImGui::GetIO().KeyCtrl && ImGui::GetIO().KeyShift);
  EXPECT_EQ(form.delivered(), form.expected());
}

TEST(InputStream, AChordPressedAndLetGoInOneFrameIsSeenAsTheChord) {
  StreamForm form;
  form.focus_field(form.at_naam);
  const std::size_t start = form.seen.size();
  form.send(Script().chord(kCtrl, GLFW_KEY_A));
  form.drain();
  // Frame by frame: Ctrl held and A pressed, then both let go.
  ASSERT_GE(form.seen.size(), start + 2);
  EXPECT_TRUE(form.seen[start].ctrl);
  EXPECT_TRUE(pressed_in(form.seen[start], GLFW_KEY_A));
  EXPECT_FALSE(form.seen[start + 1].ctrl);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[GLFW_KEY_A]);
  EXPECT_EQ(form.delivered(), form.expected());
}

TEST(InputStream, TwoPressesOfOneKeyInOneFrameAreTwoPressesForTheToolkit) {
  StreamForm form;
  form.focus_field(form.at_naam);
  const std::size_t start = form.seen.size();
  form.send(Script().tap(GLFW_KEY_BACKSPACE).tap(GLFW_KEY_BACKSPACE));
  form.drain();
  int presses = 0;
  for (std::size_t i = start; i < form.seen.size(); ++i) presses += pressed_in(form.seen[i], GLFW_KEY_BACKSPACE);
  EXPECT_EQ(presses, 2);
}

TEST(InputStream, AButtonPressedAndReleasedInOneFrameClicksWhereItWasPressed) {
  struct Case {
    const char* name;
    bool move_away;
  };
  for (Case c : {Case{"pointer stays", false}, Case{"pointer moves on", true}}) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    const std::size_t start = form.seen.size();
    Script script;
    script.click(form.at_button);
    if (c.move_away) script.move(ImVec2(590, 490));
    form.send(script);
    form.drain();
    EXPECT_EQ(form.button_clicks, 1);
    // The toolkit saw the pointer at the button, then the button down there, then up.
    ASSERT_GE(form.seen.size(), start + 3);
    EXPECT_FALSE(form.seen[start].button_down);
    EXPECT_EQ(form.seen[start].pointer.x, form.at_button.x);
    EXPECT_TRUE(form.seen[start + 1].button_down);
    EXPECT_EQ(form.seen[start + 1].pointer.x, form.at_button.x);
    EXPECT_EQ(form.seen[start + 1].pointer.y, form.at_button.y);
    EXPECT_FALSE(form.seen[start + 2].button_down);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

TEST(InputStream, ADoubleClickInOneFrameIsADoubleClick) {
  StreamForm form;
  form.send(Script().move(form.at_button).button(true).button(false).button(true).button(false));
  form.drain();
  EXPECT_EQ(form.button_clicks, 2);
  bool double_clicked = false;
  for (const Seen& s : form.seen) double_clicked |= s.double_clicked;
  EXPECT_TRUE(double_clicked);
  EXPECT_EQ(form.delivered(), form.expected());
}

// A double click is told by the time between the presses as the window system reported them,
// not by the frames that take them: on frames of a quarter second, two clicks 50 ms apart are a
// double click; two clicks a second apart that come in one burst (the frame that gathered them
// took that long) are two clicks. A press that waited for a slow frame was reported somewhen in
// that frame: it is a double click with a press the frame before gathered.
TEST(InputStream, ADoubleClickIsToldByTheTimeBetweenThePresses) {
  const struct {
    const char* what;
    float frame_seconds;
    double second_press;
    bool double_click;
    double second_waited = 0.0;  // how long before its time the second press may have come
  } cases[] = {
      {"slow frames, presses 50 ms apart", 0.25f, 0.05, true},
      {"slow frames, presses a second apart", 0.25f, 1.0, false},
      {"fast frames, presses a second apart", 1.0f / 60.0f, 1.0, false},
      {"fast frames, presses 50 ms apart", 1.0f / 60.0f, 0.05, true},
      {"a press that waited two seconds for a frame", 2.0f, 2.0, true, 1.99},
      {"a press that waited 50 ms for a frame, a second after", 1.0f / 60.0f, 1.0, false, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StreamForm form;
    ImGui::GetIO().DeltaTime = c.frame_seconds;
    const double t = 10.0;
    form.send(Script()
                  .move(form.at_button)
                  .button(true, 0, t)
                  .button(false, 0, t + 0.02)
                  .button_at(true, EventTime{t + c.second_press - c.second_waited, t + c.second_press})
                  .button(false, 0, t + c.second_press + 0.02));
    form.drain();
    EXPECT_EQ(form.button_clicks, 2);
    bool double_clicked = false;
    for (const Seen& s : form.seen) double_clicked |= s.double_clicked;
    EXPECT_EQ(double_clicked, c.double_click);
    EXPECT_EQ(form.delivered(), form.expected());
  }
}

TEST(InputStream, AModifierStillDownWhenTheWindowLosesTheFocusIsNotStuck) {
  struct Case {
    const char* name;
    Script script;
  };
  const std::vector<Case> cases = {
      // The release was made in another window and never arrives.
      {"no release", Script().press(kCtrl).focus(false).focus(true)},
      // GLFW lets go of the keys it saw down, after the focus change.
      {"GLFW's release",
       Script().press(kCtrl).focus(false).release_unfocused(kCtrl).focus(true)},
      {"in the frame of a chord",
       Script()
           .press(kCtrl)
           .press(GLFW_KEY_A)
           .focus(false)
           .release_unfocused(GLFW_KEY_A)
           .release_unfocused(kCtrl)
           .focus(true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamForm form;
    form.focus_field(form.at_naam);
    form.send(c.script);
    form.drain();
    EXPECT_FALSE(form.ui.input().modifiers().ctrl);
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
    // The wheel does not zoom, and a letter is typed, not a chord.
    form.send(Script().wheel(1).type("b"));
    form.drain();
    EXPECT_EQ(form.wheel_with_ctrl, std::vector<bool>{false});
    ASSERT_FALSE(form.naam.empty());
    EXPECT_EQ(form.naam.back(), 'b');
  }
}

}  // namespace
}  // namespace korvane
