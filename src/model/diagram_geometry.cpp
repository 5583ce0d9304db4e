// Nesting walks of a view: growing enclosing nodes, the bounds of a container's content,
// nesting depth, paint order, hit testing and descendants. Every walk ends also when a damaged
// view's parents form a cycle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "model/diagram.hpp"

namespace korvane {

namespace {

constexpr float kFitMargin = 10.0f;
constexpr float kEmptyLaneWidth = 80.0f;
constexpr float kEmptyLaneHeight = 40.0f;

bool is_lane(const Node& n) { return n.bpmn == BpmnShape::Lane; }

}  // namespace

Rect as_reopened(const Node& n) { return is_lane(n) ? n.rect : as_filed(n.rect); }

namespace {

// `r` grown to hold `need` by whole steps of the file's grid on each side that falls short (where
// a float is too coarse for such steps, to `need` itself).
Rect grown_by_grid_steps(const Rect& r, const Rect& need) {
  const auto steps = [](float short_by) { return kFileGrid * std::ceil(short_by / kFileGrid); };
  Rect out = r;
  if (need.min.x < r.min.x) out.min.x = finite_add(r.min.x, -steps(r.min.x - need.min.x));
  if (need.min.y < r.min.y) out.min.y = finite_add(r.min.y, -steps(r.min.y - need.min.y));
  if (need.max.x > r.max.x) out.max.x = finite_add(r.max.x, steps(need.max.x - r.max.x));
  if (need.max.y > r.max.y) out.max.y = finite_add(r.max.y, steps(need.max.y - r.max.y));
  return rect_union(out, need);
}

}  // namespace

Rect grown_to_hold(const Rect& r, bool lane, const Rect& need, const Rect& reopened_need) {
  if (lane) return grown_by_grid_steps(r, rect_union(need, reopened_need));
  return rect_holding(r, need, reopened_need, HeldAlso::WhatItHeld);
}

void Diagram::grow_parents_to_fit(const RecordId& element) { ParentFit(*this).grow(element); }

void ParentFit::grow(const RecordId& element) {
  // Each node on the walk is grown at most once, so a cycle of parents ends the walk. A parent
  // is reached for writing only where it grows.
  const RecordList<Node>& nodes = std::as_const(view_.nodes);
  held_.resize(nodes.size(), 0);
  reached_.resize(nodes.size(), 0);
  ++walks_;
  std::optional<std::size_t> at = view_.node_index.position(nodes, element);
  if (!at) return;
  reached_[*at] = walks_;
  while (true) {
    const Node& child = nodes[*at];
    if (!child.parent) return;
    const std::optional<std::size_t> up = view_.node_index.position(nodes, *child.parent);
    if (!up) return;
    if (reached_[*up] == walks_) return;
    reached_[*up] = walks_;
    const float margin = is_lane(child) ? 0.0f : kFitMargin;
    const Rect need = rect_grown(child.rect, margin);
    const Rect filed_need = rect_grown(as_reopened(child), margin);
    const Node& outer = nodes[*up];
    const Rect held = grown_to_hold(outer.rect, is_lane(outer), need, filed_need);
    if (!(held == outer.rect)) {
      view_.nodes[*up].rect = held;
      held_[*up] = 0;
    }
    held_[*at] = 1;
    if (held_[*up] != 0) return;
    at = up;
  }
}

Diagram::ChildNodes Diagram::child_nodes() const {
  ChildNodes children;
  for (const Node& n : nodes) {
    if (n.parent) children[*n.parent].push_back(&n);
  }
  return children;
}

namespace {

// children_bounds, of the content as it is or (with `reopened`) as a saved file opened again
// gives it back.
std::optional<Rect> content_bounds(const RecordId& element, const Diagram::ChildNodes& children, bool reopened) {
  // The children of every node in list order, then a walk down through the lanes with a stack
  // of its own, so that neither a long chain of lanes nor one of lanes in a cycle goes deeper
  // than the heap allows. A lane already being measured further up (a cycle) counts as an
  // empty lane. A lane comes back where it was (as_reopened).
  struct Open {
    RecordId element;
    const Node* lane;  // the lane measured here; null for the element asked about
    const std::vector<const Node*>* children;
    std::size_t next = 0;
    std::optional<Rect> bounds;
  };
  const auto children_of = [&](const RecordId& id) -> const std::vector<const Node*>* {
    const auto it = children.find(id);
    return it == children.end() ? nullptr : &it->second;
  };
  const auto empty_lane = [](const Node& lane) {
    return Rect{lane.rect.min, Point{finite_add(lane.rect.min.x, kEmptyLaneWidth),
                                     finite_add(lane.rect.min.y, kEmptyLaneHeight)}};
  };
  const auto add = [](std::optional<Rect>& bounds, const Rect& box) {
    bounds = bounds ? rect_union(*bounds, box) : box;
  };
  std::vector<Open> stack;
  IdSet open{element};
  stack.push_back(Open{element, nullptr, children_of(element), 0, std::nullopt});
  while (true) {
    Open& top = stack.back();
    if (top.children != nullptr && top.next < top.children->size()) {
      const Node& child = *(*top.children)[top.next++];
      if (!is_lane(child)) {
        add(top.bounds, rect_grown(reopened ? as_reopened(child) : child.rect, kFitMargin));
      } else if (open.insert(child.element).second) {
        stack.push_back(Open{child.element, &child, children_of(child.element), 0, std::nullopt});
      } else {
        add(top.bounds, empty_lane(child));
      }
      continue;
    }
    const std::optional<Rect> done = top.bounds;
    const Node* lane = top.lane;
    open.erase(top.element);
    stack.pop_back();
    if (stack.empty()) return done;
    add(stack.back().bounds, done ? *done : empty_lane(*lane));
  }
}

}  // namespace

std::optional<Rect> Diagram::children_bounds(const RecordId& element) const {
  return children_bounds(element, child_nodes());
}

std::optional<Rect> Diagram::children_bounds(const RecordId& element, const ChildNodes& children) const {
  return content_bounds(element, children, false);
}

std::optional<Rect> Diagram::reopened_children_bounds(const RecordId& element, const ChildNodes& children) const {
  return content_bounds(element, children, true);
}

std::size_t Diagram::nesting_depth(const RecordId& element) const {
  // A walk up takes at most as many steps as there are nodes; in a forest no depth reaches
  // that limit except through a chain of every node.
  const std::size_t limit = nodes.size();
  const Node* current = node(element);
  std::size_t depth = 0;
  while (current != nullptr && current->parent && depth < limit) {
    ++depth;
    current = node(*current->parent);
  }
  return depth;
}

std::vector<RecordId> Diagram::paint_order() const {
  const std::size_t n = nodes.size();
  if (n == 0) return {};
  // Depth per position, memoised, the same values as nesting_depth.
  constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> depth_at(n, kUnknown);
  std::vector<std::size_t> chain;
  auto resolve = [&](std::size_t start) {
    chain.clear();
    std::size_t p = start;
    std::size_t base = 0;
    bool capped = false;
    while (true) {
      if (depth_at[p] != kUnknown) {
        base = depth_at[p];
        break;
      }
      const Node& current = nodes[p];
      if (!current.parent) {
        depth_at[p] = 0;
        base = 0;
        break;
      }
      const auto parent = node_index.position(nodes, *current.parent);
      if (!parent) {
        depth_at[p] = std::min<std::size_t>(1, n);
        base = depth_at[p];
        break;
      }
      chain.push_back(p);
      if (chain.size() >= n) {  // more steps than a forest allows: a cycle
        capped = true;
        break;
      }
      p = *parent;
    }
    if (capped) {
      for (std::size_t q : chain) depth_at[q] = n;
      return;
    }
    for (std::size_t k = chain.size(); k-- > 0;) {
      base = std::min(n, base + 1);
      depth_at[chain[k]] = base;
    }
  };

  // The depth of each node as nesting_depth would give it for the node's element.
  std::vector<std::uint32_t> depth_of_node(n);
  std::size_t max_depth = 0;
  // In a view that shows each element once, the node of a node's element is the node itself.
  const bool each_once = node_index.made_whole(nodes);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = each_once ? i : node_index.position(nodes, nodes[i].element).value_or(i);
    if (depth_at[p] == kUnknown) resolve(p);
    depth_of_node[i] = static_cast<std::uint32_t>(depth_at[p]);
    max_depth = std::max<std::size_t>(max_depth, depth_at[p]);
  }

