#include "persist/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace korvane {

namespace {

std::string describe_errno(int code) {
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

Error errno_error(int code) { return Error{describe_errno(code)}; }

// A short name in the target's folder that no other writer picks; short so that a target
// whose own name is near the file-system limit can still be written.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, ".korvane-%016llx.tmp", static_cast<unsigned long long>(random()));
  return path.parent_path() / name;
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

Status write_file_atomically(const std::filesystem::path& requested, std::string_view bytes) {
  if (requested.empty() || !requested.has_filename()) return Error{"geen bestandsnaam"};
  const std::filesystem::path path = resolve_links(requested);
  const std::filesystem::path temp = temporary_beside(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno_error(errno);

  auto fail = [&](int code) -> Status {
    ::close(fd);
    ::unlink(temp.c_str());
    return errno_error(code);
  };

  // Keep the permissions of the file being replaced.
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return errno_error(code);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    return errno_error(code);
  }
  // Make the rename itself durable.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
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
  std::string content;
  if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return errno_error(code);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

}  // namespace korvane
