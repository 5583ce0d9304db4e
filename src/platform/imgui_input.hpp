#pragma once
// The widget toolkit's side of the input stream: ImGui 1.86's IO of the current context,
// written as ImGui's GLFW backend's callbacks write it (held keys and modifier flags, the
// character queue, the wheel, the focus), with the pointer's position and buttons as the
// stream gives them.
#include <array>
#include <optional>

#include "platform/input_stream.hpp"

namespace korvane {

class ImGuiInput final : public ToolkitInput {
 public:
  // What code asked through field_focus in the frame just drawn.
  FocusRequest focus_request() const override;
  void set_key(int glfw_key, bool down) override;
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
  std::optional<ScreenPoint> pointer_;
  std::array<bool, kPointerButtons> buttons_{};
  // Per button: when its last press was reported, and, for a press taken since the last frame
  // began, how long after the one before it at the least.
  std::array<EventTime, kPointerButtons> press_time_{};
  std::array<std::optional<double>, kPointerButtons> press_gap_{};
};

}  // namespace korvane
