// Writes the generated reference model, scaled, as a model file: the input of the start-up
// measurement (bench/start_to_title.sh).
// usage: write_reference_model PATH [FACTOR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "persist/model_file.hpp"
#include "reference_model.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "gebruik: write_reference_model PAD [FACTOR]\n");
    return 2;
  }
  const double factor = argc == 3 ? std::strtod(argv[2], nullptr) : 1.0;
  if (!(factor > 0.0)) {
    std::fprintf(stderr, "factor moet groter dan 0 zijn\n");
    return 2;
  }
  const korvane::Document doc = korvane::bench::make_reference_model(korvane::bench::scaled_reference_model(factor));
  if (korvane::Status status = korvane::save_model_file(argv[1], doc); !status) {
    std::fprintf(stderr, "%s\n", status.error().c_str());
    return 1;
  }
  return 0;
}
