#pragma once
// Text fields that code hands the keyboard focus (a name editor that opens, the search field).
// The toolkit gives a field the focus one frame after it is asked, and in that frame acts on
// none of the frame's keys. So the keyboard counts as the field's from the start of that frame,
// and the window layer hands out no input events in that frame (input_stream): they wait for the
// next, in which the field acts on them itself. Where input reaches the toolkit otherwise (the
// headless test harness), the field takes that frame's typed text, Backspace, Delete, Ctrl+A and
// Enter itself: a key typed right after the field appeared goes into it, and reaches no shortcut.
//
// And text edits that a command commits first: a command that works on the document as the user
// sees it (a save, a close request) while a text edit is open has the edit committed first, in
// the same frame, as if its field had lost the focus; a field whose text is the document's keeps
// the keyboard through a save.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_frame.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

// Asks the keyboard focus for the next item, a text field; the keyboard counts as the field's
// from the next frame's start (io.WantTextInput), before the field has taken it.
void focus_next_text_field();
// The same for the text field just drawn (one that let go of the keyboard in this frame, as a
// field does on Enter, and is to keep it): it takes the keyboard back with its edit state.
void focus_last_text_field();
// Only the second half of that: in the next frame the keyboard counts as a text field's (one
// that is yet to be drawn and to ask for the focus).
void claim_keyboard_for_next_frame();

// After a frame is drawn (after ImGui::Render), before the next one: the keyboard counts as a text
// field's in the next frame only where a text field drawn in this frame still holds it, or where
// code asked for it for a field in this frame. A field claims the next frame's keyboard while it
// is drawn, before the keys of the frame (Enter, Escape, a click elsewhere) have it let go; that
// claim is dropped, so that a key right after the field let go reaches the program.
// And the toolkit's edit state is forgotten unless a text field drawn in this frame holds it
// (forget_text_edit_of_no_field).
void settle_keyboard_for_next_frame();

// Call once after the toolkit's context is made: the toolkit's own window switcher (Ctrl+Tab,
// which would fade in a frame around one of the program's windows, list them all, and hand the
// chosen one the keyboard when Ctrl is let go of) is stopped at the start of every frame, before
// it shows anything or moves the focus.
void keep_window_switcher_off();

// The toolkit keeps one edit state (the text, the caret, the undo steps, the scroll) under the id
// of the text field last active, and takes it up again when a field of that id is activated
// again, whatever text the field shows then; its undo steps would then act on another text (a
// name field that opens on another element, in another document, an editor opened anew) and
// reach past its end. Forgotten once no field holds it, so that a field starts with an edit
// state of its own whenever it opens: Ctrl+Z in it undoes only what was typed since, and it
// shows its text from the start. Kept while the scrollbar of a multi-line field that holds the
// keyboard is dragged: the field takes the keyboard back with its caret and undo steps once the
// scrollbar is let go, on the same text. And kept for a field that code hands the keyboard back
// to in the same editing (focus_last_text_field, resume_text_edit).
void forget_text_edit_of_no_field();
// Right before the field `id`, whose text is `text`, asks for the keyboard focus back within the
// editing it let go of (a window's one field that takes the keyboard again after a click beside
// it): the edit state it had is taken up again, its caret and undo steps with it, when it is
// still the one the toolkit forgot last and holds that very text.
void resume_text_edit(ImGuiID id, std::string_view text);

// What code asked of the keyboard focus in the current frame (between frames: in the frame just
// drawn), for the window layer, which holds back the input of the frame in which a field takes
// the focus.
struct FocusAsked {
  bool field = false;  // a text field takes the keyboard focus in the next frame
  bool claim = false;  // the keyboard is claimed for a field that asks for the focus in the next frame
};
FocusAsked focus_asked();

// One edit of the text by the keys of a frame, as a field with the caret after its text (or
// its whole text selected) would make it.
struct FocusFrameEdit {
  enum class Kind : std::uint8_t {
    Type,         // `text` typed
    Backspace,    // with `word`: Ctrl+Backspace, back to the start of the word
    Delete,
    SelectAll,    // Ctrl+A
  };
  Kind kind = Kind::Type;
  std::string text;
  bool word = false;
};

// The keys of a frame that a field taking the focus in it acts on itself: its typed text,
// Backspace, Delete and Ctrl+A in their order, and Enter. None while a modal window holds the
// frame's keys (UiFrame::modal_holds_keys).
struct FocusFrameKeys {
  std::vector<FocusFrameEdit> edits;
  bool enter = false;  // Enter, which confirms the text
  bool empty() const { return edits.empty() && !enter; }
};
FocusFrameKeys focus_frame_keys(const UiFrame& ui);

// A field's text with the caret after it, or with all of it selected, after the edits.
struct FocusFrameText {
  std::string text;
  bool selected = false;
};
FocusFrameText apply_focus_frame_edits(std::string text, bool selected, const std::vector<FocusFrameEdit>& edits);

// For a field's callback (ImGuiInputTextFlags_CallbackAlways) in the frame the field took the
// focus (the code's asking, not the user's click), `before` being its text before that frame:
// the frame's edits act on that text, with all of it selected when `select` asks for it, else
// with the caret after it; the caret then stands after the text, or the whole text stays
// selected when the last edit selected it.
void take_focus_frame_keys(ImGuiInputTextCallbackData* data, std::string_view before, const FocusFrameKeys& keys,
                           bool select);
// The same for the frame in which the field is first asked for the focus (it opened in that
// frame, so its keys came after it), on the field's text, as the field is not shown yet; `select`
// says whether the whole text is selected, before and after the edits (for when the field has
// the focus).
void take_opening_frame_keys(std::string& text, bool& select, const FocusFrameKeys& keys);

// ---- Committing open edits ----
// From begin_committing_edits to end_committing_edits (within one frame) every text field drawn
// commits its edit, as if the user had clicked elsewhere: an editor that keeps its text apart
// from the document lets go of the keyboard right after it has taken the frame's keys, so that
// the code that commits its text when it loses the focus runs (Escape in the frame still
// cancels). A field bound to the document (its text is the document's at every keystroke) has
// nothing to hand over: it lets go only for a command that takes the user elsewhere.
enum class CommitFor : std::uint8_t {
  // A command that leaves the document on screen and asks nothing in the program's windows (a
  // save, an export): a bound field keeps the keyboard, its caret, its selection and its own
  // undo, so what is typed next goes on into it; Escape there goes back to the committed text.
  Staying,
  // A command that shows another document or a window, or a close request: every field lets go.
  Leaving,
};
void begin_committing_edits(CommitFor command);
// The keyboard is no field's in the next frame unless a field still holds it.
void end_committing_edits();
// Whether the edits are being committed (between the two calls above, in this frame).
bool committing_edits();
// Right after an editor's text field is drawn: while the edits are being committed, a field that
// holds the keyboard lets go of it (the toolkit then reports it as deactivated). Returns
// committing_edits(): the field's edit is to be committed now, also when the field did not hold
// the keyboard yet (in the frames in which it takes the focus).
bool let_go_after_text_field();
// Right after a field bound to the document is drawn: while the edits are being committed, it
// lets go of the keyboard, or, for a command that leaves the document on screen, keeps it with
// its edit committed as it stands.
void commit_bound_text_field();
// Right before the field `id`, bound to `text`, is drawn: in the frame after it kept the keyboard
// through a command that changed its text (a first save names the model after its file), it
// shows that text, with its caret kept inside it and its own undo started anew.
void follow_text_changed_by_command(ImGuiID id, const std::string& text);

}  // namespace korvane
