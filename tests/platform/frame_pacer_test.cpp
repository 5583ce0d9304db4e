#include <gtest/gtest.h>

#include "platform/frame_pacer.hpp"

#include <GLFW/glfw3.h>  // key codes

#include "platform/input_stream.hpp"

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Kind = WaitPlan::Kind;

// A pacer past its first frames, idle: nothing drawn asks for anything.
PacerState idle_state() {
  PacerState state;
  state.first_frames = 0;
  return state;
}

std::string plan_text(const WaitPlan& plan) {
  const char* kind = plan.kind == Kind::Poll ? "poll" : plan.kind == Kind::WaitUntil ? "wait-until" : "wait";
  std::string text = std::string(kind) + " " + std::string(wake_cause_name(plan.cause));
  if (plan.kind == Kind::WaitUntil) text += " " + std::to_string(plan.until);
  return text;
}

// Each cause that asks for the next frame at once, alone after an idle frame: the loop polls and
// draws, for that cause.
TEST(FramePacer, EachCauseThatDrawsAtOnce) {
  struct Row {
    const char* name;
    void (*set)(PacerState&);
    WakeCause expected;
  };
  const Row rows[] = {
      {"the window's first frames", [](PacerState& s) { s.first_frames = 1; }, WakeCause::FirstFrames},
      {"events held for a later frame", [](PacerState& s) { s.last.events_waiting = true; }, WakeCause::InputWaiting},
      {"the frame after one that took input", [](PacerState& s) { s.settle = true; }, WakeCause::Settling},
      {"a settling frame that drew other", [](PacerState& s) { s.output_follow_up = true; },
       WakeCause::OutputChanged},
      {"a drag, a countdown, a quit, work in progress", [](PacerState& s) { s.last.client_busy = true; },
       WakeCause::ClientBusy},
      {"the frame's code asked", [](PacerState& s) { s.last.frame_requested = true; }, WakeCause::FrameRequested},
      {"a dialog just closed", [](PacerState& s) { s.last.dialog_closed = true; }, WakeCause::DialogClosed},
      {"a layout that settles, an animation, a pointer shape",
       [](PacerState& s) { s.last.widgets_settling = true; }, WakeCause::WidgetsSettling},
      {"an overdue caret blink", [](PacerState& s) { s.last.caret_due = 9.0; }, WakeCause::CaretBlink},
      {"an overdue hover delay", [](PacerState& s) { s.last.hover_due = 9.0; }, WakeCause::HoverDelay},
      {"an overdue client timer", [](PacerState& s) { s.last.client_due = 9.0; }, WakeCause::ClientTimer},
  };
  for (const Row& row : rows) {
    PacerState state = idle_state();
    row.set(state);
    const WaitPlan plan = plan_wait(state, 10.0);
    EXPECT_EQ(plan.kind, Kind::Poll) << row.name << ": " << plan_text(plan);
    EXPECT_EQ(plan.cause, row.expected) << row.name << ": " << plan_text(plan);
    EXPECT_EQ(wake_cause(state, plan, Woken{}, 10.0), row.expected) << row.name << ": drawn although nothing arrived";
  }
}

// Each timer, alone: the loop waits until it, and draws then (the save saves without drawing).
TEST(FramePacer, EachTimerEndsTheWaitAtItsTime) {
  struct Row {
    const char* name;
    void (*set)(PacerState&);
    WakeCause expected;
    bool draws;
  };
  const Row rows[] = {
      {"the caret's next blink", [](PacerState& s) { s.last.caret_due = 10.5; }, WakeCause::CaretBlink, true},
      {"the end of a hover delay", [](PacerState& s) { s.last.hover_due = 10.5; }, WakeCause::HoverDelay, true},
      {"the client's timer (a message that goes)", [](PacerState& s) { s.last.client_due = 10.5; },
       WakeCause::ClientTimer, true},
      {"the settings save", [](PacerState& s) { s.next_save = 10.5; }, WakeCause::SaveTimer, false},
  };
  for (const Row& row : rows) {
    PacerState state = idle_state();
    row.set(state);
    const WaitPlan plan = plan_wait(state, 10.0);
    EXPECT_EQ(plan.kind, Kind::WaitUntil) << row.name << ": " << plan_text(plan);
    EXPECT_DOUBLE_EQ(plan.until, 10.5) << row.name;
    EXPECT_EQ(plan.cause, row.expected) << row.name;
    EXPECT_EQ(wake_cause(state, plan, Woken{}, 10.2), WakeCause::None) << row.name << ": woken early, by nothing";
    EXPECT_EQ(wake_cause(state, plan, Woken{}, 10.5), row.draws ? row.expected : WakeCause::None) << row.name;
  }
}

