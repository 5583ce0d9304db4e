#pragma once
// Generated BPMN views of many pools or of one pool of many lanes, sound and damaged as a
// hand-written, generated or damaged file may hold them: the input of the pool pass's
// benchmarks and of bench/damaged_pools_to_title.sh.
#include <string_view>

#include "model/document.hpp"

namespace korvane::bench {

enum class PoolArrangement {
  // Pools of two lanes with a task in each, one below the other 40 apart on the grid: a view
  // as the canvas leaves it.
  Apart,
  // The same pools all on one spot.
  Stacked,
  // The same pools each overlapping the next by half its height.
  Tiled,
  // The pools apart, each with its content a few units off the grid.
  OffGrid,
  // One pool of `count` lanes with a task in each, stacked as the canvas leaves them.
  LanesApart,
  // One pool of `count` lanes all on one spot, each with its task.
  LanesStacked,
};

// The arrangement's name as the tools and benchmarks write it ("apart", "stacked", "tiled",
// "off-grid", "lanes-apart", "lanes-stacked"), and back; none for an unknown name.
std::string_view pool_arrangement_name(PoolArrangement arrangement);
bool pool_arrangement_named(std::string_view name, PoolArrangement& arrangement);

// A document whose only view is a BPMN view of `count` pools (or lanes) so arranged, its model
// holding exactly the view's elements.
Document make_pool_view(PoolArrangement arrangement, int count);

}  // namespace korvane::bench
