#include "persist/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "persist/parallel_tasks.hpp"

namespace korvane {

std::string describe_file_error(int code) {
  switch (code) {
    case ENOENT: return "het bestand of de map bestaat niet";
    case ENOTDIR: return "een deel van het pad is geen map";
    case EACCES:
    case EPERM: return "geen toegang";
    case ENOSPC: return "de schijf is vol";
    case EDQUOT: return "het schijfquotum is op";
    case EROFS: return "het bestandssysteem is alleen-lezen";
    case EISDIR: return "het pad is een map";
    case ENAMETOOLONG: return "de naam is te lang";
    case ELOOP: return "te veel symbolische koppelingen";
    case EIO: return "invoer-/uitvoerfout";
    default: return std::string("systeemfout: ") + std::strerror(code);
  }
}

namespace {

Error errno_error(int code) { return Error{describe_file_error(code)}; }

// The temporary name of a target: short (so a target whose own name is near the file-system
// limit can still be written) and always the same for the same target, so a temporary file
// left by a save that was killed is replaced by the next save of that file instead of staying.
std::string temporary_name(std::string_view name) {
  // FNV-1a of the file name: stable across runs and builds.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char temp[40];
  std::snprintf(temp, sizeof temp, ".korvane-%016llx.tmp", static_cast<unsigned long long>(hash));
  return temp;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

Status write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return {};
}

// Gives the file written the owner, group and permissions of the regular file it replaces: the
// owner and group as far as the system lets this process give them (root any; another user only
// a group of its own, else nothing), the permissions after them, since a change of owner may
// clear the set-id bits.
void copy_owner_and_mode(int fd, const struct stat* existing) {
  if (existing == nullptr) return;
  struct stat made;
  if (::fstat(fd, &made) == 0 && (made.st_uid != existing->st_uid || made.st_gid != existing->st_gid)) {
    if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    }
  }
  ::fchmod(fd, existing->st_mode & 07777);
}

FileStamp stamp_of(const struct stat& info, bool link) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.link = link;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified_seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  stamp.modified_nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// What the write knows of the file it replaces and is asked to give back.
struct Replacing {
  const struct stat* existing = nullptr;  // the regular file at the target; null when none
  bool link = false;                      // the path asked for is a link (for the stamp)
  FileStamp* written = nullptr;
  // The path asked for and what must still stand there at the rename (WriteTarget::unchanged).
  const std::filesystem::path* requested = nullptr;
  const FileStamp* unchanged = nullptr;
  std::optional<FileStamp>* changed = nullptr;
};

thread_local ReplaceMomentHook replace_moment_hook;

// The last look before the rename: what stands at the path asked for is still what the caller
// expects. One lookup of the path (two when it is a link); the rename follows at once.
Status still_unchanged(const Replacing& replacing) {
  at_replace_moment(ReplaceMoment::FileWritten);
  if (replacing.unchanged == nullptr) return {};
  const FileStamp now = stamp_of_path(*replacing.requested);
  if (now == *replacing.unchanged) return {};
  if (replacing.changed != nullptr) *replacing.changed = now;
  return Error{kTargetChangedMeanwhile};
}

// The written file's stamp, once its bytes are on disk and before it takes the target's place.
Status take_stamp(int fd, const Replacing& replacing) {
  if (replacing.written == nullptr) return {};
  struct stat info;
  if (::fstat(fd, &info) != 0) return errno_error(errno);
  *replacing.written = stamp_of(info, replacing.link);
  return {};
}

// Writes and flushes the bytes into a file that has no name yet, gives it the temporary name
// and renames that over the target. Nothing is left behind if the process dies before the
// name is given; a name given is the target's own temporary name. None when the file system
// has no unnamed files, so the caller writes through a named temporary file instead.
std::optional<Status> write_through_unnamed_file(int folder, const std::string& name, std::string_view bytes,
                                                 const Replacing& replacing) {
#if defined(O_TMPFILE)
  int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  copy_owner_and_mode(fd, replacing.existing);
  Status status = write_all(fd, bytes);
  if (status && ::fsync(fd) != 0) status = errno_error(errno);
  if (status) status = take_stamp(fd, replacing);
  if (status) {
    const std::string temp = temporary_name(name);
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    int linked = ::linkat(AT_FDCWD, proc, folder, temp.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == EEXIST) {  // left by an earlier save that did not finish
      ::unlinkat(folder, temp.c_str(), 0);
      linked = ::linkat(AT_FDCWD, proc, folder, temp.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked != 0) {
      ::close(fd);
      return std::nullopt;  // no /proc, or links not allowed here: the named way
    }
    status = still_unchanged(replacing);
    if (status && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) status = errno_error(errno);
    if (!status) ::unlinkat(folder, temp.c_str(), 0);
  }
  if (::close(fd) != 0 && status) status = errno_error(errno);
  return status;
#else
  (void)folder;
  (void)name;
  (void)bytes;
  (void)replacing;
  return std::nullopt;
#endif
}

// The same through the target's temporary name from the start.
Status write_through_named_file(int folder, const std::string& name, std::string_view bytes,
                                const Replacing& replacing) {
  const std::string temp = temporary_name(name);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::openat(folder, temp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier save that did not finish
    ::unlinkat(folder, temp.c_str(), 0);
    fd = ::openat(folder, temp.c_str(), kFlags, 0644);
  }
  if (fd < 0) return errno_error(errno);
  copy_owner_and_mode(fd, replacing.existing);
  Status status = write_all(fd, bytes);
  if (status && ::fsync(fd) != 0) status = errno_error(errno);
  if (status) status = take_stamp(fd, replacing);
  if (::close(fd) != 0 && status) status = errno_error(errno);
  if (status) status = still_unchanged(replacing);
  if (status && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) status = errno_error(errno);
  if (!status) ::unlinkat(folder, temp.c_str(), 0);
  return status;
}

// Writes the file `name` of the open folder; the rename never follows a link at that name.
Status write_in_folder(int folder, const std::string& name, std::string_view bytes, AtomicWriteWay way,
                       const Replacing& replacing) {
  std::optional<Status> written;
  if (way == AtomicWriteWay::Best) written = write_through_unnamed_file(folder, name, bytes, replacing);
  if (!written) written = write_through_named_file(folder, name, bytes, replacing);
  if (!*written) return *written;
  ::fsync(folder);  // makes the rename itself durable
  return {};
}

// What stands at `name` in the folder, without following a link: its status in `info`, false
// when nothing does.
Result<bool> entry_status(int folder, const std::string& name, struct stat& info) {
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno == ENOENT) return false;
  return errno_error(errno);
}

// A link is followed, so saving through it updates the file it points to and keeps the link.
std::filesystem::path resolve_links(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path target = path;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
    std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return target;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

int open_folder(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

ReplaceMomentHook set_replace_moment_hook(ReplaceMomentHook hook) {
  return std::exchange(replace_moment_hook, std::move(hook));
}

void at_replace_moment(ReplaceMoment moment) {
  if (replace_moment_hook) replace_moment_hook(moment);
}

bool same_file_entry(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::filesystem::path end_a = resolve_links(a);
  const std::filesystem::path end_b = resolve_links(b);
  if (!end_a.has_filename() || !end_b.has_filename() || end_a.filename() != end_b.filename()) return false;
  struct stat folder_a;
  struct stat folder_b;
  return ::stat(folder_of(end_a).c_str(), &folder_a) == 0 && ::stat(folder_of(end_b).c_str(), &folder_b) == 0 &&
         folder_a.st_dev == folder_b.st_dev && folder_a.st_ino == folder_b.st_ino;
}

FileStamp stamp_of_path(const std::filesystem::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return FileStamp{};
  const bool link = S_ISLNK(info.st_mode);
  if (link && ::stat(path.c_str(), &info) != 0) {
    FileStamp stamp;
    stamp.link = true;
    return stamp;
  }
  return stamp_of(info, link);
}

Status write_file_atomically(const std::filesystem::path& requested, std::string_view bytes,
                             AtomicWriteWay way) {
  return write_file_atomically(requested, bytes, WriteTarget{}, way);
}

Status write_file_atomically(const std::filesystem::path& requested, std::string_view bytes, WriteTarget target,
                             AtomicWriteWay way) {
  if (requested.empty() || !requested.has_filename()) return Error{"geen bestandsnaam"};
  struct stat info;
  const bool link = ::lstat(requested.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  const std::filesystem::path path = target.follow_link ? resolve_links(requested) : requested;
  const int folder = open_folder(folder_of(path));
  if (folder < 0) return errno_error(errno);
  const std::string name = path.filename().native();
  // Only a regular file is replaced: a rename over a pipe or a device would put a file where
  // the system or another program expects that node.
  Result<bool> exists = entry_status(folder, name, info);
  Status status;
  if (!exists) {
    status = Error{exists.error()};
  } else if (*exists && S_ISDIR(info.st_mode)) {
    status = errno_error(EISDIR);
  } else if (*exists && S_ISLNK(info.st_mode) && target.follow_link) {
    status = errno_error(ELOOP);  // still a link after as many as are followed
  } else if (*exists && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    status = Error{kTargetNotRegular};
  } else {
    const Replacing replacing{
        .existing = *exists && S_ISREG(info.st_mode) ? &info : nullptr,
        .link = link && target.follow_link,  // a link not followed is replaced
        .written = target.written,
        .requested = &requested,
        .unchanged = target.unchanged,
        .changed = target.changed};
    status = write_in_folder(folder, name, bytes, way, replacing);
  }
  ::close(folder);
  return status;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Result<FolderHandle> FolderHandle::open(const std::filesystem::path& path, Missing missing) {
  if (missing == Missing::Made && !path.empty()) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
  }
  FolderHandle folder;
  folder.fd_ = open_folder(path.empty() ? std::filesystem::path(".") : path);
  if (folder.fd_ < 0) return errno_error(errno);
  return folder;
}

namespace {

// What stands at `name` in the folder, without following a link; 0 when nothing does.
Result<mode_t> entry_type(int folder, const std::string& name) {
  struct stat info;
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return info.st_mode & S_IFMT;
  if (errno == ENOENT) return mode_t{0};
  return errno_error(errno);
}

Status valid_entry_name(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return Error{"ongeldige naam"};
  }
  return {};
}

}  // namespace

Result<FolderHandle> FolderHandle::sub_folder(const std::string& name) const {
  if (Status valid = valid_entry_name(name); !valid) return Error{valid.error()};
  if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) return errno_error(errno);
  Result<mode_t> type = entry_type(fd_, name);
  if (!type) return Error{type.error()};
  if (*type == S_IFLNK) return Error{"de map " + name + " is een symbolische koppeling"};
  if (*type != S_IFDIR) return Error{"de map " + name + " is geen map maar een bestand"};
  FolderHandle folder;
  // No link followed here either: one put in place since the look above is refused.
  folder.fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder.fd_ < 0) {
    if (errno == ELOOP) return Error{"de map " + name + " is een symbolische koppeling"};
    return errno_error(errno);
  }
  return folder;
}

Status write_new_or_regular_file(const FolderHandle& folder, const std::string& name, std::string_view bytes) {
  if (Status valid = valid_entry_name(name); !valid) return valid;
  struct stat info;
  Result<bool> exists = entry_status(folder.fd(), name, info);
  if (!exists) return Error{exists.error()};
  if (*exists && S_ISLNK(info.st_mode)) return Error{kTargetIsALink};
  if (*exists && S_ISDIR(info.st_mode)) return errno_error(EISDIR);
  if (*exists && !S_ISREG(info.st_mode)) return Error{kTargetNotRegular};
  return write_in_folder(folder.fd(), name, bytes, AtomicWriteWay::Best, Replacing{.existing = *exists ? &info : nullptr, .link = false, .written = nullptr});
}

namespace {

// Reads the open file from its start to its end into `out` (which `reserve` makes room for),
// growing it only when the file is longer than its size said.
template <class Grow>
Status read_to_end(int fd, char*& data, std::size_t& capacity, std::size_t& size, Grow grow) {
  for (;;) {
    if (size == capacity) {
      grow(capacity == 0 ? std::size_t{1} << 16 : capacity * 2);
      continue;
    }
    ssize_t got = ::read(fd, data + size, capacity - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno_error(errno);
    }
    if (got == 0) return {};
    size += static_cast<std::size_t>(got);
  }
}

}  // namespace

Result<ReadableFile> open_regular_file(const std::filesystem::path& path) {
  // Looked at before it is opened: opening a pipe waits for a writer, and opening a device may
  // itself do something.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return errno_error(errno);
  if (S_ISDIR(info.st_mode)) return errno_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error{kPathNotRegular};
  // Opened without waiting, and looked at once more: the name may name something else by now.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno_error(errno);
  const auto refuse = [fd](Error error) {
    ::close(fd);
    return error;
  };
  if (::fstat(fd, &info) != 0) return refuse(errno_error(errno));
  if (S_ISDIR(info.st_mode)) return refuse(errno_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return refuse(Error{kPathNotRegular});
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(errno_error(errno));
  return ReadableFile{fd, info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0};
}

namespace {

Result<std::pair<int, std::size_t>> open_for_reading(const std::filesystem::path& path) {
  Result<ReadableFile> file = open_regular_file(path);
  if (!file) return Error{file.error()};
  return std::pair<int, std::size_t>{file->fd, file->size};
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  auto opened = open_for_reading(path);
  if (!opened) return Error{opened.error()};
  const auto [fd, expected] = *opened;
  std::string content(expected + 1, '\0');  // one more, to notice a file that grew
  char* data = content.data();
  std::size_t capacity = content.size();
  std::size_t size = 0;
  Status status = read_to_end(fd, data, capacity, size, [&](std::size_t bigger) {
    content.resize(bigger);
    data = content.data();
    capacity = bigger;
  });
  ::close(fd);
  if (!status) return Error{status.error()};
  content.resize(size);
  return content;
}

namespace {

// Reads the file's first `size` bytes in parts side by side (each thread making the pages of its
// part); false when the file turned out shorter.
Status read_in_parts(int fd, char* data, std::size_t size, bool& complete) {
  constexpr std::size_t kPart = 16u << 20;
  const std::size_t parts = (size + kPart - 1) / kPart;
  std::vector<int> errors(parts, 0);
  std::vector<char> short_parts(parts, 0);
  run_tasks(parts, [&](std::size_t i) {
    std::size_t at = i * kPart;
    const std::size_t end = std::min(size, at + kPart);
    while (at < end) {
      const ssize_t got = ::pread(fd, data + at, end - at, static_cast<off_t>(at));
      if (got < 0) {
        if (errno == EINTR) continue;
        errors[i] = errno;
        return;
      }
      if (got == 0) {
        short_parts[i] = 1;
        return;
      }
      at += static_cast<std::size_t>(got);
    }
  });
  for (const int code : errors) {
    if (code != 0) return errno_error(code);
  }
  complete = std::find(short_parts.begin(), short_parts.end(), 1) == short_parts.end();
  return {};
}

}  // namespace

Result<FileBytes> read_file_bytes(const std::filesystem::path& path) {
  auto opened = open_for_reading(path);
  if (!opened) return Error{opened.error()};
  const auto [fd, expected] = *opened;
  FileBytes bytes;
  constexpr std::size_t kInParts = 64u << 20;
  const bool in_parts = expected >= kInParts && task_threads() > 1;
  bytes.block_ = LargeBlock(expected + 1, !in_parts);
  char* data = reinterpret_cast<char*>(bytes.block_.data());
  std::size_t capacity = expected + 1;
  if (in_parts) {
    // What is found after the expected size (a file that grew) is read on below; a file that
    // shrank is read again from its start.
    bool complete = false;
    if (Status status = read_in_parts(fd, data, expected, complete); !status) {
      ::close(fd);
      return Error{status.error()};
    }
    if (complete && ::lseek(fd, static_cast<off_t>(expected), SEEK_SET) >= 0) {
      bytes.size_ = expected;
    } else if (::lseek(fd, 0, SEEK_SET) < 0) {
      const int code = errno;
      ::close(fd);
      return errno_error(code);
    }
  }
  Status status = read_to_end(fd, data, capacity, bytes.size_, [&](std::size_t bigger) {
    LargeBlock larger(bigger);
    std::memcpy(larger.data(), bytes.block_.data(), bytes.size_);
    bytes.block_ = std::move(larger);
    data = reinterpret_cast<char*>(bytes.block_.data());
    capacity = bigger;
  });
  ::close(fd);
  if (!status) return Error{status.error()};
  return bytes;
}

}  // namespace korvane
