// Keys at the times the user presses and lets go of them, reaching a text field through the window
// layer's input stream over frames of a given length, as in the program: each gathering between
// two frames hands out what the window system reported meanwhile, the repeats of a held key among
// them. A key pressed briefly never repeats, however slow the frames; one held past the repeat
// delay repeats, also on slow frames, and stops within a frame of its release, also while the
// pointer moves; and a key held through another key's press and release never costs that key.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/glfw_keys.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "support/headless_ui.hpp"
#include "support/held_key_probe.hpp"

namespace korvane {
namespace {

using testing::HeadlessUi;

// An event and when it reaches the window, in seconds.
struct Timed {
  double at = 0.0;
  RawInput event;
};

bool types_letter(int key) { return key >= GLFW_KEY_A && key <= GLFW_KEY_Z; }
RawCharacter letter_of(int key) { return RawCharacter{static_cast<unsigned int>('a' + (key - GLFW_KEY_A))}; }

// The window system's repeat of a held key, as X11 makes it by default: from 660 ms after the
// press, 25 times a second, for the key pressed last only, until it is let go.
constexpr double kRepeatDelay = 0.66;
constexpr double kRepeatInterval = 0.04;

// What the user does, in time: keys pressed and let go (a letter key types its letter as it goes
// down, as the window system reports it, and the window system repeats the key held), pointer
// moves and clicks.
class Timeline {
 public:
  Timeline& down(double at, int key) {
    add(at, RawKey{key, KeyAction::Press, 0, key_from_glfw(key)});
    if (types_letter(key)) add(at, letter_of(key));
    return *this;
  }
  Timeline& up(double at, int key) { return add(at, RawKey{key, KeyAction::Release, 0, key_from_glfw(key)}); }
  Timeline& tap(double at, int key, double held = 0.06) { return down(at, key).up(at + held, key); }
  Timeline& click(double at, ImVec2 where) {
    add(at, RawPointerMove{{where.x, where.y}});
    add(at + 0.05, RawButton{0, true, 0, {}});
    return add(at + 0.1, RawButton{0, false, 0, {}});
  }

  // In the order they reach the window (events at one time in the order they were added), with
  // the window system's repeats.
  std::vector<Timed> events() const {
    std::vector<Timed> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });
    std::vector<Timed> out;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      out.push_back(sorted[i]);
      const auto* key = std::get_if<RawKey>(&sorted[i].event);
      if (key == nullptr || key->action != KeyAction::Press) continue;
      // Until the key is let go or another key goes down, whichever comes first.
      double until = 1e9;
      for (std::size_t j = i + 1; j < sorted.size(); ++j) {
        const auto* later = std::get_if<RawKey>(&sorted[j].event);
        if (later != nullptr && (later->action == KeyAction::Press || later->glfw_key == key->glfw_key)) {
          until = sorted[j].at;
          break;
        }
      }
      for (double at = sorted[i].at + kRepeatDelay; at < until; at += kRepeatInterval) {
        out.push_back(Timed{at, RawKey{key->glfw_key, KeyAction::Repeat, 0, key->logical}});
        if (types_letter(key->glfw_key)) out.push_back(Timed{at, letter_of(key->glfw_key)});
      }
    }
    std::stable_sort(out.begin(), out.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });
    return out;
  }

 private:
  Timeline& add(double at, RawInput event) {
    events_.push_back(Timed{at, std::move(event)});
    return *this;
  }
  std::vector<Timed> events_;
};

const ImVec2 kFieldRight(390, 20);

// One text field, drawn on frames whose lengths `frame_seconds` gives, fed through an InputStream.
class TimedField {
 public:
  explicit TimedField(std::string start) : text(std::move(start)) {}

