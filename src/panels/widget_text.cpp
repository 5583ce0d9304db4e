/*
 * Draws the text labels of the panes and builds the id scopes of record widgets. The plain and
 * coloured labels end in text_label, which caps the text with label_text before the toolkit lays
 * it out; the variants only push a font, colour or scale around it and pop it again. Light or dark
 * variants of the warning and error colours are picked from the window background at each call, so
 * a change of theme shows at once.
 */
#include "panels/widget_text.hpp"

#include <imgui_internal.h>

#include <algorithm>

#include "platform/fonts.hpp"

namespace korvane {

namespace {

bool dark_background() {
  const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
  return background.x + background.y + background.z < 1.5f;
}

// A null `colour` keeps the text colour that is current at the call.
void face_label(std::string_view text, UiFace face, const ImVec4* colour) {
  ImGui::PushFont(ui_face(face));
  if (colour != nullptr) {
    coloured_label(text, *colour);
  } else {
    text_label(text);
  }
  ImGui::PopFont();
}

}  // namespace

// Cuts at 2048 bytes or after 32 lines, whichever comes first, and ends a cut text with an
// ellipsis. A text within both limits leaves `shown_` empty and `cut_` untouched, so it costs no
// allocation.
LabelText::LabelText(std::string_view text) : whole_(text) {
  constexpr std::size_t kMaxBytes = 2048;
  constexpr int kMaxLines = 32;
  // text[end] is the first byte dropped. If it is a UTF-8 continuation byte, the cut would split a
  // character, so it moves back to that character's lead byte: a three-byte character at 2047 to
  // 2049 moves the cut to 2047.
  std::size_t end = std::min(text.size(), kMaxBytes);
  if (end < text.size()) {
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  int lines = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n' && ++lines > kMaxLines) {
      end = i;
      break;
    }
  }
  if (end == text.size()) return;
  cut_ = true;
  shown_.reserve(end + 3);
  shown_.append(text.substr(0, end));
  // Capping a capped text again gives the same text: after a cut at 2048 the ellipsis starts at
  // byte 2048, where the second cut falls too. Labels may therefore pass on text that is already
  // capped.
  shown_.append("\u2026");
}

void text_label(std::string_view text) {
  const LabelText shown = label_text(text);
  ImGui::TextUnformatted(shown.view().data(), shown.view().data() + shown.view().size());
}

void coloured_label(std::string_view text, const ImVec4& colour) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  text_label(text);
  ImGui::PopStyleColor();
}

void weak_label(std::string_view text) { coloured_label(text, weak_text_colour()); }

void strong_label(std::string_view text) { face_label(text, UiFace::Bold, nullptr); }

void italic_label(std::string_view text) { face_label(text, UiFace::Italic, nullptr); }

void weak_italic_label(std::string_view text) {
  const ImVec4 colour = weak_text_colour();
  face_label(text, UiFace::Italic, &colour);
}

void warning_label(std::string_view text) { coloured_label(text, warning_text_colour()); }

void error_label(std::string_view text) { coloured_label(text, error_text_colour()); }

void fitted_label(std::string_view whole, float width, const ImVec4& colour) {
  const LabelText capped = label_text(whole);
  const std::string_view text = capped.view();
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 size = ImGui::CalcTextSize(begin, end);
  if (size.x <= width) {
    coloured_label(text, colour);
    return;
  }
  const float shown = std::max(width, 1.0f);
  // Position and baseline offset are read before Dummy, which moves the cursor on and resets the
  // offset. Dummy claims the space in the layout; the ellipsis text is only painted over it.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float y = at.y + ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
  ImGui::Dummy(ImVec2(shown, size.y));
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), ImVec2(at.x, y), ImVec2(at.x + shown, y + size.y),
                            at.x + shown, at.x + shown, begin, end, &size);
  ImGui::PopStyleColor();
}

void small_weak_text(std::string_view text) {
  // The font scale of the window applies to what follows until it is set back.
  ImGui::SetWindowFontScale(13.0f / kUiFontSize);
  ImGui::PushTextWrapPos(0.0f);
  weak_label(text);
  ImGui::PopTextWrapPos();
  ImGui::SetWindowFontScale(1.0f);
}

void centred_weak_label(std::string_view whole) {
  const LabelText capped = label_text(whole);
  const std::string_view text = capped.view();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  const ImVec2 cursor = ImGui::GetCursorPos();
  // The offset is never negative, so a text larger than the space starts at the cursor. With 200
  // available and a text 80 wide it starts 60 to the right.
  ImGui::SetCursorPos(ImVec2(cursor.x + std::max(0.0f, (avail.x - size.x) * 0.5f),
                             cursor.y + std::max(0.0f, (avail.y - size.y) * 0.5f)));
  weak_label(text);
}

ImVec4 weak_text_colour() { return ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled); }

ImVec4 warning_text_colour() {
  return dark_background() ? ImVec4(1.0f, 0.72f, 0.3f, 1.0f) : ImVec4(0.72f, 0.4f, 0.0f, 1.0f);
}

ImVec4 error_text_colour() {
  return dark_background() ? ImVec4(1.0f, 0.42f, 0.42f, 1.0f) : ImVec4(0.75f, 0.1f, 0.1f, 1.0f);
}

// Pushes one id, which the caller pops. The explicit end makes the hash cover all bytes of the id,
// zero bytes included.
void push_record_id(const RecordId& id) {
  const char* bytes = reinterpret_cast<const char*>(id.bytes.data());
  ImGui::PushID(bytes, bytes + id.bytes.size());
}

RecordIdScope::RecordIdScope(const char* word, const RecordId& id) {
  ImGui::PushID(word);
  push_record_id(id);
}

// Two pops, for the word and for the record id.
RecordIdScope::~RecordIdScope() {
  ImGui::PopID();
  ImGui::PopID();
}

// Gives the id that a widget with this label gets inside the same scope. The result also depends
// on the current window and id stack, so call it where that scope would be opened.
ImGuiID record_widget_id(const char* word, const RecordId& id, const char* label) {
  const RecordIdScope scope(word, id);
  return ImGui::GetID(label);
}

}  // namespace korvane
