#pragma once
// The window's input events in the order the window system reported them, handed out frame by
// frame to the program's InputFrame and to the widget toolkit. No window-system call is made
// here: the GLFW adapter (glfw_input) pushes what its callbacks receive, and tests push
// scripted events.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

#include "platform/input_frame.hpp"

namespace korvane {

// What code asked of the keyboard focus in a frame.
enum class FocusRequest : std::uint8_t {
  None,
  // The keyboard is claimed for a text field that is drawn, and asks for the focus, in the next
  // frame.
  Claim,
  // A text field takes the keyboard focus in the next frame; the toolkit has it act on none of
  // that frame's keys.
  Field,
};

// When an event reached the window, in seconds of the window host's clock, as far as it is
// known: GLFW reports no time of its own, and an event that waited while a frame was drawn
// was reported somewhen between the end of the gathering before and its callback. Negative:
// unknown (held state taken over without an event).
struct EventTime {
  double earliest = -1.0;
  double latest = -1.0;

  static EventTime exactly(double t) { return EventTime{t, t}; }
  bool known() const { return earliest >= 0.0 && latest >= earliest; }
};

// What the widget toolkit is told: its held key and button state, its queue of typed
// characters, the pointer's position, the wheel and the window's focus. Key codes are GLFW's,
// which index the toolkit's key state.
class ToolkitInput {
 public:
  virtual ~ToolkitInput() = default;
  // What the frame just drawn asked of the keyboard focus.
  virtual FocusRequest focus_request() const { return FocusRequest::None; }
  virtual void set_key(int glfw_key, bool down) = 0;
  // The window system repeats a held key (the toolkit repeats none by itself).
  virtual void repeat_key(int /*glfw_key*/) {}
  virtual void add_character(unsigned int codepoint) = 0;
  // None: the pointer is not over the window.
  virtual void set_pointer(std::optional<ScreenPoint> position) = 0;
  // `at`: when the window system may have reported the press (for a double click).
  virtual void set_button(int button, bool down, EventTime at) = 0;
  virtual void add_wheel(float dx, float dy) = 0;
  virtual void set_focus(bool focused) = 0;
};

// The raw events, as the window system's callbacks give them. Keys by GLFW key code and
// modifier bits; `logical` is the key as the keyboard layout names it at the time.
struct RawKey {
  int glfw_key = -1;
  KeyAction action = KeyAction::Press;
  int glfw_mods = 0;
  Key logical = Key::Unknown;
};
struct RawCharacter {
  unsigned int codepoint = 0;
};
struct RawButton {
  int button = 0;
  bool pressed = true;
  int glfw_mods = 0;
  EventTime at;
};
struct RawPointerMove {
  ScreenPoint position;
};
struct RawPointerEnter {
  bool entered = true;
};
struct RawScroll {
  float dx = 0;
  float dy = 0;
};
struct RawFocus {
  bool focused = true;
};
using RawInput = std::variant<RawKey, RawCharacter, RawButton, RawPointerMove, RawPointerEnter, RawScroll, RawFocus,
                              FilesDropped, CloseRequested>;

// One ordered stream of every input event. Each frame takes events from its front until the
// next one would change what the frame's held state means to the toolkit; that event and every
// later one, of any kind, wait for the next frame, in their order. Nothing is dropped, doubled
// or reordered but the window system's repeats of a held key (below), and the InputFrame gets the
// same events in the same frames as the toolkit.
//
// ImGui 1.86 reads the keyboard and the pointer once a frame, as state: which keys and buttons
// are down (and so which went down since the last frame), which modifiers are held, where the
// pointer is and how far the wheel turned. Typed text comes through a queue of characters that
// a text field takes before it looks at the keys. A frame ends before:
// - a second change of a key the toolkit reads as held state, or a second change of the pointer
//   buttons: a press and release within one frame would never be seen, a release and press
//   never as a press; and the release of a key that the window system repeated in the frame;
// - a key press the toolkit reads as held state after another one (a text field acts on one such
//   key a frame), and typed text after one (the field would take the text before the key); and
//   such a press after typed text: the program reads a frame's keys too, and a key that opens a
//   text field (F2 opens a name editor, which takes the keys of its frame) would take the text
//   typed before it. A repeat of such a key counts as a press of it here, but for the pointer
//   moves that follow it;
// - a modifier change after a key press that it gives a meaning (a chord let go at once stays
//   the chord), after a pointer button or the wheel, and, except for Shift, after typed text
//   (Ctrl going down while a letter is typed would make the letter a chord and drop its
//   character); Shift only picks the character a key types, so capitals keep a burst of
//   typing in one frame;
// - a pointer button after typed text or keys (the click may give another field the keyboard),
//   and typing or keys after a pointer button; a pointer press also waits out the frame after
//   one with typed text or keys: the toolkit finds the window under the pointer among those
//   drawn in the frame before, and a window those keys closed (a name editor left with Enter)
//   would take the press;
// - a pointer move after a button, the wheel or a key press read as held state, so that they act
//   where the pointer was; the wheel after a pointer button; a pointer press after a move: an
//   item that others may overlap (the canvas area) takes a press only when it, or nothing, was
//   hovered in the frame before, so the pointer is first shown where it went;
// - a change of the window's focus (the toolkit drops its held keys when it learns that the
//   focus went, and a loss and a gain in one frame would cancel out);
// - a close request or dropped files after typing, keys or a pointer button, so that the text
//   fields have taken what came before them.
// And a frame in which a text field takes the keyboard focus that code asked for takes no events
// at all: the toolkit has the field act on none of that frame's keys, so they wait for the next
// frame, in which the field holds the keyboard and acts on them itself (its caret keys, its
// clipboard chords and its own undo among them). Where code claimed the keyboard for a field that
// asks for the focus only in the next frame, that frame takes none either. Input is held back
// for at most three frames in a row, and only where a pointer press waits out the frame after
// one with keys and code claims the keyboard in that frame (the claim's frame and the field's
// follow it); a request alone holds back at most two, and a field that keeps asking holds back
// none after its first request.
// A repeat of a held key says that the key is still held, and is no work of its own: at most one
// repeat of a key waits in the stream. A later repeat of the key merges into the one that waits
// (which stays where it came, with the modifiers held then). A frame shows a held key once at
// most, however many repeats came while the frame before was drawn. At the key's release the
// repeat that waits is handed out before it (the release in the frame after) where no other frame
// acts on the key from the release on: the frame drawn as the key went up took neither its press
// nor a repeat of it, and its press does not wait. So on quick frames the key acts once for its
// press and once for every repeat, wherever its release falls. Otherwise (on slow frames, each of
// which shows a repeat, or a press, repeats and release that came while one frame was drawn) the
// release drops it; and one kept is dropped still when what the user does after the release (a
// key going down, typed text, a pointer button, the wheel) comes before it is handed out. So the
// key acts in one frame at most from its release on, and what the user does after the release is
// taken by the frame that gathered it. A pointer move after a repeat ends no frame (a repeat acts
// where the keyboard is, not where the pointer is), so that moving the pointer while a key is held
// costs no frames. The characters that a held key types as it repeats are typed text as any: none
// is merged or dropped, and as plain typing ends no frame they reach the field in the frame that
// gathered them, as many on slow frames as on quick ones.
// A held key repeats when the window system reports a repeat of it, in the order of the stream,
// and only then: the toolkit's own repeating counts how long a key is held by its frames, so that
// a key tapped while a slow frame was drawn, and handed out over several frames, would repeat.
// The window system repeats a key once the user has held it past the delay the desktop sets, the
// key pressed last only (a key held while another goes down repeats no more), as the program's
// own keys repeat.
// The modifiers held follow the modifier bits that each key and button event reports: one that
// the bits find down goes down right before the event, one they find up goes up, as events of the
// stream to which the rules above apply (the window system may drop a modifier key's press and
// release while the keys pressed with it carry its bit).
// A key press is read as held state unless it is plain typing: a key that types a character,
// pressed without Ctrl, Alt or Super, which the toolkit reads only as that character. Plain
// typing ends no frame: a burst of characters reaches the field in the frame it arrives.
class InputStream {
 public:
  InputStream(InputFrame& frame, ToolkitInput& toolkit) : frame_(frame), toolkit_(toolkit) {}

