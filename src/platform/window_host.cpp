#include "platform/window_host.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <cstdio>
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

namespace korvane {

namespace {

void report_glfw_error(int code, const char* description) {
  std::fprintf(stderr, "Korvane: GLFW-fout %d: %s\n", code, description ? description : "");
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
// failing write is reported once per distinct reason, not every interval.
class StoreSaver {
 public:
  explicit StoreSaver(KvStore* store) : store_(store) {}

  void save(WindowClient& client) {
    if (!store_) return;
    client.save(*store_);
    std::size_t size = 0;
    const char* ini = ImGui::SaveIniSettingsToMemory(&size);
    store_->set(kUiMemoryKey, std::string(ini ? ini : "", ini ? size : 0));
    ImGui::GetIO().WantSaveIniSettings = false;
    Status written = store_->flush();
    if (!written.ok() && written.error() != last_error_) {
      std::fprintf(stderr, "Korvane: de instellingen kunnen niet worden bewaard: %s\n", written.error().c_str());
    }
    last_error_ = written.ok() ? std::string() : written.error();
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

  std::optional<KvStore> store;
  if (options.storage_folder) store = KvStore::open(store_file_in(*options.storage_folder));
  KvStore* store_ptr = store ? &*store : nullptr;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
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
  {
    GlfwInput input(window);
    GlfwViewport viewport(window);
    GlfwClipboard clipboard(window);
    StoreSaver saver(store_ptr);
    // A dialog runs inside the frame; the releases made in it reach only the dialog.
    bool dialog_shown = false;
    bool resync_after_poll = false;
    std::unique_ptr<FileDialogs> dialogs = make_gtk_file_dialogs(window, [&](const HeldInput& held) {
      input.resync_held_state(held);
      dialog_shown = true;
    });
    std::unique_ptr<WindowClient> client = make_client(store_ptr);
    FramePacer pacer(glfwGetTime(), options.save_interval_seconds);
    bool busy = false;
    if (!client) {
      std::fprintf(stderr, "Korvane: de toepassing kan niet worden gestart.\n");
      status = 1;
    }

    while (client) {
      // Events that wait in the input stream are the next frame's: it follows at once.
      const double wait = pacer.wait_before_next_frame(busy || input.events_waiting(), glfwGetTime());
      input.gathering_begins(wait > 0.0);
      if (wait <= 0.0) {
        glfwPollEvents();
      } else {
        glfwWaitEventsTimeout(wait);
      }
      input.gathering_ends();
      // GLFW learns of the focus change around a dialog only now; from here on its key and
      // button state is the one its callbacks follow.
      if (std::exchange(resync_after_poll, false)) input.resync_held_state_from_glfw();
      // The toolkit settles a frame after the one that takes an event, which may come frames
      // after the event arrived (the input stream holds events back for later frames).
      pacer.events_gathered(wait <= 0.0, input.take_frame());

      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplGlfw_NewFrame();
      input.after_backend_new_frame();
      ImGui::NewFrame();
      UiFrame ui{.input = input.frame(),
                 .viewport = viewport,
                 .clipboard = clipboard,
                 .dialogs = dialogs.get(),
                 .store = store_ptr,
                 .time = glfwGetTime()};
      client->frame(ui);
      ImGui::Render();
      settle_keyboard_for_next_frame();
      int fb_width = 0, fb_height = 0;
      glfwGetFramebufferSize(window, &fb_width, &fb_height);
      glViewport(0, 0, fb_width, fb_height);
      const auto& c = options.clear_colour;
      glClearColor(c[0], c[1], c[2], c[3]);
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      glfwSwapBuffers(window);
      clipboard.end_of_frame();

      // After a dialog the window is drawn anew at once, and so is a window or menu that
      // appeared in this frame, until its layout has settled.
      resync_after_poll = dialog_shown;
      busy = ui.next_frame_requested || client->wants_next_frame() || std::exchange(dialog_shown, false) ||
             layout_settling();
      input.frame_done();
      if (glfwWindowShouldClose(window)) break;
      if (pacer.save_due(glfwGetTime())) saver.save(*client);
    }
    if (client) saver.save(*client);
  }

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace korvane
