// Backspace held 6 s in a text field while the pointer moves every 16 ms, through the window
// layer's input stream on frames of a fixed length (the argument, in milliseconds): in simulated
// time, the frames that took events, how long after the user's last event the last
// of the input was handed out, and the frames that acted on Backspace after it went up. The time
// measured is that of simulating it (a few hundred headless frames).
#include <benchmark/benchmark.h>

#include <random>

#include "support/held_key_probe.hpp"

namespace korvane {
namespace {

void BM_HeldKeyWithPointerMoves(benchmark::State& state) {
  testing::HeldKeyRun run;
  run.frame = static_cast<double>(state.range(0)) / 1000.0;
  run.key = GLFW_KEY_BACKSPACE;
  run.held = 6.0;
  run.move_every = 0.016;
  run.after = -1;  // the release is the user's last event
  run.press_at = 0.13;  // the release comes within a frame
  testing::HeldKeyResult result;
  for (auto _ : state) {
    result = testing::HeldKeyProbe().run(run);
    benchmark::DoNotOptimize(result.frames.data());
  }
  state.counters["frames"] = result.frames_taking();
  state.counters["last_input_delay_s"] = result.last_input_delay();
  state.counters["acting_after_release"] = result.frames_acting_after_release();
}
BENCHMARK(BM_HeldKeyWithPointerMoves)->Arg(16)->Arg(100)->Arg(300)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Backspace held 0.7 to 2 s, 200 times, at 16 ms frames, the press at any point of a frame, while
// the pointer moves: the holds that deleted fewer characters than the press and the window
// system's repeats of it, and those that deleted more. The time is that of simulating the 200.
void BM_HeldBackspaceAtSixtyFrames(benchmark::State& state) {
  int fewer = 0;
  int more = 0;
  for (auto _ : state) {
    std::mt19937 random(66);
    std::uniform_real_distribution<double> held(0.7, 2.0), phase(0.0, 0.016);
    fewer = more = 0;
    for (int hold = 0; hold < 200; ++hold) {
      testing::HeldKeyRun run;
      run.frame = 0.016;
      run.held = held(random);
      run.press_at = phase(random);
      const testing::HeldKeyResult result = testing::HeldKeyProbe().run(run);
      const auto deleted = static_cast<int>(run.text - result.text.size());
      fewer += deleted < 1 + result.repeats ? 1 : 0;
      more += deleted > 1 + result.repeats ? 1 : 0;
    }
  }
  state.counters["holds_deleting_fewer"] = fewer;
  state.counters["holds_deleting_more"] = more;
}
BENCHMARK(BM_HeldBackspaceAtSixtyFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
