#include "platform/input_stream.hpp"

#include <GLFW/glfw3.h>  // key codes and modifier bits only

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Whether the key types a character: the printable keys (GLFW numbers them below Escape; a key
// it does not know, such as one xdotool maps to a spare key code to type a character, is one of
// them) and the keypad's digits and operators. The others (Escape, Enter, Tab, Backspace, the
// arrows and the editing keys, the function keys, ...) type none: the toolkit reads the ones it
// knows as held state, and the program reads them as commands (F2 opens a name editor).
bool types_character(int glfw_key) {
  return glfw_key < GLFW_KEY_ESCAPE || (glfw_key >= GLFW_KEY_KP_0 && glfw_key <= GLFW_KEY_KP_EQUAL &&
                                        glfw_key != GLFW_KEY_KP_ENTER);
}

bool is_shift_key(int glfw_key) { return glfw_key == GLFW_KEY_LEFT_SHIFT || glfw_key == GLFW_KEY_RIGHT_SHIFT; }

bool tracked(int glfw_key) { return glfw_key >= 0 && glfw_key < 512; }

// A modifier by its two keys and its bit in the window system's modifier bits.
struct ModifierKeys {
  int left, right, bit;
};
constexpr ModifierKeys kModifierKeys[] = {
    {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, GLFW_MOD_CONTROL},
    {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, GLFW_MOD_SHIFT},
    {GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, GLFW_MOD_ALT},
    {GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER, GLFW_MOD_SUPER},
};

// The modifier bits an event reports as held before it, if it reports any: keys and pointer
// buttons do.
std::optional<int> reported_mods(const RawInput& event) {
  if (const auto* key = std::get_if<RawKey>(&event)) return key->glfw_mods;
  if (const auto* button = std::get_if<RawButton>(&event)) return button->glfw_mods;
  return std::nullopt;
}

// What the user does that acts, beyond holding keys and moving the pointer: a key that goes down
// (not a modifier), typed text, a pointer button or the wheel, dropped files, a close request, a
// change of the focus.
bool acts_of_its_own(const RawInput& event) {
  if (const auto* key = std::get_if<RawKey>(&event))
    return key->action == KeyAction::Press && !is_glfw_modifier_key(key->glfw_key);
  return !std::holds_alternative<RawPointerMove>(event) && !std::holds_alternative<RawPointerEnter>(event);
}

}  // namespace

void InputStream::push(RawInput event) {
  // A repeat handed out before its key's release would hold back what comes after the release by
  // a frame: what the user does next comes first, in the frame that gathered it.
  if (kept_repeats_.any() && acts_of_its_own(event)) {
    std::erase_if(queue_, [this](const RawInput& waiting) {
      const auto* key = std::get_if<RawKey>(&waiting);
      return key != nullptr && key->action == KeyAction::Repeat && kept_repeats_[repeat_slot(key->glfw_key)];
    });
    kept_repeats_.reset();
  }
  if (const auto* key = std::get_if<RawKey>(&event)) {
    const int slot = repeat_slot(key->glfw_key);
    if (key->action == KeyAction::Repeat) {
      if (repeat_waits_[slot]) return;
      repeat_waits_[slot] = true;
    } else if (key->action == KeyAction::Release) {
      release_waiting_repeat(slot);
    }
  }
  queue_.push_back(std::move(event));
}

int InputStream::repeat_slot(int glfw_key) { return tracked(glfw_key) ? glfw_key : kKeyStates; }

// The repeat that waits lies after the key's press, near the end of the stream as a rule. It is
// handed out before the release when its frame is the only one to act on the key after the
// release: the frame being drawn as the key went up (the last one taken) did not act on it, and
// the key's press, which acts in a frame of its own, no longer waits. Otherwise, as when the
// press, repeats and release came while one slow frame was drawn, it is dropped: the key stops
// within a frame of its release. One that is kept is dropped still when what the user does next
// comes before it is handed out (push).
void InputStream::release_waiting_repeat(int slot) {
  if (!repeat_waits_[slot]) return;
  repeat_waits_[slot] = false;
  auto it = queue_.end();
  while (it != queue_.begin()) {
    --it;
    const auto* key = std::get_if<RawKey>(&*it);
    if (key != nullptr && key->action == KeyAction::Repeat && repeat_slot(key->glfw_key) == slot) break;
  }
  const auto* repeat = std::get_if<RawKey>(&*it);
  const bool acts = repeat_read_as_held(*repeat) && !acted_last_frame_[repeat->glfw_key];
  const bool press_waits = std::any_of(queue_.begin(), it, [slot](const RawInput& event) {
    const auto* key = std::get_if<RawKey>(&event);
    return key != nullptr && key->action == KeyAction::Press && repeat_slot(key->glfw_key) == slot;
  });
  if (!acts || press_waits) {
    queue_.erase(it);
  } else {
    kept_repeats_[slot] = true;
  }
}

