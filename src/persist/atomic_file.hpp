#pragma once
// Whole-file reading and crash-safe writing. A write goes to a temporary file in the target's
// folder (see AtomicWriteWay), is flushed to disk and renamed over the target; on any failure
// the temporary file is removed and the previous file is left exactly as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "persist/large_block.hpp"
#include "text/result.hpp"

namespace korvane {

// How the temporary file is made: `Best` writes an unnamed file where the file system has them
// and names it only for the rename, otherwise (and with `NamedOnly`, for tests) it writes a file
// under the temporary name from the start. Either way the temporary name is derived from the
// target's, so a save that is killed leaves at most one temporary file per target, which the
// next save of that target replaces.
enum class AtomicWriteWay { Best, NamedOnly };

// What stands at a path, as far as a save needs to tell whether another program has changed it
// since it was read or written: the file's device, inode, size and modification time (to the
// nanosecond), after following links, and whether the path itself is a link. Looked up with
// `lstat` and `stat` only; the content is never read.
struct FileStamp {
  bool exists = false;  // something could be looked up at the path (after following links)
  bool link = false;    // the path itself is a symbolic link (also one that leads nowhere)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of what stands at `path` now.
FileStamp stamp_of_path(const std::filesystem::path& path);

// Whether a write to `a` and one to `b` replace the same entry of the same folder: after the
// links at the end of each path are followed (as write_file_atomically follows them), the same
// name in the same folder (by device and inode, however the folder is spelled: through a link,
// "..", a relative path). False when a folder cannot be looked up.
bool same_file_entry(const std::filesystem::path& a, const std::filesystem::path& b);

// How write_file_atomically treats the target.
struct WriteTarget {
  // A link at the path is followed (the file it leads to is replaced and the link kept);
  // false: the link itself is replaced by the file written, and what it led to stays as it is.
  bool follow_link = true;
  // Where given: the stamp of the file written, taken from the file itself before it took the
  // target's place (so what another program does to the path afterwards is not in it).
  FileStamp* written = nullptr;
  // Where given: the target is replaced only while what stands at the path is still what this
  // stamp says. It is looked up once more (stamp_of_path) at the last moment, after the new file
  // is written and flushed and just before the rename; when it differs, the temporary file is
  // removed, nothing is replaced, `changed` (where given) is set to what was found, and the
  // write fails with kTargetChangedMeanwhile. A change made in the microseconds between that
  // look and the rename is not seen: no lock that other programs honour covers a rename.
  const FileStamp* unchanged = nullptr;
  std::optional<FileStamp>* changed = nullptr;
};

// The refusal of a write whose target changed while it was written (WriteTarget::unchanged).
inline constexpr const char* kTargetChangedMeanwhile = "het bestand is intussen door een ander programma gewijzigd";

// The moments of a write that replaces a file, at which a test acts as another program would.
enum class ReplaceMoment : std::uint8_t {
  TextMade,     // save_model_file: the new content is made in memory, nothing is written yet
  FileWritten,  // write_file_atomically: the new file is written and flushed beside the target;
                // next the target is looked at once more and the new file renamed over it
};
// The function called at each moment on this thread while it is set (for tests; none by
// default); gives the one it replaces.
using ReplaceMomentHook = std::function<void(ReplaceMoment)>;
ReplaceMomentHook set_replace_moment_hook(ReplaceMomentHook hook);
// Calls this thread's hook, if any.
void at_replace_moment(ReplaceMoment moment);

// Writes `bytes` as the whole content of `path`, following links (saving through a link updates
// the file it points to and keeps the link). Only a regular file is replaced: a folder at the
// target ("het pad is een map") or anything else (kTargetNotRegular: a pipe, a socket, a
// device), also at the end of a link, is refused before anything is written. The file
// written takes the mode, and where the system allows it the owner and group, of the file it
// replaces. A file with more than one hard link is replaced for this path only: the other
// links keep the old content. The error text is a Dutch description of what failed (without a
// prefix such as "opslaan mislukt: ").
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                             AtomicWriteWay way = AtomicWriteWay::Best);
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes, WriteTarget target,
                             AtomicWriteWay way = AtomicWriteWay::Best);

// The refusals of a path that names something other than a regular file (a device, a pipe, a
// socket): for reading, and for an export's target; and of an export's target that is a link.
inline constexpr const char* kPathNotRegular = "het pad is geen gewoon bestand";
inline constexpr const char* kTargetNotRegular = "het doel is geen gewoon bestand";
inline constexpr const char* kTargetIsALink = "het doel is een symbolische koppeling";

// An open folder in which files and sub-folders are made by name, never through a link at that
// name: for exports into a folder the user chose, where a link planted there must not send a
// write elsewhere. Closed with the handle.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  enum class Missing { Made, Refused };
  // The folder at `path` (the empty path: the working folder), made with its missing parents
  // first when asked. Links on the way are followed: the path is the user's choice.
  static Result<FolderHandle> open(const std::filesystem::path& path, Missing missing);
  // The sub-folder `name` (one path component), made when missing. A link at that name is
  // refused ("de map {name} is een symbolische koppeling"), and so is a file.
  Result<FolderHandle> sub_folder(const std::string& name) const;

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Writes `bytes` as the whole file `name` (one path component) of the folder, atomically as
// write_file_atomically does, when nothing or a regular file stands at that name; a link there
// (kTargetIsALink), a folder or anything else (kTargetNotRegular) is refused and left alone.
Status write_new_or_regular_file(const FolderHandle& folder, const std::string& name, std::string_view bytes);

// A Dutch description of a system error number of a file operation ("de schijf is vol").
std::string describe_file_error(int code);

// A regular file opened for reading (the caller closes `fd`) and its size then.
struct ReadableFile {
  int fd = -1;
  std::size_t size = 0;
};

// Opens the file at `path` for reading when it is a regular file after following links; a
// folder ("het pad is een map") and anything else (kPathNotRegular) is refused before it is
// opened for reading, so that a pipe never makes the caller wait and a device is never read.
Result<ReadableFile> open_regular_file(const std::filesystem::path& path);

// Reads the whole regular file (open_regular_file). The error text is a Dutch description
// (without a prefix).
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
