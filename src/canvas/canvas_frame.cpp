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
                         std::optional<Vec2> pointer, std::span<const ViewName> view_names, ViewSight* sight)
    : ui_(ui),
      document_(document),
      view_(view),
      transform_(transform),
      pointer_(pointer),
      view_names_(view_names),
      sight_(sight) {}

std::optional<Point> CanvasFrame::pointer_in_model() const {
  if (!pointer_) return std::nullopt;
  return to_model(*pointer_, transform_);
}

const std::vector<RecordId>& CanvasFrame::paint_order() {
  if (!paint_order_) paint_order_ = view().paint_order();
  return *paint_order_;
}

ViewSight* CanvasFrame::sight() {
  if (sight_ == nullptr) return nullptr;
  sight_->follow(document_, view(), view_names_, TextLayout::shared(), transform_.scale);
  return sight_->usable() ? sight_ : nullptr;
}

namespace {

// The positions `sight` finds near the screen `area`, of the items whose rectangles (by
// `rect_at`) meet it; none when the area has no model rectangle.
template <class Gather, class RectAt>
bool gather_meeting(ViewSight* sight, const ScreenRect& area, const ViewTransform& transform,
                    std::vector<std::uint32_t>& out, Gather gather, RectAt rect_at) {
  if (sight == nullptr) return false;
  const std::optional<Rect> model = model_area(area, transform, 0.0f);
  if (!model) return false;
  gather(*sight, *model, out);
  std::erase_if(out, [&](std::uint32_t at) { return !transform.to_screen(rect_at(at)).intersects(area); });
  return true;
}

}  // namespace

const std::vector<std::uint32_t>& CanvasFrame::nodes_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  const auto gather = [](ViewSight& s, const Rect& a, std::vector<std::uint32_t>& out) { s.nodes_meeting(a, out); };
  if (gather_meeting(sight(), area, transform_, found_, gather,
                     [&](std::uint32_t at) -> const Rect& { return shown.nodes[at].rect; })) {
    return found_;
  }
  found_.clear();
  for (const RecordId& element : paint_order()) {
    if (const auto at = shown.node_index.position(shown.nodes, element)) found_.push_back(static_cast<std::uint32_t>(*at));
  }
  return found_;
}

const std::vector<std::uint32_t>& CanvasFrame::view_refs_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  const auto gather = [](ViewSight& s, const Rect& a, std::vector<std::uint32_t>& out) { s.view_refs_meeting(a, out); };
  if (gather_meeting(sight(), area, transform_, found_, gather,
                     [&](std::uint32_t at) -> const Rect& { return shown.view_refs[at].rect; })) {
    return found_;
  }
  found_.resize(shown.view_refs.size());
  for (std::size_t i = 0; i < found_.size(); ++i) found_[i] = static_cast<std::uint32_t>(i);
  return found_;
}

const std::vector<std::uint32_t>& CanvasFrame::notes_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  const auto gather = [](ViewSight& s, const Rect& a, std::vector<std::uint32_t>& out) { s.notes_meeting(a, out); };
  if (gather_meeting(sight(), area, transform_, found_, gather,
                     [&](std::uint32_t at) -> const Rect& { return shown.notes[at].rect; })) {
    return found_;
  }
  found_.resize(shown.notes.size());
  for (std::size_t i = 0; i < found_.size(); ++i) found_[i] = static_cast<std::uint32_t>(i);
  return found_;
}

std::optional<RecordId> CanvasFrame::node_at(Point point, std::span<const RecordId> skipped) {
  if (ViewSight* s = sight()) return s->node_at(view(), point, skipped);
  return view().node_at(point, skipped);
}

const std::vector<RecordId>& CanvasFrame::relationships_in_other_views() {
  if (!other_relationships_) other_relationships_ = korvane::relationships_in_other_views(document_.diagrams, view_);
  return *other_relationships_;
}

}  // namespace korvane
