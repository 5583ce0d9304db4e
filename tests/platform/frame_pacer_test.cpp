#include <gtest/gtest.h>

#include "platform/frame_pacer.hpp"

#include <GLFW/glfw3.h>  // key codes

#include "platform/input_stream.hpp"

#include <optional>
#include <vector>

namespace korvane {
namespace {

TEST(FramePacer, IdleLoopWaitsAndAnEventGetsOneSettlingFrame) {
  FramePacer pacer(0.0, 30.0, 0.5);
  // The first two frames are drawn at once.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pacer.wait_before_next_frame(false, 0.0), 0.0);
    pacer.events_gathered(true, false);
  }
  EXPECT_DOUBLE_EQ(pacer.wait_before_next_frame(false, 1.0), 0.5);
  pacer.events_gathered(false, false);  // the wait timed out
  EXPECT_DOUBLE_EQ(pacer.wait_before_next_frame(false, 1.5), 0.5);

  pacer.events_gathered(false, true);  // woken by an event
  EXPECT_EQ(pacer.wait_before_next_frame(false, 2.0), 0.0);
  pacer.events_gathered(true, false);
  EXPECT_GT(pacer.wait_before_next_frame(false, 2.0), 0.0);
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
  FramePacer pacer(0.0, 30.0, 0.5);
  double now = 0.0;
  std::vector<bool> drawn_at_once;  // per frame after the burst arrived
  bool arrived = false;
  for (int n = 0; n < 12; ++n) {
    const double wait = pacer.wait_before_next_frame(stream.waiting(), now);
    if (n == 3) {
      // Enter, Escape and F2 pressed and let go while the loop waited: they arrive together.
      for (const int key : {GLFW_KEY_ENTER, GLFW_KEY_ESCAPE, GLFW_KEY_F2}) {
        stream.push(RawKey{key, KeyAction::Press, 0, Key::Unknown});
        stream.push(RawKey{key, KeyAction::Release, 0, Key::Unknown});
      }
      arrived = true;
    } else if (arrived) {
      drawn_at_once.push_back(wait <= 0.0);
    }
    now += wait > 0.0 ? wait : 0.016;
    pacer.events_gathered(wait <= 0.0, stream.take_frame());
    frame.next_frame();
  }
  // Four frames take the events (a key read as held state is let go in the frame after its
  // press), the fifth settles; the loop waits only after it.
  const std::vector<bool> expected = {true, true, true, true, false, false, false, false};
  EXPECT_EQ(drawn_at_once, expected);
}

TEST(FramePacer, BusyClientPollsAndTheWaitEndsForTheSave) {
  FramePacer pacer(0.0, 30.0, 0.5);
  pacer.events_gathered(true, false);
  pacer.events_gathered(true, false);
  EXPECT_EQ(pacer.wait_before_next_frame(true, 5.0), 0.0);
  EXPECT_NEAR(pacer.wait_before_next_frame(false, 29.8), 0.2, 1e-9);
  EXPECT_GT(pacer.wait_before_next_frame(false, 31.0), 0.0);  // overdue: still a real wait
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

}  // namespace
}  // namespace korvane
