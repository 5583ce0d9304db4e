#include "platform/field_focus.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <variant>

namespace korvane {

namespace {

// The frame in which the edits are being committed, of the toolkit context it belongs to, and
// for what kind of command.
struct CommittingFrame {
  const ImGuiContext* context = nullptr;
  int frame = -1;
  CommitFor command = CommitFor::Leaving;
};
CommittingFrame committing_frame;

// The bound field that kept the keyboard through a commit, until the frame after it.
struct KeptField {
  const ImGuiContext* context = nullptr;
  int frame = -1;  // the frame after the commit
  ImGuiID id = 0;
};
KeptField kept_field;

// What code asked of the keyboard focus, in which frame of which toolkit context.
struct FocusAskedIn {
  const ImGuiContext* context = nullptr;
  int frame = -1;
  FocusAsked asked;
};
FocusAskedIn focus_asked_in;

// The field whose edit state is kept through the end of a frame, since the keyboard goes back to
// it; and the field whose edit state the toolkit forgot last (it stays in the toolkit's memory
// until another field is activated).
struct EditOf {
  const ImGuiContext* context = nullptr;
  int frame = -1;  // for the kept one: the frame it is kept through
  ImGuiID id = 0;
};
EditOf edit_kept;
EditOf edit_forgotten;

void forget_context(ImGuiContext* context, ImGuiContextHook*) {
  if (focus_asked_in.context == context) focus_asked_in = {};
  if (edit_kept.context == context) edit_kept = {};
  if (edit_forgotten.context == context) edit_forgotten = {};
}

// The edit state's text is `text`.
bool edit_holds(const ImGuiInputTextState& edit, std::string_view text) {
  if (edit.CurLenW < 0 || edit.CurLenW >= edit.TextW.Size) return false;
  std::string held(static_cast<std::size_t>(edit.CurLenW) * 4 + 1, '\0');
  const int length = ImTextStrToUtf8(held.data(), static_cast<int>(held.size()), edit.TextW.Data,
                                     edit.TextW.Data + edit.CurLenW);
  return std::string_view(held.data(), static_cast<std::size_t>(length)) == text;
}

// What is recorded here of a context is forgotten when it ends.
void watch_context(ImGuiContext* context) {
  const bool watched = std::any_of(context->Hooks.begin(), context->Hooks.end(),
                                   [](const ImGuiContextHook& hook) { return hook.Callback == forget_context; });
  if (watched) return;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_Shutdown;
  hook.Callback = forget_context;
  ImGui::AddContextHook(context, &hook);
}

// The record of the current context's frame. A context made where an ended one was, which counts
// its frames anew, finds none of the ended one's.
FocusAsked& asked_now() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  const int frame = ImGui::GetFrameCount();
  if (focus_asked_in.context != context || focus_asked_in.frame != frame) {
    watch_context(context);
    focus_asked_in = {context, frame, {}};
  }
  return focus_asked_in.asked;
}

// Keeps the edit state of the field `id` through the end of this frame.
void keep_edit(ImGuiContext* context, ImGuiID id) {
  watch_context(context);
  edit_kept = {context, context->FrameCount, id};
}

}  // namespace

void focus_next_text_field() {
  ImGui::SetKeyboardFocusHere();
  claim_keyboard_for_next_frame();
  asked_now().field = true;
}

void focus_last_text_field() {
  keep_edit(ImGui::GetCurrentContext(), ImGui::GetItemID());
  ImGui::SetKeyboardFocusHere(-1);
  claim_keyboard_for_next_frame();
  asked_now().field = true;
}

void claim_keyboard_for_next_frame() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return;
  context->WantTextInputNextFrame = 1;
  asked_now().claim = true;
}

FocusAsked focus_asked() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || focus_asked_in.context != context || focus_asked_in.frame != ImGui::GetFrameCount())
    return {};
  return focus_asked_in.asked;
}

