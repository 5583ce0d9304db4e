#pragma once
// The canvas in an 800 × 600 window at (100, 50) of a 1200 × 800 headless display, with
// gestures spelt out frame by frame. At zoom 1 and the initial pan, model point p lies at
// screen point (148, 98) + p.
#include <imgui.h>

#include <functional>

#include "canvas/canvas.hpp"
#include "canvas/view_math.hpp"
#include "paint/view_fixture.hpp"
#include "support/headless_ui.hpp"

namespace korvane::canvas_test {

class CanvasHarness {
 public:
  explicit CanvasHarness(Notation notation = Notation::ArchiMate) : fixture(notation) {}

  // One frame; `before` draws into the window ahead of the canvas.
  void frame() {
    ui.frame([&](UiFrame& f) {
      ImGui::SetNextWindowPos(ImVec2(100, 50));
      ImGui::SetNextWindowSize(ImVec2(800, 600));
      constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
      ImGui::Begin("canvasproef", nullptr, flags);
      if (before) before();
      show_canvas(state, f, fixture.document, 0);
      ImGui::End();
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // The screen point of a model point (zoom 1, pan (40, 40)).
  static ImVec2 at(float x, float y) { return ImVec2(148 + x, 98 + y); }

  // The pointer to `p`, two frames to settle, the button down for a frame.
  void press(ImVec2 p, int button = 0) {
    ui.move_mouse(p);
    frames(2);
    ui.mouse_down(button);
    frame();
  }
  void move_to(ImVec2 p) {
    ui.move_mouse(p);
    frame();
  }
  void release(int button = 0) {
    ui.mouse_up(button);
    frame();
  }
  void click(ImVec2 p, int button = 0) {
    press(p, button);
    release(button);
  }
  // Press at `from`, two moves (half way, then `to`), release at `to`.
  void drag(ImVec2 from, ImVec2 to) {
    press(from);
    move_to(ImVec2((from.x + to.x) / 2, (from.y + to.y) / 2));
    move_to(to);
    release();
  }
  void double_click(ImVec2 p) {
    click(p);
    click(p);
  }
  void tap(Key key) {
    ui.key_down(key);
    frame();
    ui.key_up(key);
    frame();
  }

  Diagram& view() { return fixture.view(); }
  Rect rect_of(const RecordId& element) { return fixture.node_of(element).rect; }

  testing::HeadlessUi ui;
  paint_test::ViewFixture fixture;
  CanvasState state;
  std::function<void()> before;
};

inline Rect box(float x, float y, float w = 140, float h = 60) { return {{x, y}, {x + w, y + h}}; }

}  // namespace korvane::canvas_test
