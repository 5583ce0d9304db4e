#pragma once
// Rectangles by key, looked up by a point: the rectangle with the highest key that holds it
// (edges included), as the topmost of nodes kept in paint order. Each rectangle lies in the
// level whose cells are at least as large as its larger side, in the cells it overlaps there
// (at most four), so that a rectangle costs its own few cells whatever its size, also where
// rectangles lie nested inside one another at every size; a point is looked for in its one cell
// of each level that holds any. A rectangle with a coordinate that is no number holds no point
// and lies nowhere; one too large or too far out for the levels lies in a list looked at always.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/geometry.hpp"

namespace korvane {

class RectGrid {
 public:
  // Puts the rectangle under the key, in place of what the key held.
  void set(std::uint32_t key, const Rect& rect);
  void erase(std::uint32_t key);
  void clear();

  // The highest key whose rectangle holds the point.
  std::optional<std::uint32_t> topmost_holding(Point point) const;

 private:
  static constexpr int kLevels = 48;
  using Keys = std::vector<std::uint32_t>;  // highest first

  // Where a rectangle lies: its level and its first and last cells there, or in the list.
  struct Place {
    enum class Kind : std::uint8_t { Nowhere, Cells, Outside } kind = Kind::Nowhere;
    std::uint8_t level = 0;
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  static Place place_of(const Rect& rect);
  static std::uint64_t cell_key(int level, std::int64_t x, std::int64_t y);
  void add(std::uint32_t key, const Place& place);
  void remove(std::uint32_t key, const Place& place);
  // The highest key of `keys` above `best` whose rectangle holds the point.
  void look_in(const Keys& keys, Point point, std::optional<std::uint32_t>& best) const;

  std::vector<Rect> rects_;
  std::vector<Place> places_;
  std::unordered_map<std::uint64_t, Keys> cells_;
  Keys outside_;
  // Per level: a bit set while a rectangle lies there, and how many do.
  std::uint64_t levels_ = 0;
  std::vector<std::uint32_t> per_level_ = std::vector<std::uint32_t>(kLevels, 0);
};

}  // namespace korvane
