#pragma once
// Following a record list's reported changes (record_list.hpp) with values kept one per record,
// or with positions of records.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/record_list.hpp"

namespace korvane {

// Applies the changes to `values`, one per record of the list as it was when last read: records
// that came get a default value, `gone` is shown the value of each record that went. `reached`
// then holds the positions (in the list as it is now) of the records the changes reached,
// ascending, each once. False when the changes do not fit `values`: the caller starts over.
template <class V, class Gone>
bool follow_changes(const ListChanges& changes, std::vector<V>& values, std::vector<std::uint32_t>& reached,
                    Gone gone) {
  reached.clear();
  for (const ListChange& c : changes.changes) {
    switch (c.kind) {
      case ListChange::Kind::Changed:
        if (c.at >= values.size()) return false;
        reached.push_back(c.at);
        break;
      case ListChange::Kind::Inserted:
        if (c.at > values.size()) return false;
        values.insert(values.begin() + c.at, c.count, V{});
        for (std::uint32_t& r : reached) {
          if (r >= c.at) r += c.count;
        }
        for (std::uint32_t i = 0; i < c.count; ++i) reached.push_back(c.at + i);
        break;
      case ListChange::Kind::Erased: {
        if (std::size_t{c.at} + c.count > values.size()) return false;
        for (std::uint32_t i = c.at; i < c.at + c.count; ++i) gone(values[i]);
        values.erase(values.begin() + c.at, values.begin() + c.at + c.count);
        std::size_t kept = 0;
        for (const std::uint32_t r : reached) {
          if (r < c.at) {
            reached[kept++] = r;
          } else if (r >= c.at + c.count) {
            reached[kept++] = r - c.count;
          }
        }
        reached.resize(kept);
        break;
      }
      case ListChange::Kind::Removed: {
        const auto positions = changes.removed.subspan(c.at, c.count);
        if (positions.empty()) break;
        if (positions.back() >= values.size()) return false;
        // The values before the first removed one stay where they are.
        std::size_t kept = positions.front();
        for (std::size_t i = kept, g = 0; i < values.size(); ++i) {
          if (g < positions.size() && positions[g] == i) {
            gone(values[i]);
            ++g;
            continue;
          }
          if (kept != i) values[kept] = std::move(values[i]);
          ++kept;
        }
        values.resize(kept);
        kept = 0;
        for (const std::uint32_t r : reached) {
          const auto below = std::lower_bound(positions.begin(), positions.end(), r);
          if (below != positions.end() && *below == r) continue;
          reached[kept++] = r - static_cast<std::uint32_t>(below - positions.begin());
        }
        reached.resize(kept);
        break;
      }
    }
  }
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  return true;
}

template <class V>
bool follow_changes(const ListChanges& changes, std::vector<V>& values, std::vector<std::uint32_t>& reached) {
  return follow_changes(changes, values, reached, [](const V&) {});
}

// Moves ascending positions of records along with the records through the changes; the
// positions of records that went are dropped.
void move_positions(const ListChanges& changes, std::vector<std::uint32_t>& positions);

// Where the record at `position` stands after the changes; none when it went.
std::optional<std::uint32_t> moved_position(const ListChanges& changes, std::uint32_t position);

// The changes add or remove records (rather than only reach some).
bool moves_records(const ListChanges& changes);

}  // namespace korvane
