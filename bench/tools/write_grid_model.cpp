// Writes one generated ArchiMate view of a grid of application components (bench/grid_view.hpp)
// as a model file: the input of measuring the real program with the pointer moving over a
// large view.
// usage: write_grid_model PATH NODES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grid_view.hpp"
#include "persist/model_file.hpp"

int main(int argc, char** argv) {
  const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (argc != 3 || count <= 0 || count > 1'000'000) {
    std::fprintf(stderr, "gebruik: write_grid_model PAD AANTAL\n");
    return 2;
  }
  const std::string text = korvane::model_file_text(korvane::bench::grid_landscape(static_cast<int>(count)));
  std::FILE* file = std::fopen(argv[1], "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "niet geschreven: %s\n", argv[1]);
    return 1;
  }
  return 0;
}
