// The end of each tool that writes a model file: the text written whole to the path, or a
// message; what main returns.
#pragma once

#include <cstdio>
#include <string_view>

namespace korvane::bench {

inline int write_text_file(const char* path, std::string_view text) {
  std::FILE* file = std::fopen(path, "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "niet geschreven: %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace korvane::bench
