#pragma once
// The window's input events in the order the window system reported them, handed out frame by
// frame to the program's InputFrame and to the widget toolkit. No window-system call is made
// here: the GLFW adapter (glfw_input) pushes what its callbacks receive, and tests push
// scripted events.
#include <array>
#include <bitset>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "platform/input_frame.hpp"

namespace korvane {

// What the widget toolkit is told: its held key and button state, its queue of typed
// characters, the pointer's position, the wheel and the window's focus. Key codes are GLFW's,
// which index the toolkit's key state.
class ToolkitInput {
 public:
  virtual ~ToolkitInput() = default;
  virtual void set_key(int glfw_key, bool down) = 0;
  virtual void add_character(unsigned int codepoint) = 0;
  // None: the pointer is not over the window.
  virtual void set_pointer(std::optional<ScreenPoint> position) = 0;
  virtual void set_button(int button, bool down) = 0;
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

class InputStream {
 public:
  InputStream(InputFrame& frame, ToolkitInput& toolkit) : frame_(frame), toolkit_(toolkit) {}

  // An event at the end of the stream.
  void push(RawInput event);
  // Takes this frame's events from the front of the stream into the InputFrame and the
  // toolkit. Call once per frame, after gathering the window system's events.
  void take_frame();
  // Whether events wait for a later frame (the next frame must then follow at once).
  bool waiting() const { return !queue_.empty() || !held_back_.empty() || !pending_.empty(); }

  // Takes over the modifier keys and pointer buttons held according to the window system, into
  // the InputFrame and the toolkit, without an event: after a native dialog, whose releases
  // never reached the window.
  void resync_held(const HeldInput& held);

 private:
  static constexpr int kKeyStates = 512;  // the toolkit's key state size

  void take(const RawInput& event);
  void take_key(const RawKey& key);
  void take_character(unsigned int codepoint);

  InputFrame& frame_;
  ToolkitInput& toolkit_;
  std::deque<RawInput> queue_;
  std::bitset<kKeyStates> keys_down_;
  std::optional<ScreenPoint> position_;

  // A release held back for the next frame, and the key and text events that wait behind it.
  std::vector<int> held_back_;
  std::vector<RawInput> pending_;
  bool deferring_ = false;
  std::bitset<kKeyStates> pressed_this_frame_;
};

}  // namespace korvane
