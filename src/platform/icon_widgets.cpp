#include "platform/icon_widgets.hpp"

namespace korvane {

void icon_widget(const IconPaint&) {}
void element_icon_widget(ElementType) {}
void view_icon_widget() {}

}  // namespace korvane
