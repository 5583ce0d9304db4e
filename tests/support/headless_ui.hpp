#pragma once
// A headless Dear ImGui context for UI tests: no window, no GPU. Frames are driven by
// hand with synthetic pointer, key and text input.
#include <imgui.h>

#include <functional>
#include <string>

namespace korvane::testing {

class HeadlessUi {
 public:
  explicit HeadlessUi(ImVec2 display_size = ImVec2(1200, 800));
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // Runs one frame: NewFrame, the drawing code, Render. Input set before the call is seen
  // by this frame.
  void frame(const std::function<void()>& draw);
  // Runs n frames with unchanged input.
  void frames(int n, const std::function<void()>& draw);

  void move_mouse(ImVec2 pos);
  void mouse_down(int button = 0);
  void mouse_up(int button = 0);
  void wheel(float vertical, float horizontal = 0.0f);
  // Move, settle, press, release: four frames.
  void click(ImVec2 pos, const std::function<void()>& draw, int button = 0);

  // Keys are GLFW key codes, as the GLFW backend maps them for ImGui.
  void key_down(int glfw_key);
  void key_up(int glfw_key);
  void set_modifiers(bool ctrl, bool shift, bool alt = false, bool super = false);
  void type_text(const std::string& utf8);

  ImGuiContext* context() const { return context_; }
  ImDrawData* draw_data() const;

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_ = nullptr;
};

}  // namespace korvane::testing
