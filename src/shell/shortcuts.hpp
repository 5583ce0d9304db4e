#pragma once
// The program's keyboard shortcuts and the questions the frame loop asks about the frame's
// input: which shortcuts were pressed (each taken out of the input once seen), which
// clipboard events arrived, whether a widget holds the keyboard, whether a pointer button is
// held, and whether the input can have changed the model.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_frame.hpp"
#include "platform/ui_frame.hpp"
#include "shell/edit_command.hpp"

namespace korvane {

// The entries of the shortcut table, in its order. A shortcut that names neither Shift nor
// Alt also fires with them held, so an entry with Shift or Alt is tested before the plain
// one with the same key.
enum class ShortcutEntry : std::uint8_t {
  Redo,           // Shift+Ctrl+Z
  SaveAs,         // Shift+Ctrl+S
  Save,           // Ctrl+S
  Open,           // Ctrl+O
  New,            // Ctrl+N
  ExportJpg,      // Ctrl+J
  SearchReplace,  // Alt+Ctrl+F
  Search,         // Ctrl+F
  Duplicate,      // Ctrl+D
  SelectAll,      // Ctrl+A
  Undo,           // Ctrl+Z
};

inline constexpr std::size_t kShortcutCount = 11;

// The table, indexed by ShortcutEntry.
const std::array<KeyChord, kShortcutCount>& shortcut_table();
const KeyChord& shortcut(ShortcutEntry entry);

// Menu text of a shortcut: "Ctrl", "Alt", "Shift" in that order, joined by "+", then the
// key's name ("Ctrl+Shift+Z").
std::string shortcut_text(const KeyChord& chord);

// Takes every press of the entry's shortcut out of the frame's input; true when there was one.
bool consume_shortcut(InputFrame& input, ShortcutEntry entry);

// The edit command of each Copy, Cut and Paste event, in event order; the events stay.
std::vector<EditCommand> clipboard_commands(const InputFrame& input);
std::vector<EditCommand> frame_clipboard_commands(const UiFrame& frame);

// Whether an event still in the frame's input may have changed the model: clipboard events,
// text, key presses and releases, pointer button presses and releases, dropped files.
// Modifier changes, pointer movement, scrolling, focus changes and close requests do not.
bool input_changes_model(const InputFrame& input);
bool input_changes_model(const UiFrame& frame);

// The close request of this frame's input.
bool close_requested(const UiFrame& frame);

// Some widget holds keyboard focus (a text field is being edited). Reads the widget
// toolkit's state of the frame being drawn.
bool has_keyboard_focus();

// At least one pointer button is held down.
bool pointer_down(const UiFrame& frame);

// What the frame loop's first steps take from the input, in its order. Each function
// consumes the shortcuts it looks at; call them in the order given. While a modal window holds
// the frame's keys (UiFrame::modal_holds_keys) none of them takes or reports a shortcut: the
// keys stay in the input, the modal window's, and nothing of the window behind it acts on them.

enum class HistoryStep : std::uint8_t { None, Undo, Redo };

// Step 1: only without keyboard focus (a focused text field keeps Ctrl+Z, also one of a modal
// window): Shift+Ctrl+Z redoes; otherwise Ctrl+Z undoes.
HistoryStep history_shortcut(UiFrame& frame);

// Step 2, whatever has focus (but no modal window). `save_as` and `save` exclude each other
// (Shift+Ctrl+S wins).
struct FileShortcuts {
  bool save_as = false;
  bool save = false;
  bool open = false;
  bool new_document = false;
  bool export_jpg = false;
};
FileShortcuts file_shortcuts(UiFrame& frame);

// Step 3, whatever has focus (but no modal window): Alt+Ctrl+F searches with replacement;
// otherwise Ctrl+F searches.
enum class SearchShortcut : std::uint8_t { None, Search, SearchReplace };
SearchShortcut search_shortcut(UiFrame& frame);

// Step 4: only without keyboard focus and without a modal window: the clipboard events'
// commands, then Duplicate for Ctrl+D and SelectAll for Ctrl+A.
std::vector<EditCommand> edit_commands(UiFrame& frame);

}  // namespace korvane
