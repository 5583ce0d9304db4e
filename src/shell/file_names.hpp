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

// A name made safe as the stem of a file name on every system the program runs on: white space
// at both ends removed; path separators, control characters and the characters Windows refuses
// in file names (< > : " | ? *) each replaced by "-"; dots and white space at both ends removed
// (so never "." or ".."); nothing left gives kFallbackFileStem; a name that Windows reserves for
// a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, in any case, also before a dot)
// gets a leading "_".
std::string safe_file_stem_of_name(std::string_view name);

// Whether the path's file name has an extension: a dot after its first character.
bool has_file_extension(const std::filesystem::path& path);

// The file name's stem (without its last extension) as text; none when it is empty or not valid
// UTF-8.
std::optional<std::string> file_stem_text(const std::filesystem::path& path);

}  // namespace korvane
