#pragma once
// The generated reference model that every benchmark measures against: 10,000 elements of
// mixed types, 50,000 relationships of allowed kinds, 50 views of 200 nodes and 400
// connections, 200 folders up to depth 6, notes, bendpoints and 1 KB documentation texts.
#include <cstdint>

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
}  // namespace korvane::bench
