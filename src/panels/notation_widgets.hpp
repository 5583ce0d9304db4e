#pragma once
// Small widgets shared by the notation windows and blocks (decision table, RACI grids, ERD
// properties): logged buttons and fields, and a grid of fixed row height that lays out only
// the rows in sight, so that a table of hundreds of rows costs a frame only what is shown.
#include <imgui.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// A button, greyed and never clicked when disabled; logged under `log_label` (its label when
// empty). True when clicked.
bool logged_button(const char* label, bool enabled = true, std::string_view log_label = {});
// A button of a given size.
bool sized_button(const char* label, ImVec2 size, bool enabled = true, std::string_view log_label = {});
// The width a button with this label takes.
float button_width(std::string_view label);

// A single-line field bound to `text`, `width` wide, with a hint shown while it is empty; the
// widget id is `id` in the current id scope. Logged under `log_label` (the id when empty).
// True when the text changed in this frame.
bool text_field(const char* id, const char* hint, std::string& text, float width, std::string_view log_label = {});

// A checkbox bound to `value`; logged with its state. True when it changed.
bool logged_checkbox(const char* label, bool& value);

// Positions below are window-local, as ImGui::SetCursorPos takes them (scrolled content, the
// window padding included).
// The rows of a grid of `row_count` rows, each `row_height` high (spacing included), the first
// starting at `top`, that lie in the window's visible part: [first, end). Rows outside need
// not be drawn.
struct VisibleRows {
  std::size_t first = 0;
  std::size_t end = 0;
};
VisibleRows visible_rows(std::size_t row_count, float top, float row_height);

// Paints the background of a striped row (odd rows shaded) from x `left` to `right`.
void paint_row_stripe(std::size_t row, float left, float right, float top, float height);

// A colour given as 0-255 components.
ImVec4 rgb(int r, int g, int b);

}  // namespace korvane
