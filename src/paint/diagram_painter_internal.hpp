#pragma once
// What the parts of the diagram painter share during one call.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>
#include <cstdint>

#include "model/diagram.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/view_sight.hpp"

namespace korvane::diagram_paint {

// Membership in a list of ids: searched directly while short, by halving when the list is
// in id order (the search's matches are), through a hash set otherwise.
class IdLookup {
 public:
  // `sorted`: the ids are known to be in order.
  explicit IdLookup(std::span<const RecordId> ids, bool sorted = false) : ids_(ids) {
    if (ids.size() <= kLinearLimit) return;
    sorted_ = sorted || std::is_sorted(ids.begin(), ids.end());
    if (!sorted_) set_.emplace(ids.begin(), ids.end());
  }
  bool contains(const RecordId& id) const {
    if (set_) return set_->contains(id);
    if (sorted_) return std::binary_search(ids_.begin(), ids_.end(), id);
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
  }
  bool empty() const { return ids_.empty(); }

 private:
  static constexpr std::size_t kLinearLimit = 16;
  std::span<const RecordId> ids_;
  bool sorted_ = false;
  std::optional<IdSet> set_;
};

struct Call {
  Painter& painter;
  Painter dimmed;
  const Document& document;
  const Diagram& diagram;
  const ViewTransform& transform;
  const PaintStyle& style;
  const PaintHighlight& highlight;
  IdLookup selected;
  std::optional<IdLookup> highlighted;  // set while a highlight list is present
  // The view's sight and the model area it is asked about, while the frame is culled through it.
  ViewSight* sight = nullptr;
  std::optional<Rect> area;
  std::vector<std::uint32_t> found;  // positions the sight gave

  // The margin by which item extents are grown before they are tested against the clip.
  float cull_margin() const { return 80.0f * style.zoom; }
};

void paint_connections(Call& call);

}  // namespace korvane::diagram_paint
