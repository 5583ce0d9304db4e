#pragma once
// The program's look: the toolkit's light colours, with menus, popups and tooltips drawn
// opaque, so that nothing under an open menu shows through its rows.
struct ImGuiStyle;

namespace korvane {

// Sets `style` to the program's colours.
void apply_ui_style(ImGuiStyle& style);

}  // namespace korvane
