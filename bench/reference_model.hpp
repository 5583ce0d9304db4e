#pragma once
// The generated reference model that every benchmark measures against: 10,000 elements of
// mixed types, 50,000 relationships of allowed kinds, 50 views of 200 nodes and 400
// connections, 200 folders up to depth 6, notes, bendpoints and 1 KB documentation texts.
#include <cstdint>

#include "model/document.hpp"

namespace korvane::bench {

struct ReferenceModelSize {
  int elements = 10'000;
  int relationships = 50'000;
  int views = 50;
  int nodes_per_view = 200;
  int connections_per_view = 400;
  int folders = 200;
  int folder_depth = 6;
  int documentation_bytes = 1024;
  std::uint64_t seed = 20261215;
};

}  // namespace korvane::bench

namespace korvane::bench {
// The same mix at a fraction of the size, for quick runs (--benchmark_filter=...Small).
ReferenceModelSize scaled_reference_model(double factor);

// The reference model made once per run: at 10,000 elements (the reference) or ten times it
// (any larger number).
const Document& reference_document(int elements = 10'000);

// The reference model, the same document for the same size and seed (ids included). Every
// relationship is allowed by the relationship table; every connection's ends are shown in its
// view; every tenth node of a view holds two nested nodes (with a nesting relationship where
// the table offers one). The caches are empty.
Document make_reference_model(const ReferenceModelSize& size = ReferenceModelSize{});

// One large view: `nodes` nodes, `connections` connections, nodes nested up to `nesting_depth`
// levels below the top level, in a node list that is not sorted by depth.
struct LargeViewSize {
  int nodes = 2'000;
  int connections = 4'000;
  int nesting_depth = 3;
  std::uint64_t seed = 20261216;
};
// A document whose model holds exactly the view's elements and relationships and whose only
// view is the large view.
Document make_large_view(const LargeViewSize& size = LargeViewSize{});

}  // namespace korvane::bench
