#include "canvas/canvas_frame.hpp"

#include "canvas/view_math.hpp"

namespace korvane {

std::vector<RecordId> relationships_in_other_views(std::span<const Diagram> views, std::size_t current) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (i != current) count += views[i].connections.size();
  }
  std::vector<RecordId> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < views.size(); ++i) {
    if (i == current) continue;
    for (const Connection& c : views[i].connections) ids.push_back(c.relationship);
  }
  return ids;
}

CanvasFrame::CanvasFrame(UiFrame& ui, Document& document, std::size_t view, const ViewTransform& transform,
                         std::optional<Vec2> pointer, std::span<const ViewName> view_names)
    : ui_(ui), document_(document), view_(view), transform_(transform), pointer_(pointer), view_names_(view_names) {}

std::optional<Point> CanvasFrame::pointer_in_model() const {
  if (!pointer_) return std::nullopt;
  return to_model(*pointer_, transform_);
}

const std::vector<RecordId>& CanvasFrame::paint_order() {
  if (!paint_order_) paint_order_ = view().paint_order();
  return *paint_order_;
}

const std::vector<RecordId>& CanvasFrame::relationships_in_other_views() {
  if (!other_relationships_) other_relationships_ = korvane::relationships_in_other_views(document_.diagrams, view_);
  return *other_relationships_;
}

}  // namespace korvane
