#pragma once
// Gathers a window's GLFW input into one ordered stream of events (input_stream), which hands
// it out frame by frame to the InputFrame and to ImGui. ImGui's GLFW backend is initialised
// without its own callbacks; these callbacks only record the event.
#include "platform/imgui_input.hpp"
#include "platform/input_frame.hpp"
#include "platform/input_stream.hpp"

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

  // After the window system's events were gathered: takes this frame's events from the stream
  // into the InputFrame and ImGui's input. Returns whether the frame took any event.
  bool take_frame();
  // After ImGui's GLFW backend began its frame (it reads the pointer from GLFW): gives ImGui
  // the pointer as the stream left it, and the time of this frame's presses.
  void after_backend_new_frame() { toolkit_.before_new_frame(); }
  // Whether events wait for a later frame; the next frame must then follow at once.
  bool events_waiting() const { return stream_.waiting(); }

  // Takes over the modifier keys and pointer buttons held according to the window system,
  // into the InputFrame and into ImGui's key and button state, without an event. For use
  // after a native dialog: the releases made inside it never reach this window.
  void resync_held_state(const HeldInput& held);
  // The same from what GLFW reports now (glfwGetKey, glfwGetMouseButton).
  void resync_held_state_from_glfw();

  // After the frame was drawn: drops its events.
  void frame_done();
  // Right before and right after the window system's events are gathered (glfwPollEvents, or
  // with `waits` glfwWaitEventsTimeout): the events' callbacks learn when they may have been
  // reported.
  void gathering_begins(bool waits);
  void gathering_ends();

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
  void push(RawInput event);

  // When a callback's event may have been reported at the earliest.
  double reported_since() const;

  GLFWwindow* window_;
  double gathering_began_ = -1.0;
  bool gathering_waits_ = false;
  double last_gathering_ended_ = -1.0;
  InputFrame frame_;
  ImGuiInput toolkit_;
  InputStream stream_{frame_, toolkit_};
};

}  // namespace korvane
