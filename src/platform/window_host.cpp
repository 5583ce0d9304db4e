#include "platform/window_host.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/field_focus.hpp"
#include "platform/fonts.hpp"
#include "platform/frame_pacer.hpp"
#include "platform/glfw_input.hpp"
#include "platform/gtk_file_dialogs.hpp"
#include "platform/kv_store.hpp"
#include "platform/layout_settling.hpp"
#include "platform/storage_folder.hpp"
#include "platform/ui_style.hpp"
#include "platform/window_watch.hpp"

namespace korvane {

namespace {

void report_glfw_error(int code, const char* description) {
  std::fprintf(stderr, "Korvane: GLFW-fout %d: %s\n", code, description ? description : "");
}

// What the window system reported of the window itself since the loop last looked: its content is
// asked for again (uncovered), or its size, state or scale changed. The input callbacks are
// glfw_input's; these are the window's.
struct WindowEvents {
  bool exposed = false;
  bool changed = false;
};
WindowEvents g_window_events;

void on_refresh(GLFWwindow*) { g_window_events.exposed = true; }
void on_size(GLFWwindow*, int, int) { g_window_events.changed = true; }
void on_framebuffer_size(GLFWwindow*, int, int) { g_window_events.changed = true; }
void on_content_scale(GLFWwindow*, float, float) { g_window_events.changed = true; }
void on_iconify(GLFWwindow*, int) { g_window_events.changed = true; }
void on_maximize(GLFWwindow*, int) { g_window_events.changed = true; }

void watch_window_events(GLFWwindow* window, bool watch) {
  glfwSetWindowRefreshCallback(window, watch ? on_refresh : nullptr);
  glfwSetWindowSizeCallback(window, watch ? on_size : nullptr);
  glfwSetFramebufferSizeCallback(window, watch ? on_framebuffer_size : nullptr);
  glfwSetWindowContentScaleCallback(window, watch ? on_content_scale : nullptr);
  glfwSetWindowIconifyCallback(window, watch ? on_iconify : nullptr);
  glfwSetWindowMaximizeCallback(window, watch ? on_maximize : nullptr);
}

// A size the window system gave for the window, as a frame can use it: a window that is gone
// (destroyed by another client between the check and the frame) leaves GLFW 3.3 reporting what it
// never got, which the toolkit must not lay out (negative sizes trip its checks, huge ones
// allocate without end).
bool usable_size(float width, float height) {
  constexpr float kLargest = 65535.0f;  // the X protocol's largest window
  return std::isfinite(width) && std::isfinite(height) && width >= 0.0f && height >= 0.0f && width <= kLargest &&
         height <= kLargest;
}

class GlfwViewport final : public Viewport {
 public:
  explicit GlfwViewport(GLFWwindow* window) : window_(window) {}
  void set_title(std::string_view title) override { glfwSetWindowTitle(window_, std::string(title).c_str()); }
  void close() override { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
  void cancel_close() override { glfwSetWindowShouldClose(window_, GLFW_FALSE); }
  bool close_requested() const override { return glfwWindowShouldClose(window_) != 0; }

 private:
  GLFWwindow* window_;
};

// Keeps the last text the frame asked for and hands it to the window system once the frame
// is done, so the frame never waits on the clipboard's owner.
class GlfwClipboard final : public Clipboard {
 public:
  explicit GlfwClipboard(GLFWwindow* window) : window_(window) {}
  void set_text(std::string_view text) override { pending_ = std::string(text); }

  void end_of_frame() {
    if (!pending_) return;
    glfwSetClipboardString(window_, pending_->c_str());
    pending_.reset();
  }

 private:
  GLFWwindow* window_;
  std::optional<std::string> pending_;
};

// Saves the client's state and the widget toolkit's UI memory, then writes the store. A
// failing write is reported once per distinct reason, not every interval. Returns whether the
// client's save changed what it shows.
class StoreSaver {
 public:
  explicit StoreSaver(KvStore* store) : store_(store) {}