bool InputStream::take_frame() {
  const FocusRequest asked = toolkit_.focus_request();
  held_ = frame_to_hold(asked);
  asked_before_ = asked;
  now_ = FrameSoFar{};
  if (held_ == Held::No) {
    while (!queue_.empty()) {
      follow_reported_modifiers();
      if (ends_frame(queue_.front())) break;
      RawInput event = std::move(queue_.front());
      queue_.pop_front();
      if (const auto* key = std::get_if<RawKey>(&event); key != nullptr && key->action == KeyAction::Repeat) {
        repeat_waits_[repeat_slot(key->glfw_key)] = false;
        kept_repeats_[repeat_slot(key->glfw_key)] = false;
      }
      note(event);
      take(event);
    }
  }
  after_keys_ = now_.typed || now_.key_read;
  acted_last_frame_ = now_.read_presses | now_.repeated;
  return now_.events > 0;
}

// The window system reports with each key and button event the modifiers held before it, and on
// X11 GLFW drops a key press that has the X time of that key's last press (as xdotool
// sends chords): a Ctrl press, and with it its release, may never come while the keys pressed
// with it carry its bit. A modifier that the event at the front reports otherwise than it is held
// goes down or up right before the event, as one more event of the stream, so that the
// toolkit's held modifiers and the InputFrame's are those the event came with, and the frame
// ends before that change where it would before a modifier key's own.
void InputStream::follow_reported_modifiers() {
  const std::optional<int> reported = reported_mods(queue_.front());
  if (!reported) return;
  const auto* key = std::get_if<RawKey>(&queue_.front());
  int held = held_mods();
  std::vector<RawInput> changes;
  for (const ModifierKeys& m : kModifierKeys) {
    // A modifier key's own event says what happens to its modifier.
    if (key != nullptr && (key->glfw_key == m.left || key->glfw_key == m.right)) continue;
    const bool down = (*reported & m.bit) != 0;
    if (down == ((held & m.bit) != 0)) continue;
    if (down) {
      changes.push_back(RawKey{m.left, KeyAction::Press, held, Key::Unknown});
    } else {
      for (const int side : {m.left, m.right})
        if (keys_down_[side]) changes.push_back(RawKey{side, KeyAction::Release, held, Key::Unknown});
    }
    held = down ? held | m.bit : held & ~m.bit;
  }
  queue_.insert(queue_.begin(), changes.begin(), changes.end());
}

int InputStream::held_mods() const {
  int mods = 0;
  for (const ModifierKeys& m : kModifierKeys)
    if (keys_down_[m.left] || keys_down_[m.right]) mods |= m.bit;
  return mods;
}

// A request holds back the frame after it once: a field that asks again in the frame in which it
// takes the focus, or one that keeps asking, holds back no more. A field asked for in the frame
// after its claim holds back the frame after that too.
InputStream::Held InputStream::frame_to_hold(FocusRequest asked) const {
  switch (asked) {
    case FocusRequest::None:
      return Held::No;
    case FocusRequest::Claim:
      return held_ == Held::No && asked_before_ != FocusRequest::Claim ? Held::ForClaim : Held::No;
    case FocusRequest::Field:
      if (held_ == Held::ForClaim) return Held::ForField;
      return held_ == Held::No && asked_before_ != FocusRequest::Field ? Held::ForField : Held::No;
  }
  return Held::No;
}

// A key press read as held state: a key that types no character, or any key with Ctrl, Alt or
// Super held (a chord). Other presses are plain typing, which the toolkit reads only as the
// character they type (Space too: only keyboard navigation, which is off, reads it as held).
bool InputStream::press_read_as_held(const RawKey& key) const {
  const bool shortcut_held = keys_down_[GLFW_KEY_LEFT_CONTROL] || keys_down_[GLFW_KEY_RIGHT_CONTROL] ||
                             keys_down_[GLFW_KEY_LEFT_ALT] || keys_down_[GLFW_KEY_RIGHT_ALT] ||
                             keys_down_[GLFW_KEY_LEFT_SUPER] || keys_down_[GLFW_KEY_RIGHT_SUPER];
  return !types_character(key.glfw_key) || shortcut_held ||
         (key.glfw_mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)) != 0;
}

