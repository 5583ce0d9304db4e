#include "canvas/layout.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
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
// The room children_bounds keeps around a node nested in a lane, and the width it gives a lane
// nested in another that holds no node.
constexpr float kContentMargin = 10.0f;
constexpr float kEmptyLaneWidth = 80.0f;

bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The right edge of a node as it is painted (the larger x of its corners: a damaged file may
// give a negative width), on screen and as the model file gives it back (its x on the file's
// grid, its width rounded), so that a pool wide enough for what it holds on screen is also wide
// enough for it as the file gives both back.
float right_on_screen_and_filed(const Rect& r) {
  const float filed_x = file_grid_nearest(r.min.x);
  const float filed_right = max_ignoring_nan(filed_x, finite_add(filed_x, std::round(r.max.x - r.min.x)));
  return max_ignoring_nan(max_ignoring_nan(r.min.x, r.max.x), filed_right);
}

// `size` made whole, upwards, where an extent of that size from `lo` keeps it exactly (far from
// the origin a float may not); else `size` as it is.
float whole_extent(float lo, float size) {
  const float whole = whole_size_up(size);
  if (same(whole, size)) return size;
  return finite_add(lo, whole) - lo == whole ? whole : size;
}

bool above(const Node* a, const Node* b) { return std::strong_order(a->rect.min.y, b->rect.min.y) < 0; }

// A rectangle with both extents in order (so none is NaN).
bool proper(const Rect& r) { return r.min.x <= r.max.x && r.min.y <= r.max.y; }

// Whether a coordinate lies farther from the origin than a float keeps the file's grid exactly.
bool far_out(float v) { return !within_file_grid_exact(v) && !std::isnan(v); }
bool far_out(const Rect& r) { return far_out(r.min.x) || far_out(r.min.y) || far_out(r.max.x) || far_out(r.max.y); }

// The lowest bottom so far of the pools placed over a stretch of x, each pool covering the
// stretch from its left to its right edge, both included. A tree over the edges of all pools:
// each of its nodes keeps the lowest bottom of the pools that cover its whole stretch, and the
// lowest of those that reach into it, so that placing a pool and asking about one cost the
// logarithm of the number of pools.
class Skyline {
 public:
  // `edges`: every left and right edge a pool placed or asked about has.
  explicit Skyline(std::vector<float> edges) : edges_(std::move(edges)) {
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    covering_.assign(4 * std::max<std::size_t>(1, edges_.size()), kNone);
    reaching_ = covering_;
  }

  float lowest(float left, float right) const {
    const auto [from, to] = stretch(left, right);
    return lowest(1, 0, edges_.size(), from, to);
  }

  void place(float left, float right, float bottom) {
    const auto [from, to] = stretch(left, right);
    place(1, 0, edges_.size(), from, to, bottom);
  }

 private:
  static constexpr float kNone = -std::numeric_limits<float>::infinity();

  // The edges from `left` to `right`, as positions [from, to) in the sorted edges. Two closed
  // stretches whose edges are all among them meet exactly where their positions do.
  std::pair<std::size_t, std::size_t> stretch(float left, float right) const {
    const auto from = std::lower_bound(edges_.begin(), edges_.end(), left);
    const auto to = std::upper_bound(from, edges_.end(), right);
    return {static_cast<std::size_t>(from - edges_.begin()), static_cast<std::size_t>(to - edges_.begin())};
  }

  float lowest(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from, std::size_t to) const {
    if (to <= lo || hi <= from) return kNone;
    if (from <= lo && hi <= to) return reaching_[node];
    const std::size_t mid = lo + (hi - lo) / 2;
    return std::max({covering_[node], lowest(2 * node, lo, mid, from, to), lowest(2 * node + 1, mid, hi, from, to)});
  }

  void place(std::size_t node, std::size_t lo, std::size_t hi, std::size_t from, std::size_t to, float bottom) {
    if (to <= lo || hi <= from) return;
    reaching_[node] = std::max(reaching_[node], bottom);
    if (from <= lo && hi <= to) {
      covering_[node] = std::max(covering_[node], bottom);
      return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    place(2 * node, lo, mid, from, to, bottom);
    place(2 * node + 1, mid, hi, from, to, bottom);
  }

  std::vector<float> edges_;
  std::vector<float> covering_;
  std::vector<float> reaching_;
};

// The arrangement over the view as it stands, in one pass: a view it leaves is one it finds
// nothing to do in.
class PoolPass {
 public:
  PoolPass(Diagram& view, const std::optional<RecordId>& selected, LaneMove lane_move)
      : view_(view), selected_(selected), lane_move_(lane_move) {}

  bool run() {
    // A pool that reaches farther out than the file's grid is exact is not arranged: there a
    // position the pass worked out comes back from the file moved (a pool pushed below another
    // came back into it, to be pushed again with its content, at every open). It and what it
    // holds stay as they are, as the file keeps them; other pools are still pushed clear of it.
    for (std::size_t i = 0; i < nodes().size(); ++i) {
      const Node& n = nodes()[i];
      if (n.bpmn != BpmnShape::Pool || n.parent) continue;
      top_level_.push_back(&n);
      if (!far_out(n.rect)) pools_.push_back(&n);
    }
    if (pools_.empty()) return false;
    // The child lists only where there are pools to arrange: a view without pools pays no
    // frame for its nesting.
    list_children();
    // Every pool where the model file keeps it exactly: its top-left on the file's grid, moved
    // there with everything in it. Its width and its sizes follow from there; what its content
    // needs across does not change as its lanes are stacked. A pool or lane with a negative
    // width or height (a damaged file's) is painted over the extent its corners span and is
    // arranged as that rectangle, its corners put in order first (a pool's here, its lanes' as
    // content_width meets them).
    content_widths_.reserve(pools_.size());
    nesting_.reserve(pools_.size());
    for (const Node* pool : pools_) {
      put_corners_in_order(*pool);
      move_to(*pool, {file_grid_nearest(pool->rect.min.x), file_grid_nearest(pool->rect.min.y)});
      nests_ = false;
      content_widths_.push_back(content_width(*pool));
      nesting_.push_back(nests_ ? 1 : 0);
    }
    const float width = common_width();
    for (std::size_t k = 0; k < pools_.size(); ++k) {
      arrange_pool(*pools_[k], width, content_widths_[k], nesting_[k] != 0);
    }
    push_pools_apart();
    return changed_;
  }

 private:
  // Every node is read through the const list and reached for writing only where a value
  // changes: the pass runs in every idle frame, and a reached node counts as changed.
  const RecordList<Node>& nodes() const { return std::as_const(view_.nodes); }
  std::size_t position(const Node* n) const { return static_cast<std::size_t>(n - nodes().data()); }
  Node& at(const Node* n) { return view_.nodes[position(n)]; }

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

  void put_corners_in_order(const Node& n) {
    const Rect& r = n.rect;
    if (!(r.max.x < r.min.x) && !(r.max.y < r.min.y)) return;
    Rect& ordered = at(&n).rect;
    if (ordered.max.x < ordered.min.x) std::swap(ordered.min.x, ordered.max.x);
    if (ordered.max.y < ordered.min.y) std::swap(ordered.min.y, ordered.max.y);
    changed_ = true;
  }

  // The position in pools_ of the pool of the element; pools_.size() for none.
  std::size_t pool_of(const RecordId& element) const {
    const auto it = std::find_if(pools_.begin(), pools_.end(), [&](const Node* p) { return p->element == element; });
    return static_cast<std::size_t>(it - pools_.begin());
  }

  // The width every pool is made at least: the one the selection sets (a selected lane's width
  // and the inset, a selected pool's width), else the widest pool's; widened by the content of
  // the selected lane's or pool's pool, or without such a selection by the widest content of
  // any pool. A pool is then as wide as that or as its own content, and the next pass, which
  // reads the width back from the pools, finds the same.
  float common_width() const {
    if (selected_) {
      if (const Node* node = view_.node(*selected_)) {
        if (node->bpmn == BpmnShape::Lane && node->parent) {
          if (const std::size_t k = pool_of(*node->parent); k < pools_.size())
            return max_ignoring_nan(node->rect.width() + kLaneInset, content_widths_[k]);
        }
        if (const std::size_t k = pool_of(*selected_); k < pools_.size())
          return max_ignoring_nan(node->rect.width(), content_widths_[k]);
      }
    }
    float widest = -std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < pools_.size(); ++k) {
      widest = max_ignoring_nan(widest, max_ignoring_nan(pools_[k]->rect.width(), content_widths_[k]));
    }
    return widest;
  }

  // The nodes nested directly in each node, in node-list order, by the position of the node
  // they lie in: listed once per pass, so that a walk down a chain of lanes as deep as a file
  // makes it reads each node's list without a lookup (looked up by element id, in a map of a
  // list per node, the pass on a chain of 200,000 lanes cost twenty times a frame of as many
  // lanes in one pool). A parent the view does not draw holds nothing.
  void list_children() {
    const RecordList<Node>& list = nodes();
    const std::size_t none = list.size();
    std::vector<std::size_t> parent(list.size(), none);
    first_child_.assign(list.size() + 1, 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].parent) continue;
      if (const Node* holder = view_.node(*list[i].parent)) {
        parent[i] = position(holder);
        ++first_child_[parent[i] + 1];
      }
    }
    std::partial_sum(first_child_.begin(), first_child_.end(), first_child_.begin());
    child_list_.resize(first_child_.back());
    std::vector<std::size_t> next(first_child_.begin(), first_child_.end() - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (parent[i] != none) child_list_[next[parent[i]]++] = &list[i];
    }
  }

  std::span<const Node* const> children_of(const Node& n) const {
    const std::size_t p = position(&n);
    return {child_list_.data() + first_child_[p], child_list_.data() + first_child_[p + 1]};
  }

  // The child lists as children_bounds reads them, made where the pass first measures content.
  const Diagram::ChildNodes& child_map() {
    if (!child_map_) child_map_ = view_.child_nodes();
    return *child_map_;
  }

  std::vector<const Node*> lanes_of(const Node& pool) const {
    std::vector<const Node*> lanes;
    for (const Node* child : children_of(pool)) {
      if (child->bpmn == BpmnShape::Lane) lanes.push_back(child);
    }
    std::stable_sort(lanes.begin(), lanes.end(), above);
    return lanes;
  }

  // Moves the node and everything nested in it by (dx, dy), walking down the child lists, so
  // that a move costs what it moves and not the view. Each node moves once, also where a damaged
  // view's parents form a cycle.
  void shift_with_contents(const Node& top, float dx, float dy) {
    walked_.resize(nodes().size(), 0);
    walk_.assign(1, &top);
    walked_[position(&top)] = 1;
    for (std::size_t k = 0; k < walk_.size(); ++k) {
      for (const Node* child : children_of(*walk_[k])) {
        if (walked_[position(child)] != 0) continue;
        walked_[position(child)] = 1;
        walk_.push_back(child);
      }
    }
    for (const Node* n : walk_) {
      walked_[position(n)] = 0;
      Rect& r = at(n).rect;
      r.min.x = finite_add(r.min.x, dx);
      r.min.y = finite_add(r.min.y, dy);
      r.max.x = finite_add(r.max.x, dx);
      r.max.y = finite_add(r.max.y, dy);
    }
  }

  // Moves a lane or pool, with everything nested in it or alone, so that its top-left lies
  // exactly at `to` (a move by the difference alone can miss it by a rounding step).
  void move_to(const Node& node, Point to, bool with_contents = true) {
    if (same(node.rect.min.x, to.x) && same(node.rect.min.y, to.y)) return;
    const Point size = node.rect.size();
    if (with_contents) shift_with_contents(node, to.x - node.rect.min.x, to.y - node.rect.min.y);
    at(&node).rect = Rect{to, {finite_add(to.x, size.x), finite_add(to.y, size.y)}};
    changed_ = true;
  }

  // A lane to its place: with its contents, or alone when the grid moved it there. Lanes stack
  // off the file's grid (30 in, below lanes of any whole height), and what a lane holds moves by
  // the whole steps of that grid nearest the lane's move (so that a lane moved down and back up
  // brings it back where it was), by the steps at or below it where the nearest would bring the
  // content within its margin of the lane's top: what lay where the file keeps it stays there,
  // and comes back from the file where it is shown. The lane grows where its content then falls
  // short of it.
  void place_lane(const Node& lane, Point to) {
    const float dx = to.x - lane.rect.min.x;
    const float dy = to.y - lane.rect.min.y;
    const bool by_grid = lane_move_ == LaneMove::GridRoundingAlone && std::fabs(dx) <= kGridRounding &&
                         std::fabs(dy) <= kGridRounding;
    if (by_grid || same(lane.rect.min.y, to.y) || !std::isfinite(dy) || far_out(to.y)) {
      move_to(lane, to, !by_grid);
      return;
    }
    // What the content needs with its margin, on screen and as the file gives it back.
    const auto content = [&] {
      const std::optional<Rect> shown = view_.children_bounds(lane.element, child_map());
      const std::optional<Rect> reopened = view_.reopened_children_bounds(lane.element, child_map());
      return shown && reopened ? std::optional<Rect>(rect_union(*shown, *reopened)) : std::nullopt;
    };
    float content_dy = file_grid_nearest(dy);
    if (content_dy < dy) {
      const std::optional<Rect> before = content();
      if (before && finite_add(before->min.y, content_dy) < to.y) content_dy = file_grid_ceil(dy);
    }
    const Point size = lane.rect.size();
    shift_with_contents(lane, dx, content_dy);
    at(&lane).rect = Rect{to, {finite_add(to.x, size.x), finite_add(to.y, size.y)}};
    changed_ = true;
    if (content_dy == dy) return;
    const std::optional<Rect> after = content();
    if (after && after->max.y > lane.rect.max.y) {
      set_bottom(lane, finite_add(to.y, whole_extent(to.y, after->max.y - to.y)));
    }
  }

  // A height made whole, upwards; a whole one (or one a float cannot make so) is left as it is.
  void make_height_whole(const Node& node) {
    const float height = node.rect.height();
    const float whole = whole_extent(node.rect.min.y, height);
    if (!same(whole, height)) set_bottom(node, finite_add(node.rect.min.y, whole));
  }

  // A lane's height made whole, upwards, and at least a step of the file's grid. Lanes stacked
  // from their pool's top then start on distinct points of that grid, and the file, which puts
  // each top onto it by itself, gives them back in the order they are stacked: a lower lane (as
  // only a file holds one: resizing keeps a lane 30 high) could come back on the point of the
  // next and be stacked after it.
  void make_lane_height(const Node& lane) {
    const float height = lane.rect.height();
    const float wanted = whole_extent(lane.rect.min.y, std::max(height, kFileGrid));  // NaN stays
    if (!same(wanted, height)) set_bottom(lane, finite_add(lane.rect.min.y, wanted));
  }

  // The right edge the content of a lane reaches with its margin, on screen and as the model
  // file gives the content back; -inf for a lane without nodes of its own. Lanes nested in it
  // count as children_bounds takes them in (nested_lanes_right).
  float content_right(const Node& lane) {
    float right = -std::numeric_limits<float>::infinity();
    const std::span<const Node* const> children = children_of(lane);
    if (children.empty()) return right;
    bool lanes_inside = false;
    for (const Node* child : children) {
      if (child->bpmn == BpmnShape::Lane) {
        lanes_inside = true;
      } else {
        if (child->bpmn == BpmnShape::Pool) nests_ = true;
        right = max_ignoring_nan(right, finite_add(right_on_screen_and_filed(child->rect), kContentMargin));
      }
    }
    if (lanes_inside) nests_ = true;
    return lanes_inside ? max_ignoring_nan(right, nested_lanes_right(lane)) : right;
  }

  // The right edge of what the lanes in a lane hold, walked down through them: the nodes they
  // hold with the margin, every nested lane itself, and a nested lane without nodes (or one met
  // again in a damaged view's cycle) by the 80 wide box from its corner too, each on screen and as
  // the file gives it back.
  float nested_lanes_right(const Node& lane) {
    float right = -std::numeric_limits<float>::infinity();
    walked_.resize(nodes().size(), 0);
    walk_.assign(1, &lane);
    walked_[position(&lane)] = 1;
    for (std::size_t k = 0; k < walk_.size(); ++k) {
      for (const Node* child : children_of(*walk_[k])) {
        if (child->bpmn != BpmnShape::Lane) {
          right = max_ignoring_nan(right, finite_add(right_on_screen_and_filed(child->rect), kContentMargin));
          continue;
        }
        // A nested lane is held itself too (settle_nested keeps it in its lane, on the grid).
        right = max_ignoring_nan(right, right_on_screen_and_filed(child->rect));
        if (walked_[position(child)] == 0 && !children_of(*child).empty()) {
          walked_[position(child)] = 1;
          walk_.push_back(child);
        } else {
          const float corner = max_ignoring_nan(child->rect.min.x, file_grid_nearest(child->rect.min.x));
          right = max_ignoring_nan(right, finite_add(corner, kEmptyLaneWidth));
        }
      }
    }
    for (const Node* n : walk_) walked_[position(n)] = 0;
    return right;
  }

  // How wide the pool must be for its content, measured from its left edge: its lanes' content
  // and every other node nested in it; -inf for a pool without content. Puts the corners of its
  // lanes in order.
  float content_width(const Node& pool) {
    float width = -std::numeric_limits<float>::infinity();
    const std::span<const Node* const> children = children_of(pool);
    if (children.empty()) return width;
    const float left = pool.rect.min.x;
    for (const Node* child : children) {
      float right;
      if (child->bpmn == BpmnShape::Lane) {
        put_corners_in_order(*child);
        right = content_right(*child);
      } else {
        right = right_on_screen_and_filed(child->rect);
      }
      width = max_ignoring_nan(width, right - left);
    }
    return width;
  }

  // The pool as wide as `common` or its content (`content`, content_width), its sizes whole, its
  // lanes stacked from its top in one walk; where a lane holds lanes or pools (`nests`), those
  // settled in it (settle_nested).
  void arrange_pool(const Node& pool, float common, float content, bool nests) {
    const float left = pool.rect.min.x;
    const float width = whole_extent(left, max_ignoring_nan(common, content));
    const std::vector<const Node*> lanes = lanes_of(pool);
    if (lanes.empty()) {
      set_right(pool, finite_add(left, width));
      make_height_whole(pool);
      return;
    }

    float total = 0.0f;
    for (const Node* lane : lanes) {
      make_lane_height(*lane);
      total += lane->rect.height();
    }
    const float height = pool.rect.height();
    if (selected_ == pool.element && std::fabs(height - total) > kHeightTolerance) {
      const Node& last = *lanes.back();
      float lowest = kMinLastLaneHeight;
      if (const std::optional<Rect> content = view_.children_bounds(last.element, child_map()))
        lowest = max_ignoring_nan(lowest, content->max.y - last.rect.min.y);
      const float grown = std::max(lowest, height + last.rect.height() - total);
      set_bottom(last, finite_add(last.rect.min.y, whole_extent(last.rect.min.y, grown)));
    }

    float y = pool.rect.min.y;
    for (const Node* lane : lanes) {
      place_lane(*lane, {finite_add(left, kLaneInset), y});
      set_right(*lane, finite_add(lane->rect.min.x, width - kLaneInset));
      y = lane->rect.max.y;
    }
    set_right(pool, finite_add(left, width));
    set_bottom(pool, y);
    if (nests) {
      for (const Node* lane : lanes) settle_nested(*lane);
    }
  }

  // The lanes and pools nested below a lane of a pool (lanes in lanes at any depth, pools in
  // lanes and their lanes; only a hand-written or damaged file holds them), from the outside in,
  // each in the node it lies in once that one is settled: where the model file keeps it exactly,
  // its top-left on the file's grid and its sizes whole, and inside that node (nest_span). So the
  // file gives each back as it is, and opening it again moves none: a lane 30 in from a pool in a
  // lane, off the grid, came back from the file on it, 10 further right, sticking out of its
  // pool. Such a node moves alone as far as the file's grid would move it (half a step on either
  // axis), so that what it holds stays where the file keeps it; farther, it takes what it holds
  // along by the whole steps of the grid nearest its move.
  //
  // What a node takes along is moved once at the end of the walk, by what every node above it
  // moved in all: moved at once, each node of a chain of lanes in lanes as deep as a file makes
  // it would take everything below it along, once for each node above it. A nested lane or pool
  // takes on what the node holding it has moved before it is placed itself; the rest of what a
  // node holds (its tasks, and all they hold) is moved by its total after the walk.
  void settle_nested(const Node& lane) {
    if (children_of(lane).empty()) return;
    nested_.assign(1, &lane);
    carried_.resize(nodes().size(), Point{0.0f, 0.0f});
    // Each node has one parent, so each is reached once; the bound only guards a damaged view.
    for (std::size_t k = 0; k < nested_.size() && k <= nodes().size(); ++k) {
      const Node& outer = *nested_[k];
      const Point above = carried_[position(&outer)];
      for (const Node* child : children_of(outer)) {
        if (child->bpmn != BpmnShape::Lane && child->bpmn != BpmnShape::Pool) continue;
        shift(*child, above);
        const Point own = place_nested(*child, outer);
        carried_[position(child)] = Point{finite_add(above.x, own.x), finite_add(above.y, own.y)};
        nested_.push_back(child);
      }
    }
    for (const Node* outer : nested_) {
      const Point moved = std::exchange(carried_[position(outer)], Point{0.0f, 0.0f});
      if (moved.x == 0.0f && moved.y == 0.0f) continue;
      for (const Node* child : children_of(*outer)) {
        if (child->bpmn != BpmnShape::Lane && child->bpmn != BpmnShape::Pool) {
          shift_with_contents(*child, moved.x, moved.y);
        }
      }
    }
  }

  // The node alone moved by `by`.
  void shift(const Node& n, Point by) {
    if (by.x == 0.0f && by.y == 0.0f) return;
    Rect& r = at(&n).rect;
    r.min.x = finite_add(r.min.x, by.x);
    r.min.y = finite_add(r.min.y, by.y);
    r.max.x = finite_add(r.max.x, by.x);
    r.max.y = finite_add(r.max.y, by.y);
    changed_ = true;
  }

  // One axis of a nested lane or pool, [lo, hi] where it lies now, inside [from, to] of the node
  // holding it (its inner edges, margins taken off): its low edge on the file's grid nearest it,
  // its size whole (upwards), both within [from, to]: the low edge at or after `from` on the
  // grid, moved back onto the grid so far that the node ends by `to`, made smaller only where
  // even so it would not. Where there is not a whole unit from the first point of the grid to
  // `to`, the margins are left out ([edge_from, edge_to], the holding node's own edges); where
  // even then there is none, the node cannot lie in it and only goes onto the grid.
  struct Span {
    float lo;
    float hi;
  };
  static float room_in(float from, float to) { return std::floor(to - file_grid_ceil(from)); }
  static Span nest_span(Span at, float from, float to, float edge_from, float edge_to) {
    if (!(room_in(from, to) >= 1.0f)) {
      from = edge_from;
      to = edge_to;
    }
    float size = whole_size_up(at.hi - at.lo);
    float lo = file_grid_nearest(at.lo);
    const float first = file_grid_ceil(from);
    const float room = room_in(from, to);
    if (room >= 1.0f) {
      size = std::min(size, room);
      if (lo + size > to) lo = std::max(first, file_grid_floor(to - size));
      lo = std::max(lo, first);
      if (lo + size > to) size = std::floor(to - lo);
    }
    return {lo, lo + size};
  }

  // Places a nested lane or pool in the node holding it; gives how far what it holds must move
  // with it (settle_nested moves that).
  Point place_nested(const Node& n, const Node& outer) {
    constexpr Point kStays{0.0f, 0.0f};
    put_corners_in_order(n);
    const Rect& in = outer.rect;
    if (!proper(n.rect) || !proper(in) || far_out(n.rect) || far_out(in)) return kStays;
    // Lanes lie in a lane edge to edge and in a pool right of its label band; a pool lies in what
    // holds it with the room children_bounds keeps around content.
    const bool pool = n.bpmn == BpmnShape::Pool;
    const float margin = pool ? kContentMargin : 0.0f;
    const float band = !pool && outer.bpmn == BpmnShape::Pool ? kLaneInset : margin;
    const Span x =
        nest_span({n.rect.min.x, n.rect.max.x}, in.min.x + band, in.max.x - margin, in.min.x, in.max.x);
    const Span y =
        nest_span({n.rect.min.y, n.rect.max.y}, in.min.y + margin, in.max.y - margin, in.min.y, in.max.y);
    const Rect to{{x.lo, y.lo}, {x.hi, y.hi}};
    if (far_out(to) || n.rect == to) return kStays;
    const float dx = to.min.x - n.rect.min.x;
    const float dy = to.min.y - n.rect.min.y;
    at(&n).rect = to;
    changed_ = true;
    if (std::fabs(dx) > kGridRounding || std::fabs(dy) > kGridRounding) {
      return Point{file_grid_nearest(dx), file_grid_nearest(dy)};
    }
    return kStays;
  }

  // Pools that overlap or touch are pushed apart in one walk down the view: in the order of
  // their tops (equal tops in node order), each pool that reaches up to the lowest bottom so far
  // of the pools before it that it meets from left to right goes, with everything in it, onto
  // the file's grid at least kPoolGap below that bottom. Every pool then lies below all those
  // before it that it meets, so that the next pass finds them in the same order and moves none.
  // A pool with a coordinate that is not a number takes no part; one far out (not arranged)
  // stays where it is, and the others are pushed clear of it.
  void push_pools_apart() {
    std::vector<const Node*> order;
    order.reserve(top_level_.size());
    std::vector<float> edges;
    edges.reserve(2 * top_level_.size());
    for (const Node* pool : top_level_) {
      if (!proper(pool->rect)) continue;
      order.push_back(pool);
      edges.push_back(pool->rect.min.x);
      edges.push_back(pool->rect.max.x);
    }
    std::stable_sort(order.begin(), order.end(), above);
    Skyline placed(std::move(edges));
    for (const Node* pool : order) {
      const Rect r = pool->rect;
      const float lowest = placed.lowest(r.min.x, r.max.x);
      if (lowest >= r.min.y && !far_out(r)) move_to(*pool, {r.min.x, file_grid_ceil(finite_add(lowest, kPoolGap))});
      placed.place(r.min.x, r.max.x, pool->rect.max.y);
    }
  }

  Diagram& view_;
  const std::optional<RecordId>& selected_;
  const LaneMove lane_move_;
  std::vector<std::size_t> first_child_;  // per node position, and one past the last
  std::vector<const Node*> child_list_;
  std::optional<Diagram::ChildNodes> child_map_;
  std::vector<const Node*> top_level_;  // every top-level pool, in node order
  std::vector<const Node*> pools_;      // those arranged: top_level_ but those far_out
  std::vector<float> content_widths_;  // per pool
  // Per pool, whether a lane of it holds a lane or a pool (settle_nested); nests_ is what
  // content_right has met for the pool being measured.
  std::vector<char> nesting_;
  bool nests_ = false;
  // The walk of a move, and a mark per node position for what it has reached (made at the
  // first move).
  std::vector<const Node*> walk_;
  std::vector<char> walked_;
  std::vector<const Node*> nested_;  // the lanes and pools settle_nested has placed, to walk into
  std::vector<Point> carried_;  // per node position: how far what settle_nested placed has moved
  bool changed_ = false;
};

}  // namespace

