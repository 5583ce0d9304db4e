#pragma once
// Whole-file reading and crash-safe writing. A write goes to a temporary file in the target's
// folder (see AtomicWriteWay), is flushed to disk and renamed over the target; on any failure
// the temporary file is removed and the previous file is left exactly as it was.
#include <filesystem>
#include <string>
#include <string_view>

#include "persist/large_block.hpp"
#include "text/result.hpp"

namespace korvane {

// How the temporary file is made: `Best` writes an unnamed file where the file system has them
// and names it only for the rename, otherwise (and with `NamedOnly`, for tests) it writes a file
// under the temporary name from the start. Either way the temporary name is derived from the
// target's, so a save that is killed leaves at most one temporary file per target, which the
// next save of that target replaces.
enum class AtomicWriteWay { Best, NamedOnly };

// Writes `bytes` as the whole content of `path`. The error text is a Dutch description of
// what failed (without a prefix such as "opslaan mislukt: ").
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                             AtomicWriteWay way = AtomicWriteWay::Best);

// A Dutch description of a system error number of a file operation ("de schijf is vol").
std::string describe_file_error(int code);

// Reads the whole file. The error text is a Dutch description (without a prefix).
Result<std::string> read_whole_file(const std::filesystem::path& path);

// A file's bytes in one buffer of the file's size, not cleared before it is read into (for
// model files of hundreds of megabytes).
class FileBytes {
 public:
  std::string_view view() const { return {reinterpret_cast<const char*>(block_.data()), size_}; }
  // The bytes in [from, to) are read: their memory may go (whole pages of it) before the rest
  // is read. Parts of the view apart may be released from several threads at once.
  void release(std::size_t from, std::size_t to) { block_.release_pages(from, to); }

 private:
  friend Result<FileBytes> read_file_bytes(const std::filesystem::path& path);
  LargeBlock block_;
  std::size_t size_ = 0;
};

// Reads the whole file as read_whole_file does, into one buffer.
Result<FileBytes> read_file_bytes(const std::filesystem::path& path);

}  // namespace korvane
