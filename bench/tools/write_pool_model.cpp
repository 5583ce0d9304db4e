// Writes a generated BPMN view of many pools or lanes, sound or damaged, as a model file: the
// input of bench/damaged_pools_to_title.sh.
// usage: write_pool_model PATH ARRANGEMENT COUNT
//   ARRANGEMENT: apart, stacked, tiled, off-grid, lanes-apart or lanes-stacked
#include <cstdio>
#include <cstdlib>

#include "persist/model_file.hpp"
#include "pool_views.hpp"

int main(int argc, char** argv) {
  korvane::bench::PoolArrangement arrangement{};
  const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  if (argc != 4 || !korvane::bench::pool_arrangement_named(argv[2], arrangement) || count <= 0 || count > 1'000'000) {
    std::fprintf(stderr,
                 "gebruik: write_pool_model PAD SCHIKKING AANTAL\n"
                 "  SCHIKKING: apart, stacked, tiled, off-grid, lanes-apart of lanes-stacked\n");
    return 2;
  }
  const korvane::Document doc = korvane::bench::make_pool_view(arrangement, static_cast<int>(count));
  if (korvane::Status status = korvane::save_model_file(argv[1], doc); !status) {
    std::fprintf(stderr, "%s\n", status.error().c_str());
    return 1;
  }
  return 0;
}
