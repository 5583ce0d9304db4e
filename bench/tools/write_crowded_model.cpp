// Writes a generated view of thousands of pools, lanes or databases, sound or damaged, as a model
// file: the input of bench/crowded_views_to_title.sh.
// usage: write_crowded_model PATH VIEW COUNT
//   VIEW: pools-apart, pools-stacked, pools-tiled, pools-off-grid, lanes-apart, lanes-stacked,
//         databases-apart, databases-stacked or databases-tiled
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crowded_views.hpp"
#include "write_text_file.hpp"

int main(int argc, char** argv) {
  korvane::bench::CrowdedView view{};
  const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  if (argc != 4 || !korvane::bench::crowded_view_named(argv[2], view) || count <= 0 || count > 1'000'000) {
    std::fprintf(stderr,
                 "gebruik: write_crowded_model PAD VIEW AANTAL\n"
                 "  VIEW: pools-apart, pools-stacked, pools-tiled, pools-off-grid, lanes-apart, lanes-stacked,\n"
                 "        databases-apart, databases-stacked of databases-tiled\n");
    return 2;
  }
  return korvane::bench::write_text_file(argv[1], korvane::bench::crowded_view_file(view, static_cast<int>(count)));
}
