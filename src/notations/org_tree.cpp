#include "notations/org_tree.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <unordered_map>

namespace korvane {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

float finite_size(float v) { return std::isfinite(v) ? v : 0.0f; }

bool less_total(float a, float b) { return std::strong_order(a, b) < 0; }

// The order of the children of one unit: by the left edge of their node, equal left edges by
// the top edge (so the functions an arrangement stacked in one column, or that the user moved up
// or down it, keep their order), both in the total order of floats; a stable sort keeps
// connection order for the rest.
bool placed_before(Point a, Point b) {
  const std::strong_ordering x = std::strong_order(a.x, b.x);
  return x != 0 ? x < 0 : less_total(a.y, b.y);
}

// The tree of one view with dense indices: one entry per node element (its first node), its
// child lists already sorted, split and free of repeats.
struct OrgGraph {
  std::vector<RecordId> ids;
  std::vector<std::size_t> node_position;  // in view.nodes
  std::vector<float> width;
  std::vector<float> height;
  std::vector<Point> corner;  // top-left of the node as the view holds it
  std::vector<std::vector<std::uint32_t>> departments;
  std::vector<std::vector<std::uint32_t>> functions;
  std::vector<std::uint8_t> has_parent;
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> index;

  std::size_t size() const { return ids.size(); }
  std::uint32_t find(const RecordId& id) const {
    const auto it = index.find(id);
    return it == index.end() ? kNone : it->second;
  }
};

OrgGraph build_graph(const Model& model, const Diagram& view) {
  OrgGraph g;
  g.index.reserve(view.nodes.size());
  std::vector<std::uint8_t> is_role;
  for (std::size_t p = 0; p < view.nodes.size(); ++p) {
    const Node& n = view.nodes[p];
    if (!g.index.try_emplace(n.element, static_cast<std::uint32_t>(g.ids.size())).second) continue;
    g.ids.push_back(n.element);
    g.node_position.push_back(p);
    g.width.push_back(finite_size(n.rect.width()));
    g.height.push_back(finite_size(n.rect.height()));
    g.corner.push_back(n.rect.min);
    const Element* e = model.element(n.element);
    is_role.push_back(e != nullptr && e->kind == ElementType::Role ? 1 : 0);
  }
  const std::size_t n = g.ids.size();
  g.departments.resize(n);
  g.functions.resize(n);
  g.has_parent.assign(n, 0);

  // Children in connection order first; sorted by where their node lies afterwards.
  std::vector<std::vector<std::uint32_t>> children(n);
  for (const Connection& c : view.connections) {
    const Relationship* r = model.relationship(c.relationship);
    if (r == nullptr || !is_org_link(model, *r)) continue;
    const std::uint32_t target = g.find(r->target);
    if (target == kNone) continue;
    g.has_parent[target] = 1;
    if (r->source == r->target) continue;
    const std::uint32_t source = g.find(r->source);
    if (source != kNone) children[source].push_back(target);
  }
  std::vector<std::uint32_t> listed_by(n, kNone);
  for (std::uint32_t s = 0; s < n; ++s) {
    std::vector<std::uint32_t>& list = children[s];
    if (list.empty()) continue;
    std::stable_sort(list.begin(), list.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return placed_before(g.corner[a], g.corner[b]); });
    for (const std::uint32_t t : list) {
      if (listed_by[t] == s) continue;
      listed_by[t] = s;
      (is_role[t] != 0 ? g.functions[s] : g.departments[s]).push_back(t);
    }
  }
  return g;
}

// Keeps under each unit only the children it is the first to reach, breadth first from the roots
// in their order and each unit's children in theirs: a unit drawn under several departments
// hangs under the one nearest a root (of those at the same depth, the first reached), and a
// link back up a tree is no child. What is left is a forest, so the layout places every unit
// once and leaves no room for a unit it places elsewhere. Which parent a unit gets does not
// depend on where a layout put it (only on the roots' order and each parent's order of the
// children it keeps, which the layout keeps), so arranging an arranged view changes nothing.
void keep_first_reached(OrgGraph& g, std::span<const std::uint32_t> roots) {
  std::vector<std::uint32_t> owner(g.size(), kNone);
  std::vector<std::uint32_t> queue(roots.begin(), roots.end());
  for (const std::uint32_t r : roots) owner[r] = r;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t u = queue[head];
    for (const std::uint32_t c : g.departments[u]) {
      if (owner[c] != kNone) continue;
      owner[c] = u;
      queue.push_back(c);
    }
    for (const std::uint32_t f : g.functions[u]) {
      if (owner[f] == kNone) owner[f] = u;
    }
  }
  for (std::uint32_t u = 0; u < g.size(); ++u) {
    std::erase_if(g.departments[u], [&](std::uint32_t c) { return owner[c] != u; });
    std::erase_if(g.functions[u], [&](std::uint32_t f) { return owner[f] != u; });
  }
}

