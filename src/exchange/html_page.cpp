/*
 * Builds one HTML text by appending: the escaped names go into the title and heading, the caller's
 * SVG goes in as live markup with a style added, and two helpers walk the view's nodes and
 * connections to make the table rows. Records are looked up in the document's model by the
 * identifiers the view holds. Nothing is kept between calls, and the document is only read.
 */
#include "exchange/html_page.hpp"

#include "exchange/xml_text.hpp"

namespace korvane {

namespace {

// Appends `text` as it stands, so free text from the model must go through escape_xml before it
// gets here.
void cell(std::string& out, std::string_view text) {
  out += "<td>";
  out += text;
  out += "</td>";
}

// Rows follow the order of the view's nodes, without removing duplicates: an element drawn by two
// nodes gets two rows.
std::string element_rows(const Model& model, const Diagram& view) {
  std::string rows;
  for (const Node& node : view.nodes) {
    const Element* element = model.element(node.element);
    if (element == nullptr) continue;
    rows += "<tr>";
    cell(rows, escape_xml(element->name));
    cell(rows, element_type_display_name(element->kind));
    cell(rows, escape_xml(element->documentation));
    rows += "</tr>";
  }
  return rows;
}

// Gives an empty text for a missing element, so that the row keeps its four cells and the later
// columns stay under their headers.
std::string end_name(const Model& model, const RecordId& id) {
  const Element* element = model.element(id);
  return element != nullptr ? escape_xml(element->name) : std::string();
}

std::string relationship_rows(const Model& model, const Diagram& view) {
  std::string rows;
  for (const Connection& connection : view.connections) {
    const Relationship* relationship = model.relationship(connection.relationship);
    if (relationship == nullptr) continue;
    rows += "<tr>";
    cell(rows, end_name(model, relationship->source));
    cell(rows, relationship_type_name(relationship->kind));
    cell(rows, end_name(model, relationship->target));
    cell(rows, escape_xml(relationship->name));
    rows += "</tr>";
  }
  return rows;
}

// The picture scales down to the page width.
std::string scalable_svg(std::string_view svg) {
  std::string out(svg);
  // The insertion point is 5 characters past the match, right after the space: `<svg width="10">`
  // becomes `<svg style="..." width="10">`. Text without this opening is returned unchanged.
  const std::size_t at = out.find("<svg ");
  if (at != std::string::npos) out.insert(at + 5, "style=\"max-width:100%;height:auto\" ");
  return out;
}

}  // namespace

std::string render_html_page(const Document& document, const Diagram& view, std::string_view svg) {
  const std::string view_name = escape_xml(view.name);
  const std::string model_name = escape_xml(document.model.name);
  std::string page;
  page.reserve(svg.size() + 4096);
  page += "<!doctype html>\n";
  page += "<html lang=\"nl\">\n";
  page += "<head>\n";
  page += "<meta charset=\"utf-8\"/>\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  page += "<title>" + view_name + " – " + model_name + "</title>\n";
  page += "<style>\n";
  page += "body { font-family: -apple-system, \"Helvetica Neue\", Arial, sans-serif; margin: 2rem; color: #222; }\n";
  page += "figure { margin: 1rem 0; overflow: auto; border: 1px solid #ddd; }\n";
  page += "table { border-collapse: collapse; margin-bottom: 2rem; }\n";
  page += "th, td { text-align: left; padding: 4px 10px; border-bottom: 1px solid #ddd; vertical-align: top; }\n";
  page += "th { background: #f4f4f4; }\n";
  page += "</style>\n";
  page += "</head>\n";
  page += "<body>\n";
  page += "<h1>" + view_name + "</h1>\n";
  page += "<p>Model: " + model_name + "</p>\n";
  page += "<figure>" + scalable_svg(svg) + "</figure>\n";
  page += "<h2>Elementen</h2>\n";
  // The header order must match the order of the cells in element_rows.
  page += "<table><tr><th>Naam</th><th>Type</th><th>Documentatie</th></tr>" + element_rows(document.model, view) +
          "</table>\n";
  page += "<h2>Relaties</h2>\n";
  page += "<table><tr><th>Van</th><th>Relatie</th><th>Naar</th><th>Naam</th></tr>" +
          relationship_rows(document.model, view) + "</table>\n";
  page += "</body>\n";
  page += "</html>\n";
  return page;
}

}  // namespace korvane
