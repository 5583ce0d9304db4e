#include "panels/repository_rows.hpp"

#include <algorithm>
#include <cstring>

#include "text/unicode.hpp"

namespace korvane {

namespace {

// More changed elements than this in one refresh sort the buckets anew.
constexpr std::size_t kIncrementalLimit = 64;

constexpr std::uint64_t bit(ElementType kind) { return std::uint64_t{1} << static_cast<unsigned>(kind); }

template <class... K>
constexpr std::uint64_t mask(K... kinds) {
  return (bit(kinds) | ...);
}

// The types listed per notation, in Notation order.
constexpr std::array<std::uint64_t, kNotationCount> kListedKinds = [] {
  using E = ElementType;
  std::array<std::uint64_t, kNotationCount> m{};
  m[static_cast<std::size_t>(Notation::ArchiMate)] = (std::uint64_t{1} << kElementTypeCount) - 1;
  m[static_cast<std::size_t>(Notation::Bpmn)] = mask(E::Process, E::Event, E::Role, E::Grouping, E::BusinessActor,
                                                     E::BusinessObject, E::DataObject, E::Artifact, E::Junction);
  m[static_cast<std::size_t>(Notation::Erd)] = mask(E::DataObject, E::Artifact);
  m[static_cast<std::size_t>(Notation::Organigram)] = mask(E::BusinessActor, E::Role);
  m[static_cast<std::size_t>(Notation::Dmn)] = mask(E::Process, E::Function, E::Service, E::Grouping,
                                                    E::BusinessObject, E::DataObject, E::Principle, E::Requirement);
  m[static_cast<std::size_t>(Notation::Raci)] = mask(E::Process, E::Function, E::Role, E::BusinessActor);
  return m;
}();

std::uint64_t listed_kinds(Notation notation) {
  const auto i = static_cast<std::size_t>(notation);
  return i < kListedKinds.size() ? kListedKinds[i] : 0;
}

std::size_t layer_index(ElementType kind) { return static_cast<std::size_t>(layer_of(kind)); }

}  // namespace

bool repository_lists_kind(Notation notation, ElementType kind) { return (listed_kinds(notation) & bit(kind)) != 0; }

std::string repository_sort_key(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      // The fast path of ASCII letters.
      key.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte));
      ++i;
    } else {
      append_utf8(key, to_lower_char(next_code_point(name, i)));
    }
  }
  return key;
}

bool RepositoryIndex::before(std::uint32_t a, std::uint32_t b) const {
  const Record& x = records_[a];
  const Record& y = records_[b];
  if (const int c = x.key.compare(y.key); c != 0) return c < 0;
  if (const int c = x.row.name.compare(y.row.name); c != 0) return c < 0;
  return a < b;  // equal names keep their model order
}

void RepositoryIndex::sort_all() {
  for (auto& bucket : buckets_) bucket.clear();
  for (std::uint32_t p = 0; p < records_.size(); ++p) buckets_[layer_index(records_[p].row.kind)].push_back(p);
  for (auto& bucket : buckets_) {
    std::sort(bucket.begin(), bucket.end(), [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
  }
  ++full_sorts_;
}

void RepositoryIndex::move_in_bucket(std::uint32_t position, Layer old_layer, bool was_listed) {
  if (was_listed) {
    auto& old_bucket = buckets_[static_cast<std::size_t>(old_layer)];
    const auto it = std::find(old_bucket.begin(), old_bucket.end(), position);
    if (it != old_bucket.end()) old_bucket.erase(it);
  }
  auto& bucket = buckets_[layer_index(records_[position].row.kind)];
  const auto at = std::lower_bound(bucket.begin(), bucket.end(), position,
                                   [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
  bucket.insert(at, position);
}

void RepositoryIndex::refresh(const Model& model) {
  const std::size_t n = model.elements.size();
  const std::size_t before_size = records_.size();
  struct Change {
    std::uint32_t position;
    Layer old_layer;
    bool was_listed;
  };
  std::vector<Change> changes;
  bool many = n < before_size;
  if (n < before_size) records_.resize(n);
  records_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Element& e = model.elements[i];
    const auto position = static_cast<std::uint32_t>(i);
    if (i >= records_.size()) {
      records_.push_back(Record{RepositoryRow{e.id, e.kind, e.name}, repository_sort_key(e.name), false});
      if (!many) changes.push_back({position, Layer::Strategy, false});
      if (changes.size() > kIncrementalLimit) many = true;
      continue;
    }
    Record& r = records_[i];
    const bool name_changed = r.row.name != e.name;
    if (r.row.id == e.id && r.row.kind == e.kind && !name_changed) continue;
    if (!many) changes.push_back({position, layer_of(r.row.kind), true});
    r.row.id = e.id;
    r.row.kind = e.kind;
    if (name_changed) {
      r.row.name = e.name;
      r.key = repository_sort_key(e.name);
    }
    if (changes.size() > kIncrementalLimit) many = true;
  }
  last_changes_ = many ? n : changes.size();
  if (many) {
    sort_all();
  } else {
    for (const Change& c : changes) move_in_bucket(c.position, c.old_layer, c.was_listed);
  }
  if (many || !changes.empty()) flags_known_ = false;
}

void RepositoryIndex::mark_matches(std::span<const RecordId> matches) {
  // The matches are made anew only when the search or the model changed; so are the flags.
  if (flags_known_ && matches.size() == matches_seen_.size() &&
      std::equal(matches.begin(), matches.end(), matches_seen_.begin())) {
    return;
  }
  for (Record& r : records_) r.matched = false;
  // A hash set of the records' ids would cost as much as the flags; the positions come from
  // sorting the matches against the ids once.
  std::vector<std::pair<RecordId, std::uint32_t>> by_id;
  by_id.reserve(records_.size());
  for (std::uint32_t p = 0; p < records_.size(); ++p) by_id.emplace_back(records_[p].row.id, p);
  std::sort(by_id.begin(), by_id.end());
  for (const RecordId& id : matches) {
    auto it = std::lower_bound(by_id.begin(), by_id.end(), std::pair<RecordId, std::uint32_t>{id, 0});
    // Repeated ids (a damaged file) mark every record that carries the id.
    for (; it != by_id.end() && it->first == id; ++it) records_[it->second].matched = true;
  }
  matches_seen_.assign(matches.begin(), matches.end());
  flags_known_ = true;
}

std::span<const RepositorySection> RepositoryIndex::sections(
    Notation notation, const std::optional<std::span<const RecordId>>& matches) {
  if (matches) mark_matches(*matches);
  const std::uint64_t listed = listed_kinds(notation);
  std::size_t used = 0;
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    RepositorySection& section = sections_[used];
    section.layer = static_cast<Layer>(l);
    section.rows.clear();
    for (std::uint32_t p : buckets_[l]) {
      const Record& r = records_[p];
      if ((listed & bit(r.row.kind)) == 0) continue;
      if (matches && !r.matched) continue;
      section.rows.push_back(&r.row);
    }
    if (!section.rows.empty()) ++used;
  }
  return {sections_.data(), used};
}

}  // namespace korvane
