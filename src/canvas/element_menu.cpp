#include "canvas/element_menu.hpp"

#include <imgui.h>

namespace korvane {

void element_impact_menu(std::optional<RecordId>& impact_request, const RecordId& element) {
  // A menu item closes the menu that holds it when chosen.
  if (ImGui::MenuItem("Impactanalyse\u2026")) impact_request = element;
}

}  // namespace korvane
