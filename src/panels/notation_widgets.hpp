#pragma once
// Layout helpers shared by the notation windows and blocks (decision table, RACI grids, ERD
// properties): button widths, and a grid of fixed row height that lays out only the rows in
// sight, so that a table of hundreds of rows costs a frame only what is shown. Their fields,
// buttons and checkboxes are those of property_fields.hpp.
#include <imgui.h>

#include <cstddef>
#include <string_view>

namespace korvane {

// The width a button with this label takes.
float button_width(std::string_view label);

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
