#pragma once
// What the UI code gets each frame instead of the window system: the frame's input, the
// window commands, the clipboard, the file dialogs, the key-value store and the time. The
// program fills it from GLFW (window_host); tests fill it from the headless harness.
#include <string>
#include <string_view>

#include "platform/input_frame.hpp"

namespace korvane {

class KvStore;
class FileDialogs;

// Commands to the program's one window.
class Viewport {
 public:
  virtual ~Viewport() = default;
  virtual void set_title(std::string_view title) = 0;
  // Closes the window after this frame.
  virtual void close() = 0;
  // Keeps the window open although its close was requested.
  virtual void cancel_close() = 0;
  // Whether the window closes after this frame: its close was requested (or `close` was
  // called) and not cancelled since.
  virtual bool close_requested() const = 0;
};

// The system clipboard, for writing. (Pasting uses the program's own last copy, and widgets
// that paste text read the clipboard through the widget toolkit.)
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The text goes to the system clipboard at the end of the frame; the last one set wins.
  virtual void set_text(std::string_view text) = 0;
};

struct UiFrame {
  InputFrame& input;
  Viewport& viewport;
  Clipboard& clipboard;
  // Native file dialogs (platform/file_dialogs.hpp); the program and the test harness always
  // give them, other hosts may not.
  FileDialogs* dialogs = nullptr;
  // The per-user key-value store; not present when no per-user folder is known.
  KvStore* store = nullptr;
  // Seconds since the program started.
  double time = 0;
  // Set by the UI code when the next frame must follow at once instead of on the next event.
  bool next_frame_requested = false;
  // Set by the UI code once a modal window is open in this frame (platform/modal_layer.hpp):
  // from then on the frame's keys, typed text and clipboard events are the modal window's,
  // whose widgets read them through the widget toolkit, and nothing behind it (the canvas, the
  // panes, the shortcuts, the edit commands) acts on them or asks for the keyboard focus.
  bool modal_holds_keys = false;

  void request_next_frame() { next_frame_requested = true; }
  void hold_keys_for_modal() { modal_holds_keys = true; }
};

}  // namespace korvane
