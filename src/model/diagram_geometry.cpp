// Nesting walks of a view: growing enclosing nodes, the bounds of a container's content,
// nesting depth, paint order, hit testing and descendants. Every walk ends also when a damaged
// view's parents form a cycle.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/diagram.hpp"

namespace korvane {

namespace {

constexpr float kFitMargin = 10.0f;
constexpr float kEmptyLaneWidth = 80.0f;
constexpr float kEmptyLaneHeight = 40.0f;

bool is_lane(const Node& n) { return n.bpmn == BpmnShape::Lane; }

}  // namespace

void Diagram::grow_parents_to_fit(const RecordId& element) {
  // Each node on the walk is grown at most once, so a cycle of parents ends the walk.
  std::vector<RecordId> visited{element};
  RecordId current = element;
  while (true) {
    const Node* child = node(current);
    if (child == nullptr || !child->parent) return;
    const RecordId parent = *child->parent;
    if (std::find(visited.begin(), visited.end(), parent) != visited.end()) return;
    const Rect need = rect_grown(child->rect, is_lane(*child) ? 0.0f : kFitMargin);
    if (Node* outer = node_mut(parent)) {
      outer->rect = rect_union(outer->rect, need);
    }
    visited.push_back(parent);
    current = parent;
  }
}

namespace {

std::optional<Rect> children_bounds_of(const Diagram& view, const RecordId& element, std::vector<RecordId>& open) {
  open.push_back(element);
  std::optional<Rect> bounds;
  for (const Node& child : view.nodes) {
    if (child.parent != element) continue;
    Rect box;
    std::optional<Rect> lane_content;
    const bool lane = is_lane(child);
    // A lane already being measured further up (a cycle) counts as an empty lane.
    if (lane && std::find(open.begin(), open.end(), child.element) == open.end()) {
      lane_content = children_bounds_of(view, child.element, open);
    }
    if (lane) {
      box = lane_content ? *lane_content
                         : Rect{child.rect.min, Point{finite_add(child.rect.min.x, kEmptyLaneWidth),
                                                      finite_add(child.rect.min.y, kEmptyLaneHeight)}};
    } else {
      box = rect_grown(child.rect, kFitMargin);
    }
    bounds = bounds ? rect_union(*bounds, box) : box;
  }
  open.pop_back();
  return bounds;
}

}  // namespace

std::optional<Rect> Diagram::children_bounds(const RecordId& element) const {
  std::vector<RecordId> open;
  return children_bounds_of(*this, element, open);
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
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = node_index.position(nodes, nodes[i].element).value_or(i);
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

}  // namespace korvane
