#include "paint/symbols.hpp"

namespace korvane {

void paint_view_icon(Painter&, const ScreenRect&, Rgba) {}
void paint_folder_icon(Painter&, const ScreenRect&, Rgba, bool) {}
void paint_palette_element(Painter&, DmnShape, const ScreenRect&, Rgba) {}
void paint_connector_tool_icon(Painter&, std::uint8_t, const ScreenRect&, Rgba) {}
void paint_org_icon(Painter&, const ScreenRect&, Rgba) {}
void paint_org_node_symbol(Painter&, bool, const ScreenRect&) {}

}  // namespace korvane
