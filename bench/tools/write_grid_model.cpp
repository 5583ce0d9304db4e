// Writes one generated ArchiMate view of a grid of application components (bench/grid_view.hpp)
// as a model file: the input of measuring the real program with the pointer moving over a
// large view.
// usage: write_grid_model PATH NODES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grid_view.hpp"
#include "persist/model_file.hpp"
#include "write_text_file.hpp"

int main(int argc, char** argv) {
  const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc != 3 || count <= 0 || count > 1'000'000) {
    std::fprintf(stderr, "gebruik: write_grid_model PAD AANTAL\n");
    return 2;
  }
  return korvane::bench::write_text_file(argv[1],
                                         korvane::model_file_text(korvane::bench::grid_landscape(static_cast<int>(count))));
}
