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
    case EIO: return "invoer-/uitvoerfout";
    default: return std::string("systeemfout: ") + std::strerror(code);
  }
}

namespace {

Error errno_error(int code) { return Error{describe_file_error(code)}; }

// The temporary name of a target: short (so a target whose own name is near the file-system
// limit can still be written) and always the same for the same target, so a temporary file
// left by a save that was killed is replaced by the next save of that file instead of staying.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  // FNV-1a of the file name: stable across runs and builds.
  std::uint64_t hash = 14695981039346656037ULL;
  const std::string name = path.filename().native();
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char temp[40];
  std::snprintf(temp, sizeof temp, ".korvane-%016llx.tmp", static_cast<unsigned long long>(hash));
  return path.parent_path() / temp;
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

// Keeps the permissions of the file being replaced.
void copy_mode(int fd, const std::filesystem::path& path) {
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
}

// Writes and flushes the bytes into a file that has no name yet, gives it the temporary name
// and renames that over the target. Nothing is left behind if the process dies before the
// name is given; a name given is the target's own temporary name. None when the file system
// has no unnamed files, so the caller writes through a named temporary file instead.
std::optional<Status> write_through_unnamed_file(const std::filesystem::path& path, std::string_view bytes) {
#if defined(O_TMPFILE)
  int fd = ::open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  copy_mode(fd, path);
  Status status = write_all(fd, bytes);
  if (status && ::fsync(fd) != 0) status = errno_error(errno);
  if (status) {
    const std::filesystem::path temp = temporary_beside(path);
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    int linked = ::linkat(AT_FDCWD, proc, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == EEXIST) {  // left by an earlier save that did not finish
      ::unlink(temp.c_str());
      linked = ::linkat(AT_FDCWD, proc, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked != 0) {
      ::close(fd);
      return std::nullopt;  // no /proc, or links not allowed here: the named way
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      status = errno_error(errno);
      ::unlink(temp.c_str());
    }
  }
  if (::close(fd) != 0 && status) status = errno_error(errno);
  return status;
#else
  (void)path;
  (void)bytes;
  return std::nullopt;
#endif
}

// The same through the target's temporary name from the start.
Status write_through_named_file(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temp = temporary_beside(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier save that did not finish
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  if (fd < 0) return errno_error(errno);
  copy_mode(fd, path);
  Status status = write_all(fd, bytes);
  if (status && ::fsync(fd) != 0) status = errno_error(errno);
  if (::close(fd) != 0 && status) status = errno_error(errno);
  if (status && ::rename(temp.c_str(), path.c_str()) != 0) status = errno_error(errno);
  if (!status) ::unlink(temp.c_str());
  return status;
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

}  // namespace

Status write_file_atomically(const std::filesystem::path& requested, std::string_view bytes,
                             AtomicWriteWay way) {
  if (requested.empty() || !requested.has_filename()) return Error{"geen bestandsnaam"};
  const std::filesystem::path path = resolve_links(requested);
  std::optional<Status> written;
  if (way == AtomicWriteWay::Best) written = write_through_unnamed_file(path, bytes);
  if (!written) written = write_through_named_file(path, bytes);
  if (!*written) return *written;
  // Make the rename itself durable.
  int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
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

// Opens a file for reading whole and gives its size; a folder is refused.
Result<std::pair<int, std::size_t>> open_for_reading(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno_error(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int code = errno;
    ::close(fd);
    return errno_error(code);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return errno_error(EISDIR);
  }
  return std::pair<int, std::size_t>{fd, info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0};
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
