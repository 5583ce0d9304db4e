/*
 * Writes the impact sections as a CSV text or an HTML page and supplies the wording that the
 * window shares with them. Both exports walk the sections in the order given, call
 * `summarize_section` on the rows of each for its head figures, and then look up every row's
 * element in the model for the detail lines. Names and owners pass through the escaping of their
 * format just before they are appended. No state is kept between calls; each export builds its
 * whole text in memory and returns it.
 */
#include "analysis/impact_report.hpp"

#include "text/csv_text.hpp"
#include "text/money_text.hpp"

namespace korvane {

namespace {

// The separator goes before every item but the first, so an empty list gives an empty text and a
// single item stands alone.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

// "{} ({})" per owner, with the empty owner's word; `html` escapes the owner.
std::vector<std::string> owner_items(const std::vector<std::pair<std::string, std::size_t>>& owners,
                                     std::string_view empty_word, bool html) {
  std::vector<std::string> items;
  items.reserve(owners.size());
  for (const auto& [owner, count] : owners) {
    // A view of either the caller's owner text or the empty word; both outlive the loop step, so
    // nothing is copied until the item is built.
    const std::string_view shown = owner.empty() ? empty_word : std::string_view(owner);
    // The substitute word is escaped along with real owners; the count consists of digits and
    // needs no escaping.
    items.push_back((html ? escape_html_text(shown) : std::string(shown)) + " (" + std::to_string(count) + ")");
  }
  return items;
}

std::string_view type_name(const Element& element) { return element_type_display_name(element.kind); }
std::string_view layer_display(const Element& element) { return layer_name(layer_of(element.kind)); }

}  // namespace

std::string_view criticality_word(std::optional<Criticality> criticality) {
  return criticality ? criticality_name(*criticality) : std::string_view("onbekend");
}

int criticality_class_index(std::optional<Criticality> criticality) {
  // Shifts the enum value by one to leave 0 for unset: None becomes 1 and Extreme 5. The style
  // rules `.k1` to `.k5` in the HTML page depend on these numbers, so both must change together.
  return criticality ? static_cast<int>(*criticality) + 1 : 0;
}

std::string relation_text(const Model& model, const ImpactRow& row) {
  const Relationship* relationship = model.relationship(row.relationship);
  if (relationship == nullptr) return {};
  const std::string_view name = relationship_type_name(relationship->kind);
  // The arrow shows which way the trace crossed the relationship. For a relationship from A to B,
  // reaching B via A gives the name followed by "→", and reaching A via B gives "←" followed by
  // the name.
  if (relationship->source == row.via) return std::string(name) + " →";
  return "← " + std::string(name);
}

std::string impact_csv_field(std::string_view text) { return csv_field(text); }

// Each input byte is looked at once, so the "&" of an entity just written is not escaped again.
// Working by byte keeps UTF-8 intact, because the bytes of a multi-byte character never equal
// these three signs. Quotes pass unchanged, so the result fits between tags but not inside an
// attribute value.
std::string escape_html_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped.push_back(ch); break;
    }
  }
  return escaped;
}

std::vector<std::string> owner_list_text(const std::vector<std::pair<std::string, std::size_t>>& owners) {
  return owner_items(owners, "geen eigenaar", false);
}

std::vector<std::string> owner_list_html(const std::vector<std::pair<std::string, std::size_t>>& owners) {
  return owner_items(owners, "(geen eigenaar)", true);
}

std::string export_impact_csv(const Model& model, const RecordId& element, const ImpactSections& sections) {
  const Element* analysed = model.element(element);
  // An element that is gone leaves the name blank and the report is still written, whereas the
  // HTML export then returns an empty text.
  std::string csv = "Impactanalyse;" + impact_csv_field(analysed != nullptr ? analysed->name : std::string()) + "\n";
  for (const ImpactSection& section : sections) {
    const ImpactSummary summary = summarize_section(model, section.rows);
    csv += impact_direction_label(section.direction);
    csv += ";hoogste kriticiteit ";
    csv += criticality_word(summary.highest);
    csv += ";" + std::to_string(section.rows.size()) + " elementen;kosten ";
    csv += impact_csv_field(format_cost(summary.total_cost));
    csv += ";" + std::to_string(summary.without_cost) + " zonder kosten\n";
  }
  // The leading line feed leaves a blank line between the summary lines and the table. The row
  // loop below must write its ten fields in exactly this order.
  csv += "\nRichting;Stap;Naam;Type;Laag;Relatie;Kriticiteit;Eigenaar;Kosten;Paden\n";
  for (const ImpactSection& section : sections) {
    for (const ImpactRow& row : section.rows) {
      const Element* reached = model.element(row.element);
      if (reached == nullptr) continue;
      csv += impact_direction_label(section.direction);
      csv += ";" + std::to_string(row.depth) + ";";
      csv += impact_csv_field(reached->name) + ";";
      csv += std::string(type_name(*reached)) + ";";
      csv += std::string(layer_display(*reached)) + ";";
      csv += impact_csv_field(relation_text(model, row)) + ";";
      // An unset criticality leaves the field empty, but its separator is still written so the
      // later columns stay in place. A row without criticality and cost, with owner Beheer and 2
      // paths, ends in ";;Beheer;;2".
      if (reached->criticality) csv += criticality_name(*reached->criticality);
      csv += ";" + impact_csv_field(reached->owner) + ";";
      // An unset cost stays empty and not 0, so a spreadsheet can tell an unknown amount from a
      // cost of nothing.
      if (reached->cost) csv += cost_decimal_text(*reached->cost);
      csv += ";" + std::to_string(row.paths) + "\n";
    }
  }
  return csv;
}

