#pragma once
// Where the program keeps its per-user files: the per-user data root (Linux: $XDG_DATA_HOME
// or ~/.local/share; Windows: the roaming application-data folder), then a folder named
// after the program, then "data". All folder logic of the per-user store lives here.
#include <filesystem>
#include <optional>
#include <string_view>

namespace korvane {

// The name of the program's storage folder, and the one it had under its former title.
inline constexpr std::string_view kStorageName = "korvane";
inline constexpr std::string_view kFormerStorageName = "Plessary";

// The per-user data root, or none when it cannot be determined.
std::optional<std::filesystem::path> per_user_data_root();

// `root`/`name`/data.
std::filesystem::path storage_folder_in(const std::filesystem::path& root, std::string_view name);

// The storage folder of `name` under the per-user data root, or none without a root.
std::optional<std::filesystem::path> storage_folder(std::string_view name);

// The key-value store's file inside a storage folder.
std::filesystem::path store_file_in(const std::filesystem::path& storage_folder);

// Moves the former title's storage folder to the program's storage folder under `root`,
// only when the former one is an existing folder and the new one does not exist; the new
// folder's parent is created when missing. Every failure is ignored.
void migrate_storage_folder(const std::filesystem::path& root);

// The same under the per-user data root; nothing without a root.
void migrate_storage_folder();

}  // namespace korvane
