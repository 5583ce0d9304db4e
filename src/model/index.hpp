#pragma once
// IdIndex: the id-to-position cache beside a record list. The list is the truth; an entry is
// used only after checking that the record at its position really has the id, a miss scans
// the list and then adds one entry or rebuilds the map. Removals never touch the cache.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/record_id.hpp"

namespace korvane {

class IdIndex {
 public:
  // An empty cache with its own random hash key.
  IdIndex();
  // A copy of an owner gets a fresh, empty cache; copy-assigning empties the target's cache.
  IdIndex(const IdIndex&);
  IdIndex& operator=(const IdIndex&);
  // Moving carries the entries along with the list they describe.
  IdIndex(IdIndex&& other) noexcept;
  IdIndex& operator=(IdIndex&& other) noexcept;
  ~IdIndex() = default;

  // Owners compare equal whatever their caches hold.
  friend bool operator==(const IdIndex&, const IdIndex&) { return true; }

  // The position of the record whose key is `id` in `list`, or none. `list` is any random-access
  // list of records for which `record_key(record)` gives the key (found by argument-dependent
  // lookup: Element and Relationship by id, Node by element, Connection by relationship).
  template <class List>
  std::optional<std::size_t> position(const List& list, const RecordId& id) const {
    return position_by(list, id, [](const auto& record) -> const RecordId& { return record_key(record); });
  }

  // The same with an explicit key accessor.
  template <class List, class Key>
  std::optional<std::size_t> position_by(const List& list, const RecordId& id, Key key) const {
    const std::size_t n = list.size();
    begin_read();
    const std::size_t entries_before = count_;
    const Slot* slot = find_slot(id);
    bool stale = false;
    if (slot != nullptr) {
      const std::size_t p = static_cast<std::size_t>(slot->position_plus_one - 1);
      end_read();
      if (p < n && key(list[p]) == id) return p;  // verified hit
      stale = true;
    } else {
      end_read();
    }
    if (n == 0) return std::nullopt;
    std::size_t found = 0;
    while (found < n && !(key(list[found]) == id)) ++found;
    if (found == n) return std::nullopt;
    begin_update();
    if (entries_before >= n / 2 && !stale) {
      put(id, found);
    } else {
      clear_keep_storage();
      reserve(n);
      for (std::size_t j = 0; j < n; ++j) put(key(list[j]), j);
    }
    end_update();
    return found;
  }

  // The position the map holds for `id` when it is verified (the record there has that key);
  // otherwise none, without scanning the list or changing the map. For passes that look up
  // many ids of which some may be missing: a miss here costs one probe, not a scan.
  template <class List>
  std::optional<std::size_t> position_if_cached(const List& list, const RecordId& id) const {
    begin_read();
    const Slot* slot = find_slot(id);
    std::optional<std::size_t> found;
    if (slot != nullptr) {
      const std::size_t p = static_cast<std::size_t>(slot->position_plus_one - 1);
      if (p < list.size() && record_key(list[p]) == id) found = p;
    }
    end_read();
    return found;
  }

  // Puts one entry (replacing an older one for that id).
  void insert(const RecordId& id, std::size_t position);

  // Number of entries now in the map (for tests and diagnostics).
  std::size_t entry_count() const { return count_; }
  // The position the map holds for `id`, unverified (for tests).
  std::optional<std::size_t> cached_position(const RecordId& id) const;

 private:
  struct Slot {
    RecordId key;
    std::uint64_t position_plus_one = 0;  // 0: empty slot
  };

  const Slot* find_slot(const RecordId& id) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(keyed_id_hash(id, key0_, key1_)) & mask;
    while (true) {
      const Slot& s = slots_[i];
      if (s.position_plus_one == 0) return nullptr;
      if (s.key == id) return &s;
      i = (i + 1) & mask;
    }
  }

  void begin_read() const;
  void end_read() const { --borrow_; }
  void begin_update() const;
  void end_update() const { borrow_ = 0; }
  void put(const RecordId& id, std::size_t position) const;
  void reserve(std::size_t entries) const;
  void clear_keep_storage() const;
  void draw_key();

  mutable std::vector<Slot> slots_;  // open addressing, linear probing, power-of-two size
  mutable std::size_t count_ = 0;
  // Borrow state: 0 free, > 0 that many lookups reading, -1 being updated.
  mutable int borrow_ = 0;
  std::uint64_t key0_ = 0;
  std::uint64_t key1_ = 0;
};

}  // namespace korvane
