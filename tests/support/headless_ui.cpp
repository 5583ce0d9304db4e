#include "support/headless_ui.hpp"

#include <GLFW/glfw3.h>

#include "platform/fonts.hpp"

namespace korvane::testing {

HeadlessUi::HeadlessUi(ImVec2 display_size) {
  previous_ = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.DeltaTime = 1.0f / 60.0f;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  add_ui_font(*io.Fonts);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));

  // The key map of the GLFW backend, so key codes mean what they mean in the program.
  io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
  io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
  io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
  io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
  io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
  io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
  io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
  io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
  io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
  io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
  io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
  io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
  io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
  io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

HeadlessUi::~HeadlessUi() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_ == context_ ? nullptr : previous_);
}

void HeadlessUi::frame(const std::function<void()>& draw) {
  ImGui::SetCurrentContext(context_);
  ImGui::NewFrame();
  if (draw) draw();
  ImGui::Render();
  ImGuiIO& io = ImGui::GetIO();
  io.MouseWheel = 0.0f;
  io.MouseWheelH = 0.0f;
}

void HeadlessUi::frames(int n, const std::function<void()>& draw) {
  for (int i = 0; i < n; ++i) frame(draw);
}

void HeadlessUi::move_mouse(ImVec2 pos) { ImGui::GetIO().MousePos = pos; }
void HeadlessUi::mouse_down(int button) { ImGui::GetIO().MouseDown[button] = true; }
void HeadlessUi::mouse_up(int button) { ImGui::GetIO().MouseDown[button] = false; }

void HeadlessUi::wheel(float vertical, float horizontal) {
  ImGuiIO& io = ImGui::GetIO();
  io.MouseWheel += vertical;
  io.MouseWheelH += horizontal;
}

void HeadlessUi::click(ImVec2 pos, const std::function<void()>& draw, int button) {
  move_mouse(pos);
  frames(2, draw);
  mouse_down(button);
  frame(draw);
  mouse_up(button);
  frame(draw);
}

void HeadlessUi::key_down(int glfw_key) { ImGui::GetIO().KeysDown[glfw_key] = true; }
void HeadlessUi::key_up(int glfw_key) { ImGui::GetIO().KeysDown[glfw_key] = false; }

void HeadlessUi::set_modifiers(bool ctrl, bool shift, bool alt, bool super) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = ctrl;
  io.KeyShift = shift;
  io.KeyAlt = alt;
  io.KeySuper = super;
}

void HeadlessUi::type_text(const std::string& utf8) { ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str()); }

ImDrawData* HeadlessUi::draw_data() const { return ImGui::GetDrawData(); }

}  // namespace korvane::testing
