/*
 * Builds the storage path under the user's data root and moves a folder kept under the former name
 * to the current one. Both names go through the same path function, so the two layouts match. The
 * migration reports nothing: each failed check or step ends it quietly.
 */
#include "platform/storage_folder.hpp"

#include <cstdlib>
#include <system_error>

namespace korvane {

namespace fs = std::filesystem;

std::optional<fs::path> per_user_data_root() {
#ifdef _WIN32
  const wchar_t* appdata = _wgetenv(L"APPDATA");
  if (appdata && *appdata) {
    fs::path root(appdata);
    if (root.is_absolute()) return root;
  }
  return std::nullopt;
#else
  // A relative $XDG_DATA_HOME is invalid and is ignored, as the XDG rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    fs::path root(xdg);
    if (root.is_absolute()) return root;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    fs::path root(home);
    if (root.is_absolute()) return root / ".local" / "share";
  }
  return std::nullopt;
#endif
}

fs::path storage_folder_in(const fs::path& root, std::string_view name) {
  // With root /r and name "n" this gives /r/n/data; an absolute name would replace the root.
  return root / fs::path(name) / "data";
}

std::optional<fs::path> storage_folder(std::string_view name) {
  auto root = per_user_data_root();
  if (!root) return std::nullopt;
  return storage_folder_in(*root, name);
}

fs::path store_file_in(const fs::path& folder) { return folder / "store.kv"; }

void migrate_storage_folder(const fs::path& root) {
  const fs::path former = storage_folder_in(root, kFormerStorageName);
  const fs::path target = storage_folder_in(root, kStorageName);
  std::error_code ec;
  if (!fs::is_directory(fs::status(former, ec))) return;
  // Only a target that certainly does not exist is replaced; one that cannot be examined
  // is left alone.
  fs::file_status target_status = fs::symlink_status(target, ec);
  // symlink_status does not follow links, so even a dangling link at the target counts as
  // existing.
  if (target_status.type() != fs::file_type::not_found) return;
  // rename does not create missing parent folders.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return;
  // On failure the error is dropped and a later call can try again.
  fs::rename(former, target, ec);
}

void migrate_storage_folder() {
  if (auto root = per_user_data_root()) migrate_storage_folder(*root);
}

}  // namespace korvane
