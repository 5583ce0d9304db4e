#pragma once
// Text fields that code hands the keyboard focus (a name editor that opens, the search field).
// The toolkit gives a field the focus one frame after it is asked, and in that frame acts on
// none of the frame's keys. So the keyboard counts as the field's from the start of that frame,
// and the field takes that frame's Ctrl+A, typed text and Enter itself: a key typed right after
// the field appeared goes into it, and reaches no shortcut.
//
// And text fields that code takes the keyboard focus from: a command that works on the document
// as the user sees it (a save, a close request) while a text edit is open has the edit committed
// first, in the same frame, as if its field had lost the focus.
#include <imgui.h>

#include <string>
#include <string_view>

#include "platform/input_frame.hpp"

namespace korvane {

// Asks the keyboard focus for the next item, a text field; the keyboard counts as the field's
// from the next frame's start (io.WantTextInput), before the field has taken it.
void focus_next_text_field();
// Only the second half of that: in the next frame the keyboard counts as a text field's (one
// that is yet to be drawn and to ask for the focus).
void claim_keyboard_for_next_frame();

// The keys of a frame that a field taking the focus in it acts on itself.
struct FocusFrameKeys {
  bool select_all = false;  // Ctrl+A
  bool enter = false;       // Enter, which confirms the text
  std::string typed;
};
FocusFrameKeys focus_frame_keys(const InputFrame& input);

// For a field's callback (ImGuiInputTextFlags_CallbackAlways) in the frame the field took the
// focus (the code's asking, not the user's click), `before` being its text before that frame: the typed text goes over the whole text when
// `select` or Ctrl+A asks for it to be selected, else after it; without typed text, the whole
// text is selected when so asked, else the caret stands after it with nothing selected.
void take_focus_frame_keys(ImGuiInputTextCallbackData* data, std::string_view before, const FocusFrameKeys& keys,
                           bool select);
// The same for the frame in which the field is first asked for the focus (it opened in that
// frame, so its keys came after it), on the field's text, as the field is not shown yet: the
// typed text goes after the text, or over it when `select` or Ctrl+A asks for it to be
// selected; without typed text Ctrl+A leaves `select` set for when the field has the focus.
void take_opening_frame_keys(std::string& text, bool& select, const FocusFrameKeys& keys);

// ---- Committing open edits ----
// From begin_committing_edits to end_committing_edits (within one frame) every text field drawn
// lets go of the keyboard right after it has taken the frame's keys, as if the user had clicked
// elsewhere, so that the code that commits its text when it loses the focus runs; an editor that
// keeps its text apart from the document commits it. Escape in the frame still cancels.
void begin_committing_edits();
// The keyboard is no field's in the next frame unless a field still holds it.
void end_committing_edits();
// Whether the edits are being committed (between the two calls above, in this frame).
bool committing_edits();
// Right after a text field is drawn: while the edits are being committed, a field that holds the
// keyboard lets go of it (the toolkit then reports it as deactivated). Returns committing_edits():
// the field's edit is to be committed now, also when the field did not hold the keyboard yet (in
// the frames in which it takes the focus).
bool let_go_after_text_field();

}  // namespace korvane
