// The program on the headless window of the UI tests, with a document installed as if it had
// just been opened, for the benchmarks that time whole frames.
#pragma once

#include <memory>
#include <utility>

#include "shell/app.hpp"
#include "shell/undo_countdown.hpp"
#include "support/headless_ui.hpp"

namespace korvane::bench {

struct RunningApp {
  explicit RunningApp(const Document& document) {
    AppState start;
    start.document = document;
    start.history.reset(start.history.snapshot_of(start.document));
    start.saved_snapshot = start.history.current();
    start.open_views.assign(1, start.document.diagrams.front().id);
    app = std::make_unique<App>(std::move(start));
  }
  void frame() {
    ui.frame([&](UiFrame& f) { app->update(f); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A command run as a key does it at the start of a frame, in which the panes and windows then
  // catch up; the key arms the countdown of the snapshot offers.
  void step(void (*command)(AppState&)) {
    command(app->state());
    app->state().snapshot_countdown = kSnapshotFrames;
    frame();
  }
  // A change recorded as the frame loop records one.
  void record() {
    app->state().snapshot_countdown = kSnapshotFrames;
    for (int i = 0; i <= kSnapshotFrames; ++i) frame();
  }
  testing::HeadlessUi ui;
  std::unique_ptr<App> app;
};

}  // namespace korvane::bench