// Nothing asks: the loop waits without a time limit, and what wakes it decides whether it draws.
TEST(FramePacer, IdleWaitsWithoutATimeLimitAndEachEventDraws) {
  const PacerState state = idle_state();
  const WaitPlan plan = plan_wait(state, 10.0);
  EXPECT_EQ(plan.kind, Kind::WaitForever) << plan_text(plan);
  struct Row {
    const char* name;
    Woken woken;
    WakeCause expected;
  };
  const Row rows[] = {
      {"keys, characters, a pointer over the window, buttons, wheel, focus, drops, a close request",
       Woken{.input = true}, WakeCause::Input},
      {"the window uncovered (its content asked for)", Woken{.exposed = true}, WakeCause::Exposed},
      {"resized, maximised, restored, another scale", Woken{.window_changed = true}, WakeCause::WindowChanged},
      {"a settings save that took in what another program stored", Woken{.save_changed = true},
       WakeCause::SaveChanged},
      {"a pointer move outside the window, another client's property, a clipboard request", Woken{},
       WakeCause::None},
  };
  for (const Row& row : rows) EXPECT_EQ(wake_cause(state, plan, row.woken, 12.0), row.expected) << row.name;
}

TEST(FramePacer, TheEarliestTimerEndsTheWait) {
  PacerState state = idle_state();
  state.next_save = 40.0;
  state.last.caret_due = 10.8;
  state.last.hover_due = 10.5;
  state.last.client_due = 11.0;
  const WaitPlan plan = plan_wait(state, 10.0);
  EXPECT_EQ(plan.kind, Kind::WaitUntil);
  EXPECT_DOUBLE_EQ(plan.until, 10.5);
  EXPECT_EQ(plan.cause, WakeCause::HoverDelay);
  // An input that arrives before the timer draws at once.
  EXPECT_EQ(wake_cause(state, plan, Woken{.input = true}, 10.1), WakeCause::Input);
}

// The causes at once come in WakeCause's order, before any timer.
TEST(FramePacer, CausesAtOnceComeBeforeTimers) {
  PacerState state = idle_state();
  state.last.caret_due = 10.1;
  state.last.client_busy = true;
  state.last.widgets_settling = true;
  EXPECT_EQ(plan_wait(state, 10.0).cause, WakeCause::ClientBusy);
  state.settle = true;
  EXPECT_EQ(plan_wait(state, 10.0).cause, WakeCause::Settling);
}

// A resize during a frame drawn anyway is named, so that the frame after it settles the layout.
TEST(FramePacer, AResizeIsNamedAndSettled) {
  PacerState state = idle_state();
  state.last.client_busy = true;
  const WaitPlan plan = plan_wait(state, 10.0);
  EXPECT_EQ(wake_cause(state, plan, Woken{.window_changed = true}, 10.0), WakeCause::WindowChanged);
  state = after_frame(state, WakeCause::WindowChanged, FrameReport{});
  EXPECT_EQ(plan_wait(state, 10.0).cause, WakeCause::Settling);
  state = after_frame(state, WakeCause::Settling, FrameReport{});
  EXPECT_EQ(plan_wait(state, 10.0).kind, Kind::WaitForever);
}

// An uncovered window is drawn once; the frame settles nothing.
TEST(FramePacer, AnExposedWindowIsDrawnOnce) {
  PacerState state = idle_state();
  state = after_frame(state, wake_cause(state, plan_wait(state, 1.0), Woken{.exposed = true}, 1.0), FrameReport{});
  EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever);
}

TEST(FramePacer, AFrameThatTookInputIsFollowedByOneSettlingFrame) {
  PacerState state = idle_state();
  state = after_frame(state, WakeCause::Input, FrameReport{.took_input = true, .output_changed = true});
  EXPECT_EQ(plan_wait(state, 1.0).cause, WakeCause::Settling);
  state = after_frame(state, WakeCause::Settling, FrameReport{});
  EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever);
}

