#pragma once
// File names the file commands propose and read: the model's name made safe as a file stem,
// the extension rule of the save dialog and the stem a new model takes as its name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The stem proposed when there is no usable name.
inline constexpr std::string_view kFallbackFileStem = "Naamloos";

// The model's name made safe as a file stem (`safe_file_stem`, text/file_stem.hpp), with
// kFallbackFileStem when nothing usable is left.
std::string safe_file_stem_of_name(std::string_view name);

// Whether the path's file name has an extension: a dot after its first character.
bool has_file_extension(const std::filesystem::path& path);

// The file name's stem (without its last extension) as text; none when it is empty or not valid
// UTF-8.
std::optional<std::string> file_stem_text(const std::filesystem::path& path);

}  // namespace korvane
