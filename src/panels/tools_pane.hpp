#pragma once
// The Tools pane ("Gereedschap"): the palette of the notation of the current view. Choosing
// an entry sets the canvas tool; a double click on a placing entry turns bulk mode on; a
// placing entry can be dragged onto the canvas (payload "palet-sleep", drag_payloads.hpp).
// The pane keeps no state of its own besides the toolkit's open state of each section.
#include <span>
#include <string_view>

#include "canvas/tool.hpp"
#include "model/types.hpp"
#include "panels/palette_items.hpp"

namespace korvane {

// The bodies, one per notation, drawn into the current window. Each changes the tool and the
// bulk-mode flag when an entry is chosen; `show_type_names` shows the entries as rows with
// their names instead of tiles. organigram_tools returns true in the frame in which its
// button "Ordenen" was pressed.
void archimate_tools(Tool& tool, bool& bulk_mode, bool show_type_names);
void bpmn_tools(Tool& tool, bool& bulk_mode, bool show_type_names);
void erd_tools(Tool& tool, bool& bulk_mode, bool show_type_names);
bool organigram_tools(Tool& tool, bool& bulk_mode, bool show_type_names);
void dmn_tools(Tool& tool, bool& bulk_mode, bool show_type_names);
void raci_tools(Tool& tool, bool& bulk_mode, bool show_type_names);

// The body of the notation; returns what organigram_tools returns (false for the others).
bool tools_pane(Notation notation, Tool& tool, bool& bulk_mode, bool show_type_names);

// "Selecteren" and "Slepen", shown selected while the tool is Select or Pan; the organigram
// form only words the hover text of "Selecteren" differently.
void tool_mode_buttons(Tool& tool);
void organigram_tool_mode_buttons(Tool& tool);

// One collapsing section (open by default, its state kept under its title) with its entries
// as rows or as wrapping 34 × 34 tiles.
void palette_section(std::string_view title, std::span<const PaletteItem> items, Tool& tool, bool& bulk_mode,
                     bool show_type_names);

// One entry: a full-width row 26 high with its icon and label, or a 34 × 34 tile.
void palette_item_widget(const PaletteItem& item, Tool& tool, bool& bulk_mode, bool show_type_names);

}  // namespace korvane