  // An event at the end of the stream; a repeat of a key whose repeat waits merges into that one,
  // and a key's release hands out the repeat of it that waits, or drops it (above).
  void push(RawInput event);
  // Takes this frame's events from the front of the stream into the InputFrame and the
  // toolkit. Call once per frame, after gathering the window system's events. Returns whether
  // the frame took any event (the toolkit settles its hover and release states a frame after).
  bool take_frame();
  // Whether events wait for a later frame (the next frame must then follow at once).
  bool waiting() const { return !queue_.empty(); }

  // Takes over the modifier keys and pointer buttons held according to the window system, into
  // the InputFrame and the toolkit, without an event: after a native dialog, whose releases
  // never reached the window.
  void resync_held(const HeldInput& held);

 private:
  static constexpr int kKeyStates = 512;  // the toolkit's key state size
  // A key's place among the waiting repeats: its key code, and one more for all the keys the
  // window system gives no code (one key repeats at a time, the one pressed last).
  static constexpr int kRepeatSlots = kKeyStates + 1;

  // What the frame took so far, as far as it decides where the frame ends.
  struct FrameSoFar {
    int events = 0;
    std::bitset<kKeyStates> read_presses;  // keys pressed whose held state the toolkit reads
    std::bitset<kKeyStates> changed;       // keys pressed or released
    std::bitset<kKeyStates> repeated;      // keys the window system repeated, read as held state
    bool typed = false;     // characters, or presses of keys the toolkit takes as their character
    bool key_read = false;  // a press (or repeat) the toolkit reads as held state
    bool press_read = false;  // a press the toolkit reads as held state
    bool button = false;    // a pointer button went down or up
    bool wheel = false;
    bool moved = false;     // the pointer moved, came or went
  };

