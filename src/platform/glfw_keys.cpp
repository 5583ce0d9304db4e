/*
 * Translates key codes and modifier bits between GLFW and the program's own types, with pure
 * functions that keep no state. Letters, digits and F1 to F12 are converted by their offset within
 * a run of codes, and the remaining keys through one table searched in both directions. Several
 * GLFW keys can share one Key, so a round trip need not return the code it began with.
 */
#include "platform/glfw_keys.hpp"

#include <GLFW/glfw3.h>

#include <array>
#include <utility>

namespace korvane {

namespace {

// Both lookups stop at the first match, so order matters where a Key appears twice: Minus and
// Enter turn back into the main keys because those stand before the keypad ones.
constexpr std::array<std::pair<int, Key>, 20> kNamedKeys = {{
    {GLFW_KEY_MINUS, Key::Minus},
    {GLFW_KEY_EQUAL, Key::Equals},
    {GLFW_KEY_KP_ADD, Key::Plus},
    {GLFW_KEY_KP_SUBTRACT, Key::Minus},
    {GLFW_KEY_SPACE, Key::Space},
    {GLFW_KEY_ENTER, Key::Enter},
    {GLFW_KEY_KP_ENTER, Key::Enter},
    {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_TAB, Key::Tab},
    {GLFW_KEY_BACKSPACE, Key::Backspace},
    {GLFW_KEY_INSERT, Key::Insert},
    {GLFW_KEY_DELETE, Key::Delete},
    {GLFW_KEY_LEFT, Key::Left},
    {GLFW_KEY_RIGHT, Key::Right},
    {GLFW_KEY_UP, Key::Up},
    {GLFW_KEY_DOWN, Key::Down},
    {GLFW_KEY_HOME, Key::Home},
    {GLFW_KEY_END, Key::End},
    {GLFW_KEY_PAGE_UP, Key::PageUp},
    {GLFW_KEY_PAGE_DOWN, Key::PageDown},
}};

// Holds only while the enumerators of Key from `first` on are consecutive and in GLFW's order.
Key offset_key(Key first, int offset) { return static_cast<Key>(static_cast<int>(first) + offset); }

}  // namespace

Key key_from_glfw(int glfw_key) {
  if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z) return offset_key(Key::A, glfw_key - GLFW_KEY_A);
  if (glfw_key >= GLFW_KEY_0 && glfw_key <= GLFW_KEY_9) return offset_key(Key::Num0, glfw_key - GLFW_KEY_0);
  if (glfw_key >= GLFW_KEY_F1 && glfw_key <= GLFW_KEY_F12) return offset_key(Key::F1, glfw_key - GLFW_KEY_F1);
  // Keypad digits share the Keys of the top row: GLFW_KEY_KP_5 gives Num5, which glfw_key_of turns
  // into GLFW_KEY_5.
  if (glfw_key >= GLFW_KEY_KP_0 && glfw_key <= GLFW_KEY_KP_9) return offset_key(Key::Num0, glfw_key - GLFW_KEY_KP_0);
  for (const auto& [code, key] : kNamedKeys)
    if (code == glfw_key) return key;
  return Key::Unknown;
}

int glfw_key_of(Key key) {
  auto index = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return GLFW_KEY_A + (index - static_cast<int>(Key::A));
  if (key >= Key::Num0 && key <= Key::Num9) return GLFW_KEY_0 + (index - static_cast<int>(Key::Num0));
  if (key >= Key::F1 && key <= Key::F12) return GLFW_KEY_F1 + (index - static_cast<int>(Key::F1));
  // Must precede the table search, which would answer GLFW_KEY_KP_ADD.
  if (key == Key::Plus) return GLFW_KEY_EQUAL;
  for (const auto& [code, named] : kNamedKeys)
    if (named == key) return code;
  return -1;
}

int glfw_modifier_bit(int glfw_key) {
  switch (glfw_key) {
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return GLFW_MOD_CONTROL;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return GLFW_MOD_SHIFT;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return GLFW_MOD_ALT;
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER: return GLFW_MOD_SUPER;
    default: return 0;
  }
}

bool is_glfw_modifier_key(int glfw_key) { return glfw_modifier_bit(glfw_key) != 0; }

// Other bits, such as GLFW_MOD_CAPS_LOCK, are dropped.
Modifiers modifiers_from_glfw(int glfw_mods) {
  Modifiers m;
  m.ctrl = (glfw_mods & GLFW_MOD_CONTROL) != 0;
  m.shift = (glfw_mods & GLFW_MOD_SHIFT) != 0;
  m.alt = (glfw_mods & GLFW_MOD_ALT) != 0;
  m.super = (glfw_mods & GLFW_MOD_SUPER) != 0;
  return m;
}

Modifiers modifiers_after_glfw_key(int glfw_key, bool pressed, int glfw_mods) {
  // The bit is 0 for an ordinary key, which leaves the reported modifiers unchanged; a left Shift
  // press reported with 0 gives shift.
  const int bit = glfw_modifier_bit(glfw_key);
  return modifiers_from_glfw(pressed ? (glfw_mods | bit) : (glfw_mods & ~bit));
}

}  // namespace korvane
