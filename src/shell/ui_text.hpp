#pragma once
// Small widget helpers of the shell: labels in strong and weak text, ids from record ids.
// User text is always passed as text, never as a format or a widget label.
#include <imgui.h>

#include <string_view>

#include "model/record_id.hpp"

namespace korvane {

// A label in the normal text colour, the weak (dimmed) one, the strong one, or a colour.
void text_label(std::string_view text);
void weak_label(std::string_view text);
void strong_label(std::string_view text);
void coloured_label(std::string_view text, const ImVec4& colour);

// The colour of error texts. ImGui's style has none, so this is the program's one red, lighter
// on a dark background than on a light one.
ImVec4 error_text_colour();

// Weak text centred in the rest of the current window's content region.
void centred_weak_label(std::string_view text);

// Pushes the record id's bytes onto the toolkit's id stack.
void push_record_id(const RecordId& id);

}  // namespace korvane