void forget_text_edit_of_no_field() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return;
  ImGuiInputTextState& edit = context->InputTextState;
  if (edit.ID == 0) return;
  const bool field_holds = context->ActiveId == edit.ID && context->ActiveIdIsAlive == edit.ID;
  // The one item inside a multi-line field's own child window that can be active is its scrollbar.
  const ImGuiWindow* active_in = context->ActiveIdWindow;
  const bool own_scrollbar_dragged = context->ActiveId != 0 && active_in != nullptr && active_in->ChildId == edit.ID;
  const bool kept = edit_kept.context == context && edit_kept.frame == context->FrameCount && edit_kept.id == edit.ID;
  if (field_holds || own_scrollbar_dragged || kept) return;
  watch_context(context);
  edit_forgotten = {context, context->FrameCount, edit.ID};
  edit.ID = 0;
}

void resume_text_edit(ImGuiID id, std::string_view text) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || context->ActiveId == id) return;
  ImGuiInputTextState& edit = context->InputTextState;
  const bool forgotten = edit.ID == 0 && edit_forgotten.context == context && edit_forgotten.id == id;
  if ((edit.ID != id && !forgotten) || !edit_holds(edit, text)) return;
  edit.ID = id;
  keep_edit(context, id);
}

void keep_window_switcher_off() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr) return;
  const auto stop = [](ImGuiContext* g, ImGuiContextHook*) {
    g->NavWindowingTarget = g->NavWindowingTargetAnim = nullptr;
    g->NavWindowingTimer = g->NavWindowingHighlightAlpha = 0.0f;
  };
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePost;
  hook.Callback = stop;
  ImGui::AddContextHook(context, &hook);
}

void settle_keyboard_for_next_frame() {
  forget_text_edit_of_no_field();
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || context->WantTextInputNextFrame != 1) return;
  const ImGuiID active = context->ActiveId;
  // A field that is not drawn any more is let go of at the start of the next frame.
  const bool field_holds =
      active != 0 && context->ActiveIdIsAlive == active && ImGui::GetInputTextState(active) != nullptr;
  const FocusAsked asked = focus_asked();
  if (!field_holds && !asked.field && !asked.claim) context->WantTextInputNextFrame = -1;
}

FocusFrameKeys focus_frame_keys(const UiFrame& ui) {
  FocusFrameKeys keys;
  if (ui.modal_holds_keys) return keys;
  using Kind = FocusFrameEdit::Kind;
  bool select_all_pressed = false, select_all_released = false;
  for (const InputEvent& event : ui.input.events()) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (chord_matches(KeyChord{Modifiers{.ctrl = true}, Key::A}, key->key, key->modifiers)) {
        if (key->pressed()) {
          select_all_pressed = true;
          keys.edits.push_back({Kind::SelectAll, {}, false});
        } else {
          select_all_released = true;
        }
      } else if (key->pressed() && (key->key == Key::Backspace || key->key == Key::Delete)) {
        keys.edits.push_back({key->key == Key::Backspace ? Kind::Backspace : Kind::Delete, {}, key->modifiers.ctrl});
      }
      keys.enter |= key->key == Key::Enter && key->action == KeyAction::Press;
    } else if (const auto* text = std::get_if<TextEvent>(&event)) {
      if (!keys.edits.empty() && keys.edits.back().kind == Kind::Type) {
        keys.edits.back().text += text->text;
      } else {
        keys.edits.push_back({Kind::Type, text->text, false});
      }
    }
  }
  // A release alone counts too, before everything else of the frame: its press came in the frame
  // before, taken there by the shortcut Select all before the editor opened, and the release is
  // let through a frame later (the window layer holds back a release that comes in its key's own
  // frame).
  if (select_all_released && !select_all_pressed) keys.edits.insert(keys.edits.begin(), {Kind::SelectAll, {}, false});
  return keys;
}

