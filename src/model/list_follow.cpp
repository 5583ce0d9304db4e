/*
 * Carries record positions through a list's reported changes by replaying them in order, each step
 * starting from the position the previous one left.
 */
#include "model/list_follow.hpp"

namespace korvane {

void move_positions(const ListChanges& changes, std::vector<std::uint32_t>& positions) {
  std::size_t kept = 0;
  for (const std::uint32_t p : positions) {
    if (const std::optional<std::uint32_t> moved = moved_position(changes, p)) positions[kept++] = *moved;
  }
  positions.resize(kept);
}

std::optional<std::uint32_t> moved_position(const ListChanges& changes, std::uint32_t position) {
  for (const ListChange& c : changes.changes) {
    switch (c.kind) {
      case ListChange::Kind::Changed:
        break;
      case ListChange::Kind::Inserted:
        if (position >= c.at) position += c.count;
        break;
      case ListChange::Kind::Erased:
        if (position >= c.at + c.count) {
          position -= c.count;
        } else if (position >= c.at) {
          return std::nullopt;
        }
        break;
      case ListChange::Kind::Removed: {
        // For a Removed change, at and count pick a slice of the shared removed positions, which
        // must ascend for the binary search. With 2 and 5 removed, position 7 has two below it and
        // becomes 5, while position 5 itself gives none.
        const auto gone = changes.removed.subspan(c.at, c.count);
        const auto below = std::lower_bound(gone.begin(), gone.end(), position);
        if (below != gone.end() && *below == position) return std::nullopt;
        position -= static_cast<std::uint32_t>(below - gone.begin());
        break;
      }
    }
  }
  return position;
}

bool moves_records(const ListChanges& changes) {
  for (const ListChange& c : changes.changes) {
    if (c.kind != ListChange::Kind::Changed) return true;
  }
  return false;
}

}  // namespace korvane
