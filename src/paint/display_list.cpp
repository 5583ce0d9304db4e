/*
 * Records shapes in painting order beside two side stores: the points of paths and the runs of
 * equal tags. A run stores only its first index and ends where the next begins, so shapes must be
 * appended, never inserted.
 */
#include "paint/display_list.hpp"

#include <algorithm>
#include <cmath>

namespace korvane {

std::uint8_t corner_radius(float radius) {
  if (!(radius > 0.0f)) return 0;
  if (radius >= 255.0f) return 255;
  return static_cast<std::uint8_t>(radius);
}

void DisplayList::clear() {
  shapes_.clear();
  points_.clear();
  runs_.clear();
}

PointRange DisplayList::add_points(std::span<const Vec2> points) {
  PointRange range{static_cast<std::uint32_t>(points_.size()), static_cast<std::uint32_t>(points.size())};
  points_.insert(points_.end(), points.begin(), points.end());
  return range;
}

void DisplayList::add(Shape shape, const ItemTag& tag) {
  if (runs_.empty() || !(runs_.back().tag == tag)) {
    runs_.push_back(TagRun{static_cast<std::uint32_t>(shapes_.size()), tag});
  }
  shapes_.push_back(std::move(shape));
}

ItemTag DisplayList::tag_of(std::size_t shape_index) const {
  // Finds the first run starting after the index and steps back one. With runs starting at 0, 3
  // and 7, index 5 finds 7 and gives the run at 3.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), shape_index,
                             [](std::size_t i, const TagRun& run) { return i < run.first; });
  if (it == runs_.begin()) return {};
  return std::prev(it)->tag;
}

std::vector<std::size_t> DisplayList::shapes_of(const ItemTag& tag) const {
  std::vector<std::size_t> found;
  // A tag may have several runs if other items were drawn in between.
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    if (!(runs_[r].tag == tag)) continue;
    const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].first : shapes_.size();
    for (std::size_t i = runs_[r].first; i < end; ++i) found.push_back(i);
  }
  return found;
}

}  // namespace korvane
