/*
 * Draws the note of an inherited criticality as a coloured label, logs it, and adds a tooltip once
 * the label wants one.
 */
#include "panels/criticality_note.hpp"

#include <string>

#include "panels/item_log.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"

namespace korvane {

ImVec4 impact_colour(ImpactColour colour) {
  // Channels of 0 to 255 become 0 to 1, so 51 gives 0.2; alpha stays 1.
  return ImVec4(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
}

void inherited_criticality_ui(const Model& model, Criticality criticality,
                              const std::function<std::optional<InheritedCriticality>()>& path) {
  const std::string text = inherited_text(criticality);
  coloured_label(text, impact_colour(criticality_badge_colour(criticality)));
  log_last_item(text);
  if (!tooltip_wanted()) return;
  if (const std::optional<InheritedCriticality> found = path()) item_tooltip(inherited_hover_text(model, *found));
}

}  // namespace korvane
