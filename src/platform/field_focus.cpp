#include "platform/field_focus.hpp"

#include <imgui_internal.h>

#include <variant>

namespace korvane {

namespace {

// The frame in which the edits are being committed, of the toolkit context it belongs to.
struct CommittingFrame {
  const ImGuiContext* context = nullptr;
  int frame = -1;
};
CommittingFrame committing_frame;

}  // namespace

void focus_next_text_field() {
  ImGui::SetKeyboardFocusHere();
  claim_keyboard_for_next_frame();
}

void claim_keyboard_for_next_frame() {
  if (ImGuiContext* context = ImGui::GetCurrentContext()) context->WantTextInputNextFrame = 1;
}

FocusFrameKeys focus_frame_keys(const InputFrame& input) {
  FocusFrameKeys keys;
  for (const InputEvent& event : input.events()) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      // A release counts too: the press may have come in the frame before, taken there by the
      // shortcut Select all before the editor opened, and the release is let through a frame
      // later (the window layer holds back a release that comes in its key's own frame).
      keys.select_all |= chord_matches(KeyChord{Modifiers{.ctrl = true}, Key::A}, key->key, key->modifiers);
      keys.enter |= key->key == Key::Enter && key->action == KeyAction::Press;
    } else if (const auto* text = std::get_if<TextEvent>(&event)) {
      keys.typed += text->text;
    }
  }
  return keys;
}

void take_focus_frame_keys(ImGuiInputTextCallbackData* data, std::string_view before, const FocusFrameKeys& keys,
                           bool select) {
  select = select || keys.select_all;
  // The toolkit put nothing in: the typed text is this frame's to put in.
  if (!keys.typed.empty() && std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)) == before) {
    if (select) data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(data->BufTextLen, keys.typed.data(), keys.typed.data() + keys.typed.size());
  } else if (select) {
    data->SelectAll();
    return;
  }
  data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
}

void take_opening_frame_keys(std::string& text, bool& select, const FocusFrameKeys& keys) {
  select = select || keys.select_all;
  if (keys.typed.empty()) return;
  if (select) text.clear();
  text += keys.typed;
  select = false;
}

void begin_committing_edits() {
  if (ImGuiContext* context = ImGui::GetCurrentContext()) committing_frame = {context, ImGui::GetFrameCount()};
}

void end_committing_edits() {
  committing_frame = {};
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return;
  // A field that let go, or an editor that closed, asked for the keyboard in the next frame
  // while it was drawn: the keys of that frame are no field's.
  const ImGuiID active = context->ActiveId;
  if (active == 0 || ImGui::GetInputTextState(active) == nullptr) context->WantTextInputNextFrame = -1;
}

bool committing_edits() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  return context != nullptr && committing_frame.context == context && committing_frame.frame == ImGui::GetFrameCount();
}

bool let_go_after_text_field() {
  if (!committing_edits()) return false;
  if (ImGui::IsItemActive()) ImGui::ClearActiveID();
  return true;
}

}  // namespace korvane
