#pragma once
// The record lists of the document (elements, relationships, views, their nodes, connections,
// view references and notes, folders) tell what changed in them, so that what is derived from
// the document (the undo snapshot, the repository rows, the search, the analyses) can follow a
// change by looking at the records it touched instead of at the whole model.
//
// A `RecordList` is a vector whose every way to reach a record for writing notes the record's
// position in the list's `ChangeLog`: indexing, `front`, `back` and dereferencing an iterator of
// a list that is not const; adding and removing records note where. Reading through a const list
// notes nothing, so code that only looks at records looks through a const list. A reader keeps a
// `ListCursor` and asks for the changes after it; it is told either the changes in order, or that
// every record may have changed (another list, a change that says nothing precise, or a log that
// grew too long and dropped its oldest entries).
//
// A record is noted when it is reached, before it is written. A pane that reaches a record,
// lets a reader catch up and only then writes the record would leave that reader behind; so
// every record reached in one change epoch (the frame loop begins one per frame) is noted once
// more at the first use of the log in a later epoch, and readers look at it again there.
#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace korvane {

// The epoch of changes: advanced by the frame loop at the start of every frame.
std::uint64_t change_epoch();
void begin_change_epoch();

// How long a log grows before it drops its older half (at least `entries`, or a quarter of its
// list's length), and how many records reached in one epoch it notes again one by one before it
// notes everything (at least `touched`, or a sixteenth of the list). Tests lower them, so that
// logs fill up and trim themselves within a few changes.
struct ChangeLogLimits {
  std::size_t entries = 4096;
  std::size_t touched = 1024;
};
ChangeLogLimits change_log_limits();
void set_change_log_limits(ChangeLogLimits limits);

struct ListChange {
  enum class Kind : std::uint8_t {
    Changed,   // the record at `at` may have changed
    Inserted,  // `count` records were inserted at `at`
    Erased,    // the `count` records from `at` on were removed
    Removed,   // the records at `count` positions were removed; the positions (in the list as it
               // was, ascending) are those of ListChanges::removed from `at` on
  };
  Kind kind = Kind::Changed;
  std::uint32_t at = 0;
  std::uint32_t count = 0;

  friend bool operator==(const ListChange&, const ListChange&) = default;
};

// Where a reader of one list's changes stands.
struct ListCursor {
  std::uint64_t list = 0;  // the list's identity; 0 before the first reading
  std::uint64_t version = 0;

  friend bool operator==(const ListCursor&, const ListCursor&) = default;
};

// What a reader is told: every record may have changed, or these changes, in order. Valid until
// the list changes again.
struct ListChanges {
  bool all = true;
  std::span<const ListChange> changes;
  std::span<const std::uint32_t> removed;

  bool none() const { return !all && changes.empty(); }
};

class ChangeLog {
 public:
  ChangeLog();
  // A copy, or a list assigned a copy, is a list of its own: its readers start over.
  ChangeLog(const ChangeLog&);
  ChangeLog& operator=(const ChangeLog&);
  // Moving carries the readers along with the records; the emptied list is a new one.
  ChangeLog(ChangeLog&& other) noexcept;
  ChangeLog& operator=(ChangeLog&& other) noexcept;
  ~ChangeLog() = default;

  // `size` is the list's length after the change. `reached`: a reference to the inserted
  // records was handed out (they count as reached for writing).
  void changed(std::size_t at, std::size_t size);
  void inserted(std::size_t at, std::size_t count, std::size_t size, bool reached = false);
  void erased(std::size_t at, std::size_t count, std::size_t size);
  // `positions`: ascending, in the list as it was before.
  void removed(std::span<const std::uint32_t> positions, std::size_t size);
  // Every record may have changed; `reached`: the records were handed out for writing (not only
  // replaced), so that they count as reached in this epoch.
  void reset(bool reached = true);

  // The changes after `cursor`, which then stands at the present. Several threads may read at
  // once while nothing changes the list or reaches its records for writing, as the reading of a
  // large file does, also while the frame loop begins new epochs.
  ListChanges read(ListCursor& cursor) const;
  // Whether a reader at `cursor` would be told nothing: `read` without moving the cursor.
  bool quiet_since(const ListCursor& cursor) const;

  // The list's identity, as readers' cursors hold it.
  std::uint64_t identity() const { return identity_; }
  // How often everything was declared changed (for tests and benchmarks).
  std::size_t resets() const { return resets_; }

 private:
  void renew();
  void sync() const;
  void forget_entries() const;
  void touch(std::size_t at) const;
  void push(ListChange change, std::size_t size) const;

