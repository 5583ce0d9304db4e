#pragma once
// The window system's events as GLFW gives them on X11, for tests that feed the program through
// the window layer's input stream (platform/input_stream.hpp): keys with the modifier bits of
// the keys held before each event, typed characters, pointer moves, buttons and the wheel.
#include <GLFW/glfw3.h>

#include <string_view>
#include <vector>

#include "platform/glfw_keys.hpp"
#include "platform/input_stream.hpp"
#include "text/unicode.hpp"

namespace korvane::testing {

class Burst {
 public:
  Burst& press(int key) { return key_event(key, KeyAction::Press); }
  Burst& release(int key) { return key_event(key, KeyAction::Release); }
  // A repeat of a held key, as the window system reports it.
  Burst& repeat(int key) { return key_event(key, KeyAction::Repeat); }
  Burst& tap(int key) { return press(key).release(key); }
  Burst& chord(int modifier, int key) { return press(modifier).tap(key).release(modifier); }
  // The key with every modifier of `modifiers` (GLFW key codes) held around it.
  Burst& chord(std::initializer_list<int> modifiers, int key) {
    for (int m : modifiers) press(m);
    tap(key);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) release(*m);
    return *this;
  }
  // ASCII letters, digits and the space typed with their keys (capitals with Shift, as xdotool types
  // them); every other character, as a keyboard layout or an input method gives it, as the
  // character alone.
  Burst& type(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t start = at;
      const char32_t c = next_code_point(text, at);
      if (at == start) break;
      const bool capital = c >= 'A' && c <= 'Z';
      const char32_t lower = capital ? c - 'A' + 'a' : c;
      const int key = lower >= 'a' && lower <= 'z' ? GLFW_KEY_A + static_cast<int>(lower - 'a')
                      : lower >= '0' && lower <= '9' ? GLFW_KEY_0 + static_cast<int>(lower - '0')
                      : lower == ' '                 ? GLFW_KEY_SPACE
                                                     : GLFW_KEY_UNKNOWN;
      if (key == GLFW_KEY_UNKNOWN) {
        events.push_back(RawCharacter{static_cast<unsigned int>(c)});
        continue;
      }
      if (capital) press(GLFW_KEY_LEFT_SHIFT);
      press(key);
      events.push_back(RawCharacter{static_cast<unsigned int>(c)});
      release(key);
      if (capital) release(GLFW_KEY_LEFT_SHIFT);
    }
    return *this;
  }
  // A key event with the modifier bits given, as GLFW reports it after it dropped a modifier's
  // press and release.
  Burst& reported(int key, KeyAction action, int mods) {
    events.push_back(RawKey{key, action, mods, key_from_glfw(key)});
    return *this;
  }
  Burst& move(Vec2 to) {
    events.push_back(RawPointerMove{{to.x, to.y}});
    return *this;
  }
  // `time`: when the window system reported it, on the clock of the input's times (negative:
  // unknown).
  Burst& button(bool down, double time = -1.0, int which = 0) {
    events.push_back(RawButton{which, down, mods_, time >= 0 ? EventTime::exactly(time) : EventTime{}});
    return *this;
  }
  Burst& click(Vec2 at) { return move(at).button(true).button(false); }
  Burst& wheel(float dx, float dy) {
    events.push_back(RawScroll{dx, dy});
    return *this;
  }
  Burst& event(RawInput raw) {
    events.push_back(std::move(raw));
    return *this;
  }

  std::vector<RawInput> events;

 private:
  Burst& key_event(int key, KeyAction action) {
    events.push_back(RawKey{key, action, mods_, key_from_glfw(key)});
    const int bit = glfw_modifier_bit(key);
    if (action == KeyAction::Press) mods_ |= bit;
    if (action == KeyAction::Release) mods_ &= ~bit;
    return *this;
  }
  int mods_ = 0;
};

}  // namespace korvane::testing
