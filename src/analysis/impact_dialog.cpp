/*
 * Opens the impact window's state and builds the Dutch texts and badge colours its body shows.
 * Opening is the one step that changes anything, and only in the caller's optional. The other
 * functions compute their result from their arguments alone, so they may be called in any order.
 * Relations and owners get their wording from the report helpers, so a change there also shows in
 * the window.
 */
#include "analysis/impact_dialog.hpp"

#include "analysis/impact_report.hpp"
#include "text/money_text.hpp"

namespace korvane {

void open_impact_dialog(std::optional<ImpactDialogState>& dialog, const RecordId& element) {
  if (dialog) {
    dialog->element = element;
  } else {
    dialog = ImpactDialogState{default_impact_options(), element, std::nullopt};
  }
}

ImpactElementSnapshot ImpactElementSnapshot::of(const Element& element) {
  return ImpactElementSnapshot{element.name, element.kind, element.criticality, element.owner, element.cost};
}

ImpactColour criticality_badge_colour(Criticality criticality) {
  switch (criticality) {
    case Criticality::None: return {150, 150, 150};
    case Criticality::Limited: return {76, 175, 80};
    case Criticality::Medium: return {242, 201, 28};
    case Criticality::High: return {245, 138, 31};
    case Criticality::Extreme: return {217, 48, 48};
  }
  // Reached only by a value outside the five enumerators, which gets the same grey as None.
  return {150, 150, 150};
}

std::string_view minimum_filter_word(std::optional<Criticality> minimum) {
  return minimum ? criticality_name(*minimum) : std::string_view("alles");
}

std::string depth_group_title(std::uint32_t depth, std::size_t rows) {
  const std::string count = "(" + std::to_string(rows) + ")";
  // Depth 1 with 4 rows gives "Direct (4)"; depth 2 with 3 rows gives "2 stappen (3)".
  if (depth == 1) return "Direct " + count;
  return std::to_string(depth) + " stappen " + count;
}

std::string section_cost_text(const ImpactSummary& summary) {
  std::string text = "Kosten: " + format_cost(summary.total_cost) + " per jaar";
  // The singular needs its own text; at zero neither branch runs and the line ends after "per
  // jaar".
  if (summary.without_cost == 1) {
    text += " (1 element zonder bedrag)";
  } else if (summary.without_cost > 1) {
    text += " (" + std::to_string(summary.without_cost) + " elementen zonder bedrag)";
  }
  return text;
}

std::string section_owners_text(const ImpactSummary& summary) {
  if (summary.owners.empty()) return "Eigenaren: –";
  std::string text = "Eigenaren: ";
  const std::vector<std::string> items = owner_list_text(summary.owners);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  return text;
}

std::string section_count_text(std::size_t rows) { return "· " + std::to_string(rows) + " elementen:"; }

std::string criticality_count_text(std::optional<Criticality> criticality, std::size_t count) {
  return std::string(criticality_word(criticality)) + " " + std::to_string(count);
}

std::string window_relation_text(const Model& model, const ImpactRow& row) {
  std::string text = relation_text(model, row);
  // Replaces the first occurrence only, which is enough because a relation text holds one arrow.
  // The length comes from `from` in bytes, as an arrow takes several bytes in UTF-8. An empty
  // text, from a relationship that is gone, stays empty.
  const auto swap = [&text](std::string_view from, std::string_view to) {
    if (const std::size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
  };
  swap("→", "▶");
  swap("←", "◀");
  return text;
}

std::string inherited_text(Criticality criticality) {
  return "⚠ geërfd: " + std::string(criticality_name(criticality));
}

std::string inherited_hover_text(const Model& model, const InheritedCriticality& inherited) {
  std::string text = "Bedient iets met kriticiteit " + std::string(criticality_name(inherited.criticality)) + ":\n";
  // Ids without an element are already dropped here, so the separator below never stands next to a
  // gap.
  const std::vector<std::string> names = path_names(model, inherited.path);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += " ▶ ";
    text += names[i];
  }
  return text;
}

std::string_view strength_text(DependencyKind kind) {
  return dependency_kind_is_strong(kind) ? "sterke afhankelijkheid" : "zwakke afhankelijkheid";
}

std::string kind_filter_label(DependencyKind kind) {
  return std::string(dependency_kind_label(kind)) + " (" + (dependency_kind_is_strong(kind) ? "sterk" : "zwak") + ")";
}

}  // namespace korvane
