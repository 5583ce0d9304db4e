#pragma once
// How the panes and the impact window show a criticality the element inherits: the note
// "⚠ geërfd: {}" in the colour of that criticality's badge, with the path it comes from on
// hovering.
#include <imgui.h>

#include <functional>
#include <optional>

#include "analysis/impact_dialog.hpp"
#include "analysis/impact_trace.hpp"
#include "model/records.hpp"

namespace korvane {

// An impact colour as the toolkit takes it.
ImVec4 impact_colour(ImpactColour colour);

// The note of the inherited criticality; while it is hovered, the hover text of the path that
// `path` gives (asked for only then, so that a caller may trace it only then).
void inherited_criticality_ui(const Model& model, Criticality criticality,
                              const std::function<std::optional<InheritedCriticality>()>& path);

}  // namespace korvane
