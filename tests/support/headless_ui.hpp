#pragma once
// A headless Dear ImGui context for UI tests: no window, no GPU. Frames are driven by hand
// with synthetic pointer, key and text input. Every input call does both what GLFW and
// ImGui's GLFW backend do in the program: it adds an event to the frame's InputFrame (the
// one the UI code reads through its UiFrame) and sets ImGui's IO. Input given before a
// frame is seen by that frame; the InputFrame's events are dropped after it.
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input_frame.hpp"
#include "platform/kv_store.hpp"
#include "platform/ui_frame.hpp"
#include "support/fake_file_dialogs.hpp"
#include "support/fakes.hpp"

namespace korvane::testing {

class HeadlessUi {
 public:
  using Draw = std::function<void()>;
  using UiDraw = std::function<void(UiFrame&)>;

  explicit HeadlessUi(ImVec2 display_size = ImVec2(1200, 800));
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // Runs one frame: NewFrame, the drawing code, Render. The UiDraw form gets the frame's
  // UiFrame (input, the recording viewport and clipboard, the scripted file dialogs, the
  // memory store, the time).
  void frame(const Draw& draw);
  void frame(const UiDraw& draw);
  // Runs n frames with unchanged input.
  void frames(int n, const Draw& draw);
  void frames(int n, const UiDraw& draw);

  // Pointer.
  void move_mouse(ImVec2 pos);
  void mouse_down(int button = 0);
  void mouse_up(int button = 0);
  void wheel(float vertical, float horizontal = 0.0f);
  void mouse_leaves();
  // Move, settle, press, release: four frames.
  void click(ImVec2 pos, const Draw& draw, int button = 0);
  void click(ImVec2 pos, const UiDraw& draw, int button = 0);

  // Keys. `key` is the logical key; ImGui's key state is set at its US-layout position.
  void key_down(Key key);
  void key_repeat(Key key);
  void key_up(Key key);
  // Press in one frame, release in the next (ImGui 1.86 needs a press to stay down through
  // one NewFrame): two frames.
  void tap(Key key, const Draw& draw);
  void tap(Key key, const UiDraw& draw);
  // The held modifier keys; sends a modifier change when they differ.
  void set_modifiers(Modifiers modifiers);
  // Keys as GLFW key codes, as ImGui's GLFW backend maps them.
  void key_down(int glfw_key);
  void key_up(int glfw_key);
  void set_modifiers(bool ctrl, bool shift, bool alt = false, bool super = false);
  void type_text(const std::string& utf8);

  // Window events.
  void drop_files(std::vector<std::string> paths);
  // The user closes the window: a close-request event and the viewport's close flag.
  void request_close();
  void window_focus(bool focused);
  // Any other event, as is (for example a Paste that arrives without its key).
  void send(InputEvent event);
  // Lets go of every modifier key and pointer button without an event, as the program does
  // after a native dialog in which the user let go of them. To have it after every dialog:
  // dialogs().set_after_dialog([&] { ui.release_held_input(); }).
  void release_held_input();

  InputFrame& input() { return input_; }
  RecordingViewport& viewport() { return viewport_; }
  RecordingClipboard& clipboard() { return clipboard_; }
  FakeFileDialogs& dialogs() { return dialogs_; }
  KvStore& store() { return store_; }
  // The clock: seconds of the frames run so far (1/60 s each) and of the time let pass between them.
  double time() const { return time_; }
  // Lets `seconds` pass before the next frame, as a run loop that waits for an event or a timer:
  // the clock moves on, and the toolkit's next frame sees the gap (its hover and caret timers).
  void pass_time(double seconds);
  // Whether the last frame asked for the next one at once.
  bool next_frame_requested() const { return next_frame_requested_; }

  ImGuiContext* context() const { return context_; }
  ImDrawData* draw_data() const;

 private:
  static UiDraw ignoring_frame(const Draw& draw);
  void set_key_state(Key key, bool down);

  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_ = nullptr;
  InputFrame input_;
  RecordingViewport viewport_;
  RecordingClipboard clipboard_;
  FakeFileDialogs dialogs_;
  KvStore store_;
  double time_ = 0;
  double time_passed_ = 0;  // let pass since the last frame, beyond its 1/60 s
  bool next_frame_requested_ = false;
};

}  // namespace korvane::testing
