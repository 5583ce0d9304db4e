/*
 * Keeps rectangles in a hash map of square cells and answers which highest key holds a point.
 * Setting a rectangle works out its place, takes the key out of its old place and enters it in the
 * new one; a lookup tries the outside list, then one cell per occupied level, carrying the best
 * key along. The stored place must match where the key was entered, because removal relies on it
 * alone.
 */
#include "model/rect_grid.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace korvane {

namespace {

// The cells of level 0 are this large; each level's twice the one below.
constexpr double kFinestCell = 32.0;
// Cell positions stay within this, so that a cell's key packs them.
constexpr double kFarthestCell = 1 << 27;

double cell_size(int level) { return std::ldexp(kFinestCell, level); }

// Infinities pass here; `place_of` sends them to the outside list.
bool is_number(const Rect& r) {
  return !std::isnan(r.min.x) && !std::isnan(r.min.y) && !std::isnan(r.max.x) && !std::isnan(r.max.y);
}

// Keeps the keys descending, which lets `look_in` stop early: 5 goes between 7 and 3. Duplicates
// are not checked for, so the key must have been removed first.
void insert_sorted(std::vector<std::uint32_t>& keys, std::uint32_t key) {
  keys.insert(std::lower_bound(keys.begin(), keys.end(), key, std::greater<>()), key);
}

void erase_sorted(std::vector<std::uint32_t>& keys, std::uint32_t key) {
  const auto found = std::lower_bound(keys.begin(), keys.end(), key, std::greater<>());
  if (found != keys.end() && *found == key) keys.erase(found);
}

}  // namespace

// Packs level, x and y into 6, 29 and 29 bits. Adding 2^27 makes negative positions positive, so x
// = -1 becomes 134217727; positions within the limit therefore never share a key.
std::uint64_t RectGrid::cell_key(int level, std::int64_t x, std::int64_t y) {
  const auto bits = [](std::int64_t v) {
    return static_cast<std::uint64_t>(v + static_cast<std::int64_t>(kFarthestCell)) & ((std::uint64_t{1} << 29) - 1);
  };
  return (static_cast<std::uint64_t>(level) << 58) | (bits(x) << 29) | bits(y);
}

RectGrid::Place RectGrid::place_of(const Rect& rect) {
  Place place;
  // A rectangle whose corners are out of order, or that has no number for a coordinate,
  // holds no point.
  if (!is_number(rect) || rect.max.x < rect.min.x || rect.max.y < rect.min.y) return place;
  // Set before the checks, so that each early return below means the outside list.
  place.kind = Place::Kind::Outside;
  const double side = std::max(static_cast<double>(rect.max.x) - rect.min.x, static_cast<double>(rect.max.y) - rect.min.y);
  if (!std::isfinite(side)) return place;
  // A side of 100 passes 32 and 64 and stops at 128, level 2. An x range from 50 to 150 then
  // covers cells 0 and 1; a side no longer than its cell spans at most two per axis.
  int level = 0;
  while (level < kLevels && cell_size(level) < side) ++level;
  if (level == kLevels) return place;
  const double size = cell_size(level);
  const double x0 = std::floor(rect.min.x / size), x1 = std::floor(rect.max.x / size);
  const double y0 = std::floor(rect.min.y / size), y1 = std::floor(rect.max.y / size);
  for (const double v : {x0, x1, y0, y1}) {
    // Written as a negated less-than so that infinity fails too, as when both y edges are infinite
    // and the side still came out finite.
    if (!(std::abs(v) < kFarthestCell)) return place;
  }
  place.kind = Place::Kind::Cells;
  place.level = static_cast<std::uint8_t>(level);
  place.x0 = static_cast<std::int64_t>(x0);
  place.x1 = static_cast<std::int64_t>(x1);
  place.y0 = static_cast<std::int64_t>(y0);
  place.y1 = static_cast<std::int64_t>(y1);
  return place;
}

void RectGrid::add(std::uint32_t key, const Place& place) {
  if (place.kind == Place::Kind::Outside) insert_sorted(outside_, key);
  if (place.kind != Place::Kind::Cells) return;
  for (std::int64_t x = place.x0; x <= place.x1; ++x) {
    for (std::int64_t y = place.y0; y <= place.y1; ++y) insert_sorted(cells_[cell_key(place.level, x, y)], key);
  }
  // Counts rectangles, not cells, so `remove` must be given the same place exactly once.
  if (per_level_[place.level]++ == 0) levels_ |= std::uint64_t{1} << place.level;
}

void RectGrid::remove(std::uint32_t key, const Place& place) {
  if (place.kind == Place::Kind::Outside) erase_sorted(outside_, key);
  if (place.kind != Place::Kind::Cells) return;
  for (std::int64_t x = place.x0; x <= place.x1; ++x) {
    for (std::int64_t y = place.y0; y <= place.y1; ++y) {
      const auto cell = cells_.find(cell_key(place.level, x, y));
      if (cell == cells_.end()) continue;
      erase_sorted(cell->second, key);
      // Dropping emptied cells keeps the map from growing as rectangles move about.
      if (cell->second.empty()) cells_.erase(cell);
    }
  }
  if (--per_level_[place.level] == 0) levels_ &= ~(std::uint64_t{1} << place.level);
}

// Both vectors reach up to the highest key used; keys skipped on the way lie nowhere, and removing
// them does nothing.
void RectGrid::set(std::uint32_t key, const Rect& rect) {
  if (key >= rects_.size()) {
    rects_.resize(key + 1);
    places_.resize(key + 1);
  }
  const Place place = place_of(rect);
  remove(key, places_[key]);
  rects_[key] = rect;
  places_[key] = place;
  add(key, place);
}

// The old rectangle stays in `rects_`, but no key list leads to it any more. Erasing twice does no
// harm.
void RectGrid::erase(std::uint32_t key) {
  if (key >= places_.size()) return;
  remove(key, places_[key]);
  places_[key] = Place{};
}

void RectGrid::clear() {
  rects_.clear();
  places_.clear();
  cells_.clear();
  outside_.clear();
  levels_ = 0;
  std::fill(per_level_.begin(), per_level_.end(), 0);
}

void RectGrid::look_in(const Keys& keys, Point point, std::optional<std::uint32_t>& best) const {
  for (const std::uint32_t key : keys) {
    // Keys descend, so once one is not above the best, none after it can be.
    if (best && key <= *best) return;
    if (rects_[key].contains(point)) {
      best = key;
      return;
    }
  }
}

std::optional<std::uint32_t> RectGrid::topmost_holding(Point point) const {
  std::optional<std::uint32_t> best;
  if (std::isnan(point.x) || std::isnan(point.y)) return best;
  // Comes before the finite check because a point at infinity can still lie in a rectangle with
  // infinite edges, and those are kept only here.
  look_in(outside_, point, best);
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return best;
  for (int level = 0; level < kLevels; ++level) {
    if ((levels_ & (std::uint64_t{1} << level)) == 0) continue;
    const double size = cell_size(level);
    // The same division and rounding as in `place_of`, so a point on a rectangle's edge falls in
    // one of its cells.
    const double x = std::floor(point.x / size), y = std::floor(point.y / size);
    // No rectangle of the level reaches a cell this far out.
    if (!(std::abs(x) < kFarthestCell) || !(std::abs(y) < kFarthestCell)) continue;
    const auto cell = cells_.find(cell_key(level, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)));
    if (cell != cells_.end()) look_in(cell->second, point, best);
  }
  return best;
}

}  // namespace korvane
