#include "persist/file_lines.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvane {

namespace {

// The buffer holds the file's bytes [base, base + filled).
class LineBuffer {
 public:
  LineBuffer(int fd, std::string& buffer, std::size_t base) : fd_(fd), buffer_(buffer), base_(base) {}

  std::size_t end() const { return base_ + filled_; }
  const char* at(std::size_t position) const { return buffer_.data() + (position - base_); }

  // Keeps the bytes from `keep` on and reads more after them: false at the end of the file or
  // on a read error (`failed`).
  bool read_more(std::size_t keep) {
    const std::size_t kept = end() - keep;
    if (kept > 0 && keep > base_) std::memmove(buffer_.data(), at(keep), kept);
    base_ = keep;
    filled_ = kept;
    if (buffer_.size() < filled_ + kChunk) buffer_.resize(filled_ + kChunk);  // a long line grows it
    for (;;) {
      const ssize_t got = ::pread(fd_, buffer_.data() + filled_, buffer_.size() - filled_, static_cast<off_t>(end()));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed = true;
      if (got <= 0) return false;
      filled_ += static_cast<std::size_t>(got);
      return true;
    }
  }

  bool failed = false;

 private:
  static constexpr std::size_t kChunk = 1u << 20;
  int fd_;
  std::string& buffer_;
  std::size_t base_;
  std::size_t filled_ = 0;
};

// The position of the first LF at or after `from`, or none at the end of the file; the buffer
// keeps the bytes from `keep` on.
bool find_lf(LineBuffer& buffer, std::size_t from, std::size_t keep, std::size_t& lf) {
  for (;;) {
    if (from < buffer.end()) {
      const void* found = std::memchr(buffer.at(from), '\n', buffer.end() - from);
      if (found != nullptr) {
        lf = from + static_cast<std::size_t>(static_cast<const char*>(found) - buffer.at(from));
        return true;
      }
      from = buffer.end();
    }
    if (!buffer.read_more(keep)) return false;
  }
}

}  // namespace

bool for_each_file_line(int fd, std::size_t from, std::size_t to, std::string& buffer,
                        const std::function<bool(std::string_view line, std::size_t at)>& line) {
  LineBuffer bytes(fd, buffer, from == 0 ? 0 : from - 1);
  std::size_t start = from;
  if (from > 0) {
    // The first line that starts at or after `from`: after the first LF at or after from - 1.
    std::size_t lf = 0;
    if (!find_lf(bytes, from - 1, from - 1, lf)) return !bytes.failed;
    start = lf + 1;
  }
  while (start < to) {
    std::size_t lf = 0;
    if (!find_lf(bytes, start, start, lf)) {
      if (bytes.failed) return false;
      // The text after the last LF.
      return line(std::string_view(bytes.at(start), bytes.end() - start), start);
    }
    if (!line(std::string_view(bytes.at(start), lf - start), start)) return false;
    start = lf + 1;
  }
  return true;
}

}  // namespace korvane
