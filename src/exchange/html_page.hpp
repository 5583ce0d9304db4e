#pragma once
// The HTML page of a view: a self-contained page with the view's picture (its SVG, scaled down
// to the page width) and tables of the elements and relationships the view shows.
#include <string>
#include <string_view>

#include "model/document.hpp"

namespace korvane {

// The page for `view` with `svg` (its SVG text) as the picture. Every name and documentation
// text is escaped; nodes and connections whose record is missing give no row, and a missing
// end element leaves its cell empty. Cannot fail.
std::string render_html_page(const Document& document, const Diagram& view, std::string_view svg);

}  // namespace korvane