  // The field takes the keyboard with a click at its right end (so the caret stands after its
  // text), on quick frames; the events of `user` then begin at 1 s.
  void run(const Timeline& user, const std::function<double()>& frame_seconds) {
    Timeline focus;
    focus.click(0.2, kFieldRight);
    feed(focus.events(), [] { return 1.0 / 60.0; }, 1.0);
    std::vector<Timed> events = user.events();
    for (Timed& e : events) e.at += 1.0;
    feed(events, frame_seconds, events.empty() ? clock_ : events.back().at);
  }

  std::string text;
  std::vector<std::string> text_per_frame;

 private:
  // Frames until `until` and until no event waits.
  void feed(const std::vector<Timed>& events, const std::function<double()>& frame_seconds, double until) {
    std::size_t next = 0;
    for (int n = 0; n < 10000 && (clock_ <= until || next < events.size() || stream_.waiting()); ++n) {
      const double length = frame_seconds();
      clock_ += length;
      // What the window system reported while the last frame was drawn, handed out now.
      for (; next < events.size() && events[next].at <= clock_; ++next) stream_.push(events[next].event);
      stream_.take_frame();
      toolkit_.before_new_frame();
      ImGui::GetIO().DeltaTime = static_cast<float>(length);
      ui_.frame([this] { draw(); });
      text_per_frame.push_back(text);
    }
  }
  void draw() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 200));
    ImGui::Begin("veld", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::SetNextItemWidth(400);
    ImGui::InputText("##tekst", &text);
    ImGui::End();
  }

  HeadlessUi ui_;
  ImGuiInput toolkit_;
  InputStream stream_{ui_.input(), toolkit_};
  double clock_ = 0.0;
};

std::function<double()> every(double seconds) {
  return [seconds] { return seconds; };
}

// A key held about 120 ms while another is tapped, then "X" typed, in "abc" with the caret at the
// end: what each rollover gives at 16 ms a frame, and at half a second a frame with the burst
// falling anywhere in the frame.
TEST(KeyTiming, AKeyHeldThroughAnotherKeysTapCostsItNothing) {
  const struct {
    const char* name;
    int held;
    int tapped;
    const char* after;
  } cases[] = {
      {"Left and Backspace", GLFW_KEY_LEFT, GLFW_KEY_BACKSPACE, "aXc"},
      {"Left and Delete", GLFW_KEY_LEFT, GLFW_KEY_DELETE, "abX"},
      {"End and Backspace", GLFW_KEY_END, GLFW_KEY_BACKSPACE, "abX"},
      {"Right and Home", GLFW_KEY_RIGHT, GLFW_KEY_HOME, "Xabc"},
  };
  for (const auto& c : cases) {
    for (const double frame : {0.016, 0.5}) {
      for (const double start : {0.0, 0.1, 0.2, 0.3, 0.42}) {
        if (frame < 0.1 && start > 0.0) continue;
        SCOPED_TRACE(std::string(c.name) + ", frames of " + std::to_string(frame) + " s, from " +
                     std::to_string(start) + " s");
        Timeline user;
        user.down(start, c.held).tap(start + 0.04, c.tapped, 0.03).up(start + 0.12, c.held);
        user.tap(start + 0.2, GLFW_KEY_X);
        TimedField field("abc");
        field.run(user, every(frame));
        // The field types the letter as it is: "x"; the case's letter is upper-case for reading.
        std::string expected = c.after;
        std::replace(expected.begin(), expected.end(), 'X', 'x');
        EXPECT_EQ(field.text, expected);
      }
    }
  }
}

