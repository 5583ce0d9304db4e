#include <gtest/gtest.h>

#include "platform/frame_pacer.hpp"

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
