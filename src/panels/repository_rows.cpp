#include "panels/repository_rows.hpp"

#include <algorithm>
#include <cstring>

#include "model/list_follow.hpp"
#include "persist/parallel_tasks.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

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

// A bucket's positions moved along with their records through the changes (the bucket is in
// name order, not in position order); the positions of records that went are dropped.
void move_bucket(const ListChanges& changes, std::vector<std::uint32_t>& bucket) {
  for (const ListChange& c : changes.changes) {
    switch (c.kind) {
      case ListChange::Kind::Changed:
        break;
      case ListChange::Kind::Inserted:
        for (std::uint32_t& p : bucket) {
          if (p >= c.at) p += c.count;
        }
        break;
      case ListChange::Kind::Erased:
        std::erase_if(bucket, [&](std::uint32_t p) { return p >= c.at && p < c.at + c.count; });
        for (std::uint32_t& p : bucket) {
          if (p >= c.at + c.count) p -= c.count;
        }
        break;
      case ListChange::Kind::Removed: {
        const auto gone = changes.removed.subspan(c.at, c.count);
        std::size_t kept = 0;
        for (const std::uint32_t p : bucket) {
          const auto below = std::lower_bound(gone.begin(), gone.end(), p);
          if (below != gone.end() && *below == p) continue;
          bucket[kept++] = p - static_cast<std::uint32_t>(below - gone.begin());
        }
        bucket.resize(kept);
        break;
      }
    }
  }
}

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