// A key held past the window system's repeat delay repeats: at 16 ms a frame each time the window
// system repeats it, on slow frames once in every frame that gathered repeats of it before the
// gathering with its release (which drops the repeat that waits), and never more than once a frame.
TEST(KeyTiming, AKeyHeldPastTheRepeatDelayRepeatsAlsoOnSlowFrames) {
  const struct {
    double frame;
    double held;
    std::size_t least, most;  // letters taken: the press and the repeats shown
  } cases[] = {
      {0.016, 1.0, 10, 10},  // repeats from 0.66 s to 1 s, every 40 ms
      {0.3, 1.0, 2, 2},      // the repeats fall into two gatherings, the second with the release
      {0.5, 1.0, 2, 3},
      {0.5, 3.0, 6, 6},      // a repeat in each of five frames after the press's
      {2.0, 1.5, 1, 1},      // press, repeats and release come within one gathering: a tap
      {2.0, 5.0, 2, 2},      // the repeats that came with the press, in the frame after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("held " + std::to_string(c.held) + " s, frames of " + std::to_string(c.frame) + " s");
    const std::string start = "abcdefghijklmnopqrstuvwxyz";
    TimedField field(start);
    field.run(Timeline().down(0.05, GLFW_KEY_BACKSPACE).up(0.05 + c.held, GLFW_KEY_BACKSPACE), every(c.frame));
    EXPECT_GE(start.size() - field.text.size(), c.least);
    EXPECT_LE(start.size() - field.text.size(), c.most);
    for (std::size_t i = 1; i < field.text_per_frame.size(); ++i)
      EXPECT_LE(field.text_per_frame[i - 1].size() - field.text_per_frame[i].size(), 1u) << "frame " << i;
  }
}

// A key that repeats stops when another key goes down: Left held for 1.2 s and repeating,
// Backspace tapped after 0.9 s, then "x" typed. The Backspace takes the letter left of the caret,
// and "x" comes where it was, however the frames fall.
TEST(KeyTiming, AKeyPressedWhileAnotherRepeatsActsAndEndsTheRepeating) {
  const std::string start = "abcdefghijklmnop";
  for (const double frame : {0.016, 0.3}) {
    for (double phase = 0.0; phase < 0.05; phase += 0.007) {
      SCOPED_TRACE("frames of " + std::to_string(frame) + " s, from " + std::to_string(phase) + " s");
      Timeline user;
      user.down(phase, GLFW_KEY_LEFT).tap(phase + 0.9, GLFW_KEY_BACKSPACE, 0.04).up(phase + 1.2, GLFW_KEY_LEFT);
      user.tap(phase + 1.3, GLFW_KEY_X);
      TimedField field(start);
      field.run(user, every(frame));
      std::string text = field.text;
      ASSERT_EQ(text.size(), start.size());
      const std::size_t x = text.find('x');
      ASSERT_NE(x, std::string::npos);
      EXPECT_LT(x, start.size() - 2) << "Left moved the caret and repeated";
      std::string without = start;
      without.erase(x, 1);
      text.erase(x, 1);
      EXPECT_EQ(text, without) << field.text;
    }
  }
}

// A key held for seconds while the pointer moves over the window, as Backspace is held in a name
// field over a slow view: the window system repeats it every 40 ms and the pointer moves every
// 16 ms. Whatever the frames' length, and wherever the release falls in a frame, the key acts in
// at most one frame drawn after its release, a key pressed after the release reaches the next
// frame, and while it was held it acted as often as there were frames to show it (once a frame).
TEST(KeyTiming, AHeldKeyStopsWithinAFrameOfItsReleaseWhileThePointerMoves) {
  for (const int key : {GLFW_KEY_BACKSPACE, GLFW_KEY_LEFT}) {
    for (const double frame : {0.016, 0.1, 0.3, 0.5, 2.0}) {
      for (const double phase : {0.0, 0.37, 0.71}) {
        SCOPED_TRACE(std::string(key == GLFW_KEY_LEFT ? "Left" : "Backspace") + ", frames of " +
                     std::to_string(frame) + " s, from " + std::to_string(phase * frame) + " s");
        testing::HeldKeyRun run;
        run.key = key;
        run.frame = frame;
        run.held = 4.0;
        run.press_at = phase * frame;
        const testing::HeldKeyResult result = testing::HeldKeyProbe().run(run);
        EXPECT_LE(result.frames_acting_after_release(), 1);
        EXPECT_EQ(result.frames_until_after(), std::optional<int>(0));
        const auto acted = std::count_if(result.frames.begin(), result.frames.end(),
                                         [](const testing::HeldKeyFrame& f) { return f.acted; });
        // The press, and then a repeat in each frame that gathered repeats before the release
        // (one that came with the press waits for the frame after the press's): every repeat on
        // quick frames.
        using testing::HeldKeyProbe;
        const auto repeats = static_cast<long>(
            std::ceil((run.held - HeldKeyProbe::kRepeatDelay) / HeldKeyProbe::kRepeatInterval));
        const auto press_frame = std::find_if(result.frames.begin(), result.frames.end(),
                                              [&](const testing::HeldKeyFrame& f) { return f.at >= result.press_at; });
        const auto showing = std::count_if(press_frame + 1, result.frames.end(), [&](const testing::HeldKeyFrame& f) {
          return f.at >= result.press_at + HeldKeyProbe::kRepeatDelay + HeldKeyProbe::kRepeatInterval &&
                 f.at < result.release_at;
        });
        EXPECT_GE(acted, frame < HeldKeyProbe::kRepeatInterval ? 1 + repeats : 1 + showing);
        EXPECT_LE(acted, 1 + repeats);
        if (key == GLFW_KEY_BACKSPACE) {
          EXPECT_EQ(run.text - result.text.size(), static_cast<std::size_t>(acted));
        }
      }
    }
  }
}

