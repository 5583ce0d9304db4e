/*
 * Counts text versions up from 1 in one shared, unlocked counter.
 */
#include "shell/snapshot_text.hpp"

namespace korvane {

std::uint64_t next_snapshot_version() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace korvane
