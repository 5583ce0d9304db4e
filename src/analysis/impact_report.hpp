#pragma once
// The impact reports: what the impact window shows, as a semicolon-separated CSV file for
// spreadsheets or as a self-contained Dutch HTML page, and the text helpers the reports share
// with the window. Both writers take the sections the window showed (kinds, depth and minimum
// already applied), change nothing and cannot fail. Rows whose element no longer exists are
// left out of the row lines and the summaries but still count in "{} elementen".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/impact_trace.hpp"
#include "model/records.hpp"

namespace korvane {

// "geen" … "extreem"; "onbekend" for an unset criticality.
std::string_view criticality_word(std::optional<Criticality> criticality);
// The CSS class index of a criticality: 0 unset, 1 None up to 5 Extreme.
int criticality_class_index(std::optional<Criticality> criticality);

// The relation of a row: "{kind} →" when the relationship's source is the row's via element,
// "← {kind}" otherwise, empty when the relationship no longer exists.
std::string relation_text(const Model& model, const ImpactRow& row);

// One CSV field: the program's CSV rule (csv_text.hpp), quotes on separators, quotes and line
// breaks, and a formula start defused.
std::string impact_csv_field(std::string_view text);
// Text for HTML element content: "&", "<" and ">" as entities.
std::string escape_html_text(std::string_view text);

// One text per owner, "{} ({})" with the owner and its count; the empty owner as
// "geen eigenaar" (window) or "(geen eigenaar)" (HTML, escaped).
std::vector<std::string> owner_list_text(const std::vector<std::pair<std::string, std::size_t>>& owners);
std::vector<std::string> owner_list_html(const std::vector<std::pair<std::string, std::size_t>>& owners);

// The CSV report: UTF-8 without byte-order mark, every line ended by a line feed.
std::string export_impact_csv(const Model& model, const RecordId& element, const ImpactSections& sections);
// The HTML page; empty when the element does not exist.
std::string export_impact_html(const Model& model, const RecordId& element, const ImpactSections& sections);

// The proposed file name of a report before it is made safe: "Impactanalyse {name}".
std::string impact_report_stem(std::string_view element_name);

}  // namespace korvane
