#pragma once
// Generated views of thousands of containers, sound and damaged as a hand-written, generated or
// damaged file may hold them: BPMN views of many pools or of one pool of many lanes, and ERD
// views of many databases. The input of the layout passes' benchmarks and of
// bench/crowded_views_to_title.sh.
#include <string>
#include <string_view>

#include "model/document.hpp"

namespace korvane::bench {

enum class CrowdedView {
  // Pools of two lanes with a task in each, one below the other 40 apart on the grid: a view
  // as the canvas leaves it.
  PoolsApart,
  // The same pools all on one spot.
  PoolsStacked,
  // The same pools each overlapping the next by half its height.
  PoolsTiled,
  // The pools apart, each with its content a few units off the grid (as a file holds them only
  // in crowded_view_file: the program writes positions on the grid).
  PoolsOffGrid,
  // One pool of `count` lanes with a task in each, stacked as the canvas leaves them.
  LanesApart,
  // One pool of `count` lanes all on one spot, each with its task.
  LanesStacked,
  // Databases of three tables each (three columns), fitted, in rows apart on the grid.
  DatabasesApart,
  // The same databases all on one spot.
  DatabasesStacked,
  // The same databases in one column, each overlapping the next by half its height.
  DatabasesTiled,
};

// The view's name as the tools and benchmarks write it ("pools-apart", "pools-stacked",
// "pools-tiled", "pools-off-grid", "lanes-apart", "lanes-stacked", "databases-apart",
// "databases-stacked", "databases-tiled"), and back: false for an unknown name.
std::string_view crowded_view_name(CrowdedView view);
bool crowded_view_named(std::string_view name, CrowdedView& view);

// A document whose only view is such a view of `count` pools, lanes or databases, its model
// holding exactly the view's elements and relationships.
Document make_crowded_view(CrowdedView view, int count);
// The same, made once per run.
const Document& crowded_view(CrowdedView view, int count);
// The model file of such a view, as a generator or a hand-written file may hold it: with
// PoolsOffGrid every node a few units off the file's grid, where the program never writes one.
std::string crowded_view_file(CrowdedView view, int count);

}  // namespace korvane::bench