namespace {

// The separators at which Ctrl+Backspace stops, as the toolkit's text field has them.
bool is_word_separator(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case ',': case ';': case '(': case ')': case '{': case '}': case '[': case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

// The byte at which the last character of the text starts (UTF-8).
std::size_t last_character_start(const std::string& text) {
  std::size_t at = text.size();
  while (at > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
  }
  return at;
}

}  // namespace

FocusFrameText apply_focus_frame_edits(std::string text, bool selected, const std::vector<FocusFrameEdit>& edits) {
  using Kind = FocusFrameEdit::Kind;
  for (const FocusFrameEdit& edit : edits) {
    if (edit.kind == Kind::SelectAll) {
      selected = true;
      continue;
    }
    if (selected) {
      // Typing, Backspace and Delete alike take the selected text away first; Backspace and
      // Delete do nothing more.
      text.clear();
      selected = false;
      if (edit.kind == Kind::Type) text += edit.text;
      continue;
    }
    switch (edit.kind) {
      case Kind::Type:
        text += edit.text;
        break;
      case Kind::Backspace:
        if (edit.word) {
          // Back over the separators before the caret, then over the word before them.
          std::size_t at = text.size();
          while (at > 0 && is_word_separator(text[at - 1])) --at;
          while (at > 0 && !is_word_separator(text[at - 1])) --at;
          text.erase(at);
        } else if (!text.empty()) {
          text.erase(last_character_start(text));
        }
        break;
      case Kind::Delete:  // nothing after the caret
      case Kind::SelectAll:
        break;
    }
  }
  return {std::move(text), selected};
}

void take_focus_frame_keys(ImGuiInputTextCallbackData* data, std::string_view before, const FocusFrameKeys& keys,
                           bool select) {
  const std::string_view shown(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  // Unless the toolkit put something in already, the frame's edits are this field's to make.
  if (!keys.edits.empty() && shown == before) {
    const FocusFrameText edited = apply_focus_frame_edits(std::string(before), select, keys.edits);
    if (edited.text != before) {
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, edited.text.data(), edited.text.data() + edited.text.size());
    }
    select = edited.selected;
  }
  if (select) {
    data->SelectAll();
    return;
  }
  data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
}

void take_opening_frame_keys(std::string& text, bool& select, const FocusFrameKeys& keys) {
  if (keys.edits.empty()) return;
  FocusFrameText edited = apply_focus_frame_edits(std::move(text), select, keys.edits);
  text = std::move(edited.text);
  select = edited.selected;
}

void begin_committing_edits(CommitFor command) {
  if (ImGuiContext* context = ImGui::GetCurrentContext()) committing_frame = {context, ImGui::GetFrameCount(), command};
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

void commit_bound_text_field() {
  if (!committing_edits() || !ImGui::IsItemActive()) return;
  if (committing_frame.command == CommitFor::Leaving) {
    ImGui::ClearActiveID();
    return;
  }
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiID id = ImGui::GetItemID();
  ImGuiInputTextState* state = ImGui::GetInputTextState(id);
  if (state == nullptr || !state->TextAIsValid) return;
  // The edit is committed: Escape from here on goes back to the text as it is now, and the text
  // is held up against the document's in the next frame.
  state->InitialTextA.resize(state->CurLenA + 1);
  memcpy(state->InitialTextA.Data, state->TextA.Data, static_cast<std::size_t>(state->CurLenA));
  state->InitialTextA[state->CurLenA] = 0;
  kept_field = {&g, g.FrameCount + 1, id};
}

void follow_text_changed_by_command(ImGuiID id, const std::string& text) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  if (context == nullptr || kept_field.context != context || kept_field.id != id) return;
  const bool frame_after = kept_field.frame == context->FrameCount;
  if (frame_after || kept_field.frame < context->FrameCount) kept_field = {};
  if (!frame_after || context->ActiveId != id) return;
  ImGuiInputTextState* state = ImGui::GetInputTextState(id);
  if (state == nullptr || !state->TextAIsValid) return;
  if (std::string_view(state->TextA.Data, static_cast<std::size_t>(state->CurLenA)) == text) return;
  // The field holds its edit buffer over the frames in which it is active and writes it back into
  // the bound text every frame: it takes the changed text in, as when it was clicked into, keeping
  // its caret and selection inside it. Its undo steps were made on the old text.
  const int size = static_cast<int>(text.size());
  if (state->TextW.Size < size + 1) state->TextW.resize(size + 1);
  const char* end = nullptr;
  state->CurLenW =
      ImTextStrFromUtf8(state->TextW.Data, state->TextW.Size, text.data(), text.data() + text.size(), &end);
  state->CurLenA = static_cast<int>(end - text.data());
  state->TextA.resize(state->CurLenA + 1);
  memcpy(state->TextA.Data, text.data(), static_cast<std::size_t>(state->CurLenA));
  state->TextA[state->CurLenA] = 0;
  state->InitialTextA = state->TextA;
  state->CursorClamp();
  state->Stb.undostate.undo_point = 0;
  state->Stb.undostate.undo_char_point = 0;
  state->Stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
  state->Stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

}  // namespace korvane
