#pragma once
// Gathers a window's GLFW input into an InputFrame and passes it on to ImGui's GLFW backend.
// The backend is initialised without its own callbacks; these callbacks call the backend's
// public callback functions after recording the event.
//
// ImGui 1.86 reads keys as held state once per frame, so a key pressed and released between
// two frames would never reach it; such a release is held back until the next frame, and so
// is every key and text event that comes after it in that frame (it would change what the
// frame's held state means: a Shift or a letter after a Ctrl+A let go at once).
#include <bitset>
#include <vector>

#include "platform/input_frame.hpp"

struct GLFWwindow;

namespace korvane {

class GlfwInput {
 public:
  // Installs the callbacks on `window`; one GlfwInput at a time.
  explicit GlfwInput(GLFWwindow* window);
  ~GlfwInput();
  GlfwInput(const GlfwInput&) = delete;
  GlfwInput& operator=(const GlfwInput&) = delete;

  InputFrame& frame() { return frame_; }

  // Passes the releases held back from the last frame on to ImGui. Call before gathering
  // the events of the next frame.
  // Then replays the key and text events that came after them, in their order, as this
  // frame's (they may be held back again).
  void release_held_back_keys();
  bool has_held_back_keys() const { return !held_back_.empty() || !pending_.empty(); }

  // Whether any callback ran since the last call.
  bool take_input_arrived();

  // Takes over the modifier keys and pointer buttons held according to the window system,
  // into the InputFrame and into ImGui's key and button state, without an event. For use
  // after a native dialog: the releases made inside it never reach this window.
  void resync_held_state(const HeldInput& held);
  // The same from what GLFW reports now (glfwGetKey, glfwGetMouseButton).
  void resync_held_state_from_glfw();

  // After the frame was drawn: drops its events.
  void frame_done();

  // Callback bodies (public for the C callbacks).
  void on_key(int key, int scancode, int action, int mods);
  void on_char(unsigned int codepoint);
  void on_mouse_button(int button, int action, int mods);
  void on_cursor_pos(double x, double y);
  void on_cursor_enter(int entered);
  void on_scroll(double dx, double dy);
  void on_focus(int focused);
  void on_drop(int count, const char** paths);
  void on_close();

 private:
  struct HeldRelease {
    int key, scancode, mods;
  };
  // A key (codepoint 0) or text event that waits for the next frame.
  struct Pending {
    int key, scancode, action, mods;
    unsigned int codepoint;
  };
  static constexpr int kKeyStates = 512;  // ImGui 1.86's KeysDown size

  GLFWwindow* window_;
  InputFrame frame_;
  std::vector<HeldRelease> held_back_;
  std::vector<Pending> pending_;
  bool deferring_ = false;  // a release was held back in this frame: later events wait too
  std::bitset<kKeyStates> pressed_this_frame_;
  bool input_arrived_ = false;
};

}  // namespace korvane
