/*
 * Collects input events in arrival order and keeps the held modifiers, buttons and pointer
 * position beside them. Events last until the frame is cleared, while the held state carries over
 * and changes only through later events or a resync. Shortcut matching reads the modifiers stored
 * in each key press and takes matching presses out of the list, so the order in which callers ask
 * decides who gets an overlapping chord.
 */
#include "platform/input_frame.hpp"

#include <algorithm>

namespace korvane {

namespace {

// Indexed by the value of Key, so the entries must stand in the enum's order.
constexpr std::array<std::string_view, 67> kKeyNames = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Minus", "Plus", "Equals",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Insert", "Delete",
    "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Catches a changed number of keys, but not two names in the wrong order.
static_assert(kKeyNames.size() == static_cast<std::size_t>(Key::F12) + 1);

}  // namespace

std::string_view key_name(Key key) {
  auto index = static_cast<std::size_t>(key);
  return index < kKeyNames.size() ? kKeyNames[index] : std::string_view();
}

Key key_from_character(std::string_view utf8) {
  // Counts bytes, so a character that takes several in UTF-8, such as "é", gives Unknown.
  if (utf8.size() != 1) return Key::Unknown;
  char c = utf8[0];
  // Relies on A to Z being consecutive in Key: 'c' is A + 2, which is C.
  if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  switch (c) {
    case '-': return Key::Minus;
    case '+': return Key::Plus;
    case '=': return Key::Equals;
    case ' ': return Key::Space;
    default: return Key::Unknown;
  }
}

bool chord_matches(const KeyChord& chord, Key key, const Modifiers& held) {
  if (key != chord.key || key == Key::Unknown) return false;
  if (held.command() != chord.modifiers.command()) return false;
  // Extra Shift or Alt is let through, so a Ctrl+Z chord also matches Ctrl+Shift+Z; ask for the
  // chord with Shift first.
  if (chord.modifiers.shift && !held.shift) return false;
  if (chord.modifiers.alt && !held.alt) return false;
  return true;
}

void InputFrame::push(InputEvent event) {
  // Held back until the key event itself is in the list, so that the request follows its key
  // press.
  std::optional<InputEvent> clipboard_request;
  if (auto* key = std::get_if<KeyEvent>(&event)) {
    modifiers_ = key->modifiers;
    // Repeats count as pressed, so holding Ctrl+V adds a paste request for each repeat.
    if (key->pressed() && key->modifiers.command() && !key->modifiers.alt) {
      if (key->key == Key::C) clipboard_request = CopyEvent{};
      if (key->key == Key::X) clipboard_request = CutEvent{};
      if (key->key == Key::V) clipboard_request = PasteEvent{};
    }
  } else if (auto* changed = std::get_if<ModifiersChanged>(&event)) {
    modifiers_ = changed->modifiers;
  } else if (auto* moved = std::get_if<PointerMoved>(&event)) {
    pointer_ = moved->position;
  } else if (std::holds_alternative<PointerGone>(event)) {
    pointer_.reset();
  } else if (auto* button = std::get_if<PointerButtonEvent>(&event)) {
    // A button outside the range changes no held state, yet its event is still queued.
    if (button->button >= 0 && button->button < kPointerButtons) buttons_[button->button] = button->pressed;
    modifiers_ = button->modifiers;
    pointer_ = button->position;
  }
  // Merge typed characters into one text event.
  if (auto* text = std::get_if<TextEvent>(&event); text && !events_.empty()) {
    // Only the directly preceding event is extended: "a" then "b" becomes "ab", but a key event
    // between them keeps the texts apart and in order.
    if (auto* last = std::get_if<TextEvent>(&events_.back())) {
      last->text += text->text;
      return;
    }
  }
  events_.push_back(std::move(event));
  if (clipboard_request) events_.push_back(std::move(*clipboard_request));
}

void InputFrame::next_frame() { events_.clear(); }

void InputFrame::resync_held(const HeldInput& held) {
  modifiers_ = held.modifiers;
  buttons_ = held.buttons;
}

bool InputFrame::consume_shortcut(const KeyChord& chord) {
  auto matches = [&](const InputEvent& event) {
    const auto* key = std::get_if<KeyEvent>(&event);
    // Uses the modifiers of the press itself, since modifiers_ may have changed later in the
    // frame.
    return key && key->pressed() && chord_matches(chord, key->key, key->modifiers);
  };
  auto removed = std::remove_if(events_.begin(), events_.end(), matches);
  bool any = removed != events_.end();
  // The other events keep their order, including key releases and a clipboard request made from a
  // removed press.
  events_.erase(removed, events_.end());
  return any;
}

bool InputFrame::button_down(int button) const {
  return button >= 0 && button < kPointerButtons && buttons_[button];
}

bool InputFrame::pointer_down() const {
  return std::any_of(buttons_.begin(), buttons_.end(), [](bool down) { return down; });
}

bool InputFrame::close_requested() const {
  return std::any_of(events_.begin(), events_.end(),
                     [](const InputEvent& e) { return std::holds_alternative<CloseRequested>(e); });
}

std::vector<std::string> InputFrame::dropped_files() const {
  std::vector<std::string> paths;
  for (const auto& event : events_) {
    if (const auto* dropped = std::get_if<FilesDropped>(&event))
      paths.insert(paths.end(), dropped->paths.begin(), dropped->paths.end());
  }
  return paths;
}

}  // namespace korvane
