/*
 * Turns parent links into one flat child list per node by counting, then walks it breadth first
 * with the result vector itself as the queue. make sizes every table that subtrees indexes, so it
 * has to run first.
 */
#include "canvas/node_children.hpp"

namespace korvane {

void NodeChildren::make(const Diagram& view, std::optional<std::size_t> stamp) {
  const std::size_t n = view.nodes.size();
  start_.assign(n + 1, 0);
  std::vector<std::size_t> parent_at(n, n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<RecordId>& parent = view.nodes[i].parent;
    if (!parent) continue;
    if (const std::optional<std::size_t> p = view.node_index.position(view.nodes, *parent)) {
      parent_at[i] = *p;
      ++start_[*p + 1];
    }
  }
  // Turns counts into offsets: child counts 2, 0 and 1 stand as 0, 2, 0, 1 and become 0, 2, 2, 3,
  // so node 2 owns slot 2.
  for (std::size_t p = 0; p < n; ++p) start_[p + 1] += start_[p];
  children_.resize(start_[n]);
  std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (parent_at[i] < n) children_[next[parent_at[i]]++] = i;
  }
  marked_.assign(n, 0);
  stamp_ = stamp;
}

void NodeChildren::subtrees(std::span<const std::size_t> roots, std::vector<std::size_t>& found) {
  const std::size_t first = found.size();
  for (const std::size_t root : roots) {
    if (marked_[root]) continue;
    marked_[root] = 1;
    const std::size_t from = found.size();
    found.push_back(root);
    for (std::size_t k = from; k < found.size(); ++k) {
      const std::size_t at = found[k];
      for (std::size_t c = start_[at]; c < start_[at + 1]; ++c) {
        const std::size_t child = children_[c];
        if (!marked_[child]) {
          marked_[child] = 1;
          found.push_back(child);
        }
      }
    }
  }
  // Clearing through the found entries keeps the cost at what was found.
  for (std::size_t k = first; k < found.size(); ++k) marked_[found[k]] = 0;
}

}  // namespace korvane