std::string export_impact_html(const Model& model, const RecordId& element, const ImpactSections& sections) {
  const Element* analysed = model.element(element);
  if (analysed == nullptr) return {};

  // The sections are collected here first and placed inside the page's `main` element at the end.
  std::string parts;
  for (const ImpactSection& section : sections) {
    const ImpactSummary summary = summarize_section(model, section.rows);
    parts += "<section><h2>" + escape_html_text(impact_direction_label(section.direction)) + "</h2>";
    parts += "<p>Hoogste kriticiteit: <b>" + escape_html_text(criticality_word(summary.highest)) + "</b> · " +
             std::to_string(section.rows.size()) + " elementen · kosten " +
             escape_html_text(format_cost(summary.total_cost)) + " (" + std::to_string(summary.without_cost) +
             " zonder bedrag)</p>";
    // The owner items arrive escaped; escaping the joined text again would turn "&amp;" into
    // "&amp;amp;".
    parts += "<p>Eigenaren: " + joined(owner_list_html(summary.owners), ", ") + "</p>";
    parts +=
        "<table><tr><th>Stap</th><th>Naam</th><th>Type</th><th>Laag</th><th>Relatie</th><th>Kriticiteit</th>"
        "<th>Eigenaar</th><th>Kosten</th></tr>";
    for (const ImpactRow& row : section.rows) {
      const Element* reached = model.element(row.element);
      if (reached == nullptr) continue;
      parts += "<tr><td>" + std::to_string(row.depth) + "</td>";
      parts += "<td>" + escape_html_text(reached->name);
      // The table has no column for the paths, so the count stands beside the name, and only from
      // two upwards.
      if (row.paths >= 2) parts += " <small>(" + std::to_string(row.paths) + " paden)</small>";
      parts += "</td>";
      parts += "<td>" + escape_html_text(type_name(*reached)) + "</td>";
      parts += "<td>" + escape_html_text(layer_display(*reached)) + "</td>";
      parts += "<td>" + escape_html_text(relation_text(model, row)) + "</td>";
      // An unset criticality gives class "k0", which has no style rule, so the empty cell keeps
      // the default colour.
      parts += "<td class=\"k" + std::to_string(criticality_class_index(reached->criticality)) + "\">";
      if (reached->criticality) parts += escape_html_text(criticality_name(*reached->criticality));
      parts += "</td>";
      parts += "<td>" + escape_html_text(reached->owner) + "</td>";
      parts += "<td>" + (reached->cost ? escape_html_text(format_cost(*reached->cost)) : std::string()) + "</td>";
      parts += "</tr>";
    }
    parts += "</table></section>";
  }

  // Escaped once here and used in both the title and the heading.
  const std::string name = escape_html_text(analysed->name);
  std::string page = "<!doctype html>\n";
  page += "<html lang=\"nl\"><head><meta charset=\"utf-8\"><title>Impactanalyse – " + name + "</title>\n";
  page += "<style>\n";
  page += "body { font-family: -apple-system, \"Helvetica Neue\", Arial, sans-serif; margin: 2rem; color: #222; }\n";
  page += "main { display: flex; gap: 2rem; flex-wrap: wrap; } section { flex: 1; min-width: 420px; }\n";
  page +=
      "table { border-collapse: collapse; } th, td { text-align: left; padding: 3px 8px; border-bottom: 1px solid "
      "#ddd; }\n";
  page += "th { background: #f4f4f4; }\n";
  page +=
      ".k1 { color: #777; } .k2 { color: #2a8a2a; } .k3 { color: #b08a00; } .k4 { color: #d06a00; } .k5 { color: "
      "#c02020; font-weight: bold; }\n";
  page += "</style></head><body>\n";
  page += "<h1>Impactanalyse: " + name + "</h1>\n";
  // Here an unset criticality, owner or cost reads "onbekend", whereas the table cells above stay
  // empty.
  page += "<p>" + escape_html_text(type_name(*analysed)) + " (" + escape_html_text(layer_display(*analysed)) +
          ") · kriticiteit " + escape_html_text(criticality_word(analysed->criticality)) + " · eigenaar " +
          (analysed->owner.empty() ? std::string("onbekend") : escape_html_text(analysed->owner)) + " · kosten " +
          (analysed->cost ? escape_html_text(format_cost(*analysed->cost)) : std::string("onbekend")) + "</p>\n";
  page += "<main>" + parts + "</main>\n";
  page += "</body></html>\n";
  return page;
}

std::string impact_report_stem(std::string_view element_name) {
  return "Impactanalyse " + std::string(element_name);
}

}  // namespace korvane
