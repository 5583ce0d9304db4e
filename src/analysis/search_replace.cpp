/*
 * Works out which elements a query and type filter pick out, maps those matches onto the nodes of
 * one view, and replaces the query text in element names. Matching uses the query split into
 * pieces, while replacing looks for the trimmed query as one string, so an element can pass the
 * search and still keep its name. Replacing in the current hit runs the same code as replacing in
 * many, with a list of one. The remaining functions build the Dutch texts, the step between hits
 * and the filter choices.
 */
#include "analysis/search_replace.hpp"

#include <algorithm>
#include <utility>

#include "text/unicode.hpp"

namespace korvane {

bool search_is_active(const SearchState& search) {
  return !trim(search.query).empty() || !std::holds_alternative<ElementFilter::All>(search.filter.choice);
}

std::vector<RecordId> matching_elements(const SearchState& search, const Model& model) {
  std::vector<RecordId> ids;
  const std::vector<std::string> pieces = search_pieces(search.query);
  for (const Element& element : model.elements) {
    if (element_matches_pieces(search.filter, pieces, element)) ids.push_back(element.id);
  }
  return ids;
}

std::vector<RecordId> search_hits(const Diagram& view, std::span<const RecordId> sorted_matches) {
  std::vector<RecordId> hits;
  if (sorted_matches.empty()) return hits;
  for (const RecordId& element : view.paint_order()) {
    // The binary search needs the matches in ascending id order. The hits still come out in paint
    // order, because the view drives the loop.
    if (std::binary_search(sorted_matches.begin(), sorted_matches.end(), element)) hits.push_back(element);
  }
  return hits;
}

std::vector<RecordId> search_hits(const Diagram& view, const Model& model,
                                  const std::function<bool(std::size_t)>& passes_at) {
  std::vector<RecordId> hits;
  for (const RecordId& element : view.paint_order()) {
    // An id in the view that the model does not know has no position and is skipped, so
    // `passes_at` is called with positions of existing elements only.
    const std::optional<std::size_t> at = model.element_index.position(model.elements, element);
    if (at && passes_at(*at)) hits.push_back(element);
  }
  return hits;
}

std::vector<RecordId> search_hits(const Diagram& view, const Model& model, const SearchState& search) {
  if (!search_is_active(search)) return {};
  std::vector<RecordId> matches = matching_elements(search, model);
  // The matches arrive in model order, which need not be id order. Without this sort the binary
  // search in the overload called below could miss matches.
  std::sort(matches.begin(), matches.end());
  return search_hits(view, matches);
}

std::optional<std::size_t> match_ignoring_case_at(std::string_view name, std::size_t at, std::string_view needle) {
  if (needle.empty()) return std::nullopt;
  std::string lowered;
  std::size_t i = at;
  while (i < name.size()) {
    // next_code_point moves `i` past one character, and the lowered text must stay a prefix of the
    // needle as it grows. With needle "ab" and name "xAB" at 1 it becomes "a", then "ab", and the
    // result is 2.
    append_utf8(lowered, to_lower_simple_char(next_code_point(name, i)));
    if (lowered.size() > needle.size() || needle.compare(0, lowered.size(), lowered) != 0) return std::nullopt;
    // Counted in bytes of the name, not of the needle: a character and its lower-case form can
    // take different numbers of bytes in UTF-8.
    if (lowered.size() == needle.size()) return i - at;
  }
  return std::nullopt;
}

std::string replaced_name(std::string_view name, std::string_view needle, std::string_view replacement) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    if (const std::optional<std::size_t> length = match_ignoring_case_at(name, i, needle)) {
      out += replacement;
      // Skips the matched bytes of the old name, so inserted text is not searched again: replacing
      // "a" by "aa" in "aba" gives "aabaa".
      i += *length;
      continue;
    }
    const std::size_t start = i;
    next_code_point(name, i);
    out.append(name.substr(start, i - start));
  }
  return out;
}

