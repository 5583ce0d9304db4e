// The lines of the benchmarks' grid views: every node of a grid joined to its right and lower
// neighbour.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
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

// Node pitch of grid_landscape: five columns and six rows of its 140 × 60 nodes fill an
// 800 × 600 canvas at zoom 1.
inline constexpr float kLandscapePitchX = 160.0f;
inline constexpr float kLandscapePitchY = 100.0f;

// One ArchiMate view of about `nodes` application components in a square grid from (20, 20) on,
// each joined by a flow to its right and lower neighbour (grid_neighbours): a generated
// landscape of which a canvas opened at its top-left shows about 30 nodes.
inline Document grid_landscape(int nodes) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  const int rows = (nodes + columns - 1) / columns;
  Document doc;
  Diagram view("Landschap");
  for (int i = 0; i < columns * rows; ++i) {
    Element e;
    e.id = grid_id(1, static_cast<std::uint64_t>(i));
    e.kind = ElementType::ApplicationComponent;
    e.name = "Component " + std::to_string(i);
    doc.model.elements.push_back(e);
    const float x = 20.0f + static_cast<float>(i % columns) * kLandscapePitchX;
    const float y = 20.0f + static_cast<float>(i / columns) * kLandscapePitchY;
    view.nodes.push_back(Node{e.id, {{x, y}, {x + 140.0f, y + 60.0f}}, {}, {}, {}, {}});
  }
  join_grid_neighbours(doc, view, columns, rows, [](std::uint64_t) { return RelationshipType::Flow; });
  doc.diagrams.push_back(std::move(view));
  return doc;
}

}  // namespace korvane::bench