  bool save(WindowClient& client) {
    if (!store_) return false;
    // The UI memory first: a client that writes the store itself (KvStore::write_merged) writes it
    // with its own record, and the flush after has nothing left to write.
    std::size_t size = 0;
    const char* ini = ImGui::SaveIniSettingsToMemory(&size);
    store_->set(kUiMemoryKey, std::string(ini ? ini : "", ini ? size : 0));
    ImGui::GetIO().WantSaveIniSettings = false;
    const bool changed = client.save(*store_);
    Status written = store_->flush();
    if (!written.ok() && written.error() != last_error_) {
      std::fprintf(stderr, "Korvane: de instellingen kunnen niet worden bewaard: %s\n", written.error().c_str());
    }
    last_error_ = written.ok() ? std::string() : written.error();
    return changed;
  }

 private:
  KvStore* store_;
  std::string last_error_;
};

}  // namespace

int run_window(const WindowOptions& options, const ClientFactory& make_client) {
  glfwSetErrorCallback(report_glfw_error);
  if (!glfwInit()) {
    std::fprintf(stderr, "Korvane: het venstersysteem kan niet worden gestart.\n");
    return 1;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  GLFWwindow* window =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr, "Korvane: er kan geen venster met een OpenGL 3-context worden gemaakt.\n");
    glfwTerminate();
    return 1;
  }
  if (options.icon) {
    GLFWimage icon{options.icon->width, options.icon->height,
                   const_cast<unsigned char*>(options.icon->pixels.data())};
    glfwSetWindowIcon(window, 1, &icon);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  // Until the end, the clean-up of a window that another client destroyed included.
  WindowWatch watch(window);

  std::optional<KvStore> store;
  if (options.storage_folder) store = KvStore::open(store_file_in(*options.storage_folder));
  KvStore* store_ptr = store ? &*store : nullptr;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  keep_window_switcher_off();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  add_ui_font(*io.Fonts);
  apply_ui_style(ImGui::GetStyle());
  if (store_ptr) {
    if (auto ini = store_ptr->get(kUiMemoryKey)) ImGui::LoadIniSettingsFromMemory(ini->data(), ini->size());
  }
  // Our callbacks (glfw_input) take the window's input; the backend installs none of its own.
  ImGui_ImplGlfw_InitForOpenGL(window, false);
  ImGui_ImplOpenGL3_Init("#version 330");

  int status = 0;
  std::optional<WindowLoss> lost;
  {
    GlfwInput input(window);
    GlfwViewport viewport(window);
    GlfwClipboard clipboard(window);
    StoreSaver saver(store_ptr);
    watch_window_events(window, true);
    // A dialog runs inside the frame; the releases made in it reach only the dialog.
    bool dialog_shown = false;
    bool resync_after_poll = false;
    std::unique_ptr<FileDialogs> dialogs = make_gtk_file_dialogs(window, [&](const HeldInput& held) {
      // GTK installed its own display handlers when it started.
      watch.keep_handlers();
      input.resync_held_state(held);
      dialog_shown = true;
    }, [&watch] {
      watch.keep_handlers();
      return !watch.window_exists();
    });
    std::unique_ptr<WindowClient> client = make_client(store_ptr);
    FramePacer pacer(glfwGetTime(), options.save_interval_seconds);
    // For measuring the pacer: each frame's cause on standard error.
    const bool log_frames = std::getenv("KORVANE_FRAME_LOG") != nullptr;
    // What the frames before drew and the pointer shape they asked for.
    std::uint64_t last_output = 0;
    ImGuiMouseCursor pointer_shape = ImGui::GetMouseCursor();
    ImVec2 last_display_size(static_cast<float>(options.width), static_cast<float>(options.height));
    if (!client) {
      std::fprintf(stderr, "Korvane: de toepassing kan niet worden gestart.\n");
      status = 1;
    }

    while (client) {
      watch.keep_handlers();
      const WaitPlan plan = pacer.plan(glfwGetTime());
      input.gathering_begins(plan.kind != WaitPlan::Kind::Poll);
      switch (plan.kind) {
        case WaitPlan::Kind::Poll:
          glfwPollEvents();
          break;
        case WaitPlan::Kind::WaitUntil:
          glfwWaitEventsTimeout(std::max(plan.until - glfwGetTime(), 0.001));
          break;
        case WaitPlan::Kind::WaitForever:
          glfwWaitEvents();
          break;
      }
      input.gathering_ends();
      // Whatever woke the loop, a window that another client destroyed gets no frame.
      if (!watch.window_exists()) {
        lost = WindowLoss::Destroyed;
        break;
      }
      const double woke = glfwGetTime();
      const bool save_changed = pacer.save_due(woke) && saver.save(*client);
      const Woken woken{.input = input.events_waiting(),
                        .exposed = std::exchange(g_window_events.exposed, false),
                        .window_changed = std::exchange(g_window_events.changed, false),
                        .save_changed = save_changed};
      const WakeCause cause = pacer.woken(plan, woken, woke);
      if (cause == WakeCause::None) continue;
      if (log_frames) {
        std::fprintf(stderr, "Korvane: beeld %.3f s: %s\n", woke, std::string(wake_cause_name(cause)).c_str());
      }

      // GLFW learns of the focus change around a dialog only now; from here on its key and
      // button state is the one its callbacks follow.
      if (std::exchange(resync_after_poll, false)) input.resync_held_state_from_glfw();
      const bool took_input = input.take_frame();

      const double frame_began = glfwGetTime();
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplGlfw_NewFrame();
      if (!usable_size(io.DisplaySize.x, io.DisplaySize.y)) {
        io.DisplaySize = last_display_size;
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
      }
      last_display_size = io.DisplaySize;
      input.after_backend_new_frame();
      ImGui::NewFrame();
      UiFrame ui{.input = input.frame(),
                 .viewport = viewport,
                 .clipboard = clipboard,
                 .dialogs = dialogs.get(),
                 .store = store_ptr,
                 .time = frame_began};
      client->frame(ui);
      ImGui::Render();
      settle_keyboard_for_next_frame();
      int fb_width = 0, fb_height = 0;
      glfwGetFramebufferSize(window, &fb_width, &fb_height);
      if (!usable_size(static_cast<float>(fb_width), static_cast<float>(fb_height))) fb_width = fb_height = 0;
      glViewport(0, 0, fb_width, fb_height);
      const auto& c = options.clear_colour;
      glClearColor(c[0], c[1], c[2], c[3]);
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      glfwSwapBuffers(window);
      clipboard.end_of_frame();

      // What the frame leaves for the next: after a dialog the window is drawn anew at once, and
      // so is a window or menu that appeared in this frame, until its layout has settled.
      resync_after_poll = dialog_shown;
      // Only a frame that a settling frame follows, and a settling frame, are compared with the one
      // before them.
      const bool compared = took_input || cause == WakeCause::WindowChanged || cause == WakeCause::Settling ||
                            cause == WakeCause::OutputChanged;
      const std::uint64_t output = compared ? drawn_output_fingerprint() : 0;
      FrameReport report;
      report.took_input = took_input;
      report.client_busy = client->wants_next_frame();
      report.frame_requested = ui.next_frame_requested;
      report.dialog_closed = std::exchange(dialog_shown, false);
      report_widgets(report, pointer_shape, frame_began, glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0);
      report.output_changed = compared && output != std::exchange(last_output, output);
      if (!compared) last_output = 0;
      report.client_due = client->next_frame_due();
      input.frame_done();
      report.events_waiting = input.events_waiting();
      pacer.frame_drawn(cause, report);
      watch.note_unsaved_work(client->has_unsaved_work());
      if (glfwWindowShouldClose(window)) break;
    }
    if (client) saver.save(*client);
    if (lost) {
      watch.window_lost();
      std::fprintf(stderr, "%s\n", window_loss_message(*lost, client && client->has_unsaved_work()).c_str());
      status = 1;
    }
    watch_window_events(window, false);
  }

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace korvane
