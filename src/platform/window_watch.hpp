#pragma once
// The program's main window as the display server sees it. Another client can destroy the window
// (`xdotool windowclose`: not a close request, which the program answers as always) and the
// connection to the display can break (the server ends, or another client has it cut). The run
// loop then ends the program promptly and the same way every time: it draws no frame for a
// window that does not exist and writes one Dutch message on standard error.
//
// Neither is left to the display library's defaults. Xlib's own error handler ends the process at
// the first error about the window, and GTK's, which a file dialog installs for the whole process,
// ignores every error on a display GTK did not open (GLFW's), so that the program ran on without a
// window (drawing into a window that is gone, with sizes the server no longer gives). The watch
// installs handlers of its own, keeps them installed, and hands errors about other displays (GTK's
// own) on to the handler they replaced.
#include <cstdint>
#include <string>

struct GLFWwindow;

namespace korvane {

enum class WindowLoss : std::uint8_t {
  Destroyed,         // another client destroyed the main window
  ConnectionBroken,  // the connection to the display broke
};

// The message on standard error, one line: what happened, that the program ends, and what became
// of the work (lost when `unsaved_work`, otherwise that nothing unsaved was lost).
std::string window_loss_message(WindowLoss loss, bool unsaved_work);

class WindowWatch {
 public:
  // Installs the handlers for the display of `window`. Without an X display (another platform)
  // the watch does nothing and the window always exists.
  explicit WindowWatch(GLFWwindow* window);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Installs the handlers again where another library replaced them (GTK when it starts; GLFW
  // 3.3 resets Xlib's default after its own short traps). Cheap: call before each gathering of
  // events and after a native dialog.
  void keep_handlers();

  // Whether the window still exists on the display. A round trip to the server; a display error
  // about the window since the last check is answered by this check too.
  bool window_exists();

  // Whether the document held work not yet saved after the last frame: the message of a connection
  // that breaks, which ends the process at once wherever it happens, says so.
  void note_unsaved_work(bool unsaved);

  // The window was found gone: from here on display errors about it are expected and ignored
  // (the clean-up destroys what is left).
  void window_lost();
};

}  // namespace korvane
