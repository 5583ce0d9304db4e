#include "canvas/name_editors.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <variant>

#include "canvas/connecting.hpp"
#include "canvas/rename_merge.hpp"
#include "paint/connections.hpp"
#include "paint/element_colours.hpp"
#include "platform/field_focus.hpp"
#include "platform/paint_replay.hpp"
#include "platform/text_items.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr ImGuiWindowFlags kFloatingFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
constexpr float kMinFieldWidth = 200.0f;
constexpr float kAboveCentre = 12.0f;
constexpr float kListInset = 12.0f;
constexpr float kChoiceOffset = 8.0f;
constexpr float kSampleSize = 20.0f;
constexpr float kSampleZoom = 0.55f;
constexpr float kChoiceLineWidth = 1.5f;
constexpr float kChoiceDash = 6.0f;
constexpr float kChoiceGap = 4.0f;
// The field asks for the keyboard focus in the editor's first frames.
constexpr std::uint8_t kFocusFrames = 2;

Vec2 centre_of(const ScreenRect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

Rgba rgba_of(ImU32 c) {
  const ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
  const auto channel = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {channel(v.x), channel(v.y), channel(v.z), channel(v.w)};
}

std::uint8_t raised(std::uint8_t frames) { return frames == 255 ? frames : static_cast<std::uint8_t>(frames + 1); }

// Keys of this frame that the editors answer to.
struct EditorKeys {
  bool escape = false;
  std::vector<bool> order;  // the arrow keys in the order pressed: true for down
  FocusFrameKeys focus_frame;  // what a field that takes the focus in this frame acts on itself
  // A modal window holds the frame's keys: the editors take none, ask for no focus and take no
  // press on the window for a press outside them. Their fields ask for the focus anew once the
  // window is answered.
  bool behind_modal = false;
};

EditorKeys editor_keys(const UiFrame& ui) {
  EditorKeys keys;
  keys.behind_modal = ui.modal_holds_keys;
  if (keys.behind_modal) return keys;
  for (const InputEvent& event : ui.input.events()) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (key == nullptr || !key->pressed()) continue;
    if (key->key == Key::Down) keys.order.push_back(true);
    if (key->key == Key::Up) keys.order.push_back(false);
    if (key->key == Key::Escape && key->action == KeyAction::Press) keys.escape = true;
  }
  keys.focus_frame = focus_frame_keys(ui);
  return keys;
}

// A pointer button went down in this frame away from the window's rectangle.
bool pressed_outside(ImVec2 min, ImVec2 max) {
  bool pressed = false;
  for (int b = 0; b < 3; ++b) pressed |= ImGui::IsMouseClicked(b);
  if (!pressed) return false;
  const ImVec2 p = ImGui::GetIO().MousePos;
  return !(p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y);
}

// What the field does with its text once it has the focus: select it all when asked, else,
// in the frame it gets the focus, put the caret after the text with nothing selected (the
// toolkit selects a field's text when code hands it the focus); in that frame it also takes
// the frame's Ctrl+A and typed text.
struct FieldRequest {
  bool* select_text = nullptr;
  bool just_focused = false;
  std::string_view before;  // the text before this frame
  const FocusFrameKeys* keys = nullptr;
};

int field_callback(ImGuiInputTextCallbackData* data) {
  auto* request = static_cast<FieldRequest*>(data->UserData);
  const bool select = request->select_text != nullptr && *request->select_text;
  if (request->just_focused) {
    take_focus_frame_keys(data, request->before, *request->keys, select);
  } else if (select) {
    data->SelectAll();
  }
  if (select) *request->select_text = false;
  request->just_focused = false;
  return 0;
}

struct FieldResult {
  bool enter = false;  // Enter confirmed the text and the field let go of the focus
  bool let_go = false;  // the field let go of the keyboard while open edits are committed
  std::uint8_t focus_frames_before = 0;
};

// The text field of an editor with its focus handling: it asks for the keyboard focus in the
// first frames while it lacks it, selects its whole text once when asked, and counts frames.
// Behind a modal window it is only shown, and counts as just opened.
FieldResult editor_field(const char* label, std::string& text, std::uint8_t& focus_frames, float width,
                         bool* select_text, const EditorKeys& editor_keys) {
  const FocusFrameKeys& keys = editor_keys.focus_frame;
  if (editor_keys.behind_modal) focus_frames = 0;
  FieldResult result;
  result.focus_frames_before = focus_frames;
  const ImGuiID id = ImGui::GetID(label);
  const bool had_focus = ImGui::GetActiveID() == id;
  if (focus_frames <= kFocusFrames && !had_focus && !editor_keys.behind_modal) focus_next_text_field();
  const std::string before = had_focus ? std::string() : text;
  FieldRequest request{select_text, !had_focus, before, &keys};
  ImGui::SetNextItemWidth(width);
  result.enter = ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways,
                                  field_callback, &request);
  // The toolkit acts on no key in the frame the field takes the focus: its Enter confirms here.
  if (!had_focus && ImGui::GetActiveID() == id && keys.enter) result.enter = true;
  result.let_go = let_go_after_text_field();
  if (!editor_keys.behind_modal) focus_frames = raised(focus_frames);
  return result;
}