namespace {

// The node the pool pass follows: the selected one, if a node is selected.
std::optional<RecordId> selected_node(const std::optional<Selection>& selection) {
  if (selection) {
    if (const auto* node = std::get_if<Selection::Node>(&selection->item)) return node->element;
  }
  return std::nullopt;
}

}  // namespace

bool lay_out_bpmn_pools(Diagram& view, const std::optional<Selection>& selection, LaneMove lane_move) {
  const std::optional<RecordId> selected = selected_node(selection);
  // One pass settles any arrangement, so the second finds nothing to do. Only far from the
  // origin, where a float is coarser than a unit, can a move by a difference miss by a rounding
  // step that a further pass puts right; the passes stop there.
  constexpr int kPasses = 4;
  bool moved = false;
  for (int pass = 0; pass < kPasses; ++pass) {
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
  if (view.notation != Notation::Bpmn) {
    run_passes(document.model, view, state.selection);
    return;
  }
  // The pool pass reads the view's nodes and the selected node, nothing else: it runs again only
  // after either changed (its own changes included, which the pass after them finds settled).
  // The log is read in every frame, so that its cursor stands at the present.
  PoolPassSeen& seen = state.scratch.pool_pass;
  const std::optional<RecordId> selected = selected_node(state.selection);
  const bool unchanged = view.nodes.changes().read(seen.nodes).none();
  if (seen.ran && unchanged && seen.selected == selected) return;
  seen.ran = true;
  seen.selected = selected;
  ++seen.runs;
  lay_out_bpmn_pools(view, state.selection);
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
