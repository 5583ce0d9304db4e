#include "paint/element_icons.hpp"

namespace korvane {

void paint_element_icon(Painter&, ElementType, const ScreenRect&, Rgba) {}

}  // namespace korvane
