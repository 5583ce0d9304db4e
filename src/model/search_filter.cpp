/*
 * Decides whether an element matches the type filter and the typed query. The query is cut into
 * lower-cased pieces, the element's texts are joined and lower-cased the same way, and each piece
 * is looked up as a plain substring, in no particular order.
 */
#include "model/search_filter.hpp"

#include "text/unicode.hpp"

namespace korvane {

bool ElementFilter::passes(ElementType type) const {
  if (const auto* category = std::get_if<Category>(&choice)) return layer_of(type) == category->layer;
  if (const auto* kind = std::get_if<Kind>(&choice)) return type == kind->kind;
  return true;
}

std::vector<std::string> search_pieces(std::string_view query) {
  const std::string lowered = to_lower_simple(query);
  std::vector<std::string> pieces;
  // Copied into owned strings, because views into `lowered` would dangle after the return.
  for (std::string_view piece : split_white_space(lowered)) pieces.emplace_back(piece);
  return pieces;
}

std::string search_text(const Element& element) {
  std::string text;
  const std::string_view type_name = element_type_display_name(element.kind);
  text.reserve(element.name.size() + type_name.size() + element.documentation.size() + 2);
  append_lower_simple(text, element.name);
  text += '\n';
  append_lower_simple(text, type_name);
  text += '\n';
  append_lower_simple(text, element.documentation);
  return text;
}

bool element_matches_pieces(const ElementFilter& filter, const std::vector<std::string>& pieces,
                            const Element& element) {
  if (!filter.passes(element.kind)) return false;
  // Without pieces the filter alone decides, and the search text need not be built.
  if (pieces.empty()) return true;
  const std::string text = search_text(element);
  for (const std::string& piece : pieces) {
    if (text.find(piece) == std::string::npos) return false;
  }
  return true;
}

bool element_matches_search(const SearchState& state, const Element& element) {
  return element_matches_pieces(state.filter, search_pieces(state.query), element);
}

}  // namespace korvane
