#pragma once
// The orderings of names as the user sees them in sorted lists, the kind-ordered element lists
// of the RACI matrix, and the small element filters of the list builders.
#include <compare>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "model/search_filter.hpp"

namespace korvane {

// ---- Name orderings ----
// Less-than for stable sorts of names: both names lower-cased in full (Unicode, the whole
// text at once) and compared byte by byte, a prefix first. Names equal after lower-casing are
// not ordered, so a stable sort keeps their input order.
bool cmp_case_folded(std::string_view a, std::string_view b);
// The positions of `names` in the order a stable sort with cmp_case_folded gives them, each
// name lower-cased once instead of twice per comparison.
std::vector<std::size_t> case_folded_order(std::span<const std::string_view> names);
// Three-way comparison of the repository tree: character by character after lower-casing
// each character (compared by code point), the name that runs out first first; names equal
// so are ordered by their bytes as they are (shorter first), so "Actor" < "actor". Only
// identical texts are equal.
std::strong_ordering cmp_case_insensitive(std::string_view a, std::string_view b);
// Less-than for the name suggestions: names whose lower-cased form begins with the query
// (given trimmed and lower-cased) come first; within each group cmp_case_folded decides.
bool cmp_prefix_first(std::string_view query, std::string_view a, std::string_view b);

// ---- Element lists ----
// The ids of the elements whose type is in `kinds`, ordered by the position of the type in
// `kinds`, then by lower-cased name (bytes, a prefix first), then by id.
std::vector<RecordId> sorted_elements(const Model& model, std::span<const ElementType> kinds);
// Processes, then Functions: the rows of the RACI matrix.
std::vector<RecordId> raci_activity_elements(const Model& model);
// Business Actors, then Roles: the columns of the RACI matrix.
std::vector<RecordId> raci_party_elements(const Model& model);
// Process, Function, Role and Business Actor.
constexpr bool is_raci_kind(ElementType kind) {
  constexpr unsigned long long kMask = (1ULL << 4) | (1ULL << 5) | (1ULL << 8) | (1ULL << 13);  // 8496
  return ((kMask >> static_cast<unsigned>(kind)) & 1ULL) != 0;
}

// ---- Element filters ----
bool is_of_kind(ElementType kind, const Element& element);
// A Business Actor other than the given one.
bool is_other_business_actor(const RecordId& actor, const Element& element);
// Every element passes without a search; otherwise element_matches_search decides.
bool passes_search(const std::optional<SearchState>& search, const Element& element);

}  // namespace korvane
