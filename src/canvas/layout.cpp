#include "canvas/layout.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <functional>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "canvas/view_math.hpp"
#include "notations/erd_edit.hpp"

namespace korvane {

namespace {

constexpr float kHeightTolerance = 0.5f;
// How far the file's grid moves a position at most: half a grid step.
constexpr float kGridRounding = kGridSize / 2.0f;
// The room children_bounds keeps around a node nested in a lane.
constexpr float kContentMargin = 10.0f;

bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The larger of a node's right edge and the right edge the model file gives back for it (its
// left edge on the file's grid, its width rounded), so that a pool wide enough for what it holds
// on screen is also wide enough for it as the file gives both back.
float right_on_screen_and_filed(const Rect& r) {
  return max_ignoring_nan(r.max.x, finite_add(file_grid_nearest(r.min.x), std::round(r.max.x - r.min.x)));
}

// `size` made whole, upwards, where an extent of that size from `lo` keeps it exactly (far from
// the origin a float may not); else `size` as it is.
float whole_extent(float lo, float size) {
  const float whole = whole_size_up(size);
  if (same(whole, size)) return size;
  return finite_add(lo, whole) - lo == whole ? whole : size;
}

bool above(const Node* a, const Node* b) { return std::strong_order(a->rect.min.y, b->rect.min.y) < 0; }

// One round of the arrangement over the view as it stands.
class PoolPass {
 public:
  PoolPass(Diagram& view, const std::optional<RecordId>& selected, LaneMove lane_move)
      : view_(view), selected_(selected), lane_move_(lane_move) {}

  bool run() {
    for (std::size_t i = 0; i < nodes().size(); ++i) {
      const Node& n = nodes()[i];
      if (n.bpmn == BpmnShape::Pool && !n.parent) pools_.push_back(i);
    }
    if (pools_.empty()) return false;
    // The child lists only where there are pools to arrange: a view without pools pays no
    // frame for its nesting.
    children_ = view_.child_nodes();
    const float width = common_width();
    for (std::size_t p : pools_) arrange_pool(std::as_const(view_.nodes)[p].element, width);
    push_pools_apart();
    return changed_;
  }

 private:
  // Every node is read through the const list and reached for writing only where a value
  // changes: the pass runs in every idle frame, and a reached node counts as changed.
  const RecordList<Node>& nodes() const { return std::as_const(view_.nodes); }
  Node& at(const Node* n) { return view_.nodes[static_cast<std::size_t>(n - nodes().data())]; }

  void set_right(const Node& n, float value) {
    if (same(n.rect.max.x, value)) return;
    at(&n).rect.max.x = value;
    changed_ = true;
  }
  void set_bottom(const Node& n, float value) {
    if (same(n.rect.max.y, value)) return;
    at(&n).rect.max.y = value;
    changed_ = true;
  }

  bool is_pool(const RecordId& element) const {
    return std::any_of(pools_.begin(), pools_.end(), [&](std::size_t p) { return nodes()[p].element == element; });
  }

  float common_width() const {
    if (selected_) {
      if (const Node* node = view_.node(*selected_)) {
        if (node->bpmn == BpmnShape::Lane && node->parent && is_pool(*node->parent))
          return node->rect.width() + kLaneInset;
        if (is_pool(*selected_)) return node->rect.width();
      }
    }
    float widest = -std::numeric_limits<float>::infinity();
    for (std::size_t p : pools_) widest = max_ignoring_nan(widest, nodes()[p].rect.width());
    return widest;
  }

  std::vector<const Node*> lanes_of(const RecordId& pool) const {
    std::vector<const Node*> lanes;
    const auto it = children_.find(pool);
    if (it == children_.end()) return lanes;
    for (const Node* child : it->second) {
      if (child->bpmn == BpmnShape::Lane) lanes.push_back(child);
    }
    std::stable_sort(lanes.begin(), lanes.end(), above);
    return lanes;
  }

