// The lines of the benchmarks' grid views: every node of a grid joined to its right and lower
// neighbour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "model/document.hpp"

namespace korvane::bench {

// Ids of generated records: `kind` keeps elements and relationships apart.
inline RecordId grid_id(std::uint64_t kind, std::uint64_t n) { return RecordId::from_words(kind << 32, n + 1); }

// Joins each node of `view`, a grid of `columns` × `rows` nodes in row order whose elements are
// the model's in the same order, to its right and lower neighbour, wrapping at the edges: a
// third of the lines orthogonal, every seventh manual with a bendpoint. `kind_of(r)` gives the
// type of the r-th relationship.
template <class KindOf>
void join_grid_neighbours(Document& doc, Diagram& view, int columns, int rows, KindOf kind_of) {
  std::uint64_t r = 0;
  const auto join = [&](int a, int b) {
    Relationship rel;
    rel.id = grid_id(2, r);
    rel.kind = kind_of(r);
    rel.source = doc.model.elements[static_cast<std::size_t>(a)].id;
    rel.target = doc.model.elements[static_cast<std::size_t>(b)].id;
    doc.model.relationships.push_back(rel);
    Connection c{rel.id, r % 3 == 0 ? Routing::Orthogonal : Routing::Straight, {}};
    if (r % 7 == 0) {
      c.routing = Routing::Manual;
      const Rect& ra = view.nodes[static_cast<std::size_t>(a)].rect;
      c.bendpoints.push_back({ra.max.x + 10.0f, ra.max.y + 20.0f});
    }
    view.connections.push_back(std::move(c));
    ++r;
  };
  for (int i = 0; i < columns * rows; ++i) {
    const int col = i % columns, row = i / columns;
    join(i, row * columns + (col + 1) % columns);  // wraps at the right edge
    join(i, ((row + 1) % rows) * columns + col);   // wraps at the bottom
  }
}

}  // namespace korvane::bench