bool InputStream::ends_frame(const RawInput& event) const {
  // The frame after one with keys or text takes no pointer press (not even as its first event):
  // the toolkit finds the window under the pointer among those of the frame before, and a window
  // that those keys closed (a name editor left with Enter) would take the press.
  if (after_keys_) {
    const auto* button = std::get_if<RawButton>(&event);
    if (button != nullptr && button->pressed) return true;
  }
  if (now_.events == 0) return false;
  return std::visit(
      Overloaded{
          [&](const RawKey& k) {
            if (k.action == KeyAction::Repeat) return repeat_ends_frame(k);
            const bool press = k.action == KeyAction::Press;
            if (is_glfw_modifier_key(k.glfw_key))
              return now_.key_read || now_.button || now_.wheel || (now_.typed && !is_shift_key(k.glfw_key));
            if (!press) {
              return tracked(k.glfw_key) && (now_.read_presses[k.glfw_key] || now_.repeated[k.glfw_key]);
            }
            if (now_.key_read || now_.button) return true;
            if (!press_read_as_held(k)) return false;
            return now_.typed || (tracked(k.glfw_key) && now_.changed[k.glfw_key]);
          },
          [&](const RawCharacter&) { return now_.key_read || now_.button; },
          [&](const RawButton& b) {
            return now_.button || now_.typed || now_.key_read || (b.pressed && now_.moved);
          },
          [&](const RawPointerMove&) { return now_.button || now_.wheel || now_.press_read; },
          [&](const RawPointerEnter&) { return now_.button || now_.wheel || now_.press_read; },
          [&](const RawScroll&) { return now_.button; },
          [&](const RawFocus&) { return true; },
          [&](const FilesDropped&) { return now_.typed || now_.key_read || now_.button; },
          [&](const CloseRequested&) { return now_.typed || now_.key_read || now_.button; },
      },
      event);
}

// A repeat the toolkit is shown: of a key whose press it reads as held state. A modifier key's
// repeat, and that of a key typing a character (the toolkit takes the character that comes with
// it), change nothing it reads.
bool InputStream::repeat_read_as_held(const RawKey& key) const {
  return tracked(key.glfw_key) && !is_glfw_modifier_key(key.glfw_key) && press_read_as_held(key);
}

// Such a repeat acts as the key's press does: it waits for the next frame after a read press (its
// own key's too), another key's repeat, typed text or a pointer button.
bool InputStream::repeat_ends_frame(const RawKey& key) const {
  if (!repeat_read_as_held(key)) return false;
  std::bitset<kKeyStates> others = now_.repeated;
  others.reset(key.glfw_key);
  return now_.read_presses.any() || others.any() || now_.typed || now_.button;
}

void InputStream::note(const RawInput& event) {
  ++now_.events;
  if (const auto* k = std::get_if<RawKey>(&event)) {
    if (k->action == KeyAction::Repeat) {
      if (repeat_read_as_held(*k)) {
        now_.key_read = true;
        now_.repeated[k->glfw_key] = true;
      }
      return;
    }
    if (tracked(k->glfw_key)) now_.changed[k->glfw_key] = true;
    if (is_glfw_modifier_key(k->glfw_key) || k->action == KeyAction::Release) return;
    if (press_read_as_held(*k)) {
      now_.key_read = true;
      now_.press_read = true;
      if (tracked(k->glfw_key)) now_.read_presses[k->glfw_key] = true;
    } else {
      now_.typed = true;
    }
  } else if (std::holds_alternative<RawCharacter>(event)) {
    now_.typed = true;
  } else if (std::holds_alternative<RawButton>(event)) {
    now_.button = true;
  } else if (std::holds_alternative<RawScroll>(event)) {
    now_.wheel = true;
  } else if (std::holds_alternative<RawPointerMove>(event) || std::holds_alternative<RawPointerEnter>(event)) {
    now_.moved = true;
  }
}

