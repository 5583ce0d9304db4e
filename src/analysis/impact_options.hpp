#pragma once
// What an impact trace follows: which kinds of dependency take part and how many steps deep.
#include <array>
#include <cstdint>
#include <utility>

namespace korvane {

// The ten kinds of dependency, in the order of the impact window's kind filter.
enum class DependencyKind : std::uint8_t {
  Serving,
  Realization,
  Assignment,
  Composition,
  Aggregation,
  AccessRead,      // Access with access kind Access or Read
  AccessWrite,     // Access with access kind Write or ReadWrite
  TriggeringFlow,  // Triggering and Flow
  Influence,
  Association,     // directed or not
};

inline constexpr std::size_t kDependencyKindCount = 10;

struct ImpactOptions {
  // A kind takes part when some pair names it with the flag set.
  std::array<std::pair<DependencyKind, bool>, kDependencyKindCount> kinds{};
  // The largest number of steps a trace takes.
  std::uint32_t max_depth = 3;

  friend bool operator==(const ImpactOptions&, const ImpactOptions&) = default;
};

// The ten kinds in filter order, Serving to AccessWrite enabled, the other three not; depth 3.
inline ImpactOptions default_impact_options() {
  ImpactOptions options;
  for (std::size_t i = 0; i < kDependencyKindCount; ++i) {
    options.kinds[i] = {static_cast<DependencyKind>(i), i < 7};
  }
  options.max_depth = 3;
  return options;
}

}  // namespace korvane
