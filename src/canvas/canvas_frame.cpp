/*
 * Answers the questions that the steps of one canvas frame ask about the shown view: where the
 * pointer lies in the model, which items meet a screen area, which node is under a point. Area and
 * point queries first bring the sight up to date and go through it; when there is none to use they
 * walk the view itself. The paint order and the relationships of the other views are filled on
 * first request and then kept in the frame object.
 */
#include "canvas/canvas_frame.hpp"

#include "canvas/view_math.hpp"

namespace korvane {

std::vector<RecordId> relationships_in_other_views(std::span<const Diagram> views, std::size_t current) {
  // The first pass only adds up sizes so that the list is allocated once: with 3, 2 and 4
  // connections and `current` 1, it reserves 7. A `current` past the end leaves no view out.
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
  // Follows the view on each call, so a step that changed the view earlier in the frame still gets
  // current answers; usability is asked only after that.
  sight_->follow(document_, view(), view_names_, TextLayout::shared(), transform_.scale);
  return sight_->usable() ? sight_ : nullptr;
}

namespace {

// The positions of the items of `list` whose screen rectangles may meet `area`: those that
// `gather` (a question to the sight) finds near the area's model rectangle and whose rectangles
// meet it on screen; without a sight, or for an area that has no model rectangle, those `all`
// lists.
template <class Item, class All>
void gather_or_all(ViewSight* sight, void (ViewSight::*gather)(const Rect&, std::vector<std::uint32_t>&),
                   const RecordList<Item>& list, const ScreenRect& area, const ViewTransform& transform,
                   std::vector<std::uint32_t>& out, All all) {
  const std::optional<Rect> model = sight != nullptr ? model_area(area, transform, 0.0f) : std::nullopt;
  if (!model) {
    out.clear();
    all(out);
    return;
  }
  (sight->*gather)(*model, out);
  // Only the sight's finds are narrowed to the area. The fallback above returns its whole list, so
  // callers must accept items that lie outside.
  std::erase_if(out, [&](std::uint32_t at) { return !transform.to_screen(list[at].rect).intersects(area); });
}

// Every position of a list of `count` items, in list order.
void every_position(std::size_t count, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(i));
}

}  // namespace

const std::vector<std::uint32_t>& CanvasFrame::nodes_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  gather_or_all(sight(), &ViewSight::nodes_meeting, shown.nodes, area, transform_, found_,
                [&](std::vector<std::uint32_t>& out) {
                  for (const RecordId& element : paint_order()) {
                    // An id in the paint order without a place in the node list is passed over.
                    if (const auto at = shown.node_index.position(shown.nodes, element)) {
                      out.push_back(static_cast<std::uint32_t>(*at));
                    }
                  }
                });
  // The three area queries fill this one buffer, so asking for notes or view references also
  // overwrites a node result still in use.
  return found_;
}

const std::vector<std::uint32_t>& CanvasFrame::view_refs_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  gather_or_all(sight(), &ViewSight::view_refs_meeting, shown.view_refs, area, transform_, found_,
                [&](std::vector<std::uint32_t>& out) { every_position(shown.view_refs.size(), out); });
  return found_;
}

const std::vector<std::uint32_t>& CanvasFrame::notes_meeting(const ScreenRect& area) {
  const Diagram& shown = view();
  gather_or_all(sight(), &ViewSight::notes_meeting, shown.notes, area, transform_, found_,
                [&](std::vector<std::uint32_t>& out) { every_position(shown.notes.size(), out); });
  return found_;
}

std::optional<RecordId> CanvasFrame::node_at(Point point, std::span<const RecordId> skipped) {
  if (ViewSight* s = sight()) return s->node_at(view(), point, skipped);
  return view().node_at(point, skipped);
}

const std::vector<RecordId>& CanvasFrame::relationships_in_other_views() {
  // The qualified name is needed because the member function hides the free one. nodes_changed()
  // does not reset this list.
  if (!other_relationships_) other_relationships_ = korvane::relationships_in_other_views(document_.diagrams, view_);
  return *other_relationships_;
}

}  // namespace korvane