  // Stable counting sort by depth.
  std::vector<std::size_t> start(max_depth + 2, 0);
  for (std::uint32_t d : depth_of_node) ++start[d + 1];
  for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  std::vector<RecordId> order(n);
  for (std::size_t i = 0; i < n; ++i) order[start[depth_of_node[i]]++] = nodes[i].element;
  return order;
}

std::optional<RecordId> Diagram::node_at(Point point, std::span<const RecordId> skipped) const {
  const std::vector<RecordId> order = paint_order();
  IdSet skip_set;
  const bool use_set = skipped.size() > 8;
  if (use_set) skip_set.insert(skipped.begin(), skipped.end());
  for (std::size_t k = order.size(); k-- > 0;) {
    const RecordId& element = order[k];
    const bool skip = use_set ? skip_set.contains(element)
                              : std::find(skipped.begin(), skipped.end(), element) != skipped.end();
    if (skip) continue;
    const Node* n = node(element);
    if (n != nullptr && n->rect.contains(point)) return element;
  }
  return std::nullopt;
}

void Diagram::add_nested(const ChildNodes& children, const RecordId& element, IdSet& reached) {
  std::vector<RecordId> walk{element};
  while (!walk.empty()) {
    const RecordId at = walk.back();
    walk.pop_back();
    const auto it = children.find(at);
    if (it == children.end()) continue;
    for (const Node* child : it->second) {
      if (reached.insert(child->element).second) walk.push_back(child->element);
    }
  }
}

std::vector<RecordId> Diagram::descendants(const RecordId& element) const {
  std::unordered_map<RecordId, std::vector<RecordId>, RecordIdHash> children;
  for (const Node& n : nodes) {
    if (n.parent) children[*n.parent].push_back(n.element);
  }
  std::vector<RecordId> result{element};
  if (children.empty()) return result;
  // Every id is listed once, so a cycle of parents ends the walk.
  IdSet seen{element};
  for (std::size_t k = 0; k < result.size(); ++k) {
    const auto it = children.find(result[k]);
    if (it == children.end()) continue;
    for (const RecordId& child : it->second) {
      if (seen.insert(child).second) result.push_back(child);
    }
  }
  return result;
}

std::vector<RecordId> Diagram::descendants(const RecordId& element, const ChildNodes& children) const {
  std::vector<RecordId> result{element};
  if (children.empty()) return result;
  IdSet seen{element};
  for (std::size_t k = 0; k < result.size(); ++k) {
    const auto it = children.find(result[k]);
    if (it == children.end()) continue;
    for (const Node* child : it->second) {
      if (seen.insert(child->element).second) result.push_back(child->element);
    }
  }
  return result;
}

}  // namespace korvane