  std::uint64_t identity_;
  // Entries for the versions [base_, version_), oldest first.
  mutable std::uint64_t version_ = 0;
  mutable std::uint64_t base_ = 0;
  mutable std::vector<ListChange> entries_;
  mutable std::vector<std::uint32_t> removed_;
  // The version the last reader was brought to, and the list's length at the last change.
  mutable std::atomic<std::uint64_t> seen_ = 0;
  mutable std::size_t size_ = 0;
  // Some reader stands at a version since the last time everything changed; until then entries
  // would tell nobody anything.
  mutable std::atomic<bool> heard_ = false;
  // The records reached in `epoch_`, to be noted again in the next one (all of them: everything).
  mutable std::atomic<std::uint64_t> epoch_;
  mutable std::vector<std::uint32_t> touched_;
  mutable bool touched_all_ = false;
  mutable std::size_t resets_ = 0;
};

template <class T>
class RecordList {
  using Items = std::vector<T>;

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using const_iterator = typename Items::const_iterator;
  using const_reverse_iterator = typename Items::const_reverse_iterator;

  // An iterator of a list that is not const: dereferencing it notes the record.
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    iterator() = default;
    T& operator*() const { return list_->at_noted(at_); }
    T* operator->() const { return &list_->at_noted(at_); }
    T& operator[](difference_type n) const { return list_->at_noted(at_ + n); }
    iterator& operator++() { ++at_; return *this; }
    iterator operator++(int) { iterator was = *this; ++at_; return was; }
    iterator& operator--() { --at_; return *this; }
    iterator operator--(int) { iterator was = *this; --at_; return was; }
    iterator& operator+=(difference_type n) { at_ += n; return *this; }
    iterator& operator-=(difference_type n) { at_ -= n; return *this; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const iterator& a, const iterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
    friend std::strong_ordering operator<=>(const iterator& a, const iterator& b) { return a.at_ <=> b.at_; }
    // For erase and insert, and for comparing with the end of a const view.
    operator const_iterator() const { return list_->items_.cbegin() + at_; }  // NOLINT: implicit on purpose

   private:
    friend class RecordList;
    iterator(RecordList* list, difference_type at) : list_(list), at_(at) {}
    RecordList* list_ = nullptr;
    difference_type at_ = 0;
  };
  using reverse_iterator = std::reverse_iterator<iterator>;

  RecordList() = default;
  RecordList(std::initializer_list<T> items) : items_(items) {}
  RecordList(Items items) : items_(std::move(items)) {}  // NOLINT: implicit on purpose
  template <class It>
  RecordList(It first, It last) : items_(first, last) {}
  RecordList(const RecordList&) = default;
  RecordList(RecordList&&) noexcept = default;
  RecordList& operator=(const RecordList& other) {
    if (this != &other) {
      items_ = other.items_;
      log_.reset(false);
    }
    return *this;
  }
  RecordList& operator=(RecordList&&) noexcept = default;
  RecordList& operator=(Items items) {
    items_ = std::move(items);
    log_.reset(false);
    return *this;
  }
  RecordList& operator=(std::initializer_list<T> items) {
    items_ = items;
    log_.reset(false);
    return *this;
  }
  ~RecordList() = default;

