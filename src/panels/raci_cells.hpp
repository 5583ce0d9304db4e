#pragma once
// What the RACI view grid and the window "RACI-matrix" share: the letter colours, how a cell
// is painted and what its hover text says, the context menu of a cell, and the texts of a
// heading and of a row's problems.
#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/types.hpp"
#include "notations/raci_model.hpp"

namespace korvane {

// R (58, 154, 74), A (200, 60, 60), C (60, 120, 200), I (136, 136, 136).
ImU32 raci_letter_colour(Raci letter);
// The colour of a row's problems, (224, 144, 0).
ImU32 raci_problem_colour();

// The hover text of a cell: the English word of a letter, "Assignment zonder RACI-letter:
// telt als R" for an implicit R, nothing for an empty cell.
std::string_view raci_cell_hover(RaciCell cell);

// Paints a letter cell on [min, max]: a box filled with the letter's colour (corner radius
// `rounding`, lighter while hovered) and the letter in bold white centred on it; an implicit R
// in bold italic. An empty cell paints nothing.
void paint_raci_letter(ImDrawList& draw, ImVec2 min, ImVec2 max, RaciCell cell, float rounding, bool hovered);

// The body of an open cell menu: "R – Responsible" … "I – Informed", a separator and
// "Leegmaken". `chosen` once an entry is clicked, with its letter (none: clear).
struct RaciMenuChoice {
  bool chosen = false;
  std::optional<Raci> letter;
};
RaciMenuChoice raci_cell_menu();

// How a cell widget looks. Grid (the RACI view): an empty cell paints only a small weak "·"
// while hovered; a letter is a box inset by 3 points with corners of 3. Window (the window
// "RACI-matrix"): an empty cell is a plain button with a weak "·"; a letter fills the whole
// button with the frame rounding and lightens while hovered.
enum class RaciCellLook { Grid, Window };

// One cell of a matrix at [min, max] (screen positions): painted as above with the hover text
// of a letter, logged under `log_label` with its counted letter, and with its context menu. A
// click gives the next letter of the click cycle, a menu entry its letter (none: clear); both
// as the change of the cell (column `who`, row `activity`).
std::optional<RaciCellChange> raci_cell_widget(const RecordId& activity, const RecordId& who, RaciCell cell,
                                               ImVec2 min, ImVec2 max, RaciCellLook look,
                                               std::string_view log_label);

// "⚠ " and the problems, or empty when there are none.
std::string raci_problem_text(std::string_view problems);

// Text drawn on the window's draw list rotated about its start by `angle` radians (−85° reads
// upwards), wrapped at `wrap` (0: no wrapping). `start` is the top-left corner of the text
// block before the rotation.
void paint_rotated_text(ImDrawList& draw, ImFont* font, float size, ImVec2 start, ImU32 colour,
                        std::string_view text, float wrap, float angle);

inline constexpr float kRaciHeadingAngle = -1.4835f;  // −85 degrees
// The small text of the RACI view: the headings' captions and the "·" of an empty cell.
inline constexpr float kRaciSmallText = 13.0f;

}  // namespace korvane
