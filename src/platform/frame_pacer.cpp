#include "platform/frame_pacer.hpp"

#include <algorithm>

namespace korvane {

std::string_view wake_cause_name(WakeCause cause) {
  switch (cause) {
    case WakeCause::None: return "none";
    case WakeCause::FirstFrames: return "first-frames";
    case WakeCause::Input: return "input";
    case WakeCause::InputWaiting: return "input-waiting";
    case WakeCause::Exposed: return "exposed";
    case WakeCause::WindowChanged: return "window-changed";
    case WakeCause::Settling: return "settling";
    case WakeCause::OutputChanged: return "output-changed";
    case WakeCause::ClientBusy: return "client-busy";
    case WakeCause::FrameRequested: return "frame-requested";
    case WakeCause::DialogClosed: return "dialog-closed";
    case WakeCause::WidgetsSettling: return "widgets-settling";
    case WakeCause::CaretBlink: return "caret-blink";
    case WakeCause::HoverDelay: return "hover-delay";
    case WakeCause::ClientTimer: return "client-timer";
    case WakeCause::SaveChanged: return "save-changed";
    case WakeCause::SaveTimer: return "save-timer";
  }
  return "?";
}

namespace {

// The causes that draw the next frame at once, in their order; None when there is none.
WakeCause at_once(const PacerState& s) {
  const FrameReport& r = s.last;
  if (s.first_frames > 0) return WakeCause::FirstFrames;
  if (r.events_waiting) return WakeCause::InputWaiting;
  if (s.settle) return WakeCause::Settling;
  if (s.output_follow_up) return WakeCause::OutputChanged;
  if (r.client_busy) return WakeCause::ClientBusy;
  if (r.frame_requested) return WakeCause::FrameRequested;
  if (r.dialog_closed) return WakeCause::DialogClosed;
  if (r.widgets_settling && s.widget_frames < kMaxWidgetSettlingFrames) return WakeCause::WidgetsSettling;
  return WakeCause::None;
}

struct Timer {
  double at = kNever;
  WakeCause cause = WakeCause::None;
};

// The earliest timer; the first of equal ones.
Timer next_timer(const PacerState& s) {
  Timer next;
  const auto consider = [&next](double at, WakeCause cause) {
    if (at < next.at) next = Timer{at, cause};
  };
  consider(s.last.caret_due, WakeCause::CaretBlink);
  if (s.hover_wakes < kMaxHoverWakes) consider(s.last.hover_due, WakeCause::HoverDelay);
  consider(s.last.client_due, WakeCause::ClientTimer);
  consider(s.next_save, WakeCause::SaveTimer);
  return next;
}

bool draws(WakeCause cause) { return cause != WakeCause::None && cause != WakeCause::SaveTimer; }

}  // namespace

WaitPlan plan_wait(const PacerState& state, double now) {
  if (const WakeCause cause = at_once(state); cause != WakeCause::None) {
    return WaitPlan{WaitPlan::Kind::Poll, now, cause};
  }
  const Timer timer = next_timer(state);
  if (timer.at == kNever) return WaitPlan{};
  // A timer that is due already: gather what has arrived and go on.
  if (timer.at <= now) return WaitPlan{WaitPlan::Kind::Poll, now, timer.cause};
  return WaitPlan{WaitPlan::Kind::WaitUntil, timer.at, timer.cause};
}

WakeCause wake_cause(const PacerState& state, const WaitPlan& plan, const Woken& woken, double now) {
  // A change of the window's size is named even in a frame that was to be drawn anyway: the frame
  // after it settles the new layout.
  if (woken.window_changed) return WakeCause::WindowChanged;
  if (plan.kind == WaitPlan::Kind::Poll && draws(plan.cause) && plan.cause != WakeCause::CaretBlink &&
      plan.cause != WakeCause::HoverDelay && plan.cause != WakeCause::ClientTimer) {
    return plan.cause;
  }
  if (woken.input) return WakeCause::Input;
  if (woken.exposed) return WakeCause::Exposed;
  if (woken.save_changed) return WakeCause::SaveChanged;
  // The timers that draw, once their time has come (a wait can end a little early).
  if (state.last.caret_due <= now) return WakeCause::CaretBlink;
  if (state.hover_wakes < kMaxHoverWakes && state.last.hover_due <= now) return WakeCause::HoverDelay;
  if (state.last.client_due <= now) return WakeCause::ClientTimer;
  return WakeCause::None;
}

PacerState after_frame(PacerState s, WakeCause cause, const FrameReport& report) {
  s.last = report;
  if (s.first_frames > 0) --s.first_frames;
  // The toolkit settles hover and release states one frame after it was given an event, and a
  // new size is laid out over two frames: one more frame follows at once.
  s.settle = report.took_input || cause == WakeCause::WindowChanged;
  const bool settling_chain = cause == WakeCause::Settling || cause == WakeCause::OutputChanged;
  if (!s.settle && settling_chain && report.output_changed && s.output_follow_ups < kMaxOutputFollowUps) {
    s.output_follow_up = true;
    ++s.output_follow_ups;
  } else {
    s.output_follow_up = false;
    s.output_follow_ups = 0;
  }
  s.widget_frames = cause == WakeCause::WidgetsSettling ? s.widget_frames + 1 : 0;
  if (report.took_input) {
    s.hover_wakes = 0;
  } else if (cause == WakeCause::HoverDelay) {
    ++s.hover_wakes;
  }
  return s;
}

FramePacer::FramePacer(double now, double save_interval_seconds) : save_interval_(save_interval_seconds) {
  state_.next_save = now + save_interval_seconds;
}

bool FramePacer::save_due(double now) {
  if (now < state_.next_save) return false;
  state_.next_save = now + save_interval_;
  return true;
}

}  // namespace korvane
