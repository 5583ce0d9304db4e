/*
 * Words the question about replacing a file from the path's text alone, and looks on disk whether
 * a path's name is already taken.
 */
#include "platform/file_dialogs.hpp"

#include <system_error>

namespace korvane {

ReplaceQuestion replace_question(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  std::string folder = parent.filename().string();
  // The root has no filename of its own: for "/a.txt" the folder is shown as "/".
  if (folder.empty()) folder = parent.string();
  return ReplaceQuestion{
      "Er bestaat al een bestand met de naam \"" + path.filename().string() + "\". Wilt u het vervangen?",
      "Het bestand staat al in \"" + folder + "\". Door het te vervangen wordt de inhoud overschreven.",
  };
}

bool path_is_taken(const std::filesystem::path& path) {
  std::error_code error;
  // Does not follow a link, so one whose target is gone still counts as an entry.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  // An entry that cannot be examined may be there: better asked once too often.
  if (error) return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
  // Tests the status already fetched; passing the path instead would follow the link.
  return std::filesystem::exists(status);
}

}  // namespace korvane
