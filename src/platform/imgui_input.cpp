#include "platform/imgui_input.hpp"

#include <GLFW/glfw3.h>  // key codes only
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <utility>

#include "platform/field_focus.hpp"

namespace korvane {

ImGuiInput::ImGuiInput() : context_(ImGui::GetCurrentContext()) {
  if (context_ == nullptr) return;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePost;
  hook.UserData = this;
  hook.Callback = [](ImGuiContext* context, ImGuiContextHook* self) {
    static_cast<ImGuiInput*>(self->UserData)->repeat_as_reported(*context);
  };
  hook_ = ImGui::AddContextHook(context_, &hook);
}

ImGuiInput::~ImGuiInput() {
  if (context_ != nullptr) ImGui::RemoveContextHook(context_, hook_);
}

FocusRequest ImGuiInput::focus_request() const {
  const FocusAsked asked = focus_asked();
  return asked.field ? FocusRequest::Field : asked.claim ? FocusRequest::Claim : FocusRequest::None;
}

void ImGuiInput::set_key(int glfw_key, bool down) {
  ImGuiIO& io = ImGui::GetIO();
  if (glfw_key < 0 || glfw_key >= IM_ARRAYSIZE(io.KeysDown)) return;
  io.KeysDown[glfw_key] = down;
  io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
  io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
  io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
  io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

void ImGuiInput::repeat_key(int glfw_key) {
  if (glfw_key >= 0 && glfw_key < kKeys) repeated_[glfw_key] = true;
}

// ImGui repeats a key whose duration passed its repeat delay, or a multiple of its repeat rate
// after it, within the frame's delta time. A key pressed in this frame stands at 0, its press.
void ImGuiInput::repeat_as_reported(ImGuiContext& context) {
  ImGuiIO& io = context.IO;
  const float delay = io.KeyRepeatDelay;
  const float just_past = std::min(0.001f, io.DeltaTime * 0.5f);
  for (int key = 0; key < kKeys && key < IM_ARRAYSIZE(io.KeysDown); ++key) {
    float& duration = io.KeysDownDuration[key];
    if (!io.KeysDown[key] || duration <= 0.0f) continue;
    duration = repeated_[key] ? delay + just_past : std::clamp(duration, just_past, delay);
  }
  repeated_.reset();
}

void ImGuiInput::add_character(unsigned int codepoint) { ImGui::GetIO().AddInputCharacter(codepoint); }

void ImGuiInput::set_pointer(std::optional<ScreenPoint> position) {
  pointer_ = position;
  restore_pointer();
}

void ImGuiInput::set_button(int button, bool down, EventTime at) {
  if (button < 0 || button >= kPointerButtons) return;
  buttons_[button] = down;
  if (down) {
    const EventTime before = std::exchange(press_time_[button], at);
    press_gap_[button].reset();
    if (at.known() && before.known()) press_gap_[button] = std::max(0.0, at.earliest - before.latest);
  }
  restore_pointer();
}

// ImGui counts a press as a double click when it comes within its double-click time of the
// last press by its own clock, which advances a frame at a time; when frames are slow, or a
// burst of presses is spread over frames, that is not the time between the presses. The last
// press's time is set so that ImGui's clock, once NewFrame advances it by this frame's delta,
// lies the least time after it that the two presses can have been apart: two presses that
// waited for one slow frame count as close together.
void ImGuiInput::before_new_frame() {
  restore_pointer();
  ImGuiIO& io = ImGui::GetIO();
  for (int button = 0; button < kPointerButtons; ++button) {
    if (!press_gap_[button]) continue;
    io.MouseClickedTime[button] = ImGui::GetTime() + static_cast<double>(io.DeltaTime) - *press_gap_[button];
    press_gap_[button].reset();
  }
}

void ImGuiInput::add_wheel(float dx, float dy) {
  ImGuiIO& io = ImGui::GetIO();
  io.MouseWheelH += dx;
  io.MouseWheel += dy;
}

void ImGuiInput::set_focus(bool focused) { ImGui::GetIO().AddFocusEvent(focused); }

void ImGuiInput::restore_pointer() const {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = pointer_ ? ImVec2(pointer_->x, pointer_->y) : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int button = 0; button < kPointerButtons; ++button) io.MouseDown[button] = buttons_[button];
}

}  // namespace korvane