// A settling frame that draws other than the frame before it is followed by another, until two
// frames agree, and at most kMaxOutputFollowUps times in a row.
TEST(FramePacer, ASettlingFrameThatChangedTheOutputIsFollowedUntilItSettles) {
  PacerState state = idle_state();
  state = after_frame(state, WakeCause::Input, FrameReport{.took_input = true});
  state = after_frame(state, WakeCause::Settling, FrameReport{.output_changed = true});
  EXPECT_EQ(plan_wait(state, 1.0).cause, WakeCause::OutputChanged);
  state = after_frame(state, WakeCause::OutputChanged, FrameReport{});
  EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever);

  state = after_frame(state, WakeCause::Input, FrameReport{.took_input = true});
  state = after_frame(state, WakeCause::Settling, FrameReport{.output_changed = true});
  int follow_ups = 0;
  while (plan_wait(state, 1.0).cause == WakeCause::OutputChanged && follow_ups < 100) {
    ++follow_ups;
    state = after_frame(state, WakeCause::OutputChanged, FrameReport{.output_changed = true});
  }
  EXPECT_EQ(follow_ups, kMaxOutputFollowUps);
  EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever);
}

// A caret blink or a tooltip's delay changes the output without settling anything: it is drawn
// once, not followed.
TEST(FramePacer, ATimerFrameThatChangedTheOutputIsNotFollowed) {
  for (const WakeCause cause : {WakeCause::CaretBlink, WakeCause::HoverDelay, WakeCause::ClientTimer,
                                WakeCause::Exposed, WakeCause::ClientBusy}) {
    PacerState state = idle_state();
    state = after_frame(state, cause, FrameReport{.output_changed = true});
    EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever) << wake_cause_name(cause);
  }
}

// A caret blinks every 0.4 or 0.8 s for as long as its field is edited.
TEST(FramePacer, ACaretBlinksWithoutEnd) {
  PacerState state = idle_state();
  double now = 0.0;
  for (int blink = 0; blink < 50; ++blink) {
    state = after_frame(state, WakeCause::CaretBlink, FrameReport{.output_changed = true, .caret_due = now + 0.4});
    const WaitPlan plan = plan_wait(state, now);
    ASSERT_EQ(plan.kind, Kind::WaitUntil);
    ASSERT_EQ(plan.cause, WakeCause::CaretBlink);
    now = plan.until;
    ASSERT_EQ(wake_cause(state, plan, Woken{}, now), WakeCause::CaretBlink);
  }
}

// Hover delays end a few times after the last input, and no more: a hovered item that changes
// without input does not keep the loop drawing.
TEST(FramePacer, HoverDelaysEndAFewTimesAfterTheLastInput) {
  PacerState state = idle_state();
  double now = 0.0;
  state = after_frame(state, WakeCause::Input, FrameReport{.took_input = true, .hover_due = 0.04});
  state = after_frame(state, WakeCause::Settling, FrameReport{.hover_due = 0.04});
  int wakes = 0;
  for (int i = 0; i < 20; ++i) {
    const WaitPlan plan = plan_wait(state, now);
    if (plan.kind == Kind::WaitForever) break;
    ASSERT_EQ(plan.cause, WakeCause::HoverDelay);
    now = plan.until;
    ++wakes;
    state = after_frame(state, wake_cause(state, plan, Woken{}, now), FrameReport{.hover_due = now + 0.04});
  }
  EXPECT_EQ(wakes, kMaxHoverWakes);
  // The next input allows them again.
  state = after_frame(state, WakeCause::Input, FrameReport{.took_input = true, .hover_due = now + 0.04});
  state = after_frame(state, WakeCause::Settling, FrameReport{.hover_due = now + 0.04});
  EXPECT_EQ(plan_wait(state, now).cause, WakeCause::HoverDelay);
}

// Widgets that never settle keep the loop drawing only so long.
TEST(FramePacer, WidgetsThatNeverSettleStopAsking) {
  PacerState state = idle_state();
  int frames = 0;
  state = after_frame(state, WakeCause::ClientBusy, FrameReport{.widgets_settling = true});
  while (plan_wait(state, 1.0).cause == WakeCause::WidgetsSettling && frames < 1000) {
    ++frames;
    state = after_frame(state, WakeCause::WidgetsSettling, FrameReport{.widgets_settling = true});
  }
  EXPECT_EQ(frames, kMaxWidgetSettlingFrames);
  EXPECT_EQ(plan_wait(state, 1.0).kind, Kind::WaitForever);
}

