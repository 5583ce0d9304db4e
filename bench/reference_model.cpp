#include "reference_model.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::bench {

ReferenceModelSize scaled_reference_model(double factor) {
  ReferenceModelSize size;
  auto scale = [factor](int n) { return std::max(1, static_cast<int>(std::lround(n * factor))); };
  size.elements = scale(size.elements);
  size.relationships = scale(size.relationships);
  size.views = scale(size.views);
  size.folders = scale(size.folders);
  return size;
}

}  // namespace korvane::bench
