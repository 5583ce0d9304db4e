#pragma once
// The context menus of the canvas: a node's ("Impactanalyse…"), a note's ("Uit deze view
// verwijderen") and a view reference's ("Openen", "Naam wijzigen (F2)", "Uit deze view
// verwijderen"). The menus only record what was chosen; a removal is carried out by the
// pointer steps after they have handled every item of that kind. Toolkit side.
#include <cstddef>
#include <optional>
#include <span>

#include "canvas/canvas_frame.hpp"
#include "canvas/canvas_state.hpp"
#include "canvas/pointer.hpp"
#include "paint/diagram_painter.hpp"

namespace korvane {

// Where the menu's item stands in the view now (a node: 0 while the view shows it), or none
// when the view no longer has it or is not the view the menu was opened in.
std::optional<std::size_t> canvas_menu_place(const Diagram& view, const CanvasMenu& menu);
// The menu of the item a secondary click hit: a node, a view reference or a note of the
// view, or none.
std::optional<CanvasMenu> canvas_menu_of(const Diagram& view, const HitKey& key);

// The body of an open note menu.
void note_context_menu(std::size_t index, std::optional<std::size_t>& removal);

// The body of an open view-reference menu. "Naam wijzigen (F2)" opens the view name editor
// (replacing an open one) when `view_names` has the referenced view, even while the node
// name editor is open.
void view_reference_menu(CanvasState& state, const RecordId& view, std::span<const ViewName> view_names,
                         std::size_t index, std::optional<std::size_t>& removal);

// The open menu of the canvas, drawn before the pointer steps so that a removal it asks for
// lands in the report's slots, with the place its item has now; closed when its item is gone
// or the state no longer names one.
void show_canvas_context_menu(CanvasState& state, CanvasFrame& frame, InteractionReport& report);

// Opens the menu of the item that got a secondary click in this frame; it shows from the
// next frame on.
void open_canvas_context_menu(CanvasState& state, CanvasFrame& frame, const InteractionReport& report);

}  // namespace korvane
