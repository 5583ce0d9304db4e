/*
 * Holds a string map in memory and brings it into one escaped text file by a three-way merge.
 * Reading a file fills both the working values and a baseline copy; later edits touch only the
 * working values, so a difference between the two marks a key as changed here. Both ways of
 * writing end in write_locked, which takes the lock, reads the file again, lays the changed keys
 * over it and replaces it, and only then moves the baseline and clears the dirty flag. An early
 * error return therefore leaves the changes pending.
 */
#include "platform/kv_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include "persist/atomic_file.hpp"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "korvane-opslag 1";

// Works byte by byte, so other bytes, including those of UTF-8 sequences, pass unchanged. After
// it, a raw tab or line feed in the output can only be a separator that encode added.
void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the letter after the backslash; the loop's own increment then passes it. A
    // backslash that ends the text has no letter and makes the whole text unreadable.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The next line of `text` from `pos` without its line end (LF or CRLF); advances `pos`.
std::string_view next_line(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  // A last line without a line feed leaves `pos` at the end, as does a final line feed, so
  // decode's loop stops without seeing an extra empty line.
  pos = end < text.size() ? end + 1 : text.size();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string KvStore::encode(const Values& values) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [key, value] : values) {
    append_escaped(out, key);
    out += '\t';
    append_escaped(out, value);
    out += '\n';
  }
  return out;
}

std::optional<KvStore::Values> KvStore::decode(std::string_view text) {
  return decode(text, nullptr);
}

std::optional<KvStore::Values> KvStore::decode(std::string_view text, Values* unreadable) {
  std::size_t pos = 0;
  // The match is exact, so an empty text is refused too: its first line is empty.
  if (next_line(text, pos) != kHeader) return std::nullopt;
  Values values;
  while (pos < text.size()) {
    std::string_view line = next_line(text, pos);
    // The first tab separates, since encode escapes those in keys; a further raw tab stays in the
    // value.
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    auto key = unescape(line.substr(0, tab));
    auto value = unescape(line.substr(tab + 1));
    if (!key || !value) {
      if (unreadable != nullptr) {
        const std::string_view raw_key = line.substr(0, tab);
        // The raw key stands in when the key itself has the bad escape; a bad value alone is filed
        // under the decoded key.
        unreadable->insert_or_assign(key ? std::move(*key) : std::string(raw_key), std::string(line.substr(tab + 1)));
      }
      continue;
    }
    // When a key occurs twice, the later line wins.
    values.insert_or_assign(std::move(*key), std::move(*value));
  }
  return values;
}

KvStore KvStore::open(fs::path file) {
  KvStore store;
  std::error_code ec;
  // The link itself is examined, so a dangling symbolic link does not count as a missing file.
  const auto status = fs::symlink_status(file, ec);
  store.file_ = std::move(file);
  if (status.type() == fs::file_type::not_found) return store;
  auto text = read_whole_file(*store.file_);
  std::optional<Values> values;
  if (text.ok()) values = decode(*text, &store.unreadable_);
  if (values) {
    store.values_ = std::move(*values);
    store.synced_ = store.values_;
  }
  return store;
}

