#include "platform/window_host.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>

#include "platform/fonts.hpp"
#include "platform/png_image.hpp"

namespace korvane {

namespace {

void report_glfw_error(int code, const char* description) {
  std::fprintf(stderr, "Korvane: GLFW-fout %d: %s\n", code, description ? description : "");
}

void set_icon(GLFWwindow* window, std::span<const std::uint8_t> png) {
  if (png.empty()) return;
  auto image = decode_png_rgba(png);
  if (!image) return;
  GLFWimage icon{image->width, image->height, image->pixels.data()};
  glfwSetWindowIcon(window, 1, &icon);
}

// When idle the loop sleeps on events; this bounds the sleep so periodic work still runs.
constexpr double kIdleWaitSeconds = 0.5;

}  // namespace

int run_window(const WindowOptions& options, WindowClient& client) {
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
  set_icon(window, options.icon_png);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  add_ui_font(*io.Fonts);
  ImGui::StyleColorsLight();
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 330");

  int frames_to_poll = 2;  // the first frames lay out the window; draw them at once
  while (!glfwWindowShouldClose(window)) {
    if (frames_to_poll > 0) {
      glfwPollEvents();
      --frames_to_poll;
    } else {
      glfwWaitEventsTimeout(kIdleWaitSeconds);
      frames_to_poll = 1;  // ImGui settles hover and release states one frame after an event
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    client.frame();
    ImGui::Render();
    int fb_width = 0, fb_height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    glViewport(0, 0, fb_width, fb_height);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);
    if (client.wants_next_frame()) frames_to_poll = std::max(frames_to_poll, 1);
  }

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}

}  // namespace korvane
