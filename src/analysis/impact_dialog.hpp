#pragma once
// The impact window's state and its logic free of the widget toolkit: how every opener opens
// it, what one frame shows (the sections with their summaries and the inherited
// criticalities), what the body answers, and the texts and colours of the body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/dependency_index.hpp"
#include "analysis/impact_options.hpp"
#include "analysis/impact_trace.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// The window "impactanalyse" of one element; open while set.
struct ImpactDialogState {
  ImpactOptions options;
  RecordId element;  // the analysed element
  // Only elements of at least this criticality are listed; none: all ("alles").
  std::optional<Criticality> min_criticality;

  friend bool operator==(const ImpactDialogState&, const ImpactDialogState&) = default;
};

// The rule of every opener: a closed window opens with the default options, no minimum and
// the element; an open one keeps its options and minimum and takes the new element.
void open_impact_dialog(std::optional<ImpactDialogState>& dialog, const RecordId& element);

// What the body asked for in one frame; empty before it is drawn.
struct ImpactWindowAnswer {
  std::optional<std::string> export_request;  // "csv" or "html"
  bool close = false;
  std::optional<RecordId> jump;  // select this element on the canvas

  friend bool operator==(const ImpactWindowAnswer&, const ImpactWindowAnswer&) = default;
};

// The analysed element as the frame found it.
struct ImpactElementSnapshot {
  std::string name;
  ElementType kind = ElementType::Resource;
  std::optional<Criticality> criticality;
  std::string owner;
  std::optional<double> cost;

  static ImpactElementSnapshot of(const Element& element);
};

// What the window shows for one element, options and minimum: the two sections, their
// summaries, and the inherited criticalities under the options (of the element and of every
// listed row).
struct ImpactContent {
  ImpactSections sections;
  std::array<ImpactSummary, 2> summaries;
  std::optional<Criticality> element_inherited;
};

// An RGB colour of the window.
struct ImpactColour {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const ImpactColour&, const ImpactColour&) = default;
};
// The badge colour of a criticality: grey, green, yellow, orange, red from None to Extreme.
ImpactColour criticality_badge_colour(Criticality criticality);

// The minimum combo: "alles" (none), "geen" … "extreem".
std::string_view minimum_filter_word(std::optional<Criticality> minimum);

// "Direct ({})" for depth 1, "{} stappen ({})" otherwise, with the number of rows.
std::string depth_group_title(std::uint32_t depth, std::size_t rows);
// "Kosten: {} per jaar{}" with the money text and the tail for rows without cost: nothing,
// " (1 element zonder bedrag)", " ({} elementen zonder bedrag)".
std::string section_cost_text(const ImpactSummary& summary);
// "Eigenaren: {}" with the owners joined by ", ", or "Eigenaren: –" without owners.
std::string section_owners_text(const ImpactSummary& summary);
// "· {} elementen:".
std::string section_count_text(std::size_t rows);
// One entry of the criticality counts: "{} {}" with the word ("onbekend" for unset).
std::string criticality_count_text(std::optional<Criticality> criticality, std::size_t count);
// The relation of a row as the window shows it: the report's text with "▶" and "◀" for the
// arrows.
std::string window_relation_text(const Model& model, const ImpactRow& row);
// "⚠ geërfd: {}".
std::string inherited_text(Criticality criticality);
// "Bedient iets met kriticiteit {}:\n{}" with the names of the path joined by " ▶ ".
std::string inherited_hover_text(const Model& model, const InheritedCriticality& inherited);
// "sterke afhankelijkheid" or "zwakke afhankelijkheid".
std::string_view strength_text(DependencyKind kind);
// The kind filter's checkbox: "{} ({})" with the label and "sterk" or "zwak".
std::string kind_filter_label(DependencyKind kind);

}  // namespace korvane
