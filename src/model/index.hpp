#pragma once
// IdIndex: the id-to-position cache beside a record list. The list is the truth; an entry is
// used only after checking that the record at its position really has the id, a miss scans
// the list and then adds one entry or rebuilds the map. Removals never touch the cache.
//
// Beside a document's record list (record_list.hpp) the map follows the list's change log: once
// it holds every record (and no id twice), records that change in place or come at the end are
// put in as the log reports them, so a miss is answered without a scan (an id that names no
// record costs one probe). Records that come or go elsewhere move the others: the next miss
// scans once and makes the map whole again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/record_id.hpp"
#include "model/record_list.hpp"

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
    if (const std::optional<std::size_t> hit = verified(list, id, key)) return hit;
    if (n == 0) return std::nullopt;
    if constexpr (kFollows<List>) {
      // A map that holds every record answers the miss, once the log's changes are in.
      begin_update();
      if (complete_) follow(list, key);
      end_update();
      if (complete_) return verified(list, id, key);
    }
    begin_read();
    const std::size_t entries_before = count_;
    const bool stale = find_slot(id) != nullptr;
    end_read();
    // From the end: where a damaged list holds an id twice, the scan finds the record that the
    // map made from the list keeps for it (the last), so that a scan and a map made afterwards
    // name the same record.
    std::size_t found = n;
    for (std::size_t j = n; j-- > 0;) {
      if (key(list[j]) == id) {
        found = j;
        break;
      }
    }
    if constexpr (kFollows<List>) {
      // Made whole, so that the next miss needs no scan.
      begin_update();
      rebuild(list, key);
      end_update();
      if (found == n) return std::nullopt;
      return found;
    } else {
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

  // position_if_cached for a pass that reads one map from several threads at once while
  // nothing updates it: no borrow is noted (so an update meanwhile goes unnoticed; the caller
  // makes sure there is none).
  template <class List>
  std::optional<std::size_t> position_if_cached_shared(const List& list, const RecordId& id) const {
    const Slot* slot = find_slot(id);
    if (slot == nullptr) return std::nullopt;
    const std::size_t p = static_cast<std::size_t>(slot->position_plus_one - 1);
    if (p < list.size() && record_key(list[p]) == id) return p;
    return std::nullopt;
  }

  // position_if_cached_shared of the ids `id_at(0)` … `id_at(count - 1)` in turn, each handed
  // to `use(i, position)`, which gives false to stop. The slots and records of the ids a few
  // turns ahead are fetched meanwhile: in a large map and list they lie far apart, and waiting
  // for the memory of each lookup in turn would cost more than the lookups.
  template <class List, class IdAt, class Use>
  void for_each_position_shared(const List& list, std::size_t count, IdAt id_at, Use use) const {
    constexpr std::size_t kAhead = 32;
    if (slots_.empty()) {
      for (std::size_t i = 0; i < count; ++i) {
        if (!use(i, std::optional<std::size_t>())) return;
      }
      return;
    }
    const std::size_t mask = slots_.size() - 1;
    std::array<std::uint64_t, 2 * kAhead> hashes{};  // of the ids from kAhead to 2 kAhead turns ahead
    std::array<std::size_t, kAhead> held{};          // the positions the slots hold for the next ids
    const auto hash = [&](std::size_t i) {
      const std::uint64_t h = keyed_id_hash(id_at(i), key0_, key1_);
      hashes[i % (2 * kAhead)] = h;
      __builtin_prefetch(&slots_[static_cast<std::size_t>(h) & mask]);
    };
    const auto probe = [&](std::size_t i) {
      const RecordId& id = id_at(i);
      std::size_t at = static_cast<std::size_t>(hashes[i % (2 * kAhead)]) & mask;
      while (slots_[at].position_plus_one != 0 && !(slots_[at].key == id)) at = (at + 1) & mask;
      const std::size_t p = static_cast<std::size_t>(slots_[at].position_plus_one - 1);  // empty: none
      held[i % kAhead] = p;
      if (p < list.size()) __builtin_prefetch(&list[p]);
    };
    for (std::size_t i = 0; i < count && i < 2 * kAhead; ++i) hash(i);
    for (std::size_t i = 0; i < count && i < kAhead; ++i) probe(i);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t p = held[i % kAhead];
      if (i + kAhead < count) probe(i + kAhead);
      if (i + 2 * kAhead < count) hash(i + 2 * kAhead);
      const bool found = p < list.size() && record_key(list[p]) == id_at(i);
      if (!use(i, found ? std::optional<std::size_t>(p) : std::nullopt)) return;
    }
  }

  // position() of the ids `id_at(0)` … `id_at(count - 1)` in turn, each handed to
  // `use(i, position)`, which gives false to stop: for a pass that looks up an id per item of
  // a large list. The map is made whole first (one pass over the list, as a miss would make it)
  // and then read as for_each_position_shared reads it, the slots of the ids a few turns ahead
  // fetched meanwhile; `use` leaves the list as it is. A list that holds an id twice has its ids
  // looked up one by one.
  template <class List, class IdAt, class Use>
  void for_each_position(const List& list, std::size_t count, IdAt id_at, Use use) const {
    if (made_whole(list)) {
      for_each_position_shared(list, count, id_at, use);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!use(i, position(list, id_at(i)))) return;
    }
  }

  // Whether the map, brought up to date with the list's change log, holds every record of the
  // list and no id twice: then an id names at most the one record `position` finds. False when
  // the map does not know (it was never made whole, or records moved since).
  template <class List>
  bool holds_each_once(const List& list) const {
    if constexpr (kFollows<List>) {
      begin_update();
      if (complete_) follow(list, [](const auto& record) -> const RecordId& { return record_key(record); });
      end_update();
      return complete_;
    } else {
      return false;
    }
  }

  // holds_each_once, with the map made whole first where it does not know (one pass over the
  // list, as a lookup that misses makes): false only when some id is held twice.
  template <class List>
  bool made_whole(const List& list) const {
    if (holds_each_once(list)) return true;
    if constexpr (kFollows<List>) {
      begin_update();
      rebuild(list, [](const auto& record) -> const RecordId& { return record_key(record); });
      end_update();
      return complete_;
    } else {
      return false;
    }
  }

  // Puts one entry (replacing an older one for that id): the id of the record that is, or is
  // about to be, at that position.
  void insert(const RecordId& id, std::size_t position);

  // Number of entries now in the map (for tests and diagnostics).
  std::size_t entry_count() const { return count_; }
  // The position the map holds for `id`, unverified (for tests).
  std::optional<std::size_t> cached_position(const RecordId& id) const;

 private:
  template <class List>
  static constexpr bool kFollows = requires(const List& list) { list.changes().read(std::declval<ListCursor&>()); };

  // The position the map holds for the id when the record there has it.
  template <class List, class Key>
  std::optional<std::size_t> verified(const List& list, const RecordId& id, Key key) const {
    begin_read();
    const Slot* slot = find_slot(id);
    std::optional<std::size_t> hit;
    if (slot != nullptr) {
      const auto p = static_cast<std::size_t>(slot->position_plus_one - 1);
      if (p < list.size() && key(list[p]) == id) hit = p;
    }
    end_read();
    return hit;
  }

  // Every record put in; whole when no id came twice. Each id is hashed once, a few records
  // before its turn, and its slot fetched then: the slots of a large list lie far apart, and
  // waiting for each one's memory would cost more than putting the entry in.
  template <class List, class Key>
  void rebuild(const List& list, Key key) const {
    (void)list.changes().read(followed_);
    const std::size_t n = list.size();
    followed_size_ = n;
    clear_keep_storage();
    reserve(n);
    complete_ = true;
    constexpr std::size_t kAhead = 8;
    std::array<std::uint64_t, kAhead> hashes{};
    const std::size_t mask = slots_.size() - 1;
    const auto fetch = [&](std::size_t j) {
      const std::uint64_t hash = keyed_id_hash(key(list[j]), key0_, key1_);
      hashes[j % kAhead] = hash;
      __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & mask], 1);
    };
    for (std::size_t j = 0; j < n && j < kAhead; ++j) fetch(j);
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint64_t hash = hashes[j % kAhead];
      if (j + kAhead < n) fetch(j + kAhead);
      if (!put_hashed(key(list[j]), j, hash)) complete_ = false;
    }
  }

  // Puts the entry where the id's hash leads, in a map with room for it: false when the id
  // was there already (its position is replaced).
  bool put_hashed(const RecordId& id, std::size_t position, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.position_plus_one == 0) {
        s.key = id;
        s.position_plus_one = static_cast<std::uint64_t>(position) + 1;
        ++count_;
        return true;
      }
      if (s.key == id) {
        s.position_plus_one = static_cast<std::uint64_t>(position) + 1;
        return false;
      }
    }
  }

  // The records the log reports as changed in place or added at the end put in; anything else
  // leaves the map no longer whole.
  template <class List, class Key>
  void follow(const List& list, Key key) const {
    const ListChanges changes = list.changes().read(followed_);
    if (changes.all) {
      complete_ = false;
      return;
    }
    std::size_t size = followed_size_;
    for (const ListChange& c : changes.changes) {
      switch (c.kind) {
        case ListChange::Kind::Changed:
          if (c.at < list.size() && !put_new(key(list[c.at]), c.at, &list, key)) complete_ = false;
          break;
        case ListChange::Kind::Inserted:
          if (c.at != size) complete_ = false;
          for (std::size_t i = c.at; complete_ && i < c.at + c.count && i < list.size(); ++i) {
            if (!put_new(key(list[i]), i, &list, key)) complete_ = false;
          }
          size += c.count;
          break;
        case ListChange::Kind::Erased:
          if (c.at + c.count != size) complete_ = false;
          size -= c.count;
          break;
        case ListChange::Kind::Removed:
          if (c.count > 0 && changes.removed[c.at] != size - c.count) complete_ = false;
          size -= c.count;
          break;
      }
      if (!complete_) return;
    }
    followed_size_ = size;
  }

  // Puts the entry; false when another record holds the id (checked against `list` when given).
  template <class List = int, class Key = int>
  bool put_new(const RecordId& id, std::size_t position, const List* list = nullptr, Key key = {}) const {
    const Slot* slot = find_slot(id);
    bool alone = true;
    if (slot != nullptr) {
      const auto held = static_cast<std::size_t>(slot->position_plus_one - 1);
      if constexpr (!std::is_same_v<List, int>) {
        alone = held == position || held >= list->size() || !(key((*list)[held]) == id);
      } else {
        alone = held == position;
      }
    }
    put(id, position);
    return alone;
  }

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
  // Beside a record list: the map holds every record (and no id twice) as of `followed_`,
  // when the list was `followed_size_` long.
  mutable bool complete_ = false;
  mutable ListCursor followed_;
  mutable std::size_t followed_size_ = 0;
  std::uint64_t key0_ = 0;
  std::uint64_t key1_ = 0;
};

}  // namespace korvane
