#pragma once
// The folder of files a random session works in: model files and exchange-format files made by
// the program's own writers, the sample models of the tests' data, damaged and empty files; and
// the answers of the native dialogs the session meets, drawn from them: paths to open and to save
// to (new ones, existing ones, ones that cannot be written), export folders, cancels and dialogs
// that cannot be shown.
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "model/document.hpp"
#include "support/fake_file_dialogs.hpp"

namespace korvane::testing {

class MonkeyFiles {
 public:
  // A folder of its own for the session of `seed`, named so that its path has the same width on
  // screen in every run (so a replay clicks where the run clicked).
  MonkeyFiles(std::uint64_t seed, const std::filesystem::path& samples, const Document& start);
  ~MonkeyFiles();
  MonkeyFiles(const MonkeyFiles&) = delete;
  MonkeyFiles& operator=(const MonkeyFiles&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // Queues the answer to the dialog.
  void answer(const DialogRequest& request, FakeFileDialogs& dialogs, std::mt19937_64& random);
  // The answer to the question whether a file may be replaced.
  static bool answer_replace(std::mt19937_64& random);
  // A file of the folder (sorted, so that runs agree), or one that does not exist.
  std::filesystem::path any_file(std::mt19937_64& random) const;
  // Another program writes the file at `path` anew: another model file's bytes, or damaged ones.
  void change_on_disk(const std::filesystem::path& path, std::mt19937_64& random) const;

 private:
  std::vector<std::filesystem::path> files_with(const std::vector<FileFilter>& filters) const;
  std::vector<std::filesystem::path> all_files() const;
  // Keeps the export folders from growing without end over a long run.
  void prune_exports() const;

  std::filesystem::path folder_;
};

}  // namespace korvane::testing
