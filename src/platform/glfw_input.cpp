#include "platform/glfw_input.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>

#include <algorithm>
#include <utility>

#include "platform/glfw_keys.hpp"

namespace korvane {

namespace {

GlfwInput* g_input = nullptr;

// The key as the current keyboard layout names it; keys without a printable name (arrows,
// Escape, ...) by their position. GLFW names a key through its scancode and reports "Invalid
// scancode" on the terminal when there is none to name: a key it does not know (a national
// key, or one that xdotool maps to a spare keycode to type a character) and a known key
// without a scancode on this keyboard. Those are only looked up by position; their text
// still arrives as typed characters.
Key logical_key(int key) {
  if (key != GLFW_KEY_UNKNOWN && glfwGetKeyScancode(key) > 0)
    if (const char* name = glfwGetKeyName(key, 0)) return key_from_character(name);
  return key_from_glfw(key);
}

void key_cb(GLFWwindow*, int key, int scancode, int action, int mods) {
  if (g_input) g_input->on_key(key, scancode, action, mods);
}
void char_cb(GLFWwindow*, unsigned int c) {
  if (g_input) g_input->on_char(c);
}
void button_cb(GLFWwindow*, int button, int action, int mods) {
  if (g_input) g_input->on_mouse_button(button, action, mods);
}
void cursor_pos_cb(GLFWwindow*, double x, double y) {
  if (g_input) g_input->on_cursor_pos(x, y);
}
void cursor_enter_cb(GLFWwindow*, int entered) {
  if (g_input) g_input->on_cursor_enter(entered);
}
void scroll_cb(GLFWwindow*, double dx, double dy) {
  if (g_input) g_input->on_scroll(dx, dy);
}
void focus_cb(GLFWwindow*, int focused) {
  if (g_input) g_input->on_focus(focused);
}
void drop_cb(GLFWwindow*, int count, const char** paths) {
  if (g_input) g_input->on_drop(count, paths);
}
void close_cb(GLFWwindow*) {
  if (g_input) g_input->on_close();
}
void monitor_cb(GLFWmonitor* monitor, int event) { ImGui_ImplGlfw_MonitorCallback(monitor, event); }

}  // namespace

GlfwInput::GlfwInput(GLFWwindow* window) : window_(window) {
  g_input = this;
  glfwSetKeyCallback(window, key_cb);
  glfwSetCharCallback(window, char_cb);
  glfwSetMouseButtonCallback(window, button_cb);
  glfwSetCursorPosCallback(window, cursor_pos_cb);
  glfwSetCursorEnterCallback(window, cursor_enter_cb);
  glfwSetScrollCallback(window, scroll_cb);
  glfwSetWindowFocusCallback(window, focus_cb);
  glfwSetDropCallback(window, drop_cb);
  glfwSetWindowCloseCallback(window, close_cb);
  glfwSetMonitorCallback(monitor_cb);
  // A pointer that is over the window already moves no more to say where it is.
  if (glfwGetWindowAttrib(window, GLFW_HOVERED)) {
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    on_cursor_pos(x, y);
  }
}

GlfwInput::~GlfwInput() {
  glfwSetKeyCallback(window_, nullptr);
  glfwSetCharCallback(window_, nullptr);
  glfwSetMouseButtonCallback(window_, nullptr);
  glfwSetCursorPosCallback(window_, nullptr);
  glfwSetCursorEnterCallback(window_, nullptr);
  glfwSetScrollCallback(window_, nullptr);
  glfwSetWindowFocusCallback(window_, nullptr);
  glfwSetDropCallback(window_, nullptr);
  glfwSetWindowCloseCallback(window_, nullptr);
  glfwSetMonitorCallback(nullptr);
  if (g_input == this) g_input = nullptr;
}

bool GlfwInput::take_frame() {
  const bool took = stream_.take_frame();
  // The window closes after the frame that takes the close request, unless that frame cancels.
  if (frame_.close_requested()) glfwSetWindowShouldClose(window_, GLFW_TRUE);
  return took;
}

void GlfwInput::resync_held_state(const HeldInput& held) { stream_.resync_held(held); }

void GlfwInput::resync_held_state_from_glfw() {
  auto down = [&](int key) { return glfwGetKey(window_, key) == GLFW_PRESS; };
  HeldInput held;
  held.modifiers.ctrl = down(GLFW_KEY_LEFT_CONTROL) || down(GLFW_KEY_RIGHT_CONTROL);
  held.modifiers.shift = down(GLFW_KEY_LEFT_SHIFT) || down(GLFW_KEY_RIGHT_SHIFT);
  held.modifiers.alt = down(GLFW_KEY_LEFT_ALT) || down(GLFW_KEY_RIGHT_ALT);
  held.modifiers.super = down(GLFW_KEY_LEFT_SUPER) || down(GLFW_KEY_RIGHT_SUPER);
  for (int button = 0; button < kPointerButtons; ++button)
    held.buttons[button] = glfwGetMouseButton(window_, button) == GLFW_PRESS;
  resync_held_state(held);
}

void GlfwInput::frame_done() { frame_.next_frame(); }

void GlfwInput::gathering_begins(bool waits) {
  gathering_began_ = glfwGetTime();
  gathering_waits_ = waits;
}
void GlfwInput::gathering_ends() { last_gathering_ended_ = glfwGetTime(); }

// GLFW hands out the events that waited while the frame was drawn as the gathering begins;
// those were reported at any time since the gathering before ended. An event whose callback
// comes later in a gathering that waits arrived while GLFW waited, which hands it out as it comes.
double GlfwInput::reported_since() const {
  constexpr double kAtOnce = 0.005;
  const double now = glfwGetTime();
  if (gathering_began_ < 0.0 || last_gathering_ended_ < 0.0) return now;
  if (gathering_waits_ && now - gathering_began_ > kAtOnce) return now;
  return std::min(last_gathering_ended_, now);
}

void GlfwInput::push(RawInput event) { stream_.push(std::move(event)); }

void GlfwInput::on_key(int key, int, int action, int mods) {
  const KeyAction what = action == GLFW_PRESS    ? KeyAction::Press
                         : action == GLFW_REPEAT ? KeyAction::Repeat
                                                 : KeyAction::Release;
  push(RawKey{key, what, mods, logical_key(key)});
}

void GlfwInput::on_char(unsigned int codepoint) { push(RawCharacter{codepoint}); }

void GlfwInput::on_mouse_button(int button, int action, int mods) {
  push(RawButton{button, action == GLFW_PRESS, mods, EventTime{reported_since(), glfwGetTime()}});
}

void GlfwInput::on_cursor_pos(double x, double y) {
  push(RawPointerMove{{static_cast<float>(x), static_cast<float>(y)}});
}

// GLFW reports the pointer's position on entering only where it differs from the last one it
// reported; the position goes with the entering, so the pointer is where it is now.
void GlfwInput::on_cursor_enter(int entered) {
  push(RawPointerEnter{entered != 0});
  if (entered == 0) return;
  double x = 0, y = 0;
  glfwGetCursorPos(window_, &x, &y);
  on_cursor_pos(x, y);
}

void GlfwInput::on_scroll(double dx, double dy) { push(RawScroll{static_cast<float>(dx), static_cast<float>(dy)}); }

void GlfwInput::on_focus(int focused) { push(RawFocus{focused != 0}); }

void GlfwInput::on_drop(int count, const char** paths) {
  FilesDropped dropped;
  for (int i = 0; i < count; ++i)
    if (paths[i]) dropped.paths.emplace_back(paths[i]);
  push(std::move(dropped));
}

// GLFW marks the window to be closed before it calls here; the request may wait behind other
// events, and the mark is made again in the frame that takes it.
void GlfwInput::on_close() {
  glfwSetWindowShouldClose(window_, GLFW_FALSE);
  push(CloseRequested{});
}

}  // namespace korvane
