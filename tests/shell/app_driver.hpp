#pragma once
// The whole program's frame on the headless window, with the widgets of the last frame logged
// so a test can find and click them by label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/item_log.hpp"
#include "support/headless_ui.hpp"

namespace korvane::testing {

class AppDriver {
 public:
  // A taller display shows more of the panes (every row of the Properties pane).
  explicit AppDriver(ImVec2 display_size = ImVec2(1200, 800)) : ui(display_size) { set_item_log(&log_); }
  ~AppDriver() { set_item_log(nullptr); }
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  HeadlessUi::UiDraw draw = [this](UiFrame& frame) {
    log_.clear();
    app.update(frame);
  };

  void frames(int n) { ui.frames(n, draw); }

  // The n-th item with that label in the last frame (in drawing order), or null.
  const ShownItem* find(const std::string& label, int nth = 0) const {
    for (const ShownItem& item : log_) {
      if (item.label == label && nth-- == 0) return &item;
    }
    return nullptr;
  }
  bool shown(const std::string& label) const { return find(label) != nullptr; }
  // Every item of the last frame, in drawing order.
  const std::vector<ShownItem>& items() const { return log_; }
  // How many items of the last frame have that label (a name may be in a pane and a window).
  int count(const std::string& label) const {
    int n = 0;
    for (const ShownItem& item : log_) n += item.label == label ? 1 : 0;
    return n;
  }

  static ImVec2 centre(const ShownItem& item) {
    return ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
  }

  // Clicks the item and runs one more frame, so what the click asked for is done.
  void click(const std::string& label, int nth = 0) {
    const ShownItem* item = find(label, nth);
    ASSERT_NE(item, nullptr) << label;
    ui.click(centre(*item), draw);
    frames(1);
  }
  void click_at(ImVec2 at) {
    ui.click(at, draw);
    frames(1);
  }
  // A press at `from`, the pointer moved half way and then to `to` a frame apart, a release; then
  // `after` frames (25 let the undo countdown record the change).
  void drag(ImVec2 from, ImVec2 to, int after = 25) {
    ui.move_mouse(from);
    frames(2);
    ui.mouse_down();
    frames(1);
    ui.move_mouse(ImVec2((from.x + to.x) / 2, (from.y + to.y) / 2));
    frames(1);
    ui.move_mouse(to);
    frames(1);
    ui.mouse_up();
    frames(after);
  }
  void tap(Key key, Modifiers held = {}) {
    ui.set_modifiers(held);
    ui.tap(key, draw);
    ui.set_modifiers(Modifiers{});
    frames(1);
  }

  AppState& state() { return app.state(); }

  HeadlessUi ui;
  App app;

 private:
  std::vector<ShownItem> log_;
};

}  // namespace korvane::testing
