#pragma once
// The nesting of a view's nodes by their positions in the node list, for the walks of a node
// drag and of its release down from the dragged nodes. Made from the view in one pass; the
// canvas keeps it between frames for as long as the view's sight reports its nesting unchanged,
// so that a drag frame walks the dragged nodes and what is nested in them, not the view.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/diagram.hpp"

namespace korvane {

class NodeChildren {
 public:
  // Made from `view`: for each node the positions of the nodes whose parent it is (the node
  // the view's map finds for the parent's element), in node order. `stamp` tells what it was
  // made for (made_for).
  void make(const Diagram& view, std::optional<std::size_t> stamp = std::nullopt);
  bool made_for(std::size_t stamp) const { return stamp_ == stamp; }
  // The number of nodes it was made for.
  std::size_t size() const { return start_.empty() ? 0 : start_.size() - 1; }

  // Appends to `found` the nodes at `roots` (positions below size()), each with every node
  // nested in it at any depth: a root, then what is nested in it breadth first, then the next
  // root. Each node comes once in what is appended, so a root met below an earlier one, or
  // parents in a cycle, end the walk there. Costs what it finds.
  void subtrees(std::span<const std::size_t> roots, std::vector<std::size_t>& found);

 private:
  std::vector<std::size_t> start_;     // children of node p: children_[start_[p]] … children_[start_[p + 1] - 1]
  std::vector<std::size_t> children_;
  std::vector<char> marked_;           // all clear between calls
  std::optional<std::size_t> stamp_;
};

}  // namespace korvane
