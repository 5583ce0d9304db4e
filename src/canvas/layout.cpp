#include "canvas/layout.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <variant>
#include <vector>

#include "canvas/view_math.hpp"
#include "notations/erd_edit.hpp"

namespace korvane {

namespace {

constexpr float kHeightTolerance = 0.5f;
// How far the file's grid moves a position at most: half a grid step.
constexpr float kGridRounding = kGridSize / 2.0f;

bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool above(const Node* a, const Node* b) { return std::strong_order(a->rect.min.y, b->rect.min.y) < 0; }

// One round of the arrangement over the view as it stands.
class PoolPass {
 public:
  PoolPass(Diagram& view, const std::optional<RecordId>& selected, LaneMove lane_move)
      : view_(view), selected_(selected), lane_move_(lane_move) {}

  bool run() {
    for (std::size_t i = 0; i < view_.nodes.size(); ++i) {
      const Node& n = view_.nodes[i];
      if (n.bpmn == BpmnShape::Pool && !n.parent) pools_.push_back(i);
    }
    if (pools_.empty()) return false;
    // The child lists only where there are pools to arrange: a view without pools pays no
    // frame for its nesting.
    children_ = view_.child_nodes();
    const float width = common_width();
    for (std::size_t p : pools_) arrange_pool(view_.nodes[p], width);
    push_pools_apart();
    return changed_;
  }

 private:
  Node& at(const Node* n) { return view_.nodes[static_cast<std::size_t>(n - view_.nodes.data())]; }

  void set(float& v, float value) {
    if (same(v, value)) return;
    v = value;
    changed_ = true;
  }

  bool is_pool(const RecordId& element) const {
    return std::any_of(pools_.begin(), pools_.end(), [&](std::size_t p) { return view_.nodes[p].element == element; });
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
    for (std::size_t p : pools_) widest = max_ignoring_nan(widest, view_.nodes[p].rect.width());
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
    Node* node = view_.node_mut(element);
    if (node == nullptr || (same(node->rect.min.x, to.x) && same(node->rect.min.y, to.y))) return;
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

  void arrange_pool(Node& pool, float common) {
    const float left = pool.rect.min.x;
    float width = common;
    const std::vector<const Node*> lanes = lanes_of(pool.element);
    if (const auto it = children_.find(pool.element); it != children_.end()) {
      for (const Node* child : it->second) {
        if (child->bpmn == BpmnShape::Lane) {
          if (const std::optional<Rect> content = view_.children_bounds(child->element, children_))
            width = max_ignoring_nan(width, content->max.x - left);
        } else {
          width = max_ignoring_nan(width, child->rect.max.x - left);
        }
      }
    }
    if (lanes.empty()) {
      set(pool.rect.max.x, finite_add(left, width));
      return;
    }

    float total = 0.0f;
    for (const Node* lane : lanes) total += lane->rect.height();
    const float height = pool.rect.height();
    if (selected_ == pool.element && std::fabs(height - total) > kHeightTolerance) {
      Node& last = at(lanes.back());
      float lowest = kMinLastLaneHeight;
      if (const std::optional<Rect> content = view_.children_bounds(last.element, children_))
        lowest = max_ignoring_nan(lowest, content->max.y - last.rect.min.y);
      set(last.rect.max.y, finite_add(last.rect.min.y, std::max(lowest, height + last.rect.height() - total)));
    }

    const float top = pool.rect.min.y;
    float y = top;
    for (const Node* lane_node : lanes) {
      const RecordId element = lane_node->element;
      place_lane(element, {finite_add(left, kLaneInset), y});
      Node& lane = at(lane_node);
      set(lane.rect.max.x, finite_add(lane.rect.min.x, width - kLaneInset));
      y = lane.rect.max.y;
    }
    Node& p = *view_.node_mut(pool.element);
    set(p.rect.max.x, finite_add(left, width));
    set(p.rect.max.y, y);
  }

  void push_pools_apart() {
    std::vector<const Node*> order;
    order.reserve(pools_.size());
    for (std::size_t p : pools_) order.push_back(&view_.nodes[p]);
    std::stable_sort(order.begin(), order.end(), above);
    for (std::size_t k = 1; k < order.size(); ++k) {
      const Rect upper = order[k - 1]->rect, lower = order[k]->rect;
      const bool touch = upper.max.y >= lower.min.y && lower.max.y >= upper.min.y && lower.max.x >= upper.min.x &&
                         upper.max.x >= lower.min.x;
      if (touch) move_to(order[k]->element, {lower.min.x, finite_add(upper.max.y, kPoolGap)});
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
  for (const Node& n : view.nodes) pools += n.bpmn == BpmnShape::Pool && !n.parent;
  const std::size_t rounds = pools + 3;
  bool moved = false;
  for (std::size_t round = 0; round < rounds; ++round) {
    if (!PoolPass(view, selected, lane_move).run()) break;
    moved = true;
  }
  return moved;
}

void run_layout_passes(CanvasState& state, Document& document, Diagram& view) {
  if (view.notation == Notation::Bpmn) lay_out_bpmn_pools(view, state.selection);
  if (view.notation == Notation::Erd) fit_erd_nodes(document.model, view);
}

namespace {

// Every top-level pool on the grid, moved alone (the pool pass brings its lanes); whether one
// moved.
bool put_pools_on_grid(Diagram& view) {
  bool moved = false;
  for (Node& n : view.nodes) {
    if (n.bpmn != BpmnShape::Pool || n.parent) continue;
    const Point to = snap_point(n.rect.min, true);
    if (same(to.x, n.rect.min.x) && same(to.y, n.rect.min.y)) continue;
    const Point size = n.rect.size();
    n.rect = Rect{to, {finite_add(to.x, size.x), finite_add(to.y, size.y)}};
    moved = true;
  }
  return moved;
}

}  // namespace

void settle_views_after_reading(Document& document) {
  for (Diagram& view : document.diagrams) {
    if (view.notation == Notation::Bpmn) lay_out_bpmn_pools(view, std::nullopt, LaneMove::GridRoundingAlone);
    if (view.notation == Notation::Erd) {
      move_erd_containers_back(document.model, view, kGridRounding);
      fit_erd_nodes(document.model, view);
    }
  }
}

void settle_views_before_saving(Document& document) {
  for (Diagram& view : document.diagrams) {
    if (view.notation == Notation::Bpmn) {
      // Pushing pools apart may leave one off the grid again; a second round puts it on.
      for (int round = 0; round < 3; ++round) {
        const bool snapped = put_pools_on_grid(view);
        const bool arranged = lay_out_bpmn_pools(view, std::nullopt, LaneMove::GridRoundingAlone);
        if (!snapped && !arranged) break;
      }
    }
    if (view.notation == Notation::Erd) fit_erd_nodes(document.model, view);
  }
}

}  // namespace korvane
