// Random sessions of the whole program (monkey_run.hpp): a short, fixed set of seeds in every
// test run, and a long run chosen on the command line (make monkey SEEDS=... STEPS=...), which
// reports the seed and step of whatever it finds so that the step can be replayed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "monkey/monkey_run.hpp"

namespace korvane::testing {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(KORVANE_TEST_DATA_DIR) / "samples";

// Steps of each seed of the short run.
constexpr int kShortSteps = 600;

// An unset variable and one set to an empty string both come back as nullopt, so a caller's
// value_or default covers both and an empty KORVANE_MONKEY_SEEDS skips the long run just as a
// missing one does.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

// "7", "1-100" or "3,5,9-12".
std::vector<std::uint64_t> seeds_of(const std::string& text) {
  // For "3,5,9-12" the parts are "3", "5" and "9-12", which gives 3, 5, 9, 10, 11, 12. Order and
  // duplicates are kept, so a seed named twice is run twice.
  std::vector<std::uint64_t> seeds;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(',', at);
    // The last part has no comma after it and runs to the end of the text; `at` then becomes size
    // + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    const std::size_t dash = part.find('-');
    // Without a dash, `dash` is npos and substr takes the whole part. std::stoull throws when a
    // part does not start with a number, as with the empty part in "3,,5".
    const std::uint64_t first = std::stoull(part.substr(0, dash));
    const std::uint64_t last = dash == std::string::npos ? first : std::stoull(part.substr(dash + 1));
    // Both ends are included; a range written downwards, such as "5-3", adds no seeds.
    for (std::uint64_t s = first; s <= last; ++s) seeds.push_back(s);
    at = end + 1;
  }
  return seeds;
}

// Carries the figures out of run_seed, since the MonkeyRun they come from is destroyed when that
// function returns.
struct Outcome {
  std::string coverage;
  int steps = 0;
  int redraws = 0;
  bool failed = false;
};

// Runs the seed for `steps` steps; `log`: every step's action on standard error.
Outcome run_seed(std::uint64_t seed, int steps, bool log) {
  MonkeyRun run(seed, kSamples);
  Outcome outcome;
  for (int i = 0; i < steps; ++i) {
    const MonkeyStep step = run.step();
    if (log) std::fprintf(stderr, "monkey: seed %llu, step %d: %s%s\n", static_cast<unsigned long long>(seed),
                          step.number, step.action.c_str(), step.changed ? " [document changed]" : "");
    if (!step.redraw.empty()) {
      std::fprintf(stderr, "monkey: seed %llu, step %d (%s): %s\n", static_cast<unsigned long long>(seed), step.number,
                   step.action.c_str(), step.redraw.c_str());
      // ADD_FAILURE records the failure without leaving the function, so the outcome is still
      // filled in and the long run goes on to its next seed. The replay's STEPS is the failing
      // step's own number, because a step depends on all the steps before it.
      ADD_FAILURE() << "seed " << seed << ", step " << step.number << " (" << step.action << "): " << step.redraw
                    << "\nreplay: make monkey SEEDS=" << seed << " STEPS=" << step.number << " MONKEY_LOG=1";
      outcome.failed = true;
      break;
    }
    if (!step.fault.empty()) {
      ADD_FAILURE() << "seed " << seed << ", step " << step.number << " (" << step.action << "): " << step.fault
                    << "\nreplay: make monkey SEEDS=" << seed << " STEPS=" << step.number << " MONKEY_LOG=1";
      outcome.failed = true;
      break;
    }
  }
  // Taken from the run and not from `steps`, as a break above ends the seed early.
  outcome.steps = run.steps_done();
  outcome.redraws = run.redraw_faults();
  outcome.coverage = run.coverage().text();
  return outcome;
}

class MonkeySeeds : public ::testing::TestWithParam<std::uint64_t> {};

// The outcome can be dropped here, because run_seed has already recorded any failure with the test
// framework.
TEST_P(MonkeySeeds, NothingTheUserDoesBreaksTheProgram) { run_seed(GetParam(), kShortSteps, false); }

INSTANTIATE_TEST_SUITE_P(Fixed, MonkeySeeds, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

// KORVANE_MONKEY_SEEDS (for instance "1-20") and KORVANE_MONKEY_STEPS (per seed, 1000 without
// it); KORVANE_MONKEY_LOG=1 prints every step.
TEST(Monkey, LongRun) {
  const std::optional<std::string> seeds = environment("KORVANE_MONKEY_SEEDS");
  if (!seeds) GTEST_SKIP() << "KORVANE_MONKEY_SEEDS is not set";
  const int steps = std::stoi(environment("KORVANE_MONKEY_STEPS").value_or("1000"));
  // Any non-empty value other than "0" turns the log on.
  const bool log = environment("KORVANE_MONKEY_LOG").value_or("0") != "0";
  int total = 0, redraws = 0, failed = 0;
  const auto began = std::chrono::steady_clock::now();
  for (const std::uint64_t seed : seeds_of(*seeds)) {
    const auto seed_began = std::chrono::steady_clock::now();
    const Outcome outcome = run_seed(seed, steps, log);
    total += outcome.steps;
    redraws += outcome.redraws;
    failed += outcome.failed ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - seed_began).count();
    std::printf("monkey: seed %llu: %d steps%s, %d redraw differences, %.1f s\n", static_cast<unsigned long long>(seed),
                outcome.steps, outcome.failed ? " (stopped by a fault)" : "", outcome.redraws, seconds);
    std::printf("monkey: seed %llu went through %s\n", static_cast<unsigned long long>(seed), outcome.coverage.c_str());
    // Flushed after each seed so that finished results are not lost in the buffer if a later seed
    // aborts the process.
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("monkey: %d steps over %zu seeds in %.1f s; %d seeds stopped by a fault, %d redraw differences\n", total,
              seeds_of(*seeds).size(), seconds, failed, redraws);
}

}  // namespace
}  // namespace korvane::testing
