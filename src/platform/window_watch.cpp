#include "platform/window_watch.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <utility>

// GLFW's native access pulls in Xlib, which defines macros such as `None`: keep them below the
// program's own headers and inside this file.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace korvane {

std::string window_loss_message(WindowLoss loss, bool unsaved_work) {
  std::string message = loss == WindowLoss::Destroyed
                            ? "Korvane: het hoofdvenster is verdwenen (een ander programma heeft het vernietigd); "
                              "Korvane stopt."
                            : "Korvane: de verbinding met het beeldscherm is verbroken; Korvane stopt.";
  message += unsaved_work ? " De wijzigingen die nog niet waren opgeslagen, konden niet meer worden bewaard en zijn "
                            "verloren."
                          : " Er is niets verloren: er waren geen wijzigingen die nog niet waren opgeslagen.";
  return message;
}

namespace {

// The handlers are the process's (Xlib keeps one of each for every display); their state is too.
Display* g_display = nullptr;
::Window g_window = 0;
XErrorHandler g_default_error_handler = nullptr;  // Xlib's own, as XSetErrorHandler returns it
XErrorHandler g_previous_error_handler = nullptr;  // the one ours replaced, for other displays
std::atomic<bool> g_window_lost{false};
std::atomic<bool> g_unsaved_work{false};
// The lines of a broken connection, made beforehand: the handler only writes one.
std::string g_broken_saved;
std::string g_broken_unsaved;

// Errors on GLFW's display since the last check of the window. Reported (once for each error
// code and request) only when the window turns out to exist: around a window that another client
// destroyed, the requests on its drawable fail, and only the window's loss is worth a word.
struct DisplayError {
  int code = 0;
  int request = 0;
  int minor = 0;
};
constexpr int kKeptErrors = 8;
DisplayError g_errors[kKeptErrors];
int g_error_count = 0;
std::set<std::pair<int, int>>* g_reported = nullptr;

int on_display_error(Display* display, XErrorEvent* error) {
  if (display != g_display || g_display == nullptr) {
    // GTK's display (its own error traps among them), or a display opened by someone else.
    XErrorHandler previous = g_previous_error_handler ? g_previous_error_handler : g_default_error_handler;
    return previous ? previous(display, error) : 0;
  }
  if (!g_window_lost && g_error_count < kKeptErrors) {
    g_errors[g_error_count++] = DisplayError{error->error_code, error->request_code, error->minor_code};
  }
  return 0;
}

void report_errors_of_a_window_that_exists() {
  for (int i = 0; i < g_error_count; ++i) {
    const DisplayError& error = g_errors[i];
    if (!g_reported || !g_reported->emplace(error.code, error.request).second) continue;
    char text[256] = {0};
    XGetErrorText(g_display, error.code, text, sizeof text);
    std::fprintf(stderr, "Korvane: fout van het venstersysteem genegeerd: %s (verzoek %d.%d)\n", text, error.request,
                 error.minor);
  }
  g_error_count = 0;
}

// The connection broke: Xlib cannot go on with it, and ends the process when this returns. It
// may be called from deep inside any call of the display library (a frame being drawn, a native
// dialog), where nothing of the program can safely be saved: say what happened and end.
int on_connection_broken(Display*) {
  const std::string& line = g_unsaved_work ? g_broken_unsaved : g_broken_saved;
  std::fflush(stderr);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace

WindowWatch::WindowWatch(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  if (display == nullptr || window == nullptr) return;
  g_display = display;
  g_window = glfwGetX11Window(window);
  g_window_lost = false;
  g_error_count = 0;
  g_broken_saved = window_loss_message(WindowLoss::ConnectionBroken, false) + "\n";
  g_broken_unsaved = window_loss_message(WindowLoss::ConnectionBroken, true) + "\n";
  g_reported = new std::set<std::pair<int, int>>();
  // Xlib's default handler: setting none installs it, and the next call returns it.
  const XErrorHandler current = XSetErrorHandler(nullptr);
  g_default_error_handler = XSetErrorHandler(current);
  g_previous_error_handler = nullptr;
  keep_handlers();
}

WindowWatch::~WindowWatch() {
  if (g_display == nullptr) return;
  // Errors of other displays still reach the handler that ours replaced.
  g_display = nullptr;
  g_window = 0;
  delete std::exchange(g_reported, nullptr);
}

void WindowWatch::keep_handlers() {
  if (g_display == nullptr) return;
  const XErrorHandler replaced = XSetErrorHandler(on_display_error);
  // Xlib's default is what GLFW leaves after its traps: the handler ours replaced before stays
  // the one for other displays.
  if (replaced != on_display_error && replaced != g_default_error_handler) g_previous_error_handler = replaced;
  XSetIOErrorHandler(on_connection_broken);
}

bool WindowWatch::window_exists() {
  if (g_display == nullptr) return true;
  if (g_window_lost) return false;
  XWindowAttributes attributes;
  // Fails (with an error that the handler keeps) once the window is gone.
  if (XGetWindowAttributes(g_display, g_window, &attributes) == 0) return false;
  report_errors_of_a_window_that_exists();
  return true;
}

void WindowWatch::note_unsaved_work(bool unsaved) { g_unsaved_work = unsaved; }

void WindowWatch::window_lost() { g_window_lost = true; }

}  // namespace korvane
