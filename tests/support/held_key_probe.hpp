#pragma once
// A key held in a text field while the pointer moves over the window, fed through the window
// layer's input stream over frames of one length, as in the program: each gathering between two
// frames hands out what the window system reported while the frame before was drawn, the held
// key's repeats among it. After the key goes up the user presses another key. What each frame
// took, and what the toolkit saw of the held key in it, is recorded.
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/glfw_keys.hpp"
#include "platform/imgui_input.hpp"
#include "platform/input_stream.hpp"
#include "support/headless_ui.hpp"

namespace korvane::testing {

struct HeldKeyRun {
  double frame = 0.5;          // seconds a frame takes
  int key = GLFW_KEY_BACKSPACE;
  double held = 6.0;           // seconds from the press to the release
  double move_every = 0.016;   // the pointer moves this often while the key is down; 0: not at all
  double press_at = 0.0;       // seconds after the field took the keyboard
  int after = GLFW_KEY_ENTER;  // pressed this long after the release, and let go
  double after_gap = 0.02;
  std::size_t text = 400;      // characters in the field, the caret after them
};

struct HeldKeyFrame {
  double at = 0.0;             // when the frame took its events (its drawing begins)
  bool took = false;           // it took events
  bool acted = false;          // the toolkit saw the held key pressed or repeated
  bool took_after = false;     // it took the press of the key pressed after the release
};

struct HeldKeyResult {
  double frame = 0.0;
  double press_at = 0.0, release_at = 0.0, after_at = 0.0, last_event_at = 0.0;
  int repeats = 0;                   // the window system's repeats of the held key
  std::vector<HeldKeyFrame> frames;  // from the first that may take the press
  std::string text;

  // Frames in which the toolkit saw the held key pressed or repeated.
  int frames_acting() const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const HeldKeyFrame& f) { return f.acted; }));
  }
  // Frames that took events.
  int frames_taking() const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [](const HeldKeyFrame& f) { return f.took; }));
  }
  // From the user's last event to the frame that took the last of the input.
  double last_input_delay() const {
    for (auto f = frames.rbegin(); f != frames.rend(); ++f)
      if (f->took) return f->at - last_event_at;
    return 0.0;
  }
  // Frames still being drawn when the key went up, or begun after, that acted on the key.
  int frames_acting_after_release() const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const HeldKeyFrame& f) {
      return f.acted && f.at + frame > release_at;
    }));
  }
  // Frames from the first one begun after the later key's press to the one that took it: 0 when
  // the next frame took it; none when no frame did.
  std::optional<int> frames_until_after() const {
    std::optional<std::size_t> next;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (!next && frames[i].at >= after_at) next = i;
      if (frames[i].took_after) {
        if (!next) return std::nullopt;
        return static_cast<int>(i) - static_cast<int>(*next);
      }
    }
    return std::nullopt;
  }
};

class HeldKeyProbe {
 public:
  // The window system's repeat of a held key, as X11 makes it by default: from 660 ms after the
  // press, 25 times a second.
  static constexpr double kRepeatDelay = 0.66;
  static constexpr double kRepeatInterval = 0.04;

  HeldKeyResult run(const HeldKeyRun& run) {
    text_ = std::string(run.text, 'a');
    // The field takes the keyboard with a click, and End puts the caret after its text, on quick
    // frames.
    std::vector<Timed> focus;
    const ImVec2 right(390, 20);
    focus.push_back({0.1, RawPointerMove{{right.x, right.y}}});
    focus.push_back({0.15, RawButton{0, true, 0, {}}});
    focus.push_back({0.2, RawButton{0, false, 0, {}}});
    focus.push_back({0.3, RawKey{GLFW_KEY_END, KeyAction::Press, 0, Key::End}});
    focus.push_back({0.35, RawKey{GLFW_KEY_END, KeyAction::Release, 0, Key::End}});
    feed(focus, 1.0 / 60.0, 0.5, nullptr);

    HeldKeyResult result;
    result.frame = run.frame;
    result.press_at = clock_ + run.press_at;
    result.release_at = result.press_at + run.held;
    result.after_at = result.release_at + run.after_gap;
    const Key logical = key_from_glfw(run.key);
    std::vector<Timed> user;
    user.push_back({result.press_at, RawKey{run.key, KeyAction::Press, 0, logical}});
    for (double at = result.press_at + kRepeatDelay; at < result.release_at; at += kRepeatInterval) {
      user.push_back({at, RawKey{run.key, KeyAction::Repeat, 0, logical}});
      ++result.repeats;
    }
    if (run.move_every > 0.0) {
      int n = 0;
      for (double at = result.press_at + run.move_every / 2; at < result.release_at; at += run.move_every, ++n)
        user.push_back({at, RawPointerMove{{300.0f + static_cast<float>(n % 200), 300.0f + static_cast<float>(n % 7)}}});
    }
    user.push_back({result.release_at, RawKey{run.key, KeyAction::Release, 0, logical}});
    result.last_event_at = result.release_at;
    if (run.after >= 0) {
      user.push_back({result.after_at, RawKey{run.after, KeyAction::Press, 0, key_from_glfw(run.after)}});
      user.push_back({result.after_at + 0.05, RawKey{run.after, KeyAction::Release, 0, key_from_glfw(run.after)}});
      result.last_event_at = result.after_at + 0.05;
    }
    std::stable_sort(user.begin(), user.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });
    watched_ = run.key;
    after_ = run.after;
    feed(user, run.frame, result.last_event_at, &result.frames);
    result.text = text_;
    return result;
  }

 private:
  struct Timed {
    double at = 0.0;
    RawInput event;
  };

  // Frames until `until` and until no event waits (at most a few thousand).
  void feed(const std::vector<Timed>& events, double length, double until, std::vector<HeldKeyFrame>* frames) {
    std::size_t next = 0;
    for (int n = 0; n < 5000 && (clock_ <= until || next < events.size() || stream_.waiting()); ++n) {
      clock_ += length;
      for (; next < events.size() && events[next].at <= clock_; ++next) stream_.push(events[next].event);
      HeldKeyFrame frame;
      frame.at = clock_;
      frame.took = stream_.take_frame();
      toolkit_.before_new_frame();
      ImGui::GetIO().DeltaTime = static_cast<float>(length);
      ui_.frame([&](UiFrame& f) {
        frame.acted = watched_ >= 0 && ImGui::IsKeyPressed(watched_, true);
        for (const InputEvent& e : f.input.events()) {
          const auto* key = std::get_if<KeyEvent>(&e);
          if (key != nullptr && after_ >= 0 && key->physical == key_from_glfw(after_) && key->action == KeyAction::Press)
            frame.took_after = true;
        }
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("veld", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        ImGui::SetNextItemWidth(400);
        ImGui::InputText("##tekst", &text_);
        ImGui::End();
      });
      if (frames != nullptr) frames->push_back(frame);
    }
  }

  HeadlessUi ui_;
  ImGuiInput toolkit_;
  InputStream stream_{ui_.input(), toolkit_};
  double clock_ = 0.0;
  std::string text_;
  int watched_ = -1;
  int after_ = -1;
};

}  // namespace korvane::testing