std::size_t replace_in_names(const SearchState& search, Model& model, std::span<const RecordId> elements) {
  if (!search.replace) return 0;
  const std::string needle = to_lower_simple(trim(search.query));
  if (needle.empty()) return 0;
  const std::vector<std::string> pieces = search_pieces(search.query);
  std::size_t changed = 0;
  for (const RecordId& id : elements) {
    // Read first; reached for writing only when its name changes.
    const Element* element = std::as_const(model).element(id);
    if (element == nullptr || !element_matches_pieces(search.filter, pieces, *element)) continue;
    std::string name = replaced_name(element->name, needle, *search.replace);
    // A name can pass the pieces without holding the whole needle, or the replacement can equal
    // the text it replaces. Either way the name stays equal and is neither written nor counted.
    if (name != element->name) {
      model.element_mut(id)->name = std::move(name);
      ++changed;
    }
  }
  return changed;
}

std::optional<ReplaceCurrentOutcome> replace_current_hit(const SearchState& search, Model& model,
                                                         std::span<const RecordId> hits) {
  if (hits.empty()) return std::nullopt;
  // A `current` past the end falls back to the last hit: 5 with three hits gives index 2. The
  // check for empty hits keeps size() - 1 from wrapping around.
  const RecordId hit = hits[std::min(search.current, hits.size() - 1)];
  ReplaceCurrentOutcome outcome;
  outcome.changed = replace_in_names(search, model, std::span<const RecordId>(&hit, 1));
  if (outcome.changed == 0) outcome.status = "De zoektekst staat niet in deze naam";
  // Looked up after replacing, since the step depends on whether the new name still passes the
  // search.
  const Element* element = model.element(hit);
  outcome.step = element != nullptr && element_matches_search(search, *element) ? 1 : 0;
  return outcome;
}

std::string replace_all_message(std::size_t changed) {
  if (changed == 0) return "De zoektekst staat in geen enkele naam";
  if (changed == 1) return "1 naam gewijzigd";
  return std::to_string(changed) + " namen gewijzigd";
}

std::string replace_current_message(std::string_view before, std::string_view after) {
  std::string text = "1 naam gewijzigd: \"";
  text += before;
  text += "\" \u2192 \"";
  text += after;
  text += '"';
  return text;
}

std::size_t stepped_hit(std::size_t current, std::int64_t step, std::size_t hits) {
  const auto count = static_cast<std::int64_t>(hits);
  // `current` may be past the end (it is kept between frames and clamped only where used).
  const std::int64_t from = static_cast<std::int64_t>(current % hits);
  // Reducing the step first keeps the sum small for large steps. The remainder keeps the sign of
  // the sum, so a negative result needs one more `count`: from 1, step -3 among 5 hits gives -2,
  // and then 3.
  const std::int64_t moved = (from + step % count) % count;
  return static_cast<std::size_t>(moved < 0 ? moved + count : moved);
}

std::string search_counter_text(std::size_t current, std::size_t hits, std::size_t total) {
  std::string text;
  if (hits == 0) {
    text = "niets in deze view";
  } else {
    // Positions count from 0 but are shown from 1, after clamping: `current` 7 with 3 hits reads
    // "3 van 3".
    text = std::to_string(std::min(current, hits - 1) + 1) + " van " + std::to_string(hits) + " in deze view";
  }
  return text + " · " + std::to_string(total) + " in het model";
}

std::string search_counter_text_none_shown(std::size_t hits, std::size_t total) {
  const std::string text = hits == 0 ? "niets in deze view" : std::to_string(hits) + " in deze view";
  return text + " · " + std::to_string(total) + " in het model";
}

std::vector<std::pair<std::string, ElementFilter>> element_type_filter_options() {
  std::vector<std::pair<std::string, ElementFilter>> options;
  options.emplace_back("Alle typen", ElementFilter::all());
  // The cast relies on the layers being numbered from 0 to kLayerCount - 1. Each layer goes
  // through the full list of types and keeps its own.
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    const auto layer = static_cast<Layer>(l);
    options.emplace_back(std::string(layer_name(layer)), ElementFilter::category(layer));
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      const ElementType type = element_type_at(t);
      if (type == ElementType::Junction || layer_of(type) != layer) continue;
      options.emplace_back("    " + std::string(element_type_display_name(type)), ElementFilter::of_kind(type));
    }
  }
  return options;
}

std::string element_type_filter_label(const ElementFilter& filter) {
  if (const auto* category = std::get_if<ElementFilter::Category>(&filter.choice)) {
    return std::string(layer_name(category->layer));
  }
  if (const auto* kind = std::get_if<ElementFilter::Kind>(&filter.choice)) {
    return std::string(element_type_display_name(kind->kind));
  }
  return "Alle typen";
}

}  // namespace korvane