// Measures and places the trees of one graph.
class OrgLayout {
 public:
  // Left edges are laid out relative to `anchor_x`, a point on the file's grid (or any point
  // where the grid is no longer exact): x = 0 is that point.
  OrgLayout(const OrgGraph& graph, float anchor_x)
      : g_(graph), anchor_x_(anchor_x), extent_(graph.size(), 0.0f), subtree_(graph.size(), 0.0f),
        state_(graph.size(), 0) {
    for (std::size_t i = 0; i < g_.size(); ++i) {
      float e = g_.width[i];
      for (const std::uint32_t f : g_.functions[i]) {
        e = std::max(e, g_.width[i] / 2.0f + kOrgFunctionIndent + g_.width[f]);
      }
      extent_[i] = e;
    }
  }

  // The own extent: the node's width, or wider to hold its functions beside the centre line.
  float extent(std::uint32_t i) const { return extent_[i]; }

  // The subtree width: the wider of the own extent and the span of the child departments
  // (their widths above 0 with the sibling gap between). Measured once per layout; a child
  // that is still being measured (which a forest never has) counts 0.
  float subtree_width(std::uint32_t root) {
    if (state_[root] == kMeasured) return subtree_[root];
    struct Frame {
      std::uint32_t element;
      std::size_t next = 0;
      float sum = 0.0f;
      std::size_t kept = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({root});
    state_[root] = kMeasuring;
    while (!stack.empty()) {
      Frame& top = stack.back();
      const std::vector<std::uint32_t>& kids = g_.departments[top.element];
      if (top.next < kids.size()) {
        const std::uint32_t c = kids[top.next++];
        if (state_[c] == kMeasuring) continue;
        if (state_[c] == kMeasured) {
          add_child(top, subtree_[c]);
          continue;
        }
        state_[c] = kMeasuring;
        stack.push_back({c});
        continue;
      }
      const float span = top.kept == 0 ? 0.0f : top.sum + kOrgSiblingGap * static_cast<float>(top.kept - 1);
      const float w = std::max(extent_[top.element], span);
      subtree_[top.element] = w;
      state_[top.element] = kMeasured;
      stack.pop_back();
      if (!stack.empty()) add_child(stack.back(), w);
    }
    return subtree_[root];
  }

  // Places the tree of one root at (x, y) into the rectangles of `view`; the graph is a forest
  // (keep_first_reached), so every unit is placed once.
  void place_tree(std::uint32_t root, float x, float y, Diagram& view) {
    struct Item {
      std::uint32_t element;
      float x;
      float y;
    };
    std::vector<Item> stack{{root, x, y}};
    std::vector<std::pair<std::uint32_t, float>> kids;
    while (!stack.empty()) {
      const Item item = stack.back();
      stack.pop_back();
      const std::uint32_t i = item.element;
      const float subtree = subtree_width(i);
      const float w = g_.width[i];
      const float left = item.x + (subtree - extent_[i]) / 2.0f;
      float bottom = put(view, i, left, item.y);
      for (const std::uint32_t f : g_.functions[i]) {
        bottom = put(view, f, left + w / 2.0f + kOrgFunctionIndent, file_grid_ceil(bottom + kOrgFunctionGap));
      }
      kids.clear();
      float total = 0.0f;
      for (const std::uint32_t c : g_.departments[i]) {
        const float cw = subtree_width(c);
        kids.emplace_back(c, cw);
        total += cw;
      }
      if (kids.empty()) continue;
      total += kOrgSiblingGap * static_cast<float>(kids.size() - 1);
      float child_x = item.x + (subtree - total) / 2.0f;
      const float child_y = file_grid_ceil(bottom + kOrgChildrenGap);
      const std::size_t first = stack.size();
      for (const auto& [c, cw] : kids) {
        stack.push_back({c, child_x, child_y});
        child_x += cw + kOrgSiblingGap;
      }
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());  // first child on top
    }
  }

 private:
  static constexpr std::uint8_t kMeasuring = 1;
  static constexpr std::uint8_t kMeasured = 2;

  static void add_child(auto& frame, float width) {
    if (!(width > 0.0f)) return;
    frame.sum += width;
    ++frame.kept;
  }

  // Places the node with its left edge on the file's grid nearest x (relative to the anchor) and
  // its top edge at y (on the grid already); gives its bottom edge.
  float put(Diagram& view, std::uint32_t i, float x, float y) const {
    const float left = finite_coord(anchor_x_ + file_grid_nearest(x));
    const float top = finite_coord(y);
    const float bottom = finite_coord(top + g_.height[i]);
    view.nodes[g_.node_position[i]].rect = Rect{Point{left, top}, Point{finite_coord(left + g_.width[i]), bottom}};
    return bottom;
  }

  const OrgGraph& g_;
  float anchor_x_;
  std::vector<float> extent_;
  std::vector<float> subtree_;
  std::vector<std::uint8_t> state_;
};

}  // namespace

bool is_org_link(const Model& model, const Relationship& relationship) {
  const Element* source = model.element(relationship.source);
  if (source == nullptr || source->kind != ElementType::BusinessActor) return false;
  const Element* target = model.element(relationship.target);
  if (target == nullptr) return false;
  if (target->kind == ElementType::Role) return relationship.kind == RelationshipType::Assignment;
  if (target->kind == ElementType::BusinessActor) return relationship.kind == RelationshipType::Composition;
  return false;
}