void RepositoryIndex::sort_rows(std::vector<std::uint32_t>& rows) const {
  // By eight bytes of the keys at a time, held beside the rows (big-endian, so that they compare
  // as the bytes do; a key that ends is padded with zeros, which sorts it before the longer
  // ones): the rows whose eight bytes agree are sorted by the next eight, and rows whose keys
  // end alike are compared whole. So a sort of many names looks into each record a few times,
  // not at every comparison.
  struct Entry {
    std::uint64_t bytes;
    std::uint32_t row;
    std::uint32_t length;  // of the key, at most 2^32 - 1
  };
  const auto bytes_at = [this](std::uint32_t row, std::size_t depth) {
    const std::string& key = records_[row].key;
    unsigned char eight[8] = {};
    if (depth < key.size()) std::memcpy(eight, key.data() + depth, std::min<std::size_t>(8, key.size() - depth));
    std::uint64_t word = 0;
    for (const unsigned char byte : eight) word = (word << 8) | byte;
    return word;
  };
  std::vector<Entry> entries(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto length = std::min<std::size_t>(records_[rows[i]].key.size(), 0xFFFFFFFF);
    entries[i] = Entry{bytes_at(rows[i], 0), rows[i], static_cast<std::uint32_t>(length)};
  }
  struct Run {
    std::size_t begin, end, depth;
  };
  std::vector<Run> runs{Run{0, entries.size(), 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(run.end);
    sort_on_threads(std::span(first, last), [](const Entry& a, const Entry& b) { return a.bytes < b.bytes; });
    for (auto same = first; same != last;) {
      const auto end = std::find_if(same, last, [&](const Entry& e) { return e.bytes != same->bytes; });
      if (end - same > 1) {
        const std::size_t next = run.depth + 8;
        if (std::any_of(same, end, [&](const Entry& e) { return e.length > next; })) {
          // The records lie far apart in a large model: fetched a few ahead, by parts on the threads.
          const std::span<Entry> run_entries(same, end);
          constexpr std::size_t kPart = std::size_t{1} << 14;
          run_tasks((run_entries.size() + kPart - 1) / kPart, [&](std::size_t part) {
            const std::span<Entry> these = run_entries.subspan(part * kPart, std::min(kPart, run_entries.size() - part * kPart));
            constexpr std::size_t kAhead = 8;
            for (std::size_t k = 0; k < these.size(); ++k) {
              if (k + kAhead < these.size()) __builtin_prefetch(&records_[these[k + kAhead].row]);
              these[k].bytes = bytes_at(these[k].row, next);
            }
          });
          runs.push_back(Run{static_cast<std::size_t>(same - entries.begin()),
                             static_cast<std::size_t>(end - entries.begin()), next});
        } else {
          std::sort(same, end, [this](const Entry& a, const Entry& b) { return before(a.row, b.row); });
        }
      }
      same = end;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = entries[i].row;
}

void RepositoryIndex::rebuild(const Model& model) {
  // The records of a large model made in parts on the threads.
  const std::size_t n = model.elements.size();
  const auto record_of = [](const Element& e) {
    return Record{RepositoryRow{e.id, e.kind, e.name}, repository_sort_key(e.name), true, false};
  };
  records_.clear();
  constexpr std::size_t kPart = std::size_t{1} << 14;
  if (n <= kPart) {
    records_.reserve(n);
    for (const Element& e : model.elements) records_.push_back(record_of(e));
  } else {
    records_.resize(n);
    run_tasks((n + kPart - 1) / kPart, [&](std::size_t part) {
      for (std::size_t i = part * kPart; i < std::min(n, (part + 1) * kPart); ++i) records_[i] = record_of(model.elements[i]);
    });
  }
  for (auto& bucket : buckets_) bucket.clear();
  for (std::uint32_t p = 0; p < records_.size(); ++p) buckets_[layer_index(records_[p].row.kind)].push_back(p);
  for (auto& bucket : buckets_) sort_rows(bucket);
  ++full_sorts_;
}

void RepositoryIndex::place_changed(std::span<const Change> changes) {
  // Out of their old buckets first, all of them: until every changed row is out, a bucket is
  // not sorted by the rows' present names.
  std::vector<bool> changed(records_.size(), false);
  std::array<bool, kLayerCount> touched{};
  for (const Change& c : changes) {
    changed[c.position] = true;
    if (c.was_listed) touched[static_cast<std::size_t>(c.old_layer)] = true;
  }
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    if (!touched[l]) continue;
    auto& bucket = buckets_[l];
    bucket.erase(std::remove_if(bucket.begin(), bucket.end(), [&](std::uint32_t p) { return changed[p]; }),
                 bucket.end());
  }
  // Then each bucket's changed rows, sorted among themselves, merged into the unchanged ones.
  std::array<std::vector<std::uint32_t>, kLayerCount> arriving;
  for (const Change& c : changes) arriving[layer_index(records_[c.position].row.kind)].push_back(c.position);
  const auto less = [this](std::uint32_t a, std::uint32_t b) { return before(a, b); };
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    std::vector<std::uint32_t>& rows = arriving[l];
    if (rows.empty()) continue;
    sort_rows(rows);
    auto& bucket = buckets_[l];
    const auto middle = static_cast<std::ptrdiff_t>(bucket.size());
    bucket.insert(bucket.end(), rows.begin(), rows.end());
    std::inplace_merge(bucket.begin(), bucket.begin() + middle, bucket.end(), less);
  }
  for (const Change& c : changes) records_[c.position].listed = true;
}

void RepositoryIndex::refresh(const Model& model) {
  last_changes_ = 0;
  const ListChanges changes = model.elements.changes().read(cursor_);
  if (changes.none()) return;
  std::vector<std::uint32_t> reached;
  if (changes.all || !follow_changes(changes, records_, reached) || records_.size() != model.elements.size()) {
    rebuild(model);
    last_changes_ = records_.size();
    flags_known_ = false;
    by_id_known_ = false;
    sections_known_ = false;
    return;
  }
  // The buckets follow the rows that came and went; the flags of the matches then stand at
  // other records.
  if (moves_records(changes)) {
    for (auto& bucket : buckets_) move_bucket(changes, bucket);
    flags_known_ = false;
    by_id_known_ = false;
    sections_known_ = false;
  }
  std::vector<Change> placed;
  for (const std::uint32_t p : reached) {
    Record& r = records_[p];
    const Element& e = model.elements[p];
    if (r.listed && r.row.id == e.id && r.row.kind == e.kind && r.row.name == e.name) continue;
    placed.push_back(Change{p, layer_of(r.row.kind), r.listed});
    if (r.row.id != e.id) {
      flags_known_ = false;
      by_id_known_ = false;
    }
    r.row.id = e.id;
    r.row.kind = e.kind;
    if (r.row.name != e.name || !r.listed) {
      r.row.name = e.name;
      r.key = repository_sort_key(e.name);
    }
  }
  last_changes_ = placed.size();
  if (placed.empty()) return;  // reached, written with what it held: the rows stand
  sections_known_ = false;
  place_changed(placed);
}

void RepositoryIndex::mark_matches(std::span<const RecordId> matches, std::uint64_t version,
                                   std::optional<std::span<const std::uint32_t>> positions) {
  // The matches are made anew only when the search or the model changed; so are the flags.
  if (flags_known_ && (version != 0 ? version == matches_version_
                                    : matches.size() == matches_seen_.size() &&
                                          std::equal(matches.begin(), matches.end(), matches_seen_.begin()))) {
    return;
  }
  sections_known_ = false;
  for (Record& r : records_) r.matched = false;
  if (positions && version != 0) {
    for (const std::uint32_t p : *positions) {
      if (p < records_.size()) records_[p].matched = true;
    }
    matches_version_ = version;
    flags_known_ = true;
    return;
  }
  // A hash set of the records' ids would cost as much as the flags; the positions come from
  // the ids sorted once, kept while no record comes, goes or takes another id.
  if (!by_id_known_) {
    by_id_.clear();
    by_id_.reserve(records_.size());
    for (std::uint32_t p = 0; p < records_.size(); ++p) by_id_.emplace_back(records_[p].row.id, p);
    std::sort(by_id_.begin(), by_id_.end());
    by_id_known_ = true;
  }
  for (const RecordId& id : matches) {
    auto it = std::lower_bound(by_id_.begin(), by_id_.end(), std::pair<RecordId, std::uint32_t>{id, 0});
    // Repeated ids (a damaged file) mark every record that carries the id.
    for (; it != by_id_.end() && it->first == id; ++it) records_[it->second].matched = true;
  }
  if (version == 0) matches_seen_.assign(matches.begin(), matches.end());
  matches_version_ = version;
  flags_known_ = true;
}

std::span<const RepositorySection> RepositoryIndex::sections(
    Notation notation, const std::optional<std::span<const RecordId>>& matches, std::uint64_t matches_version,
    std::optional<std::span<const std::uint32_t>> positions) {
  if (matches) mark_matches(*matches, matches_version, positions);
  if (sections_known_ && notation == sections_notation_ && matches.has_value() == sections_filtered_) {
    return {sections_.data(), used_sections_};
  }
  const std::uint64_t listed = listed_kinds(notation);
  std::size_t used = 0;
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    RepositorySection& section = sections_[used];
    std::vector<RecordId>& ids = section_ids_[used];
    section.layer = static_cast<Layer>(l);
    section.rows.clear();
    ids.clear();
    for (std::uint32_t p : buckets_[l]) {
      const Record& r = records_[p];
      if ((listed & bit(r.row.kind)) == 0) continue;
      if (matches && !r.matched) continue;
      section.rows.push_back(&r.row);
      ids.push_back(r.row.id);
    }
    if (!section.rows.empty()) ++used;
  }
  used_sections_ = used;
  sections_known_ = true;
  sections_notation_ = notation;
  sections_filtered_ = matches.has_value();
  row_order_known_ = false;
  return {sections_.data(), used};
}

std::span<const RecordId> RepositoryIndex::row_order(std::uint64_t open) {
  if (!row_order_known_ || open != row_order_open_) {
    row_order_.clear();
    for (std::size_t s = 0; s < used_sections_; ++s) {
      if ((open >> s & 1) != 0) row_order_.insert(row_order_.end(), section_ids_[s].begin(), section_ids_[s].end());
    }
    row_order_open_ = open;
    row_order_known_ = true;
  }
  return row_order_;
}

}  // namespace korvane