fs::path KvStore::lock_file_of(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

std::optional<std::string> KvStore::unreadable(std::string_view key) const {
  auto it = unreadable_.find(key);
  if (it == unreadable_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> KvStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void KvStore::set(std::string_view key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

// The key stays in `synced_`, which is how merged_over later knows to remove it from the file.
void KvStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

namespace {

// An advisory lock on a store's lock file, held while the handle lives (closing the file lets
// it go, also when the process ends in any way).
class StoreLock {
 public:
  // The moved-from handle keeps -1, so the descriptor is closed once and the lock is not dropped
  // early.
  StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  StoreLock& operator=(StoreLock&&) = delete;
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The lock, waited for at most `wait`: none of another program's writes is under way while
  // it is held.
  static Result<StoreLock> take(const fs::path& lock_file, std::chrono::milliseconds wait) {
    // O_CLOEXEC matters for the lock: a flock lasts until every copy of the descriptor is closed,
    // so a started program that inherited one would keep it held.
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Error{describe_file_error(errno)};
    StoreLock lock(fd);
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      // flock has no timeout, so the lock is polled without blocking. The first try comes before
      // the deadline check, so even a wait of zero gets one attempt.
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return Error{describe_file_error(errno)};
      const auto now = std::chrono::steady_clock::now();
      if (now >= until) return Error{KvStore::kStoreBusy};
      const std::chrono::steady_clock::duration left = until - now;
      // Sleeps at most 5 ms, and less near the deadline: with 3 ms left it sleeps 3 ms.
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
    }
  }

 private:
  explicit StoreLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

template <class Map>
const std::string* value_in(const Map& values, std::string_view key) {
  const auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

// Null means the key is absent, which differs from an empty value.
bool same_value(const std::string* a, const std::string* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

}  // namespace

// Example: with a=1, b=2 in `synced_`, a=3 and no b in `values_`, and a=1, b=5, c=9 in the file,
// the result is a=3, c=9. A change made here wins over one in the file.
KvStore::Values KvStore::merged_over(const Values& stored) const {
  Values out = stored;
  const auto take_own = [&](const std::string& key) {
    const std::string* own = value_in(values_, key);
    if (same_value(own, value_in(synced_, key))) return;  // not changed here: the file's
    if (own != nullptr) out.insert_or_assign(key, *own);
    else out.erase(key);
  };
  for (const auto& entry : values_) take_own(entry.first);
  // The second pass catches erased keys, which are no longer in `values_`.
  for (const auto& entry : synced_) take_own(entry.first);
  return out;
}

Status KvStore::write_locked(std::string_view key, const Merge* merge) {
  if (!file_) {
    if (merge != nullptr) {
      std::optional<std::string> value = (*merge)(std::nullopt);
      if (value) values_.insert_or_assign(std::string(key), std::move(*value));
    }
    dirty_ = false;
    return {};
  }
  std::error_code ec;
  if (file_->has_parent_path()) fs::create_directories(file_->parent_path(), ec);
  Result<StoreLock> lock = StoreLock::take(lock_file_of(*file_), kLockWait);
  if (!lock) return Error{lock.error()};

  // The file as it is now, with the lock held: what another program wrote since is merged, not
  // written over.
  Values stored;
  bool set_aside = false;
  if (fs::symlink_status(*file_, ec).type() != fs::file_type::not_found) {
    Result<std::string> text = read_whole_file(*file_);
    if (!text) return Error{text.error()};
    if (std::optional<Values> values = decode(*text)) stored = std::move(*values);
    else set_aside = true;
  }
  Values out = merged_over(stored);
  std::optional<std::string> merged;
  if (merge != nullptr) {
    // `merge` gets the file's value, not this store's own, and its result overrides what
    // merged_over chose for the key.
    const std::string* there = value_in(stored, key);
    merged = (*merge)(there != nullptr ? std::optional<std::string>(*there) : std::nullopt);
    if (merged) out.insert_or_assign(std::string(key), *merged);
  }
  if (set_aside) {
    fs::path aside = *file_;
    aside += ".onleesbaar";
    fs::rename(*file_, aside, ec);
    // A failed rename is accepted when the file has meanwhile gone, as nothing is left to
    // overwrite.
    if (ec && fs::symlink_status(*file_, ec).type() != fs::file_type::not_found)
      return Error{"het onleesbare opslagbestand kan niet opzij worden gezet"};
  }
  // After setting a file aside, a new one is written even when there are no values, so the
  // comparison alone would not do.
  if (set_aside || out != stored) {
    if (Status written = write_file_atomically(*file_, encode(out)); !written) return written;
  }
  // This store's own values are what the file now holds for them (those not changed here were
  // so already).
  synced_ = values_;
  // Entered in both maps, the merged value does not count as a change still to be written.
  if (merged) {
    values_.insert_or_assign(std::string(key), *merged);
    synced_.insert_or_assign(std::string(key), std::move(*merged));
  }
  dirty_ = false;
  return {};
}

Status KvStore::flush() {
  // The exchange clears the failure as it is reported, so the next flush goes on to write if
  // `dirty_` is set.
  if (merge_failure_) return Error{*std::exchange(merge_failure_, std::nullopt)};
  if (!dirty_) return {};
  return write_locked({}, nullptr);
}

Status KvStore::write_merged(std::string_view key, const Merge& merge) {
  Status written = write_locked(key, &merge);
  if (written) merge_failure_.reset();
  else merge_failure_ = written.error();
  return written;
}

}  // namespace korvane
