#pragma once
// Items that show a user's text. The toolkit reads "##" in a widget label as the start of the
// id part and hides what follows, so a name goes onto an item with a fixed label and is drawn
// over it as text, whole.
#include <imgui.h>

#include <string_view>

namespace korvane {

// A selectable of `size` (as the toolkit takes it: 0 for the available width or the text
// line's height) with the toolkit label "##tekst", `text` drawn at its top-left corner in the
// text colour (the disabled one with ImGuiSelectableFlags_Disabled). The caller pushes an id
// per entry. True when clicked.
bool text_selectable(std::string_view text, bool selected, ImGuiSelectableFlags flags = 0,
                     ImVec2 size = ImVec2(0.0f, 0.0f));

// The width of `text` as drawn, "##" and what follows included.
float text_width(std::string_view text);

}  // namespace korvane
