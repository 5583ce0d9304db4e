#pragma once
// The input of one frame as a list of events, gathered from the window system by the host
// (or by the test harness) and read by the UI code. Shortcut handling takes key presses out
// of the list so that a later, overlapping shortcut no longer sees them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

// Keys by what they mean. For the character keys this is the character the key produces in
// the current keyboard layout (the "logical" key), not its position.
enum class Key : std::uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Minus, Plus, Equals,
  Space, Enter, Escape, Tab, Backspace, Insert, Delete,
  Left, Right, Up, Down, Home, End, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The key's name as menus show it ("Z", "Delete", "F5"); empty for Unknown.
std::string_view key_name(Key key);
// The key that a single layout character stands for ("z" and "Z" give Key::Z); Unknown for
// anything else.
Key key_from_character(std::string_view utf8);

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  // The platform's command modifier: Ctrl on Windows and Linux.
  bool command() const { return ctrl; }
  bool operator==(const Modifiers&) const = default;
};

// A point in window coordinates (points, origin top left).
struct ScreenPoint {
  float x = 0;
  float y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

enum class KeyAction : std::uint8_t { Press, Repeat, Release };

// A key other than a modifier key. `key` is the logical key, `physical` the key at that
// position on a US layout (what the widget toolkit indexes its key state by).
struct KeyEvent {
  Key key = Key::Unknown;
  Key physical = Key::Unknown;
  KeyAction action = KeyAction::Press;
  Modifiers modifiers;
  bool pressed() const { return action != KeyAction::Release; }
};
// The held modifier keys changed (and nothing else).
struct ModifiersChanged {
  Modifiers modifiers;
};
// Text typed, in UTF-8.
struct TextEvent {
  std::string text;
};
struct PointerMoved {
  ScreenPoint position;
};
// The pointer left the window.
struct PointerGone {};
// Button 0 is the primary (left) button, 1 the secondary, 2 the middle one, 3 and 4 extras.
struct PointerButtonEvent {
  int button = 0;
  bool pressed = true;
  ScreenPoint position;
  Modifiers modifiers;
};
struct ScrollEvent {
  float dx = 0;
  float dy = 0;
  Modifiers modifiers;
};
// The window system's clipboard requests, made from Ctrl+C, Ctrl+X and Ctrl+V.
struct CopyEvent {};
struct CutEvent {};
// `text` is what the system clipboard held, when the sender read it; the paste event is sent
// whether or not the clipboard holds text.
struct PasteEvent {
  std::string text;
};
// Paths in UTF-8.
struct FilesDropped {
  std::vector<std::string> paths;
};
struct WindowFocusChanged {
  bool focused = true;
};
// The user asked to close the window (its close button or the window manager).
struct CloseRequested {};

using InputEvent =
    std::variant<KeyEvent, ModifiersChanged, TextEvent, PointerMoved, PointerGone, PointerButtonEvent,
                 ScrollEvent, CopyEvent, CutEvent, PasteEvent, FilesDropped, WindowFocusChanged,
                 CloseRequested>;

// A shortcut: the command modifier must be held exactly when `modifiers.ctrl` says so;
// Shift and Alt must be held when set and are ignored when not; Super is ignored.
struct KeyChord {
  Modifiers modifiers;
  Key key = Key::Unknown;
};

// Whether a key press (or repeat) with these modifiers matches the chord.
bool chord_matches(const KeyChord& chord, Key key, const Modifiers& held);

inline constexpr int kPointerButtons = 5;

// The modifier keys and pointer buttons held at one moment.
struct HeldInput {
  Modifiers modifiers;
  std::array<bool, kPointerButtons> buttons{};
  bool operator==(const HeldInput&) const = default;
};

class InputFrame {
 public:
  // Adds an event to this frame and follows the state it changes (held modifiers and
  // buttons, pointer position). A press of C, X or V with the command modifier and without
  // Alt is followed by a Copy, Cut or Paste event.
  void push(InputEvent event);
  // Starts the next frame: this frame's events are dropped, the held state stays.
  void next_frame();

  const std::vector<InputEvent>& events() const { return events_; }

  // Removes every press or repeat of the chord from this frame; true when there was one.
  bool consume_shortcut(const KeyChord& chord);

  Modifiers modifiers() const { return modifiers_; }
  // Replaces the held modifiers and buttons by what the window system reports now, without
  // an event: after a native dialog, whose key and button releases never reached the window.
  void resync_held(const HeldInput& held);
  bool button_down(int button) const;
  bool pointer_down() const;
  std::optional<ScreenPoint> pointer() const { return pointer_; }
  bool close_requested() const;
  // The paths dropped onto the window in this frame, in order.
  std::vector<std::string> dropped_files() const;

 private:
  std::vector<InputEvent> events_;
  Modifiers modifiers_;
  std::array<bool, kPointerButtons> buttons_{};
  std::optional<ScreenPoint> pointer_;
};

}  // namespace korvane
