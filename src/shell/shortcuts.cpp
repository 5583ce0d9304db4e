/*
 * Holds the table of key chords and turns a frame's input into commands for history, files, search
 * and editing. Each of those four functions first checks whether a modal window holds the keys,
 * then asks the input for its chords through `consume_shortcut`. Copy, cut and paste arrive as
 * events of their own and are read without being consumed.
 */
#include "shell/shortcuts.hpp"

#include <imgui.h>

#include <algorithm>

namespace korvane {

namespace {

constexpr Modifiers kCommand{.ctrl = true};
constexpr Modifiers kShiftCommand{.ctrl = true, .shift = true};
constexpr Modifiers kAltCommand{.ctrl = true, .alt = true};

// `shortcut` uses the entry's enum value as the index, so the rows must stay in the order of
// ShortcutEntry. Where two chords share a key, the one with more modifiers stands first, as
// Ctrl+Shift+Z before Ctrl+Z.
constexpr std::array<KeyChord, kShortcutCount> kShortcuts = {{
    {kShiftCommand, Key::Z},  // Redo
    {kShiftCommand, Key::S},  // SaveAs
    {kCommand, Key::S},       // Save
    {kCommand, Key::O},       // Open
    {kCommand, Key::N},       // New
    {kCommand, Key::J},       // ExportJpg
    {kAltCommand, Key::F},    // SearchReplace
    {kCommand, Key::F},       // Search
    {kCommand, Key::D},       // Duplicate
    {kCommand, Key::A},       // SelectAll
    {kCommand, Key::Z},       // Undo
}};

// Judges by the event's type alone, so a key press that edits nothing counts too. A type not
// listed here counts as no change.
bool counts_as_model_change(const InputEvent& event) {
  return std::visit(
      [](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        return std::is_same_v<T, KeyEvent> || std::is_same_v<T, TextEvent> ||
               std::is_same_v<T, PointerButtonEvent> || std::is_same_v<T, CopyEvent> ||
               std::is_same_v<T, CutEvent> || std::is_same_v<T, PasteEvent> ||
               std::is_same_v<T, FilesDropped>;
      },
      event);
}

}  // namespace

const std::array<KeyChord, kShortcutCount>& shortcut_table() { return kShortcuts; }

const KeyChord& shortcut(ShortcutEntry entry) { return kShortcuts[static_cast<std::size_t>(entry)]; }

// The modifiers come out in a fixed order: the SearchReplace chord gives "Ctrl+Alt+" followed by
// the key's name.
std::string shortcut_text(const KeyChord& chord) {
  std::string text;
  if (chord.modifiers.ctrl) text += "Ctrl+";
  if (chord.modifiers.alt) text += "Alt+";
  if (chord.modifiers.shift) text += "Shift+";
  text += key_name(chord.key);
  return text;
}

bool consume_shortcut(InputFrame& input, ShortcutEntry entry) { return input.consume_shortcut(shortcut(entry)); }

// Keeps the order of the events and their repeats: two pastes in one frame give two Paste
// commands.
std::vector<EditCommand> clipboard_commands(const InputFrame& input) {
  std::vector<EditCommand> commands;
  for (const auto& event : input.events()) {
    if (std::holds_alternative<CopyEvent>(event)) commands.push_back(EditCommand::Copy);
    else if (std::holds_alternative<CutEvent>(event)) commands.push_back(EditCommand::Cut);
    else if (std::holds_alternative<PasteEvent>(event)) commands.push_back(EditCommand::Paste);
  }
  return commands;
}

std::vector<EditCommand> frame_clipboard_commands(const UiFrame& frame) { return clipboard_commands(frame.input); }

bool input_changes_model(const InputFrame& input) {
  return std::any_of(input.events().begin(), input.events().end(), counts_as_model_change);
}

bool input_changes_model(const UiFrame& frame) { return input_changes_model(frame.input); }

bool close_requested(const UiFrame& frame) { return frame.input.close_requested(); }

// ImGui sets this while a text field is being edited; a focused window or button alone does not.
bool has_keyboard_focus() { return ImGui::GetIO().WantTextInput; }

bool pointer_down(const UiFrame& frame) { return frame.input.pointer_down(); }

// While text is being edited the chords stay unconsumed, left for the field. At most one step
// comes from a call, with Redo asked first.
HistoryStep history_shortcut(UiFrame& frame) {
  if (has_keyboard_focus() || frame.modal_holds_keys) return HistoryStep::None;
  if (consume_shortcut(frame.input, ShortcutEntry::Redo)) return HistoryStep::Redo;
  if (consume_shortcut(frame.input, ShortcutEntry::Undo)) return HistoryStep::Undo;
  return HistoryStep::None;
}

// Text editing does not block these, unlike undo and the edit commands. Save is asked only when
// SaveAs was not pressed, so the two are never both set; the others are independent.
FileShortcuts file_shortcuts(UiFrame& frame) {
  FileShortcuts pressed;
  if (frame.modal_holds_keys) return pressed;
  pressed.save_as = consume_shortcut(frame.input, ShortcutEntry::SaveAs);
  if (!pressed.save_as) pressed.save = consume_shortcut(frame.input, ShortcutEntry::Save);
  pressed.open = consume_shortcut(frame.input, ShortcutEntry::Open);
  pressed.new_document = consume_shortcut(frame.input, ShortcutEntry::New);
  pressed.export_jpg = consume_shortcut(frame.input, ShortcutEntry::ExportJpg);
  return pressed;
}

SearchShortcut search_shortcut(UiFrame& frame) {
  if (frame.modal_holds_keys) return SearchShortcut::None;
  if (consume_shortcut(frame.input, ShortcutEntry::SearchReplace)) return SearchShortcut::SearchReplace;
  if (consume_shortcut(frame.input, ShortcutEntry::Search)) return SearchShortcut::Search;
  return SearchShortcut::None;
}

// Clipboard commands come first whatever the order of the input: Ctrl+D followed by a paste in the
// same frame gives Paste, then Duplicate.
std::vector<EditCommand> edit_commands(UiFrame& frame) {
  if (has_keyboard_focus() || frame.modal_holds_keys) return {};
  std::vector<EditCommand> commands = frame_clipboard_commands(frame);
  if (consume_shortcut(frame.input, ShortcutEntry::Duplicate)) commands.push_back(EditCommand::Duplicate);
  if (consume_shortcut(frame.input, ShortcutEntry::SelectAll)) commands.push_back(EditCommand::SelectAll);
  return commands;
}

}  // namespace korvane
