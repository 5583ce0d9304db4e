#pragma once
// When the run loop draws the next frame and when it saves. The loop draws at once while
// something moves (a drag, a countdown, an open dialog, a quit) or while the widget toolkit
// still settles after an event; otherwise it sleeps until an event arrives or the idle wait
// ends. Without this a loop on a display without vsync would spin.
namespace korvane {

class FramePacer {
 public:
  FramePacer(double now, double save_interval_seconds, double idle_wait_seconds = 0.5);

  // How long to wait for events before the next frame; 0 means poll and draw at once.
  // `busy`: the client or the input asks for the next frame at once.
  double wait_before_next_frame(bool busy, double now) const;

  // After the events were gathered and the frame took its input: whether the loop polled
  // (wait 0) and whether the frame took any input event. The widget toolkit settles hover and
  // release states one frame after it was given an event, so a frame that takes events is
  // followed by one more drawn frame.
  void events_gathered(bool polled, bool input_taken);

  // True once per save interval; the next save is due one interval later.
  bool save_due(double now);

 private:
  int settle_frames_ = 2;  // the first frames lay out the window: draw them at once
  double next_save_;
  double save_interval_;
  double idle_wait_;
};

}  // namespace korvane
