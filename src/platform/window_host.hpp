#pragma once
// The native window: GLFW + OpenGL 3 + Dear ImGui, and the run loop around a client.
#include <cstdint>
#include <span>
#include <string>

namespace korvane {

struct WindowOptions {
  std::string title = "Korvane";
  std::string app_id = "korvane";  // X11 class / application id
  int width = 1200;                // inner size in points
  int height = 800;
  std::span<const std::uint8_t> icon_png;  // empty: no icon
};

class WindowClient {
 public:
  virtual ~WindowClient() = default;
  // Draws one frame; ImGui's frame is open while this runs.
  virtual void frame() = 0;
  // True while the client needs the next frame at once rather than on the next event.
  virtual bool wants_next_frame() const { return false; }
};

// Opens the window and runs frames until it is closed. Returns the process exit status;
// when no window or GL context can be made, prints a Dutch message to stderr and returns 1.
int run_window(const WindowOptions& options, WindowClient& client);

}  // namespace korvane
