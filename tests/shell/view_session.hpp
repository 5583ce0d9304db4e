#pragma once
// What the tests of a view's arrangement through save and reopen share: the whole program on the
// headless window with a model file in a temporary folder, the view panned to a point, chords,
// and rectangles as text for messages that name them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "platform/temp_folder.hpp"

namespace korvane::testing {

inline std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

// Every node's rectangle, in node order.
inline std::vector<std::string> rects_of(const Diagram& view) {
  std::vector<std::string> out;
  for (const Node& n : view.nodes) out.push_back(text_of(n.rect));
  return out;
}

class ViewSession : public ::testing::Test {
 protected:
  AppState& state() { return driver.state(); }
  std::string snapshot() { return state().history.snapshot_of(state().document).text(); }
  bool title_marked() { return driver.ui.viewport().title().find("(gewijzigd)") != std::string::npos; }

  // The view panned so that the model point lies in the middle of the canvas; its screen point.
  Vec2 centred(Point at) {
    CanvasState& canvas = state().canvas;
    const ScreenRect area = canvas.canvas_rect;
    canvas.pan = Vec2{std::round((area.max.x - area.min.x) / 2 - at.x * canvas.zoom),
                      std::round((area.max.y - area.min.y) / 2 - at.y * canvas.zoom)};
    driver.frames(2);
    return canvas.view_transform().to_screen(at);
  }
  // Presses Ctrl and the key in one frame and lets go of them in the next; then the frames in
  // which the undo countdown records what they did.
  void chord(Key key) {
    driver.ui.set_modifiers(Modifiers{.ctrl = true});
    driver.ui.key_down(key);
    driver.frames(1);
    driver.ui.key_up(key);
    driver.ui.set_modifiers(Modifiers{});
    driver.frames(25);
  }

  AppDriver driver;
  TempFolder folder;
  std::filesystem::path path;
};

}  // namespace korvane::testing
