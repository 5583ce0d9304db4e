#include "platform/modal_layer.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <unordered_map>
#include <vector>

namespace korvane {

namespace {

constexpr const char* kBackdropName = "##modal-achtergrond";
constexpr float kBackdropAlpha = 100.0f / 255.0f;

// What the layer knows of one ImGui context.
struct LayerState {
  int frame = -1;                     // the frame `modals` belongs to
  std::vector<ImGuiWindow*> modals;   // modal windows begun in that frame
  ImGuiWindow* backdrop = nullptr;    // begun in that frame when `modals` is not empty
  int last_frame_with_modals = -10;
  ImGuiID top = 0;                    // the top modal window of that frame
};

// One entry per context that has shown a modal window; removed when the context ends.
std::unordered_map<ImGuiContext*, LayerState>& layers() {
  static std::unordered_map<ImGuiContext*, LayerState> map;
  return map;
}

int index_in_display_order(const ImGuiContext& g, const ImGuiWindow* window) {
  for (int i = 0; i < g.Windows.Size; ++i)
    if (g.Windows[i] == window) return i;
  return -1;
}

bool is_popup(const ImGuiWindow* window) {
  return (window->Flags & ImGuiWindowFlags_Popup) != 0 && (window->Flags & ImGuiWindowFlags_ChildWindow) == 0;
}

// At the end of every frame with modal windows: the modal windows go above every other
// window in their present order, the backdrop directly under the top one, and popups that
// lay above the top one (opened from it) above again. Runs before ImGui sorts child windows
// behind their parents, so the next frame finds the pointer's window in this order.
void stack_modal_windows(ImGuiContext* context, ImGuiContextHook*) {
  auto found = layers().find(context);
  if (found == layers().end()) return;
  LayerState& state = found->second;
  ImGuiContext& g = *context;
  if (state.frame != g.FrameCount || state.modals.empty() || !state.backdrop) return;
  state.last_frame_with_modals = g.FrameCount;

  std::vector<ImGuiWindow*> modals = state.modals;
  std::sort(modals.begin(), modals.end(), [&](const ImGuiWindow* a, const ImGuiWindow* b) {
    return index_in_display_order(g, a) < index_in_display_order(g, b);
  });
  modals.erase(std::unique(modals.begin(), modals.end()), modals.end());
  ImGuiWindow* top = modals.back();
  state.top = top->ID;

  std::vector<ImGuiWindow*> popups_above;
  for (int i = index_in_display_order(g, top) + 1; i < g.Windows.Size; ++i) {
    ImGuiWindow* window = g.Windows[i];
    if (window->Active && is_popup(window)) popups_above.push_back(window);
  }

  // Keyboard focus belongs to the top window (or a popup opened from it), never to the
  // backdrop or a window below.
  ImGuiWindow* nav = g.NavWindow;
  const bool focus_inside = nav && (nav->RootWindow == top ||
                                    std::find(popups_above.begin(), popups_above.end(), nav->RootWindow) !=
                                        popups_above.end());
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  if (!focus_inside) ImGui::FocusWindow(top);
  for (std::size_t i = 0; i + 1 < modals.size(); ++i) ImGui::BringWindowToDisplayFront(modals[i]);
  ImGui::BringWindowToDisplayFront(state.backdrop);
  ImGui::BringWindowToDisplayFront(top);
  for (ImGuiWindow* popup : popups_above) ImGui::BringWindowToDisplayFront(popup);
  ImGui::SetCurrentContext(previous);
}

void forget_context(ImGuiContext* context, ImGuiContextHook*) { layers().erase(context); }

bool has_layer_hooks(const ImGuiContext& g) {
  for (const ImGuiContextHook& hook : g.Hooks)
    if (hook.Callback == stack_modal_windows) return true;
  return false;
}

LayerState& layer_of_current_context() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  auto entry = layers().try_emplace(context).first;
  // A context made at the address of an ended one starts afresh.
  if (!has_layer_hooks(*context)) {
    entry->second = LayerState{};
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_EndFramePre;
    hook.Callback = stack_modal_windows;
    ImGui::AddContextHook(context, &hook);
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = forget_context;
    ImGui::AddContextHook(context, &hook);
  }
  LayerState& state = entry->second;
  const int frame = ImGui::GetFrameCount();
  if (state.frame != frame) {
    state.frame = frame;
    state.modals.clear();
    state.backdrop = nullptr;
  }
  return state;
}

void draw_backdrop(LayerState& state) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always);
  ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, kBackdropAlpha));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin(kBackdropName, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
  state.backdrop = ImGui::GetCurrentWindow();
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
}

}  // namespace

