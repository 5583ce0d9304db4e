#pragma once
// The search over the model and find-and-replace in element names. Matching (search_filter.hpp)
// and replacing lower-case with the one function `to_lower_simple`, which maps every
// character to exactly one character: so wherever the needle shows in a lower-cased name, the
// replacement finds it there too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/diagram.hpp"
#include "model/records.hpp"
#include "model/search_filter.hpp"

namespace korvane {

// The query trimmed is not empty, or the filter is not All.
bool search_is_active(const SearchState& search);

// The ids of the model's elements that pass the search, in model order.
std::vector<RecordId> matching_elements(const SearchState& search, const Model& model);

// The hits of a view: its nodes' elements in paint order (containers before what they hold)
// that are among `sorted_matches` (matching element ids, sorted).
std::vector<RecordId> search_hits(const Diagram& view, std::span<const RecordId> sorted_matches);
// The same, matching anew.
std::vector<RecordId> search_hits(const Diagram& view, const Model& model, const SearchState& search);
// The same with the matches given by the model position of their element (the element an id
// finds): those for which `passes_at` holds.
std::vector<RecordId> search_hits(const Diagram& view, const Model& model,
                                  const std::function<bool(std::size_t)>& passes_at);

// When the name from byte `at` on, lower-cased character by character, starts with `needle`
// (already lower-cased): the number of bytes of the name that make the match. Otherwise none;
// an empty needle never matches.
std::optional<std::size_t> match_ignoring_case_at(std::string_view name, std::size_t at, std::string_view needle);

// The name with every match of `needle` (lower-cased), left to right and not overlapping,
// replaced by `replacement`. Matches are searched in the old name only.
std::string replaced_name(std::string_view name, std::string_view needle, std::string_view replacement);

// In the names of those of `elements` that exist and pass the search, replaces the whole query
// (trimmed, lower-cased, blanks inside kept) by the replacement text, ignoring case. Nothing
// without a replacement text (plain search mode) or with an empty trimmed query. The number of
// names that changed.
std::size_t replace_in_names(const SearchState& search, Model& model, std::span<const RecordId> elements);

// Replacing in the current hit (the hit at min(current, hits − 1)): how many names changed,
// the status message when none did ("De zoektekst staat niet in deze naam") and the step the
// bar then takes: +1 when the element still passes the search, 0 when it dropped out (the same
// position then holds the next hit). Nothing happens without hits.
struct ReplaceCurrentOutcome {
  std::size_t changed = 0;
  std::optional<std::string> status;
  std::int64_t step = 0;
};
std::optional<ReplaceCurrentOutcome> replace_current_hit(const SearchState& search, Model& model,
                                                         std::span<const RecordId> hits);

// The status message after replacing in all matches: "De zoektekst staat in geen enkele naam",
// "1 naam gewijzigd", "{} namen gewijzigd".
std::string replace_all_message(std::size_t changed);

// The status message after replacing in the shown hit changed its name from `before` to
// `after`: "1 naam gewijzigd: "{}" → "{}"".
std::string replace_current_message(std::string_view before, std::string_view after);

// The hit after stepping `step` from `current` among `hits` hits, wrapping both ways. Requires
// hits > 0.
std::size_t stepped_hit(std::size_t current, std::int64_t step, std::size_t hits);

// The counter of an active search: "{} · {} in het model" with "niets in deze view" or
// "{} van {} in deze view".
std::string search_counter_text(std::size_t current, std::size_t hits, std::size_t total);
// The same while no hit is shown (the view on screen changed since one was): "{} · {} in het
// model" with "niets in deze view" or "{} in deze view", the number of hits.
std::string search_counter_text_none_shown(std::size_t hits, std::size_t total);

// The filter choices: "Alle typen"; then per category (Strategy … Implementation & Migration)
// the category followed by its types in declaration order, each labelled with four blanks and
// the type's name. Junction has no entry of its own (Common covers it).
std::vector<std::pair<std::string, ElementFilter>> element_type_filter_options();
// "Alle typen", the category's name or the type's name.
std::string element_type_filter_label(const ElementFilter& filter);

}  // namespace korvane
