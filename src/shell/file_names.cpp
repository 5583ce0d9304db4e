/*
 * Turns names into file stems and reads stems and extensions from paths.
 */
#include "shell/file_names.hpp"

#include "persist/utf8_check.hpp"
#include "text/file_stem.hpp"

namespace korvane {

std::string safe_file_stem_of_name(std::string_view name) { return safe_file_stem(name, kFallbackFileStem); }

// ".plessdoc" counts as having no extension, "a." as having one.
bool has_file_extension(const std::filesystem::path& path) { return !path.filename().extension().empty(); }

// None when the path ends in a separator or the stem is not UTF-8; "a.b.xml" gives "a.b".
std::optional<std::string> file_stem_text(const std::filesystem::path& path) {
  std::string stem = path.filename().stem().string();
  if (stem.empty() || !is_valid_utf8(stem)) return std::nullopt;
  return stem;
}

}  // namespace korvane
