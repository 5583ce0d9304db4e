#pragma once
// Entries that are no regular file, made in a test's own folder: a pipe, a socket and a
// character device (with the null device's numbers; making one needs a right that a test run
// without it lacks, and the test then leaves that case out). None of them is ever opened.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace korvane::testing {

enum class NonRegularKind { Fifo, Socket, CharacterDevice };

inline constexpr NonRegularKind kNonRegularKinds[] = {NonRegularKind::Fifo, NonRegularKind::Socket, NonRegularKind::CharacterDevice};

inline const char* non_regular_kind_name(NonRegularKind kind) {
  switch (kind) {
    case NonRegularKind::Fifo: return "pipe";
    case NonRegularKind::Socket: return "socket";
    case NonRegularKind::CharacterDevice: return "character device";
  }
  return "?";
}

// Makes the entry at `path`; false when it could not be made (a device without the right to).
inline bool make_non_regular_file(NonRegularKind kind, const std::filesystem::path& path) {
  switch (kind) {
    case NonRegularKind::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case NonRegularKind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.native().size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.native().size());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);  // the entry stays
      return bound;
    }
    case NonRegularKind::CharacterDevice:
      return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  }
  return false;
}

// The entry's type and inode, without following a link: what a test compares to see that it
// was left alone.
struct EntryIdentity {
  mode_t type = 0;
  ino_t inode = 0;
  bool operator==(const EntryIdentity&) const = default;
};

inline EntryIdentity entry_identity(const std::filesystem::path& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return {};
  return EntryIdentity{.type = static_cast<mode_t>(info.st_mode & S_IFMT), .inode = info.st_ino};
}

}  // namespace korvane::testing