void begin_floating(const char* name, Vec2 position) {
  ImGui::SetNextWindowPos(ImVec2(position.x, position.y));
  ImGui::Begin(name, nullptr, kFloatingFlags);
}

// ---- The relationship choice popup ----

struct ChoiceEnds {
  const Element* source;
  const Element* target;
  const Node* source_node;
  const Node* target_node;
};

std::optional<ChoiceEnds> choice_ends(const CanvasState& state, CanvasFrame& frame) {
  if (!state.relationship_choice) return std::nullopt;
  const RelationshipChoice& choice = *state.relationship_choice;
  const Model& model = frame.document().model;
  ChoiceEnds ends{model.element(choice.source), model.element(choice.target), frame.view().node(choice.source),
                  frame.view().node(choice.target)};
  if (!ends.source || !ends.target || !ends.source_node || !ends.target_node) return std::nullopt;
  return ends;
}

// One row: a 20 × 20 sample of the kind and its name; a click anywhere on it chooses it.
bool relationship_choice_row(RelationshipType kind, float row_width) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool chosen = ImGui::Selectable("##relatie", false, 0, ImVec2(row_width, kSampleSize));
  DisplayList list;
  Painter painter(list);
  const Rgba text = rgba_of(ImGui::GetColorU32(ImGuiCol_Text));
  const Rgba fill = rgba_of(ImGui::GetColorU32(ImGuiCol_PopupBg));
  const std::array<Vec2, 2> line{Vec2{at.x, at.y + kSampleSize}, Vec2{at.x + kSampleSize, at.y}};
  paint_archimate_connection(painter, static_cast<std::uint8_t>(kind.code), kind.payload, line, kSampleZoom, false,
                             text, fill);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  replay_display_list(list, draw, *ImGui::GetFont());
  const std::string_view name = relationship_type_name(kind);
  const float text_y = at.y + (kSampleSize - ImGui::GetTextLineHeight()) * 0.5f;
  draw.AddText(ImVec2(at.x + kSampleSize + ImGui::GetStyle().ItemSpacing.x, text_y), ImGui::GetColorU32(ImGuiCol_Text),
               name.data(), name.data() + name.size());
  return chosen;
}

// The popup of a set relationship choice: the kinds offered, each a row; the one clicked, if
// any. The choice closes without a kind on Escape or a press outside the popup.
std::optional<RelationshipType> relationship_choice_popup(CanvasState& state, const ChoiceEnds& ends,
                                                          const EditorKeys& keys) {
  RelationshipChoice& choice = state.relationship_choice.value();
  const std::uint8_t frames_before = choice.frames;
  choice.frames = raised(choice.frames);

  if (frames_before == 0 && !keys.behind_modal) ImGui::SetNextWindowFocus();
  begin_floating("relatie-kiezen", choice.position + Vec2{kChoiceOffset, kChoiceOffset});
  std::string heading = ends.source->name;
  heading += " naar ";
  heading += ends.target->name;
  ImGui::TextUnformatted(heading.data(), heading.data() + heading.size());
  float row_width = 0.0f;
  for (const RelationshipType& kind : choice.candidates) {
    const std::string_view name = relationship_type_name(kind);
    row_width = std::max(row_width, ImGui::CalcTextSize(name.data(), name.data() + name.size()).x);
  }
  row_width += kSampleSize + ImGui::GetStyle().ItemSpacing.x;
  std::optional<RelationshipType> chosen;
  for (std::size_t i = 0; i < choice.candidates.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (relationship_choice_row(choice.candidates[i], row_width)) chosen = choice.candidates[i];
    ImGui::PopID();
  }
  const ImVec2 min = ImGui::GetWindowPos();
  const ImVec2 max(min.x + ImGui::GetWindowSize().x, min.y + ImGui::GetWindowSize().y);
  ImGui::End();

  const bool outside = frames_before != 0 && !keys.behind_modal && pressed_outside(min, max);
  if (chosen || keys.escape || outside) state.relationship_choice.reset();
  return chosen;
}