// At 60 frames a second a held key acts once for its press and once for each repeat the window
// system sent, wherever its release falls: also when its last repeat and its release come while
// one frame is drawn (the repeat acts in the frame that gathered them, the release in the next).
// The holds end at every millisecond of the 40 ms between two repeats (so at every point of a
// frame), the repeats falling at three points of a frame.
TEST(KeyTiming, AtSixtyFramesAHeldKeyActsForItsPressAndEachRepeat) {
  for (const int key : {GLFW_KEY_BACKSPACE, GLFW_KEY_LEFT}) {
    for (const double press_at : {0.0, 0.005, 0.011}) {
      if (key == GLFW_KEY_LEFT && press_at > 0.0) continue;
      for (int ms = 0; ms < 40; ++ms) {
        testing::HeldKeyRun run;
        run.key = key;
        run.frame = 0.016;
        run.held = 0.7 + ms * 0.001;
        run.press_at = press_at;
        const testing::HeldKeyResult result = testing::HeldKeyProbe().run(run);
        SCOPED_TRACE(std::string(key == GLFW_KEY_LEFT ? "Left" : "Backspace") + " held " + std::to_string(run.held) +
                     " s from " + std::to_string(press_at) + " s into a frame");
        EXPECT_EQ(result.frames_acting(), 1 + result.repeats);
        if (key == GLFW_KEY_BACKSPACE) {
          EXPECT_EQ(run.text - result.text.size(), static_cast<std::size_t>(1 + result.repeats));
        }
        EXPECT_LE(result.frames_acting_after_release(), 1);
        EXPECT_EQ(result.frames_until_after(), std::optional<int>(0));
      }
    }
  }
}

// On slow frames a held key acts in at most one frame after its release, wherever the press and
// the release fall in a frame and however long the key was held (within one 2 s frame too), while
// the pointer moves; and the key pressed after the release reaches the next frame, or the one
// after it where it came with the held key's press (two keys pressed in one frame are shown one
// frame apart).
TEST(KeyTiming, OnSlowFramesAHeldKeyActsInOneFrameAfterItsReleaseAtMost) {
  for (const double frame : {0.3, 0.5, 2.0}) {
    for (const double held : {0.8, 1.5, 2.7}) {
      for (int eighth = 0; eighth < 8; ++eighth) {
        testing::HeldKeyRun run;
        run.frame = frame;
        run.held = held;
        run.press_at = frame * eighth / 8.0;
        const testing::HeldKeyResult result = testing::HeldKeyProbe().run(run);
        SCOPED_TRACE("frames of " + std::to_string(frame) + " s, held " + std::to_string(held) + " s from " +
                     std::to_string(run.press_at) + " s into a frame");
        EXPECT_LE(result.frames_acting_after_release(), 1);
        const auto gathering = [&](double at) {
          return std::find_if(result.frames.begin(), result.frames.end(),
                              [&](const testing::HeldKeyFrame& f) { return f.at >= at; });
        };
        const int later = gathering(result.press_at) == gathering(result.after_at) ? 1 : 0;
        EXPECT_EQ(result.frames_until_after(), std::optional<int>(later));
        EXPECT_GE(result.frames_acting(), 1);
        EXPECT_LE(result.frames_acting(), 1 + result.repeats);
        EXPECT_EQ(run.text - result.text.size(), static_cast<std::size_t>(result.frames_acting()));
      }
    }
  }
}

