#pragma once
// The fields and buttons of the property blocks and the notation windows: text fields bound
// straight to the record's text (a keystroke changes the document in the same frame; while open
// edits are committed they keep the keyboard through a save and let go of it for anything else,
// platform/field_focus.hpp), buttons
// that can be disabled and checkboxes, each logged for tests under a fixed label; and the small texts a row keeps between frames
// in the toolkit's per-widget memory.
#include <imgui.h>

#include <string>
#include <string_view>

namespace korvane {

// A one-line field bound to `text`, `width` wide (0: the toolkit's item width; negative: up
// to that far from the right edge), with a hint while empty; the toolkit id is `id` in the
// current id scope. Logged under `log_label` with the text as detail. True when the text changed in this frame.
bool bound_text_field(const char* id, std::string& text, std::string_view log_label, float width = 0.0f,
                      const char* hint = nullptr);
// A multi-line field of `rows` text rows over the available width, bound to `text`.
bool bound_multiline_field(const char* id, std::string& text, int rows, std::string_view log_label);
// The field just drawn lost the keyboard focus in this frame.
bool field_lost_focus();

// A button, greyed and never clicked while disabled; logged under `log_label` (its label when
// empty). True when clicked.
bool block_button(const char* label, bool enabled = true, std::string_view log_label = {});
// A checkbox bound to `value`; logged under `log_label` (its label when empty) with its state.
// True when it changed.
bool logged_checkbox(const char* label, bool& value, std::string_view log_label = {});

// The text kept for `key` in the current window's per-widget memory: empty at first, kept
// while the program runs, never saved.
std::string& widget_text(ImGuiID key);
// Forgets every kept text (a new toolkit context in tests).
void forget_widget_texts();

}  // namespace korvane
