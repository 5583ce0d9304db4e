#pragma once
// The context menu of an element, the same on a row of the repository pane and on a node of
// the canvas.
#include <optional>

#include "model/record_id.hpp"

namespace korvane {

// The body of the open menu (the caller opens it): its one entry "Impactanalyse…" sets
// `impact_request` to the element and closes the menu.
void element_impact_menu(std::optional<RecordId>& impact_request, const RecordId& element);

}  // namespace korvane
