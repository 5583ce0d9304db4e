#pragma once
// How the rows and tiles of the panes react, shared by every pane: clicks, double clicks,
// drags with typed payloads and the floating labels of a drag, and the list row that shows an
// icon and a name.
//
// The toolkit reports a click when the pointer is released over the item it was pressed on
// (or when the item is activated from the keyboard), and a double click already at the second
// press, before the click of its release. The panes need the double click after that click:
// a double click on a palette entry first lets its second click deselect the entry and then
// selects it again in bulk mode. So `item_response` holds a double click back and reports it
// together with the click of the same release, after it:
//
//   frame:    press 1   release 1   press 2   release 2
//   reported: -         clicked     -         clicked, double_clicked
//
// A drag that starts between the second press and its release drops the double click.
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/icon_widgets.hpp"

namespace korvane {

struct RowResponse {
  bool hovered = false;
  // Released over the item after a press on it, or activated from the keyboard.
  bool clicked = false;
  // The click above ends a double click; handle it after the click.
  bool double_clicked = false;
  // The item is the source of a drag in this frame, and the drag began in this frame.
  bool dragged = false;
  bool drag_started = false;
};

// The response of the item just submitted; `pressed` is what its widget returned (a button
// or a selectable whose press counts at the release).
RowResponse item_response(bool pressed);

// Makes the item just submitted a drag source once the pointer has moved far enough with the
// item pressed; the toolkit then draws no preview of its own. While it is dragged, the payload
// of `type` holds the bytes that `payload` gave when the drag began (asked once per drag).
// Sets `dragged` and `drag_started` in the response.
using PayloadBytes = std::function<std::vector<std::uint8_t>()>;
void item_drag_source(RowResponse& response, const char* type, const PayloadBytes& payload);

// The payload of `type` that is being dragged, or empty when none is.
std::span<const std::uint8_t> dragged_payload(const char* type);

// The floating label of a dragged list row: the text at size 13 with its top-left corner at
// the pointer plus (12, 8), on a box 4 larger on every side with corner radius 4, painted on
// the layer in front of every window. Nothing while the pointer position is not known.
void paint_drag_label(std::string_view text);
// The floating icon of a dragged palette entry: 28 × 28 at the pointer plus (8, 8), on the
// layer in front of every window, in the text colour.
void paint_drag_icon(const IconPaint& icon);

// A slot before the text of a list row, `width` wide and 16 high.
struct RowIcon {
  float width = 16.0f;
  IconPaint paint;
};
enum class RowText : std::uint8_t { Normal, WeakItalic };

// One row of a list: a strip of the full available width and the toolkit's standard
// interaction height that reacts as a selectable (shown selected when `selected`, ImGui label
// "##rij" under the caller's id scope). It shows its icons, each painted one unit inside its
// slot in the current text colour, then the text. The caller pushes an id made of the row's
// record id first.
RowResponse list_row(std::span<const RowIcon> icons, std::string_view text, bool selected,
                      RowText style = RowText::Normal);

// The outline and the icon colour of a selected palette entry: the toolkit's highlight blue,
// darker on a light background so that it stands out on the selection background.
ImU32 selection_stroke_colour();
// A toolkit colour as a colour of the display list.
Rgba rgba_of(ImU32 colour);

// A tooltip of plain text for the item just submitted when it is hovered and no drag is under
// way; tooltip_wanted tells whether it would show, so that its text is made only then. The
// item log has it with the detail "tooltip".
bool tooltip_wanted();
void item_tooltip(std::string_view text);

}  // namespace korvane