  // Why a frame takes no events.
  enum class Held : std::uint8_t { No, ForClaim, ForField };

  Held frame_to_hold(FocusRequest asked) const;
  void follow_reported_modifiers();
  int held_mods() const;
  bool press_read_as_held(const RawKey& key) const;
  bool ends_frame(const RawInput& event) const;
  bool repeat_read_as_held(const RawKey& key) const;
  bool repeat_ends_frame(const RawKey& key) const;
  static int repeat_slot(int glfw_key);
  void release_waiting_repeat(int slot);
  void note(const RawInput& event);
  void take(const RawInput& event);
  void take_key(const RawKey& key);
  void set_key(int glfw_key, bool down);
  void focus_lost();

  InputFrame& frame_;
  ToolkitInput& toolkit_;
  std::deque<RawInput> queue_;
  std::bitset<kRepeatSlots> repeat_waits_;  // the keys of which a repeat waits in queue_
  // The released keys whose repeat waits in queue_ to be handed out before the release.
  std::bitset<kRepeatSlots> kept_repeats_;
  FrameSoFar now_;
  bool after_keys_ = false;  // the last frame took keys or text
  std::bitset<kKeyStates> acted_last_frame_;  // keys the last frame took a read press or repeat of
  Held held_ = Held::No;     // why the last frame took no events
  FocusRequest asked_before_ = FocusRequest::None;  // what the frame before the last one asked
  // Held state as the toolkit was told it.
  std::bitset<kKeyStates> keys_down_;
  std::array<bool, kPointerButtons> buttons_down_{};
  std::optional<ScreenPoint> position_;
};

}  // namespace korvane
