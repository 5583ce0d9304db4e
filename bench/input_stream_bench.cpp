// Backspace held 6 s in a text field while the pointer moves every 16 ms, through the window
// layer's input stream on frames of a fixed length (the argument, in milliseconds): in simulated
// time, the frames that took events, how long after the user's last event the last
// of the input was handed out, and the frames that acted on Backspace after it went up. The time
// measured is that of simulating it (a few hundred headless frames).
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace korvane
