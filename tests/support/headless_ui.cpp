/*
 * Drives ImGui frame by frame on a clock of its own. Input methods collect state in ImGui's IO and
 * events in input_ until a frame call hands both to the drawing code. After that frame the events
 * and the wheel movement are dropped, while held keys, buttons and the pointer position stay as
 * they are. The Draw overloads wrap their function and run through the UiDraw ones, so there is a
 * single path through a frame.
 */
#include "support/headless_ui.hpp"

#include <GLFW/glfw3.h>

#include <utility>

#include "model/record_list.hpp"
#include "platform/field_focus.hpp"
#include "platform/fonts.hpp"
#include "platform/glfw_keys.hpp"

namespace korvane::testing {

namespace {

ScreenPoint point_of(ImVec2 p) { return {p.x, p.y}; }

// What one frame takes on the headless clock.
constexpr double kFrameSeconds = 1.0 / 60.0;

// `held` with the modifier of one GLFW modifier key set or cleared.
Modifiers modifiers_with(Modifiers held, int glfw_key, bool down) {
  // The fields set in this result select which fields of `held` change. If only shift is set and
  // `down` is false, a held ctrl+shift becomes ctrl.
  Modifiers key = modifiers_after_glfw_key(glfw_key, true, 0);
  if (key.ctrl) held.ctrl = down;
  if (key.shift) held.shift = down;
  if (key.alt) held.alt = down;
  if (key.super) held.super = down;
  return held;
}

}  // namespace

HeadlessUi::HeadlessUi(ImVec2 display_size) {
  // Read before CreateContext, which makes the new context current by itself when there was none.
  previous_ = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  keep_window_switcher_off();
  ImGuiIO& io = ImGui::GetIO();
  // Without file names ImGui neither loads nor saves window settings, so the layout of one test
  // can't reach another through the disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.DeltaTime = static_cast<float>(kFrameSeconds);
  // Lets ImGui give draw commands a vertex offset, so one list can hold more vertices than 16-bit
  // indices reach.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  add_ui_font(*io.Fonts);
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Called because it builds the font atlas, which NewFrame needs; the pixels go nowhere, as there
  // is no GPU to upload them to.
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
  // ImGui's mark for having no mouse position: nothing is hovered until the first move_mouse.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// Nested instances must be destroyed in reverse order, since previous_ has to be a live context
// when it becomes current again.
HeadlessUi::~HeadlessUi() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_ == context_ ? nullptr : previous_);
}

void HeadlessUi::frame(const UiDraw& draw) {
  ImGui::SetCurrentContext(context_);
  // A frame is an epoch of the document's change logs, as in the program's frame loop.
  begin_change_epoch();
  ImGuiIO& io = ImGui::GetIO();
  // The frame's own length (1/60 s unless a test set another), and the time let pass before it.
  const float length = io.DeltaTime;
  // The exchange spends the gap on one frame. After pass_time(0.5) this frame's DeltaTime is about
  // 0.517 s, but time_ has already moved by 0.5, so only `length` is added to it below.
  if (const double passed = std::exchange(time_passed_, 0.0); passed > 0) {
    io.DeltaTime = static_cast<float>(length + passed);
  }
  ImGui::NewFrame();
  // The time passed on is that of the frame's start: by default 0 in the first frame and 1/60 s in
  // the second.
  UiFrame ui{.input = input_,
             .viewport = viewport_,
             .clipboard = clipboard_,
             .dialogs = &dialogs_,
             .store = &store_,
             .time = time_};
  if (draw) draw(ui);
  ImGui::Render();
  settle_keyboard_for_next_frame();
  next_frame_requested_ = ui.next_frame_requested;
  input_.next_frame();
  // Put back, or the next frame would take the gap for its own length and every later one would
  // repeat it.
  io.DeltaTime = length;
  time_ += length;
  io.MouseWheel = 0.0f;
  io.MouseWheelH = 0.0f;
}

void HeadlessUi::frame(const Draw& draw) { frame(ignoring_frame(draw)); }

void HeadlessUi::pass_time(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative values.
  if (!(seconds > 0)) return;
  time_ += seconds;
  time_passed_ += seconds;
}

// The forms without the UiFrame run the same frames with a drawing that ignores it.
HeadlessUi::UiDraw HeadlessUi::ignoring_frame(const Draw& draw) {
  // Holds `draw` by reference, so the wrapper must not outlive the call it is made for. An empty
  // Draw becomes a non-empty UiDraw, hence the test inside.
  return [&draw](UiFrame&) {
    if (draw) draw();
  };
}

void HeadlessUi::frames(int n, const Draw& draw) { frames(n, ignoring_frame(draw)); }

void HeadlessUi::frames(int n, const UiDraw& draw) {
  for (int i = 0; i < n; ++i) frame(draw);
}

// Writes to the IO of the current context, as the other input methods do, so this instance's
// context must be current.
void HeadlessUi::move_mouse(ImVec2 pos) {
  ImGui::GetIO().MousePos = pos;
  input_.push(PointerMoved{point_of(pos)});
}

void HeadlessUi::mouse_down(int button) {
  ImGuiIO& io = ImGui::GetIO();
  // `button` must be 0 to 4, the range of ImGui's MouseDown. The event takes its position from the
  // IO, so move the mouse first.
  io.MouseDown[button] = true;
  input_.push(PointerButtonEvent{button, true, point_of(io.MousePos), input_.modifiers()});
}

void HeadlessUi::mouse_up(int button) {
  ImGuiIO& io = ImGui::GetIO();
  io.MouseDown[button] = false;
  input_.push(PointerButtonEvent{button, false, point_of(io.MousePos), input_.modifiers()});
}

