#pragma once
// The program's run loop over the headless window. The frame pacer (platform/frame_pacer) decides
// when a frame is drawn, from what each frame reports, as the window host's loop does with the
// window system: input given to the HeadlessUi wakes it, the frames it asks for follow at once,
// and its timers (a caret's blink, a hover delay, the client's timer, the settings save) come
// when time is let pass to them. A pass that finds nothing due leaves the loop waiting.
//
// Wherever the loop is about to wait with no frame due, the picture on screen must be final: a
// frame drawn at once without input (the window uncovered) draws exactly what the last one drew,
// and sends no other window title. `redraw_differs` draws that frame and says how it differed.
#include <cstdint>
#include <string>

#include "platform/frame_pacer.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "platform/window_host.hpp"
#include "support/headless_ui.hpp"

namespace korvane::testing {

class PacedLoop {
 public:
  PacedLoop(HeadlessUi& ui, WindowClient& client, HeadlessUi::UiDraw draw, double save_interval_seconds = 30.0);

  // From now on the input comes as the window host's does: the window system's events pushed to
  // `stream` wake the loop, and each frame takes its share of them (and `toolkit` its pointer)
  // right before it is drawn. Input given to the HeadlessUi straight still counts.
  void take_input_from(InputStream& stream, ImGuiInput& toolkit);

  // What one pass of the loop did: the cause of the frame it drew (None: none), and whether the
  // settings were saved.
  struct Pass {
    WakeCause cause = WakeCause::None;
    bool saved = false;
  };
  // One pass: a frame the pacer asks for at once, or input given since the last frame, wakes the
  // loop; otherwise a timer does when `let_time_pass` (the clock moves on to it), and without
  // one the loop waits and the pass does nothing. The settings save runs when due, as in the
  // program, before the frame (and without one when nothing else asks for a frame and the save
  // changed nothing the program shows).
  Pass pass(bool let_time_pass = false);
  // The window system asks for the window's content again (uncovered): the next pass draws a
  // frame for it.
  void expose() { exposed_ = true; }
  // Passes without letting time pass until the loop waits: at most `limit` frames. False when it
  // still has a frame due at once after them, and when the pacer gave up on the toolkit's widgets
  // on the way (kMaxWidgetSettlingFrames in a row): a layout or animation that never settles
  // would draw that many frames after every event.
  bool settle(int limit = 200);
  // Lets time pass to the next timer, if there is one, and runs the pass it wakes.
  Pass wait_for_timer() { return pass(true); }

  // The loop has no frame due at once and no input waits: it would wait now.
  bool waiting() const;
  // When the loop waits: the plan of its wait (when and why it wakes without input).
  WaitPlan plan() const { return pacer_.plan(ui_.time()); }

  // At a point where the loop waits (settle first): draws a frame at once without input and
  // compares what it drew with what the last frame drew. Empty when the same; otherwise what
  // differed, with the cause of the frame before. A timer due before that frame would end is
  // not a point of rest: then nothing is drawn and the answer is empty.
  std::string redraw_differs();

  // Frames drawn so far, and the cause of the last.
  int frames_drawn() const { return frames_drawn_; }
  WakeCause last_cause() const { return last_cause_; }
  const PacerState& pacer() const { return pacer_.state(); }

 private:
  void draw_frame(WakeCause cause);
  // Input waits for the next frame: given to the HeadlessUi, or in the stream.
  bool input_waits() const;

  HeadlessUi& ui_;
  WindowClient& client_;
  HeadlessUi::UiDraw draw_;
  InputStream* stream_ = nullptr;
  ImGuiInput* toolkit_ = nullptr;
  FramePacer pacer_;
  ImGuiMouseCursor pointer_shape_;
  std::uint64_t last_output_ = 0;  // of the last compared frame, as the host keeps it
  std::uint64_t last_picture_ = 0;  // of the last frame drawn
  int frames_drawn_ = 0;
  WakeCause last_cause_ = WakeCause::None;
  bool exposed_ = false;
};

}  // namespace korvane::testing