void run_relationship_choice(CanvasState& state, CanvasFrame& frame, const EditorKeys& keys) {
  if (!state.relationship_choice) return;
  const std::optional<ChoiceEnds> ends = choice_ends(state, frame);
  if (!ends) {
    state.relationship_choice.reset();
    return;
  }
  const RecordId source = state.relationship_choice->source, target = state.relationship_choice->target;
  if (const std::optional<RelationshipType> chosen = relationship_choice_popup(state, *ends, keys)) {
    create_connection(state, frame.document().model, frame.view(), *chosen, source, target);
  }
}

// ---- The node name editor ----

struct MergeRequest {
  RecordId edited;
  RecordId into;
};

// The suggestion list below the field: the heading and one row per suggestion, the
// highlighted one shown selected; the row clicked, if any.
std::optional<std::size_t> merge_suggestions_popup(const std::vector<MergeSuggestion>& suggestions,
                                                   std::optional<std::size_t> highlighted, float width) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float height =
      static_cast<float>(suggestions.size() + 1) * ImGui::GetTextLineHeightWithSpacing() + style.WindowPadding.y * 2.0f;
  std::optional<std::size_t> clicked;
  ImGui::BeginChild("samenvoegen", ImVec2(width - kListInset, height), true, ImGuiWindowFlags_NoScrollbar);
  ImGui::TextDisabled("%s", kMergeSuggestionsHeading.data());
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    // The name is drawn whole, "##" and all.
    if (text_selectable(suggestions[i].name, highlighted == i)) clicked = i;
    ImGui::PopID();
  }
  ImGui::EndChild();
  return clicked;
}

// The floating area "naam-bewerken" with the text field of the rename and, when there are
// suggestions, their list: what the field and the pointer did in this frame (the keys are the
// caller's).
NameEditorEvents inline_name_editor(InlineRename& rename, const std::vector<MergeSuggestion>& suggestions,
                                    const EditorPlacement& place, const EditorKeys& keys) {
  begin_floating("naam-bewerken", place.position);
  const FieldResult field =
      editor_field("##naam-tekst", rename.text, rename.focus_frames, place.width, &rename.select_text, keys);
  NameEditorEvents events;
  events.enter_confirmed = field.enter;
  events.let_go = field.let_go;
  events.focus_frames_before = field.focus_frames_before;
  if (!suggestions.empty()) events.clicked = merge_suggestions_popup(suggestions, rename.highlighted, place.width);
  const ImVec2 min = ImGui::GetWindowPos();
  const ImVec2 max(min.x + ImGui::GetWindowSize().x, min.y + ImGui::GetWindowSize().y);
  ImGui::End();
  events.pressed_outside = !keys.behind_modal && pressed_outside(min, max);
  return events;
}

std::optional<MergeRequest> run_name_editor(CanvasState& state, CanvasFrame& frame, const EditorKeys& keys) {
  if (!state.rename) return std::nullopt;
  const Model& model = frame.document().model;
  const Node* node = frame.view().node(state.rename->element);
  if (model.element(state.rename->element) == nullptr || node == nullptr) {
    state.rename.reset();
    return std::nullopt;
  }
  InlineRename& rename = *state.rename;
  // Opened in this frame (by a double click, F2 or a placing click): the keys that came with it
  // are the editor's.
  if (rename.focus_frames == 0) take_opening_frame_keys(rename.text, rename.select_text, keys.focus_frame);
  const std::vector<MergeSuggestion> suggestions = merge_suggestions(model, rename.element, rename.text);
  rename.highlighted = clamp_highlight(rename.highlighted, suggestions.size());
  for (bool down : keys.order) rename.highlighted = highlight_after_key(rename.highlighted, suggestions.size(), down);

  const EditorPlacement place = editor_placement(frame.transform().to_screen(node->rect), state.canvas_rect);
  NameEditorEvents events = inline_name_editor(rename, suggestions, place, keys);
  events.escape = keys.escape;

  const NameEditorOutcome outcome = name_editor_outcome(events, rename.highlighted);
  switch (outcome.kind) {
    case NameEditorOutcome::Kind::Continue:
      return std::nullopt;
    case NameEditorOutcome::Kind::Cancel:
      state.rename.reset();
      return std::nullopt;
    case NameEditorOutcome::Kind::Commit:
      confirm_inline_rename(state, frame.document());
      frame.nodes_changed();
      return std::nullopt;
    case NameEditorOutcome::Kind::Merge:
      if (outcome.suggestion < suggestions.size()) {
        const RecordId edited = rename.element;
        state.rename.reset();
        return MergeRequest{edited, suggestions[outcome.suggestion].element};
      }
      state.rename.reset();
      return std::nullopt;
  }
  return std::nullopt;
}