void HeadlessUi::wheel(float vertical, float horizontal) {
  ImGuiIO& io = ImGui::GetIO();
  // Adds up until the next frame: two calls with 1.0 give ImGui 2.0, while input_ gets two events.
  io.MouseWheel += vertical;
  io.MouseWheelH += horizontal;
  input_.push(ScrollEvent{horizontal, vertical, input_.modifiers()});
}

void HeadlessUi::mouse_leaves() {
  ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  input_.push(PointerGone{});
}

void HeadlessUi::click(ImVec2 pos, const Draw& draw, int button) { click(pos, ignoring_frame(draw), button); }

void HeadlessUi::click(ImVec2 pos, const UiDraw& draw, int button) {
  move_mouse(pos);
  // ImGui finds the hovered window from the previous frame's windows, so one that first appears
  // under the pointer needs a second frame before a press can hit it.
  frames(2, draw);
  mouse_down(button);
  frame(draw);
  mouse_up(button);
  frame(draw);
}

void HeadlessUi::set_key_state(Key key, bool down) {
  int code = glfw_key_of(key);
  // A key outside the 512 entries of KeysDown leaves ImGui's state alone; the callers still push
  // its event.
  if (code >= 0 && code < 512) ImGui::GetIO().KeysDown[code] = down;
}

void HeadlessUi::key_down(Key key) {
  set_key_state(key, true);
  input_.push(KeyEvent{key, key, KeyAction::Press, input_.modifiers()});
}

void HeadlessUi::key_repeat(Key key) {
  set_key_state(key, true);
  input_.push(KeyEvent{key, key, KeyAction::Repeat, input_.modifiers()});
}

void HeadlessUi::key_up(Key key) {
  set_key_state(key, false);
  input_.push(KeyEvent{key, key, KeyAction::Release, input_.modifiers()});
}

void HeadlessUi::tap(Key key, const Draw& draw) { tap(key, ignoring_frame(draw)); }

void HeadlessUi::tap(Key key, const UiDraw& draw) {
  key_down(key);
  frame(draw);
  key_up(key);
  frame(draw);
}

void HeadlessUi::set_modifiers(Modifiers modifiers) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = modifiers.ctrl;
  io.KeyShift = modifiers.shift;
  io.KeyAlt = modifiers.alt;
  io.KeySuper = modifiers.super;
  // Modifiers doesn't tell left from right, so the left-hand key codes stand for both sides.
  io.KeysDown[GLFW_KEY_LEFT_CONTROL] = modifiers.ctrl;
  io.KeysDown[GLFW_KEY_LEFT_SHIFT] = modifiers.shift;
  io.KeysDown[GLFW_KEY_LEFT_ALT] = modifiers.alt;
  io.KeysDown[GLFW_KEY_LEFT_SUPER] = modifiers.super;
  // The IO fields are written on every call, but the event is pushed only if input_ holds other
  // modifiers.
  if (!(modifiers == input_.modifiers())) input_.push(ModifiersChanged{modifiers});
}

void HeadlessUi::set_modifiers(bool ctrl, bool shift, bool alt, bool super) {
  set_modifiers(Modifiers{.ctrl = ctrl, .shift = shift, .alt = alt, .super = super});
}

// A modifier key by GLFW code changes the held modifiers; other keys are key events.
void HeadlessUi::key_down(int glfw_key) {
  if (is_glfw_modifier_key(glfw_key)) {
    set_modifiers(modifiers_with(input_.modifiers(), glfw_key, true));
    return;
  }
  if (glfw_key >= 0 && glfw_key < 512) ImGui::GetIO().KeysDown[glfw_key] = true;
  Key key = key_from_glfw(glfw_key);
  input_.push(KeyEvent{key, key, KeyAction::Press, input_.modifiers()});
}

void HeadlessUi::key_up(int glfw_key) {
  if (is_glfw_modifier_key(glfw_key)) {
    set_modifiers(modifiers_with(input_.modifiers(), glfw_key, false));
    return;
  }
  if (glfw_key >= 0 && glfw_key < 512) ImGui::GetIO().KeysDown[glfw_key] = false;
  Key key = key_from_glfw(glfw_key);
  input_.push(KeyEvent{key, key, KeyAction::Release, input_.modifiers()});
}

// Gives text without any key press; a test that needs both calls key_down as well.
void HeadlessUi::type_text(const std::string& utf8) {
  ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str());
  input_.push(TextEvent{utf8});
}

void HeadlessUi::drop_files(std::vector<std::string> paths) { input_.push(FilesDropped{std::move(paths)}); }

void HeadlessUi::request_close() {
  // The flag outlasts the frame, unlike the event: it stays set until cancel_close is called.
  viewport_.user_requests_close();
  input_.push(CloseRequested{});
}

void HeadlessUi::window_focus(bool focused) {
  ImGui::GetIO().AddFocusEvent(focused);
  input_.push(WindowFocusChanged{focused});
}

// Reaches input_ only; ImGui's IO doesn't change.
void HeadlessUi::send(InputEvent event) { input_.push(std::move(event)); }

void HeadlessUi::release_held_input() {
  input_.resync_held(HeldInput{});
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
  // Clears both sides of each modifier, while ordinary keys in KeysDown keep their state.
  for (int key : {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT,
                  GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER})
    io.KeysDown[key] = false;
  for (bool& down : io.MouseDown) down = false;
}

// Belongs to ImGui and is valid from Render until the next NewFrame; copy_draw_data keeps a frame
// for longer.
ImDrawData* HeadlessUi::draw_data() const { return ImGui::GetDrawData(); }

}  // namespace korvane::testing