bool begin_modal(const char* id, const ModalOptions& options) {
  LayerState& state = layer_of_current_context();
  if (!state.backdrop) draw_backdrop(state);

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Shown in the last frame, and not hidden there for its first measuring: its top stays.
  const ImGuiWindow* shown = options.keep_top ? ImGui::FindWindowByName(id) : nullptr;
  if (shown != nullptr && shown->WasActive && !shown->Hidden) {
    const float lowest = viewport->Pos.y + viewport->Size.y - shown->SizeFull.y;
    const float top = std::max(viewport->Pos.y, std::min(shown->Pos.y, lowest));
    ImGui::SetNextWindowPos(ImVec2(viewport->GetCenter().x, top), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  } else if (options.at_bottom) {
    ImGui::SetNextWindowPos(ImVec2(viewport->GetCenter().x, viewport->Pos.y + viewport->Size.y), ImGuiCond_Always,
                            ImVec2(0.5f, 1.0f));
  } else {
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  }
  // A given width is a constraint on the size the window fits to its contents: a size set with
  // no height would have the toolkit fit the height anew in every frame, and the window would
  // never count as laid out (layout_settling).
  const float least = std::min(std::max(options.min_width, options.width), viewport->Size.x);
  const float most = options.width > 0 ? std::min(options.width, viewport->Size.x) : viewport->Size.x;
  ImGui::SetNextWindowSizeConstraints(ImVec2(least, 0), ImVec2(std::max(least, most), viewport->Size.y));
  const bool visible =
      ImGui::Begin(id, nullptr,
                   ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                       ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                       ImGuiWindowFlags_AlwaysAutoResize);
  state.modals.push_back(ImGui::GetCurrentWindow());
  return visible;
}

void end_modal() { ImGui::End(); }

bool current_modal_on_top() {
  const LayerState& state = layer_of_current_context();
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  // One that appears in this frame goes on top of those shown already, also of this one when
  // it was begun before it in this frame.
  if (!window->WasActive || state.last_frame_with_modals < ImGui::GetFrameCount() - 1) return true;
  if (state.frame == ImGui::GetFrameCount() &&
      std::any_of(state.modals.begin(), state.modals.end(),
                  [&](const ImGuiWindow* other) { return other != window && !other->WasActive; }))
    return false;
  return window->ID == state.top;
}

bool modal_blocks_input() {
  auto found = layers().find(ImGui::GetCurrentContext());
  if (found == layers().end() || !has_layer_hooks(*found->first)) return false;
  const LayerState& state = found->second;
  const int frame = ImGui::GetFrameCount();
  return (state.frame == frame && !state.modals.empty()) || state.last_frame_with_modals >= frame - 1;
}

std::string floating_window_name(std::string_view title, std::string_view id) {
  std::string name;
  name.reserve(title.size() + id.size() + 4);
  for (char c : title) {
    if (c == '\0') continue;  // the toolkit would end the name there, id and all
    if (c == '#' && !name.empty() && name.back() == '#') name += ' ';
    name += c;
  }
  if (!name.empty() && name.back() == '#') name += ' ';  // would join the "###" that follows
  name += "###";
  name += id;
  return name;
}

bool begin_floating(std::string_view title, std::string_view id, bool* open, const FloatingOptions& options) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
  if (options.default_width > 0 || options.default_height > 0)
    ImGui::SetNextWindowSize(ImVec2(options.default_width, options.default_height), ImGuiCond_FirstUseEver);
  if (options.min_height > 0)
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, options.min_height), ImVec2(FLT_MAX, FLT_MAX));
  const std::string name = floating_window_name(title, id);
  return ImGui::Begin(name.c_str(), open, ImGuiWindowFlags_NoCollapse);
}

void end_floating() { ImGui::End(); }

ScreenRect current_window_rect() {
  const ImVec2 pos = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  return {{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}};
}

}  // namespace korvane