void InputStream::take(const RawInput& event) {
  std::visit(Overloaded{
                 [&](const RawKey& key) { take_key(key); },
                 [&](const RawCharacter& c) {
                   std::string text = utf8_of(c.codepoint);
                   if (!text.empty()) frame_.push(TextEvent{std::move(text)});
                   if (c.codepoint != 0) toolkit_.add_character(c.codepoint);
                 },
                 [&](const RawButton& b) {
                   frame_.push(PointerButtonEvent{b.button, b.pressed, position_.value_or(ScreenPoint{}),
                                                  modifiers_from_glfw(b.glfw_mods)});
                   if (b.button >= 0 && b.button < kPointerButtons) buttons_down_[b.button] = b.pressed;
                   toolkit_.set_button(b.button, b.pressed, b.at);
                 },
                 [&](const RawPointerMove& m) {
                   position_ = m.position;
                   frame_.push(PointerMoved{m.position});
                   toolkit_.set_pointer(m.position);
                 },
                 [&](const RawPointerEnter& e) {
                   if (e.entered) {
                     // The window system reports no position when the pointer comes back where it
                     // left (a window shown over it and gone again): it is there until a move
                     // says otherwise.
                     if (position_) {
                       frame_.push(PointerMoved{*position_});
                       toolkit_.set_pointer(*position_);
                     }
                     return;
                   }
                   frame_.push(PointerGone{});
                   // While a button is held the pointer still drags, from where it left.
                   if (std::find(buttons_down_.begin(), buttons_down_.end(), true) == buttons_down_.end())
                     toolkit_.set_pointer(std::nullopt);
                 },
                 [&](const RawScroll& s) {
                   frame_.push(ScrollEvent{s.dx, s.dy, frame_.modifiers()});
                   toolkit_.add_wheel(s.dx, s.dy);
                 },
                 [&](const RawFocus& f) {
                   frame_.push(WindowFocusChanged{f.focused});
                   toolkit_.set_focus(f.focused);
                   if (!f.focused) focus_lost();
                 },
                 [&](const FilesDropped& d) { frame_.push(d); },
                 [&](const CloseRequested& c) { frame_.push(c); },
             },
             event);
}

void InputStream::take_key(const RawKey& raw) {
  const int key = raw.glfw_key;
  const bool pressed = raw.action != KeyAction::Release;
  if (is_glfw_modifier_key(key)) {
    if (raw.action != KeyAction::Repeat)
      frame_.push(ModifiersChanged{modifiers_after_glfw_key(key, pressed, raw.glfw_mods)});
  } else {
    frame_.push(KeyEvent{raw.logical, key_from_glfw(key), raw.action, modifiers_from_glfw(raw.glfw_mods)});
  }
  if (raw.action != KeyAction::Repeat) {
    set_key(key, pressed);
  } else if (repeat_read_as_held(raw) && keys_down_[key]) {
    toolkit_.repeat_key(key);
  }
}

void InputStream::set_key(int glfw_key, bool down) {
  if (!tracked(glfw_key)) return;
  toolkit_.set_key(glfw_key, down);
  keys_down_[glfw_key] = down;
}

// The keys held when the window lost the focus are let go where they are: their releases reach
// another window. (GLFW also reports releases of the keys it saw down, after the focus change.)
void InputStream::focus_lost() {
  for (int key = 0; key < kKeyStates; ++key)
    if (keys_down_[key]) set_key(key, false);
  HeldInput held;
  for (int button = 0; button < kPointerButtons; ++button) held.buttons[button] = frame_.button_down(button);
  frame_.resync_held(held);
}

void InputStream::resync_held(const HeldInput& held) {
  frame_.resync_held(held);
  // A modifier that is still held keeps the side the toolkit knows; one that is not is cleared
  // on both sides.
  auto sync = [&](int left, int right, bool down) {
    if (!down) {
      set_key(left, false);
      set_key(right, false);
    } else if (!keys_down_[left] && !keys_down_[right]) {
      set_key(left, true);
    }
  };
  sync(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, held.modifiers.ctrl);
  sync(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, held.modifiers.shift);
  sync(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, held.modifiers.alt);
  sync(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER, held.modifiers.super);
  for (int button = 0; button < kPointerButtons; ++button) {
    buttons_down_[button] = held.buttons[button];
    toolkit_.set_button(button, held.buttons[button], EventTime{});
  }
}

}  // namespace korvane
