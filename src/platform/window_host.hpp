#pragma once
// The native window: GLFW + OpenGL 3 + Dear ImGui, and the run loop around a client.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/frame_pacer.hpp"
#include "platform/png_image.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

struct WindowOptions {
  std::string title = "Korvane";
  std::string app_id = "korvane";  // X11 class / application id
  int width = 1200;                // inner size in points
  int height = 800;
  std::optional<RgbaImage> icon;   // none: no icon
  // The folder of the per-user key-value store; none: the program runs without a store.
  std::optional<std::filesystem::path> storage_folder;
  // Red, green, blue and alpha, 0..1.
  std::array<float, 4> clear_colour = {8 / 255.0f, 8 / 255.0f, 8 / 255.0f, 180 / 255.0f};
  double save_interval_seconds = 30.0;
};

class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // Draws one frame; ImGui's frame is open while this runs.
  virtual void frame(UiFrame& ui) = 0;
  // True while the client needs the next frame at once rather than on the next event
  // (an undo countdown, a drag, a pending quit, work in progress). Asked after every frame.
  virtual bool wants_next_frame() const { return false; }
  // When the client needs a frame although nothing happens (a message that is to disappear), in
  // seconds of UiFrame::time; kNever when it needs none. Asked after every frame.
  virtual double next_frame_due() const { return kNever; }
  // Whether the client holds work that is not saved (then the message of a window that is gone
  // says that it is lost). Asked after every frame; should be cheap.
  virtual bool has_unsaved_work() { return false; }
  // Stores what should survive the run; called every save interval and once at exit, between
  // frames. Returns whether it changed what the client shows (it took in what another running
  // program stored): then a frame is drawn at once to show it.
  virtual bool save(KvStore& /*store*/) { return false; }
};

// Makes the client once, after the window and the store are open and before the first
// frame. The store is absent when the program runs without one.
using ClientFactory = std::function<std::unique_ptr<WindowClient>(KvStore* store)>;

// Opens the window and runs frames until it is closed, then saves. A close request reaches
// the client as an input event; the window closes after that frame unless the client
// cancels the close through the viewport. A frame is drawn only when something asks for one
// (frame_pacer.hpp); in between the loop waits for the next event or timer. Returns the process
// exit status; when no window or GL context can be made, prints a Dutch message to stderr and
// returns 1. When the window is destroyed by another client, the loop draws no further frame,
// saves, prints a Dutch message (window_watch.hpp) and returns 1; when the connection to the
// display breaks, the process ends at once with such a message and status 1. With the environment
// variable KORVANE_FRAME_LOG set, the time and cause of every frame drawn go to stderr.
int run_window(const WindowOptions& options, const ClientFactory& make_client);

// The store key under which the widget toolkit's own UI memory is kept.
inline constexpr const char* kUiMemoryKey = "imgui";

}  // namespace korvane
