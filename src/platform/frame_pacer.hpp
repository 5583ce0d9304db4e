#pragma once
// When the run loop draws its next frame, and when it saves. A frame is drawn only when something
// asks for one: input over the window, a change of the window (uncovered, resized), a window or
// widget that needs its next frame (a layout that settles, a caret that blinks, a hover delay that
// ends, a dialog that just closed, work in progress), or a timer that is due. Otherwise the loop
// waits for the next event without a time limit, or until the next timer; a timer that only
// saves the settings saves them without drawing, unless the save changed what the program shows.
// No window-system call is made here: the run loop (window_host) asks and tells, and the tests do
// the same with times of their own.
#include <cstdint>
#include <limits>
#include <string_view>

namespace korvane {

// A time that never comes: nothing is due.
inline constexpr double kNever = std::numeric_limits<double>::infinity();

// Why a frame is drawn (or, for SaveTimer and None, why the loop woke without drawing one).
enum class WakeCause : std::uint8_t {
  None,            // nothing asks for a frame: no frame is drawn
  FirstFrames,     // the window's first frames, which lay it out
  Input,           // input events arrived: keys, characters, pointer over the window, buttons,
                   // wheel, focus, dropped files, a close request
  InputWaiting,    // events the input stream holds for a later frame
  Exposed,         // the window system asks for the window's content again (uncovered)
  WindowChanged,   // the window was resized, maximised, restored or moved to another scale
  Settling,        // the frame after one that took input: the toolkit settles hover and release
  OutputChanged,   // the settling frame drew other than the frame before it: settle on
  ClientBusy,      // the client needs the next frame at once (a drag, the undo countdown, a
                   // quit, an export under way, the model file of the command line being read)
  FrameRequested,  // the frame's code asked for the next frame at once
  DialogClosed,    // a native dialog closed in the frame: the window is drawn anew at once
  WidgetsSettling, // a window appeared or sizes itself, an animation of the toolkit runs, or
                   // the pointer's shape changed (the toolkit sets it at the next frame's start)
  CaretBlink,      // the caret of the text field being edited blinks
  HoverDelay,      // a hover delay ends (a tooltip that shows after it, a resize border's
                   // highlight)
  ClientTimer,     // the client's timer is due
  SaveChanged,     // the settings save changed what the client shows (it took in what another
                   // running program stored)
  SaveTimer,       // the settings save is due: saved without a frame
};

std::string_view wake_cause_name(WakeCause cause);

// What the frame just drawn leaves for the next, as the run loop learns it after drawing.
struct FrameReport {
  bool took_input = false;        // the frame took input events from the input stream
  bool events_waiting = false;    // the input stream holds events for later frames
  bool client_busy = false;       // WindowClient::wants_next_frame
  bool frame_requested = false;   // UiFrame::next_frame_requested
  bool dialog_closed = false;     // a native dialog ran in the frame
  bool widgets_settling = false;  // layout_settling and widget_animating (layout_settling.hpp)
  bool output_changed = false;    // what the frame drew differs from what the frame before drew
  double caret_due = kNever;      // when the caret blinks next (layout_settling.hpp)
  double hover_due = kNever;      // when the next hover delay ends (layout_settling.hpp)
  double client_due = kNever;     // when the client's timer is due (WindowClient::next_frame_due)
};

// How the loop gathers events before its next frame.
struct WaitPlan {
  enum class Kind : std::uint8_t {
    Poll,         // gather what has arrived and go on at once
    WaitUntil,    // wait for an event, at most until `until`
    WaitForever,  // wait for an event, without a time limit
  };
  Kind kind = Kind::WaitForever;
  double until = kNever;
  // Poll: why the next frame is drawn at once. WaitUntil: the timer that ends the wait.
  WakeCause cause = WakeCause::None;
};

// What the loop found once it gathered the events.
struct Woken {
  bool input = false;           // the input stream holds events
  bool exposed = false;         // the window system asked for the window's content
  bool window_changed = false;  // resized, maximised, restored, another content scale
  bool save_changed = false;    // the settings save, just run, changed what the client shows
};

// The pacer's state between frames; the decisions below are functions of it, of what the last
// frame reported and of the time.
struct PacerState {
  int first_frames = 2;            // the first frames lay the window out: drawn at once
  bool settle = false;             // the next frame settles one that took input
  int output_follow_ups = 0;       // frames drawn in a row because the output changed
  bool output_follow_up = false;   // the next frame follows because the output changed
  int widget_frames = 0;           // frames drawn in a row for settling widgets alone
  int hover_wakes = 0;             // frames drawn for hover delays since the last input
  double next_save = kNever;
  FrameReport last;                // what the last frame drawn reported
};

// At most this many frames follow one another because the drawn output keeps changing, or
// because the toolkit's widgets keep settling, without any other cause: a safety net against a
// widget that never settles, which would otherwise keep the loop drawing.
inline constexpr int kMaxOutputFollowUps = 3;
inline constexpr int kMaxWidgetSettlingFrames = 30;
// Hover delays end at most this often after the last input (a window border's 0.04 s, a delayed
// tooltip's 0.5 s, a tree node's 0.7 s under a dragged payload): a hovered item that changes
// without input (overlapping items that take turns) would otherwise restart its delay at every
// frame it causes.
inline constexpr int kMaxHoverWakes = 3;

// Before gathering events: how to wait, and for what. The causes that draw at once come first,
// in the order of WakeCause; then the earliest of the caret's blink, the end of a hover delay, the
// client's timer and the save.
WaitPlan plan_wait(const PacerState& state, double now);

// After gathering events under `plan`: why the next frame is drawn, or None when none is (a wake
// for a save that changed nothing on screen, or an event that changes nothing there, such as a
// pointer move outside the window or another client's property change). SaveTimer is never
// returned: the save is asked separately (FramePacer::save_due), before this, and what it changed
// is told in `woken`.
WakeCause wake_cause(const PacerState& state, const WaitPlan& plan, const Woken& woken, double now);

// The state after a frame drawn for `cause` reported `report`.
PacerState after_frame(PacerState state, WakeCause cause, const FrameReport& report);

// The run loop's pacer: the state and the save timer.
class FramePacer {
 public:
  FramePacer(double now, double save_interval_seconds);

  WaitPlan plan(double now) const { return plan_wait(state_, now); }
  WakeCause woken(const WaitPlan& plan, const Woken& woken, double now) const {
    return wake_cause(state_, plan, woken, now);
  }
  void frame_drawn(WakeCause cause, const FrameReport& report) { state_ = after_frame(state_, cause, report); }

  // True once per save interval; the next save is due one interval later.
  bool save_due(double now);

  const PacerState& state() const { return state_; }

 private:
  PacerState state_;
  double save_interval_;
};

}  // namespace korvane
