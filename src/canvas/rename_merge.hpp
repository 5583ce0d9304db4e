#pragma once
// The decisions of the canvas's node name editor, free of the toolkit: the merge suggestions
// listed under the field, the highlight the arrow keys move through them, what a frame of the
// editor ends in, and what confirming a name does: nothing, a new name, or a merge into an
// existing element of the same type that bears that name already.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"

namespace korvane {

// The most suggestions the editor lists.
inline constexpr std::size_t kMaxMergeSuggestions = 8;

// The heading of the suggestion list.
inline constexpr std::string_view kMergeSuggestionsHeading = "Bestaand (samenvoegen)";

struct MergeSuggestion {
  RecordId element;
  std::string name;

  friend bool operator==(const MergeSuggestion&, const MergeSuggestion&) = default;
};

// The elements the typed `text` could be merged into: every element of the edited element's
// type but itself whose trimmed name is not empty and whose lower-cased name contains the
// text trimmed and lower-cased (an empty text matches them all). Names that start with it
// come first, then the others; within each group the lower-cased names in byte order (a
// prefix before the longer name), model order between equal ones; at most
// kMaxMergeSuggestions. Empty when the edited element does not exist.
std::vector<MergeSuggestion> merge_suggestions(const Model& model, const RecordId& edited, std::string_view text);

// The highlight after one arrow key over a list of `count` suggestions. Down highlights the
// first when none is, else the next one but not past the last; up moves to the one before,
// and from the first removes the highlight. An empty list has no highlight.
std::optional<std::size_t> highlight_after_key(std::optional<std::size_t> highlighted, std::size_t count, bool down);
// A highlight beyond the end of a list that shrank moves to its last entry; an empty list
// has none.
std::optional<std::size_t> clamp_highlight(std::optional<std::size_t> highlighted, std::size_t count);

// What happened to the editor in one frame.
struct NameEditorEvents {
  // A suggestion row clicked with the pointer (index into the list).
  std::optional<std::size_t> clicked;
  bool escape = false;
  // Enter was pressed and the field gave up the keyboard focus.
  bool enter_confirmed = false;
  // A pointer button went down outside the editor's area (field and list).
  bool pressed_outside = false;
  // The field let go of the keyboard because the open edits are committed (before a save or a
  // close of the window): as a press outside, from the editor's first frame on.
  bool let_go = false;
  // The editor's frame counter before this frame raised it: a press outside counts only from
  // the editor's second frame on, so the click that opened it does not close it.
  std::uint8_t focus_frames_before = 0;
};

// How the frame ends, decided in this order: a clicked suggestion merges into it; Escape
// cancels; Enter merges into the highlighted suggestion, or commits without one; a press
// outside after the first frame, or letting go of the keyboard, commits; otherwise editing goes
// on.
struct NameEditorOutcome {
  enum class Kind : std::uint8_t { Continue, Cancel, Commit, Merge };
  Kind kind = Kind::Continue;
  std::size_t suggestion = 0;  // with Merge: the index into the suggestion list

  friend bool operator==(const NameEditorOutcome&, const NameEditorOutcome&) = default;
};
NameEditorOutcome name_editor_outcome(const NameEditorEvents& events, std::optional<std::size_t> highlighted);

// What confirming the editor's text does. With T the text trimmed and O the name before
// editing trimmed: nothing when T equals O byte for byte or T is empty; otherwise a merge into
// the first element in model order of the edited element's type (itself excluded) whose
// trimmed name lower-cased equals T lower-cased; otherwise T becomes the name.
struct RenameCommit {
  enum class Kind : std::uint8_t { Nothing, Rename, Merge };
  Kind kind = Kind::Nothing;
  std::string name;  // with Rename
  RecordId into;     // with Merge

  friend bool operator==(const RenameCommit&, const RenameCommit&) = default;
};
RenameCommit rename_commit(const Model& model, const RecordId& edited, std::string_view old_name,
                           std::string_view text);

// Closes the name editor and gives its element the trimmed text as its name when that is not
// empty: no comparison with the name before, no merge. What a placing operation does with an
// editor still open before it places the next element.
void commit_inline_rename(CanvasState& state, Model& model);

// Closes the name editor and carries out rename_commit for it.
void confirm_inline_rename(CanvasState& state, Document& document);

// Merges `edited` into `into` (which stays): the editor closes, the element's nodes,
// relationships and filled fields pass to `into`, the selection becomes `into`'s node alone
// and the status says "Samengevoegd met het bestaande element "{name}"" with `into`'s name as
// it was. Nothing but closing the editor when either element is missing or both are one.
void merge_into_element(CanvasState& state, Document& document, const RecordId& edited, const RecordId& into);

}  // namespace korvane
