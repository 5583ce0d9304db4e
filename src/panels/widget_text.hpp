#pragma once
// The texts of the panels' widget kit, shared by every pane, window and bar: the normal,
// weak (dimmed), strong (bold), italic, warning and error labels, and the record ids that
// widget ids are made of. User text is always passed as text, never as a format or as a
// widget label, so a name with "%" or "##" in it shows as it is and two equal names never
// share a widget's state.
#include <imgui.h>

#include <string>
#include <string_view>

#include "model/record_id.hpp"

namespace korvane {

// The part of a user's text that a label or tab shows: at most 2048 bytes (cut before a UTF-8
// sequence) and 32 lines. Far more than any pane is wide or high, and it keeps a frame's cost
// of measuring and drawing a name independent of the name's length (a name of megabytes).
// A cut text ends in "…", so that a cut is never silent; a text that is not cut is shown as it
// is, without a copy. Every label below shows the label_text of its text.
class LabelText {
 public:
  explicit LabelText(std::string_view text);
  std::string_view view() const { return cut_ ? std::string_view(shown_) : whole_; }
  bool cut() const { return cut_; }

 private:
  std::string_view whole_;
  std::string shown_;  // the kept part and "…", when cut
  bool cut_ = false;
};
inline LabelText label_text(std::string_view text) { return LabelText(text); }

// A label in the normal text colour, the weak one, in a colour of its own.
void text_label(std::string_view text);
void weak_label(std::string_view text);
void coloured_label(std::string_view text, const ImVec4& colour);
// Headings of a sub-block: the bold face.
void strong_label(std::string_view text);
// The oblique face, normal or weak.
void italic_label(std::string_view text);
void weak_italic_label(std::string_view text);
// Problems that do not block an edit, and refused input or evaluation errors.
void warning_label(std::string_view text);
void error_label(std::string_view text);
// A label in `colour` at most `width` points wide: a longer text is cut with "…" at that width,
// and the item is then that wide.
void fitted_label(std::string_view text, float width, const ImVec4& colour);
// Weak text at size 13, wrapped at the edge of the content region: the hints of the panes.
void small_weak_text(std::string_view text);
// Weak text centred in the rest of the current window's content region.
void centred_weak_label(std::string_view text);

// The colours of weak, warning and error texts. ImGui's style has no warning or error colour,
// so these are the program's one orange and one red, lighter on a dark background.
ImVec4 weak_text_colour();
ImVec4 warning_text_colour();
ImVec4 error_text_colour();

// Pushes the record id's 16 bytes onto the toolkit's id stack.
void push_record_id(const RecordId& id);

// A fixed word and a record id on the id stack for the lifetime of the scope: the widgets of
// one record ("element-sleep" and an element id).
class RecordIdScope {
 public:
  RecordIdScope(const char* word, const RecordId& id);
  ~RecordIdScope();
  RecordIdScope(const RecordIdScope&) = delete;
  RecordIdScope& operator=(const RecordIdScope&) = delete;
};

// The toolkit id that `label` gets inside a RecordIdScope of `word` and `id` in the current
// window (for tests and for opening popups from outside the scope).
ImGuiID record_widget_id(const char* word, const RecordId& id, const char* label);

}  // namespace korvane
