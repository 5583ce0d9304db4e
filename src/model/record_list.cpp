#include "model/record_list.hpp"

#include <atomic>
#include <mutex>

namespace korvane {

namespace {

std::atomic<std::uint64_t> g_epoch{1};
std::atomic<std::uint64_t> g_identities{0};

std::uint64_t new_identity() { return g_identities.fetch_add(1, std::memory_order_relaxed) + 1; }

// A log keeps at least this many entries, and up to a quarter of its list's length, before it
// drops the older half: a reader that far behind looks at every record.
std::atomic<std::size_t> g_min_entries{ChangeLogLimits{}.entries};
// The records reached in one epoch that are noted again one by one; past this, all of them.
std::atomic<std::size_t> g_min_touched{ChangeLogLimits{}.touched};

std::size_t entry_limit(std::size_t size) { return std::max(g_min_entries.load(std::memory_order_relaxed), size / 4); }
std::size_t touched_limit(std::size_t size) {
  return std::max(g_min_touched.load(std::memory_order_relaxed), size / 16);
}

}  // namespace

std::uint64_t change_epoch() { return g_epoch.load(std::memory_order_relaxed); }
void begin_change_epoch() { g_epoch.fetch_add(1, std::memory_order_relaxed); }

ChangeLogLimits change_log_limits() {
  return ChangeLogLimits{g_min_entries.load(std::memory_order_relaxed), g_min_touched.load(std::memory_order_relaxed)};
}

void set_change_log_limits(ChangeLogLimits limits) {
  g_min_entries.store(std::max<std::size_t>(limits.entries, 2), std::memory_order_relaxed);
  g_min_touched.store(std::max<std::size_t>(limits.touched, 1), std::memory_order_relaxed);
}

ChangeLog::ChangeLog() : identity_(new_identity()), epoch_(change_epoch()) {}

ChangeLog::ChangeLog(const ChangeLog&) : ChangeLog() {}

ChangeLog& ChangeLog::operator=(const ChangeLog& other) {
  if (this != &other) renew();
  return *this;
}

ChangeLog::ChangeLog(ChangeLog&& other) noexcept
    : identity_(other.identity_),
      version_(other.version_),
      base_(other.base_),
      entries_(std::move(other.entries_)),
      removed_(std::move(other.removed_)),
      seen_(other.seen_.load(std::memory_order_relaxed)),
      size_(other.size_),
      heard_(other.heard_.load(std::memory_order_relaxed)),
      epoch_(other.epoch_.load(std::memory_order_relaxed)),
      touched_(std::move(other.touched_)),
      touched_all_(other.touched_all_),
      resets_(other.resets_) {
  other.renew();
}

ChangeLog& ChangeLog::operator=(ChangeLog&& other) noexcept {
  if (this == &other) return *this;
  identity_ = other.identity_;
  version_ = other.version_;
  base_ = other.base_;
  entries_ = std::move(other.entries_);
  removed_ = std::move(other.removed_);
  seen_.store(other.seen_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  size_ = other.size_;
  heard_.store(other.heard_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  epoch_.store(other.epoch_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  touched_ = std::move(other.touched_);
  touched_all_ = other.touched_all_;
  resets_ = other.resets_;
  other.renew();
  return *this;
}

void ChangeLog::renew() {
  identity_ = new_identity();
  version_ = 0;
  base_ = 0;
  entries_.clear();
  removed_.clear();
  seen_.store(0, std::memory_order_relaxed);
  size_ = 0;
  heard_.store(false, std::memory_order_relaxed);
  epoch_.store(change_epoch(), std::memory_order_relaxed);
  touched_.clear();
  touched_all_ = false;
}

// A new epoch: what was reached in the last one is noted once more.
// Readers on several threads (the reading of a file, while frames go on) can meet a new epoch
// at once: one of them notes the records again, the others wait for it, and the epoch is set
// only once the entries are in place.
void ChangeLog::sync() const {
  const std::uint64_t epoch = change_epoch();
  if (epoch_.load(std::memory_order_acquire) >= epoch) return;
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  if (epoch_.load(std::memory_order_relaxed) >= epoch) return;
  if (touched_all_) {
    touched_all_ = false;
    forget_entries();
  } else if (heard_.load(std::memory_order_relaxed)) {
    for (const std::uint32_t at : touched_) push(ListChange{ListChange::Kind::Changed, at, 1}, size_);
  }
  touched_.clear();
  epoch_.store(epoch, std::memory_order_release);
}

void ChangeLog::forget_entries() const {
  if (!heard_.load(std::memory_order_relaxed)) return;  // every reader is told everything already
  entries_.clear();
  removed_.clear();
  ++version_;
  base_ = version_;
  heard_.store(false, std::memory_order_relaxed);
}

void ChangeLog::touch(std::size_t at) const {
  if (touched_all_) return;
  if (!touched_.empty() && touched_.back() == at) return;
  touched_.push_back(static_cast<std::uint32_t>(at));
}

void ChangeLog::push(ListChange change, std::size_t size) const {
  size_ = size;
  // The same record again, before any reader has seen it the first time.
  const bool unseen = seen_.load(std::memory_order_relaxed) < version_;
  if (change.kind == ListChange::Kind::Changed && unseen && !entries_.empty() && entries_.back() == change) return;
  if (entries_.size() >= entry_limit(size)) {
    // The older half goes; so do the removed positions only it referred to. The new entry is
    // not among the entries yet, but a removal has put its positions in already: they stay.
    const std::size_t dropped = entries_.size() / 2;
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(dropped));
    base_ += dropped;
    std::uint32_t first_removed = static_cast<std::uint32_t>(removed_.size());
    if (change.kind == ListChange::Kind::Removed) first_removed = std::min(first_removed, change.at);
    for (const ListChange& e : entries_) {
      if (e.kind == ListChange::Kind::Removed) first_removed = std::min(first_removed, e.at);
    }
    removed_.erase(removed_.begin(), removed_.begin() + first_removed);
    for (ListChange& e : entries_) {
      if (e.kind == ListChange::Kind::Removed) e.at -= first_removed;
    }
    if (change.kind == ListChange::Kind::Removed) change.at -= first_removed;
  }
  entries_.push_back(change);
  ++version_;
}

void ChangeLog::changed(std::size_t at, std::size_t size) {
  sync();
  if (!touched_all_ && touched_.size() >= touched_limit(size)) {
    touched_all_ = true;
    touched_.clear();
  }
  touch(at);
  if (heard_.load(std::memory_order_relaxed)) push(ListChange{ListChange::Kind::Changed, static_cast<std::uint32_t>(at), 1}, size);
}

void ChangeLog::inserted(std::size_t at, std::size_t count, std::size_t size, bool reached) {
  sync();
  if (!touched_all_) {
    for (std::uint32_t& t : touched_) {
      if (t >= at) t += static_cast<std::uint32_t>(count);
    }
    if (reached && touched_.size() + count > touched_limit(size)) {
      touched_all_ = true;
      touched_.clear();
    } else if (reached) {
      for (std::size_t i = 0; i < count; ++i) touched_.push_back(static_cast<std::uint32_t>(at + i));
    }
  }
  if (heard_.load(std::memory_order_relaxed)) {
    push(ListChange{ListChange::Kind::Inserted, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(count)},
         size);
  }
}

void ChangeLog::erased(std::size_t at, std::size_t count, std::size_t size) {
  sync();
  if (!touched_all_) {
    std::size_t kept = 0;
    for (const std::uint32_t t : touched_) {
      if (t < at) {
        touched_[kept++] = t;
      } else if (t >= at + count) {
        touched_[kept++] = static_cast<std::uint32_t>(t - count);
      }
    }
    touched_.resize(kept);
  }
  if (heard_.load(std::memory_order_relaxed)) {
    push(ListChange{ListChange::Kind::Erased, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(count)},
         size);
  }
}

void ChangeLog::removed(std::span<const std::uint32_t> positions, std::size_t size) {
  sync();
  if (!touched_all_) {
    std::size_t kept = 0;
    for (const std::uint32_t t : touched_) {
      const auto below = std::lower_bound(positions.begin(), positions.end(), t);
      if (below != positions.end() && *below == t) continue;
      touched_[kept++] = static_cast<std::uint32_t>(t - static_cast<std::uint32_t>(below - positions.begin()));
    }
    touched_.resize(kept);
  }
  if (heard_.load(std::memory_order_relaxed)) {
    const auto at = static_cast<std::uint32_t>(removed_.size());
    removed_.insert(removed_.end(), positions.begin(), positions.end());
    push(ListChange{ListChange::Kind::Removed, at, static_cast<std::uint32_t>(positions.size())}, size);
  }
}

void ChangeLog::reset(bool reached) {
  sync();
  ++resets_;
  if (reached) {
    touched_all_ = true;
    touched_.clear();
  } else if (!touched_all_) {
    touched_.clear();  // the records reached before are gone
  }
  forget_entries();
}

bool ChangeLog::quiet_since(const ListCursor& cursor) const {
  sync();
  return cursor.list == identity_ && cursor.version == version_ && version_ >= base_;
}

ListChanges ChangeLog::read(ListCursor& cursor) const {
  sync();
  ListChanges out;
  if (cursor.list == identity_ && cursor.version >= base_ && cursor.version <= version_) {
    out.all = false;
    out.changes = std::span<const ListChange>(entries_).subspan(static_cast<std::size_t>(cursor.version - base_));
    out.removed = removed_;
  }
  cursor = ListCursor{identity_, version_};
  seen_.store(version_, std::memory_order_relaxed);
  heard_.store(true, std::memory_order_relaxed);
  return out;
}

}  // namespace korvane
