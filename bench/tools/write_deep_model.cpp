// Writes a model file of folders each in the one before, or of as many folders at the top level
// (tests/model/deep_documents.hpp): the input of measuring the real program's frames with the
// pointer moving over the Views pane of a deep or wide folder tree.
// usage: write_deep_model PATH FOLDERS keten|plat
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/deep_documents.hpp"
#include "persist/model_file.hpp"
#include "write_text_file.hpp"

int main(int argc, char** argv) {
  const long count = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
  const std::string_view shape = argc == 4 ? argv[3] : "";
  if (argc != 4 || count <= 0 || count > 10'000'000 || (shape != "keten" && shape != "plat")) {
    std::fprintf(stderr, "gebruik: write_deep_model PAD AANTAL keten|plat\n");
    return 2;
  }
  using korvane::testing::Nesting;
  return korvane::bench::write_text_file(argv[1], korvane::model_file_text(korvane::testing::folder_chain_document(
      static_cast<std::size_t>(count), nullptr, shape == "keten" ? Nesting::Chain : Nesting::Flat)));
}
