#pragma once
// The widget toolkit's side of the input stream: ImGui 1.86's IO of the current context,
// written as ImGui's GLFW backend's callbacks write it (held keys and modifier flags, the
// character queue, the wheel, the focus), with the pointer's position and buttons as the
// stream gives them.
//
// A held key repeats when the window system repeats it, not by ImGui's own count. ImGui counts
// how long a key is held by adding each frame's duration, and the stream hands a burst of keys
// that came while a slow frame was drawn out over several frames, each as long as that one: a
// key tapped for a tenth of a second would seem held for seconds, repeat, and take the place of
// a key pressed while it was down (a text field acts on one key a frame, the arrows before
// Backspace and Delete). GLFW reports no event times, so a burst cannot be timed afterwards; the
// window system times the hold itself, with the delay and rate the user's desktop sets, and
// reports each repeat in its order among the other keys, as the program's own keys take it.
#include <array>
#include <bitset>
#include <optional>

#include "platform/input_stream.hpp"

struct ImGuiContext;

namespace korvane {

class ImGuiInput final : public ToolkitInput {
 public:
  // For the current ImGui context, which must outlive it.
  ImGuiInput();
  ~ImGuiInput() override;
  ImGuiInput(const ImGuiInput&) = delete;
  ImGuiInput& operator=(const ImGuiInput&) = delete;

  // What code asked through field_focus in the frame just drawn.
  FocusRequest focus_request() const override;
  void set_key(int glfw_key, bool down) override;
  void repeat_key(int glfw_key) override;
  void add_character(unsigned int codepoint) override;
  void set_pointer(std::optional<ScreenPoint> position) override;
  void set_button(int button, bool down, EventTime at) override;
  void add_wheel(float dx, float dy) override;
  void set_focus(bool focused) override;

  // ImGui's GLFW backend sets the pointer's position and buttons from what GLFW reports now,
  // in its NewFrame; call this after it (before ImGui::NewFrame) so that the toolkit sees them
  // as the stream left them, and tells a double click by the time between the presses.
  void before_new_frame();
  void restore_pointer() const;

 private:
  static constexpr int kKeys = 512;  // ImGui's key state size

  // Right after ImGui's NewFrame counted the held keys' durations: each held key stands just past
  // ImGui's repeat delay in a frame in which the window system repeated it, so that ImGui repeats
  // it once, and otherwise no further than the delay, so that ImGui repeats nothing.
  void repeat_as_reported(ImGuiContext& context);

  std::optional<ScreenPoint> pointer_;
  std::array<bool, kPointerButtons> buttons_{};
  // Per button: when its last press was reported, and, for a press taken since the last frame
  // began, how long after the one before it at the least.
  std::array<EventTime, kPointerButtons> press_time_{};
  std::array<std::optional<double>, kPointerButtons> press_gap_{};
  std::bitset<kKeys> repeated_;  // the keys the window system repeated since the last frame
  ImGuiContext* context_ = nullptr;
  unsigned int hook_ = 0;
};

}  // namespace korvane