// The first two frames lay the window out: drawn at once, then the loop waits.
TEST(FramePacer, TheFirstFramesAreDrawnAtOnce) {
  FramePacer pacer(0.0, 30.0);
  for (int i = 0; i < 2; ++i) {
    const WaitPlan plan = pacer.plan(0.0);
    ASSERT_EQ(plan.kind, Kind::Poll);
    const WakeCause cause = pacer.woken(plan, Woken{}, 0.0);
    EXPECT_EQ(cause, WakeCause::FirstFrames);
    pacer.frame_drawn(cause, FrameReport{});
  }
  const WaitPlan plan = pacer.plan(1.0);
  EXPECT_EQ(plan.kind, Kind::WaitUntil) << plan_text(plan);
  EXPECT_EQ(plan.cause, WakeCause::SaveTimer);
  EXPECT_DOUBLE_EQ(plan.until, 30.0);
}

// An idle program over a minute: it wakes only for the saves, and draws nothing.
TEST(FramePacer, AnIdleMinuteDrawsNothingAndSavesTwice) {
  FramePacer pacer(0.0, 30.0);
  pacer.frame_drawn(WakeCause::FirstFrames, FrameReport{});
  pacer.frame_drawn(WakeCause::FirstFrames, FrameReport{});
  double now = 0.1;
  int frames = 0, saves = 0, wakes = 0;
  while (now < 60.5 && wakes < 100) {
    const WaitPlan plan = pacer.plan(now);
    ASSERT_EQ(plan.kind, Kind::WaitUntil) << plan_text(plan);
    ASSERT_EQ(plan.cause, WakeCause::SaveTimer);
    now = plan.until;
    if (now > 60.5) break;
    ++wakes;
    if (pacer.save_due(now)) ++saves;
    const WakeCause cause = pacer.woken(plan, Woken{}, now);
    if (cause == WakeCause::None) continue;
    ++frames;
    pacer.frame_drawn(cause, FrameReport{});
  }
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(wakes, 2);  // only for the saves
}

TEST(FramePacer, SaveIsDueOncePerInterval) {
  FramePacer pacer(100.0, 30.0);
  EXPECT_FALSE(pacer.save_due(100.0));
  EXPECT_FALSE(pacer.save_due(129.9));
  EXPECT_TRUE(pacer.save_due(130.0));
  EXPECT_FALSE(pacer.save_due(130.1));
  EXPECT_FALSE(pacer.save_due(159.9));
  EXPECT_TRUE(pacer.save_due(160.5));
}

// A burst of keys that the input stream hands out over several frames, as the run loop paces it:
// the frame after the one that takes the last of them is drawn at once too, so that the toolkit
// settles what those keys did (a menu or an editor they closed is no longer shown).
TEST(FramePacer, TheFrameAfterTheLastEventsTheStreamHandsOutIsDrawnAtOnce) {
  InputFrame frame;
  struct Ignoring final : ToolkitInput {
    void set_key(int, bool) override {}
    void add_character(unsigned int) override {}
    void set_pointer(std::optional<ScreenPoint>) override {}
    void set_button(int, bool, EventTime) override {}
    void add_wheel(float, float) override {}
    void set_focus(bool) override {}
  } toolkit;
  InputStream stream(frame, toolkit);
  FramePacer pacer(0.0, 30.0);
  double now = 0.0;
  std::vector<bool> drawn_at_once;  // per frame after the burst arrived
  bool arrived = false;
  for (int n = 0; n < 12; ++n) {
    const WaitPlan plan = pacer.plan(now);
    if (n == 3) {
      // Enter, Escape and F2 pressed and let go while the loop waited: they arrive together.
      for (const int key : {GLFW_KEY_ENTER, GLFW_KEY_ESCAPE, GLFW_KEY_F2}) {
        stream.push(RawKey{key, KeyAction::Press, 0, Key::Unknown});
        stream.push(RawKey{key, KeyAction::Release, 0, Key::Unknown});
      }
      arrived = true;
    } else if (arrived) {
      drawn_at_once.push_back(plan.kind == Kind::Poll);
    }
    now += plan.kind == Kind::Poll ? 0.016 : 1.0;
    const WakeCause cause = pacer.woken(plan, Woken{.input = stream.waiting()}, now);
    if (cause == WakeCause::None) continue;
    const bool took = stream.take_frame();
    frame.next_frame();
    pacer.frame_drawn(cause, FrameReport{.took_input = took, .events_waiting = stream.waiting()});
  }
  // Four frames take the events (a key read as held state is let go in the frame after its
  // press), the fifth settles; the loop waits only after it.
  const std::vector<bool> expected = {true, true, true, true, false, false, false, false};
  EXPECT_EQ(drawn_at_once, expected);
}

}  // namespace
}  // namespace korvane
