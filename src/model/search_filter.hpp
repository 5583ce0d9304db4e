#pragma once
// The type filter and the query of the search bar, and the test of one element against them.
// The search over a view (results, find and replace) builds on these.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// Which element types a search looks at: every type, the types of one layer, or one type.
struct ElementFilter {
  struct All {
    friend bool operator==(const All&, const All&) = default;
  };
  struct Category {
    Layer layer = Layer::Strategy;
    friend bool operator==(const Category&, const Category&) = default;
  };
  struct Kind {
    ElementType kind = ElementType::Resource;
    friend bool operator==(const Kind&, const Kind&) = default;
  };

  std::variant<All, Category, Kind> choice;

  static ElementFilter all() { return ElementFilter{All{}}; }
  static ElementFilter category(Layer layer) { return ElementFilter{Category{layer}}; }
  static ElementFilter of_kind(ElementType kind) { return ElementFilter{Kind{kind}}; }

  // All passes every type, Category a type of its layer, Kind exactly its type.
  bool passes(ElementType type) const;

  friend bool operator==(const ElementFilter&, const ElementFilter&) = default;
};

// The state of the search bar over the current view. The element lists and the search
// itself use only `filter` and `query`.
struct SearchState {
  ElementFilter filter;
  std::string query;
  // The replacement text; set while the bar is in replace mode.
  std::optional<std::string> replace;
  // Index of the current hit; brought into range where it is used.
  std::size_t current = 0;
  // The query field asks for the keyboard focus; the bar clears it once given.
  bool focus_request = false;

  friend bool operator==(const SearchState&, const SearchState&) = default;
};

// The query lower-cased (`to_lower_simple`, the one lower-casing of matching and replacing)
// and split at white space: the pieces that must all occur.
// An empty or all-blank query gives no pieces.
std::vector<std::string> search_pieces(std::string_view query);

// The text a query is matched against: "{name}\n{type display name}\n{documentation}",
// lower-cased with `to_lower_simple`.
std::string search_text(const Element& element);

// True when the element passes the filter and every piece occurs in its search text.
bool element_matches_pieces(const ElementFilter& filter, const std::vector<std::string>& pieces,
                            const Element& element);

// True when the element passes the state's filter and its query (see above). Changes nothing.
bool element_matches_search(const SearchState& state, const Element& element);

}  // namespace korvane
