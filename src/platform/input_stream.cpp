#include "platform/input_stream.hpp"

#include <GLFW/glfw3.h>  // key codes and modifier bits only

#include <algorithm>
#include <string>
#include <utility>

#include "platform/glfw_keys.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// The typed character in UTF-8; nothing for a code point that is no character.
std::string utf8_of(unsigned int cp) {
  std::string out;
  if (cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) append_utf8(out, static_cast<char32_t>(cp));
  return out;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

void InputStream::push(RawInput event) { queue_.push_back(std::move(event)); }

void InputStream::take_frame() {
  pressed_this_frame_.reset();
  for (int key : held_back_) {
    toolkit_.set_key(key, false);
    keys_down_[key] = false;
  }
  held_back_.clear();
  deferring_ = false;
  std::vector<RawInput> waiting;
  waiting.swap(pending_);
  for (const RawInput& event : waiting) take(event);
  while (!queue_.empty()) {
    RawInput event = std::move(queue_.front());
    queue_.pop_front();
    take(event);
  }
}

void InputStream::take(const RawInput& event) {
  std::visit(Overloaded{
                 [&](const RawKey& key) { take_key(key); },
                 [&](const RawCharacter& c) { take_character(c.codepoint); },
                 [&](const RawButton& b) {
                   frame_.push(PointerButtonEvent{b.button, b.pressed, position_.value_or(ScreenPoint{}),
                                                  modifiers_from_glfw(b.glfw_mods)});
                   toolkit_.set_button(b.button, b.pressed);
                 },
                 [&](const RawPointerMove& m) {
                   position_ = m.position;
                   frame_.push(PointerMoved{m.position});
                   toolkit_.set_pointer(m.position);
                 },
                 [&](const RawPointerEnter& e) {
                   if (e.entered) return;
                   frame_.push(PointerGone{});
                   toolkit_.set_pointer(std::nullopt);
                 },
                 [&](const RawScroll& s) {
                   frame_.push(ScrollEvent{s.dx, s.dy, frame_.modifiers()});
                   toolkit_.add_wheel(s.dx, s.dy);
                 },
                 [&](const RawFocus& f) {
                   frame_.push(WindowFocusChanged{f.focused});
                   toolkit_.set_focus(f.focused);
                 },
                 [&](const FilesDropped& d) { frame_.push(d); },
                 [&](const CloseRequested& c) { frame_.push(c); },
             },
             event);
}

void InputStream::take_key(const RawKey& raw) {
  if (deferring_) {
    pending_.push_back(raw);
    return;
  }
  const int key = raw.glfw_key;
  const bool pressed = raw.action != KeyAction::Release;
  if (is_glfw_modifier_key(key)) {
    if (raw.action != KeyAction::Repeat) frame_.push(ModifiersChanged{modifiers_after_glfw_key(key, pressed, raw.glfw_mods)});
  } else {
    frame_.push(KeyEvent{raw.logical, key_from_glfw(key), raw.action, modifiers_from_glfw(raw.glfw_mods)});
  }

  const bool tracked = key >= 0 && key < kKeyStates;
  // A release of a key pressed in this frame waits for the next one, so that the toolkit, which
  // reads which keys are down once a frame, sees the press. A modifier let go in the frame in
  // which another key went down waits as well: a chord pressed and let go at once (Ctrl+A)
  // then reaches a text field as the chord, not as a bare A.
  const bool chord_modifier = is_glfw_modifier_key(key) && pressed_this_frame_.any();
  if (tracked && !pressed && (pressed_this_frame_[key] || chord_modifier)) {
    held_back_.push_back(key);
    deferring_ = true;
    return;
  }
  if (tracked && pressed) {
    pressed_this_frame_[key] = true;
    std::erase(held_back_, key);
  }
  if (tracked && raw.action != KeyAction::Repeat) {
    toolkit_.set_key(key, pressed);
    keys_down_[key] = pressed;
  }
}

void InputStream::take_character(unsigned int codepoint) {
  if (deferring_ && codepoint != 0) {
    pending_.push_back(RawCharacter{codepoint});
    return;
  }
  std::string text = utf8_of(codepoint);
  if (!text.empty()) frame_.push(TextEvent{std::move(text)});
  if (codepoint != 0) toolkit_.add_character(codepoint);
}

void InputStream::resync_held(const HeldInput& held) {
  frame_.resync_held(held);
  // A modifier that is still held keeps the side the toolkit knows; one that is not is cleared
  // on both sides.
  auto sync = [&](int left, int right, bool down) {
    if (!down) {
      for (int key : {left, right}) {
        toolkit_.set_key(key, false);
        keys_down_[key] = false;
      }
    } else if (!keys_down_[left] && !keys_down_[right]) {
      toolkit_.set_key(left, true);
      keys_down_[left] = true;
    }
  };
  sync(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, held.modifiers.ctrl);
  sync(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, held.modifiers.shift);
  sync(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, held.modifiers.alt);
  sync(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER, held.modifiers.super);
  for (int button = 0; button < kPointerButtons; ++button) toolkit_.set_button(button, held.buttons[button]);
  std::erase_if(held_back_, [](int key) { return is_glfw_modifier_key(key); });
}

}  // namespace korvane