  // Moves a lane or pool, with everything nested in it or alone, so that its top-left lies
  // exactly at `to` (a move by the difference alone can miss it by a rounding step).
  void move_to(const RecordId& element, Point to, bool with_contents = true) {
    const Node* seen = view_.node(element);
    if (seen == nullptr || (same(seen->rect.min.x, to.x) && same(seen->rect.min.y, to.y))) return;
    Node* node = view_.node_mut(element);
    const Point size = node->rect.size();
    if (with_contents) {
      view_.move_nodes(element, to.x - node->rect.min.x, to.y - node->rect.min.y);
      node = view_.node_mut(element);
    }
    node->rect = Rect{to, {finite_add(to.x, size.x), finite_add(to.y, size.y)}};
    changed_ = true;
  }

  // A lane to its place: with its contents, or alone when the grid moved it there.
  void place_lane(const RecordId& element, Point to) {
    const Node* lane = view_.node(element);
    const bool by_grid = lane != nullptr && lane_move_ == LaneMove::GridRoundingAlone &&
                         std::fabs(lane->rect.min.x - to.x) <= kGridRounding &&
                         std::fabs(lane->rect.min.y - to.y) <= kGridRounding;
    move_to(element, to, !by_grid);
  }

  // A height made whole, upwards; a whole one (or one a float cannot make so) is left as it is.
  void make_height_whole(const Node& node) {
    const float height = node.rect.height();
    const float whole = whole_extent(node.rect.min.y, height);
    if (!same(whole, height)) set_bottom(node, finite_add(node.rect.min.y, whole));
  }

  // The right edge the content of a lane reaches with its margin, on screen and as the model
  // file gives the content back; -inf for a lane without nodes of its own. Lanes nested in it
  // count as children_bounds measures them.
  float content_right(const RecordId& lane) const {
    float right = -std::numeric_limits<float>::infinity();
    const auto it = children_.find(lane);
    if (it == children_.end()) return right;
    bool lanes_inside = false;
    for (const Node* child : it->second) {
      if (child->bpmn == BpmnShape::Lane) {
        lanes_inside = true;
      } else {
        right = max_ignoring_nan(right, finite_add(right_on_screen_and_filed(child->rect), kContentMargin));
      }
    }
    if (lanes_inside) {
      if (const std::optional<Rect> content = view_.children_bounds(lane, children_))
        right = max_ignoring_nan(right, content->max.x);
    }
    return right;
  }

  void arrange_pool(const RecordId& element, float common) {
    // The pool where the model file keeps it exactly: its top-left on the file's grid (moved
    // there with everything in it), its sizes whole below. Saving then moves nothing.
    if (const Node* at_now = view_.node(element)) {
      move_to(element, {file_grid_nearest(at_now->rect.min.x), file_grid_nearest(at_now->rect.min.y)});
    }
    const Node* found = view_.node(element);
    if (found == nullptr) return;
    const Node& pool = *found;
    const float left = pool.rect.min.x;
    float width = common;
    const std::vector<const Node*> lanes = lanes_of(pool.element);
    if (const auto it = children_.find(pool.element); it != children_.end()) {
      for (const Node* child : it->second) {
        if (child->bpmn == BpmnShape::Lane) {
          width = max_ignoring_nan(width, content_right(child->element) - left);
        } else {
          width = max_ignoring_nan(width, right_on_screen_and_filed(child->rect) - left);
        }
      }
    }
    width = whole_extent(left, width);
    if (lanes.empty()) {
      set_right(pool, finite_add(left, width));
      make_height_whole(pool);
      return;
    }

    float total = 0.0f;
    for (const Node* lane_node : lanes) {
      make_height_whole(*lane_node);
      total += lane_node->rect.height();
    }
    const float height = pool.rect.height();
    if (selected_ == pool.element && std::fabs(height - total) > kHeightTolerance) {
      const Node& last = *lanes.back();
      float lowest = kMinLastLaneHeight;
      if (const std::optional<Rect> content = view_.children_bounds(last.element, children_))
        lowest = max_ignoring_nan(lowest, content->max.y - last.rect.min.y);
      const float grown = std::max(lowest, height + last.rect.height() - total);
      set_bottom(last, finite_add(last.rect.min.y, whole_extent(last.rect.min.y, grown)));
    }

    const float top = pool.rect.min.y;
    float y = top;
    for (const Node* lane_node : lanes) {
      const RecordId lane_element = lane_node->element;
      place_lane(lane_element, {finite_add(left, kLaneInset), y});
      set_right(*lane_node, finite_add(lane_node->rect.min.x, width - kLaneInset));
      y = lane_node->rect.max.y;
    }
    const Node& p = *view_.node(pool.element);
    set_right(p, finite_add(left, width));
    set_bottom(p, y);
  }

