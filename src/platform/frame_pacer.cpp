#include "platform/frame_pacer.hpp"

#include <algorithm>

namespace korvane {

FramePacer::FramePacer(double now, double save_interval_seconds, double idle_wait_seconds)
    : next_save_(now + save_interval_seconds),
      save_interval_(save_interval_seconds),
      idle_wait_(idle_wait_seconds) {}

double FramePacer::wait_before_next_frame(bool busy, double now) const {
  if (busy || settle_frames_ > 0) return 0.0;
  // Wake up for the save; a wait of 0 would poll, so keep a small positive wait.
  return std::clamp(next_save_ - now, 0.001, idle_wait_);
}

void FramePacer::events_gathered(bool polled, bool input_taken) {
  if (polled && settle_frames_ > 0) --settle_frames_;
  if (input_taken) settle_frames_ = std::max(settle_frames_, 1);
}

bool FramePacer::save_due(double now) {
  if (now < next_save_) return false;
  next_save_ = now + save_interval_;
  return true;
}

}  // namespace korvane
