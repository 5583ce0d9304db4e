#include "platform/glfw_input.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/glfw_keys.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

GlfwInput* g_input = nullptr;

// The typed character in UTF-8; nothing for a code point that is no character.
std::string utf8_of(unsigned int cp) {
  std::string out;
  if (cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) append_utf8(out, static_cast<char32_t>(cp));
  return out;
}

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

ScreenPoint cursor_of(GLFWwindow* window) {
  double x = 0, y = 0;
  glfwGetCursorPos(window, &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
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

void GlfwInput::release_held_back_keys() {
  for (const HeldRelease& r : held_back_) ImGui_ImplGlfw_KeyCallback(window_, r.key, r.scancode, GLFW_RELEASE, r.mods);
  held_back_.clear();
  deferring_ = false;
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  for (const Pending& p : waiting) {
    if (p.codepoint != 0) {
      on_char(p.codepoint);
    } else {
      on_key(p.key, p.scancode, p.action, p.mods);
    }
  }
}

bool GlfwInput::take_input_arrived() { return std::exchange(input_arrived_, false); }

void GlfwInput::resync_held_state(const HeldInput& held) {
  frame_.resync_held(held);
  ImGuiIO& io = ImGui::GetIO();
  // A modifier that is still held keeps the side ImGui knows; one that is not is cleared on
  // both sides.
  auto sync = [&](int left, int right, bool down) {
    if (!down) {
      io.KeysDown[left] = io.KeysDown[right] = false;
    } else if (!io.KeysDown[left] && !io.KeysDown[right]) {
      io.KeysDown[left] = true;
    }
  };
  sync(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, held.modifiers.ctrl);
  sync(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, held.modifiers.shift);
  sync(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, held.modifiers.alt);
  sync(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER, held.modifiers.super);
  io.KeyCtrl = held.modifiers.ctrl;
  io.KeyShift = held.modifiers.shift;
  io.KeyAlt = held.modifiers.alt;
  io.KeySuper = held.modifiers.super;
  for (int button = 0; button < kPointerButtons; ++button) io.MouseDown[button] = held.buttons[button];
  erase_if(held_back_, [](const HeldRelease& r) { return is_glfw_modifier_key(r.key); });
}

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

void GlfwInput::frame_done() {
  frame_.next_frame();
  pressed_this_frame_.reset();
}

void GlfwInput::on_key(int key, int scancode, int action, int mods) {
  input_arrived_ = true;
  if (deferring_) {
    pending_.push_back({key, scancode, action, mods, 0});
    return;
  }
  const bool pressed = action != GLFW_RELEASE;
  if (is_glfw_modifier_key(key)) {
    if (action != GLFW_REPEAT) frame_.push(ModifiersChanged{modifiers_after_glfw_key(key, pressed, mods)});
  } else {
    KeyAction what = action == GLFW_PRESS ? KeyAction::Press
                     : action == GLFW_REPEAT ? KeyAction::Repeat
                                             : KeyAction::Release;
    frame_.push(KeyEvent{logical_key(key), key_from_glfw(key), what, modifiers_from_glfw(mods)});
  }

  const bool tracked = key >= 0 && key < kKeyStates;
  // A release of a key pressed in this frame waits for the next one, so that the toolkit, which
  // reads which keys are down once a frame, sees the press. A modifier let go in the frame in
  // which another key went down waits as well: a chord pressed and let go at once (Ctrl+A)
  // then reaches a text field as the chord, not as a bare A.
  const bool chord_modifier = is_glfw_modifier_key(key) && pressed_this_frame_.any();
  if (tracked && !pressed && (pressed_this_frame_[key] || chord_modifier)) {
    held_back_.push_back({key, scancode, mods});
    deferring_ = true;
    return;
  }
  if (tracked && pressed) {
    pressed_this_frame_[key] = true;
    erase_if(held_back_, [&](const HeldRelease& r) { return r.key == key; });
  }
  ImGui_ImplGlfw_KeyCallback(window_, key, scancode, action, mods);
}

void GlfwInput::on_char(unsigned int codepoint) {
  input_arrived_ = true;
  if (deferring_ && codepoint != 0) {
    pending_.push_back({0, 0, 0, 0, codepoint});
    return;
  }
  std::string text = utf8_of(codepoint);
  if (!text.empty()) frame_.push(TextEvent{std::move(text)});
  ImGui_ImplGlfw_CharCallback(window_, codepoint);
}

void GlfwInput::on_mouse_button(int button, int action, int mods) {
  input_arrived_ = true;
  frame_.push(PointerButtonEvent{button, action == GLFW_PRESS, cursor_of(window_), modifiers_from_glfw(mods)});
  ImGui_ImplGlfw_MouseButtonCallback(window_, button, action, mods);
}

void GlfwInput::on_cursor_pos(double x, double y) {
  input_arrived_ = true;
  frame_.push(PointerMoved{{static_cast<float>(x), static_cast<float>(y)}});
}

void GlfwInput::on_cursor_enter(int entered) {
  input_arrived_ = true;
  if (!entered) frame_.push(PointerGone{});
  ImGui_ImplGlfw_CursorEnterCallback(window_, entered);
}

void GlfwInput::on_scroll(double dx, double dy) {
  input_arrived_ = true;
  frame_.push(ScrollEvent{static_cast<float>(dx), static_cast<float>(dy), frame_.modifiers()});
  ImGui_ImplGlfw_ScrollCallback(window_, dx, dy);
}

void GlfwInput::on_focus(int focused) {
  input_arrived_ = true;
  frame_.push(WindowFocusChanged{focused != 0});
  ImGui_ImplGlfw_WindowFocusCallback(window_, focused);
}

void GlfwInput::on_drop(int count, const char** paths) {
  input_arrived_ = true;
  FilesDropped dropped;
  for (int i = 0; i < count; ++i)
    if (paths[i]) dropped.paths.emplace_back(paths[i]);
  frame_.push(std::move(dropped));
}

void GlfwInput::on_close() {
  input_arrived_ = true;
  frame_.push(CloseRequested{});
}

}  // namespace korvane