  // ---- Reading ----
  const Items& items() const { return items_; }
  operator const Items&() const { return items_; }          // NOLINT: implicit on purpose
  operator std::span<const T>() const { return items_; }     // NOLINT: implicit on purpose
  size_type size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  size_type capacity() const { return items_.capacity(); }
  const T& operator[](size_type i) const { return items_[i]; }
  const T& at(size_type i) const { return items_.at(i); }
  const T& front() const { return items_.front(); }
  const T& back() const { return items_.back(); }
  const T* data() const { return items_.data(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const_iterator cbegin() const { return items_.cbegin(); }
  const_iterator cend() const { return items_.cend(); }
  const_reverse_iterator rbegin() const { return items_.rbegin(); }
  const_reverse_iterator rend() const { return items_.rend(); }
  const_reverse_iterator crbegin() const { return items_.crbegin(); }
  const_reverse_iterator crend() const { return items_.crend(); }

  const ChangeLog& changes() const { return log_; }

  // ---- Reaching a record for writing (noted) ----
  T& operator[](size_type i) { return at_noted(static_cast<difference_type>(i)); }
  T& at(size_type i) {
    (void)items_.at(i);
    return at_noted(static_cast<difference_type>(i));
  }
  T& front() { return at_noted(0); }
  T& back() { return at_noted(static_cast<difference_type>(items_.size()) - 1); }
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, static_cast<difference_type>(items_.size())); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  // All the records at once: everything counts as changed.
  T* data() {
    log_.reset();
    return items_.data();
  }

  // ---- Adding and removing (noted) ----
  void push_back(const T& item) {
    items_.push_back(item);
    log_.inserted(items_.size() - 1, 1, items_.size());
  }
  void push_back(T&& item) {
    items_.push_back(std::move(item));
    log_.inserted(items_.size() - 1, 1, items_.size());
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    T& made = items_.emplace_back(std::forward<Args>(args)...);
    log_.inserted(items_.size() - 1, 1, items_.size(), true);
    return made;
  }
  template <class... Args>
  iterator emplace(const_iterator position, Args&&... args) {
    const auto at = position - items_.cbegin();
    items_.emplace(position, std::forward<Args>(args)...);
    log_.inserted(static_cast<std::size_t>(at), 1, items_.size());
    return iterator(this, at);
  }
  iterator insert(const_iterator position, const T& item) { return emplace(position, item); }
  iterator insert(const_iterator position, T&& item) { return emplace(position, std::move(item)); }
  template <class It>
  iterator insert(const_iterator position, It first, It last) {
    const auto at = position - items_.cbegin();
    const std::size_t before = items_.size();
    items_.insert(position, first, last);
    if (items_.size() > before) log_.inserted(static_cast<std::size_t>(at), items_.size() - before, items_.size());
    return iterator(this, at);
  }
  iterator insert(const_iterator position, std::initializer_list<T> items) {
    return insert(position, items.begin(), items.end());
  }
  iterator insert(const_iterator position, size_type count, const T& item) {
    const auto at = position - items_.cbegin();
    items_.insert(position, count, item);
    if (count > 0) log_.inserted(static_cast<std::size_t>(at), count, items_.size());
    return iterator(this, at);
  }
  iterator erase(const_iterator position) { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const auto at = first - items_.cbegin();
    const auto count = static_cast<std::size_t>(last - first);
    items_.erase(first, last);
    if (count > 0) log_.erased(static_cast<std::size_t>(at), count, items_.size());
    return iterator(this, at);
  }
  void pop_back() {
    items_.pop_back();
    log_.erased(items_.size(), 1, items_.size());
  }
  void clear() {
    const std::size_t count = items_.size();
    items_.clear();
    if (count > 0) log_.erased(0, count, 0);
  }
  void resize(size_type size) {
    const std::size_t before = items_.size();
    items_.resize(size);
    if (size < before) log_.erased(size, before - size, size);
    if (size > before) log_.inserted(before, size - before, size);
  }
  void reserve(size_type size) { items_.reserve(size); }
  void shrink_to_fit() { items_.shrink_to_fit(); }
  template <class... Args>
  void assign(Args&&... args) {
    items_.assign(std::forward<Args>(args)...);
    log_.reset(false);
  }
  void swap(RecordList& other) noexcept {
    items_.swap(other.items_);
    std::swap(log_, other.log_);
  }

  // Removes the records at `positions` (ascending, each once) in one pass.
  void erase_positions(std::span<const std::uint32_t> positions) {
    if (positions.empty()) return;
    std::size_t kept = positions.front();
    for (std::size_t i = positions.front(), g = 0; i < items_.size(); ++i) {
      if (g < positions.size() && positions[g] == i) {
        ++g;
        continue;
      }
      items_[kept++] = std::move(items_[i]);
    }
    items_.resize(kept);
    log_.removed(positions, items_.size());
  }

  // Removes the records for which `pred` holds (reading each through a const reference), in
  // one pass; the number removed.
  template <class Pred>
  size_type erase_where(Pred pred) {
    std::vector<std::uint32_t> gone;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (pred(std::as_const(items_[i]))) gone.push_back(static_cast<std::uint32_t>(i));
    }
    erase_positions(gone);
    return gone.size();
  }

  // The contents alone.
  friend bool operator==(const RecordList& a, const RecordList& b) { return a.items_ == b.items_; }
  friend bool operator==(const RecordList& a, const Items& b) { return a.items_ == b; }

 private:
  T& at_noted(difference_type i) {
    log_.changed(static_cast<std::size_t>(i), items_.size());
    return items_[static_cast<std::size_t>(i)];
  }

  Items items_;
  ChangeLog log_;
};

template <class T, class Pred>
std::size_t erase_if(RecordList<T>& list, Pred pred) {
  return list.erase_where(pred);
}

// Writes with `write` each record for which `test` holds; the test reads through a const
// reference, so only the records written are reached for writing. The number written.
template <class T, class Test, class Write>
std::size_t update_where(RecordList<T>& list, Test test, Write write) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!test(std::as_const(list)[i])) continue;
    write(list[i]);
    ++written;
  }
  return written;
}

}  // namespace korvane