  // Pools that touch are pushed apart, the lower one with everything in it onto the file's grid
  // at least 40 below the upper one.
  void push_pools_apart() {
    std::vector<const Node*> order;
    order.reserve(pools_.size());
    for (std::size_t p : pools_) order.push_back(&nodes()[p]);
    std::stable_sort(order.begin(), order.end(), above);
    for (std::size_t k = 1; k < order.size(); ++k) {
      const Rect upper = order[k - 1]->rect, lower = order[k]->rect;
      const bool touch = upper.max.y >= lower.min.y && lower.max.y >= upper.min.y && lower.max.x >= upper.min.x &&
                         upper.max.x >= lower.min.x;
      if (touch) move_to(order[k]->element, {lower.min.x, file_grid_ceil(finite_add(upper.max.y, kPoolGap))});
    }
  }

  Diagram& view_;
  const std::optional<RecordId>& selected_;
  const LaneMove lane_move_;
  Diagram::ChildNodes children_;
  std::vector<std::size_t> pools_;
  bool changed_ = false;
};

}  // namespace

bool lay_out_bpmn_pools(Diagram& view, const std::optional<Selection>& selection, LaneMove lane_move) {
  std::optional<RecordId> selected;
  if (selection) {
    if (const auto* node = std::get_if<Selection::Node>(&selection->item)) selected = node->element;
  }
  // Each round is what one frame of the arrangement does; the rounds go on until one
  // changes nothing. Widths settle in two or three rounds; pushing pools apart takes at
  // most a round per pool.
  std::size_t pools = 0;
  for (const Node& n : std::as_const(view.nodes)) pools += n.bpmn == BpmnShape::Pool && !n.parent;
  const std::size_t rounds = pools + 3;
  bool moved = false;
  for (std::size_t round = 0; round < rounds; ++round) {
    if (!PoolPass(view, selected, lane_move).run()) break;
    moved = true;
  }
  return moved;
}

namespace {

// The passes of the view's notation, as the canvas runs them with `selection`; whether anything
// changed.
bool run_passes(const Model& model, Diagram& view, const std::optional<Selection>& selection) {
  if (view.notation == Notation::Bpmn) return lay_out_bpmn_pools(view, selection);
  if (view.notation == Notation::Erd) return fit_erd_nodes(model, view);
  return false;
}

bool has_passes(const Diagram& view) { return view.notation == Notation::Bpmn || view.notation == Notation::Erd; }

}  // namespace

void run_layout_passes(CanvasState& state, Document& document, Diagram& view) {
  run_passes(document.model, view, state.selection);
}

void settle_views_after_reading(Document& document) {
  for (Diagram& view : document.diagrams) {
    if (view.notation == Notation::Bpmn) lay_out_bpmn_pools(view, std::nullopt, LaneMove::GridRoundingAlone);
    if (view.notation == Notation::Erd) {
      move_erd_containers_back(document.model, view, kGridRounding);
      fit_erd_nodes(document.model, view);
    }
  }
}

bool settle_views_before_saving(Document& document, const std::optional<ShownView>& shown,
                                const std::function<void()>& before_change) {
  bool changed = false;
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    const Diagram& view = std::as_const(document.diagrams)[i];
    if (!has_passes(view)) continue;
    const bool on_screen = shown && shown->index == i;
    if (on_screen && shown->held) continue;
    // Worked out on a copy, so that the document is written (and the caller told) only where a
    // view changes.
    Diagram settled = view;
    if (!run_passes(document.model, settled, on_screen ? shown->selection : std::nullopt)) continue;
    if (!changed && before_change) before_change();
    changed = true;
    document.diagrams[i] = std::move(settled);
  }
  return changed;
}

std::optional<Diagram> view_as_reopened(const Model& model, const Diagram& view) {
  if (!has_passes(view)) return std::nullopt;
  Diagram settled = view;
  if (!run_passes(model, settled, std::nullopt)) return std::nullopt;
  return settled;
}

}  // namespace korvane