bool is_org_link(const Model& model, const RecordId& relationship) {
  const Relationship* r = model.relationship(relationship);
  return r != nullptr && is_org_link(model, *r);
}

std::optional<OrgParent> org_parent_in_view(const Model& model, const Diagram& view, const RecordId& element) {
  for (const Connection& c : view.connections) {
    const Relationship* r = model.relationship(c.relationship);
    if (r != nullptr && r->target == element && is_org_link(model, *r)) return OrgParent{r->id, r->source};
  }
  return std::nullopt;
}

std::vector<RecordId> org_children(const Model& model, const Diagram& view, const RecordId& element) {
  struct Child {
    RecordId id;
    Point corner;
  };
  std::vector<Child> children;
  for (const Connection& c : view.connections) {
    const Relationship* r = model.relationship(c.relationship);
    if (r == nullptr || r->source != element || r->target == element || !is_org_link(model, *r)) continue;
    const Node* n = view.node(r->target);
    if (n != nullptr) children.push_back({r->target, n->rect.min});
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const Child& a, const Child& b) { return placed_before(a.corner, b.corner); });
  std::vector<RecordId> ids;
  IdSet seen;
  for (const Child& c : children) {
    if (seen.insert(c.id).second) ids.push_back(c.id);
  }
  return ids;
}

RolePartition partition_roles(const Model& model, std::span<const RecordId> ids) {
  RolePartition out;
  for (const RecordId& id : ids) {
    const Element* e = model.element(id);
    (e != nullptr && e->kind == ElementType::Role ? out.roles : out.others).push_back(id);
  }
  return out;
}

std::vector<RecordId> org_descendants(const Model& model, const Diagram& view, const RecordId& element) {
  const OrgGraph g = build_graph(model, view);
  std::vector<RecordId> out;
  const std::uint32_t start = g.find(element);
  if (start == kNone) return out;
  std::vector<std::uint8_t> seen(g.size(), 0);
  seen[start] = 1;
  std::vector<std::uint32_t> queue{start};
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t i = queue[head];
    // org_children order: departments and functions together by where their node lies.
    std::vector<std::uint32_t> kids = g.departments[i];
    kids.insert(kids.end(), g.functions[i].begin(), g.functions[i].end());
    std::stable_sort(kids.begin(), kids.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return placed_before(g.corner[a], g.corner[b]); });
    for (const std::uint32_t c : kids) {
      if (seen[c] != 0) continue;
      seen[c] = 1;
      queue.push_back(c);
      out.push_back(g.ids[c]);
    }
  }
  return out;
}

OrgTree org_tree(const Model& model, const Diagram& view) {
  const OrgGraph g = build_graph(model, view);
  OrgTree tree;
  tree.entries.reserve(g.size());
  for (std::size_t i = 0; i < g.size(); ++i) {
    OrgTreeEntry entry;
    entry.element = g.ids[i];
    for (const std::uint32_t d : g.departments[i]) entry.departments.push_back(g.ids[d]);
    for (const std::uint32_t f : g.functions[i]) entry.functions.push_back(g.ids[f]);
    entry.has_parent = g.has_parent[i] != 0;
    tree.entries.push_back(std::move(entry));
  }
  tree.sizes = view.node_sizes();
  return tree;
}

void arrange_org_tree(const Model& model, Diagram& view) {
  OrgGraph g = build_graph(model, view);
  std::vector<std::uint32_t> roots;
  for (std::uint32_t i = 0; i < g.size(); ++i) {
    if (g.has_parent[i] == 0) roots.push_back(i);
  }
  if (roots.empty()) return;
  std::stable_sort(roots.begin(), roots.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return less_total(g.corner[a].x, g.corner[b].x); });
  keep_first_reached(g, roots);
  // The trees are laid out from the left edge of the first root's node: it stays where it lies
  // (on the file's grid), its subtree begins where centring the node over it puts the start, and
  // the other roots follow. Taken from the node and not from where its subtree began, so that
  // arranging an arranged view finds the same start and moves nothing. A root whose left edge
  // is NaN does not give the start.
  std::size_t first = 0;
  while (first + 1 < roots.size() && std::isnan(g.corner[roots[first]].x)) ++first;
  float origin_y = g.corner[roots.front()].y;
  for (const std::uint32_t r : roots) origin_y = min_ignoring_nan(origin_y, g.corner[r].y);
  OrgLayout layout(g, file_grid_nearest(finite_coord(g.corner[roots[first]].x)));
  const std::uint32_t anchor = roots[first];
  float x = -(layout.subtree_width(anchor) - layout.extent(anchor)) / 2.0f;
  for (std::size_t k = first; k-- > 0;) x = finite_coord(x - layout.subtree_width(roots[k]) - kOrgSiblingGap);
  const float y = finite_coord(file_grid_nearest(origin_y));
  for (const std::uint32_t r : roots) {
    const float w = layout.subtree_width(r);
    layout.place_tree(r, x, y, view);
    x = finite_coord(x + w + kOrgSiblingGap);
  }
}

}  // namespace korvane
