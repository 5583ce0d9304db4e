/*
 * Compares and sorts names without regard to case, and builds element lists ordered by kind and
 * then name. Two ways of folding stand side by side: whole texts lower-cased with to_lower and
 * compared as bytes, and a three-way comparison by character that falls back on the raw bytes to
 * break ties. The RACI lists differ only in the kinds they hand to sorted_elements.
 */
#include "model/ordering.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

#include "text/unicode.hpp"

namespace korvane {

namespace {

bool is_ascii(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
  // below 0x80. Empty text counts as ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

unsigned char fold_ascii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

std::strong_ordering to_strong(std::weak_ordering w) {
  if (w < 0) return std::strong_ordering::less;
  if (w > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

std::strong_ordering compare_bytes(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char.
  const int c = a.compare(b);
  return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace

bool cmp_case_folded(std::string_view a, std::string_view b) { return less_lower_cased(a, b); }

std::vector<std::size_t> case_folded_order(std::span<const std::string_view> names) {
  std::vector<std::string> lowered;
  lowered.reserve(names.size());
  for (const std::string_view name : names) lowered.push_back(to_lower(name));
  std::vector<std::size_t> order(names.size());
  // Positions are sorted, not names: {"b", "A", "a"} has the keys b, a, a and gives {1, 2, 0}, the
  // two equal keys in input order.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::string compares as unsigned bytes, as cmp_case_folded does.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lowered[a] < lowered[b]; });
  return order;
}

std::strong_ordering cmp_case_insensitive(std::string_view a, std::string_view b) {
  std::strong_ordering folded = std::strong_ordering::equal;
  if (is_ascii(a) && is_ascii(b)) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n && folded == 0; ++i) folded = fold_ascii(a[i]) <=> fold_ascii(b[i]);
    // "ab" against "ABC" is equal over its two shared characters, so the lengths decide: 2 < 3
    // puts "ab" first.
    if (folded == 0) folded = a.size() <=> b.size();
  } else {
    folded = to_strong(compare_lower_cased_chars(a, b));
  }
  return folded != 0 ? folded : compare_bytes(a, b);
}

bool cmp_prefix_first(std::string_view query, std::string_view a, std::string_view b) {
  const std::string la = to_lower(a);
  const std::string lb = to_lower(b);
  // The query is used as given, so an upper-case letter in it matches no lower-cased ASCII name.
  // An empty query is a prefix of both names and leaves the order to the last line.
  const bool a_first = la.starts_with(query);
  const bool b_first = lb.starts_with(query);
  if (a_first != b_first) return a_first;
  return la < lb;
}

std::vector<RecordId> sorted_elements(const Model& model, std::span<const ElementType> kinds) {
  struct Key {
    std::size_t position;
    std::string name;
    RecordId id;
  };
  std::vector<Key> keys;
  for (const Element& e : model.elements) {
    // The index in `kinds` becomes the first sort key; a kind listed twice counts at its first
    // place.
    const auto it = std::find(kinds.begin(), kinds.end(), e.kind);
    if (it == kinds.end()) continue;
    keys.push_back(Key{static_cast<std::size_t>(it - kinds.begin()), to_lower(e.name), e.id});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
    // The id comes last so that elements with the same kind and name keep one order, wherever they
    // stand in the model.
    return std::tie(x.position, x.name, x.id) < std::tie(y.position, y.name, y.id);
  });
  std::vector<RecordId> ids;
  ids.reserve(keys.size());
  for (const Key& k : keys) ids.push_back(k.id);
  return ids;
}

std::vector<RecordId> raci_activity_elements(const Model& model) {
  static constexpr std::array kinds{ElementType::Process, ElementType::Function};
  return sorted_elements(model, kinds);
}

std::vector<RecordId> raci_party_elements(const Model& model) {
  static constexpr std::array kinds{ElementType::BusinessActor, ElementType::Role};
  return sorted_elements(model, kinds);
}

bool is_of_kind(ElementType kind, const Element& element) { return element.kind == kind; }

bool is_other_business_actor(const RecordId& actor, const Element& element) {
  return element.kind == ElementType::BusinessActor && element.id != actor;
}

bool passes_search(const std::optional<SearchState>& search, const Element& element) {
  return !search || element_matches_search(*search, element);
}

}  // namespace korvane