// What a text field holding `start` with the caret at its end makes of the keys pressed in their
// order (each press acting once).
std::string typed(std::string text, const std::vector<int>& presses) {
  std::size_t caret = text.size();
  for (const int key : presses) {
    if (types_letter(key)) {
      text.insert(caret++, 1, static_cast<char>('a' + (key - GLFW_KEY_A)));
    } else if (key == GLFW_KEY_LEFT) {
      caret -= caret > 0 ? 1 : 0;
    } else if (key == GLFW_KEY_RIGHT) {
      caret += caret < text.size() ? 1 : 0;
    } else if (key == GLFW_KEY_HOME) {
      caret = 0;
    } else if (key == GLFW_KEY_END) {
      caret = text.size();
    } else if (key == GLFW_KEY_BACKSPACE && caret > 0) {
      text.erase(--caret, 1);
    } else if (key == GLFW_KEY_DELETE && caret < text.size()) {
      text.erase(caret, 1);
    }
  }
  return text;
}

// A typist at a realistic pace: 40 keys, letters and the editing keys, each pressed 40 to 250 ms
// after the one before and held 50 to 200 ms (so a key is often still down when the next goes
// down), over frames of 0.3 to 2 s and of 16 ms. The field holds what the keys typed in their
// order.
TEST(KeyTiming, ARandomTypistOnSlowFramesGetsWhatWasTyped) {
  const int editing[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_HOME, GLFW_KEY_END, GLFW_KEY_BACKSPACE,
                         GLFW_KEY_DELETE};
  for (const bool slow : {true, false}) {
    const int runs = slow ? 300 : 40;
    int differing = 0;
    for (int run = 0; run < runs; ++run) {
      std::mt19937 random(static_cast<unsigned>(run) * 7919u + (slow ? 1u : 2u));
      std::uniform_real_distribution<double> gap(0.04, 0.25), hold(0.05, 0.2), frame(0.3, 2.0);
      std::uniform_int_distribution<int> pick(0, 11), letter(0, 25);
      Timeline user;
      std::vector<int> presses;
      std::vector<std::pair<int, double>> down_until;  // keys down, and when they go up
      double at = 0.0;
      for (int i = 0; i < 40; ++i) {
        at += gap(random);
        int key = pick(random);
        key = key < 6 ? editing[key] : GLFW_KEY_A + letter(random);
        // A key still down is not pressed again.
        if (std::any_of(down_until.begin(), down_until.end(),
                        [&](const auto& d) { return d.first == key && d.second > at; }))
          continue;
        const double up = at + hold(random);
        user.down(at, key).up(up, key);
        down_until.emplace_back(key, up);
        presses.push_back(key);
      }
      TimedField field("abc");
      field.run(user, slow ? std::function<double()>([&] { return frame(random); }) : every(0.016));
      const std::string expected = typed("abc", presses);
      if (field.text != expected) {
        ++differing;
        if (differing <= 3) ADD_FAILURE() << "run " << run << ": " << field.text << ", typed " << expected;
      }
    }
    EXPECT_EQ(differing, 0) << (slow ? "slow frames" : "16 ms frames") << ", of " << runs << " runs";
  }
}

}  // namespace
}  // namespace korvane