// ---- The view name editor ----

// The floating area "viewnaam-bewerken" with the text field of the view rename: whether the
// name is confirmed in this frame (Enter, a press outside once the field has been shown, or the
// field letting go while open edits are committed).
bool inline_view_name_editor(ViewRename& rename, const EditorPlacement& place, const EditorKeys& keys) {
  begin_floating("viewnaam-bewerken", place.position);
  const FieldResult field =
      editor_field("##viewnaam-tekst", rename.text, rename.focus_frames, place.width, nullptr, keys);
  const ImVec2 min = ImGui::GetWindowPos();
  const ImVec2 max(min.x + ImGui::GetWindowSize().x, min.y + ImGui::GetWindowSize().y);
  ImGui::End();
  return field.enter || field.let_go ||
         (field.focus_frames_before != 0 && !keys.behind_modal && pressed_outside(min, max));
}

void run_view_name_editor(CanvasState& state, CanvasFrame& frame, const EditorKeys& keys) {
  if (!state.view_rename) return;
  const Diagram& view = frame.view();
  const auto ref = std::find_if(view.view_refs.begin(), view.view_refs.end(),
                                [&](const ViewRef& r) { return r.view == state.view_rename->view; });
  if (ref == view.view_refs.end()) {
    state.view_rename.reset();
    return;
  }
  ViewRename& rename = *state.view_rename;
  const bool done =
      inline_view_name_editor(rename, editor_placement(frame.transform().to_screen(ref->rect), state.canvas_rect),
                              keys);
  if (keys.escape) {
    state.view_rename.reset();
    return;
  }
  if (!done) return;
  const std::string_view name = trim(rename.text);
  if (!name.empty()) {
    for (Diagram& d : frame.document().diagrams) {
      if (d.id == rename.view) d.name.assign(name);
    }
  }
  state.view_rename.reset();
}

}  // namespace

EditorPlacement editor_placement(const ScreenRect& item) {
  const float width = item.max.x - item.min.x;
  return {{item.min.x, (item.min.y + item.max.y) * 0.5f - kAboveCentre}, width > kMinFieldWidth ? width : kMinFieldWidth};
}

EditorPlacement editor_placement(const ScreenRect& item, const ScreenRect& canvas) {
  if (!(canvas.min.x < canvas.max.x && canvas.min.y < canvas.max.y)) return editor_placement(item);
  // The part of the item in sight, where there is one; the field no wider than the canvas.
  ScreenRect shown = item;
  if (item.min.x < canvas.max.x && item.max.x > canvas.min.x) {
    shown.min.x = std::max(item.min.x, canvas.min.x);
    shown.max.x = std::min(item.max.x, canvas.max.x);
  }
  if (item.min.y < canvas.max.y && item.max.y > canvas.min.y) {
    shown.min.y = std::max(item.min.y, canvas.min.y);
    shown.max.y = std::min(item.max.y, canvas.max.y);
  }
  EditorPlacement place = editor_placement(shown);
  const float room = canvas.max.x - canvas.min.x;
  place.width = std::min(place.width, std::max(room, kMinFieldWidth));
  place.position.x = std::max(canvas.min.x, std::min(place.position.x, canvas.max.x - place.width));
  place.position.y = std::max(canvas.min.y, std::min(place.position.y, canvas.max.y - 2.0f * kAboveCentre));
  return place;
}

void paint_choice_line(Painter& painter, const CanvasState& state, CanvasFrame& frame) {
  const std::optional<ChoiceEnds> ends = choice_ends(state, frame);
  if (!ends) return;
  const ViewTransform& t = frame.transform();
  const std::array<Vec2, 2> line{centre_of(t.to_screen(ends->source_node->rect)),
                                 centre_of(t.to_screen(ends->target_node->rect))};
  painter.dashed_polyline(line, kChoiceDash, kChoiceGap, Stroke{kChoiceLineWidth, kSelectionBlue});
}

void run_canvas_editors(CanvasState& state, CanvasFrame& frame) {
  if (!state.relationship_choice && !state.rename && !state.view_rename) return;
  const EditorKeys keys = editor_keys(frame.ui());
  run_relationship_choice(state, frame, keys);
  const std::optional<MergeRequest> merge = run_name_editor(state, frame, keys);
  run_view_name_editor(state, frame, keys);
  if (merge) {
    merge_into_element(state, frame.document(), merge->edited, merge->into);
    frame.nodes_changed();
  }
}

}  // namespace korvane
