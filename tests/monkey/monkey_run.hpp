#pragma once
// A seeded random session of the whole program on the headless window with the real toolkit,
// fed as the window host feeds it: the window system's events go through the window layer's
// input stream, and the run loop's own frame pacer decides when frames are drawn. Step after
// step it clicks, double clicks, right clicks and drags the widgets of the last frame, the
// panes, the canvas and its nodes, presses keys and chords, types texts, turns the wheel, lets
// time pass, closes and restarts the program; the native dialogs are answered from a folder of
// its own. After every step the document must be sound (monkey_checks.hpp), and where the loop
// comes to rest a frame drawn again must draw what the last one drew.
//
// The same seed makes the same session: the program's ids come from a random source seeded by
// it, and the session's paths have the same width on screen in every run.
#include <array>
#include <cstdint>
#include <map>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace korvane::testing {

class MonkeyFiles;

struct MonkeyStep {
  int number = 0;         // from 1
  std::string action;     // what the step did, for the report
  std::string fault;      // empty: every check held
  std::string redraw;     // empty: a frame drawn again at rest drew the same
  bool changed = false;   // the step changed the document
};

// What a run went through, to judge what it covered.
struct MonkeyCoverage {
  int document_changes = 0;   // steps after which the document's text differed
  int field_steps = 0;        // steps after which a text field held the keyboard
  int dialogs = 0;            // native dialogs answered
  int restarts = 0;           // the program ended (closed or not) and started again
  int redraws_compared = 0;   // steps after which a frame was drawn again at rest and compared
  std::array<int, 6> notation_steps{};  // steps ending with a view of each notation current
  // Steps ending with each of the program's windows open, by name.
  std::map<std::string, int> windows;
  std::string text() const;
};

class MonkeyRun {
 public:
  // `samples`: the tests' sample models (tests/data/samples).
  MonkeyRun(std::uint64_t seed, const std::filesystem::path& samples);
  ~MonkeyRun();
  MonkeyRun(const MonkeyRun&) = delete;
  MonkeyRun& operator=(const MonkeyRun&) = delete;

  // One random step and the checks after it.
  MonkeyStep step();

  std::uint64_t seed() const { return seed_; }
  int steps_done() const { return steps_; }
  // Steps after which a frame drawn again at rest drew another picture.
  int redraw_faults() const { return redraw_faults_; }
  const MonkeyCoverage& coverage() const { return coverage_; }

 private:
  struct Session;
  class Actions;

  void start_session(bool with_argument);
  std::string check_after_step();
  // Notes what the step went through; true when it changed the document.
  bool note_coverage();
  // What keeps the program asking for frames at once.
  std::string busy_with() const;

  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::unique_ptr<MonkeyFiles> files_;
  std::unique_ptr<Session> session_;
  int steps_ = 0;
  int redraw_faults_ = 0;
  MonkeyCoverage coverage_;
  std::string last_text_;
};

// Writes "monkey: seed S, step N" to standard error when the process is ended by a signal (an
// assertion of the toolkit aborts it), so that the step can be replayed; the run in progress
// keeps it up to date.
void report_step_on_abort(std::uint64_t seed, int step);
// And what the step does at the moment.
void report_action_on_abort(std::string_view action);

}  // namespace korvane::testing
