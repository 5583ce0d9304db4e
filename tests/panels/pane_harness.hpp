#pragma once
// A pane body drawn headlessly in a window of its own, with the item log to find its rows,
// tiles and headers by label and to click, double-click and drag them as a user would.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "panels/item_log.hpp"
#include "support/headless_ui.hpp"

namespace korvane::testing {

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override { set_item_log(&log); }
  void TearDown() override { set_item_log(nullptr); }

  // The body drawn in every frame, inside the window "paneel" at (0, 0).
  std::function<void()> body;
  ImVec2 pane_size{360.0f, 700.0f};

  HeadlessUi::Draw draw = [this] {
    log.clear();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(pane_size);
    ImGui::Begin("paneel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    if (body) body();
    ImGui::End();
  };

  void frames(int n) { ui.frames(n, draw); }

  // The n-th logged item with the label in the last frame, or null.
  const ShownItem* find(const std::string& label, int nth = 0) const {
    for (const ShownItem& item : log) {
      if (item.label == label && nth-- == 0) return &item;
    }
    return nullptr;
  }
  // The labels of the items drawn, without the tooltip shown over them.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ShownItem& item : log) {
      if (item.detail != "tooltip") out.push_back(item.label);
    }
    return out;
  }
  // The text of the tooltip shown in the last frame, or empty.
  std::string tooltip() const {
    for (const ShownItem& item : log) {
      if (item.detail == "tooltip") return item.label;
    }
    return {};
  }
  static ImVec2 centre(const ShownItem& item) {
    return ImVec2((item.min.x + item.max.x) / 2, (item.min.y + item.max.y) / 2);
  }
  ImVec2 centre_of(const std::string& label, int nth = 0) {
    const ShownItem* item = find(label, nth);
    EXPECT_NE(item, nullptr) << label;
    return item != nullptr ? centre(*item) : ImVec2(-100, -100);
  }

  // Move, settle, press, release: four frames.
  void click(const std::string& label, int nth = 0) { ui.click(centre_of(label, nth), draw); }
  void right_click(const std::string& label, int nth = 0) { ui.click(centre_of(label, nth), draw, 1); }

  // Presses on the item and moves the pointer to `to` in steps, holding the button; the
  // release is the caller's (release_drag).
  void start_drag(const std::string& label, ImVec2 to, int nth = 0) {
    const ImVec2 from = centre_of(label, nth);
    ui.move_mouse(from);
    frames(2);
    ui.mouse_down();
    frames(1);
    for (int step = 1; step <= 4; ++step) {
      const float t = step / 4.0f;
      ui.move_mouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
      frames(1);
    }
  }
  // The toolkit drops an undelivered payload two frames after the release.
  void release_drag() {
    ui.mouse_up();
    frames(3);
  }

  HeadlessUi ui{ImVec2(1000, 800)};
  std::vector<ShownItem> log;
};

}  // namespace korvane::testing
